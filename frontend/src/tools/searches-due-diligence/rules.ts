// The searches workspace's pure rules: labels, list fields, the dates a
// status change fills, new findings, the reminder list and the export types.
import { formatEuro } from '../../lib/money'
import type {
  Finding, FindingInput, OrderedBy, RiskLevel, SddActionItem, SddCommonIssue, SddDetail, SddMatterStatus, SddPropertyInfo, SearchItem, SearchStatus, FindingStatus,
} from './api'
import { addDaysIso, storedDay, todayIso } from '../../lib/dates'
import { codeLabel } from '../../lib/codeLabel'
import { newId } from '../../lib/ids'

export const TOOL_ID = 'searches-due-diligence'

export const matterStatusLabels: [SddMatterStatus, string][] = [
  ['draft', 'Draft'], ['in_progress', 'In progress'], ['awaiting_results', 'Awaiting results'], ['review', 'Review'], ['complete', 'Complete'],
]
export const searchStatusLabels: [SearchStatus, string][] = [
  ['not_required', 'Not required'], ['ordered', 'Ordered'], ['received', 'Received'], ['reviewed', 'Reviewed'], ['issues_found', 'Issues found'],
]
export const orderedByLabels: [OrderedBy, string][] = [['purchaser', 'Purchaser'], ['vendor', 'Vendor']]
export const riskLabels: [RiskLevel, string][] = [['green', 'Green'], ['amber', 'Amber'], ['red', 'Red']]
export const findingStatusLabels: [FindingStatus, string][] = [['open', 'Open'], ['resolved', 'Resolved'], ['waived', 'Waived']]

export function label<T extends string>(table: [T, string][], value: T | null | undefined): string {
  return table.find(([v]) => v === value)?.[1] ?? (value ?? '')
}

const actionKindLabels: Record<string, string> = {
  overdue_ordered: 'Overdue search',
  ordered_no_date: 'Missing order date',
  received_not_reviewed: 'Review required',
  open_red_finding: 'Red finding',
}
export function actionKindLabel(kind: string): string {
  return actionKindLabels[kind] ?? kind.replaceAll('_', ' ')
}

// Whether the document names its property yet, by the back end's rule: an
// address of white space alone names none. The sample is written only into a
// document that names none; one that does is answered as it was.
export function hasAddress(property: Pick<SddPropertyInfo, 'address'>): boolean {
  return /[^ \t\r\n\f\v]/.test(property.address)
}

/** A comma-separated field: parts trimmed, empty parts dropped. */
export function splitList(text: string): string[] {
  return text.split(',').map((s) => s.trim()).filter(Boolean)
}
export function joinList(list: string[] | null | undefined): string {
  return (list ?? []).join(', ')
}

/** A new status; ordering, receiving and reviewing fill their date when it is empty, never clearing one. */
export function withSearchStatus(search: SearchItem, status: SearchStatus, today: string = todayIso()): SearchItem {
  const next = { ...search, status }
  if (status === 'ordered' && !next.ordered_date) next.ordered_date = today
  if (status === 'received' && !next.received_date) next.received_date = today
  if (status === 'reviewed' && !next.reviewed_date) next.reviewed_date = today
  return next
}

/** A finding typed by hand; nothing when the title is blank or no search is chosen. */
export function handFinding(input: { searchKey: string; title: string; description: string; risk: RiskLevel }, now: Date = new Date()): FindingInput | null {
  const title = input.title.trim()
  if (!title || !input.searchKey) return null
  return { id: newId(), search_key: input.searchKey, title, description: input.description, risk: input.risk, status: 'open', created_at: now.toISOString() }
}

/** A finding taken from the common-issues library. */
export function libraryFinding(issue: SddCommonIssue, searchKey: string, now: Date = new Date()): Finding {
  return {
    id: newId(), search_key: searchKey, title: issue.title, description: issue.description, risk: issue.risk_level,
    status: 'open', notes: issue.suggested_action, common_issue_id: issue.id, created_at: now.toISOString(),
  }
}

