// The Generate tab of a template tool: a document from the tool's template
// library (its text edited in place, or a firm Word template with its
// placeholder map) or a custom one typed from a starting draft, each previewed
// a pause after the last change, then generated and offered for export.
//
// The template chosen is named by the address (`?template=<id or key>`), so
// it survives a reload and can be linked to; without one, the template last
// worked on is taken again. The drafts live where `drafts` keeps them (kept
// with the matter through `useStoredDrafts`), or for as long as the tab is shown.
import { useMemo, useState, type ReactNode } from 'react'
import { useSearchParams } from 'react-router-dom'
import { toast } from 'sonner'
import { failToast, type FailWording } from '../../../lib/failToast'
import { Button } from '../../ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../ui/card'
import { Field, Input, Select } from '../../ui/input'
import { TabBar } from '../../ui/tabs'
import LivePreviewPanel from '../templates/LivePreviewPanel'
import { TemplateLibraryList } from '../templates/TemplateLibraryList'
import { TemplateMapper } from '../templates/TemplateMapper'
import type { LibraryTemplate, TemplateCategory, TokenMapping } from '../templates/rules'
import RichTextEditor from './RichTextEditor'
import {
  appendFieldToken, emptyDrafts, fieldGroups, fieldOptionLabel, templateDraft, withoutTemplateDraft, withTemplateDraft,
  type GenerateDrafts, type MergeField, type PreviewResult,
} from './rules'
import { useDocumentPreview } from './useDocumentPreview'
import type { DraftsKeeper } from './useStoredDrafts'

/** The tool's own words on the tab; the rest is made from `noun`. */
export interface GenerateWords {
  /**
   * What the tool makes, in lower case ("letter", "document", "declaration"):
   * the buttons read "Generate <noun>", the success toast "<Noun> generated —
   * export Word or PDF below", the export box "Export generated <noun>" and
   * the preview frame "<Noun> preview".
   */
  noun: string
  /** The preview frame's title, where the tool names it otherwise than after `noun`. */
  previewTitle?: string
  /** What the tab says of a firm Word template ("Matter fields are merged when you generate." by default). */
  docxNote?: string
  /** The accessible name of the template draft's editor ("Letter text"). */
  templateEditorLabel: string
  /** Shown before a template is chosen. */
  choosePrompt?: string
  /** The custom document's tab ("Custom blank", "Once-off letter"). */
  customTab: string
  /** Its title field's label and example ("Letter title", "e.g. Letter to vendor re access"). */
  customTitleLabel: string
  customTitlePlaceholder: string
  /** Its editor's accessible name ("Once-off letter text"). */
  customEditorLabel: string
  /** Its generate button ("Generate once-off letter"). */
  customGenerateLabel: string
}

/** The custom document of the tab: a title and a draft started from the tool's text. */
export interface CustomDocument<G> {
  /** The draft a new custom document starts from (HTML). */
  startDraft: string
  /** The title sent for a title left blank. */
  defaultTitle: string
  preview: (draftHtml: string) => Promise<PreviewResult>
  generate: (title: string, draftHtml: string) => Promise<G>
}

/** The tool's template library as the tab offers it. */
export interface GenerateLibrary<T> {
  /** The library for the signed-in profile. */
  templates: readonly T[]
  categories: readonly TemplateCategory[]
  /** Stars or unstars a template (left out: no stars). */
  onFavourite?: (template: T) => void
  /** Stores a firm Word template's placeholder map and answers the stored template. */
  savePlaceholderMap: (templateId: string, map: Record<string, TokenMapping>) => Promise<T>
  /** A template came back changed (its map saved): the tool re-reads its library. */
  onTemplateSaved?: (template: T) => void
  /** The library could not be read (the tool has said so): no empty library is shown. */
  unread?: boolean
}

export interface GenerateTabProps<T extends LibraryTemplate & { template_key?: string }, G> {
  /** The tool's id: the address keeps `?tool=<id>` beside the template chosen. */
  toolId: string
  /**
   * What the tab's ids start with: the tab is `<prefix>-generate`, the export
   * box `<prefix>-generated`, the editors `<prefix>-editor` and
   * `<prefix>-custom-editor`, the custom title field `<prefix>-custom-title`.
   */
  prefix: string
  words: GenerateWords
  library: GenerateLibrary<T>
  /** The matter's merge fields: the custom document's inserter and the Word-template mapper list them. */
  fields: readonly MergeField[]
  /** Previews a template for the matter with the draft as typed (the tool decides what an empty draft sends). */
  previewTemplate: (templateId: string, draftHtml: string) => Promise<PreviewResult>
  /** Generates from a template with the draft as typed, answering the generated record. */
  generateFromTemplate: (templateId: string, draftHtml: string) => Promise<G>
  /** The custom document, for tools that offer one. */
  custom?: CustomDocument<G>
  /** After a generation (the workspace re-reads what lists generated documents). */
  onGenerated?: (generated: G) => void | Promise<void>
  /** What the export box offers for a generated record (its Word and PDF buttons, say). */
  renderGenerated: (generated: G) => ReactNode
  /** Where the drafts are kept (see `useStoredDrafts`); without it, for as long as the tab is shown. */
  drafts?: DraftsKeeper
  /** How a failed preview or generation is worded (by default its own text, the reason beneath). */
  failWording?: FailWording
}

