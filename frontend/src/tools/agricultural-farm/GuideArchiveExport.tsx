// The workspace guide, the archive of generated documents (what the signed-in
// profile may see) and the exports: nine single documents and the bundle.
import { useState } from 'react'
import { useQuery } from '@tanstack/react-query'
import { toast } from 'sonner'
import ExportPageLayout from '../../components/tool/ExportPageLayout'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { Input } from '../../components/ui/input'
import { dateTimeIE } from '../../lib/dates'
import { failToast } from '../../lib/failToast'
import { useSession } from '../../providers/ProfileProvider'
import { aftApi, type ArchiveFilter } from './api'
import { Disclaimer } from './parts'
import { exportTypes } from './rules'
import { handOverExport } from '../../lib/browserDownload'

const guide: [string, string][] = [
  ['1. Import context', 'Start on the Overview tab. Import property, party and search data from linked tools (Contract for Sale, Searches & Due Diligence, Requisitions on Title). Run auto-detect to identify potential title defects from imported findings.'],
  ['2. Investigate', 'Work through the investigation checklist. Mark items complete as you obtain folio copies, planning history, rights-of-way searches and vendor replies. Link investigation items to specific defects where helpful.'],
  ['3. Resolve', 'For each defect, generate resolution options (indemnity, insurance, rectification deed, requisition, price adjustment). Use the scenario analyser to model client and lender impact. Push requisitions or letters to linked tools when ready.'],
  ['4. Document & export', 'Generate client updates, investigation reports and resolution packs from templates. Export PDF/Word summaries for the file and lender. All documents require solicitor review before issue.'],
]

export function GuideTab() {
  return (
    <div className="space-y-4" data-testid="aft-guide">
      <Disclaimer />
      <div>
        <h2 className="text-xl font-semibold">Workspace guide</h2>
        <p className="text-sm text-muted-foreground">How a farm sale or purchase moves through the Agricultural Land &amp; Farm Transactions Suite.</p>
      </div>
      <div className="grid gap-3 md:grid-cols-2">
        {guide.map(([title, text]) => (
          <Card key={title}><CardHeader><CardTitle className="text-base">{title}</CardTitle></CardHeader><CardContent className="text-sm">{text}</CardContent></Card>
        ))}
      </div>
    </div>
  )
}

/** The archive search as the signed-in profile sees it. */
export function useAftArchive(filter: ArchiveFilter) {
  const session = useSession()
  const profileId = session?.profileId ?? null
  const master = session?.isMaster ?? false
  return useQuery({
    queryKey: ['aft-archive', filter, profileId, master],
    queryFn: () => aftApi.searchArchive(filter, profileId, master),
    enabled: !!session,
    retry: false,
  })
}

// The search spans every matter the signed-in profile may see, as the firm's
// other documents do; each hit names its matter.
export function ArchiveTab() {
  const [search, setSearch] = useState('')
  const hits = useAftArchive({ search: search ? search : null })
  return (
    <div className="space-y-4" data-testid="aft-archive">
      <div>
        <h2 className="text-xl font-semibold">Document archive</h2>
        <p className="text-sm text-muted-foreground">Generated investigation and resolution documents for this matter.</p>
      </div>
      <Input aria-label="Search archive" placeholder="Search archive…" value={search} onChange={(e) => setSearch(e.target.value)} />
      {hits.isLoading ? <p className="text-sm text-muted-foreground">Loading…</p>
        : (hits.data ?? []).length === 0 ? <p className="rounded-md border border-dashed p-4 text-sm text-muted-foreground">No archived documents yet.</p>
        : (
          <ul className="divide-y rounded-md border">
            {(hits.data ?? []).map((h) => (
              <li key={h.document.id} className="p-3 text-sm" data-testid="aft-archive-hit">
                <p className="font-medium">{h.document.title}</p>
                <p className="text-muted-foreground">{h.matter_title}{h.matter_reference ? ` (${h.matter_reference})` : ''} · {dateTimeIE(h.document.created_at)}</p>
              </li>
            ))}
          </ul>
        )}
    </div>
  )
}

export function ExportTab({ matterId }: { matterId: string }) {
  const [busy, setBusy] = useState<string | null>(null)

  async function exportOne(type: string) {
    setBusy(type)
    try {
      const r = await aftApi.exportDocument(matterId, type)
      toast.success(`Exported to ${r.path}`)
      await handOverExport(r.path)
    } catch (err) {
      failToast('Export failed', err)
    } finally {
      setBusy(null)
    }
  }

  async function exportAll() {
    setBusy('bundle')
    try {
      const r = await aftApi.exportBundle(matterId)
      toast.success(`Bundle exported (${r.files.length} files)`, { description: r.path })
    } catch (err) {
      failToast('Bundle export failed', err)
    } finally {
      setBusy(null)
    }
  }

  return (
    <ExportPageLayout>
      <div data-testid="aft-export" className="space-y-4">
        <div>
          <h2 className="text-xl font-semibold">Export</h2>
          <p className="text-sm text-muted-foreground">Export investigation reports, resolution packs and risk summaries.</p>
        </div>
        <div className="grid gap-3 md:grid-cols-2">
          {exportTypes.map(([type, label, ext]) => (
            <Card key={type}>
              <CardHeader><CardTitle className="text-base">{label}</CardTitle></CardHeader>
              <CardContent>
                <Button aria-label={busy === type ? undefined : `Export .${ext} ${label}`} disabled={busy !== null} onClick={() => void exportOne(type)}>{busy === type ? 'Exporting…' : `Export .${ext}`}</Button>
              </CardContent>
            </Card>
          ))}
        </div>
        <Card>
          <CardHeader><CardTitle className="text-base">Full matter bundle</CardTitle></CardHeader>
          <CardContent><Button disabled={busy !== null} onClick={() => void exportAll()}>{busy === 'bundle' ? 'Exporting…' : 'Export complete bundle'}</Button></CardContent>
        </Card>
      </div>
    </ExportPageLayout>
  )
}
