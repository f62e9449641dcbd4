// The leasehold screens' pure rules: the document completed so every tab
// finds its sections, the option lists and labels, the figures the tabs show,
// and the edits that carry a date with them.
import { templateGenerateStep, type TemplateToolWords } from '../../components/tool/templates/words'
import { formatEuro } from '../../lib/money'
import { ratioHalfUp } from '../../lib/ratio'
import type {
  ChecklistItem,
  ComplianceState,
  ExecutionChecklistItem,
  LeaseReview,
  LmudDetail,
  LmudMode,
  PropertyLink,
  QueryEntry,
  TrackersState,
} from './api'
import { readDateField, todayIso } from '../../lib/dates'

export const TOOL_ID = 'leasehold-mud'

/** What the tool calls its documents on the shared template screens. */
export const leaseholdWords: TemplateToolWords = {
  toolName: 'Leasehold & MUD',
  typeNoun: 'document type',
  docNoun: 'document',
  textSaved: 'Declaration text saved',
  // The leasehold screens give a failed action's own words, never the back end's.
  failWording: 'fixed-own',
  guide: {
    customised: 'leasehold or MUD document template',
    select: ' and select a document type (e.g. deed of assignment, service charge certificate, MUD compliance).',
    upload: ' and upload your firm template file.',
    example: '{{property_address}}',
    ...templateGenerateStep,
  },
}

export const workspaceTabs = [
  'overview', 'property', 'checklist', 'compliance', 'lease-review', 'calculators', 'trackers', 'queries',
  'generate', 'templates', 'execution', 'guide', 'archive', 'export', 'history',
] as const
export type WorkspaceTab = (typeof workspaceTabs)[number]

export const tabLabels: Record<WorkspaceTab, string> = {
  overview: 'Overview', property: 'Property', checklist: 'Checklist', compliance: 'Compliance',
  'lease-review': 'Lease review', calculators: 'Calculators', trackers: 'Trackers', queries: 'Queries',
  generate: 'Generate', templates: 'Templates', execution: 'Execution', guide: 'Guide', archive: 'Archive',
  export: 'Export', history: 'History',
}

export const BUILTIN_DISCLAIMER =
  'This tool assists with leasehold and multi-unit development conveyancing only. All documents, calculations and compliance checks must be reviewed by a qualified solicitor. Generated content does not constitute legal advice.'

export const checklistStatuses: [string, string][] = [
  ['pending', 'Pending'], ['in_progress', 'In progress'], ['complete', 'Complete'], ['na', 'N/A'], ['blocked', 'Blocked'],
]
export const complianceStepStatuses: [string, string][] = [
  ['not_started', 'Not started'], ['verified', 'Verified'], ['outstanding', 'Outstanding'], ['waived', 'Waived'],
]
export const queryStatuses: [string, string][] = [['open', 'Open'], ['raised', 'Raised'], ['replied', 'Replied'], ['closed', 'Closed']]
export const riskSeverities: [string, string][] = [['low', 'Low'], ['medium', 'Medium'], ['high', 'High'], ['critical', 'Critical']]
export const severityLabel = (s: string) => riskSeverities.find(([v]) => v === s)?.[1] ?? s
export const executionStatuses: [string, string][] = [['pending', 'Pending'], ['complete', 'Complete'], ['na', 'N/A']]
export const modes: [LmudMode, string][] = [['leasehold', 'Leasehold'], ['full_mud', 'Full MUD']]

export const modeLabel = (mode: string | null | undefined) => (mode === 'full_mud' ? 'Full MUD' : 'Leasehold')

export const templateCategories: [string, string][] = [
  ['contract_special_conditions', 'Contract special conditions'],
  ['requisitions_leasehold', 'Requisitions — leasehold'],
  ['closing_mud_apportionment', 'Closing & MUD apportionment'],
  ['deed_of_assignment', 'Deed of assignment'],
  ['share_transfer', 'Share transfer'],
  ['sinking_fund_cert', 'Sinking fund certificate'],
  ['service_charge_cert', 'Service charge certificate'],
  ['deed_of_covenant', 'Deed of covenant'],
  ['house_rules', 'House rules'],
  ['mud_act_compliance', 'MUD Act compliance'],
  ['insurance_compliance', 'Insurance compliance'],
  ['general_leasehold', 'General leasehold'],
  ['custom_blank', 'Custom blank'],
]
export const categoryLabel = (c: string) => templateCategories.find(([v]) => v === c)?.[1] ?? c

const clauseCategories: Record<string, string> = {
  service_charge: 'Service charge', repair: 'Repair', insurance: 'Insurance', assignment: 'Assignment', other: 'Other',
}
export const clauseCategoryLabel = (c: string) => clauseCategories[c] ?? c

const emptyProperty = (): PropertyLink => ({
  property_address: '', folio_number: '', unit_number: '', development_name: '', management_company: '',
  owners_management_company: '', tenure: '', lease_term: null, ground_rent: null, parking_space: null, storage_unit: null,
})
const emptyCompliance = (): ComplianceState => ({
  mud_act_registered: false, build_mgmt_plan_filed: false, annual_return_filed: false, sinking_fund_established: false,
  insurance_certificate_received: false, service_charge_budget_received: false, steps: [], last_reviewed_at: null,
})
const emptyLeaseReview = (): LeaseReview => ({
  lease_date: null, lessor_name: null, term_years: null, unexpired_term: null, ground_rent_amount: null,
  ground_rent_frequency: null, rent_revision_clause: null, assignment_restrictions: null, consent_required: false,
  consent_obtained: false, deed_of_covenant_required: false, certificate_of_title_required: false, review_notes: null,
})
const emptyTrackers = (): TrackersState => ({
  assignment_consent_tracker: '', certificate_tracker: '', share_transfer_tracker: '', lender_requirements_tracker: '',
  management_company_tracker: '',
})

