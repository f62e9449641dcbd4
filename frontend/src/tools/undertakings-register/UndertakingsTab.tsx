// The matter's undertakings, given and received, and adding one.
import { useState } from 'react'
import { Button } from '../../components/ui/button'
import { TabBar } from '../../components/ui/tabs'
import { urApi, type Direction } from './api'
import { useUrActions } from './actions'
import { newUndertaking, proposedCounterparty } from './model'
import { UndertakingList } from './UndertakingList'
import { failToast, useUr } from './UrContext'
import { useOneAtATime } from '../../lib/useOneAtATime'

export default function UndertakingsTab() {
  const { matterId, detail, actor, refreshDetail, saveWaitingEdit } = useUr()
  const { open, breach } = useUrActions()
  const [direction, setDirection] = useState<Direction>('given')
  const adding = useOneAtATime(async () => {
    if (!detail) return
    try {
      await saveWaitingEdit()
      const made = await urApi.createUndertaking({ ...newUndertaking(matterId, direction), counterparty: proposedCounterparty(detail) }, actor)
      // The undertaking is made: a register that cannot be read again after
      // it is the workspace's own failed read, never "Failed to create".
      await refreshDetail(null)
      open(made)
    } catch (err) {
      failToast('Failed to create undertaking', err)
    }
  })
  if (!detail) return null
  const rows = detail.undertakings.filter((u) => u.direction === direction)

  return (
    <div className="space-y-3" data-testid="ur-undertakings">
      <div className="flex items-center justify-between">
        <h2 className="text-xl font-semibold">Undertakings</h2>
        <Button disabled={adding.busy} onClick={adding.press()}>Add undertaking</Button>
      </div>
      <TabBar items={[{ id: 'given', label: 'Given' }, { id: 'received', label: 'Received' }]} active={direction} onSelect={setDirection} label="Direction" idPrefix="ur-dir" />
      <UndertakingList rows={rows.map((u) => ({ u }))} onOpen={open} onBreach={(u) => void breach(u)} empty="No undertakings recorded yet." />
    </div>
  )
}
