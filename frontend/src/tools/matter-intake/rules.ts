// The intake wizard's own rules: which steps it shows, where the user is,
// what moving between steps writes, the checks before finalising, and the
// small field conversions. Everything else (risk, duplicates, conflicts
// status, finalisation) is decided by the back end.
import { toolSection } from '../../components/tool/toolPage'
import type { SaveStatus } from '../../lib/useAutosave'
import type { AmlItemStatus, DuplicateCandidate, IntakeClientType, IntakeDetail, IntakeEvaluation, IntakeProperty, IntakeTemplate, RiskScore } from './api'
import { newId } from '../../lib/ids'
import { errorText } from '../../lib/errorText'
import { formatEuro } from '../../lib/money'

export const INTAKE_DISCLAIMER =
  "This tool assists with matter intake and document drafting only. It is not a substitute for professional legal judgment or formal AML/conflict compliance processes. Personal data is stored locally on this device; your firm's retention policies apply."

export const conveyancingTemplateIds: readonly string[] = [
  'residential_purchase', 'residential_sale', 'purchase_and_sale', 'remortgage', 'probate_estate_sale', 'commercial_property',
]

export function isConveyancingTemplate(templateId: string): boolean {
  return conveyancingTemplateIds.includes(templateId)
}

export type IntakeStep =
  | 'clients' | 'matter_scope' | 'property' | 'opposing_parties' | 'funding' | 'conflicts' | 'aml' | 'fees' | 'dates' | 'notes' | 'review'

export const stepLabels: Readonly<Record<IntakeStep, string>> = {
  clients: 'Client Details',
  matter_scope: 'Case type & scope',
  property: 'Property / Transaction',
  opposing_parties: 'Opposing Party / Solicitors',
  funding: 'Funding / SOF',
  conflicts: 'Conflicts Screening',
  aml: 'AML / KYC Checklist',
  fees: 'Fees & Terms',
  dates: 'Important Dates',
  notes: 'Additional Notes',
  review: 'Review & Finalize',
}

// A stored step is looked up among the wizard's own steps only, so a name
// such as "toString" is an unknown step, not a property every object has.
function ownStepText(table: Readonly<Record<IntakeStep, string>>, name: string): string {
  return Object.hasOwn(table, name) ? table[name as IntakeStep] : name
}

/** A stored step name as its label; a name the wizard does not know is shown as it is. */
export function stepLabel(name: string): string {
  return ownStepText(stepLabels, name)
}

/** The heading of each step's card (the chips above it carry the step labels). */
const stepTitles: Readonly<Record<IntakeStep, string>> = {
  clients: 'Client details',
  matter_scope: 'Case type & scope',
  property: 'Property / transaction',
  opposing_parties: 'Opposing party / solicitors',
  funding: 'Funding / mortgage / source of funds',
  conflicts: 'Conflicts screening',
  aml: 'AML / KYC checklist',
  fees: 'Fees & terms of business',
  dates: 'Important dates',
  notes: 'Additional notes',
  review: 'Review & Finalize',
}

/** A stored step name as its card's heading; a name the wizard does not know is shown as it is. */
export function stepTitle(name: string): string {
  return ownStepText(stepTitles, name)
}

/** Worked out again after every change, so a mode or template switch adds or removes steps at once. */
export function wizardSteps(mode: string, templateId: string): IntakeStep[] {
  const steps: IntakeStep[] = ['clients', 'matter_scope']
  if (isConveyancingTemplate(templateId)) steps.push('property')
  if (mode === 'full') steps.push('opposing_parties')
  steps.push('funding', 'conflicts', 'aml', 'fees', 'dates', 'notes', 'review')
  return steps
}

export interface StepPosition {
  steps: IntakeStep[]
  current: IntakeStep
  /** -1 when the stored step is not in the list (a template change removed it, or it is empty). */
  index: number
  counter: number
  percent: number
}

