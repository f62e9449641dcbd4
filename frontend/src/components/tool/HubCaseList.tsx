// The case cards of a tool's firm hub: each case opens on the tool, and can be
// duplicated, exported or deleted. "Delete" asks first and then archives the
// case through the matters hook (which reports success or the back end's
// reason), so a card never offers an action that does nothing.
import { useState, type ReactNode } from 'react'
import { Link } from 'react-router-dom'
import { Copy, Download, Trash2 } from 'lucide-react'
import { toast } from 'sonner'
import type { Matter } from '../../api/matters'
import { ConfirmDialog, SearchInput } from '../common'
import { MatterCardGrid } from '../matters/MatterCards'
import { Button } from '../ui/button'
import { errorText } from '../../lib/errorText'
import { useMatters } from '../../lib/useMatters'
import { DELETE_CASE_TEXT } from '../../lib/matters'
import { useOneAtATime } from '../../lib/useOneAtATime'

export interface HubCaseListProps {
  cases: readonly Matter[]
  toolId: string
  emptyText?: string
  testId?: string
}

export function HubCaseList({ cases, toolId, emptyText = 'No cases yet.', testId = 'hub-case' }: HubCaseListProps) {
  // `unread`: the list of cases could not be read (the matters hook has said
  // why), which must not pass for a tool with no cases.
  const { duplicateMatter, exportMatter, deleteMatter, error: unread } = useMatters()
  const [pending, setPending] = useState<Matter | null>(null)
  const [busy, setBusy] = useState(false)
  // One copy at a time: a double click makes one copy, not two.
  const duplicating = useOneAtATime((id: string) => duplicateMatter(id).catch((err) => toast.error(errorText(err, 'Failed to duplicate case'))))

  async function confirmDelete() {
    if (!pending) return
    setBusy(true)
    try {
      await deleteMatter(pending.id)
    } catch {
      // The matters hook has shown the reason; the case stays listed.
    } finally {
      setBusy(false)
      setPending(null)
    }
  }

  if (cases.length === 0) return unread ? null : <p className="text-sm text-muted-foreground">{emptyText}</p>
  return (
    <>
      <ul className="space-y-2">
        {cases.map((c) => (
          <li key={c.id} className="flex items-center gap-1 rounded-md border p-1 text-sm" data-testid={testId}>
            <Link to={`/matters/${c.id}/overview?tool=${toolId}`} className="min-w-0 flex-1 rounded-md p-2 hover:bg-muted focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring">
              <span className="font-medium">{c.title}</span>{' '}
              <span className="text-muted-foreground">{c.reference ?? ''}{c.client_name ? ` · ${c.client_name}` : ''}</span>
            </Link>
            <Button variant="ghost" size="icon" aria-label={`Duplicate ${c.title}`} disabled={duplicating.busy} onClick={duplicating.press(c.id)}><Copy aria-hidden="true" /></Button>
            <Button variant="ghost" size="icon" aria-label={`Export ${c.title}`} onClick={() => void exportMatter(c.id)}><Download aria-hidden="true" /></Button>
            <Button variant="ghost" size="icon" aria-label={`Delete ${c.title}`} onClick={() => setPending(c)}><Trash2 aria-hidden="true" /></Button>
          </li>
        ))}
      </ul>
      <ConfirmDialog open={pending !== null} onOpenChange={(o) => { if (!o && !busy) setPending(null) }} title="Delete case?" description={DELETE_CASE_TEXT}
        confirmLabel="Delete" destructive loading={busy} onConfirm={() => void confirmDelete()} />
    </>
  )
}

/**
 * The plain case cards of a template library hub's cases tab: two columns
 * from the medium width, each card a link (so Enter, and the browser's own
 * keys, open it) to the case with the tool open.
 */
export function HubCaseCards({ cases, toolId, emptyText, testId = 'hub-case-card' }: HubCaseListProps) {
  // As in `HubCaseList`: cases that could not be read are no tool without cases.
  const { error: unread } = useMatters()
  if (cases.length === 0) return emptyText && !unread ? <p className="text-sm text-muted-foreground">{emptyText}</p> : null
  return (
    <div className="grid gap-3 md:grid-cols-2" data-testid={`${testId}-grid`}>
      {cases.map((m) => (
        <Link key={m.id} to={`/matters/${m.id}?tool=${toolId}`} data-testid={testId}
          className="block rounded-lg border bg-card p-4 text-card-foreground shadow-sm hover:bg-muted focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring">
          <p className="font-medium">{m.title}</p>
          <p className="text-sm text-muted-foreground">{m.reference || m.client_name}</p>
        </Link>
      ))}
    </div>
  )
}