function capitalised(s: string): string {
  return s.charAt(0).toUpperCase() + s.slice(1)
}

/** The drafts the tab works on: the keeper's, or its own while it is shown. */
function useDrafts(keeper: DraftsKeeper | undefined): DraftsKeeper {
  const [own, setOwn] = useState<GenerateDrafts>(emptyDrafts)
  return keeper ?? { value: own, edit: setOwn }
}

/** A generate button's work: busy while it runs, the success toast, the failure with the back end's reason. */
function useGenerate<G>(words: GenerateWords, onGenerated?: (g: G) => void | Promise<void>, failWording?: FailWording) {
  const [busy, setBusy] = useState(false)
  const [generated, setGenerated] = useState<G | null>(null)
  async function run(make: () => Promise<G>) {
    setBusy(true)
    // The box would otherwise offer the last document while the new one is
    // made, and a user saving it then keeps the old file thinking it new.
    setGenerated(null)
    try {
      const g = await make()
      setGenerated(g)
      toast.success(`${capitalised(words.noun)} generated — export Word or PDF below`)
      await onGenerated?.(g)
    } catch (err) {
      failToast('Generate failed', err, failWording)
    } finally {
      setBusy(false)
    }
  }
  return { busy, generated, run }
}

function GeneratedBox<G>({ generated, noun, testId, render }: { generated: G | null; noun: string; testId: string; render: (g: G) => ReactNode }) {
  if (generated === null) return null
  return (
    <Card data-testid={testId}>
      <CardHeader><CardTitle className="text-base">Export generated {noun}</CardTitle></CardHeader>
      <CardContent className="space-y-3">{render(generated)}</CardContent>
    </Card>
  )
}

function FromTemplate<T extends LibraryTemplate & { template_key?: string }, G>(props: GenerateTabProps<T, G> & { keeper: DraftsKeeper; current: GenerateDrafts }) {
  const { toolId, words, library, fields, previewTemplate, generateFromTemplate, keeper, current: drafts, prefix } = props
  const { templates, categories, onFavourite, savePlaceholderMap, onTemplateSaved, unread } = library
  const [params, setParams] = useSearchParams()
  const [category, setCategory] = useState<string | null>(null)
  // Templates answered by the mapper, newer than the list until the tool reads it again.
  const [answered, setAnswered] = useState<Record<string, T>>({})
  const { busy, generated, run } = useGenerate<G>(words, props.onGenerated, props.failWording)

  const wanted = params.get('template') ?? drafts.template_id
  const listed = templates.find((t) => t.id === wanted || t.template_key === wanted) ?? null
  const selected = listed ? answered[listed.id] ?? listed : null
  const draft = selected ? templateDraft(drafts, selected) : ''
  const edited = !!selected && selected.id in drafts.templates

  const choose = (t: T) => {
    keeper.edit((d) => withTemplateDraft(d, t.id))
    setParams((p) => {
      const next = new URLSearchParams(p)
      next.set('tool', p.get('tool') || toolId)
      next.set('template', t.id)
      return next
    }, { replace: true })
  }
  const selectedId = selected?.id ?? null
  const preview = useDocumentPreview(
    selectedId === null ? null : `${selectedId}\u0000${draft}`,
    selectedId === null ? null : () => previewTemplate(selectedId, draft),
    { failWording: props.failWording },
  )

  return (
    <div className="grid gap-4 lg:grid-cols-[22rem_1fr]">
      <TemplateLibraryList
        templates={templates}
        categories={categories}
        selectedId={selectedId ?? undefined}
        onSelect={choose}
        onFavourite={onFavourite}
        categoryFilter={category}
        onCategoryChange={setCategory}
        unread={unread}
      />
      <div className="space-y-4">
        {!selected ? (
          <p className="rounded-md border border-dashed p-6 text-sm text-muted-foreground">{words.choosePrompt ?? 'Choose a template to start.'}</p>
        ) : (
          <>
            <div className="grid gap-4 xl:grid-cols-2">
              <div className="space-y-3">
                <h3 className="font-medium">{selected.title}</h3>
                {selected.source_type === 'uploaded_docx' ? (
                  <>
                    <p className="text-sm text-muted-foreground">{words.docxNote ?? `This ${words.noun} uses your firm DOCX template. Matter fields are merged when you generate.`}</p>
                    <TemplateMapper
                      template={selected}
                      availableFields={fields}
                      savePlaceholderMap={savePlaceholderMap}
                      failWording={props.failWording}
                      onSaved={(t) => {
                        setAnswered((a) => ({ ...a, [t.id]: t }))
                        onTemplateSaved?.(t)
                      }}
                    />
                  </>
                ) : (
                  <>
                    <RichTextEditor label={words.templateEditorLabel} value={draft} onChange={(html) => keeper.edit((d) => withTemplateDraft(d, selected.id, html))} testId={`${prefix}-editor`} />
                    {edited && (
                      <Button type="button" variant="ghost" size="sm" onClick={() => keeper.edit((d) => withoutTemplateDraft(d, selected.id))}>Restore the template's text</Button>
                    )}
                  </>
                )}
                <Button type="button" disabled={busy} onClick={() => void run(() => generateFromTemplate(selected.id, draft))}>{busy ? 'Generating…' : `Generate ${words.noun}`}</Button>
              </div>
              <LivePreviewPanel html={preview.html} loading={preview.loading} title={words.previewTitle ?? `${capitalised(words.noun)} preview`} />
            </div>
            <GeneratedBox generated={generated} noun={words.noun} testId={`${prefix}-generated`} render={props.renderGenerated} />
          </>
        )}
      </div>
    </div>
  )
}

