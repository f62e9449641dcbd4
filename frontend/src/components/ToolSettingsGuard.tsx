import { useEffect, type ReactNode } from 'react'
import { Navigate } from 'react-router-dom'
import { toast } from 'sonner'
import { isToolEnabled } from '../lib/tools'
import { useAppSettings } from '../providers/SettingsProvider'

export function ToolSettingsGuard({ toolId, message, children }: { toolId: string; message: string; children: ReactNode }) {
  const { settings, loading } = useAppSettings()
  const enabled = isToolEnabled(settings, toolId)
  useEffect(() => {
    if (!loading && !enabled) toast.error(message, { id: `guard-${toolId}` })
  }, [loading, enabled, message, toolId])
  if (loading) return null
  return enabled ? <>{children}</> : <Navigate to="/" replace />
}
