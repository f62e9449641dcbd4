// The cases of a tool's firm hub: each case opens on the tool, and can be
// duplicated, exported or deleted. "Delete" asks first and then deletes the
// case through the matters hook (which reports success or the back end's
// reason), so a card never offers an action that does nothing.
import { useState } from 'react'
import { Link } from 'react-router-dom'
import { toast } from 'sonner'
import type { Matter } from '../../api/matters'
import { ConfirmDialog, SearchInput } from '../common'
import { MatterCardGrid } from '../matters/MatterCards'
import { errorText } from '../../lib/errorText'
import { useMatters } from '../../lib/useMatters'
import { useOneAtATime } from '../../lib/useOneAtATime'
import { DELETE_CASE_TEXT } from '../../lib/matters'
import { blankAsNull } from '../../lib/blankAsNull'

export interface HubCaseCardsProps {
  cases: readonly Matter[]
  toolId: string
  emptyText?: string
  testId?: string
}

/**
 * The plain case cards of a template library hub's cases tab: two columns
 * from the medium width, each card a link (so Enter, and the browser's own
 * keys, open it) to the case with the tool open.
 */
export function HubCaseCards({ cases, toolId, emptyText, testId = 'hub-case-card' }: HubCaseCardsProps) {
  // Cases that could not be read are no tool without cases (the matters hook
  // has said why).
  const { error: unread } = useMatters()
  if (cases.length === 0) return emptyText && !unread ? <p className="text-sm text-muted-foreground">{emptyText}</p> : null
  return (
    <div className="grid gap-3 md:grid-cols-2" data-testid={`${testId}-grid`}>
      {cases.map((m) => (
        <Link key={m.id} to={`/matters/${m.id}?tool=${toolId}`} data-testid={testId}
          className="block rounded-lg border bg-card p-4 text-card-foreground shadow-sm hover:bg-muted focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring">
          <p className="font-medium">{m.title}</p>
          <p className="text-sm text-muted-foreground">{blankAsNull(m.reference) ?? m.client_name}</p>
        </Link>
      ))}
    </div>
  )
}

export interface HubCaseGridProps {
  cases: readonly Matter[]
  loading: boolean
  /** Where a case opens: the hub's own route to it. */
  onOpen: (id: string) => void
  /** A failed duplicate; by default the back end's reason. */
  onDuplicateFailed?: (err: unknown) => void
  /** The search text, where the hub keeps it (across its tabs); else the grid's own. */
  search?: string
  onSearch?: (text: string) => void
}

/**
 * A hub's cases as the search and the grid of case cards, each opening the
 * case, copying it (one copy for a double click) or exporting it, or
 * deleting it once "Delete" is confirmed. A deleted case leaves the hub's
 * list and its counters at once (the hub lists cases of every status, so a
 * case only marked archived would stay). Cases that could not be read show
 * no "No cases yet" (the matters hook has said why).
 */
export function HubCaseGrid({ cases, loading, onOpen, onDuplicateFailed, search: heldSearch, onSearch }: HubCaseGridProps) {
  const { duplicateMatter, exportMatter, deleteMatter, error: unread } = useMatters()
  const [toDelete, setToDelete] = useState<Matter | null>(null)
  const [deleting, setDeleting] = useState(false)
  const duplicateFailed = onDuplicateFailed ?? ((err: unknown) => toast.error(errorText(err, 'Failed to duplicate case')))
  const duplicating = useOneAtATime((id: string) => duplicateMatter(id).catch(duplicateFailed))
  const [ownSearch, setOwnSearch] = useState('')
  const search = heldSearch ?? ownSearch
  const setSearch = onSearch ?? setOwnSearch

  // The question stays open, its buttons disabled, until the back end has
  // answered: a second press would ask for the delete again.
  async function confirmDelete() {
    if (!toDelete) return
    setDeleting(true)
    try {
      await deleteMatter(toDelete.id)
    } catch {
      // The matters hook has shown the reason; the case stays listed.
    } finally {
      setDeleting(false)
      setToDelete(null)
    }
  }

  return (
    <>
      <SearchInput value={search} onChange={setSearch} placeholder="Search cases…" label="Search cases" />
      {unread && cases.length === 0 ? null : (
        <MatterCardGrid matters={cases} loading={loading && cases.length === 0} searchQuery={search.trim()} onOpen={onOpen}
          onDuplicate={(id) => duplicating.press(id)()} onExport={(id) => void exportMatter(id)}
          onDelete={(id) => setToDelete(cases.find((m) => m.id === id) ?? null)} />
      )}
      <ConfirmDialog open={!!toDelete} onOpenChange={(v) => { if (!v) setToDelete(null) }} title="Delete case?" description={DELETE_CASE_TEXT}
        confirmLabel="Delete" destructive loading={deleting} onConfirm={() => void confirmDelete()} />
    </>
  )
}
