// The matter's document room: a Word file and its PDF travel together
// ("Word to amend · PDF to send to client"); upload, new versions, version
// history, preview, download all and removal.
import { Fragment, useEffect, useRef, useState } from 'react'
import * as D from '@radix-ui/react-dialog'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { Link, useSearchParams } from 'react-router-dom'
import { toast } from 'sonner'
import { ChevronDown, ChevronRight, ExternalLink, FileText, NotebookPen, Sparkles, Trash2, Upload } from 'lucide-react'
import { deleteMatterFile, exportMatterDocumentsZip, type MatterFile } from '../../../api/matters'
import { fileSrc, listMatterFileVersions, uploadMatterFile } from '../../../api/documents'
import { openerApi } from '../../../api/opener'
import { ConfirmDialog } from '../../../components/common'
import { Badge } from '../../../components/ui/badge'
import { Button } from '../../../components/ui/button'
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '../../../components/ui/card'
import { Label, Select, Textarea } from '../../../components/ui/input'
import { TabBar } from '../../../components/ui/tabs'
import { downloadFile, downloadsThroughBrowser, openFile } from '../../../lib/browserDownload'
import { codeLabel } from '../../../lib/codeLabel'
import { dateIE } from '../../../lib/dates'
import { errorText } from '../../../lib/errorText'
import { failToast, reasonToast } from '../../../lib/failToast'
import { chooseFile, dataUrlBase64 } from '../../../lib/fileChooser'
import { matterDocumentCategories } from '../../../lib/matters'
import { queryKeys } from '../../../lib/queryKeys'
import { groupMatterFiles, isPreviewable } from '../../../lib/shellRules'
import { toolLabel } from '../../../lib/tools'
import { DocumentProductionGuide } from './DocumentProductionGuide'
import { FirmTemplateLibraryPanel } from './FirmTemplateLibraryPanel'
import { GenerateFromClientFilePanel } from './GenerateFromClientFilePanel'
import { plural } from '../../../lib/plural'

const secondaryLinkClass =
  'inline-flex h-9 items-center justify-center rounded-md bg-secondary px-3 text-sm font-medium text-secondary-foreground hover:bg-secondary/80 focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring'

const FT_NOTE = 'firm_template:'
const notesOf = (f: MatterFile) => (typeof f.notes === 'string' ? f.notes : '')
const categoryLabel = (c: string) => matterDocumentCategories.find((x) => x.id === c)?.label ?? codeLabel(c)

async function openMatterFile(file: MatterFile) {
  try {
    await openFile(file.file_path, file.file_name)
    if (downloadsThroughBrowser()) toast.success(`Downloading ${file.file_name}`)
  } catch (err) {
    failToast('Could not open file', err)
  }
}

