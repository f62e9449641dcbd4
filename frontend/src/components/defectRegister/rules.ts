// The register's pure rules that every tool shares: its tabs, the risk
// levels and their colours, which defects and checklist points are done, and
// the draft a Generate tab sends.
import { draftOfBody } from '../tool/documents/rules'
import type { InvestigationItem, RegisterDefect, RegisterDetail, RiskLevel } from './types'

export const workspaceTabs = ['overview', 'investigation', 'defects', 'resolver', 'scenarios', 'generate', 'templates', 'guide', 'archive', 'export'] as const
export type WorkspaceTab = (typeof workspaceTabs)[number]
export const tabLabels: Record<WorkspaceTab, string> = {
  overview: 'Overview', investigation: 'Investigation', defects: 'Defects', resolver: 'Resolver', scenarios: 'Scenarios',
  generate: 'Generate', templates: 'Templates', guide: 'Guide', archive: 'Archive', export: 'Export',
}

export const riskLevels: [RiskLevel, string][] = [['critical', 'Critical'], ['high', 'High'], ['medium', 'Medium'], ['low', 'Low']]
/** A risk text as one of the four levels, read without regard to case; anything else reads as medium. */
export function riskOf(r: string): RiskLevel {
  const level = r.toLowerCase()
  return level === 'critical' || level === 'high' || level === 'low' ? level : 'medium'
}
export const riskLabel = (r: string) => riskLevels.find(([v]) => v === riskOf(r))?.[1] ?? 'Medium'
export const riskBadgeClass: Record<RiskLevel, string> = {
  critical: 'bg-red-700 text-white', high: 'bg-orange-700 text-white', medium: 'bg-amber-700 text-white', low: 'bg-green-700 text-white',
}
export const riskColour: Record<RiskLevel, string> = { critical: '#dc2626', high: '#f97316', medium: '#f59e0b', low: '#16a34a' }

/** Resolved and waived defects are closed; every other status is open. */
export const isOpen = (d: Pick<RegisterDefect, 'status'>) => d.status !== 'resolved' && d.status !== 'waived'
/** A checklist point found clear or not applicable is done. */
export const itemDone = (i: Pick<InvestigationItem, 'status'>) => i.status === 'clear' || i.status === 'not_applicable'

export { plural } from '../../lib/plural'

/** The defects by risk level, every one counted whatever its state. */
export function riskCounts(detail: Pick<RegisterDetail, 'defects'>): Record<RiskLevel, number> {
  const byRisk: Record<RiskLevel, number> = { critical: 0, high: 0, medium: 0, low: 0 }
  for (const x of detail.defects) byRisk[riskOf(x.risk_level)] += 1
  return byRisk
}

/** An export of a matter: [export type, label, file ending]. */
export type ExportKind = [type: string, label: string, ext: string]
/** The reports every register exports, in the order its export tab lists them. */
export const reportExports: ExportKind[] = [
  ['investigation_report_pdf', 'Investigation Report (PDF)', 'pdf'],
  ['investigation_report_docx', 'Investigation Report (Word)', 'docx'],
  ['resolution_pack_pdf', 'Resolution Pack (PDF)', 'pdf'],
  ['resolution_pack_docx', 'Resolution Pack (Word)', 'docx'],
  ['client_update_pdf', 'Client Update (PDF)', 'pdf'],
  ['client_update_docx', 'Client Update (Word)', 'docx'],
]
/** The spreadsheet of the matter's risks, listed last. */
export const riskSummaryExport: ExportKind = ['risk_summary_xlsx', 'Risk Summary (Excel)', 'xlsx']

/**
 * The draft a Generate tab sends from its plain text box: none when the box is
 * empty (the template's own text is generated), else the text as the editor's
 * HTML that the back end reads a draft as, so that "<<Client>>", "< €500,000"
 * and "Byrne & Co" print as typed rather than as markup.
 */
export const draftToSend = (box: string): string | null => (box ? draftOfBody(box) : null)
