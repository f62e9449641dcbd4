// The back end announces every change to the sync outbox (a save queued while
// sync is on, a run that sent it) and every new sync state; a sync status on
// screen reads itself again on either, so it never shows "Up to date" over a
// change still waiting.
import { useEffect } from 'react'
import { useQueryClient } from '@tanstack/react-query'
import { listen, type BridgeEventName } from '../api/bridge'

export const syncEvents: readonly BridgeEventName[] = ['sync-outbox-changed', 'sync-state-changed']

/** Reads every sync state on screen again whenever the back end announces a change. */
export function useSyncStateFollowsEvents(): void {
  const queryClient = useQueryClient()
  useEffect(() => {
    const stops = syncEvents.map((name) => listen(name, () => void queryClient.invalidateQueries({ queryKey: ['sync-state'] })))
    return () => stops.forEach((stop) => stop())
  }, [queryClient])
}