export function DocumentPreviewDialog({ file, onClose }: { file: MatterFile | null; onClose: () => void }) {
  const [failure, setFailure] = useState<string | null>(null)
  const closeButton = useRef<HTMLButtonElement>(null)
  // The control that opened this file's preview, taken while it still has the
  // focus; kept after the preview goes, as the focus is handed back just after.
  const opener = useRef<{ file: MatterFile; control: Element | null } | null>(null)
  if (!file) return null
  if (opener.current?.file !== file) opener.current = { file, control: document.activeElement }
  const giveBackFocus = (e: Event) => {
    e.preventDefault()
    const control = opener.current?.control
    if (control instanceof HTMLElement && control.isConnected) control.focus()
  }
  const kind = isPreviewable(file)
  const openExternally = () => openFile(file.file_path, file.file_name).then(() => setFailure(null), (err) => setFailure(errorText(err, 'Could not open file')))
  // A modal dialog: the keyboard stays inside it, Escape closes it and the
  // keyboard goes back to the button that opened it.
  return (
    <D.Root open onOpenChange={(open) => !open && onClose()}>
      <D.Portal>
        <D.Overlay className="fixed inset-0 z-50 flex items-center justify-center bg-black/60">
          <D.Content aria-describedby={undefined} onOpenAutoFocus={(e) => { e.preventDefault(); closeButton.current?.focus() }} onCloseAutoFocus={giveBackFocus}
            className="flex h-full w-full flex-col bg-background text-foreground outline-none sm:h-auto sm:max-h-[90vh] sm:max-w-5xl sm:rounded-lg">
            <div className="flex items-center justify-between gap-2 border-b p-3">
              <div className="min-w-0">
                <D.Title className="truncate font-medium">{file.file_name}</D.Title>
                {file.version > 1 && <p className="text-xs text-muted-foreground">Version {file.version}</p>}
              </div>
              <div className="flex gap-2">
                <Button variant="outline" size="sm" onClick={() => void openExternally()}><ExternalLink aria-hidden="true" /><span className="hidden sm:inline">Open externally</span><span className="sm:hidden">Open</span></Button>
                <D.Close asChild><Button ref={closeButton} size="sm">Close</Button></D.Close>
              </div>
            </div>
            <div className="flex-1 overflow-auto p-3">
              {kind === 'image' && <img src={fileSrc(file.file_path)} alt={file.file_name} className="mx-auto max-h-[75vh]" />}
              {kind === 'pdf' && <iframe title={`PDF ${file.file_name}`} src={fileSrc(file.file_path)} className="h-[75vh] w-full rounded border" data-testid="pdf-preview" />}
              {kind === null && (
                <div className="space-y-3 p-6 text-center text-sm">
                  <p>Preview not available for this file type.</p>
                  <Button variant="outline" onClick={() => void openExternally()}>Open file</Button>
                </div>
              )}
              {failure && <p role="alert" className="mt-2 text-sm text-destructive">{failure}</p>}
            </div>
          </D.Content>
        </D.Overlay>
      </D.Portal>
    </D.Root>
  )
}

export interface DocumentRoomProps {
  matterId: string
  matterReference: string | null
  profileId: string | null
  matterUpdatedAt: string
  files: MatterFile[]
  /** The documents could not be read (the read's toast says why): `files` then claims nothing. */
  unread?: boolean
  onRefresh: () => Promise<void> | void
}

