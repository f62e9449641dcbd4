// The builder: the active bundle's template, its sections and documents in
// one list ordered by drag and drop (pointer or keyboard), imports from disk
// and from the document room, suggestions, and for the selected document its
// preview, redaction areas and comments.
import { useState, type ReactNode } from 'react'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { toast } from 'sonner'
import { GripVertical, Trash2 } from 'lucide-react'
import { closestCenter, DndContext, KeyboardSensor, PointerSensor, useSensor, useSensors, type DragEndEvent } from '@dnd-kit/core'
import { SortableContext, sortableKeyboardCoordinates, useSortable, verticalListSortingStrategy } from '@dnd-kit/sortable'
import { CSS } from '@dnd-kit/utilities'
import { uploadMatterFile } from '../../api/documents'
import { listMatterFiles } from '../../api/matters'
import { Badge } from '../../components/ui/badge'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { Input, Select } from '../../components/ui/input'
import { chooseFile, sentBytes } from '../../lib/fileChooser'
import { courtBundleApi, type BundleItem, type BundleSection, type BundleWorkspaceDetail } from './api'
import { actionFailed, bundleKeys, useBundle } from './BundleContext'
import CommentsPanel from './CommentsPanel'
import DocumentPreview from './DocumentPreview'
import RedactionEditor from './RedactionEditor'
import { activeBundle, INDEX_SECTION_KEY, itemDragId, moveItemToSection, removeItem, reorderAfterDrag, sectionDragId, sourceLabel, updateActiveBundle, updateItem } from './model'

interface Selected { sectionKey: string; itemId: string }
/** An import's toast and the workspace it answered. */
interface Imported { message: string; answered: BundleWorkspaceDetail }

