// A status as a register screen offers it. The back end stores one set of
// values; the register's screens offer their own words over them (a
// "Blocked" point is stored as pending), mapped to and from what is stored.
import type { DefectStatus, InvestigationStatus, ItemStatus } from './types'

export interface StatusWords<S extends string> {
  /** [option, label], in the order the screen lists them. */
  options: [value: string, label: string][]
  /** The stored status as the screen's option. */
  shown: (stored: S) => string
  /** A picked option as the status stored. */
  stored: (shown: string) => S
  /** The label the screen shows for a stored status. */
  label: (stored: S) => string
}

/** The stored statuses offered as they are, each with its label. */
export function plainStatuses<S extends string>(rows: readonly [S, string][]): StatusWords<S> {
  return {
    options: rows.map(([v, l]) => [v, l]),
    shown: (s) => s,
    stored: (v) => v as S,
    label: (s) => rows.find(([v]) => v === s)?.[1] ?? rows[0][1],
  }
}

/**
 * A screen's own words over the stored statuses: each row is [option, label,
 * the status it stores]; `shownAs` says which option a stored status shows as
 * (one the table leaves out shows as `fallback`, which stores the first row's status).
 */
export function screenStatuses<V extends string, S extends string>(rows: readonly [V, string, S][], shownAs: Partial<Record<S, V>>, fallback: V) {
  const shown = (s: S): V => shownAs[s] ?? fallback
  const stored = (v: string): S => rows.find(([x]) => x === v)?.[2] ?? rows[0][2]
  const words: StatusWords<S> = {
    options: rows.map(([v, l]) => [v, l]),
    shown,
    stored,
    label: (s) => rows.find(([v]) => v === shown(s))?.[1] ?? rows[0][1],
  }
  return words
}

/**
 * The register's own five words for the matter's status, a checklist point's
 * and a defect's: each row is [option, label, the status it stores], then
 * which option each stored status shows as. Two options may store one status
 * ("Resolving" and "Investigating" are both in progress; "Accepted" is
 * resolved), so a picked word can read back as its sibling; a status the
 * user leaves alone is kept as stored.
 */
export const registerStatusWords = {
  matter: screenStatuses<'draft' | 'investigating' | 'resolving' | 'review' | 'complete', InvestigationStatus>([
    ['draft', 'Draft', 'not_started'], ['investigating', 'Investigating', 'in_progress'], ['resolving', 'Resolving', 'in_progress'],
    ['review', 'Review', 'under_review'], ['complete', 'Complete', 'resolved'],
  ], { in_progress: 'investigating', awaiting_documents: 'investigating', under_review: 'review', resolved: 'complete', escalated: 'resolving' }, 'draft'),
  item: screenStatuses<'pending' | 'in_progress' | 'complete' | 'na' | 'blocked', ItemStatus>([
    ['pending', 'Pending', 'pending'], ['in_progress', 'In progress', 'in_progress'], ['complete', 'Complete', 'clear'],
    ['na', 'N/A', 'not_applicable'], ['blocked', 'Blocked', 'pending'],
  ], { in_progress: 'in_progress', issue_found: 'in_progress', clear: 'complete', not_applicable: 'na' }, 'pending'),
  defect: screenStatuses<'open' | 'investigating' | 'resolved' | 'accepted' | 'waived', DefectStatus>([
    ['open', 'Open', 'open'], ['investigating', 'Investigating', 'investigating'], ['resolved', 'Resolved', 'resolved'],
    ['accepted', 'Accepted', 'resolved'], ['waived', 'Waived', 'waived'],
  ], { investigating: 'investigating', proposed_resolution: 'investigating', escalated: 'investigating', resolved: 'resolved', waived: 'waived' }, 'open'),
}
