// The workspace's pure rules: labels of the back end's values, the risk
// summary it computes itself, what a save sends, and the scenario a form
// describes.
import { isOpen, itemDone, reportExports, riskSummaryExport, type ExportKind } from '../../components/defectRegister/rules'
import { registerStatusWords } from '../../components/defectRegister/statuses'
import { codeLabel } from '../../lib/codeLabel'
import { newId } from '../../lib/ids'
import { ratioHalfUp } from '../../lib/ratio'
import type { DefectStatus, RiskLevel, RegisterScenario, TdrDetail, TitleDefect } from './api'

export { isOpen, plural, riskLevels } from '../../components/defectRegister/rules'

export const TOOL_ID = 'title-defects-resolver'

export const DEFAULT_DISCLAIMER =
  'This tool assists with identifying and resolving title defects only. All investigations, risk assessments and generated documents must be reviewed by a qualified solicitor before reliance. Generated content does not constitute legal advice.'

/** The matter's, a checklist point's and a defect's status in the register's own words. */
export const statusWords = registerStatusWords
export const defectStatusLabel = (s: DefectStatus) => statusWords.defect.label(s)

/**
 * A defect's category, the kind its key names, in words: "defect_planning_breach"
 * reads "Planning breach"; a defect written by hand is "Manual".
 */
export function defectCategory(d: Pick<TitleDefect, 'defect_key'>): string {
  const key = d.defect_key.trim() || 'manual'
  return codeLabel(key.startsWith('defect_') && key.length > 7 ? key.slice(7) : key)
}

export const strategies: [string, string][] = [
  ['indemnity', 'Indemnity'], ['insurance', 'Title insurance'], ['rectification', 'Rectification deed'],
  ['requisition', 'Requisition / further investigation'], ['price_adjustment', 'Price adjustment'], ['abort', 'Abort transaction'], ['other', 'Other'],
]
export const strategyLabel = (s: string) => strategies.find(([v]) => v === s)?.[1] ?? 'Other'

/**
 * Whether a modelled scenario leaves completion viable: not when the
 * transaction is to be aborted, whatever the defects left open, nor while a
 * critical defect stays open.
 */
export const completionViable = (strategy: string, risk: RiskLevel) => strategy !== 'abort' && risk !== 'critical'

export const exportTypes: ExportKind[] = [['severity_report_pdf', 'Severity Scoring Report (PDF)', 'pdf'], ...reportExports, riskSummaryExport]

export const templateCategories: [string, string][] = [['', 'All categories'], ['investigation', 'Investigation'], ['resolution', 'Resolution'], ['client_advice', 'Client advice'], ['internal', 'Internal']]
export const categoryLabel = (c: string) => templateCategories.find(([v]) => v === c)?.[1] ?? c

export interface ActionRequired { defect_id: string; title: string; message: string; severity: 'critical' | 'warning' | 'info' }

export interface Evaluation {
  critical: number
  high: number
  medium: number
  low: number
  open: number
  resolved: number
  investigationComplete: number
  investigationTotal: number
  investigationPct: number
  readinessPct: number
  actions: ActionRequired[]
  warnings: string[]
}

/** The workspace's risk summary: counts over all defects, progress of the checklist, readiness. */
export function evaluate(detail: Pick<TdrDetail, 'defects' | 'investigation_items'>): Evaluation {
  const defects = detail.defects ?? []
  const items = detail.investigation_items ?? []
  const count = (r: RiskLevel) => defects.filter((d) => d.risk_level === r).length
  const open = defects.filter(isOpen)
  const resolved = defects.length - open.length
  const complete = items.filter(itemDone).length
  const investigationPct = ratioHalfUp(complete * 100, Math.max(items.length, 1))
  // resolved / defects × 50 + investigation % × 0.5, over one whole denominator
  const n = Math.max(defects.length, 1)
  const readinessPct = ratioHalfUp(resolved * 100 + investigationPct * n, 2 * n)
  return {
    critical: count('critical'), high: count('high'), medium: count('medium'), low: count('low'),
    open: open.length, resolved, investigationComplete: complete, investigationTotal: items.length, investigationPct, readinessPct,
    actions: open.slice(0, 5).map((d) => ({
      defect_id: d.id, title: d.title, message: d.description || 'Open title defect requires review',
      severity: d.risk_level === 'critical' ? 'critical' : d.risk_level === 'high' ? 'warning' : 'info',
    })),
    warnings: open.some((d) => d.risk_level === 'critical') ? ['Critical title defects remain open'] : [],
  }
}