export function DocumentRoom({ matterId, matterReference, profileId, matterUpdatedAt, files, unread = false, onRefresh }: DocumentRoomProps) {
  const [params, setParams] = useSearchParams()
  const subTab = params.get('documentsTab') === 'templates' ? 'templates' : 'files'
  const [category, setCategory] = useState('all')
  const [grouped, setGrouped] = useState(true)
  const [removing, setRemoving] = useState<MatterFile | null>(null)
  const [removingBusy, setRemovingBusy] = useState(false)
  const [previewing, setPreviewing] = useState<MatterFile | null>(null)
  const [busy, setBusy] = useState(false)
  const [expanded, setExpanded] = useState<Set<string>>(new Set())
  const queryClient = useQueryClient()

  const firmDocs = files.filter((f) => notesOf(f).startsWith(FT_NOTE)).length
  const shownFiles = category === 'all' ? files : files.filter((f) => f.category === category)
  const groups = groupMatterFiles(shownFiles)
  const demo = (matterReference ?? '').startsWith('DEMO-')

  const setSubTab = (t: 'files' | 'templates') => {
    const next = new URLSearchParams(params)
    if (t === 'templates') next.set('documentsTab', 'templates')
    else next.delete('documentsTab')
    setParams(next, { replace: true })
  }

  const previewMatterFile = (file: MatterFile) => (isPreviewable(file) ? setPreviewing(file) : void openMatterFile(file))
  const groupKeyOf = (file: MatterFile) => (typeof file.version_group_id === 'string' && file.version_group_id) || file.id

  const collapse = (key: string) => setExpanded((s) => { const n = new Set(s); n.delete(key); return n })
  const toggleVersions = (file: MatterFile) => {
    const key = groupKeyOf(file)
    if (expanded.has(key)) collapse(key)
    else setExpanded((s) => new Set(s).add(key))
  }
  const forgetVersions = (key?: string) =>
    queryClient.removeQueries({ queryKey: key ? queryKeys.matterFileVersions(matterId, key) : [...queryKeys.matter(matterId), 'file-versions'] })
  // A group's history, once read, is kept while the room is shown (an upload
  // of a new version or a removal drops it); a room shown again reads afresh.
  useEffect(() => () => queryClient.removeQueries({ queryKey: [...queryKeys.matter(matterId), 'file-versions'] }), [queryClient, matterId])

  async function upload(versionGroupId?: string) {
    try {
      const picked = await chooseFile()
      if (!picked) return
      setBusy(true)
      const input = { matter_id: matterId, source_path: picked.path ?? picked.name, profile_id: profileId, ...(versionGroupId ? { version_group_id: versionGroupId } : {}) }
      // A file chosen in a plain browser has no path here: its bytes go with the call.
      const content = picked.path ? null : { file_name: picked.name, content_base64: dataUrlBase64(await picked.dataUrl()) }
      await uploadMatterFile(input, content)
      if (versionGroupId) forgetVersions(versionGroupId)
      await onRefresh()
      toast.success(versionGroupId ? 'New version uploaded' : 'Document uploaded')
    } catch (err) {
      failToast('Upload failed', err)
    } finally {
      setBusy(false)
    }
  }

  async function downloadAll() {
    setBusy(true)
    try {
      const zip = await exportMatterDocumentsZip(matterId)
      if (downloadsThroughBrowser()) {
        // The file comes down through the browser; the server's folder means nothing here.
        await downloadFile(zip)
        toast.success('Documents ZIP created')
      } else {
        await openerApi.revealItemInDir(zip).catch(() => {})
        toast.success('Documents ZIP created', { description: zip })
      }
    } catch (err) {
      // The reason is the toast: "Download failed" only when there is none.
      reasonToast('Download failed', err)
    } finally {
      setBusy(false)
    }
  }

  async function remove() {
    const file = removing
    if (!file) return
    setRemovingBusy(true)
    try {
      await deleteMatterFile(file.id)
    } catch (err) {
      // A refused removal keeps its question open: the file is still there.
      failToast('Remove failed', err)
      return
    } finally {
      setRemovingBusy(false)
    }
    setRemoving(null)
    forgetVersions()
    setExpanded(new Set())
    try {
      await onRefresh()
    } finally {
      toast.success('Document removed')
    }
  }

  return (
    <Card data-testid="document-room">
      <CardHeader className="flex-row items-start justify-between gap-4">
        <div className="space-y-1.5">
          <CardTitle className="flex items-center gap-2 text-lg"><FileText aria-hidden="true" className="size-5" />{unread ? 'Document room' : `Document room (${files.length})`}</CardTitle>
          <CardDescription>Word to amend · PDF to send to client{firmDocs > 0 && ` · ${plural(Math.floor(firmDocs / 2), 'firm template')}`}</CardDescription>
        </div>
        {subTab === 'files' && (
          <div className="flex gap-2">
            <Button variant="outline" size="sm" disabled={busy} onClick={() => void upload()}><Upload aria-hidden="true" />Upload</Button>
            {files.length > 0 && <Button variant="outline" size="sm" disabled={busy} onClick={() => void downloadAll()}>Download all</Button>}
          </div>
        )}
      </CardHeader>
      <CardContent className="space-y-4">
        <TabBar
          label="Document room"
          idPrefix="documents-tab"
          active={subTab}
          onSelect={setSubTab}
          items={[{ id: 'files', label: `Files${files.length > 0 ? ` (${files.length})` : ''}` }, { id: 'templates', label: 'Templates' }]}
        />

        {subTab === 'templates' ? (
          <FirmTemplateLibraryPanel matterId={matterId} profileId={profileId} matterUpdatedAt={matterUpdatedAt} onDocumentsRefresh={onRefresh} />
        ) : (
          <>
            {files.length > 0 && <p className="text-xs text-muted-foreground">Matter file room — firm letters and exports. Open Word to amend, PDF to send.</p>}
            <div className="flex flex-wrap items-center gap-2">
              <Label htmlFor="doc-category" className="sr-only">Filter by category</Label>
              <Select id="doc-category" className="w-56" value={category} onChange={(e) => setCategory(e.target.value)}>
                <option value="all">All categories</option>
                {matterDocumentCategories.map((c) => <option key={c.id} value={c.id}>{c.label}</option>)}
              </Select>
              {groups.length > 0 && <Button variant="ghost" size="sm" onClick={() => setGrouped((g) => !g)}>{grouped ? 'All files view' : 'Grouped view'}</Button>}
            </div>

            {shownFiles.length === 0 ? (!unread &&
              <div className="space-y-2 rounded-md border border-dashed p-6 text-sm text-muted-foreground">
                <p>No documents in Files yet.</p>
                {demo ? (
                  <>
                    <p>Prefer <strong>Refresh demo files</strong> on the coach above — it re-generates firm Word/PDF letters into this Files list.</p>
                    <p>Demo letters are also created when you <strong>Load demo pack</strong> from Home (or Settings → Demo Data). They appear under <strong>Documents → Files</strong>, not Templates.</p>
                    <Link className={secondaryLinkClass} to="/">Go to Home → guided demo</Link>
                  </>
                ) : (
                  <p>Upload manually or export from a tool (auto-filing is on by default).</p>
                )}
              </div>
            ) : grouped ? (
              <ul className="space-y-2">
                {groups.map((g) => {
                  const primary = g.docx ?? g.pdf ?? g.other[0]
                  if (!primary) return null
                  const key = groupKeyOf(primary)
                  const open = expanded.has(key)
                  return (
                    <li key={g.key} data-testid="document-group">
                      <div className="flex flex-wrap items-center gap-x-3 gap-y-2 rounded-md border p-3">
                        <FileText aria-hidden="true" className="size-4 shrink-0" />
                        {/* The name keeps room to be read; the actions move below it when the row is narrow. */}
                        <div className="min-w-0 flex-1 basis-48">
                          <p className="truncate font-semibold">{g.title}</p>
                          <p className="truncate text-xs text-muted-foreground">
                            {g.docx?.file_name}{g.docx && g.pdf && ' · '}{g.docx && g.pdf ? 'PDF ready' : !g.docx && g.pdf ? g.pdf.file_name : ''}
                          </p>
                        </div>
                        <div className="flex flex-wrap items-center gap-1">
                          {g.isFirmTemplate && <Badge className="bg-amber-100 text-amber-900"><Sparkles aria-hidden="true" className="size-3" />Firm template</Badge>}
                          <Badge variant="outline">{categoryLabel(g.category)}</Badge>
                          {g.sourceTool && <Badge variant="secondary">{toolLabel(g.sourceTool)}</Badge>}
                          {g.docx && <Button size="sm" variant={g.isFirmTemplate ? 'default' : 'outline'} onClick={() => void openMatterFile(g.docx!)}>Word — amend</Button>}
                          {g.pdf && <Button size="sm" variant="outline" onClick={() => previewMatterFile(g.pdf!)}>PDF — send</Button>}
                          {g.other.map((o) => <Button key={o.id} size="sm" variant="outline" onClick={() => previewMatterFile(o)}>Open</Button>)}
                          <Button size="icon" variant="ghost" title="Upload new version" aria-label={`Upload new version of ${g.title}`} disabled={busy} onClick={() => void upload(key)}><Upload aria-hidden="true" /></Button>
                          <Button size="icon" variant="ghost" aria-label={`${open ? 'Hide' : 'Show'} versions of ${g.title}`} aria-expanded={open} onClick={() => void toggleVersions(primary)}>
                            {open ? <ChevronDown aria-hidden="true" /> : <ChevronRight aria-hidden="true" />}
                          </Button>
                          <Button size="icon" variant="ghost" aria-label={`Remove ${g.title}`} onClick={() => setRemoving(primary)}><Trash2 aria-hidden="true" /></Button>
                        </div>
                      </div>
                      {open && <VersionHistory matterId={matterId} groupKey={key} file={primary} onFailed={() => collapse(key)} onPreview={previewMatterFile} />}
                    </li>
                  )
                })}
              </ul>
            ) : (
              <ul className="space-y-2">
                {shownFiles.map((f) => (
                  <Fragment key={f.id}>
                    <li className="flex flex-wrap items-center gap-x-3 gap-y-2 rounded-md border p-3">
                      <button type="button" className="flex min-w-0 flex-1 basis-48 items-center gap-2 text-left text-sm hover:underline" onClick={() => previewMatterFile(f)}>
                        <FileText aria-hidden="true" className="size-4 shrink-0" /><span className="truncate">{f.file_name}</span>
                      </button>
                      {notesOf(f).startsWith(FT_NOTE) && <Badge className="bg-amber-100 text-amber-900">Firm template</Badge>}
                      <Badge variant="outline">{categoryLabel(f.category)}</Badge>
                      <Button size="icon" variant="ghost" aria-label={`Open ${f.file_name}`} onClick={() => void openMatterFile(f)}><ExternalLink aria-hidden="true" /></Button>
                      <Button size="icon" variant="ghost" aria-label={`Remove ${f.file_name}`} onClick={() => setRemoving(f)}><Trash2 aria-hidden="true" /></Button>
                    </li>
                  </Fragment>
                ))}
              </ul>
            )}
          </>
        )}
      </CardContent>
      <ConfirmDialog open={removing !== null} onOpenChange={(o) => !o && setRemoving(null)} title="Remove document"
        description="The file will be removed from this case's document room (soft delete). Older versions may be restored as current."
        confirmLabel="Remove" destructive loading={removingBusy} onConfirm={() => void remove()} />
      <DocumentPreviewDialog file={previewing} onClose={() => setPreviewing(null)} />
    </Card>
  )
}

