// What the switched-on tools keep mounted on every screen of the app frame
// (see `shellElement` in lib/toolDefinition.ts). Each is loaded on its own
// and a failure to load one leaves the frame as it is.
import { Suspense } from 'react'
import { ErrorBoundary } from '../ErrorBoundary'
import { getEnabledTools } from '../../lib/tools'
import { useAppSettings } from '../../providers/SettingsProvider'

export function ToolShellElements() {
  const { settings } = useAppSettings()
  return (
    <>
      {getEnabledTools(settings).map((t) => t.ShellElement && (
        <ErrorBoundary key={t.id} fallback={<></>}>
          <Suspense fallback={null}><t.ShellElement /></Suspense>
        </ErrorBoundary>
      ))}
    </>
  )
}
