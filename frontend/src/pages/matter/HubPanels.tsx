import { useEffect, useState } from 'react'
import { useQuery } from '@tanstack/react-query'
import { Link2, Plus, Trash2, Wrench } from 'lucide-react'
import { Link } from 'react-router-dom'
import { toast } from 'sonner'
import { createMatterLink, deleteMatterLink, mattersApi, type Matter, type MatterHub, type MatterLink, type MatterListQuery } from '../../api/matters'
import { ConfirmDialog } from '../../components/common'
import { Badge } from '../../components/ui/badge'
import { Button } from '../../components/ui/button'
import { Field, Input, Label, Select } from '../../components/ui/input'
import { cn } from '../../lib/cn'
import { codeLabel } from '../../lib/codeLabel'
import { failToast } from '../../lib/failToast'
import { matterLinkTypes, matterTypeLabels } from '../../lib/matters'
import { queryKeys } from '../../lib/queryKeys'
import { getTool, getVisibleTools, isMobileTool, isToolEnabled, TOOL_NOT_AVAILABLE, toolGroupsForMatterType, toolOpening, useIsMobile } from '../../lib/tools'
import { useAppSettings } from '../../providers/SettingsProvider'
import { blankAsNull } from '../../lib/blankAsNull'

export function ToolsTab({ matter, hub, onAttach }: { matter: Matter; hub: MatterHub; onAttach: (toolId: string) => void }) {
  const { settings } = useAppSettings()
  const mobile = useIsMobile()
  const shown = hub.attached_tools.filter((t) => isToolEnabled(settings, t.tool_id) && (!mobile || isMobileTool(t.tool_id)))
  const attachedIds = new Set(hub.attached_tools.map((t) => t.tool_id))
  const addable = getVisibleTools(settings, mobile).filter((t) => !attachedIds.has(t.id))
  const groups = toolGroupsForMatterType(hub.matter_type, settings, mobile)
  return (
    <div className="space-y-6">
      <section className="rounded-lg border p-4" aria-labelledby="tools-h">
        <div className="mb-4 flex flex-wrap items-center justify-between gap-2">
          <div>
            <h2 id="tools-h" className="flex items-center gap-2 font-semibold"><Wrench aria-hidden="true" data-testid="open-a-tool-icon" className="size-4" />Open a tool</h2>
            <p className="text-sm text-muted-foreground">{shown.length} tool{shown.length === 1 ? '' : 's'} on this case</p>
          </div>
          {addable.length > 0 && (
            <div className="flex items-center gap-2">
              <Plus aria-hidden="true" className="size-4" />
              <Label htmlFor="add-tool" className="sr-only">Add tool</Label>
              <Select id="add-tool" className="w-56" value="" onChange={(e) => e.target.value && onAttach(e.target.value)}>
                <option value="">Add tool</option>
                {addable.map((t) => <option key={t.id} value={t.id}>{t.name}</option>)}
              </Select>
            </div>
          )}
        </div>
        {shown.length === 0 ? (
          <p className="text-sm text-muted-foreground">No tools attached yet — use Add tool to get started.</p>
        ) : (
          <div className="grid gap-3 sm:grid-cols-2 lg:grid-cols-3">
            {shown.map((t) => {
              const def = getTool(t.tool_id)
              const Icon = def?.icon
              const opening = toolOpening(def)
              const body = (
                <>
                  <p className="flex items-center gap-2 font-medium">{Icon && <Icon aria-hidden="true" className="size-4" />}{def?.name ?? codeLabel(t.tool_id)}</p>
                  {opening.kind === 'unavailable'
                    ? <p className="text-xs font-medium text-muted-foreground" data-testid="tool-not-available">{TOOL_NOT_AVAILABLE}</p>
                    : def && <p className="line-clamp-2 text-xs text-muted-foreground">{def.description}</p>}
                </>
              )
              const boxClass = 'block rounded-md p-3 focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring'
              return (
                <div key={t.id} className={cn('rounded-md border', opening.kind !== 'unavailable' && 'hover:bg-accent')} data-testid="attached-tool">
                  {opening.kind === 'unavailable' ? <div className={boxClass}>{body}</div>
                    : <Link to={`/matters/${matter.id}/overview?tool=${t.tool_id}`} className={boxClass}>{body}</Link>}
                </div>
              )
            })}
          </div>
        )}
      </section>
      {groups.length > 0 && (
        <section aria-labelledby="sugg-h">
          <h2 id="sugg-h" className="mb-2 font-semibold">Suggested for this case type</h2>
          {groups.map(({ group, items }) => (
            <div key={group.id} className="mb-2">
              <p className="text-xs font-semibold tracking-wide text-muted-foreground uppercase">{group.label}</p>
              <div className="mt-1 flex flex-wrap gap-1">{items.map((i) => <Badge key={i.id} variant="outline">{i.label}</Badge>)}</div>
            </div>
          ))}
        </section>
      )}
    </div>
  )
}

// The store keeps any text as a link's type; one the form does not offer is
// shown in words all the same, never as its stored code.
const linkTypeLabel = (type: string) => matterLinkTypes.find((t) => t.id === type)?.label ?? codeLabel(type)