export interface HubCaseRowsProps {
  cases: readonly Matter[]
  toolId: string
  emptyText: string
  testId: string
  /** What follows the case's title on its row. */
  detail: (m: Matter) => ReactNode
  /** With it, each row also has "Open". */
  onOpen?: (id: string) => void
  /** A failed duplicate; by default the back end's reason. */
  onDuplicateFailed?: (err: unknown) => void
}

/**
 * What a hub's cases offer beside opening: a copy (one for a double click),
 * the export, and "Delete", which asks first and then archives the case.
 */
function useHubCaseActions(onDuplicateFailed?: (err: unknown) => void) {
  const { duplicateMatter, exportMatter, archiveMatter, error: unread } = useMatters()
  const [toDelete, setToDelete] = useState<Matter | null>(null)
  const duplicateFailed = onDuplicateFailed ?? ((err: unknown) => toast.error(errorText(err, 'Failed to duplicate case')))
  const duplicating = useOneAtATime((id: string) => duplicateMatter(id).catch(duplicateFailed))
  const dialog = (
    <ConfirmDialog open={!!toDelete} onOpenChange={(v) => { if (!v) setToDelete(null) }} title="Delete case?" description="This case will be archived." confirmLabel="Delete" destructive
      onConfirm={() => { const id = toDelete?.id; setToDelete(null); if (id) void archiveMatter(id).catch(() => {}) }} />
  )
  return { unread, duplicating, exportMatter, setToDelete, dialog }
}

/**
 * A hub's searchable rows of its cases, each a link to the case with the tool
 * open and the text buttons Duplicate, Export and Delete ("Open" first when
 * the hub gives it). "Delete" asks first and then archives the case.
 */
export function HubCaseRows({ cases, toolId, emptyText, testId, detail, onOpen, onDuplicateFailed }: HubCaseRowsProps) {
  const { unread, duplicating, exportMatter, setToDelete, dialog } = useHubCaseActions(onDuplicateFailed)
  const [search, setSearch] = useState('')
  const needle = search.trim().toLowerCase()
  const shown = needle ? cases.filter((m) => `${m.title} ${m.reference ?? ''} ${m.client_name ?? ''}`.toLowerCase().includes(needle)) : cases
  return (
    <>
      <SearchInput value={search} onChange={setSearch} placeholder="Search cases…" label="Search cases" />
      {shown.length === 0 ? (!unread && <p className="text-sm text-muted-foreground">{emptyText}</p>) : (
        <ul className="divide-y">
          {shown.map((m) => (
            <li key={m.id} className="flex flex-wrap items-center justify-between gap-2 py-2 text-sm" data-testid={testId}>
              <span>
                <Link className="font-medium hover:underline" to={`/matters/${m.id}/overview?tool=${toolId}`}>{m.title}</Link>
                {detail(m)}
              </span>
              <span className="flex gap-1">
                {onOpen && <Button size="sm" variant="ghost" aria-label={`Open ${m.title}`} onClick={() => onOpen(m.id)}>Open</Button>}
                <Button size="sm" variant="ghost" aria-label={`Duplicate ${m.title}`} disabled={duplicating.busy} onClick={duplicating.press(m.id)}>Duplicate</Button>
                <Button size="sm" variant="ghost" aria-label={`Export ${m.title}`} onClick={() => void exportMatter(m.id)}>Export</Button>
                <Button size="sm" variant="ghost" aria-label={`Delete ${m.title}`} onClick={() => setToDelete(m)}>Delete</Button>
              </span>
            </li>
          ))}
        </ul>
      )}
      {dialog}
    </>
  )
}

/**
 * A hub's cases as the search and the grid of case cards, each opening the
 * case, copying or exporting it, or archiving it once "Delete" is confirmed.
 * Cases that could not be read show no "No cases yet" (the matters hook has
 * said why).
 */
export function HubCaseGrid({ cases, loading, onOpen }: { cases: readonly Matter[]; loading: boolean; onOpen: (id: string) => void }) {
  const { unread, duplicating, exportMatter, setToDelete, dialog } = useHubCaseActions()
  const [search, setSearch] = useState('')
  return (
    <>
      <SearchInput value={search} onChange={setSearch} placeholder="Search cases…" label="Search cases" />
      {unread && cases.length === 0 ? null : (
        <MatterCardGrid matters={cases} loading={loading && cases.length === 0} searchQuery={search.trim()} onOpen={onOpen}
          onDuplicate={(id) => duplicating.press(id)()} onExport={(id) => void exportMatter(id)}
          onDelete={(id) => setToDelete(cases.find((m) => m.id === id) ?? null)} />
      )}
      {dialog}
    </>
  )
}
