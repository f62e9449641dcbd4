// The billing screens' pure rules: labels, formats and the figures the
// invoice builder shows before anything is generated.
import { codeLabel } from '../../lib/codeLabel'
import { dateTimeIE, formatShortDate, todayIso } from '../../lib/dates'
import { addCents, formatCents } from '../../lib/money'
import { wholeNumber } from '../../lib/wholeNumber'
import { countIE } from '../../lib/plural'
import type { Invoice, InvoiceStatus, RateRule, StaffMember, StaffRole, TimeEntry, TimeEntryInput, Disbursement, NarrativeMode, InvoiceType, BillingModel } from './api'

export const TOOL_ID = 'time-billing'

/**
 * The tool's own notice: the firm's wording from the billing settings, else
 * the built-in one (never the firm's general disclaimer, which speaks of no
 * figures or fee notes), also while the settings are read.
 */
export const TRB_DISCLAIMER =
  'This tool assists with time recording and billing only. All figures, invoices and fee notes must be reviewed by a qualified solicitor and verified against your practice accounting records. Generated content does not constitute tax or accounting advice.'
export function trbDisclaimer(settings: { disclaimer_text?: string | null } | null | undefined): string {
  const own = settings?.disclaimer_text ?? ''
  return own.trim() ? own : TRB_DISCLAIMER
}

export const workspaceTabs = [
  { id: 'overview', label: 'Overview' },
  { id: 'timer', label: 'Timer' },
  { id: 'time-entries', label: 'Time' },
  { id: 'billing', label: 'Billing' },
  { id: 'disbursements', label: 'Disbursements' },
  { id: 'invoices', label: 'Invoices' },
  { id: 'staff-rates', label: 'Staff & Rates' },
  { id: 'profitability', label: 'Profitability' },
  { id: 'reports', label: 'Reports' },
  { id: 'templates', label: 'Templates' },
  { id: 'settings', label: 'Settings' },
  { id: 'guide', label: 'Guide' },
  { id: 'archive', label: 'Archive' },
  { id: 'export', label: 'Export' },
] as const
export type WorkspaceTab = (typeof workspaceTabs)[number]['id']

export const timeCategories = [
  { value: 'general', label: 'General' },
  { value: 'attendance', label: 'Attendance' },
  { value: 'correspondence', label: 'Correspondence' },
  { value: 'drafting', label: 'Drafting' },
  { value: 'research', label: 'Research' },
  { value: 'court', label: 'Court' },
  { value: 'travel', label: 'Travel' },
  { value: 'admin', label: 'Admin' },
  { value: 'other', label: 'Other' },
] as const

/** Exactly the roles the back end accepts. */
export const staffRoles: readonly { value: StaffRole; label: string }[] = [
  { value: 'solicitor', label: 'Solicitor' },
  { value: 'partner', label: 'Partner' },
  { value: 'trainee', label: 'Trainee' },
  { value: 'legal_executive', label: 'Legal executive' },
  { value: 'secretary', label: 'Secretary' },
  { value: 'other', label: 'Other' },
]

/** The arrangements the Billing tab offers, in its order. */
export const billingModels: readonly { value: BillingModel; label: string }[] = [
  { value: 'hourly', label: 'Hourly' },
  { value: 'fixed', label: 'Fixed fee' },
  { value: 'capped', label: 'Capped' },
  { value: 'blended', label: 'Blended rate' },
  { value: 'staged', label: 'Staged / milestone' },
]

// A block fee is not offered, but an arrangement stored as one (by an older
// copy, or a fixed-fee template) is still named, and kept, as such.
const otherModelLabels: Record<string, string> = { block: 'Block fee' }

/** The models the select lists: those offered, and the stored one when it is none of them. */
export function billingModelOptions(stored: string): readonly { value: string; label: string }[] {
  return billingModels.some((m) => m.value === stored) ? billingModels : [...billingModels, { value: stored, label: modelLabel(stored) }]
}

