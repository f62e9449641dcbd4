// Workspace actions shared by several tabs: open an undertaking's entry,
// mark one breached.
import { useCallback } from 'react'
import { useNavigate } from 'react-router-dom'
import { toast } from 'sonner'
import { urApi, type Undertaking } from './api'
import { markedBreached, TOOL_ID } from './model'
import { failToast, useUr } from './UrContext'

export function entryPath(matterId: string, undertakingId: string): string {
  return `/matters/${matterId}/entry?tool=${TOOL_ID}&id=${encodeURIComponent(undertakingId)}`
}

export function useUrActions() {
  const { matterId, actor, refreshDetail, saveWaitingEdit } = useUr()
  const navigate = useNavigate()
  const open = useCallback((u: Undertaking) => navigate(entryPath(u.matter_id || matterId, u.id)), [navigate, matterId])
  const breach = useCallback(async (u: Undertaking) => {
    try {
      await saveWaitingEdit()
      await urApi.updateUndertaking(markedBreached(u), actor)
      toast.success('Marked as breached')
      await refreshDetail(null)
    } catch (err) {
      failToast('Failed to mark breached', err)
    }
  }, [actor, refreshDetail, saveWaitingEdit])
  return { open, breach }
}