/** The document with every section present, whatever the answer left out. */
export function completeDetail(raw: Partial<LmudDetail> & { matter_id: string }): LmudDetail {
  const d = raw as Partial<LmudDetail>
  return {
    ...(raw as LmudDetail),
    meta: { notes: null, last_generated_at: null, ...d.meta, mode: d.meta?.mode ?? 'leasehold', catalog_version: d.meta?.catalog_version || '2026.1' },
    property: d.property ?? emptyProperty(),
    checklist: d.checklist ?? [],
    compliance: d.compliance ? { ...emptyCompliance(), ...d.compliance, steps: d.compliance.steps ?? [] } : emptyCompliance(),
    lease_review: d.lease_review ? { ...emptyLeaseReview(), ...d.lease_review } : emptyLeaseReview(),
    apportionment: d.apportionment
      ? { ...d.apportionment, lines: d.apportionment.lines ?? [] }
      : { completion_date: null, service_charge_year_end: null, service_charge_annual: null, insurance_annual: null, management_fee_annual: null, lines: [], net_adjustment: null, notes: null },
    trackers: d.trackers ?? emptyTrackers(),
    risks: d.risks ?? [],
    queries: d.queries ?? [],
    execution_checklist: d.execution_checklist ?? [],
    mud_constitution: d.mud_constitution ?? null,
    recent_documents: d.recent_documents ?? [],
    suggestions: d.suggestions ?? [],
  }
}

const isDone = (s: string) => s === 'complete' || s === 'na'
export const checklistDone = (items: ChecklistItem[]) => items.filter((i) => isDone(i.status)).length

/** Sections in order of first appearance, each with its items by `sort_order` (ties in list order). */
export function checklistSections(items: ChecklistItem[]): { section: string; items: ChecklistItem[] }[] {
  const out: { section: string; items: ChecklistItem[] }[] = []
  for (const item of items) {
    let group = out.find((g) => g.section === item.section)
    if (!group) out.push((group = { section: item.section, items: [] }))
    group.items.push(item)
  }
  for (const g of out) g.items = g.items.map((item, i) => ({ item, i })).sort((a, b) => a.item.sort_order - b.item.sort_order || a.i - b.i).map((x) => x.item)
  return out
}

/** The share of complete steps in whole per cent, halves going up; no steps counts as one. */
export function executionPercent(items: ExecutionChecklistItem[]): number {
  const done = items.filter((i) => i.status === 'complete').length
  return ratioHalfUp(done * 100, Math.max(items.length, 1))
}

/** A new open query with an id from the clock. */
export function newQuery(now = Date.now()): QueryEntry {
  return { id: `custom_${now}`, category: 'General', text: '', status: 'open', raised_at: null, reply_text: null, replied_at: null, assignee: null }
}

/** The reply as typed; its date follows whether there is one. */
export function withReply(q: QueryEntry, reply: string, now = new Date()): QueryEntry {
  return { ...q, reply_text: reply, replied_at: reply ? todayIso(now) : null }
}

/** The first ten characters of a stored date, for a date input. */
export const dateInputValue = (v: string | null | undefined) => (v ?? '').slice(0, 10)
/**
 * A stored lease date for its date input. The screen stores "%Y-%m-%d", but a
 * lease date from an older build or an import may be written day first,
 * "01/06/2001" or "01-06-2001", the forms the lease term calculation also
 * reads: such a date is shown as the day it names (not as an empty box while
 * the calculation and the documents go on using it), and the stored text is
 * kept until the user changes the date. Anything else shows as no date.
 */
export function leaseDateInputValue(v: string | null | undefined): string {
  const t = (v ?? '').trim()
  if (!/^\d{1,2}([/-])\d{1,2}\1\d{4}$/.test(t)) return dateInputValue(v)
  const r = readDateField(t)
  return r.ok ? r.value : ''
}
/** A date input's value as stored: cleared is null. */
export const dateFromInput = (v: string) => (v ? v : null)

export function formatMoney(v: unknown): string {
  return typeof v === 'number' && Number.isFinite(v) ? formatEuro(v) : '—'
}

export const capitalise = (s: string) => (s ? s[0].toUpperCase() + s.slice(1) : s)
export const directionLabel = (s: string) => capitalise(s.replace(/_/g, ' '))

/** A compliance step's field changed in the one step at its place. A step
 * list may repeat a key, and an edit made on one such step is that step's
 * alone: the others keep their own status, notes and evidence. */
export function patchStepAt<T>(steps: T[], at: number, patch: Partial<T>): T[] {
  return steps.map((s, n) => (n === at ? { ...s, ...patch } : s))
}

/** The matters of the list that use the tool, as primary or attached. */
export function mattersUsingTool<M extends { primary_tool_id?: string | null; attached_tool_ids?: string[] | null }>(matters: M[]): M[] {
  return matters.filter((m) => m.primary_tool_id === TOOL_ID || (m.attached_tool_ids ?? []).includes(TOOL_ID))
}
