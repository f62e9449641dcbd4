// Generating a leasehold document: from a library template (its draft edited
// in place) or from a custom blank, previewed 400 ms after the last change,
// then written as Word and PDF into the matter's folder.
import { useEffect, useMemo, useRef, useState } from 'react'
import { useSearchParams } from 'react-router-dom'
import { useQueryClient } from '@tanstack/react-query'
import { toast } from 'sonner'
import RichTextEditor from '../../components/tool/RichTextEditor'
import { LivePreviewPanel, TemplateLibraryList, TemplateMapper } from '../../components/tool/templates'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { Field, Input, Select } from '../../components/ui/input'
import { TabBar } from '../../components/ui/tabs'
import { useSession } from '../../providers/ProfileProvider'
import { lmudApi, type GeneratedDocument, type LmudTemplate, type PreviewResult } from './api'
import { categories, CUSTOM_BLANK_START, draftOfBody, sentDraft, useFavourite, useLmudTemplates, useMatterFields } from './documents'
import { DocumentExportButtons } from './exportButtons'
import { TOOL_ID } from './model'
import type { TabProps } from './LmudWorkspace'

/** Asks for a preview 400 ms after `deps` last changed; shows the answer's warnings. */
function useLivePreview(ask: (() => Promise<PreviewResult>) | null, deps: unknown[]) {
  const [preview, setPreview] = useState<PreviewResult | null>(null)
  const [loading, setLoading] = useState(false)
  const askRef = useRef(ask)
  askRef.current = ask
  useEffect(() => {
    if (!askRef.current) return
    setLoading(true)
    let live = true
    const timer = setTimeout(() => {
      askRef.current!().then((p) => {
        if (!live) return
        setPreview(p)
        if (p.unresolved_placeholders.length > 0) toast.warning(`${p.unresolved_placeholders.length} unresolved placeholder(s)`)
      }, () => { if (live) toast.error('Preview failed') }).finally(() => { if (live) setLoading(false) })
    }, 400)
    return () => { live = false; clearTimeout(timer) }
  }, deps) // eslint-disable-line react-hooks/exhaustive-deps
  return { html: preview?.html ?? '', loading }
}

function Generated({ document }: { document: GeneratedDocument | null }) {
  if (!document) return null
  return (
    <Card data-testid="lmud-generated">
      <CardHeader><CardTitle className="text-base">Export generated document</CardTitle></CardHeader>
      <CardContent><DocumentExportButtons document={document} /></CardContent>
    </Card>
  )
}

function FromTemplate({ matterId, reload }: TabProps) {
  const queryClient = useQueryClient()
  const session = useSession()
  const [params, setParams] = useSearchParams()
  const { query, key } = useLmudTemplates()
  const favourite = useFavourite()
  const list = useMemo(() => query.data ?? [], [query.data])
  const fields = useMatterFields(matterId)
  const [category, setCategory] = useState<string | null>(null)
  const [chosen, setChosen] = useState<LmudTemplate | null>(null)
  const [draft, setDraft] = useState('')
  const [generating, setGenerating] = useState(false)
  const [generated, setGenerated] = useState<GeneratedDocument | null>(null)

  const choose = (t: LmudTemplate, fromAddress = false) => {
    setChosen(t)
    setDraft(draftOfBody(t.body_template))
    if (!fromAddress) setParams((p) => { const next = new URLSearchParams(p); next.set('tool', TOOL_ID); next.set('template', t.id); return next }, { replace: true })
  }
  const wanted = params.get('template')
  useEffect(() => {
    if (!wanted || !list.length || chosen?.id === wanted) return
    const t = list.find((x) => x.id === wanted || x.template_key === wanted)
    if (t) choose(t, true)
  }, [wanted, list]) // eslint-disable-line react-hooks/exhaustive-deps

  const uploaded = chosen?.source_type === 'uploaded_docx'
  const preview = useLivePreview(chosen ? () => lmudApi.previewDocument(matterId, chosen.id, sentDraft(draft)) : null, [chosen?.id, draft])

  async function generate() {
    if (!chosen) return
    setGenerating(true)
    try {
      const g = await lmudApi.generateDocument({ matter_id: matterId, template_id: chosen.id, draft_html: sentDraft(draft), actor_profile_id: session?.profileId ?? null })
      toast.success('Document generated — export Word or PDF below')
      setGenerated(g)
      await reload()
    } catch {
      toast.error('Generate failed')
    } finally {
      setGenerating(false)
    }
  }

  return (
    <div className="grid gap-4 lg:grid-cols-[20rem_1fr]">
      <TemplateLibraryList templates={list} categories={categories} selectedId={chosen?.id} onSelect={(t) => choose(t)} onFavourite={(t) => void favourite(t)} categoryFilter={category} onCategoryChange={setCategory} />
      {chosen && (
        <div className="space-y-4">
          <div className="grid gap-4 xl:grid-cols-2">
            <div className="space-y-3">
              <h3 className="font-medium">{chosen.title}</h3>
              {uploaded ? (
                <>
                  <p className="text-sm">This document uses your firm DOCX template. Matter fields are merged when you generate.</p>
                  <TemplateMapper template={chosen} availableFields={fields.data ?? []} savePlaceholderMap={lmudApi.savePlaceholderMap} onSaved={(t) => { setChosen(t); void queryClient.invalidateQueries({ queryKey: key }) }} />
                </>
              ) : (
                <RichTextEditor label="Draft" value={draft} resetKey={chosen.id} onChange={setDraft} />
              )}
              <Button disabled={generating} onClick={() => void generate()}>{generating ? 'Generating…' : 'Generate document'}</Button>
            </div>
            <LivePreviewPanel html={preview.html} loading={preview.loading} />
          </div>
          <Generated document={generated} />
        </div>
      )}
    </div>
  )
}

