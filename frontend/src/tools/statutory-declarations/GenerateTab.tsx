// The generate tab: a declaration from a template (picked by the address, a
// suggestion or the list; its body is the draft) or a custom blank one, each
// with the live preview 400 ms after the last change, generation, and the
// new declaration's exports and execution form.
import { useEffect, useMemo, useRef, useState } from 'react'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { useSearchParams } from 'react-router-dom'
import { toast } from 'sonner'
import { Button } from '../../components/ui/button'
import { Field, Input, Select } from '../../components/ui/input'
import { TabBar } from '../../components/ui/tabs'
import { failToast } from '../../lib/failToast'
import { useProfile } from '../../providers/ProfileProvider'
import { sdaApi, type FieldEntry, type GeneratedDeclaration, type PreviewResult, type SdaTemplate } from './api'
import ExecutionForm from './ExecutionForm'
import { DeclarationExports, PreviewPanel, TemplateList, TemplateMapper } from './parts'
import RichTextEditor from './RichTextEditor'
import { DEFAULT_CUSTOM_DRAFT, draftOfBody, fieldOptionText, groupFields, TOOL_ID } from './rules'

type Mode = 'template' | 'custom'
const modes: { id: Mode; label: string }[] = [{ id: 'template', label: 'From template' }, { id: 'custom', label: 'Custom blank' }]

export function templatesKey(profileId: string | null) {
  return ['sda-templates', profileId] as const
}

/** The matter's fields, loaded once per matter; a failed load leaves none. */
export function useMatterFields(matterId: string | null) {
  return useQuery<FieldEntry[]>({
    queryKey: ['sda-fields', matterId],
    queryFn: () => sdaApi.listAvailableFields(matterId!).catch(() => []),
    enabled: !!matterId,
    staleTime: Infinity,
    retry: false,
  }).data ?? []
}

