// The workspace guide, the archive of generated documents (what the signed-in
// profile may see) and the exports: the tool's single documents and the
// bundle. The tool gives its guide, its export list and its words.
import { useState, type ReactNode } from 'react'
import ExportPageLayout from '../tool/ExportPageLayout'
import { useExportRunner } from '../tool/toolActions'
import { Button } from '../ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../ui/card'
import { Input } from '../ui/input'
import { useReadFailure } from '../../lib/useReadFailure'
import { useRegisterArchive } from './documents'
import type { DefectRegisterKit } from './kit'
import { Disclaimer } from './parts'
import type { ArchiveEntry } from './types'
import { plural } from './rules'

function Heading({ title, intro }: { title: string; intro?: ReactNode }) {
  if (!intro) return <h2 className="text-xl font-semibold">{title}</h2>
  return (
    <div>
      <h2 className="text-xl font-semibold">{title}</h2>
      <p className="text-sm text-muted-foreground">{intro}</p>
    </div>
  )
}

export function RegisterGuideTab({ kit, intro, steps }: { kit: DefectRegisterKit; intro?: ReactNode; steps: [title: string, text: string][] }) {
  return (
    <div className="space-y-4" data-testid={`${kit.mark}-guide`}>
      <Disclaimer kit={kit} />
      <Heading title="Workspace guide" intro={intro} />
      <div className="grid gap-3 md:grid-cols-2">
        {steps.map(([title, text]) => (
          <Card key={title}><CardHeader><CardTitle className="text-base">{title}</CardTitle></CardHeader><CardContent className="text-sm">{text}</CardContent></Card>
        ))}
      </div>
    </div>
  )
}

export interface RegisterArchiveProps {
  kit: DefectRegisterKit
  intro?: string
  /** The line under a hit's title: its matter and when it was made. */
  hitLine: (h: ArchiveEntry) => string
  /** The farm archive says it is loading and draws its empty state as a box. */
  rich: boolean
  /** A matter's own archive: only its documents are searched. */
  matterId?: string
}

// Without a matter the search spans every matter the signed-in profile may
// see, as the firm's other documents do; each hit names its matter.
export function RegisterArchiveTab({ kit, intro, hitLine, rich, matterId }: RegisterArchiveProps) {
  const [search, setSearch] = useState('')
  // The search is the box's text as typed; an empty box filters nothing.
  const hits = useRegisterArchive(kit, matterId ? { matter_id: matterId, search: search || null } : { search: search || null })
  const list = hits.data ?? []
  // A search that could not be answered must not pass for an empty archive.
  useReadFailure(hits, (err) => kit.fail('Failed to search archive', err))
  return (
    <div className="space-y-4" data-testid={`${kit.mark}-archive`}>
      <Heading title="Document archive" intro={intro} />
      <Input aria-label="Search archive" placeholder="Search archive…" value={search} onChange={(e) => setSearch(e.target.value)} />
      {rich && hits.isLoading ? <p className="text-sm text-muted-foreground">Loading…</p>
        : list.length === 0 ? (hits.isSuccess && <p className={`${rich ? 'rounded-md border border-dashed p-4 ' : ''}text-sm text-muted-foreground`}>No archived documents yet.</p>)
        : (
          <ul className="divide-y rounded-md border">
            {list.map((h) => (
              <li key={h.document.id} className="p-3 text-sm" data-testid={`${kit.mark}-archive-hit`}>
                <p className="font-medium">{h.document.title}</p>
                <p className="text-muted-foreground">{hitLine(h)}</p>
              </li>
            ))}
          </ul>
        )}
    </div>
  )
}

export interface RegisterExportProps {
  kit: DefectRegisterKit
  matterId: string
  intro?: string
  /** [export type, label, file ending] */
  types: [type: string, label: string, ext: string][]
  /** A document's button: its words and, where they differ, its accessible name. */
  button: (label: string, ext: string) => { text: string; name: string }
}

export function RegisterExportTab({ kit, matterId, intro, types, button }: RegisterExportProps) {
  // Each export names the file written and, in a plain browser, downloads it.
  const { busy, run } = useExportRunner((err) => kit.fail('Export failed', err))
  const exportOne = (type: string) => run(type, () => kit.api.exportDocument(matterId, type), 'Exported to ')
  const exportAll = () => run('bundle', async () => {
    const r = await kit.api.exportBundle(matterId)
    return { path: r.path, done: `Bundle exported (${plural(r.files.length, 'file')}): ` }
  }, 'Bundle exported: ', (err) => kit.fail('Bundle export failed', err))

  return (
    <ExportPageLayout>
      <div data-testid={`${kit.mark}-export`} className="space-y-4">
        <Heading title="Export" intro={intro} />
        <div className="grid gap-3 md:grid-cols-2">
          {types.map(([type, label, ext]) => {
            const b = button(label, ext)
            return (
              <Card key={type}>
                <CardHeader><CardTitle className="text-base">{label}</CardTitle></CardHeader>
                <CardContent>
                  <Button aria-label={busy(type) ? undefined : b.name} disabled={busy(type)} onClick={() => void exportOne(type)}>{busy(type) ? 'Exporting…' : b.text}</Button>
                </CardContent>
              </Card>
            )
          })}
        </div>
        <Card>
          <CardHeader><CardTitle className="text-base">Full matter bundle</CardTitle></CardHeader>
          <CardContent><Button disabled={busy('bundle')} onClick={() => void exportAll()}>{busy('bundle') ? 'Exporting…' : 'Export complete bundle'}</Button></CardContent>
        </Card>
      </div>
    </ExportPageLayout>
  )
}
