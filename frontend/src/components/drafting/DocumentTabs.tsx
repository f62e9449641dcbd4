// The will workspace's document tabs besides Generate: the template library
// (text, a firm Word file's placeholder mapping, restore; firm Word files
// themselves are uploaded in the matter's Document Hub), the merge-field
// guide, the matter's archive, the exports and the audit trail.
import { useEffect, useMemo, useState } from 'react'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { toast } from 'sonner'
import { Link, useSearchParams } from 'react-router-dom'
import { handOverExport, writtenText } from '../../lib/browserDownload'
import { errorText } from '../../lib/errorText'
import { reasonToast } from '../../lib/failToast'
import { useReadFailureToast } from '../../lib/useReadFailure'
import ExportPageLayout from '../tool/ExportPageLayout'
import { AuditTrail, useAuditLog } from '../tool/documents'
import ArchiveExcerpt from '../tool/documents/ArchiveExcerpt'
import { displayDateTime, LivePreviewPanel, PlaceholderGuide, TemplateLibraryList } from '../tool/templates'
import TemplateCustomizerShell from '../tool/TemplateCustomizerShell'
import { Button } from '../ui/button'
import { outlineLinkClass } from '../ui/buttonLink'
import { Card, CardContent, CardHeader, CardTitle } from '../ui/card'
import type { WdTemplate } from './records'
import { categories, generatedKey, useFavourite, useMatterFields, useWdTemplates } from './documents'
import { DocumentExportButtons } from './exportButtons'
import { actionLabel, templateCategories, templatesTabText } from './model'
import { useDraftTool, useDraftWords, useWd } from './DraftContext'

const categoryLabel = (id: string) => templateCategories.find((c) => c.id === id)?.label ?? id

export function TemplatesTab() {
  const { matterId } = useWd()
  const tool = useDraftTool()
  const [params] = useSearchParams()
  const toolParam = params.get('tool') || tool.id
  const queryClient = useQueryClient()
  const { query, key } = useWdTemplates()
  // A library that could not be read is said so, as the hub says it, never
  // shown as one with no document types.
  useReadFailureToast(query, 'Failed to load templates', 'reason')
  const favourite = useFavourite()
  const [category, setCategory] = useState<string | null>(null)
  const [chosenId, setChosenId] = useState<string | null>(null)
  // The matter's fields are read for the editor on each choice of template,
  // so a matter changed since the last choice shows as it now stands.
  const fields = useMatterFields(chosenId ? matterId : null)
  useEffect(() => {
    if (fields.error) reasonToast('Failed to load fields', fields.error)
  }, [fields.error])
  const choose = (t: WdTemplate) => {
    // The first choice starts the read; each later one reads again.
    if (chosenId) void fields.refetch()
    setChosenId(t.id)
  }
  const chosen = (query.data ?? []).find((t) => t.id === chosenId) ?? null
  // The stored template replaces the listed one at once; the list is read again after.
  const updated = (t: WdTemplate) => {
    queryClient.setQueryData<WdTemplate[]>(key, (old) => (old ?? []).map((x) => (x.id === t.id ? t : x)))
    void queryClient.invalidateQueries({ queryKey: key })
    return t
  }
  return (
    <div className="space-y-4" data-testid="wd-templates">
      <p className="text-sm text-muted-foreground">{templatesTabText}</p>
      <div className="grid gap-4 lg:grid-cols-[20rem_1fr]">
        <TemplateLibraryList templates={query.data ?? []} categories={categories} selectedId={chosenId} onSelect={choose} onFavourite={(t) => void favourite(t)} categoryFilter={category} onCategoryChange={setCategory}
          unread={query.isError && !query.data} />
        {chosen ? (
          <TemplateCustomizerShell<WdTemplate>
            template={chosen}
            fields={fields.data ?? []}
            categoryLabel={categoryLabel(chosen.category)}
            matterId={matterId}
            restoreWithHub
            placeholderHelp={<PlaceholderGuide compact loadCatalog={tool.api.listPlaceholderCatalog} toolId={tool.id} words={tool.templateWords.guide} />}
            words={tool.templateWords}
            labelFrom="status"
            onUpdated={() => undefined}
            footer={<Link className={outlineLinkClass} to={`/matters/${matterId}/generate?${new URLSearchParams({ tool: toolParam, template: chosen.id }).toString()}`}>Use in Generate</Link>}
            actions={{
              replaceDocx: async (fileName, base64) => updated((await tool.api.replaceTemplateDocx(chosen.id, fileName, base64)).template),
              saveBody: async (body) => updated(await tool.api.updateTemplateBody(chosen.id, body)),
              restoreDefault: async () => updated(await tool.api.restoreTemplateDefault(chosen.id)),
              savePlaceholderMap: async (map) => updated(await tool.api.savePlaceholderMap(chosen.id, map)),
            }}
          />
        ) : (
          <p className="text-sm text-muted-foreground">Choose a template to edit it.</p>
        )}
      </div>
    </div>
  )
}

