// The running timer in the app frame (under the brand in the sidebar, or in
// the phone's top bar): while the signed-in profile's timer runs, its time
// and a link back to the matter's timer. A timer left running shows even
// after the tool is switched off, so it can be found and stopped. A re-read
// that fails hides the chip: the last answer may name a timer stopped since.
import { Link } from 'react-router-dom'
import { Timer } from 'lucide-react'
import { useSession } from '../../providers/ProfileProvider'
import { formatElapsed, TOOL_ID } from './model'
import { useActiveTimer, useNow } from './TimeTabs'

export default function ActiveTimerIndicator() {
  const session = useSession()
  const read = useActiveTimer(session?.profileId ?? null)
  const timer = read.isError ? null : (read.data ?? null)
  const now = useNow(!!timer)
  if (!timer) return null
  return (
    <div role="status" aria-label="Running timer" data-testid="trb-timer-badge"
      className="flex items-center gap-2 rounded-full border border-sidebar-border bg-sidebar px-3 py-1 text-xs text-sidebar-foreground">
      <Timer aria-hidden="true" className="size-4 animate-pulse" />
      <span className="font-mono tabular-nums" data-testid="trb-timer-badge-time">{formatElapsed(timer.started_at, now)}</span>
      <Link className="underline focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring" to={`/matters/${timer.matter_id}/timer?tool=${TOOL_ID}`}>Open timer</Link>
    </div>
  )
}