export default function BuilderTab() {
  const { matterId, detail, actor, updateDetail, refreshDetail, flush } = useBundle()
  const queryClient = useQueryClient()
  const templates = useQuery({ queryKey: bundleKeys.templates, queryFn: courtBundleApi.listTemplates })
  const suggestions = useQuery({ queryKey: bundleKeys.suggestions(matterId), queryFn: () => courtBundleApi.suggestDocuments(matterId) })
  const [selected, setSelected] = useState<Selected | null>(null)
  const [archive, setArchive] = useState(true)
  const [busy, setBusy] = useState(false)
  const sensors = useSensors(useSensor(PointerSensor, { activationConstraint: { distance: 4 } }), useSensor(KeyboardSensor, { coordinateGetter: sortableKeyboardCoordinates }))
  const bundle = activeBundle(detail)

  if (!detail || !bundle) return <p className="text-sm text-muted-foreground">No active bundle.</p>
  const selectedItem = selected ? bundle.sections.find((s) => s.key === selected.sectionKey)?.items.find((i) => i.id === selected.itemId) ?? null : null

  // Each import answers the workspace it stored, and the screen takes that
  // answer: a read of the workspace failing after it does not undo the import.
  async function afterImport({ message, answered }: Imported) {
    await refreshDetail(answered)
    await queryClient.invalidateQueries({ queryKey: bundleKeys.suggestions(matterId) })
    toast.success(message)
  }

  async function runImport(work: () => Promise<Imported | null>) {
    setBusy(true)
    try {
      const imported = await work()
      if (imported) await afterImport(imported)
    } catch (err) {
      actionFailed('Import failed', err)
    } finally {
      setBusy(false)
    }
  }

  // The window picks a path the back end reads; a plain browser has only the
  // file's bytes, which are filed into the document room on the way in.
  const upload = (sectionKey: string) => runImport(async () => {
    // The file is chosen first: a browser opens its dialog only straight from the click.
    const file = await chooseFile(['pdf'])
    if (!file) return null
    if (!(await flush())) return null
    if (file.path) {
      return { message: 'File imported', answered: await courtBundleApi.importFiles({ matterId, sectionKey, paths: [file.path], archiveToDocumentRoom: archive, profileId: actor }) }
    }
    const filed = await uploadMatterFile({ matter_id: matterId, source_path: file.name, category: 'court_bundle', profile_id: actor }, await sentBytes(file))
    return { message: 'File imported', answered: await courtBundleApi.importMatterFiles({ matterId, sectionKey, matterFileIds: [filed.id] }) }
  })

  const fromRoom = (sectionKey: string) => runImport(async () => {
    if (!(await flush())) return null
    const ids = (await listMatterFiles(matterId)).filter((f) => f.is_current && /\.pdf$/i.test(f.file_name)).map((f) => f.id)
    if (!ids.length) { toast.info('No PDF files in document room'); return null }
    return { message: `Imported ${ids.length} file(s) from document room`, answered: await courtBundleApi.importMatterFiles({ matterId, sectionKey, matterFileIds: ids }) }
  })

  const addSuggestion = (sectionKey: string, fileId: string) => runImport(async () => {
    if (!(await flush())) return null
    return { message: 'Suggested document imported', answered: await courtBundleApi.importMatterFiles({ matterId, sectionKey, matterFileIds: [fileId] }) }
  })

  async function applyTemplate(templateId: string) {
    try {
      if (!(await flush())) return
      await refreshDetail(await courtBundleApi.applyTemplate(matterId, templateId))
      toast.success('Template applied')
    } catch (err) {
      actionFailed('Failed to apply template', err)
    }
  }

  function onDragEnd(e: DragEndEvent) {
    const over = e.over ? String(e.over.id) : null
    updateDetail((d) => {
      const b = activeBundle(d)
      const sections = b ? reorderAfterDrag(b.sections, String(e.active.id), over) : null
      return sections ? updateActiveBundle(d, (x) => ({ ...x, sections })) : d
    })
  }

  const editItem = (sectionKey: string, itemId: string, patch: Partial<BundleItem>) =>
    updateDetail((d) => updateItem(d, sectionKey, itemId, (i) => ({ ...i, ...patch })))
  const dragIds = bundle.sections.flatMap((s) => [sectionDragId(s.key), ...s.items.map((i) => itemDragId(s.key, i.id))])

  return (
    <div className="space-y-3" data-testid="cb-builder">
      <div>
        <h2 className="text-xl font-semibold">Bundle builder</h2>
        <p className="text-sm text-muted-foreground">Drag to reorder sections and documents. Import PDFs from disk or the document room.</p>
      </div>
      <div className="grid gap-4 lg:grid-cols-2">
        <div className="space-y-3">
          <Card>
            <CardHeader><CardTitle className="text-base">Bundle structure</CardTitle></CardHeader>
            <CardContent className="space-y-2">
              <label htmlFor="cb-template" className="text-sm font-medium">Template</label>
              <Select id="cb-template" value={bundle.template_id} onChange={(e) => void applyTemplate(e.target.value)}>
                {!(templates.data ?? []).some((t) => t.id === bundle.template_id) && <option value={bundle.template_id}>Template</option>}
                {(templates.data ?? []).map((t) => <option key={t.id} value={t.id}>{t.label}</option>)}
              </Select>
              <label className="flex items-center gap-2 text-sm">
                <input type="checkbox" checked={archive} onChange={(e) => setArchive(e.target.checked)} /> Archive uploads to document room
              </label>
            </CardContent>
          </Card>
          <DndContext sensors={sensors} collisionDetection={closestCenter} onDragEnd={onDragEnd}>
            <SortableContext items={dragIds} strategy={verticalListSortingStrategy}>
              {bundle.sections.map((s) => (
                <SectionBlock key={s.key} section={s} busy={busy} onUpload={() => void upload(s.key)} onFromRoom={() => void fromRoom(s.key)}>
                  {!s.items.length ? (s.key === INDEX_SECTION_KEY ? null : <p className="text-sm text-muted-foreground">No documents in this section.</p>)
                    : s.items.map((item) => (
                      <ItemRow key={item.id} sectionKey={s.key} item={item} selected={selected?.itemId === item.id}
                        onSelect={() => setSelected({ sectionKey: s.key, itemId: item.id })}
                        onEdit={(patch) => editItem(s.key, item.id, patch)}
                        onRemove={() => {
                          updateDetail((d) => removeItem(d, s.key, item.id))
                          if (selected?.itemId === item.id) setSelected(null)
                        }}
                        moveTo={s.key !== INDEX_SECTION_KEY ? null : {
                          sections: bundle.sections.filter((t) => t.key !== INDEX_SECTION_KEY),
                          onMove: (toKey) => {
                            updateDetail((d) => moveItemToSection(d, s.key, item.id, toKey))
                            if (selected?.itemId === item.id) setSelected({ sectionKey: toKey, itemId: item.id })
                          },
                        }} />
                    ))}
                </SectionBlock>
              ))}
            </SortableContext>
          </DndContext>
          {!!suggestions.data?.length && (
            <Card data-testid="cb-suggestions">
              <CardHeader><CardTitle className="text-base">Suggested documents</CardTitle></CardHeader>
              <CardContent>
                <ul className="divide-y">
                  {suggestions.data.slice(0, 8).map((sg) => (
                    <li key={sg.matter_file_id} className="flex items-center justify-between gap-2 py-2 text-sm">
                      <div>
                        <p className="font-medium">{sg.file_name}</p>
                        <p className="text-xs text-muted-foreground">{sg.match_reason} → {sg.section_key}</p>
                      </div>
                      <Button size="sm" variant="outline" disabled={busy} onClick={() => void addSuggestion(sg.section_key, sg.matter_file_id)} aria-label={`Add ${sg.file_name}`}>Add</Button>
                    </li>
                  ))}
                </ul>
              </CardContent>
            </Card>
          )}
        </div>
        <div className="space-y-3">
          <DocumentPreview item={selectedItem} />
          {selectedItem && selected && (
            <>
              <RedactionEditor item={selectedItem} onChange={(redactions) => editItem(selected.sectionKey, selectedItem.id, { redactions })} />
              <CommentsPanel itemId={selectedItem.id} />
            </>
          )}
          <Button variant="outline" onClick={() => void refreshDetail()}>Refresh from server</Button>
        </div>
      </div>
    </div>
  )
}

