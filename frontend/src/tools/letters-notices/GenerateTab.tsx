// Generating letters for the matter: from a library template (the template
// chosen lives in the `template` query parameter, so it survives a reload and
// can be linked to) or as a once-off letter, each with a live preview.
import { useCallback, useEffect, useRef, useState } from 'react'
import { useSearchParams } from 'react-router-dom'
import { toast } from 'sonner'
import LivePreviewPanel from '../../components/tool/templates/LivePreviewPanel'
import { TemplateLibraryList } from '../../components/tool/templates/TemplateLibraryList'
import { TemplateMapper } from '../../components/tool/templates/TemplateMapper'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { Field, Input, Select } from '../../components/ui/input'
import { TabBar } from '../../components/ui/tabs'
import { useProfile } from '../../providers/ProfileProvider'
import { lettersApi, type FieldEntry, type GeneratedLetter, type LngTemplate, type PreviewResult } from './api'
import { useLng } from './LngContext'
import { LetterEditor } from './LetterEditor'
import { appendFieldToken, bodyToDraftHtml, fieldGroupsInOrder, fieldOptionLabel, LETTER_CATEGORIES, LETTERS_TOOL_ID, ONCE_OFF_STARTING_DRAFT, onceOffTitle, useLngTemplates } from './model'
import { LetterExportButtons } from './parts'

export const PREVIEW_DELAY_MS = 400

function messageOr(err: unknown, fallback: string): string {
  return err instanceof Error && err.message ? err.message : fallback
}

/** The matter's merge fields, read once per showing. */
export function useAvailableFields(matterId: string, onError?: (err: unknown) => void): FieldEntry[] {
  const [fields, setFields] = useState<FieldEntry[]>([])
  const report = useRef(onError)
  report.current = onError
  useEffect(() => {
    let live = true
    lettersApi
      .listAvailableFields(matterId)
      .then((f) => {
        if (live) setFields(f ?? [])
      })
      .catch((err) => report.current?.(err))
    return () => {
      live = false
    }
  }, [matterId])
  return fields
}

/**
 * A preview made 400 ms after the last change of its inputs; a newer change
 * restarts the wait, and the last answer to arrive is the one shown.
 */
function useDebouncedPreview(key: string | null, run: (() => Promise<PreviewResult>) | null) {
  const [html, setHtml] = useState('')
  const [loading, setLoading] = useState(false)
  const runRef = useRef(run)
  runRef.current = run
  useEffect(() => {
    if (key === null || !runRef.current) return
    const timer = setTimeout(() => {
      const call = runRef.current
      if (!call) return
      setLoading(true)
      call()
        .then((result) => {
          setHtml(result.html)
          const n = result.unresolved_placeholders?.length ?? 0
          if (n > 0) toast.warning(`${n} unresolved placeholder(s)`)
        })
        .catch((err) => toast.error(messageOr(err, 'Preview failed')))
        .finally(() => setLoading(false))
    }, PREVIEW_DELAY_MS)
    return () => clearTimeout(timer)
  }, [key])
  return { html, loading }
}

function GeneratedBox({ letter }: { letter: GeneratedLetter | null }) {
  if (!letter) return null
  return (
    <Card data-testid="generated-letter-box">
      <CardHeader><CardTitle className="text-base">Export generated letter</CardTitle></CardHeader>
      <CardContent><LetterExportButtons letter={letter} /></CardContent>
    </Card>
  )
}

