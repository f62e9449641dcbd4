// What the completion tab shows, worked out from the dashboard the back end
// answers: the target line, the ledger's suggestion note, the status pills.
import type { FundsCheck } from '../../../api/completion'
import { dateIE } from '../../../lib/dates'

export const lenderPanels = [
  { id: 'aib', label: 'AIB' },
  { id: 'boi', label: 'Bank of Ireland' },
  { id: 'ptsb', label: 'PTSB' },
  { id: 'ulster', label: 'Ulster Bank' },
  { id: 'ebs', label: 'EBS' },
] as const

export const completionQuickTools = [
  { label: 'Contract for sale', toolId: 'contract-for-sale' },
  { label: 'Searches', toolId: 'searches-due-diligence' },
  { label: 'Requisitions', toolId: 'requisitions-on-title' },
  { label: 'Closing statement', toolId: 'closing-statement' },
  { label: 'Land Registry application', toolId: 'pra-builder' },
  { label: 'Undertakings', toolId: 'undertakings-register' },
  { label: 'Client account', toolId: 'client-account' },
] as const

export const stageStatuses = ['pending', 'amber', 'green', 'red'] as const

export function statusLabel(status: string): string {
  return status ? status.charAt(0).toUpperCase() + status.slice(1) : status
}

/** "Target: 18/12/2026 · 3 days to completion", or null without a completion date. */
export function targetLine(completionDate: string | null, days: number | null): string | null {
  if (!completionDate) return null
  const base = `Target: ${dateIE(completionDate)}`
  if (days === null || days === undefined) return base
  return days >= 0 ? `${base} · ${days} days to completion` : `${base} · ${Math.abs(days)} days past target`
}

/**
 * The ledger suggests the check is met but the user has not ticked it: either
 * they unticked it, or the tick shown is only the suggestion (never answered).
 */
export function suggestedByLedger(check: FundsCheck): boolean {
  if (check.auto_met !== true) return false
  if (!check.met) return true
  return check.user_set === false
}

export function linkTypeText(linkType: string): string {
  return linkType.replaceAll('_', ' ')
}

/** The stages in the order a file goes through them (the back end lists them by key); unknown keys last. */
export const stageOrder = ['instructed', 'contract', 'searches', 'requisitions', 'lender', 'funds_in', 'undertakings', 'completion', 'registration', 'post_completion', 'closed'] as const

export function orderedStages<T extends { stage_key: string }>(stages: readonly T[]): T[] {
  const rank = (k: string) => {
    const i = (stageOrder as readonly string[]).indexOf(k)
    return i < 0 ? stageOrder.length : i
  }
  return [...stages].sort((a, b) => rank(a.stage_key) - rank(b.stage_key))
}
