// What every tab of the closing statement workspace receives.
import type { Matter } from '../../api/matters'
import type { ChecklistEvaluation, CsDetail, CsWarning } from './api'

export interface CsTabProps {
  matterId: string
  detail: CsDetail
  edit: (update: (d: CsDetail) => CsDetail) => void
  /** Saves a waiting edit first. */
  flush: () => Promise<unknown>
  warnings: CsWarning[] | null
  evaluation: ChecklistEvaluation | null
  matter: Matter | null
  replaceDocument: (d: CsDetail) => Promise<void>
}

export function tabHref(matterId: string, tab: string): string {
  return `/matters/${matterId}/${tab}?tool=closing-statement`
}
