// The floating "Quick add deadline" button and its dialog (form or voice).
import { useState } from 'react'
import { Plus } from 'lucide-react'
import { toast } from 'sonner'
import { Button } from '../../components/ui/button'
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from '../../components/ui/dialog'
import { TabBar } from '../../components/ui/tabs'
import { ddApi } from './api'
import { DeadlineFollowUpError, followUp, syncStep } from './actions'
import { failToast, reasonToast, useDd } from './DdContext'
import { DeadlineEditor } from './DeadlineEditor'
import { newDeadline } from './model'

export function QuickAdd() {
  const { matterId, actor, refreshDetail } = useDd()
  const [open, setOpen] = useState(false)
  const [mode, setMode] = useState<'form' | 'voice'>('form')
  const [draft, setDraft] = useState(() => newDeadline(matterId))
  const [saving, setSaving] = useState(false)

  async function add() {
    setSaving(true)
    try {
      const saved = await ddApi.createDeadline(draft, actor)
      await followUp(saved, syncStep, () => ddApi.syncMatter(matterId))
      await refreshDetail(null)
      toast.success('Deadline saved')
      setOpen(false)
      setDraft(newDeadline(matterId))
    } catch (err) {
      if (err instanceof DeadlineFollowUpError) {
        // The deadline is stored: the form is done with, and the list shows it.
        failToast(err.message, err.reason)
        setOpen(false)
        setDraft(newDeadline(matterId))
        await refreshDetail(null)
      } else reasonToast('Failed to save deadline', err)
    } finally {
      setSaving(false)
    }
  }

  return (
    <>
      <button type="button" aria-label="Quick add deadline" onClick={() => setOpen(true)}
        className="fixed right-6 bottom-24 z-30 flex size-12 items-center justify-center rounded-full bg-primary text-primary-foreground shadow-lg focus-visible:outline focus-visible:outline-2 md:bottom-6">
        <Plus aria-hidden="true" className="size-6" />
      </button>
      <Dialog open={open} onOpenChange={setOpen}>
        <DialogContent>
          <DialogHeader>
            <DialogTitle>Quick add deadline</DialogTitle>
            <DialogDescription>Add a new deadline to this matter diary.</DialogDescription>
          </DialogHeader>
          <TabBar label="Quick add mode" idPrefix="dd-quick" variant="pills" items={[{ id: 'form' as const, label: 'Form' }, { id: 'voice' as const, label: 'Voice' }]} active={mode} onSelect={setMode} />
          {mode === 'form' ? (
            <>
              <DeadlineEditor value={draft} onChange={setDraft} />
              <Button disabled={saving || !draft.title.trim()} onClick={() => void add()}>{saving ? 'Saving…' : 'Add deadline'}</Button>
            </>
          ) : (
            <div className="rounded-md border p-4">
              <p className="font-medium">Voice input</p>
              <p className="text-sm text-muted-foreground">Tollbrae does not record speech itself: give the title and due date on the Form tab, typed or spoken through your computer&apos;s own dictation.</p>
            </div>
          )}
        </DialogContent>
      </Dialog>
    </>
  )
}
