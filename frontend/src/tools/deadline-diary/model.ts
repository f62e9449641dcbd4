// The diary's front-end tables and rules: labels, the risk a badge shows,
// the overdue/today/this-week tests, the new-deadline defaults, the offsets
// field, the reminder alert batch and the calendar's events.
import type { CalendarEntry, CourtVacationDay, DdMatterDetail, Deadline, DiaryReminder, RiskLevel } from './api'
import { storedDay, todayIso, wholeDaysUntilDay } from '../../lib/dates'
import { newId } from '../../lib/ids'
import { wholeNumber } from '../../lib/wholeNumber'
import { blankAsNull } from '../../lib/blankAsNull'

export const TOOL_ID = 'deadline-diary'

export const diaryCategoryLabels: ReadonlyArray<[string, string]> = [
  ['general', 'General'], ['conveyancing', 'Conveyancing'], ['stamp_duty', 'Stamp duty'], ['litigation', 'Litigation'],
  ['searches', 'Searches'], ['undertakings', 'Undertakings'], ['probate', 'Probate'], ['court', 'Court'],
  ['compliance', 'Compliance'], ['finance', 'Finance'],
]
export const statuses: ReadonlyArray<[string, string]> = [['pending', 'Pending'], ['completed', 'Completed'], ['postponed', 'Postponed']]
export const priorities: ReadonlyArray<[string, string]> = [['low', 'Low'], ['normal', 'Normal'], ['high', 'High'], ['critical', 'Critical']]
export const sources: ReadonlyArray<[string, string]> = [['manual', 'Manual'], ['auto', 'Auto-synced'], ['suggested', 'Suggested']]
export const riskLevels: ReadonlyArray<[RiskLevel, string]> = [['low', 'Low'], ['medium', 'Medium'], ['high', 'High'], ['critical', 'Critical']]
export const matterStatuses: ReadonlyArray<[string, string]> = [
  ['draft', 'Draft'], ['active', 'Active'], ['monitoring', 'Monitoring'], ['complete', 'Complete'], ['archived', 'Archived'],
]
export const exportDocuments: ReadonlyArray<{ id: string; label: string; ext: string }> = [
  { id: 'summary_report_pdf', label: 'Deadline Diary Summary (PDF)', ext: '.pdf' },
  { id: 'summary_report_docx', label: 'Deadline Diary Summary (Word)', ext: '.docx' },
  { id: 'chase_letter_pdf', label: 'Chase Letter (PDF)', ext: '.pdf' },
  { id: 'chase_letter_docx', label: 'Chase Letter (Word)', ext: '.docx' },
  { id: 'critical_path_report_pdf', label: 'Critical Path Report (PDF)', ext: '.pdf' },
  { id: 'critical_path_report_docx', label: 'Critical Path Report (Word)', ext: '.docx' },
  { id: 'diary_xlsx', label: 'Diary Spreadsheet (Excel)', ext: '.xlsx' },
  { id: 'calendar_ics', label: 'Calendar Export (ICS)', ext: '.ics' },
]
export const workspaceTabs = [
  { id: 'overview', label: 'Overview' }, { id: 'deadlines', label: 'Deadlines' }, { id: 'calendar', label: 'Calendar' },
  { id: 'reminders', label: 'Reminders' }, { id: 'critical-path', label: 'Critical path' }, { id: 'library', label: 'Library' },
  { id: 'export', label: 'Export' }, { id: 'history', label: 'History' },
] as const

export const DISCLAIMER =
  'This deadline diary is prepared for professional use only and does not constitute legal advice. Deadlines should be verified against contracts, court orders, and correspondence before relying on dates shown here.'

function labelOf(table: ReadonlyArray<[string, string]>, key: string): string {
  return table.find(([k]) => k === key)?.[1] ?? key.replace(/_/g, ' ')
}
export const categoryLabel = (k: string) => labelOf(diaryCategoryLabels, k)
export const statusLabel = (k: string) => labelOf(statuses, k)
export const priorityLabel = (k: string) => labelOf(priorities, k)
export const sourceLabel = (k: string) => labelOf(sources, k)
export const riskLabel = (k: string) => labelOf(riskLevels, k)

