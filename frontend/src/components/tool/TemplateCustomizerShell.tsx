import { useEffect, useState, type ReactNode } from 'react'
import { Save, Undo2, Upload } from 'lucide-react'
import { toast } from 'sonner'
import { Badge } from '../ui/badge'
import { Button } from '../ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../ui/card'
import { Textarea } from '../ui/input'
import { failToast } from '../../lib/failToast'
import { chooseFile } from '../../lib/fileChooser'
import { FirmTemplateHubLink } from './FirmTemplateHubLink'
import { PlaceholderMapCard } from './PlaceholderMapCard'
import { ownTextsName, type TemplateToolWords } from './templates/words'
import { dataUrlBase64, fileBaseName, templateSourceLabel, type TemplateCustomizerActions, type TemplateField, type TemplateLabelFrom, type ToolTemplate } from './toolPage'

// The two symbols the tools show beside their template editors.
export { FlaskConical, LayoutTemplate } from 'lucide-react'

export interface TemplateCustomizerShellProps<T extends ToolTemplate> {
  template: T
  fields: TemplateField[]
  categoryLabel?: string
  placeholderHelp?: ReactNode
  onUpdated: (template: T) => void
  actions: TemplateCustomizerActions<T>
  footer?: ReactNode
  matterId?: string
  uploadViaHub?: boolean
  /**
   * Offer "Restore default" beside the Document Hub notice. The hub keeps the
   * firm's own Word files and cannot put a tool's shipped text back, so a card
   * that sends uploads there still needs the restore, or a replaced or edited
   * template could never be returned to the tool's own text.
   */
  restoreWithHub?: boolean
  /** The tool's own words: the toast after a text save, the kind of template it edits and the name of its shipped texts. */
  words?: Pick<TemplateToolWords, 'textSaved' | 'typeNoun' | 'failWording'> & { guide?: Pick<TemplateToolWords['guide'], 'ownTexts'> }
  /** What the customisation badge reads (see `TemplateLabelFrom`); the defect registers' marks unless the tool's records carry the status. */
  labelFrom?: TemplateLabelFrom
}

/**
 * The editor of one tool template. The template belongs to the calling tool,
 * which receives every stored change through `onUpdated`; the shell keeps only
 * the text being edited and its busy flags.
 */
export default function TemplateCustomizerShell<T extends ToolTemplate>({ template, fields, categoryLabel, placeholderHelp, onUpdated, actions, footer, matterId, uploadViaHub = true, restoreWithHub = false, words, labelFrom = 'marks' }: TemplateCustomizerShellProps<T>) {
  const [body, setBody] = useState(template.body_template ?? '')
  const [uploading, setUploading] = useState(false)
  const [restoring, setRestoring] = useState(false)
  const [saving, setSaving] = useState(false)
  useEffect(() => setBody(template.body_template ?? ''), [template.id, template.body_template])

  const docx = template.source_type === 'uploaded_docx'
  const customised = template.is_customised || docx
  const fileName = fileBaseName(template.file_path)
  const ownTexts = ownTextsName(words?.guide ?? {})

  async function uploadDocx() {
    setUploading(true)
    try {
      const file = await chooseFile(['docx'])
      if (!file) return
      const content = dataUrlBase64(await file.dataUrl())
      onUpdated(await actions.replaceDocx(file.name, content))
      toast.success('Firm template uploaded')
    } catch (err) {
      failToast('Upload failed', err)
    } finally {
      setUploading(false)
    }
  }

  async function restore() {
    setRestoring(true)
    try {
      const t = await actions.restoreDefault()
      onUpdated(t)
      setBody(t.body_template ?? '')
      toast.success(`Restored ${ownTexts} default`)
    } catch (err) {
      failToast('Restore failed', err)
    } finally {
      setRestoring(false)
    }
  }

  async function saveText() {
    setSaving(true)
    try {
      onUpdated(await actions.saveBody(body))
      toast.success(words?.textSaved ?? 'Template text saved')
    } catch (err) {
      failToast('Save failed', err, words?.failWording)
    } finally {
      setSaving(false)
    }
  }

  const bodyId = `tpl-body-${template.id}`
  const restoreButton = customised && <Button variant="outline" disabled={restoring} onClick={() => void restore()}><Undo2 aria-hidden="true" />{restoring ? 'Restoring…' : 'Restore default'}</Button>
  return (
    <Card>
      <CardHeader>
        <CardTitle className="text-lg">{template.title}</CardTitle>
        <div className="flex flex-wrap gap-1">
          {categoryLabel && <Badge variant="outline">{categoryLabel}</Badge>}
          <Badge variant={customised ? 'default' : 'secondary'}>{templateSourceLabel(template.source_type, template.is_customised, template.customisation_status, ownTexts, labelFrom)}</Badge>
        </div>
      </CardHeader>
      <CardContent className="space-y-4">
        {uploadViaHub ? (
          <>
            <FirmTemplateHubLink matterId={matterId} />
            {docx && template.file_path && (
              <p className="text-sm text-muted-foreground">Firm file on disk: {fileName} — view mapping below; upload replacements in the Document Hub.</p>
            )}
            {restoreWithHub && restoreButton && <div className="flex flex-wrap gap-2">{restoreButton}</div>}
          </>
        ) : (
          <>
            <p className="text-sm text-muted-foreground">Uploaded DOCX files are saved on this computer and reused until you restore the default or replace the file.</p>
            <div className="flex flex-wrap gap-2">
              <Button variant="outline" disabled={uploading} onClick={() => void uploadDocx()}><Upload aria-hidden="true" />{uploading ? 'Uploading…' : 'Use my DOCX template'}</Button>
              {restoreButton}
            </div>
          </>
        )}
        {docx ? (
          <>
            {template.file_path && <p className="text-sm">Saved firm file: {fileName}</p>}
            {placeholderHelp}
            <PlaceholderMapCard template={template} fields={fields} failWording={words?.failWording} onSave={async (map) => onUpdated(await actions.savePlaceholderMap(map))} />
          </>
        ) : (
          <>
            <label htmlFor={bodyId} className="block text-sm text-muted-foreground">{`Customise the ${ownTexts} text${words ? ` for this ${words.typeNoun}` : ''}, or upload a DOCX to replace it entirely.`}</label>
            <Textarea id={bodyId} rows={12} className="font-mono text-sm" value={body} onChange={(e) => setBody(e.target.value)} />
            <Button disabled={saving} onClick={() => void saveText()}><Save aria-hidden="true" />{saving ? 'Saving…' : 'Save text'}</Button>
          </>
        )}
        {footer}
      </CardContent>
    </Card>
  )
}