// The index section is the index the tool makes: it says so in place of the
// buttons that would put a document there.
function SectionBlock({ section, busy, onUpload, onFromRoom, children }: { section: BundleSection; busy: boolean; onUpload: () => void; onFromRoom: () => void; children: ReactNode }) {
  const { attributes, listeners, setNodeRef, setActivatorNodeRef, transform, transition } = useSortable({ id: sectionDragId(section.key) })
  const generated = section.key === INDEX_SECTION_KEY
  return (
    <section ref={setNodeRef} style={{ transform: CSS.Transform.toString(transform), transition }} className="rounded-md border bg-card p-3" data-testid="cb-section" data-key={section.key} aria-label={section.label}>
      <div className="mb-2 flex flex-wrap items-center gap-2">
        <button type="button" ref={setActivatorNodeRef} {...attributes} {...listeners} aria-label={`Move section ${section.label}`} className="cursor-grab rounded p-1 text-muted-foreground focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring" data-testid="cb-section-handle">
          <GripVertical className="h-4 w-4" aria-hidden />
        </button>
        <h3 className="font-medium">{section.label}</h3>
        {generated ? <Badge variant="outline">Made by the tool</Badge> : section.required && <Badge variant="outline">Required</Badge>}
        {(!generated || section.items.length > 0) && <Badge variant="secondary">{section.items.length} items</Badge>}
        {!generated && (
          <span className="ml-auto flex gap-2">
            <Button size="sm" variant="outline" disabled={busy} onClick={onUpload} aria-label={`Upload PDF to ${section.label}`}>Upload PDF</Button>
            <Button size="sm" variant="outline" disabled={busy} onClick={onFromRoom} aria-label={`Add from document room to ${section.label}`}>From document room</Button>
          </span>
        )}
      </div>
      {generated && (
        <p className="mb-2 text-sm text-muted-foreground" data-testid="cb-index-note">
          The bundle&apos;s index, made from the documents of the sections below. Documents cannot be placed here: upload them to another section.
        </p>
      )}
      <div className="space-y-2">{children}</div>
    </section>
  )
}