// The key dates a suggestion counts from, as a solicitor names them: the
// back end gives the reason as "Triggered by <key date's stored name>".
const suggestionTriggers: ReadonlyArray<[string, string]> = [
  ['completion', 'the completion date'], ['execution_date', 'the execution date'],
  ['stamp_duty_due', 'the stamp duty due date'], ['contract_signed', 'the contract signed date'],
  ['instruction_date', 'the instruction date'], ['filing_deadline', 'the filing deadline'],
]
export function suggestionReasonText(reason: string): string {
  const m = /^Triggered by (\S+)$/.exec(reason)
  return m ? `Triggered by ${labelOf(suggestionTriggers, m[1])}` : reason
}

export const riskColours: Record<RiskLevel, string> = {
  low: 'bg-emerald-100 text-emerald-900 border-emerald-300',
  medium: 'bg-amber-100 text-amber-900 border-amber-300',
  high: 'bg-orange-100 text-orange-900 border-orange-300',
  critical: 'bg-red-100 text-red-900 border-red-300',
}

export function addDays(date: string, days: number): string {
  const d = new Date(`${date}T00:00:00Z`)
  d.setUTCDate(d.getUTCDate() + days)
  return d.toISOString().slice(0, 10)
}

/** The risk a badge shows: the due date and priority can raise the stored level. */
export function deadlineRiskLevel(d: Pick<Deadline, 'priority' | 'status' | 'due_date' | 'risk_level'>, now: Date = new Date()): RiskLevel {
  if (d.priority === 'critical') return 'critical'
  const today = todayIso(now)
  // The day a stored date names ("2025-6-1" is 1 June), as the back end reads it; other text as it stands.
  const due = d.due_date ? storedDay(d.due_date) ?? d.due_date : null
  if (d.status === 'pending' && due && due < today) return d.priority === 'high' ? 'critical' : 'high'
  if (!d.due_date) return d.risk_level
  const days = wholeDaysUntilDay(d.due_date, now)
  if (days === null) return d.risk_level
  if (days <= 3) return d.priority === 'high' ? 'high' : 'medium'
  if (days <= 7) return 'medium'
  return d.risk_level
}

// A stored date text as a count of days, read as the back end reads it (a
// year of up to four digits, a month and a day of one or two); any other
// text, or a day no calendar has, is no date.
function dayNumber(text: string): number | null {
  const m = /^(\d{1,4})-(\d{1,2})-(\d{1,2})$/.exec(text)
  if (!m) return null
  const [y, mo, d] = [Number(m[1]), Number(m[2]) - 1, Number(m[3])]
  const at = new Date(0)
  at.setUTCFullYear(y, mo, d)
  if (at.getUTCFullYear() !== y || at.getUTCMonth() !== mo || at.getUTCDate() !== d) return null
  return Math.round(at.getTime() / 86_400_000)
}

/**
 * Whole days from `today` to the day a deadline now falls: the date it was
 * postponed to where it has one, else its due date; null when that text is
 * no date. The matter's figures count by it as the firm's do, so a postponed
 * deadline whose new date has passed is overdue on the matter too.
 */
export function daysUntilEffective(d: Pick<Deadline, 'due_date' | 'postponed_to'>, today: string): number | null {
  const text = d.postponed_to ?? d.due_date
  const day = text == null ? null : dayNumber(text)
  const now = dayNumber(today)
  return day === null || now === null ? null : day - now
}

// Overdue while not completed, pending or postponed alike; due today and this
// week whatever the status, as the diary's figures everywhere count them.
export const isOverdue = (d: Deadline, today: string) => d.status !== 'completed' && (daysUntilEffective(d, today) ?? 0) < 0
export const isDueToday = (d: Deadline, today: string) => daysUntilEffective(d, today) === 0
export const isDueThisWeek = (d: Deadline, today: string) => {
  const days = daysUntilEffective(d, today)
  return days !== null && days >= 0 && days <= 7
}

export function newDeadline(matterId: string, now: Date = new Date()): Deadline {
  const at = now.toISOString()
  return {
    id: newId(), matter_id: matterId, title: '', description: '', due_date: null, due_time: null,
    category: 'general', priority: 'normal', status: 'pending', assigned_profile_id: null, source_type: 'manual',
    source_tool: 'manual', source_ref: null, source_key: null, recurrence_rule_json: null, recurrence_parent_id: null,
    tool_links_json: [], risk_level: 'medium', is_critical_path: false, completed_at: null, completed_by_profile_id: null,
    postponed_to: null, postpone_reason: null, postponed_at: null, visibility: 'internal', sort_order: 0, created_at: at, updated_at: at,
  }
}

