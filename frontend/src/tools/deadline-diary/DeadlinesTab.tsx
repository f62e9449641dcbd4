// The matter's deadlines beside the editor of the one selected (its id in the
// address), or of a new one.
import { useEffect, useRef, useState } from 'react'
import { useSearchParams } from 'react-router-dom'
import { toast } from 'sonner'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { ddApi, type Deadline } from './api'
import { DeadlineFollowUpError, saveDeadline } from './actions'
import { failToast, reasonToast, useDd } from './DdContext'
import { DeadlineEditor } from './DeadlineEditor'
import { newDeadline } from './model'
import { MatterDeadlineList } from './Pieces'
import { QuickAdd } from './QuickAdd'

export default function DeadlinesTab() {
  const { matterId, detail, actor, refreshDetail } = useDd()
  const [params, setParams] = useSearchParams()
  const selectedId = params.get('id')
  const deadlines = detail?.deadlines ?? []
  const [draft, setDraft] = useState<Deadline>(() => deadlines.find((d) => d.id === selectedId) ?? newDeadline(matterId))
  const [busy, setBusy] = useState(false)
  const stored = deadlines.some((d) => d.id === draft.id)
  // Edits the user has made to the deadline in the editor since it was last
  // loaded or saved. The diary is read again after every save, sync and
  // autosave; an edit made meanwhile (a status chosen while Save is still
  // answering) must not be put back to the stored deadline.
  const edits = useRef(0)
  const savedAt = useRef(0)
  const unsaved = () => edits.current !== savedAt.current
  function edit(next: Deadline) {
    edits.current += 1
    setDraft(next)
  }
  function load(next: Deadline) {
    savedAt.current = edits.current
    setDraft(next)
  }

  useEffect(() => {
    const found = deadlines.find((d) => d.id === selectedId)
    if (found) {
      if (!(unsaved() && draft.id === found.id)) load(found)
    } else if (!selectedId && !unsaved() && deadlines.some((d) => d.id === draft.id)) load(newDeadline(matterId))
  }, [selectedId, detail])

  function select(id: string | null) {
    const next = new URLSearchParams(params)
    if (id) next.set('id', id)
    else next.delete('id')
    setParams(next, { replace: true })
  }

  async function save() {
    setBusy(true)
    const sentAt = edits.current
    try {
      const saved = await saveDeadline(draft, deadlines, actor)
      if (edits.current === sentAt) savedAt.current = sentAt
      await refreshDetail(null)
      select(saved.id)
      toast.success('Deadline saved')
    } catch (err) {
      if (err instanceof DeadlineFollowUpError) {
        // The deadline is stored: read the list again so that the editor holds
        // it as stored and a second Save updates it instead of creating it.
        if (edits.current === sentAt) savedAt.current = sentAt
        failToast(err.message, err.reason)
        await refreshDetail(null)
        select(err.saved.id)
      } else reasonToast('Failed to save deadline', err)
    } finally {
      setBusy(false)
    }
  }

  async function remove() {
    setBusy(true)
    try {
      await ddApi.deleteDeadline(draft.id, actor)
      await refreshDetail(null)
      select(null)
      load(newDeadline(matterId))
      toast.success('Deadline deleted')
    } catch (err) {
      reasonToast('Failed to delete deadline', err)
    } finally {
      setBusy(false)
    }
  }

  return (
    <div className="space-y-4" data-testid="dd-deadlines">
      <div className="flex items-center justify-between">
        <h2 className="text-xl font-semibold">Deadlines</h2>
        <Button onClick={() => { select(null); load(newDeadline(matterId)) }}>New deadline</Button>
      </div>
      <div className="grid gap-4 lg:grid-cols-2">
        <MatterDeadlineList deadlines={deadlines} selectedId={selectedId} onSelect={(d) => select(d.id)} />
        <Card>
          <CardHeader><CardTitle className="text-base">{stored ? 'Edit deadline' : 'New deadline'}</CardTitle></CardHeader>
          <CardContent className="space-y-3">
            <DeadlineEditor value={draft} onChange={edit} />
            <div className="flex gap-2">
              <Button disabled={busy} onClick={() => void save()}>{busy ? 'Saving…' : 'Save'}</Button>
              {stored && <Button variant="destructive" disabled={busy} onClick={() => void remove()}>Delete</Button>}
            </div>
          </CardContent>
        </Card>
      </div>
      <QuickAdd />
    </div>
  )
}