// The summary mode is stored as "summarised", which the select holds so a
// stored arrangement shows its own mode.
export const narrativeModes: readonly { value: NarrativeMode; label: string }[] = [
  { value: 'detailed', label: 'Detailed' },
  { value: 'summarised', label: 'Summary' },
  { value: 'block', label: 'Block charge' },
]

export const invoiceTypes: readonly { value: InvoiceType; label: string }[] = [
  { value: 'standard', label: 'Standard' },
  { value: 'interim', label: 'Interim' },
  { value: 'final', label: 'Final' },
  { value: 'credit', label: 'Credit' },
]

const statusLabels: Record<InvoiceStatus, string> = { draft: 'Draft', issued: 'Issued', paid: 'Paid', void: 'Void' }
export function invoiceStatusLabel(status: string): string {
  return statusLabels[status as InvoiceStatus] ?? status
}

/**
 * The categories the entry form lists: the time categories, and the entry's
 * own when it is none of them (an automatic entry's "doc_generation"), so the
 * select shows what the entry holds and "General" can still be chosen.
 */
export function categoryOptions(stored: string): readonly { value: string; label: string }[] {
  return timeCategories.some((c) => c.value === stored) ? timeCategories : [...timeCategories, { value: stored, label: categoryLabel(stored) }]
}

/**
 * The members a staff box lists: those offered, and the record's own member
 * when it is not among them (removed since, or for the timer no longer
 * active), named from `known` when it still holds them, else as the time
 * table names them, so the box never shows another member than the record holds.
 */
export function staffOptions(
  staff: readonly Pick<StaffMember, 'id' | 'display_name'>[], stored: string, known: readonly Pick<StaffMember, 'id' | 'display_name'>[] = staff,
): { value: string; label: string }[] {
  const listed = staff.map((s) => ({ value: s.id, label: s.display_name }))
  if (stored === '' || staff.some((s) => s.id === stored)) return listed
  return [...listed, { value: stored, label: known.find((s) => s.id === stored)?.display_name ?? stored.slice(0, 8) }]
}

export function categoryLabel(value: string): string {
  return timeCategories.find((c) => c.value === value)?.label ?? codeLabel(value)
}

export function modelLabel(value: string): string {
  return billingModels.find((m) => m.value === value)?.label ?? otherModelLabels[value] ?? value
}

export const money = formatCents

/** "45m", "1h", "1h 30m". */
export function formatMinutes(minutes: number): string {
  const h = Math.floor(minutes / 60)
  const m = minutes % 60
  if (h === 0) return `${m}m`
  // A firm's hours run to thousands: grouped as every other count is ("1,250h").
  const hours = countIE(h)
  return m === 0 ? `${hours}h` : `${hours}h ${m}m`
}

/** The running time of a timer: "1:02:05" from an hour on, else "1:05"; "—" for a start that is no time. */
export function formatElapsed(startedAt: string, now: number): string {
  const started = Date.parse(startedAt)
  if (Number.isNaN(started)) return '—'
  const s = Math.max(0, Math.floor((now - started) / 1000))
  const h = Math.floor(s / 3600)
  const m = Math.floor((s % 3600) / 60)
  const sec = String(s % 60).padStart(2, '0')
  return h > 0 ? `${h}:${String(m).padStart(2, '0')}:${sec}` : `${m}:${sec}`
}

/** A day with its month shortened, "2026-03-05" as "05 Mar 2026"; "—" when empty. */
export const formatDate = formatShortDate

/**
 * A whole number typed into minutes, days or the invoice sequence: the
 * fraction dropped, no number or one below the least is the least, and one
 * past what the records store held at its top.
 */
export function typedWhole(raw: string, least: number): number {
  return Math.max(least, wholeNumber(Math.floor(Number(raw) || least)))
}

/** The charge of some minutes at an hourly rate, to the nearest cent. */
export function amountFor(rateCents: number, minutes: number): number {
  return Math.round((rateCents * minutes) / 60)
}

export function entryStatus(e: Pick<TimeEntry, 'billed' | 'billable'>): string {
  return e.billed ? 'Billed' : e.billable ? 'WIP' : 'Non-billable'
}

