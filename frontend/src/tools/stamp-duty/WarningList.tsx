// The warnings of a result but the disclaimer (which the screens show as
// their own notice), each coloured by its severity.
import { AlertTriangle, CircleAlert, Info } from 'lucide-react'
import { cn } from '../../lib/cn'
import type { CalculationWarning } from './api'
import { withGroupedSums } from './rules'

const look = {
  red: { box: 'border-red-300 bg-red-50 text-red-900 dark:bg-red-950 dark:text-red-100', Icon: CircleAlert },
  amber: { box: 'border-amber-300 bg-amber-50 text-amber-900 dark:bg-amber-950 dark:text-amber-100', Icon: AlertTriangle },
  info: { box: 'border-blue-300 bg-blue-50 text-blue-900 dark:bg-blue-950 dark:text-blue-100', Icon: Info },
} as const

export function WarningList({ warnings, largeText = false }: { warnings: CalculationWarning[]; largeText?: boolean }) {
  const shown = warnings.filter((w) => w.code !== 'disclaimer')
  if (shown.length === 0) return null
  return (
    <ul data-testid="sd-warnings" className={cn('grid gap-2', largeText ? 'text-base' : 'text-sm')}>
      {shown.map((w, i) => {
        const { box, Icon } = look[w.severity] ?? look.info
        return (
          <li key={`${w.code}-${i}`} data-code={w.code} data-severity={w.severity} className={cn('flex gap-3 rounded-md border p-3', box)}>
            <Icon aria-hidden="true" className="mt-0.5 size-4 shrink-0" />
            <div>
              <p className="font-semibold">{withGroupedSums(w.message)}</p>
              <p>{withGroupedSums(w.plain_language)}</p>
              {w.revenue_ref && <a href={w.revenue_ref} target="_blank" rel="noreferrer" className="underline focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring">Revenue guidance</a>}
            </div>
          </li>
        )
      })}
    </ul>
  )
}
