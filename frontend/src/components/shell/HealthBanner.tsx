// The start-up health check, shown above the page when it found something.
// Dismissing it hides it for the rest of this run of the application (session
// storage), although the check runs again when the layout mounts again.
import { useEffect, useState } from 'react'
import { Link } from 'react-router-dom'
import { AlertTriangle, X } from 'lucide-react'
import { appHealthCheck, type HealthReport } from '../../api/dataSafety'
import { cn } from '../../lib/cn'

export const HEALTH_DISMISSED_KEY = 'qbr-health-dismissed'

const couldNotRun: HealthReport = { ok: false, issues: [{ key: 'health_check', severity: 'error', message: 'Startup health check could not run.' }] }

function readDismissed(): boolean {
  try {
    return window.sessionStorage.getItem(HEALTH_DISMISSED_KEY) === '1'
  } catch {
    return false
  }
}

export function HealthBanner() {
  const [dismissed, setDismissed] = useState(readDismissed)
  const [report, setReport] = useState<HealthReport | null>(null)

  useEffect(() => {
    let live = true
    appHealthCheck().then((r) => { if (live) setReport(r) }, () => { if (live) setReport(couldNotRun) })
    return () => { live = false }
  }, [])

  if (dismissed || !report || report.issues.length === 0) return null
  const failed = report.issues.some((i) => i.severity === 'error')
  const exportPath = report.issues.some((i) => i.key === 'export_path')

  function dismiss() {
    setDismissed(true)
    try {
      window.sessionStorage.setItem(HEALTH_DISMISSED_KEY, '1')
    } catch {
      // the banner then stays away for this page only
    }
  }

  return (
    <div role="status" data-testid="health-banner" data-severity={failed ? 'error' : 'warning'}
      className={cn('mb-4 flex items-start gap-3 rounded-md border px-3 py-2 text-sm',
        failed ? 'border-destructive/50 bg-destructive/10 text-destructive' : 'border-amber-400 bg-amber-50 text-amber-950 dark:border-amber-700 dark:bg-amber-950 dark:text-amber-100')}>
      <AlertTriangle aria-hidden="true" className="mt-0.5 size-4 shrink-0" />
      <div className="min-w-0 flex-1">
        <p className="font-semibold">{failed ? 'Startup health check failed' : 'Startup health check'}</p>
        <ul className="list-disc pl-5">
          {report.issues.map((i, n) => <li key={`${i.key}-${n}`}>{i.message}</li>)}
        </ul>
        {exportPath && (
          <p><Link to="/settings" className="font-medium underline underline-offset-2 focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring">Open Settings</Link> to change the export folder.</p>
        )}
      </div>
      <button type="button" aria-label="Dismiss health check" onClick={dismiss}
        className="rounded-md p-1 hover:bg-black/5 focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring">
        <X aria-hidden="true" className="size-4" />
      </button>
    </div>
  )
}
