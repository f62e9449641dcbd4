// The workspace tabs that work on the template library and list what was
// generated: templates, guide, archive, export and history.
import { useEffect, useMemo, useState } from 'react'
import { Link } from 'react-router-dom'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { toast } from 'sonner'
import { handOverExport, writtenText } from '../../lib/browserDownload'
import ArchiveExcerpt from '../../components/tool/documents/ArchiveExcerpt'
import { useAuditLog } from '../../components/tool/documents'
import ExportPageLayout from '../../components/tool/ExportPageLayout'
import { displayDateTime, PlaceholderGuide, TemplateLibraryEditor } from '../../components/tool/templates'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { lmudApi } from './api'
import { categories, editorClient, useFavourite, useLmudTemplates, useMatterFields } from './documents'
import { DocumentExportButtons } from './exportButtons'
import { leaseholdWords, TOOL_ID } from './model'
import { codeLabel } from '../../lib/codeLabel'
import { tabPath } from './OverviewTab'
import type { TabProps } from './tabs'
import { fixedToast } from '../../lib/failToast'
import { useReadFailureToast } from '../../lib/useReadFailure'
import { readEachOpening } from '../../lib/readOnOpening'

export function TemplatesTab({ matterId }: TabProps) {
  const queryClient = useQueryClient()
  const { query, key } = useLmudTemplates()
  // A library that could not be read is said so (in the tool's own words),
  // never shown as one with no document types.
  useReadFailureToast(query, 'Failed to load templates', 'fixed')
  const favourite = useFavourite()
  const [chosenId, setChosenId] = useState<string | null>(null)
  const chosen = (query.data ?? []).find((t) => t.id === chosenId) ?? null
  const fields = useMatterFields(chosen ? matterId : null)
  useEffect(() => { if (fields.error) toast.error('Failed to load fields') }, [fields.error])
  return (
    <div className="space-y-4" data-testid="lmud-templates">
      <p className="text-sm text-muted-foreground">Customise leasehold and MUD document templates for your firm. Upload a DOCX or edit text — changes apply across all cases.</p>
      <TemplateLibraryEditor templates={query.data ?? []} categories={categories} withFilter selected={chosen} onSelect={(t) => setChosenId(t.id)} onFavourite={(t) => void favourite(t)}
        fields={fields.data ?? []} matterId={matterId} client={editorClient} toolId={TOOL_ID} words={leaseholdWords} onUpdated={() => void queryClient.invalidateQueries({ queryKey: key })} unread={query.isError && !query.data}
        footer={(t) => <Link className="text-sm underline" to={tabPath(matterId, 'generate', t.id)}>Use in Generate</Link>} />
    </div>
  )
}

export function GuideTab({ matterId }: TabProps) {
  const fields = useMatterFields(matterId)
  return (
    <div className="space-y-4" data-testid="lmud-guide">
      <h2 className="text-xl font-semibold">Template guide</h2>
      <p className="text-sm text-muted-foreground">How to use firm DOCX templates and every merge field available in Leasehold & MUD.</p>
      <PlaceholderGuide loadCatalog={lmudApi.listPlaceholderCatalog} toolId={TOOL_ID} words={leaseholdWords.guide} failWording={leaseholdWords.failWording} matterFields={fields.data ?? undefined} />
    </div>
  )
}

export function ArchiveTab({ detail }: TabProps) {
  return (
    <Card data-testid="lmud-archive">
      <CardHeader><CardTitle className="text-base">Matter document archive</CardTitle></CardHeader>
      <CardContent className="space-y-3">
        {detail.recent_documents.length === 0 ? <p className="text-sm text-muted-foreground">No documents generated yet.</p> : detail.recent_documents.map((g) => (
          <div key={g.id} className="space-y-2 border-b pb-3 last:border-0" data-testid="lmud-archive-doc">
            <p className="font-medium">{g.title}</p>
            <p className="text-xs text-muted-foreground">{displayDateTime(g.created_at)}</p>
            <DocumentExportButtons document={g} />
            <ArchiveExcerpt text={g.merged_text} title={g.title} />
          </div>
        ))}
      </CardContent>
    </Card>
  )
}

export function ExportTab({ matterId }: TabProps) {
  // Read again at each opening, as the History tab is: a document generated
  // since the last visit would be missing from a kept list.
  const docs = useQuery({ queryKey: [TOOL_ID, 'generated', matterId], queryFn: () => lmudApi.listGenerated(matterId), ...readEachOpening })
  const [busy, setBusy] = useState(false)
  const list = useMemo(() => docs.data ?? [], [docs.data])
  // A list that could not be read is said so, never shown as no documents.
  const unread = docs.isError && !docs.data
  useReadFailureToast(docs, 'Failed to load documents', 'fixed')
  async function bundle() {
    setBusy(true)
    try {
      const r = await lmudApi.exportBundle(list[0].matter_id)
      toast.success(writtenText('ZIP saved to ', r.path))
      await handOverExport(r.path)
    } catch (err) {
      fixedToast('Export failed', err)
    } finally {
      setBusy(false)
    }
  }
  return (
    <ExportPageLayout>
      <div className="space-y-4" data-testid="lmud-export">
        {docs.isPending ? <p className="text-sm text-muted-foreground">Loading exports…</p> : (
          <>
            <h2 className="text-xl font-semibold">Export documents</h2>
            <p className="text-sm text-muted-foreground">Export each document as Word or PDF separately, or download a ZIP of all generated files.</p>
            {unread ? null : list.length === 0 ? <Card><CardContent className="pt-4 text-sm">No documents generated for this case yet. Use the Generate tab first.</CardContent></Card> : list.map((g) => (
              <Card key={g.id} data-testid="lmud-export-doc">
                <CardHeader><CardTitle className="text-base">{g.title}</CardTitle><p className="text-xs text-muted-foreground">{displayDateTime(g.created_at)}</p></CardHeader>
                <CardContent><DocumentExportButtons document={g} /></CardContent>
              </Card>
            ))}
            <Button disabled={busy || list.length === 0} onClick={() => void bundle()}>{busy ? 'Building ZIP…' : 'Download ZIP bundle'}</Button>
          </>
        )}
      </div>
    </ExportPageLayout>
  )
}

export function HistoryTab({ matterId }: TabProps) {
  const log = useAuditLog([TOOL_ID, 'audit', matterId], () => lmudApi.listAuditLog(matterId))
  // A trail that could not be read must not pass for an empty one.
  useReadFailureToast(log, 'Failed to load audit trail', 'fixed')
  return (
    <Card data-testid="lmud-history">
      <CardHeader><CardTitle className="text-base">Audit trail</CardTitle></CardHeader>
      <CardContent>
        {!log.data?.length ? (log.isSuccess && <p className="text-sm text-muted-foreground">No audit entries yet.</p>) : (
          <ul className="space-y-1 text-sm">
            {log.data!.map((e) => <li key={e.id}>{`${codeLabel(e.action)} — ${displayDateTime(e.created_at)}`}</li>)}
          </ul>
        )}
      </CardContent>
    </Card>
  )
}