// A document an older bundle left in the index section is in no part of the
// bundle: the row says so and offers the sections it can be moved to.
interface MoveTo { sections: BundleSection[]; onMove: (toKey: string) => void }

function ItemRow({ sectionKey, item, selected, onSelect, onEdit, onRemove, moveTo }: { sectionKey: string; item: BundleItem; selected: boolean; onSelect: () => void; onEdit: (patch: Partial<BundleItem>) => void; onRemove: () => void; moveTo: MoveTo | null }) {
  const { attributes, listeners, setNodeRef, setActivatorNodeRef, transform, transition } = useSortable({ id: itemDragId(sectionKey, item.id) })
  const base = `cb-item-${item.id}`
  return (
    // A click anywhere on the row selects the document, as a click on an
    // item's title or its boxes is where the user is working; the line under
    // the title is the same as a button for the keyboard.
    <div ref={setNodeRef} style={{ transform: CSS.Transform.toString(transform), transition }} data-testid="cb-item" data-id={item.id} onClick={onSelect}
      className={`flex flex-wrap items-center gap-2 rounded-md border p-2 ${selected ? 'border-primary bg-accent' : ''}`}>
      <button type="button" ref={setActivatorNodeRef} {...attributes} {...listeners} aria-label={`Move ${item.title || 'document'}`} className="cursor-grab rounded p-1 text-muted-foreground focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring" data-testid="cb-item-handle">
        <GripVertical className="h-4 w-4" aria-hidden />
      </button>
      <div className="min-w-40 flex-1 space-y-1">
        <label htmlFor={`${base}-title`} className="sr-only">Title</label>
        <Input id={`${base}-title`} value={item.title} onChange={(e) => onEdit({ title: e.target.value })} />
        <button type="button" onClick={onSelect} aria-pressed={selected} className="w-full rounded text-left text-xs text-muted-foreground hover:text-foreground focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring" data-testid="cb-item-details">
          {sourceLabel(item.source_type)}{item.page_count !== null ? ` · ${item.page_count} pp` : ''}{item.exhibit_label ? ` · ${item.exhibit_label}` : ''}
        </button>
      </div>
      <label className="flex items-center gap-1 text-xs">
        <input type="checkbox" checked={item.include_in_index} onChange={(e) => onEdit({ include_in_index: e.target.checked })} /> In index
      </label>
      <label htmlFor={`${base}-exhibit`} className="sr-only">Exhibit label</label>
      <Input id={`${base}-exhibit`} className="w-28" placeholder="Exhibit label" value={item.exhibit_label ?? ''} onChange={(e) => onEdit({ exhibit_label: e.target.value || null })} />
      <Button size="icon" variant="ghost" aria-label={`Remove ${item.title || 'document'}`} onClick={(e) => { e.stopPropagation(); onRemove() }}><Trash2 className="h-4 w-4" aria-hidden /></Button>
      {moveTo && (
        <div className="flex w-full flex-wrap items-center gap-2" data-testid="cb-item-left-out">
          <p className="text-sm font-medium text-destructive">Left out of the bundle: the Index section holds no documents. Move it to another section.</p>
          <label htmlFor={`${base}-move`} className="sr-only">Move {item.title || 'document'} to section</label>
          <Select id={`${base}-move`} className="w-auto" value="" onChange={(e) => { if (e.target.value) moveTo.onMove(e.target.value) }}>
            <option value="">Move to…</option>
            {moveTo.sections.map((t) => <option key={t.key} value={t.key}>{t.label}</option>)}
          </Select>
        </div>
      )}
    </div>
  )
}
