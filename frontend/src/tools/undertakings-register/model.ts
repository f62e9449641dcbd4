// The register's pure rules and option lists: what the screens show and
// build, kept apart from them so that they can be tested alone.
import type { Direction, RegisterFilter, UndertakingStatus, Undertaking, UrMatterDetail, UrRegisterEntry, UrTemplate } from './api'
import { storedDay, todayIso, wholeDaysUntilDay } from '../../lib/dates'
import { newId } from '../../lib/ids'

export const TOOL_ID = 'undertakings-register'

export const undertakingStatusLabels: readonly { value: UndertakingStatus; label: string }[] = [
  { value: 'draft', label: 'Draft' },
  { value: 'active', label: 'Active' },
  { value: 'pending_fulfilment', label: 'Pending fulfilment' },
  { value: 'fulfilled', label: 'Fulfilled' },
  { value: 'breached', label: 'Breached' },
  { value: 'discharged', label: 'Discharged' },
  { value: 'waived', label: 'Waived' },
  { value: 'expired', label: 'Expired' },
]
export const matterStatusOptions = [
  { value: 'draft', label: 'Draft' },
  { value: 'active', label: 'Active' },
  { value: 'monitoring', label: 'Monitoring' },
  { value: 'complete', label: 'Complete' },
  { value: 'archived', label: 'Archived' },
] as const
export const directionOptions = [{ value: 'given', label: 'Given' }, { value: 'received', label: 'Received' }] as const
export const directionLabel = (d: Direction): string => directionOptions.find((o) => o.value === d)?.label ?? d
export const priorityOptions = [
  { value: 'low', label: 'Low' }, { value: 'normal', label: 'Normal' }, { value: 'high', label: 'High' }, { value: 'critical', label: 'Critical' },
] as const
export const riskOptions = [
  { value: 'low', label: 'Low' }, { value: 'medium', label: 'Medium' }, { value: 'high', label: 'High' }, { value: 'critical', label: 'Critical' },
] as const
export const chaseTypeOptions = [
  { value: 'reminder', label: 'Reminder' }, { value: 'chase', label: 'Chase letter' }, { value: 'phone', label: 'Phone call' }, { value: 'email', label: 'Email' },
] as const
export const exportDocuments = [
  { id: 'register_pdf', label: 'Undertakings Register (PDF)', ext: 'PDF' },
  { id: 'register_docx', label: 'Undertakings Register (Word)', ext: 'DOCX' },
  { id: 'register_table_pdf', label: 'Register table (PDF)', ext: 'PDF' },
  { id: 'register_xlsx', label: 'Undertakings Register (Excel)', ext: 'XLSX' },
  { id: 'chase_letter_pdf', label: 'Chase Letter (PDF)', ext: 'PDF' },
  { id: 'fulfilment_letter_pdf', label: 'Fulfilment Letter (PDF)', ext: 'PDF' },
  { id: 'cover_letter_pdf', label: 'Cover Letter (PDF)', ext: 'PDF' },
] as const

export const workspaceTabs = [
  { id: 'overview', label: 'Overview' },
  { id: 'undertakings', label: 'Undertakings' },
  { id: 'entry', label: 'Entry' },
  { id: 'calendar', label: 'Calendar' },
  { id: 'library', label: 'Library' },
  { id: 'chase', label: 'Chase' },
  { id: 'export', label: 'Export' },
  { id: 'history', label: 'History' },
] as const

export function statusLabel(s: string): string {
  return undertakingStatusLabels.find((o) => o.value === s)?.label ?? s
}

export function addDays(day: string, n: number): string {
  const d = new Date(`${day}T00:00:00Z`)
  d.setUTCDate(d.getUTCDate() + n)
  return d.toISOString().slice(0, 10)
}

export function newUndertaking(matterId: string, direction: Direction = 'given', now: Date = new Date()): Undertaking {
  const at = now.toISOString()
  return {
    id: newId(), matter_id: matterId, reference_code: null, title: '', description: '', category: 'general', direction,
    counterparty: null, status: 'draft', priority: 'normal', risk_level: 'medium', due_date: null, reminder_date: null,
    fulfilled_date: null, breach_date: null, template_key: null, source_tool: 'manual', source_ref: null, notes: null,
    chase_required: false, sort_order: 0, created_at: at, updated_at: at,
  }
}

export function newTemplate(now: Date = new Date()): UrTemplate {
  const at = now.toISOString()
  return {
    id: newId(), template_key: `custom_${newId().slice(0, 8)}`, category: 'general', title: '', body_template: '',
    direction: 'given', default_due_days: null, risk_level: 'medium', is_system: false, sort_order: 0, created_at: at, updated_at: at,
  }
}