export function stepPosition(detail: IntakeDetail): StepPosition {
  const steps = wizardSteps(detail.meta.mode, detail.meta.template_id)
  // The stored step as it is, an empty one included: one not in the list
  // is step 0, and Continue leads to the first.
  const current = detail.meta.current_step as IntakeStep
  const index = steps.indexOf(current)
  const counter = index + 1
  return { steps, current, index, counter, percent: Math.round((counter / steps.length) * 100) }
}

/** The step Continue (+1) or Back (-1) leads to; a lost step restarts at the first. */
export function neighbourStep(pos: StepPosition, delta: 1 | -1): IntakeStep | null {
  if (pos.index < 0) return delta === 1 ? pos.steps[0] : null
  const next = pos.index + delta
  return next >= 0 && next < pos.steps.length ? pos.steps[next] : null
}

/** Moving to a step records it and marks the step left as completed. */
export function moveToStep(detail: IntakeDetail, target: IntakeStep, leaving: IntakeStep): IntakeDetail {
  const completed = detail.meta.completed_steps.includes(leaving) ? detail.meta.completed_steps : [...detail.meta.completed_steps, leaving]
  return { ...detail, meta: { ...detail.meta, current_step: target, completed_steps: completed } }
}

/** The first check that stops finalising, or null when the back end may be asked. */
export function finalizeRefusal(detail: IntakeDetail, evaluation: IntakeEvaluation | null, duplicates: DuplicateCandidate[], duplicatesAcknowledged: boolean, duplicatesFailure: unknown = null): string | null {
  if (!detail.meta.finalize_acknowledged) return 'Please confirm you have reviewed the intake'
  if (evaluation && !evaluation.can_finalize) {
    if (evaluation.conflict_blockers.length > 0 && !detail.meta.conflict_override_confirmed) return 'Conflict override required before finalizing'
    if (evaluation.missing_required_fields.length > 0) return 'Complete required fields before finalizing'
  }
  // The back end checks again only when nothing was acknowledged, and stops
  // only a near-certain match: a failed check taken for none would let a
  // possible duplicate through unseen.
  if (duplicatesFailure != null) return `Possible duplicate matters could not be checked: ${errorText(duplicatesFailure, 'no reason was given')}. Try again before finalizing`
  if (duplicates.length > 0 && !duplicatesAcknowledged) return 'Acknowledge possible duplicate matters before finalizing'
  return null
}

/** Choosing a template rewrites the scope and keeps (or drops) the property block. */
export function applyTemplate(detail: IntakeDetail, template: IntakeTemplate): IntakeDetail {
  const property: IntakeProperty | null = isConveyancingTemplate(template.id)
    ? detail.property ?? emptyProperty(template.id === 'commercial_property')
    : null
  return {
    ...detail,
    meta: { ...detail.meta, template_id: template.id },
    matter_scope: { ...detail.matter_scope, category_label: template.label, matter_type: template.matter_type },
    property,
  }
}

export function emptyProperty(commercial: boolean): IntakeProperty {
  return {
    address: '', county: null, eircode: null, folios: [], tenure: null, property_type: null,
    purchase_price_eur: null, is_leasehold: false, is_commercial: commercial,
  }
}

/** "Folios (comma-separated)": trimmed pieces, empties dropped. */
export function parseFolios(text: string): string[] {
  return text.split(',').map((s) => s.trim()).filter((s) => s.length > 0)
}

/** Empty optional texts are stored as none. */
export { emptyAsNull as optionalText } from '../../lib/blankAsNull'

/** The AML checklist's statuses with their labels, in the order the selects offer them. */
export const amlStatuses: ReadonlyArray<[AmlItemStatus, string]> = [
  ['not_started', 'Not started'], ['in_progress', 'In progress'], ['complete', 'Complete'], ['waived', 'Waived'], ['not_applicable', 'N/A'],
]