/** The earlier versions of one document, read when its history is opened. */
function VersionHistory({ matterId, groupKey, file, onFailed, onPreview }: { matterId: string; groupKey: string; file: MatterFile; onFailed: () => void; onPreview: (f: MatterFile) => void }) {
  const versions = useQuery({ queryKey: queryKeys.matterFileVersions(matterId, groupKey), queryFn: () => listMatterFileVersions(file.id), retry: false, staleTime: Infinity })
  useEffect(() => {
    if (!versions.error) return
    failToast('Failed to load versions', versions.error)
    onFailed()
  }, [versions.error]) // eslint-disable-line react-hooks/exhaustive-deps
  const list = versions.data
  return (
    <div className="ml-6 border-l py-2 pl-4 text-sm" data-testid="version-history">
      {versions.isPending ? <p className="text-muted-foreground">Loading version history…</p> : !list || list.length <= 1 ? <p className="text-muted-foreground">No older versions.</p> : (
        <>
          <p className="font-medium">Version history</p>
          <ul className="space-y-1">
            {list.map((v) => (
              <li key={v.id} className="flex items-center gap-3">
                <button type="button" className="text-primary hover:underline" onClick={() => onPreview(v)}>v{v.version} — {v.file_name}{v.is_current && ' (current)'}</button>
                <span className="text-xs text-muted-foreground">{typeof v.created_at === 'string' ? dateIE(v.created_at) : ''}</span>
              </li>
            ))}
          </ul>
        </>
      )}
    </div>
  )
}

