// The inheritance tax tool's rules on the page: its tabs, words and formats,
// the small gift exemption tracker and the new rows the estate form adds.
import { newId } from '../../lib/ids'
import type { AssetType, Beneficiary, DisponerFarming, EstateAsset, EstateType, InheritanceTaxDetail, ItMatterContext, LifetimeGift, ProbateChecklistItem, RelationshipGroup, ReliefAnswers } from './api'
import { formatEuro, readEuroAmount } from '../../lib/money'
import { percentHalfUp } from '../../lib/ratio'
import { todayIso } from '../../lib/dates'

export const TOOL_ID = 'inheritance-tax'
export const RULES_VERSION = '2026.4'
export const AUTOSAVE_MS = 600
export const SMALL_GIFT_EXEMPTION = 3000

export const workspaceTabs = [
  { id: 'overview', label: 'Overview' },
  { id: 'estate', label: 'Estate' },
  { id: 'cat', label: 'CAT' },
  { id: 'probate', label: 'Probate' },
  { id: 'export', label: 'Export' },
  { id: 'history', label: 'History' },
] as const
export type WorkspaceTab = (typeof workspaceTabs)[number]['id']

export const disclaimerText =
  'This tool assists with CAT and probate preparation only. Verify all calculations with Revenue and seek professional advice before filing returns or applying for a grant.'

// The group thresholds in force for deaths from 2 October 2024 (the back end
// takes each estate's from its date of death, from its dated table).
export const currentThresholds: Record<RelationshipGroup, number> = { group_a: 400000, group_b: 40000, group_c: 20000 }
export const CAT_RATE_PCT = 33

export const groupOptions: ReadonlyArray<{ id: RelationshipGroup; label: string }> = [
  { id: 'group_a', label: 'Group A (child / minor child of deceased child)' },
  { id: 'group_b', label: 'Group B (sibling, niece/nephew, grandchild)' },
  { id: 'group_c', label: 'Group C (other)' },
]
export const groupShort: Record<RelationshipGroup, string> = { group_a: 'Group A', group_b: 'Group B', group_c: 'Group C' }
export function groupLabel(g: string): string {
  return groupOptions.find((o) => o.id === g)?.label ?? g
}

export const assetTypeOptions: ReadonlyArray<{ id: AssetType; label: string }> = [
  { id: 'property', label: 'House or other property' },
  { id: 'cash', label: 'Cash and deposits' },
  { id: 'shares', label: 'Shares' },
  { id: 'business', label: 'Business assets' },
  { id: 'agricultural', label: 'Agricultural property (farm)' },
  { id: 'foreign', label: 'Foreign asset' },
  { id: 'other', label: 'Other' },
]

// How the deceased used a piece of farmland over the period the farming test
// counts; the back end decides from the date of death whether it is asked.
export const disponerFarmingOptions: ReadonlyArray<{ id: DisponerFarming; label: string }> = [
  { id: 'farmed_half_working_time', label: 'Farmed it on a commercial basis, for more than half of their normal working time' },
  { id: 'farmed_with_qualification', label: 'Farmed it on a commercial basis, holding an agricultural qualification' },
  { id: 'leased_to_farmer', label: 'Leased it to someone who farmed it in either of those ways' },
  { id: 'not_met', label: 'None of these' },
]

export const estateTypeOptions: ReadonlyArray<{ id: EstateType; label: string }> = [
  { id: 'testate', label: 'Testate (will)' },
  { id: 'intestate', label: 'Intestate' },
  { id: 'lifetime_gifts_only', label: 'Lifetime gifts only' },
]
/** The estate type as the overview names it: "Lifetime Gifts Only". */
export function estateTypeWords(t: string): string {
  return t.split('_').map((w) => (w ? w[0].toUpperCase() + w.slice(1) : w)).join(' ')
}

export const exportDocuments: ReadonlyArray<{ id: string; label: string; extension: string }> = [
  { id: 'cat_summary_pdf', label: 'CAT Summary', extension: 'pdf' },
  { id: 'cat_summary_docx', label: 'CAT Summary', extension: 'docx' },
  { id: 'it15_style_pdf', label: 'CAT Return Schedule', extension: 'pdf' },
  { id: 'it38_mapping_xlsx', label: 'IT38 CAT Return Mapping', extension: 'xlsx' },
  { id: 'grant_support_pdf', label: 'Grant Application Support', extension: 'pdf' },
  { id: 'executor_letter_pdf', label: 'Executor Letter', extension: 'pdf' },
  { id: 'breakdown_xlsx', label: 'CAT Breakdown', extension: 'xlsx' },
]