function CustomBlank({ matterId, reload }: TabProps) {
  const session = useSession()
  const fields = useMatterFields(matterId)
  const [title, setTitle] = useState('')
  const [draft, setDraft] = useState(CUSTOM_BLANK_START)
  const [resetKey, setResetKey] = useState(0)
  const [generating, setGenerating] = useState(false)
  const [generated, setGenerated] = useState<GeneratedDocument | null>(null)
  const preview = useLivePreview(() => lmudApi.previewCustomBlank(matterId, draft), [draft])
  const groups = useMemo(() => {
    const out: { group: string; entries: NonNullable<typeof fields.data> }[] = []
    for (const f of fields.data ?? []) {
      let g = out.find((x) => x.group === f.group)
      if (!g) out.push((g = { group: f.group, entries: [] }))
      g.entries.push(f)
    }
    return out
  }, [fields.data])

  const insert = (key: string) => {
    if (!key) return
    setDraft((d) => `${d}<p>{{${key}}}</p>`)
    setResetKey((k) => k + 1)
  }

  async function generate() {
    setGenerating(true)
    try {
      const g = await lmudApi.generateCustomBlank({ matter_id: matterId, title: title.trim() || 'Custom document', draft_html: draft, actor_profile_id: session?.profileId ?? null })
      toast.success('Document generated — export Word or PDF below')
      setGenerated(g)
      await reload()
    } catch {
      toast.error('Generate failed')
    } finally {
      setGenerating(false)
    }
  }

  return (
    <div className="space-y-4">
      <div className="grid gap-4 xl:grid-cols-2">
        <div className="space-y-3">
          <Field id="lmud-blank-title" label="Document title">
            <Input id="lmud-blank-title" placeholder="e.g. Deed of covenant — Unit 12" value={title} onChange={(e) => setTitle(e.target.value)} />
          </Field>
          <div className="flex flex-wrap items-center gap-2">
            <Select aria-label="Insert field" value="" onChange={(e) => insert(e.target.value)} className="max-w-xs">
              <option value="">Insert field…</option>
              {groups.map((g) => (
                <optgroup key={g.group} label={g.group}>
                  {g.entries.map((f) => <option key={f.key} value={f.key}>{f.value ? `${f.label} — ${f.value.slice(0, 24)}` : f.label}</option>)}
                </optgroup>
              ))}
            </Select>
            <span className="text-xs text-muted-foreground">Inserts merge field at cursor</span>
          </div>
          <RichTextEditor label="Custom document" value={draft} resetKey={String(resetKey)} onChange={setDraft} className="min-h-[280px]" />
          <Button disabled={generating} onClick={() => void generate()}>{generating ? 'Generating…' : 'Generate custom document'}</Button>
        </div>
        <LivePreviewPanel html={preview.html} loading={preview.loading} />
      </div>
      <Generated document={generated} />
    </div>
  )
}

export function GenerateTab(props: TabProps) {
  const [sub, setSub] = useState<'template' | 'custom'>('template')
  return (
    <div className="space-y-4" data-testid="lmud-generate">
      <TabBar items={[{ id: 'template', label: 'From template' }, { id: 'custom', label: 'Custom blank' }]} active={sub} onSelect={setSub} label="Generate from" idPrefix="lmud-gen" />
      {sub === 'template' ? <FromTemplate {...props} /> : <CustomBlank {...props} />}
    </div>
  )
}
