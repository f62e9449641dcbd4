// Documents from the farm template library: the generate tab (a draft merged
// with the matter's fields, previewed on asking, then written as Word and
// PDF) and the template library (text, the firm's own Word files, the
// placeholder mapping, restore).
import { useEffect, useState } from 'react'
import { Link, useSearchParams } from 'react-router-dom'
import { useQueryClient } from '@tanstack/react-query'
import { toast } from 'sonner'
import { DefectChoice } from '../../components/defectRegister/parts'
import { draftToSend } from '../../components/defectRegister/rules'
import { templateView as view, useRegisterTemplates, type TemplateView } from '../../components/defectRegister/documents'
import { RegisterTemplateEditor, useRegisterFields } from '../../components/defectRegister/TemplateEditor'
import { LivePreviewPanel } from '../../components/tool/templates'
import { ToolTemplateList } from '../../components/tool/ToolTemplateList'
import { useBusyAction } from '../../components/tool/toolActions'
import { dataUrlBase64 } from '../../components/tool/toolPage'
import { Button } from '../../components/ui/button'
import { outlineLinkClass } from '../../components/ui/buttonLink'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { Field, Input, Select, Textarea } from '../../components/ui/input'
import { chooseFile } from '../../lib/fileChooser'
import { useSession } from '../../providers/ProfileProvider'
import { aftApi, type PreviewResult } from './api'
import { farmKit } from './kit'
import { tabHref } from './parts'
import { categoryLabel, templateCategories } from './rules'
import type { TabProps } from './tabs'

export function GenerateTab({ matterId, detail }: TabProps) {
  const [params] = useSearchParams()
  const session = useSession()
  const queryClient = useQueryClient()
  const { query: templates } = useRegisterTemplates(farmKit)
  const list = (templates.data ?? []).map((t) => view(t))
  const [templateId, setTemplateId] = useState<string | null>(null)
  const [defectId, setDefectId] = useState('__none__')
  const [draft, setDraft] = useState('')
  const [preview, setPreview] = useState<PreviewResult | null>(null)
  const previewRun = useBusyAction(farmKit.fail)
  const generateRun = useBusyAction(farmKit.fail)
  const previewing = previewRun.busy
  const generating = generateRun.busy
  const template = list.find((t) => t.id === templateId) ?? null

  function choose(t: TemplateView) {
    setTemplateId(t.id)
    setDraft(t.body_template)
    setPreview(null)
  }
  // The page's `template` names the one to open once the list has loaded.
  const asked = params.get('template')
  useEffect(() => {
    const t = list.find((x) => x.id === asked)
    if (t && templateId === null) choose(t)
  }, [asked, list.length]) // eslint-disable-line react-hooks/exhaustive-deps

  async function runPreview() {
    if (!template) return
    await previewRun.run('Preview failed', async () => setPreview(await aftApi.previewDocument(matterId, template.id, draftToSend(draft))))
  }

  async function generate() {
    if (!template) return
    await generateRun.run('Generate failed', async () => {
      await aftApi.generateDocument({
        matter_id: matterId, template_id: template.id, draft_html: draftToSend(draft),
        defect_id: defectId === '__none__' ? null : defectId, actor_profile_id: session?.profileId ?? null,
      })
      toast.success('Document generated')
      // The template's card counts the document just made.
      await queryClient.invalidateQueries({ queryKey: ['aft-templates'] })
    })
  }

  return (
    <div className="space-y-4" data-testid="aft-generate">
      <div>
        <h2 className="text-xl font-semibold">Generate documents</h2>
        <p className="text-sm text-muted-foreground">Create investigation reports, client updates and resolution packs from templates.</p>
      </div>
      <ToolTemplateList templates={list} selectedId={templateId} onSelect={choose} />
      {template && (
        <div className="grid gap-4 lg:grid-cols-2">
          <Card>
            <CardContent className="space-y-3 pt-4">
              {detail.defects.length > 0 && (
                <DefectChoice id="aft-gen-defect" label="Link to defect (optional)" defects={detail.defects} value={defectId} onChange={setDefectId} none={['__none__', 'None']} />
              )}
              <Field id="aft-gen-draft" label="Draft content">
                <Textarea id="aft-gen-draft" rows={12} className="font-mono text-sm" value={draft} onChange={(e) => setDraft(e.target.value)} />
              </Field>
              <div className="flex gap-2">
                <Button variant="outline" disabled={previewing} onClick={() => void runPreview()}>{previewing ? 'Previewing…' : 'Preview'}</Button>
                <Button disabled={generating} onClick={() => void generate()}>{generating ? 'Generating…' : 'Generate'}</Button>
              </div>
            </CardContent>
          </Card>
          <LivePreviewPanel html={preview?.html ?? ''} loading={previewing}
            note={preview && preview.unresolved_placeholders.length > 0 && (
              <p className="px-3 pb-2 text-sm text-amber-800">Unresolved placeholders: {preview.unresolved_placeholders.join(', ')}</p>
            )}
            idle={!preview && <p className="rounded-md border border-dashed p-4 text-sm text-muted-foreground">Run preview to see output.</p>} />
        </div>
      )}
    </div>
  )
}