/**
 * The hub's Documents tab: the demonstration's production guide (on files
 * that are not themselves demonstration files), then the document room beside
 * generation from the firm's templates and the internal notes.
 */
export function DocumentsTab(props: DocumentRoomProps & { attachedToolIds: readonly string[]; internalNotes: string; onSaveNotes: (notes: string) => void }) {
  const { internalNotes, onSaveNotes, attachedToolIds, ...room } = props
  const [notes, setNotes] = useState(internalNotes)
  const demo = (room.matterReference ?? '').startsWith('DEMO-')
  const hasFirmDocuments = room.files.some((f) => notesOf(f).startsWith(FT_NOTE))
  return (
    <div className="space-y-6">
    {!demo && <DocumentProductionGuide matterId={room.matterId} matterReference={room.matterReference} hasFirmDocuments={hasFirmDocuments} />}
    <div className="grid gap-6 lg:grid-cols-2">
      <DocumentRoom {...room} />
      <div className="space-y-6">
      <GenerateFromClientFilePanel matterId={room.matterId} attachedToolIds={attachedToolIds} profileId={room.profileId} onGenerated={room.onRefresh} />
      <Card>
        <CardHeader><CardTitle className="flex items-center gap-2 text-lg"><NotebookPen aria-hidden="true" className="size-5" />Internal notes</CardTitle></CardHeader>
        <CardContent>
          <Label htmlFor="internal-notes" className="sr-only">Internal notes</Label>
          <Textarea id="internal-notes" rows={5} placeholder="Solicitor-only notes for this file..." value={notes} onChange={(e) => setNotes(e.target.value)} onBlur={() => onSaveNotes(notes)} />
        </CardContent>
      </Card>
      </div>
    </div>
    </div>
  )
}