function Custom<T extends LibraryTemplate, G>(props: GenerateTabProps<T, G> & { custom: CustomDocument<G>; keeper: DraftsKeeper; current: GenerateDrafts }) {
  const { words, custom, fields, keeper, current: drafts, prefix } = props
  const typed = drafts.custom ?? { title: '', html: custom.startDraft }
  const { busy, generated, run } = useGenerate<G>(words, props.onGenerated, props.failWording)
  const groups = useMemo(() => fieldGroups(fields), [fields])
  const change = (patch: Partial<{ title: string; html: string }>) => keeper.edit((d) => ({ ...d, custom: { ...(d.custom ?? { title: '', html: custom.startDraft }), ...patch } }))
  const preview = useDocumentPreview(typed.html, () => custom.preview(typed.html), { failWording: props.failWording })
  const titleId = `${prefix}-custom-title`

  return (
    <div className="space-y-4">
      <div className="grid gap-4 xl:grid-cols-2">
        <div className="space-y-3">
          <Field id={titleId} label={words.customTitleLabel}>
            <Input id={titleId} placeholder={words.customTitlePlaceholder} value={typed.title} onChange={(e) => change({ title: e.target.value })} />
          </Field>
          <div className="flex flex-wrap items-center gap-2">
            <Select aria-label="Insert field" value="" className="max-w-xs" onChange={(e) => { if (e.target.value) change({ html: appendFieldToken(typed.html, e.target.value) }) }}>
              <option value="">Insert field…</option>
              {groups.map(({ group, fields: list }) => (
                <optgroup key={group} label={group}>
                  {list.map((f) => <option key={f.key} value={f.key}>{fieldOptionLabel(f)}</option>)}
                </optgroup>
              ))}
            </Select>
            <span className="text-xs text-muted-foreground">Inserts merge field at cursor</span>
          </div>
          <RichTextEditor label={words.customEditorLabel} value={typed.html} onChange={(html) => change({ html })} minHeight={280} testId={`${prefix}-custom-editor`} />
          <Button type="button" disabled={busy} onClick={() => void run(() => custom.generate(typed.title.trim() || custom.defaultTitle, typed.html))}>{busy ? 'Generating…' : words.customGenerateLabel}</Button>
        </div>
        <LivePreviewPanel html={preview.html} loading={preview.loading} title={words.previewTitle ?? `${capitalised(words.noun)} preview`} />
      </div>
      <GeneratedBox generated={generated} noun={words.noun} testId={`${prefix}-generated`} render={props.renderGenerated} />
    </div>
  )
}

type Panel = 'template' | 'custom'

/** The Generate tab; see `GenerateTabProps` for what a tool supplies. */
export default function GenerateTab<T extends LibraryTemplate & { template_key?: string }, G>(props: GenerateTabProps<T, G>) {
  const keeper = useDrafts(props.drafts)
  const [panel, setPanel] = useState<Panel>('template')
  const { custom, words } = props
  const drafts = keeper.value
  const body = keeper.error ? (
    <p role="alert" className="rounded-md border border-dashed p-6 text-sm text-destructive">Could not read the saved drafts: {keeper.error}</p>
  ) : drafts === null ? (
    <p className="text-sm text-muted-foreground">Loading drafts…</p>
  ) : panel === 'custom' && custom ? (
    <Custom {...props} custom={custom} keeper={keeper} current={drafts} />
  ) : (
    <FromTemplate {...props} keeper={keeper} current={drafts} />
  )
  return (
    <div className="space-y-4" data-testid={`${props.prefix}-generate`}>
      {custom && (
        <TabBar items={[{ id: 'template', label: 'From template' }, { id: 'custom', label: words.customTab }]} active={panel} onSelect={setPanel} label="Generate from" idPrefix={`${props.prefix}-gen`} />
      )}
      {body}
    </div>
  )
}