export function defaultDetail(matterId: string, now: Date = new Date()): DdMatterDetail {
  const at = now.toISOString()
  return {
    schema_version: 1, matter_id: matterId,
    meta: { status: 'draft', notes: null, catalog_version: '2026.1', last_synced_at: null, simple_view: false },
    property: { address: '', county: null, eircode: null }, deadlines: [], created_at: at, updated_at: at,
  }
}

/**
 * The offsets typed as "7, 3, 1": each comma-separated piece's leading whole
 * number; pieces without one are dropped; nothing left keeps `current`.
 */
export function parseOffsets(text: string, current: number[]): number[] {
  const out: number[] = []
  for (const piece of text.split(',')) {
    const m = /^[+-]?\d+/.exec(piece.trim())
    if (m) out.push(wholeNumber(parseInt(m[0], 10)))
  }
  return out.length ? out : current
}

export const formatOffsets = (offsets: number[]) => offsets.join(', ')

/** The reminders due by today, as one batch; null when none are. */
export function dueReminderBatch(reminders: DiaryReminder[], today: string): { key: string; due: DiaryReminder[] } | null {
  const due = reminders.filter((r) => r.status === 'pending' && r.reminder_date <= today)
  if (!due.length) return null
  return { key: due.map((r) => r.id).join(','), due }
}

/** The toast of a batch: one reminder by name, several by count. */
export function reminderToast(due: DiaryReminder[]): { title: string; description: string } {
  if (due.length === 1) {
    const r = due[0]
    return { title: `Deadline reminder: ${r.deadline_title}`, description: blankAsNull(r.matter_reference) ? `${r.matter_title} (${r.matter_reference})` : r.matter_title }
  }
  return { title: `${due.length} deadline reminders due`, description: 'Open Deadline & Diary Tracker to review.' }
}

export interface DiaryCalendarEvent {
  date: string
  matterId: string | null
  matterTitle: string
  matterReference: string | null
  deadlineId: string
  title: string
  category: string
  priority: string
  status: string
  risk: RiskLevel
  critical: boolean
  kind: string
}

export function eventOfEntry(e: CalendarEntry, now: Date = new Date()): DiaryCalendarEvent {
  return {
    date: e.event_date, matterId: e.matter_id, matterTitle: e.matter_title, matterReference: e.matter_reference,
    deadlineId: e.deadline.id, title: e.deadline.title || 'Untitled deadline', category: e.deadline.category,
    priority: e.deadline.priority, status: e.deadline.status, risk: deadlineRiskLevel(e.deadline, now),
    critical: e.deadline.is_critical_path, kind: e.event_kind,
  }
}

export function vacationEvent(day: CourtVacationDay): DiaryCalendarEvent {
  return {
    date: day.date, matterId: null, matterTitle: 'Firm diary', matterReference: null, deadlineId: `vacation-${day.date}`,
    title: day.label, category: 'court_vacation', priority: 'low', status: 'pending', risk: 'low', critical: false, kind: 'court_vacation',
  }
}

/**
 * The day ("yyyy-MM-dd") an event falls on, read as the back end reads it
 * when it puts the event in a month: a postponement written "2025-3-25" is
 * the 25th of March. A text that is no plain date (a time stamp) keeps its
 * first ten characters.
 */
export function eventDay(e: Pick<DiaryCalendarEvent, 'date'>): string {
  return storedDay(e.date) ?? e.date.slice(0, 10)
}

const riskRank: Record<string, number> = { critical: 0, high: 1, medium: 2, low: 3 }
/** Events by day ("yyyy-MM-dd"), each day's riskiest first. */
export function eventsByDay(events: DiaryCalendarEvent[]): Map<string, DiaryCalendarEvent[]> {
  const out = new Map<string, DiaryCalendarEvent[]>()
  for (const e of events) {
    const k = eventDay(e)
    out.set(k, [...(out.get(k) ?? []), e])
  }
  for (const list of out.values()) list.sort((a, b) => (riskRank[a.risk] ?? 4) - (riskRank[b.risk] ?? 4))
  return out
}

// The month's calendar grid is the one every calendar of the program lays out.
export { monthGrid } from '../../lib/dates'