/** Issues whose title, description or category holds the text (case ignored), grouped by category in order of first appearance. */
export function groupIssues(issues: SddCommonIssue[], filter: string): [string, SddCommonIssue[]][] {
  const needle = filter.trim().toLowerCase()
  const groups = new Map<string, SddCommonIssue[]>()
  for (const i of issues) {
    // The category is found by the words its heading shows as well as by its code.
    if (needle && ![i.title, i.description, i.category, codeLabel(i.category)].some((t) => t.toLowerCase().includes(needle))) continue
    const list = groups.get(i.category) ?? []
    list.push(i)
    groups.set(i.category, list)
  }
  return [...groups.entries()]
}

export interface ReminderRow {
  item: SddActionItem
  due: string | null
  overdue: boolean
}

/**
 * The reminders tab's list: a due date from the visible search's order date
 * (read as the back end reads it, so "2026-2-1" is 1 February) plus its
 * turnaround, or the settings' reminder days when it has none, as the
 * evaluation counts it; no due date when the order date is no day, when the
 * settings are not yet known for a search that needs them, or when the sum
 * leaves the calendar. Overdue items first, then by due date, then by title.
 */
export function reminderRows(items: SddActionItem[], detail: SddDetail, defaultDays: number | null, today: string = todayIso()): ReminderRow[] {
  const rows = items.map((item) => {
    const search = detail.searches.find((s) => s.visible && s.key === item.search_key)
    const ordered = storedDay(search?.ordered_date)
    const days = search?.expected_turnaround_days ?? defaultDays
    const due = ordered && days !== null ? storedDay(addDaysIso(ordered, days)) : null
    const overdue = item.kind === 'overdue_ordered' || (due !== null && due < today && item.kind !== 'received_not_reviewed')
    return { item, due, overdue }
  })
  return rows.sort((a, b) => {
    if (a.overdue !== b.overdue) return a.overdue ? -1 : 1
    if (a.due && b.due && a.due !== b.due) return a.due < b.due ? -1 : 1
    return a.item.title.localeCompare(b.item.title)
  })
}

export function countKind(items: SddActionItem[], kind: string): number {
  return items.filter((i) => i.kind === kind).length
}

export interface SddExportType {
  type: string
  label: string
  ext: string
}
export const sddExportTypes: SddExportType[] = [
  { type: 'dd_summary_pdf', label: 'Due Diligence Summary (PDF)', ext: 'pdf' },
  { type: 'dd_summary_docx', label: 'Due Diligence Summary (Word)', ext: 'docx' },
  { type: 'status_certificate_pdf', label: 'Status Certificate (PDF)', ext: 'pdf' },
  { type: 'status_certificate_docx', label: 'Status Certificate (Word)', ext: 'docx' },
  { type: 'chase_letter_pdf', label: 'Chase Letter (PDF)', ext: 'pdf' },
  { type: 'chase_letter_docx', label: 'Chase Letter (Word)', ext: 'docx' },
  { type: 'cover_note_pdf', label: 'Cover Note (PDF)', ext: 'pdf' },
  { type: 'cover_note_docx', label: 'Cover Note (Word)', ext: 'docx' },
  { type: 'checklist_xlsx', label: 'Search Checklist (Excel)', ext: 'xlsx' },
  { type: 'planning_checklist_pdf', label: 'Planning Checklist (PDF)', ext: 'pdf' },
  { type: 'planning_checklist_docx', label: 'Planning Checklist (Word)', ext: 'docx' },
  { type: 'ber_checklist_pdf', label: 'BER Checklist (PDF)', ext: 'pdf' },
  { type: 'ber_checklist_docx', label: 'BER Checklist (Word)', ext: 'docx' },
]

/** The tabs of the workspace; any other sub-page shows the overview. */
export const sddTabs = ['overview', 'checklist', 'findings', 'reminders', 'preview', 'export', 'history'] as const
export type SddTab = (typeof sddTabs)[number]

export function plural(n: number, one: string, many: string): string {
  return n === 1 ? one : many
}

/** "{m} of {n} searches in progress": visible searches neither not required nor reviewed. */
export function inProgressCount(searches: SearchItem[]): { m: number; n: number } {
  const visible = searches.filter((s) => s.visible)
  return { m: visible.filter((s) => s.status !== 'not_required' && s.status !== 'reviewed').length, n: visible.length }
}

export function euro(amount: number | null | undefined): string {
  if (amount === null || amount === undefined) return ''
  return formatEuro(amount)
}