/**
 * The merged document of a chosen template as the draft stands: the first
 * main template is shown at once, and "Refresh" asks again after an edit
 * made elsewhere. A draft that cannot be merged yet says so in the frame.
 */
export function PreviewTab() {
  const { matterId } = useWd()
  const tool = useDraftTool()
  const words = useDraftWords()
  const { query } = useWdTemplates()
  const templates = useMemo(() => (query.data ?? []).filter((t) => t.category !== 'custom_blank'), [query.data])
  const [chosenId, setChosenId] = useState<string | null>(null)
  const chosen = templates.find((t) => t.id === chosenId) ?? templates.find((t) => t.category === 'simple_will') ?? templates[0] ?? null
  const preview = useQuery({
    queryKey: [tool.id, 'preview', matterId, chosen?.id ?? null],
    queryFn: () => tool.api.previewDocument(matterId, chosen!.id, null).then((r) => r.html, () => '<p>Preview unavailable. Complete the wizard and try again.</p>'),
    enabled: !!chosen,
    staleTime: 0,
  })
  return (
    <div className="space-y-4" data-testid="wd-preview">
      <div className="flex flex-wrap items-center justify-between gap-2">
        <div>
          <h2 className="text-xl font-semibold">{words.preview.heading}</h2>
          <p className="text-sm text-muted-foreground">{words.preview.text}</p>
        </div>
        <Button variant="outline" disabled={!chosen || preview.isFetching} onClick={() => void preview.refetch()}>Refresh</Button>
      </div>
      {/* The library as the other tabs list it, but only to choose from: no category filter, no stars. */}
      <div className="grid gap-4 lg:grid-cols-[22rem_1fr]">
        <TemplateLibraryList templates={templates} categories={categories} selectedId={chosen?.id ?? null} onSelect={(t) => setChosenId(t.id)} categoryFilter={null}
          unread={query.isError && !query.data} />
        <LivePreviewPanel html={preview.data ?? ''} loading={preview.isFetching} title={words.preview.frame} />
      </div>
    </div>
  )
}

export function GuideTab() {
  const { matterId } = useWd()
  const tool = useDraftTool()
  const words = useDraftWords()
  const fields = useMatterFields(matterId)
  return (
    <div className="space-y-4" data-testid="wd-guide">
      <h2 className="text-xl font-semibold">{words.guide.heading}</h2>
      <p className="text-sm text-muted-foreground">{words.guide.text}</p>
      <section aria-labelledby={`${tool.idPrefix}-workflow-h`} className="rounded-md border border-primary/30 bg-primary/5 p-4 text-sm">
        <h3 id={`${tool.idPrefix}-workflow-h`} className="mb-2 font-semibold">Recommended workflow</h3>
        <ol className="list-decimal space-y-1 pl-5">{words.guide.workflow.map((w) => <li key={w}>{w}</li>)}</ol>
      </section>
      <PlaceholderGuide loadCatalog={tool.api.listPlaceholderCatalog} toolId={tool.id} words={tool.templateWords.guide} matterFields={fields.data ?? undefined} />
    </div>
  )
}

