// Documents from the tool's template library: the generate tab (a draft
// merged with the matter's fields, previewed as it is typed, then written as
// Word and PDF) and the template editor (text, firm Word file, placeholder
// mapping, restore).
import { useEffect, useMemo, useState } from 'react'
import { useSearchParams } from 'react-router-dom'
import { toast } from 'sonner'
import { DefectChoice } from '../../components/defectRegister/parts'
import { draftToSend } from '../../components/defectRegister/rules'
import { useRegisterTemplates } from '../../components/defectRegister/documents'
import { RegisterTemplateEditor, useRegisterFields } from '../../components/defectRegister/TemplateEditor'
import { useDocumentPreview } from '../../components/tool/documents'
import { useBusyAction } from '../../components/tool/toolActions'
import { LivePreviewPanel } from '../../components/tool/templates'
import { Button } from '../../components/ui/button'
import { Card, CardContent } from '../../components/ui/card'
import { Field, Select, Textarea } from '../../components/ui/input'
import { errorText } from '../../lib/errorText'
import { useReadFailure } from '../../lib/useReadFailure'
import { useSession } from '../../providers/ProfileProvider'
import { tdrApi } from './api'
import { tdrKit } from './kit'
import { categoryLabel, templateCategories } from './rules'
import type { TabProps } from './tabs'

export function GenerateTab({ matterId, detail, reload }: TabProps) {
  const [params] = useSearchParams()
  const session = useSession()
  const { query: templates } = useRegisterTemplates(tdrKit)
  // A library that could not be read must not pass for one with no templates.
  useReadFailure(templates, (err) => tdrKit.fail('Failed to load templates', err))
  const list = templates.data ?? []
  const [templateId, setTemplateId] = useState(params.get('template') ?? '')
  const [defectId, setDefectId] = useState('')
  const [draft, setDraft] = useState<string | null>(null)
  const { busy: generating, run: runBusy } = useBusyAction(tdrKit.fail)
  const template = list.find((t) => t.id === templateId) ?? null
  // Without a link, or with one naming a template the library no longer
  // lists, the first template is the one chosen.
  useEffect(() => { if (list.length && !list.some((t) => t.id === templateId)) setTemplateId(list[0].id) }, [list, templateId])
  // A newly chosen template starts its draft from its own text.
  useEffect(() => { setDraft(template ? template.body_template : null) }, [template?.id]) // eslint-disable-line react-hooks/exhaustive-deps
  const [asked, setAsked] = useState(0)
  const preview = useDocumentPreview(
    template && draft !== null ? `${template.id}\u0000${draft}\u0000${asked}` : null,
    () => tdrApi.previewDocument(matterId, templateId, draftToSend(draft ?? '')),
    { warnUnresolved: false },
  )

  async function generate() {
    if (!template) return
    await runBusy('Generation failed', async () => {
      // An emptied draft box asks for the template's own text; the chosen
      // defect travels with the request, which the back end does not keep.
      const input = { matter_id: matterId, template_id: template.id, draft_html: draftToSend(draft ?? ''), defect_id: defectId || null, actor_profile_id: session?.profileId ?? null }
      await tdrApi.generateDocument(input)
      await reload()
      toast.success('Document generated')
    })
  }

  return (
    <div className="space-y-4" data-testid="tdr-generate">
      <h2 className="text-xl font-semibold">Generate documents</h2>
      <Card>
        <CardContent className="grid gap-3 pt-4 sm:grid-cols-2">
          <Field id="tdr-gen-template" label="Template">
            <Select id="tdr-gen-template" value={templateId} onChange={(e) => setTemplateId(e.target.value)}>
              {list.map((t) => <option key={t.id} value={t.id}>{t.title}</option>)}
            </Select>
          </Field>
          <DefectChoice id="tdr-gen-defect" label="Link to defect (optional)" defects={detail.defects} value={defectId} onChange={setDefectId} none={['', 'None']} />
          <Field id="tdr-gen-draft" label="Draft content" className="sm:col-span-2">
            <Textarea id="tdr-gen-draft" rows={10} className="font-mono text-sm" value={draft ?? ''} onChange={(e) => setDraft(e.target.value)} />
          </Field>
          <div className="flex gap-2">
            <Button variant="outline" disabled={!template} onClick={() => setAsked((n) => n + 1)}>Preview</Button>
            <Button disabled={!template || generating} onClick={() => void generate()}>{generating ? 'Generating…' : 'Generate'}</Button>
          </div>
        </CardContent>
      </Card>
      {preview.unresolved.length > 0 && <p className="text-sm text-amber-800">Unresolved placeholders: {preview.unresolved.join(', ')}</p>}
      <LivePreviewPanel html={preview.html} loading={preview.loading} />
    </div>
  )
}

export function TemplatesTab({ matterId }: TabProps) {
  const { key, query: templates } = useRegisterTemplates(tdrKit)
  const fields = useRegisterFields(tdrKit)
  const [category, setCategory] = useState('')
  const shown = useMemo(() => (templates.data ?? []).filter((t) => !category || t.category === category), [templates.data, category])
  const [chosenId, setChosenId] = useState('')
  const chosen = shown.find((t) => t.id === chosenId) ?? shown[0] ?? null

  return (
    <div className="space-y-4" data-testid="tdr-templates">
      <h2 className="text-xl font-semibold">Template library</h2>
      <div className="grid gap-3 sm:grid-cols-2">
        <Field id="tdr-tpl-category" label="Category">
          <Select id="tdr-tpl-category" value={category} onChange={(e) => setCategory(e.target.value)}>{templateCategories.map(([v, l]) => <option key={v} value={v}>{l}</option>)}</Select>
        </Field>
        <Field id="tdr-tpl-pick" label="Template">
          <Select id="tdr-tpl-pick" value={chosen?.id ?? ''} onChange={(e) => setChosenId(e.target.value)}>{shown.map((t) => <option key={t.id} value={t.id}>{t.title}</option>)}</Select>
        </Field>
      </div>
      {!chosen ? (
        templates.isSuccess && <p className="text-sm text-muted-foreground">No templates in this category.</p>
      ) : (
        <RegisterTemplateEditor kit={tdrKit} template={chosen} listKey={key} fields={fields.data ?? []} categoryLabel={categoryLabel(chosen.category)} matterId={matterId}
          onUpdated={() => undefined}
          footer={
            <div className="text-sm">
              <p className="font-medium">Available fields</p>
              <ul className="grid gap-1 sm:grid-cols-2">{(fields.data ?? []).map((f) => <li key={f.key}><code>{`{{${f.key}}}`}</code> — {f.label} ({f.group})</li>)}</ul>
            </div>
          }
        />
      )}
      {templates.isError && <p role="alert" className="text-sm text-destructive">The templates could not be read: {errorText(templates.error, 'unknown error')}</p>}
    </div>
  )
}
