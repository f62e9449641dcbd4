// The editor of one library template: a firm Word template shows its file,
// the compact placeholder guide and the mapper; any other template has its
// text edited in place.
import { useEffect, useState, type ReactNode } from 'react'
import { toast } from 'sonner'
import { Badge } from '../../ui/badge'
import { Button } from '../../ui/button'
import { Card, CardContent, CardFooter, CardHeader, CardTitle } from '../../ui/card'
import { Textarea } from '../../ui/input'
import { DocumentHubNotice } from './DocumentHubNotice'
import { toastFailure } from './failure'
import { PlaceholderGuide } from './PlaceholderGuide'
import { TemplateMapper } from './TemplateMapper'
import { categoryLabelOf, pathFileName, type FieldEntry, type LibraryTemplate, type TemplateCategory, type TokenMapping } from './rules'
import { ownTextsName, type TemplateToolWords } from './words'
import { templateSourceLabel } from '../toolPage'

/** The tool's commands the editor, its mapper and its guide call. */
export interface TemplateEditorClient<T extends LibraryTemplate> {
  updateTemplateBody: (templateId: string, body: string) => Promise<T>
  savePlaceholderMap: (templateId: string, map: Record<string, TokenMapping>) => Promise<T>
  listPlaceholderCatalog: () => Promise<FieldEntry[]>
}

export interface TemplateEditorPanelProps<T extends LibraryTemplate> {
  template: T
  availableFields: readonly FieldEntry[]
  matterId?: string | null
  onUpdated: (template: T) => void
  footer?: ReactNode
  client: TemplateEditorClient<T>
  categories: readonly TemplateCategory[]
  /** The tool's id (names the folder of its firm files in the guide). */
  toolId: string
  /** The tool's words: its kind of document, the toast after a save, its guide. */
  words: TemplateToolWords
}

export function TemplateEditorPanel<T extends LibraryTemplate>({ template, availableFields, matterId, onUpdated, footer, client, categories, toolId, words }: TemplateEditorPanelProps<T>) {
  const [body, setBody] = useState(template.body_template ?? '')
  const [saving, setSaving] = useState(false)
  useEffect(() => setBody(template.body_template ?? ''), [template.id, template.body_template])
  const uploaded = template.source_type === 'uploaded_docx'
  const fileName = template.file_path ? pathFileName(template.file_path) : ''

  async function saveText() {
    setSaving(true)
    try {
      const saved = await client.updateTemplateBody(template.id, body)
      onUpdated(saved)
      toast.success(words.textSaved)
    } catch (err) {
      toastFailure(err, 'Save failed', words.failWording)
    } finally {
      setSaving(false)
    }
  }

  return (
    <Card data-testid="template-editor-panel">
      <CardHeader className="space-y-2">
        <CardTitle className="text-base">{template.title}</CardTitle>
        <div className="flex flex-wrap gap-1">
          <Badge variant="outline">{categoryLabelOf(categories, template.category)}</Badge>
          {/* Every library this editor serves derives the status on its records: the badge reads it alone. */}
          <Badge variant={template.is_customised ? 'default' : 'secondary'}>{templateSourceLabel(template.source_type, template.is_customised, template.customisation_status, ownTextsName(words.guide), 'status')}</Badge>
        </div>
      </CardHeader>
      <CardContent className="space-y-4">
        <DocumentHubNotice matterId={matterId ?? undefined} />
        {uploaded && template.file_path && (
          <div className="space-y-1 text-sm">
            <p>Firm file on disk: {fileName} — view mapping below; upload replacements in the Document Hub.</p>
            <p className="text-muted-foreground">Saved firm file: {fileName}</p>
          </div>
        )}
        {uploaded ? (
          <>
            <PlaceholderGuide compact loadCatalog={client.listPlaceholderCatalog} toolId={toolId} words={words.guide} matterFields={availableFields.length > 0 ? availableFields : undefined} failWording={words.failWording} />
            <TemplateMapper template={template} availableFields={availableFields} savePlaceholderMap={client.savePlaceholderMap} onSaved={onUpdated} failWording={words.failWording} />
          </>
        ) : (
          <div className="space-y-2">
            <p className="text-sm text-muted-foreground">{`Customise the ${ownTextsName(words.guide)} text for this ${words.typeNoun}, or upload a DOCX to replace it entirely.`}</p>
            <Textarea aria-label={`Text of ${template.title}`} rows={12} className="font-mono text-sm" value={body} onChange={(e) => setBody(e.target.value)} />
            <Button disabled={saving} onClick={() => void saveText()}>{saving ? 'Saving…' : 'Save text'}</Button>
          </div>
        )}
      </CardContent>
      {footer && <CardFooter className="flex flex-wrap items-end gap-2 border-t pt-4">{footer}</CardFooter>}
    </Card>
  )
}