export function ArchiveTab() {
  const { detail } = useWd()
  const words = useDraftWords()
  const documents = detail?.recent_documents ?? []
  return (
    <Card data-testid="wd-archive">
      <CardHeader><CardTitle className="text-base">{words.archiveHeading}</CardTitle></CardHeader>
      <CardContent className="space-y-3">
        {documents.length === 0 ? <p className="text-sm text-muted-foreground">No documents generated yet.</p> : documents.map((g) => (
          <div key={g.id} className="space-y-2 border-b pb-3 last:border-0" data-testid="wd-archive-doc">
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

export function ExportTab() {
  const { matterId } = useWd()
  const tool = useDraftTool()
  const { exportIntro } = useDraftWords()
  // Read afresh on each opening: a list cached by an earlier visit would hide what was generated since.
  const [openedAt] = useState(() => Date.now())
  const docs = useQuery({ queryKey: generatedKey(tool.id, matterId), queryFn: () => tool.api.listGenerated(matterId), refetchOnMount: 'always' })
  const loading = !docs.isError && (docs.isPending || docs.dataUpdatedAt < openedAt)
  const [busy, setBusy] = useState(false)
  const list = useMemo(() => docs.data ?? [], [docs.data])
  // A list that could not be read is said so, never shown as no documents.
  const unread = docs.isError && !docs.data
  useEffect(() => {
    if (docs.error) toast.error(errorText(docs.error, 'Failed to load documents'))
  }, [docs.error])
  async function bundle() {
    setBusy(true)
    try {
      const r = await tool.api.exportBundle(matterId)
      toast.success(writtenText('ZIP saved to ', r.path))
      await handOverExport(r.path)
    } catch (err) {
      reasonToast('Export failed', err)
    } finally {
      setBusy(false)
    }
  }
  return (
    <ExportPageLayout>
      <div className="space-y-4" data-testid="wd-export">
        {exportIntro && (
          <div>
            <h2 className="text-xl font-semibold">{exportIntro.heading}</h2>
            <p className="text-sm text-muted-foreground">{exportIntro.text}</p>
          </div>
        )}
        {/* Until the documents are read the tab says only that: a tool's own export cards wait with the list. */}
        {loading ? <p className="text-sm text-muted-foreground">Loading exports…</p> : (
          <>
            {tool.ExportExtras && <tool.ExportExtras matterId={matterId} />}
            <h2 className="text-xl font-semibold">Export documents</h2>
            <p className="text-sm text-muted-foreground">Export each document as Word or PDF separately, or download a ZIP of all generated files.</p>
            {unread ? null : list.length === 0 ? <Card><CardContent className="pt-4 text-sm">No documents generated for this case yet. Use the Generate tab first.</CardContent></Card> : list.map((g) => (
              <Card key={g.id} data-testid="wd-export-doc">
                <CardHeader><CardTitle className="text-base">{g.title}</CardTitle><p className="text-xs text-muted-foreground">{displayDateTime(g.created_at)}</p></CardHeader>
                <CardContent><DocumentExportButtons document={g} /></CardContent>
              </Card>
            ))}
            {/* A package with nothing in it is not offered: the card above says why. */}
            <Button disabled={busy || list.length === 0} onClick={() => void bundle()}>{busy ? 'Building ZIP…' : 'Download ZIP bundle'}</Button>
          </>
        )}
      </div>
    </ExportPageLayout>
  )
}

export function AuditTab() {
  const { matterId } = useWd()
  const tool = useDraftTool()
  const log = useAuditLog([tool.id, 'audit', matterId], () => tool.api.listAuditLog(matterId))
  return <AuditTrail entries={log.data?.map((e) => ({ ...e, action: actionLabel(e.action) }))} testId="wd-audit" failed={log.error} />
}