export interface BuilderTotals {
  fees: number
  disbursements: number
  vat: number
  gross: number
}

/** As generation computes them: VAT on the fees alone, never on a disbursement, whatever it bears. */
export function builderTotals(entries: readonly Pick<TimeEntry, 'amount_cents'>[], disbursements: readonly Pick<Disbursement, 'amount_cents' | 'vat_applicable'>[], ratePercent: number): BuilderTotals {
  const fees = entries.reduce((s, e) => addCents(s, e.amount_cents), 0)
  const disb = disbursements.reduce((s, d) => addCents(s, d.amount_cents), 0)
  const vat = vatCents(fees, ratePercent)
  return { fees, disbursements: disb, vat, gross: addCents(addCents(fees, disb), vat) }
}

// VAT on the fees as generation makes it. A typed rate (9.2) is a shade off
// in binary, and the binary product can fall short of a half cent (375 cents
// at 9.2% came to 34 cents, not 35): the rate is taken back to its decimal, to
// nine places, and the product made exactly, a half cent away from zero.
function vatCents(fees: number, ratePercent: number): number {
  if (!Number.isInteger(fees) || !Number.isFinite(ratePercent) || Math.abs(ratePercent) >= 1e6) {
    const raw = (fees * ratePercent) / 100
    return Math.sign(raw) * Math.round(Math.abs(raw))
  }
  const perCent = 100n * 1_000_000_000n
  const product = BigInt(fees) * BigInt(Math.sign(ratePercent) * Math.round(Math.abs(ratePercent) * 1e9))
  const rest = product % perCent
  const away = 2n * (rest < 0n ? -rest : rest) >= perCent ? (product < 0n ? -1n : 1n) : 0n
  return Number(product / perCent + away)
}

export function invoiceLine(inv: Pick<Invoice, 'created_at' | 'gross_cents'>): string {
  return `${dateTimeIE(inv.created_at)} · ${money(inv.gross_cents)} gross`
}

// The Time tab's new entry: its required keys only, six minutes at the first
// listed staff member's rate (an inactive one included: the form lets the
// user choose another before saving).
export function newTimeEntry(
  id: string, matterId: string, staff: readonly Pick<StaffMember, 'id' | 'default_hourly_rate_cents'>[], now: Date = new Date(),
): TimeEntryInput {
  const first = staff[0]
  const rate = first?.default_hourly_rate_cents ?? 25000
  const at = now.toISOString()
  return {
    id, matter_id: matterId, staff_id: first?.id ?? '', entry_date: todayIso(now), duration_minutes: 6, description: '',
    category: 'general', billable: true, billed: false, hourly_rate_cents: rate, amount_cents: amountFor(rate, 6), source: 'manual',
    created_at: at, updated_at: at,
  }
}

// A rule's rate type takes the five texts of the billing arrangements, so it
// is named as the Billing tab names the same arrangement.
const rateTypeLabels: Record<string, string> = Object.fromEntries(billingModels.map((m) => [m.value, m.label]))

/**
 * "Hourly · €250.00/hr · Residential purchase", leaving out the parts a rule
 * does not hold. The rate is the one the rule prices time at: its hourly
 * rate, else its blended rate.
 */
export function ruleLine(rule: Pick<RateRule, 'rate_type' | 'hourly_rate_cents' | 'blended_rate_cents' | 'matter_type'>): string {
  const rate = rule.hourly_rate_cents ?? rule.blended_rate_cents ?? null
  return [
    rateTypeLabels[rule.rate_type] ?? rule.rate_type,
    rate != null ? `${formatCents(rate)}/hr` : '',
    rule.matter_type ? codeLabel(rule.matter_type) : '',
  ].filter(Boolean).join(' · ')
}

/** The first 800 characters of a template's text, with "…" after a longer one. */
export function bodyExcerpt(body: string): string {
  const chars = Array.from(body)
  return chars.length > 800 ? `${chars.slice(0, 800).join('')}…` : body
}