/** "€1,234.50". */
export function formatMoney(euros: number | null | undefined): string {
  return formatEuro(Number.isFinite(euros) ? (euros as number) : 0)
}
/** "€400,000" (thresholds). */
export function formatWholeEuros(euros: number): string {
  return `€${euros.toLocaleString('en-IE', { maximumFractionDigits: 0 })}`
}

export interface TrackerRow {
  beneficiary: string
  donor: string
  year: string
  total: number
  exemptApplied: number
  remaining: number
}

/**
 * The small gift exemption used per beneficiary, donor and year (each donor
 * gives their own €3,000 a year), by beneficiary name and, within a name,
 * the latest year first.
 */
export function giftTracker(gifts: readonly LifetimeGift[]): TrackerRow[] {
  const rows = new Map<string, { beneficiary: string; donor: string; year: string; total: number; flagged: number }>()
  for (const g of gifts) {
    const year = g.gift_date.slice(0, 4) || 'unknown'
    const key = `${g.beneficiary_name}\u0000${g.donor_name.trim().toLowerCase()}\u0000${year}`
    const row = rows.get(key) ?? { beneficiary: g.beneficiary_name, donor: g.donor_name, year, total: 0, flagged: 0 }
    row.total += g.value
    if (g.small_gift_exemption_applied) row.flagged += g.value
    rows.set(key, row)
  }
  return [...rows.values()].map((r) => {
    const exemptApplied = Math.min(SMALL_GIFT_EXEMPTION, r.flagged)
    return { beneficiary: r.beneficiary, donor: r.donor, year: r.year, total: r.total, exemptApplied, remaining: SMALL_GIFT_EXEMPTION - exemptApplied }
  }).sort((a, b) => a.beneficiary.localeCompare(b.beneficiary, 'en-IE') || b.year.localeCompare(a.year))
}

/** "n of m complete (p%)" figures over every checklist item. */
export function checklistProgress(items: readonly ProbateChecklistItem[]): { done: number; all: number; pct: number } {
  const done = items.filter((i) => i.completed).length
  return { done, all: items.length, pct: percentHalfUp(done, items.length) }
}

/** The checklist's sections in the order they first appear, each with its items. */
export function checklistSections(items: readonly ProbateChecklistItem[]): Array<{ section: string; items: ProbateChecklistItem[] }> {
  const out: Array<{ section: string; items: ProbateChecklistItem[] }> = []
  for (const item of items) {
    let s = out.find((x) => x.section === item.section)
    if (!s) out.push((s = { section: item.section, items: [] }))
    s.items.push(item)
  }
  return out
}

export const sectionLabels: Record<string, string> = {
  initial: 'Initial steps', grant: 'Grant of representation', assets: 'Assets and debts', tax: 'Tax', distribution: 'Distribution',
}

/** No relief question answered yet. */
export function noReliefAnswers(): ReliefAnswers {
  return {
    active_farmer: null, land_pct_of_estate: null, trading_company: null, ownership_pct: null, beneficiary_lived_in_dwelling: null,
    dwelling_main_residence: null, spouse_inheritance: null, notes: null, leases_to_active_farmer: null, agricultural_assets_pct: null,
    no_other_residential_property: null, dependent_relative: null, worked_in_business_five_years: null, farming_business: null,
  }
}

/**
 * Whether a beneficiary's relationship makes them a nephew or niece of the
 * deceased, who alone may take a farm or business they worked in under
 * Group A: named so, or as a brother's or sister's (half-brother's,
 * half-sister's) son, daughter or child. A grand-nephew, a great-niece or
 * one by marriage is not. The back end's calculation applies the same rule.
 */