function FromTemplate() {
  const { matterId, refresh } = useLng()
  const { session } = useProfile()
  const profileId = session?.profileId ?? null
  const templates = useLngTemplates(profileId)
  const fields = useAvailableFields(matterId)
  const [params, setParams] = useSearchParams()
  const [selected, setSelected] = useState<LngTemplate | null>(null)
  const [draft, setDraft] = useState('')
  const [filter, setFilter] = useState<string | null>(null)
  const [generated, setGenerated] = useState<GeneratedLetter | null>(null)
  const [busy, setBusy] = useState(false)

  const take = useCallback((t: LngTemplate) => {
    setSelected(t)
    setDraft(bodyToDraftHtml(t.body_template))
  }, [])

  function choose(t: LngTemplate) {
    take(t)
    setParams({ tool: params.get('tool') || LETTERS_TOOL_ID, template: t.id }, { replace: true })
  }

  const wanted = params.get('template')
  const search = params.toString()
  useEffect(() => {
    if (!wanted || !templates.data) return
    const match = templates.data.find((t) => t.id === wanted || t.template_key === wanted)
    if (match) take(match)
  }, [templates.data, search, wanted, take])

  async function star(t: LngTemplate) {
    if (!profileId) return
    try {
      await lettersApi.toggleFavourite(profileId, t.id)
      await templates.refetch()
    } catch {
      // A failed star changes nothing on screen.
    }
  }

  const templateId = selected?.id ?? null
  const preview = useDebouncedPreview(
    templateId === null ? null : `${templateId}\u0000${draft}`,
    templateId === null ? null : () => lettersApi.previewLetter({ matterId, templateId, draftHtml: draft || null }),
  )

  async function generate() {
    if (!selected) return
    setBusy(true)
    try {
      const letter = await lettersApi.generateLetter({ matterId, templateId: selected.id, draftHtml: draft || null, actorProfileId: profileId })
      setGenerated(letter)
      toast.success('Letter generated — export Word or PDF below')
      void refresh()
    } catch (err) {
      toast.error(messageOr(err, 'Generate failed'))
    } finally {
      setBusy(false)
    }
  }

  return (
    <div className="grid gap-4 lg:grid-cols-[22rem_1fr]">
      <TemplateLibraryList
        templates={templates.data ?? []}
        categories={LETTER_CATEGORIES}
        selectedId={selected?.id}
        onSelect={choose}
        onFavourite={(t) => void star(t)}
        categoryFilter={filter}
        onCategoryChange={setFilter}
      />
      <div className="space-y-4">
        {!selected ? (
          <p className="rounded-md border border-dashed p-6 text-sm text-muted-foreground">Select a letter type to start.</p>
        ) : (
          <>
            <div className="grid gap-4 xl:grid-cols-2">
              <div className="space-y-3">
                <h3 className="font-medium">{selected.title}</h3>
                {selected.source_type === 'uploaded_docx' ? (
                  <>
                    <p className="text-sm text-muted-foreground">This letter uses your firm DOCX template. Matter fields are merged when you generate.</p>
                    <TemplateMapper template={selected} availableFields={fields} savePlaceholderMap={lettersApi.savePlaceholderMap} onSaved={setSelected} />
                  </>
                ) : (
                  <LetterEditor value={draft} onChange={setDraft} />
                )}
                <Button disabled={busy} onClick={() => void generate()}>{busy ? 'Generating…' : 'Generate letter'}</Button>
              </div>
              <LivePreviewPanel html={preview.html} loading={preview.loading} />
            </div>
            <GeneratedBox letter={generated} />
          </>
        )}
      </div>
    </div>
  )
}

function OnceOff() {
  const { matterId, refresh } = useLng()
  const { session } = useProfile()
  const fields = useAvailableFields(matterId)
  const [title, setTitle] = useState('')
  const [draft, setDraft] = useState(ONCE_OFF_STARTING_DRAFT)
  const [generated, setGenerated] = useState<GeneratedLetter | null>(null)
  const [busy, setBusy] = useState(false)
  const preview = useDebouncedPreview(draft, () => lettersApi.previewOnceOff({ matterId, draftHtml: draft }))

  async function generate() {
    setBusy(true)
    try {
      const letter = await lettersApi.generateOnceOff({ matterId, title: onceOffTitle(title), draftHtml: draft, actorProfileId: session?.profileId ?? null })
      setGenerated(letter)
      toast.success('Letter generated — export Word or PDF below')
      void refresh()
    } catch (err) {
      toast.error(messageOr(err, 'Generate failed'))
    } finally {
      setBusy(false)
    }
  }

  return (
    <div className="space-y-4">
      <div className="grid gap-4 xl:grid-cols-2">
        <div className="space-y-3">
          <Field id="lng-once-off-title" label="Letter title">
            <Input id="lng-once-off-title" placeholder="e.g. Letter to vendor re access" value={title} onChange={(e) => setTitle(e.target.value)} />
          </Field>
          <div className="flex flex-wrap items-center gap-2">
            <Select aria-label="Insert field" value="" className="max-w-xs" onChange={(e) => e.target.value && setDraft((d) => appendFieldToken(d, e.target.value))}>
              <option value="">Insert field…</option>
              {fieldGroupsInOrder(fields).map(({ group, fields: list }) => (
                <optgroup key={group} label={group}>
                  {list.map((f) => <option key={f.key} value={f.key}>{fieldOptionLabel(f)}</option>)}
                </optgroup>
              ))}
            </Select>
            <span className="text-xs text-muted-foreground">Inserts merge field at cursor</span>
          </div>
          <LetterEditor value={draft} onChange={setDraft} minHeight={280} label="Once-off letter text" />
          <Button disabled={busy} onClick={() => void generate()}>{busy ? 'Generating…' : 'Generate once-off letter'}</Button>
        </div>
        <LivePreviewPanel html={preview.html} loading={preview.loading} />
      </div>
      <GeneratedBox letter={generated} />
    </div>
  )
}

type Panel = 'template' | 'once-off'
const panels: { id: Panel; label: string }[] = [{ id: 'template', label: 'From template' }, { id: 'once-off', label: 'Once-off letter' }]

export function GenerateTab() {
  const [panel, setPanel] = useState<Panel>('template')
  return (
    <div className="space-y-4">
      <TabBar items={panels} active={panel} onSelect={setPanel} label="Generate" idPrefix="lng-generate" variant="pills" />
      {panel === 'template' ? <FromTemplate /> : <OnceOff />}
    </div>
  )
}