export function TemplatesTab({ matterId }: TabProps) {
  const queryClient = useQueryClient()
  const { key, query: templates } = useRegisterTemplates(farmKit)
  const fields = useRegisterFields(farmKit)
  const [category, setCategory] = useState('')
  const [chosenId, setChosenId] = useState<string | null>(null)
  const shown = (templates.data ?? []).filter((t) => !category || t.category === category).map((t) => view(t))
  const chosen = (templates.data ?? []).find((t) => t.id === chosenId) ?? null
  const [title, setTitle] = useState('')
  const [uploadCategory, setUploadCategory] = useState('client_advice')
  const uploadRun = useBusyAction(farmKit.fail)
  const uploading = uploadRun.busy

  async function choose(id: string) {
    setChosenId(id)
    try {
      // Read afresh on every choice, however recent the tab's first read.
      await queryClient.fetchQuery({ queryKey: ['aft-fields'], queryFn: aftApi.listAvailableFields, staleTime: 0 })
    } catch {
      toast.error('Failed to load fields')
    }
  }

  async function upload() {
    if (!title.trim()) { toast.error('Enter a title for the firm template'); return }
    await uploadRun.run('Upload failed', async () => {
      const file = await chooseFile(['docx'])
      if (!file) return
      const r = await aftApi.uploadDocxTemplate(file.name, dataUrlBase64(await file.dataUrl()), title.trim(), uploadCategory)
      await queryClient.invalidateQueries({ queryKey: ['aft-templates'] })
      setChosenId(r.template.id)
      setTitle('')
      toast.success('Firm template uploaded')
    })
  }

  return (
    <div className="space-y-4" data-testid="aft-templates">
      <div>
        <h2 className="text-xl font-semibold">Template library</h2>
        <p className="text-sm text-muted-foreground">Customise farm transaction templates for your firm. Upload a DOCX or edit text — changes apply across all matters.</p>
      </div>
      <Field id="aft-tpl-category" label="Category">
        <Select id="aft-tpl-category" value={category} onChange={(e) => setCategory(e.target.value)}>
          <option value="">All categories</option>
          {templateCategories.map((c) => <option key={c.id} value={c.id}>{c.label}</option>)}
        </Select>
      </Field>
      <ToolTemplateList templates={shown} selectedId={chosenId} onSelect={(t) => void choose(t.id)} />
      <Card>
        <CardHeader><CardTitle className="text-base">Upload a firm DOCX</CardTitle></CardHeader>
        <CardContent className="grid gap-3 sm:grid-cols-3 sm:items-end">
          <Field id="aft-up-title" label="Title"><Input id="aft-up-title" value={title} onChange={(e) => setTitle(e.target.value)} /></Field>
          <Field id="aft-up-category" label="Filed under">
            <Select id="aft-up-category" value={uploadCategory} onChange={(e) => setUploadCategory(e.target.value)}>
              {templateCategories.map((c) => <option key={c.id} value={c.id}>{c.label}</option>)}
            </Select>
          </Field>
          <Button disabled={uploading} onClick={() => void upload()}>{uploading ? 'Uploading…' : 'Upload DOCX'}</Button>
        </CardContent>
      </Card>
      {chosen && (
        <RegisterTemplateEditor kit={farmKit} template={chosen} listKey={key} fields={fields.data ?? []} categoryLabel={categoryLabel(chosen.category)} matterId={matterId}
          refetchList onUpdated={(t) => setChosenId(t.id)}
          footer={<Link className={outlineLinkClass} to={`${tabHref(matterId, 'generate')}&template=${encodeURIComponent(chosen.id)}`}>Use in Generate</Link>} />
      )}
      {templates.error && <p role="alert">Failed to load templates</p>}
    </div>
  )
}