/**
 * What a save sends: the record as shown, without what the back end
 * computes on every read, and with every checklist item carrying an id of
 * its own (a fresh UUID, never its key, for one not yet stored).
 */
export function toSaved(detail: TdrDetail): TdrDetail {
  const { wip: _wip, recent_documents: _docs, suggestions: _suggestions, ...rest } = detail
  return {
    ...rest,
    investigation_items: detail.investigation_items.map((i) => (i.id ? i : { ...i, id: newId() })),
    defects: detail.defects.map((d, n) => ({ ...d, sort_order: n })),
  }
}

/** A new manual defect of the matter. */
export function newDefect(matterId: string, now = new Date().toISOString()): TitleDefect {
  return {
    id: newId(), matter_id: matterId, defect_key: 'manual', title: 'New defect', description: '', risk_level: 'medium', status: 'open',
    source: 'manual', investigation_item_key: null, sdd_finding_id: null, rot_item_key: null, links: {}, notes: null, sort_order: 0,
    created_at: now, updated_at: now,
  }
}

/**
 * Euros typed in the form as cents, from the digits (never through a binary
 * fraction), halves away from zero; a minus sign is allowed (an adjustment
 * may reduce the cost). Null when blank or not an amount.
 */
export function euroCents(text: string): number | null {
  const t = text.trim().replace(/^€\s*/, '').replace(/,/g, '')
  const m = /^(-)?(\d+)(?:\.(\d+))?$/.exec(t)
  if (!m) return null
  const frac = (m[3] ?? '').padEnd(3, '0')
  const cents = Number(m[2]) * 100 + Number(frac.slice(0, 2)) + (Number(frac[2]) >= 5 ? 1 : 0)
  return m[1] ? -cents : cents
}

/**
 * Whether the model can clear the chosen defect alone: it clears defects by
 * their kind (`defect_key`), so not when another open defect of the matter is
 * of the same kind (every defect added by hand is "manual"), which it would
 * clear too.
 */
export function clearedAlone(defect: Pick<TitleDefect, 'id' | 'defect_key'>, defects: readonly Pick<TitleDefect, 'id' | 'defect_key' | 'status'>[]): boolean {
  return !defects.some((d) => d.id !== defect.id && d.defect_key === defect.defect_key && isOpen(d))
}

/**
 * The scenario a form describes, ready to save: the chosen strategy is taken
 * to clear the chosen defect, unless it is to abort the transaction, or the
 * defect cannot be cleared without clearing others of its kind (then it is
 * counted as still open, never the others as cleared with it).
 */
export function scenarioFromForm(matterId: string, defect: TitleDefect, strategy: string, delayDays: string, costEuros: string,
  defects: readonly Pick<TitleDefect, 'id' | 'defect_key' | 'status'>[], now = new Date().toISOString()): RegisterScenario {
  const delay = delayDays.trim() ? Number(delayDays) : null
  const input = {
    defect_id: defect.id,
    strategy,
    completion_delay_days: delay !== null && Number.isFinite(delay) ? delay : null,
    cost_adjustment_cents: euroCents(costEuros),
    waive_defect_keys: strategy === 'abort' || !clearedAlone(defect, defects) ? [] : [defect.defect_key],
  }
  return { id: '', matter_id: matterId, label: `${strategyLabel(strategy)} — ${defect.title}`, input_json: JSON.stringify(input), result_json: '{}', created_at: now, updated_at: now }
}