/** The other side: the vendor's solicitor, else the purchaser's, else (for the entry tab) the first names. */
export function proposedCounterparty(d: UrMatterDetail, withNames = false): string | null {
  const p = d.parties
  return p.vendor_solicitor || p.purchaser_solicitor || (withNames ? p.vendor_names[0] || p.purchaser_names[0] || null : null)
}

/** An undertaking made from a template in the library: its wording, category, key and risk. */
export function fromTemplate(matterId: string, t: UrTemplate, counterparty: string | null, now: Date = new Date()): Undertaking {
  return {
    ...newUndertaking(matterId, t.direction, now),
    title: t.title, description: t.body_template, category: t.category, template_key: t.template_key, risk_level: t.risk_level, counterparty,
  }
}

export type Light = 'green' | 'amber' | 'red'

/** A light as the screen names it in words. */
export const lightLabel: Record<Light, string> = { green: 'Green', amber: 'Amber', red: 'Red' }

/** Red once past due (the user's day), amber while the start of the due day is at most 7 whole days away. */
export function undertakingTrafficLight(u: Undertaking, now: Date = new Date()): Light {
  if (u.status === 'fulfilled' || u.status === 'discharged') return 'green'
  if (u.status === 'breached') return 'red'
  if (!u.due_date || !['draft', 'active', 'pending_fulfilment'].includes(u.status)) return 'green'
  const due = storedDay(u.due_date)
  if (due !== null && due < todayIso(now)) return 'red'
  const days = wholeDaysUntilDay(u.due_date, now)
  return days !== null && days <= 7 ? 'amber' : 'green'
}

export function isOverdue(u: Undertaking, today: string = todayIso()): boolean {
  const due = storedDay(u.due_date)
  return ['draft', 'active', 'pending_fulfilment'].includes(u.status) && due !== null && due < today
}

/** What "Breach" sends: breached, the breach date kept or today, chase flagged. */
export function markedBreached(u: Undertaking, today: string = todayIso()): Undertaking {
  return { ...u, status: 'breached', breach_date: u.breach_date ?? today, chase_required: true }
}

export const emptyFilter: RegisterFilter = {
  status: null, statuses: null, category: null, direction: null, due_before: null, due_after: null,
  search: null, chase_required: null, profile_id: null, overdue: null,
}

export type Counter = 'total' | 'open' | 'overdue' | 'week' | 'chase'

/** The filter a counter card sets. */
export function counterFilter(counter: Counter, current: RegisterFilter, today: string = todayIso()): RegisterFilter {
  const kept = { ...emptyFilter, search: current.search, category: current.category, profile_id: current.profile_id }
  switch (counter) {
    case 'open': return { ...kept, statuses: ['active', 'pending_fulfilment'] }
    case 'overdue': return { ...kept, overdue: true }
    case 'week': return { ...kept, due_after: today, due_before: addDays(today, 7) }
    case 'chase': return { ...kept, chase_required: true }
    default: return kept
  }
}

/** A CSV cell: quoted, inner quotes doubled, and a leading = + - @ made inert. */
export function csvCell(value: string): string {
  const safe = /^[=+\-@]/.test(value) ? `'${value}` : value
  return `"${safe.replace(/"/g, '""')}"`
}

export const csvHeader = ['title', 'direction', 'status', 'due_date', 'counterparty', 'chase_required', 'matter_title',
  'matter_reference', 'client_name', 'matter_id', 'undertaking_id'] as const

export function registerCsv(rows: UrRegisterEntry[]): string {
  // The header is the column names as they are; only values are quoted.
  const lines = [csvHeader.join(',')]
  for (const r of rows) {
    const u = r.undertaking
    lines.push([u.title, u.direction, u.status, u.due_date ?? '', u.counterparty ?? '', u.chase_required ? 'yes' : 'no',
      r.matter_title, r.matter_reference ?? '', r.client_name ?? '', r.matter_id, u.id].map(csvCell).join(','))
  }
  // Every line, the last too, ends with CR LF.
  return lines.map((l) => `${l}\r\n`).join('')
}

export function csvFileName(direction: Direction, now: Date = new Date()): string {
  return `undertakings-register-${direction}-${todayIso(now)}.csv`
}

/** "a, b ,, c" → ["a", "b", "c"]. */
export function splitNames(text: string): string[] {
  return text.split(',').map((s) => s.trim()).filter((s) => s.length > 0)
}
