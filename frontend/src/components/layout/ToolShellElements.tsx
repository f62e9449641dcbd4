// What the switched-on tools keep mounted on every screen once a profile is
// signed in (see `shellElement` in lib/toolDefinition.ts). Each is loaded on its own
// and a failure to load one leaves the frame as it is.
import { Suspense } from 'react'
import { ErrorBoundary } from '../ErrorBoundary'
import { getEnabledTools, toolRegistry } from '../../lib/tools'
import { useAppSettings } from '../../providers/SettingsProvider'

/** The tools' chips under the frame's brand (see `frameIndicator`), shown whatever the tools' switches say. */
export function ToolFrameIndicators() {
  return (
    <>
      {toolRegistry.map((t) => t.FrameIndicator && (
        <ErrorBoundary key={t.id} fallback={<></>}>
          <Suspense fallback={null}><t.FrameIndicator /></Suspense>
        </ErrorBoundary>
      ))}
    </>
  )
}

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
