// The running timer in the app frame: while the signed-in profile's timer
// runs, its time and a link back to the matter's timer.
import { Link } from 'react-router-dom'
import { Timer } from 'lucide-react'
import { useSession } from '../../providers/ProfileProvider'
import { formatElapsed, TOOL_ID } from './model'
import { useActiveTimer, useNow } from './TimeTabs'

export default function TimerBadge() {
  const session = useSession()
  const timer = useActiveTimer(session?.profileId ?? null).data ?? null
  const now = useNow(!!timer)
  if (!timer) return null
  return (
    <div role="status" aria-label="Running timer" data-testid="trb-timer-badge"
      className="fixed bottom-4 right-4 z-40 flex items-center gap-2 rounded-full border bg-background px-4 py-2 text-sm shadow">
      <Timer aria-hidden="true" className="size-4 animate-pulse text-primary" />
      <span className="font-mono tabular-nums" data-testid="trb-timer-badge-time">{formatElapsed(timer.started_at, now)}</span>
      <Link className="underline" to={`/matters/${timer.matter_id}/timer?tool=${TOOL_ID}`}>Open timer</Link>
    </div>
  )
}
