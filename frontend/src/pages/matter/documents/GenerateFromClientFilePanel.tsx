// "Generate from client file": one of the firm's own Word templates, from a
// tool on the matter that offers them (letters, title defects), previewed
// with the matter's fields merged in and generated as a Word file and its PDF
// into the document room.
import { useEffect, useMemo, useState } from 'react'
import { useQueries } from '@tanstack/react-query'
import { Link } from 'react-router-dom'
import { toast } from 'sonner'
import { FileStack } from 'lucide-react'
import { useDocumentPreview } from '../../../components/tool/documents/useDocumentPreview'
import LivePreviewPanel from '../../../components/tool/templates/LivePreviewPanel'
import { Badge } from '../../../components/ui/badge'
import { Button } from '../../../components/ui/button'
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '../../../components/ui/card'
import { Label, Select } from '../../../components/ui/input'
import { StatusReadFailed, awaitingRead } from '../../../components/StatusReadFailed'
import { failToast } from '../../../lib/failToast'
import type { DocumentRoomGenerator, RoomGeneratedDocument } from '../../../lib/toolDefinition'
import { documentRoomGenerators } from '../../../lib/tools'

export interface GenerateFromClientFilePanelProps {
  matterId: string
  /** The tools on the matter (attached and switched on). */
  attachedToolIds: readonly string[]
  profileId: string | null
  onGenerated: () => Promise<void> | void
}

const loaded = new Map<string, Promise<DocumentRoomGenerator>>()
function loadGenerator(toolId: string, load: () => Promise<{ default: DocumentRoomGenerator }>) {
  let p = loaded.get(toolId)
  if (!p) {
    p = load().then((m) => m.default)
    loaded.set(toolId, p)
  }
  return p
}

export function GenerateFromClientFilePanel({ matterId, attachedToolIds, profileId, onGenerated }: GenerateFromClientFilePanelProps) {
  const offered = useMemo(() => documentRoomGenerators().filter((g) => attachedToolIds.includes(g.toolId)), [attachedToolIds])
  const [chosenTool, setChosenTool] = useState<string | null>(null)
  const tool = offered.find((g) => g.toolId === chosenTool) ?? offered[0] ?? null
  const lists = useQueries({
    queries: offered.map((g) => ({
      // Asked again for each matter opened: a firm template uploaded a moment ago elsewhere is offered.
      queryKey: ['document-room-firm-templates', g.toolId, profileId, matterId],
      queryFn: async () => (await loadGenerator(g.toolId, g.load)).listFirmTemplates(profileId),
      staleTime: 0,
      retry: false,
    })),
  })
  const list = tool ? lists[offered.indexOf(tool)] : undefined
  const templates = list?.data ?? []
  const [chosenTemplate, setChosenTemplate] = useState<string | null>(null)
  const template = templates.find((t) => t.id === chosenTemplate) ?? templates[0] ?? null
  const [generating, setGenerating] = useState(false)
  const [generated, setGenerated] = useState<{ toolId: string; document: RoomGeneratedDocument; ExportActions?: DocumentRoomGenerator['ExportActions'] } | null>(null)

  useEffect(() => {
    if (chosenTool && !offered.some((g) => g.toolId === chosenTool)) setChosenTool(null)
  }, [offered, chosenTool])

  const previewKey = tool && template ? `${tool.toolId}|${matterId}|${template.id}` : null
  const preview = useDocumentPreview(previewKey, tool && template ? async () => (await loadGenerator(tool.toolId, tool.load)).preview(matterId, template.id) : null)

  if (offered.length === 0 || !tool) return null

  async function generate() {
    if (!tool || !template) return
    setGenerating(true)
    try {
      const g = await loadGenerator(tool.toolId, tool.load)
      const document = await g.generate(matterId, template.id, profileId)
      setGenerated({ toolId: tool.toolId, document, ExportActions: g.ExportActions })
      toast.success('Document generated — Word to amend, PDF to send')
      await onGenerated()
    } catch (err) {
      failToast('Generate failed', err)
    } finally {
      setGenerating(false)
    }
  }

  const Export = generated?.ExportActions
  return (
    <Card data-testid="generate-from-client-file">
      <CardHeader>
        <CardTitle className="flex items-center gap-2 text-lg"><FileStack aria-hidden="true" className="size-5 text-amber-700" />Generate from client file</CardTitle>
        <CardDescription>Preview merged matter fields, then generate Word + PDF into the document room</CardDescription>
      </CardHeader>
      <CardContent className="space-y-3">
        {offered.length > 1 && (
          <div>
            <Label htmlFor="room-generate-tool">Tool</Label>
            <Select id="room-generate-tool" value={tool.toolId} onChange={(e) => { setChosenTool(e.target.value); setChosenTemplate(null) }}>
              {offered.map((g) => <option key={g.toolId} value={g.toolId}>{g.label}</option>)}
            </Select>
          </div>
        )}
        {/* Only a list read and empty means the tool has no firm templates:
            one still coming, or refused, would send the user off to upload
            templates the firm may already have. */}
        {!list || awaitingRead(list) ? (
          <p className="text-sm text-muted-foreground" role="status">Loading…</p>
        ) : list.isError ? (
          <StatusReadFailed what="The firm templates" query={list} testId="room-generate-templates-failed" />
        ) : templates.length === 0 ? (
          <p className="text-sm text-muted-foreground">
            No firm DOCX templates for {tool.label}.{' '}
            <Link className="text-primary underline" to={`/matters/${matterId}/templates?tool=${tool.toolId}`}>Open Templates</Link>
          </p>
        ) : (
          <>
            <div>
              <Label htmlFor="room-generate-template">Firm template</Label>
              <Select id="room-generate-template" value={template?.id ?? ''} onChange={(e) => setChosenTemplate(e.target.value)}>
                {templates.map((t) => <option key={t.id} value={t.id}>{t.title}</option>)}
              </Select>
            </div>
            <Badge className="border-transparent bg-amber-100 text-amber-900">Firm DOCX · fields from Case Hub</Badge>
            <LivePreviewPanel html={preview.html} loading={preview.loading} title="Letter preview" />
            <Button disabled={generating || !template} onClick={() => void generate()}>{generating ? 'Generating…' : 'Generate Word + PDF'}</Button>
          </>
        )}
        {generated && Export && (
          <div className="space-y-2 rounded-md bg-muted/60 p-3" data-testid="room-generated-export">
            <p className="text-sm font-medium">Export — Word to amend · PDF to send</p>
            <Export document={generated.document} />
          </div>
        )}
        {generated && !Export && generated.document.output_docx_path && generated.document.output_pdf_path && (
          <div className="rounded-md bg-muted/60 p-3 text-sm" data-testid="room-generated-note">
            <p className="font-medium">Generated — open from document room above</p>
            <p>{generated.document.title}</p>
          </div>
        )}
      </CardContent>
    </Card>
  )
}