/** A client's type in words, as the case profile names it; a value the screens do not know shows as stored. */
export function clientTypeLabel(type: IntakeClientType | string | null | undefined): string {
  const labels: Record<string, string> = { individual: 'Individual', company: 'Company', joint: 'Joint' }
  return type ? labels[type] ?? type : '—'
}

/** The risk score's words on the badge: a label, never the stored code. */
export const riskScoreLabels: Readonly<Record<RiskScore, string>> = { low: 'Low risk', medium: 'Medium risk', high: 'High risk' }

export function conflictStatusLabel(status: string): string {
  switch (status) {
    case 'pending': return 'Pending'
    case 'clear': return 'Clear'
    case 'flagged':
    case 'potential': return 'Flagged'
    case 'confirmed': return 'Confirmed conflict'
    default: return status
  }
}

/** The conflict status badge's style: a confirmed conflict stands out, a flag is outlined. */
export function conflictStatusVariant(status: string): 'default' | 'secondary' | 'outline' | 'destructive' {
  switch (status) {
    case 'clear': return 'default'
    case 'flagged':
    case 'potential': return 'outline'
    case 'confirmed': return 'destructive'
    default: return 'secondary'
  }
}

/** The first of `texts` that is more than white space, else `fallback`. */
export function firstText(texts: ReadonlyArray<string | null | undefined>, fallback: string): string {
  return texts.find((t): t is string => !!t && t.trim() !== '') ?? fallback
}

/** A draft's title: the client's name, else the description, else "Untitled draft". */
export function draftTitle(d: { client_name: string | null; matter_description: string | null }): string {
  return firstText([d.client_name, d.matter_description], 'Untitled draft')
}

/**
 * The workspace's CDD pathway: the one recorded whenever it holds any text
 * (a pathway the fee earner stated, even blanks, is theirs and is never
 * replaced by a recommendation), else the evaluation's recommendation, else "—".
 */
export function cddPathwayText(recorded: string | null | undefined, recommended: string | null | undefined): string {
  return recorded ? recorded : firstText([recommended], '—')
}

export function listedDraft(d: { status: string }): boolean {
  return d.status === 'in_progress' || d.status === 'ready_for_review'
}

export function newClientId(): string {
  return newId()
}

export interface IntakeExportType {
  type: string
  label: string
  format: 'pdf' | 'docx'
}

/** The single documents of an intake, in the order the Export tab offers them. */
export const intakeExportTypes: readonly IntakeExportType[] = [
  { type: 'engagement_letter_pdf', label: 'Engagement Letter', format: 'pdf' },
  { type: 'engagement_letter_docx', label: 'Engagement Letter', format: 'docx' },
  { type: 'terms_pdf', label: 'Terms of Business', format: 'pdf' },
  { type: 'terms_docx', label: 'Terms of Business', format: 'docx' },
  { type: 'client_sheet_pdf', label: 'Client Information Sheet', format: 'pdf' },
  { type: 'client_sheet_docx', label: 'Client Information Sheet', format: 'docx' },
  { type: 'checklist_pdf', label: 'File Opening Checklist', format: 'pdf' },
  { type: 'checklist_docx', label: 'File Opening Checklist', format: 'docx' },
]

export const intakeWorkspaceTabs = ['overview', 'preview', 'export', 'history'] as const
export type IntakeWorkspaceTab = (typeof intakeWorkspaceTabs)[number]

/** The workspace tab named by the address; any other sub-page shows the overview. */
export function intakeWorkspaceTab(subPage: string): IntakeWorkspaceTab {
  return toolSection(subPage, intakeWorkspaceTabs)
}

/** What the wizard's save line says. */
export const saveStatusText: Record<SaveStatus, string> = { idle: 'Draft saved', saved: 'Draft saved', pending: 'Unsaved changes', saving: 'Saving…', error: 'Save failed' }

/** A fee estimate in the one form money is written on screen ("€2,500.50"), or "—". */
export function euroText(amount: number | null | undefined): string {
  return amount == null || !Number.isFinite(amount) ? '—' : formatEuro(amount)
}