/** The preview of `request` 400 ms after its last change; an earlier pending call is dropped. */
function useDebouncedPreview(request: (() => Promise<PreviewResult>) | null, deps: unknown[]) {
  const [html, setHtml] = useState('')
  const [loading, setLoading] = useState(false)
  const ref = useRef(request)
  ref.current = request
  useEffect(() => {
    if (!ref.current) return
    const t = setTimeout(() => {
      const run = ref.current
      if (!run) return
      setLoading(true)
      run()
        .then((p) => {
          setHtml(p.html)
          const n = p.unresolved_placeholders.length
          if (n > 0) toast.warning(`${n} unresolved placeholder(s)`)
        })
        .catch((err) => failToast('Preview failed', err))
        .finally(() => setLoading(false))
    }, 400)
    return () => clearTimeout(t)
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, deps)
  return { html, loading }
}

export default function GenerateTab({ matterId, onGenerated }: { matterId: string; onGenerated: () => void }) {
  const [mode, setMode] = useState<Mode>('template')
  return (
    <div className="space-y-4" data-testid="sda-generate">
      <TabBar items={modes} active={mode} onSelect={setMode} label="Generate from" idPrefix="sda-gen" />
      {mode === 'template' ? <FromTemplate matterId={matterId} onGenerated={onGenerated} /> : <CustomBlank matterId={matterId} onGenerated={onGenerated} />}
    </div>
  )
}

function GeneratedBox({ declaration }: { declaration: GeneratedDeclaration | null }) {
  if (!declaration) return null
  return (
    <div className="space-y-3 rounded-md border p-3" data-testid="sda-generated">
      <h3 className="font-semibold">Export generated declaration</h3>
      <DeclarationExports declaration={declaration} />
      <ExecutionForm declarationId={declaration.id} />
    </div>
  )
}

function FromTemplate({ matterId, onGenerated }: { matterId: string; onGenerated: () => void }) {
  const { session } = useProfile()
  const profileId = session?.profileId ?? null
  const queryClient = useQueryClient()
  const templates = useQuery({ queryKey: templatesKey(profileId), queryFn: () => sdaApi.listTemplates(profileId) })
  const fields = useMatterFields(matterId)
  const [params, setParams] = useSearchParams()
  const [selected, setSelected] = useState<SdaTemplate | null>(null)
  const [draft, setDraft] = useState('')
  const [category, setCategory] = useState<string | null>(null)
  const [busy, setBusy] = useState(false)
  const [generated, setGenerated] = useState<GeneratedDeclaration | null>(null)

  // The address names the template (by id or key): it is selected and its body becomes the draft.
  const wanted = params.get('template')
  useEffect(() => {
    const t = templates.data?.find((x) => x.id === wanted || x.template_key === wanted)
    if (!t) return
    setSelected(t)
    setDraft(draftOfBody(t.body_template))
  }, [templates.data, wanted])

  const pick = (t: SdaTemplate) => {
    setSelected(t)
    setDraft(draftOfBody(t.body_template))
    setParams({ tool: params.get('tool') ?? TOOL_ID, template: t.id }, { replace: true })
  }
  const star = async (t: SdaTemplate) => {
    if (!profileId) return
    try {
      await sdaApi.toggleFavourite(profileId, t.id)
      await queryClient.invalidateQueries({ queryKey: templatesKey(profileId) })
    } catch (err) {
      failToast('Save failed', err)
    }
  }
  const preview = useDebouncedPreview(
    selected ? () => sdaApi.previewDeclaration({ matterId, templateId: selected.id, draftHtml: draft || null }) : null,
    [matterId, selected?.id, draft],
  )
  async function generate() {
    if (!selected) return
    setBusy(true)
    try {
      const g = await sdaApi.generateDeclaration({ matterId, templateId: selected.id, draftHtml: draft || null, actorProfileId: profileId })
      setGenerated(g)
      toast.success('Declaration generated — export Word or PDF below')
      onGenerated()
    } catch (err) {
      failToast('Generate failed', err)
    } finally {
      setBusy(false)
    }
  }
  return (
    <div className="grid gap-4 lg:grid-cols-2">
      <div className="space-y-3">
        <TemplateList
          templates={templates.data ?? []}
          selectedId={selected?.id ?? null}
          onSelect={pick}
          onFavourite={star}
          category={category}
          onCategoryChange={setCategory}
        />
        {selected && (selected.source_type === 'uploaded_docx' ? (
          <>
            <p className="text-sm">This declaration uses your firm DOCX template. Matter fields are merged when you generate.</p>
            <TemplateMapper template={selected} fields={fields} onSaved={setSelected} />
          </>
        ) : (
          <RichTextEditor value={draft} onChange={setDraft} label="Declaration draft" />
        ))}
        <Button type="button" onClick={generate} disabled={busy || !selected}>{busy ? 'Generating…' : 'Generate declaration'}</Button>
        <GeneratedBox declaration={generated} />
      </div>
      <PreviewPanel html={preview.html} loading={preview.loading} />
    </div>
  )
}

function CustomBlank({ matterId, onGenerated }: { matterId: string; onGenerated: () => void }) {
  const { session } = useProfile()
  const fields = useMatterFields(matterId)
  const groups = useMemo(() => groupFields(fields), [fields])
  const [title, setTitle] = useState('')
  const [draft, setDraft] = useState(DEFAULT_CUSTOM_DRAFT)
  const [busy, setBusy] = useState(false)
  const [generated, setGenerated] = useState<GeneratedDeclaration | null>(null)
  const preview = useDebouncedPreview(() => sdaApi.previewCustomBlank({ matterId, draftHtml: draft }), [matterId, draft])
  async function generate() {
    setBusy(true)
    try {
      const g = await sdaApi.generateCustomBlank({ matterId, title: title.trim() || 'Custom declaration', draftHtml: draft, actorProfileId: session?.profileId ?? null })
      setGenerated(g)
      toast.success('Declaration generated — export Word or PDF below')
      onGenerated()
    } catch (err) {
      failToast('Generate failed', err)
    } finally {
      setBusy(false)
    }
  }
  return (
    <div className="grid gap-4 lg:grid-cols-2">
      <div className="space-y-3">
        <Field id="sda-custom-title" label="Declaration title">
          <Input id="sda-custom-title" placeholder="e.g. Statutory declaration re identity" value={title} onChange={(e) => setTitle(e.target.value)} />
        </Field>
        <div className="flex items-center gap-2">
          <Select aria-label="Insert field" value="" onChange={(e) => { if (e.target.value) setDraft((d) => `${d}<p>{{${e.target.value}}}</p>`) }}>
            <option value="">Insert field…</option>
            {groups.map(([group, list]) => (
              <optgroup key={group} label={group}>
                {list.map((f) => <option key={f.key} value={f.key}>{fieldOptionText(f)}</option>)}
              </optgroup>
            ))}
          </Select>
          <span className="text-xs text-muted-foreground">Inserts merge field at cursor</span>
        </div>
        <RichTextEditor value={draft} onChange={setDraft} minHeight={280} label="Custom declaration draft" />
        <Button type="button" onClick={generate} disabled={busy}>{busy ? 'Generating…' : 'Generate custom declaration'}</Button>
        <GeneratedBox declaration={generated} />
      </div>
      <PreviewPanel html={preview.html} loading={preview.loading} />
    </div>
  )
}