export function isNephewOrNiece(relationship: string): boolean {
  const r = relationship.trim().toLowerCase()
  if (['grand', 'great', 'in-law', 'in law', 'step'].some((w) => r.includes(w))) return false
  const hasWord = (text: string, words: readonly string[]) => text.split(/[^a-z]+/).some((w) => words.includes(w))
  // A nephew's wife or a niece's son is not one either.
  const { person, of } = namedPerson(r)
  if (of === '') return hasWord(person, ['nephew', 'niece'])
  // A wife's brother's son or a brother's son's son is not.
  const parent = namedPerson(of)
  return parent.of === '' && hasWord(parent.person, ['brother', 'sister', 'sibling']) && hasWord(person, ['son', 'daughter', 'child'])
}

/**
 * The person a relationship names, split at its last possessive: "Nephew's
 * wife" is a wife (of a nephew). Words in brackets only explain the main
 * words ("Niece (sister's daughter)") and are left out; `of` is what comes
 * before the possessive, empty when there is none; a first possessor that
 * is the deceased is left out ("Deceased's nephew" is a nephew).
 */
function namedPerson(relationship: string): { person: string; of: string } {
  let r = relationship.trim().toLowerCase()
  const open = r.indexOf('(')
  if (open >= 0 && r.slice(0, open).trim() !== '') r = r.slice(0, open).trim()
  const marks = [...r.matchAll(/['\u2019]s(?![a-z])/g)].map((m) => ({ at: m.index, end: m.index + m[0].length }))
  // The deceased as the first possessor names the deceased's own relative.
  let from = 0
  const words = (text: string) => text.split(/[^a-z]+/)
  if (marks.length > 0 && words(r.slice(0, marks[0].at)).some((w) => ['deceased', 'testator', 'testatrix', 'intestate'].includes(w))) {
    from = marks[0].end
    marks.shift()
  }
  if (marks.length === 0) return { person: r.slice(from).trim(), of: '' }
  const last = marks[marks.length - 1]
  return { person: r.slice(last.end).trim(), of: r.slice(from, last.at) }
}
export function newBeneficiary(): Beneficiary {
  return {
    id: newId(), full_name: '', relationship: '', group: 'group_a', residue_pct: null, specific_legacy: null, is_minor: false,
    pps_number: null, reliefs: [], relief_answers: noReliefAnswers(),
  }
}
export function newAsset(): EstateAsset {
  return {
    id: newId(), asset_type: 'property', description: '', value: 0, beneficiary_id: null, folio_number: null, jurisdiction: null,
    valuer: null, valuation_date: null, disponer_farming: null,
  }
}
// An asset line that holds nothing yet, as the blank property line an estate
// is opened with (the back end adds one to every estate it loads).
function isBlankAsset(a: EstateAsset): boolean {
  return a.value === 0 && !a.description.trim() && !a.folio_number?.trim()
}
/** Whether an estate is still to be started from what the matter's other sources know: nobody named as the deceased and no asset but blank lines. */
export function awaitsMatterContext(d: InheritanceTaxDetail): boolean {
  return !d.deceased.full_name.trim() && d.assets.every(isBlankAsset)
}
/** The first source that names a property or a deceased: the one an empty estate starts from. */
export function matterContextToImport(records: ItMatterContext[]): ItMatterContext | undefined {
  return records.find((r) => !!r.property_address || !!r.deceased_name)
}
/**
 * The estate started from a source's record: its deceased's name, and its
 * property, when priced, as the one asset in place of the blank lines. An
 * estate already begun is answered unchanged.
 */
export function withMatterContext(d: InheritanceTaxDetail, record: ItMatterContext): InheritanceTaxDetail {
  if (!awaitsMatterContext(d)) return d
  const next = { ...d, deceased: { ...d.deceased } }
  if (record.deceased_name) next.deceased.full_name = record.deceased_name
  if (record.property_address && record.property_value)
    next.assets = [{ ...newAsset(), description: record.property_address, value: record.property_value, folio_number: record.folio_number ?? null }]
  return next
}
export function newGift(d: InheritanceTaxDetail): LifetimeGift {
  return {
    id: newId(), donor_name: d.deceased.full_name, beneficiary_id: null, beneficiary_name: '', gift_date: todayIso(),
    value: 0, small_gift_exemption_applied: false, notes: null, group: null,
  }
}

/** A typed amount as the other money fields read it ("485,000", "€1,850.50"): its value, 0 when it does not read as one. */
export function amountFromText(text: string): number {
  const r = readEuroAmount(text)
  return r.ok && r.value !== null ? r.value : 0
}