export function LinkedCasesPanel({ matterId, profileId, includeAllProfiles, links, onRefresh }: { matterId: string; profileId: string | null; includeAllProfiles: boolean; links: MatterLink[]; onRefresh: () => Promise<void> }) {
  const [formOpen, setFormOpen] = useState(false)
  const [linkedId, setLinkedId] = useState('')
  const [linkType, setLinkType] = useState('related')
  const [notes, setNotes] = useState('')
  const [saving, setSaving] = useState(false)
  const [pendingDelete, setPendingDelete] = useState<string | null>(null)
  const [deleting, setDeleting] = useState(false)

  // The cases that could be linked, read each time the form opens.
  const listQuery: MatterListQuery = includeAllProfiles ? { include_all_profiles: true } : { profile_id: profileId ?? undefined, include_all_profiles: false }
  const all = useQuery({ queryKey: queryKeys.matters(listQuery), queryFn: () => mattersApi.listMatters(listQuery), enabled: formOpen, refetchOnMount: 'always' })
  const linked = new Set(links.map((l) => l.linked_matter_id))
  const candidates = (all.data ?? []).filter((m) => m.id !== matterId && !linked.has(m.id))
  useEffect(() => {
    if (!formOpen || !all.error) return
    failToast('Failed to load cases', all.error)
    setFormOpen(false)
  }, [formOpen, all.error])

  function openForm() {
    setFormOpen(true)
    void all.refetch()
  }

  // A form closed, saved or not, opens afresh on "Related matter".
  function closeForm() {
    setFormOpen(false); setLinkedId(''); setNotes(''); setLinkType('related')
  }

  async function save() {
    setSaving(true)
    try {
      await createMatterLink({ matter_id: matterId, linked_matter_id: linkedId, link_type: linkType, ...(notes.trim() ? { notes: notes.trim() } : {}), profile_id: profileId })
      await onRefresh()
      closeForm()
      toast.success('Case linked')
    } catch (err) {
      failToast('Failed to link case', err)
    } finally {
      setSaving(false)
    }
  }

  async function remove() {
    if (!pendingDelete) return
    setDeleting(true)
    try {
      await deleteMatterLink(pendingDelete)
      await onRefresh()
      setPendingDelete(null)
      toast.success('Link removed')
    } catch (err) {
      failToast('Failed to remove link', err)
    } finally {
      setDeleting(false)
    }
  }

  return (
    <section className="rounded-lg border p-4" aria-labelledby="links-h">
      <div className="mb-4 flex items-start justify-between gap-2">
        <div>
          <h2 id="links-h" className="flex items-center gap-2 font-semibold"><Link2 aria-hidden="true" className="size-4" />Linked cases ({links.length})</h2>
          <p className="text-sm text-muted-foreground">Chain links and related cases</p>
        </div>
        <Button variant="outline" size="sm" disabled={saving} onClick={openForm}>Link case</Button>
      </div>
      {formOpen && (
        <div className="mb-4 grid gap-3 rounded-md border p-3 sm:grid-cols-2">
          <Field id="lk-case" label="Case to link">
            <Select id="lk-case" value={linkedId} onChange={(e) => setLinkedId(e.target.value)}>
              <option value="">Select a case</option>
              {candidates.map((m) => { const ref = blankAsNull(m.reference); return <option key={m.id} value={m.id}>{ref ? `${ref} — ${m.title}` : m.title}</option> })}
            </Select>
          </Field>
          <Field id="lk-type" label="Link type">
            <Select id="lk-type" value={linkType} onChange={(e) => setLinkType(e.target.value)}>
              {matterLinkTypes.map((t) => <option key={t.id} value={t.id}>{t.label}</option>)}
            </Select>
          </Field>
          <Field id="lk-notes" label="Notes (optional)" className="sm:col-span-2">
            <Input id="lk-notes" placeholder="e.g. Vendor's onward purchase" value={notes} onChange={(e) => setNotes(e.target.value)} />
          </Field>
          <div className="flex gap-2 sm:col-span-2">
            <Button size="sm" disabled={saving || !linkedId} onClick={() => void save()}>Save link</Button>
            <Button size="sm" variant="outline" onClick={closeForm}>Cancel</Button>
          </div>
        </div>
      )}
      {links.length === 0 && !formOpen ? (
        <p className="text-sm text-muted-foreground">No linked cases yet. Link related purchases, sales, or chain files.</p>
      ) : (
        <ul className="space-y-2">
          {links.map((l) => (
            <li key={l.id} className="flex items-start justify-between gap-2 rounded-md border p-3">
              <div className="min-w-0 space-y-1">
                <Link to={`/matters/${l.linked_matter_id}`} className="font-medium text-primary hover:underline">{blankAsNull(l.linked_matter_reference) || l.linked_matter_title || l.linked_matter_id}</Link>
                {blankAsNull(l.linked_matter_reference) && l.linked_matter_title && <p className="text-sm">{l.linked_matter_title}</p>}
                {l.notes && <p className="text-sm text-muted-foreground">{l.notes}</p>}
                <div className="flex flex-wrap gap-1">
                  {linkTypeLabel(l.link_type) && <Badge variant="secondary">{linkTypeLabel(l.link_type)}</Badge>}
                  {l.linked_matter_type && matterTypeLabels[l.linked_matter_type] && <Badge variant="outline">{matterTypeLabels[l.linked_matter_type]}</Badge>}
                  <Badge variant="outline">{l.direction === 'outbound' ? '→ linked' : '← linked from'}</Badge>
                </div>
              </div>
              <Button variant="ghost" size="icon" aria-label="Remove link" onClick={() => setPendingDelete(l.id)}><Trash2 /></Button>
            </li>
          ))}
        </ul>
      )}
      <ConfirmDialog open={pendingDelete !== null} onOpenChange={(o) => !o && setPendingDelete(null)} title="Remove link" description="This removes the link between cases. The linked case itself is not deleted." confirmLabel="Remove" destructive loading={deleting} onConfirm={() => void remove()} />
    </section>
  )
}
