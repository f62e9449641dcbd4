// The farm workspace's pure rules: the screens' own status vocabularies
// mapped to and from the stored values, labels, the counts the overview
// shows, new records, and which defects a save must store first.
import { newId } from '../../lib/ids'
import { ratioHalfUp } from '../../lib/ratio'
import { itemDone, isOpen, reportExports, riskCounts, riskSummaryExport, type ExportKind } from '../../components/defectRegister/rules'
import type { Strategy } from '../../components/defectRegister/resolver'
import { registerStatusWords } from '../../components/defectRegister/statuses'
import type { AftDetail, FarmDefect, LibraryEntry, RegisterScenario, Resolution, RiskLevel, ScenarioResult } from './api'
import { formatShortDate } from '../../lib/dates'
import { codeLabel } from '../../lib/codeLabel'

export { isOpen, plural, riskLabel, riskLevels, riskOf } from '../../components/defectRegister/rules'
export { optionCards, strategyOf, type OptionCard, type Strategy } from '../../components/defectRegister/resolver'

export const TOOL_ID = 'agricultural-farm'
export const DEFAULT_DISCLAIMER =
  'This tool assists with farm transaction preparation and drafting only. Tax relief eligibility must be verified with Revenue. All outputs must be reviewed by a qualified solicitor. Generated content does not constitute legal or tax advice.'
export const NEW_SCHEME_YEAR = '2026'

// ---- resolution options
const strategyLabels: Record<Strategy, string> = {
  indemnity: 'Indemnity', insurance: 'Title insurance', requisition: 'Requisition', price_adjustment: 'Price adjustment', other: 'Other',
}
export const strategyLabel = (s: Strategy) => strategyLabels[s]

/** A library entry taken up as a draft resolution of the defect. */
export function resolutionFromEntry(defect: FarmDefect, e: LibraryEntry): Resolution {
  const now = new Date().toISOString()
  return {
    id: '', defect_id: defect.id, matter_id: defect.matter_id, resolution_type: e.resolution_type, title: e.title, body_text: e.body_template || e.description,
    library_entry_id: e.id, status: 'draft', pushed_to_tool: null, pushed_ref: null, created_at: now, updated_at: now,
  }
}

/** A new scenario of the analyser's form, saved before it is run. */
export function newScenario(matterId: string, label: string, waived: string[], allResolved: boolean): RegisterScenario {
  const now = new Date().toISOString()
  return { id: newId(), matter_id: matterId, label: label.trim(), input_json: JSON.stringify({ waive_defect_keys: waived, simulate_all_resolved: allResolved }), result_json: '', created_at: now, updated_at: now }
}
export function storedResult(s: RegisterScenario): ScenarioResult | null {
  try {
    const r = JSON.parse(s.result_json) as ScenarioResult
    return r && typeof r.risk_summary === 'string' ? r : null
  } catch {
    return null
  }
}

// ---- documents
export const exportTypes: ExportKind[] = [
  ...reportExports,
  ['forestry_checklist_pdf', 'Forestry Licence Checklist (PDF)', 'pdf'],
  ['forestry_checklist_docx', 'Forestry Licence Checklist (Word)', 'docx'],
  riskSummaryExport,
]
/** The farm templates' own categories (the filter offers these, "All categories" first). */
export const templateCategories: { id: string; label: string }[] = [
  { id: 'investigation', label: 'Investigation' }, { id: 'resolution', label: 'Resolution' },
  { id: 'client_advice', label: 'Client advice' }, { id: 'internal', label: 'Internal' },
]
export const categoryLabel = (c: string) => templateCategories.find((x) => x.id === c)?.label ?? c.replace(/_/g, ' ')

// ---- the register's own status words over the stored values
export const statusWords = registerStatusWords
export const { shown: shownMatterStatus, stored: storedMatterStatus } = statusWords.matter
export const { shown: shownItemStatus, stored: storedItemStatus } = statusWords.item
export const { shown: shownDefectStatus, stored: storedDefectStatus, label: defectStatusLabel } = statusWords.defect

// ---- risk
export const riskCardClass: Record<RiskLevel, string> = {
  critical: 'border-red-600 bg-red-50', high: 'border-orange-500 bg-orange-50', medium: 'border-amber-500 bg-amber-50', low: 'border-green-600 bg-green-50',
}

const sourceLabels: Record<string, string> = {
  manual: 'Manual', auto_detect: 'Detected from searches', sdd_finding: 'Searches finding', rot_checklist: 'Requisitions', context_import: 'Imported',
}
export const sourceLabel = (s: string) => sourceLabels[s] ?? s
export const sectionLabel = codeLabel

/** When a defect was found, its month shortened ("18 Dec 2026"); nothing gives "—", an unreadable text is shown as it is. */
export function displayDate(value: string | null | undefined): string {
  return formatShortDate(value)
}
export const hectares = (v: number) => (Number.isFinite(v) ? v : 0).toFixed(2)

export interface Counts {
  open: number
  byRisk: Record<RiskLevel, number>
  itemsComplete: number
  itemsTotal: number
  investigationPct: number
  readinessPct: number
}

export function counts(d: Pick<AftDetail, 'defects' | 'investigation_items'>): Counts {
  const byRisk = riskCounts(d)
  const itemsComplete = d.investigation_items.filter(itemDone).length
  const total = d.investigation_items.length || 1
  return {
    open: d.defects.filter(isOpen).length,
    byRisk,
    itemsComplete,
    itemsTotal: d.investigation_items.length,
    investigationPct: ratioHalfUp(itemsComplete * 100, total),
    readinessPct: Math.max(0, 100 - 25 * byRisk.critical - 10 * byRisk.high),
  }
}

export function newDefect(matterId: string, position: number): FarmDefect {
  const id = newId()
  const now = new Date().toISOString()
  return {
    id, matter_id: matterId, defect_key: `manual_${id}`, title: 'New defect', description: '', risk_level: 'medium', status: 'open',
    source: 'manual', investigation_item_key: null, sdd_finding_id: null, rot_item_key: null, links: {}, notes: null,
    sort_order: position, created_at: now, updated_at: now,
  }
}

/** A typed number, 0 when it does not read as one. */
export const numberOr0 = (text: string) => {
  const v = Number.parseFloat(text)
  return Number.isFinite(v) ? v : 0
}
export const textOrNull = (text: string) => (text === '' ? null : text)
/** A figure where 0 means not given: shown as an empty box. */
export const blankForZero = (v: number | null | undefined) => (v == null || v === 0 ? '' : String(v))

/** The defects of `next` that are new or differ from the copy last stored: each is saved before the record. */
export function changedDefects(stored: readonly FarmDefect[], next: readonly FarmDefect[]): FarmDefect[] {
  const before = new Map(stored.map((d) => [d.id, JSON.stringify(d)]))
  return next.filter((d) => before.get(d.id) !== JSON.stringify(d))
}
