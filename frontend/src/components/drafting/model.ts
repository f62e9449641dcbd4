// A drafting tool's rules on the page: its tabs, labels and formats, the
// completion of a draft that comes from the back end, the wizard's moves and
// the tests a step passes before "Continue" leaves it.
import type {
  ExecutionChecklistItem, ExecutionStepStatus, MaritalStatus, TaxGroup, WdMode, WillDraftDetail, WizardState, WizardStep,
} from './records'
import { displayDateTime } from '../tool/templates/rules'
import { formatEuro } from '../../lib/money'
import { ratioHalfUp } from '../../lib/ratio'
import type { SaveStatus } from '../../lib/useAutosave'

export const CATALOG_VERSION = '2026.1'
export const AUTOSAVE_MS = 1500

/** The screens a drafting workspace is made of; each tool names its tabs over them. */
export type DraftScreen =
  | 'overview' | 'wizard' | 'assets' | 'planning' | 'intestacy' | 'preview' | 'generate' | 'templates'
  | 'execution' | 'guide' | 'archive' | 'export' | 'audit' | 'versions'

/** One tab of a drafting workspace: its path id, its label and the screen it shows. */
export interface DraftTab {
  id: string
  label: string
  screen: DraftScreen
}

/** The will drafter's tabs, in order; "History" is the audit trail, the saved drafts are under "Versions". */
export const workspaceTabs: readonly DraftTab[] = [
  { id: 'overview', label: 'Overview', screen: 'overview' },
  { id: 'wizard', label: 'Wizard', screen: 'wizard' },
  { id: 'assets', label: 'Assets', screen: 'assets' },
  { id: 'planning', label: 'Planning', screen: 'planning' },
  { id: 'intestacy', label: 'Intestacy', screen: 'intestacy' },
  { id: 'preview', label: 'Preview', screen: 'preview' },
  { id: 'generate', label: 'Generate', screen: 'generate' },
  { id: 'templates', label: 'Templates', screen: 'templates' },
  { id: 'execution', label: 'Execution', screen: 'execution' },
  { id: 'guide', label: 'Guide', screen: 'guide' },
  { id: 'archive', label: 'Archive', screen: 'archive' },
  { id: 'export', label: 'Export', screen: 'export' },
  { id: 'history', label: 'History', screen: 'audit' },
  { id: 'versions', label: 'Versions', screen: 'versions' },
]

/** The screen a workspace path segment shows: a tab's own, an alias's, else the first tab's. */
export function draftScreenFor(segment: string, tabs: readonly DraftTab[], aliases: Readonly<Record<string, DraftScreen>> = {}): DraftScreen {
  return tabs.find((t) => t.id === segment)?.screen ?? aliases[segment] ?? tabs[0].screen
}

/** The headings and lines a tool gives its shared screens. */
export interface DraftWords {
  planning: { heading: string; lines: readonly string[] }
  intestacy: { heading: string; lines: readonly string[] }
  /** The Preview tab; `frame` titles the live preview there and on the Generate tab. */
  preview: { heading: string; text: string; frame: string }
  /** What the Generate tab says of a firm Word template. */
  docxNote: string
  guide: { heading: string; text: string; workflow: readonly string[] }
  archiveHeading: string
  /** The Export tab's heading and line over what it offers, when it has them. */
  exportIntro?: { heading: string; text: string }
}

/** What a drafting tool's own texts call the matter. */
export type MatterWord = 'case' | 'matter'

/** The workspace's texts that name the matter, in the tool's word for it. */
export function matterTexts(word: MatterWord = 'case') {
  return {
    notFound: `${word.charAt(0).toUpperCase()}${word.slice(1)} not found.`,
    noExecutionSteps: `No execution steps configured for this ${word}.`,
  }
}

/** The Templates tab's line, which both drafting tools share. */
export const templatesTabText = 'Customise will and estate planning document templates for your firm. Upload a DOCX or edit text — changes apply across all cases.'

export const willWords: DraftWords = {
  planning: { heading: 'Estate planning', lines: ['Lifetime gifts, trust structures and CAT planning summary.'] },
  intestacy: { heading: 'Intestacy comparison', lines: ['Compare the current will draft against the Succession Act 1965 intestacy rules if no valid will exists.'] },
  preview: { heading: 'Will preview', text: 'Live preview of merged will text from current draft instructions.', frame: 'Letter preview' },
  docxNote: 'This document uses your firm DOCX template. Case fields are merged when you generate.',
  archiveHeading: 'Case document archive',
  guide: {
    heading: 'Will drafting guide',
    text: 'How to use firm DOCX templates, the instruction wizard, and merge fields for Irish wills and estate planning documents.',
    workflow: [
      'Complete the Wizard: testator, executors, gifts and residuary.',
      'Record Assets and review Planning / CAT notes.',
      'Compare against Intestacy to explain the consequences of no will.',
      'Preview and Generate the will or letter of advice.',
      'Complete the Execution checklist with two witnesses at signing.',
    ],
  },
}

export const templateCategories: ReadonlyArray<{ id: string; label: string }> = [
  { id: 'simple_will', label: 'Simple will' },
  { id: 'mirror_will_a', label: 'Mirror will — testator A' },
  { id: 'mirror_will_b', label: 'Mirror will — testator B' },
  { id: 'codicil', label: 'Codicil' },
  { id: 'letter_of_advice', label: 'Letter of advice' },
  { id: 'executor_pack', label: 'Executor pack' },
  { id: 'discretionary_trust_schedule', label: 'Discretionary trust schedule' },
  { id: 'life_interest_trust_schedule', label: 'Life interest trust schedule' },
  { id: 'asset_summary', label: 'Asset summary' },
  { id: 'custom_blank', label: 'Custom blank' },
]

/** "generate_custom_blank" as the audit trail shows it: "Generate custom blank". */
export function actionLabel(action: string): string {
  const words = action.replace(/_/g, ' ')
  return words.charAt(0).toUpperCase() + words.slice(1)
}

export const wizardSteps: ReadonlyArray<{ id: WizardStep; label: string }> = [
  { id: 'testator', label: 'Testator' },
  { id: 'executors', label: 'Executors' },
  { id: 'guardians', label: 'Guardians' },
  { id: 'specific_gifts', label: 'Specific gifts' },
  { id: 'residuary', label: 'Residuary' },
  { id: 'funeral', label: 'Funeral wishes' },
  { id: 'additional', label: 'Additional' },
  { id: 'review', label: 'Review' },
]

export const modeOptions: ReadonlyArray<{ id: WdMode; label: string }> = [
  { id: 'simple', label: 'Simple will' },
  { id: 'mirror', label: 'Mirror wills' },
  { id: 'full_planning', label: 'Full planning' },
]

export function modeLabel(mode: string | null | undefined): string {
  return modeOptions.find((m) => m.id === mode)?.label ?? 'Simple will'
}

export const maritalOptions: ReadonlyArray<{ id: MaritalStatus; label: string }> = [
  { id: 'single', label: 'Single' },
  { id: 'married', label: 'Married' },
  { id: 'civil_partnership', label: 'Civil partnership' },
  { id: 'widowed', label: 'Widowed' },
  { id: 'divorced', label: 'Divorced' },
  { id: 'separated', label: 'Separated' },
]

export function maritalLabel(status: string): string {
  return maritalOptions.find((m) => m.id === status)?.label ?? status
}

/**
 * How a row of the intestacy comparison stands to the testator, as the tab
 * shows it: "children_or_kin" is "Children or next of kin"; the spouse's row
 * of a civil partnership is the civil partner's.
 */
export function intestacyRelationshipLabel(relationship: string, status: string): string {
  if (relationship === 'spouse') return status === 'civil_partnership' ? 'Civil partner' : 'Spouse'
  const known: Record<string, string> = { children: 'Children', children_or_kin: 'Children or next of kin', parents: 'Parents' }
  return known[relationship] ?? assetTypeLabel(relationship)
}

/** The marital status as the review step prints it: each word capitalised ("Civil Partnership"). */
export function maritalWords(status: string): string {
  return status.split('_').filter((w) => w !== '').map((w) => w.charAt(0).toUpperCase() + w.slice(1)).join(' ')
}

/** The executors as the review step lists them: the named ones, or "—" when none is named yet. */
export function executorNamesLine(executors: ReadonlyArray<{ full_name: string }>): string {
  return executors.map((e) => e.full_name).filter((n) => n.trim() !== '').join(', ') || '—'
}

/** How a residuary beneficiary stands to the testator for the CAT estimate. */
export const taxGroupOptions: ReadonlyArray<{ id: TaxGroup; label: string; short: string }> = [
  { id: 'spouse_or_civil_partner', label: 'Spouse or civil partner (exempt)', short: 'Spouse or civil partner' },
  { id: 'group_a', label: 'Child, or a child of a deceased child (Group A)', short: 'Group A' },
  { id: 'group_b', label: 'Brother, sister, niece, nephew, grandchild or other lineal relative (Group B)', short: 'Group B' },
  { id: 'group_c', label: 'Anyone else (Group C)', short: 'Group C' },
]

/** "Group A", "Spouse or civil partner"; a relationship not stated is measured as Group C. */
export function taxGroupShort(group: TaxGroup | null | undefined): string {
  return taxGroupOptions.find((o) => o.id === group)?.short ?? 'Not stated (measured as Group C)'
}

export const executionStatusOptions: ReadonlyArray<{ id: ExecutionStepStatus; label: string }> = [
  { id: 'pending', label: 'Pending' },
  { id: 'complete', label: 'Complete' },
  { id: 'na', label: 'N/A' },
]

export const assetTypes = ['property', 'bank_account', 'investment', 'pension', 'life_policy', 'business_interest', 'personal_effects', 'other'] as const

export function assetTypeLabel(type: string): string {
  const t = type.replace(/_/g, ' ')
  return t.charAt(0).toUpperCase() + t.slice(1)
}

export const funeralChoices: ReadonlyArray<{ id: string; label: string }> = [
  { id: 'burial', label: 'Burial' },
  { id: 'cremation', label: 'Cremation' },
  { id: 'no_preference', label: 'No preference' },
]

export const templateCategoryLabels: Record<string, string> = Object.fromEntries(templateCategories.map((c) => [c.id, c.label]))

/** A warning's severity as its badge shows it: the name with a capital initial. */
export const severityLabels: Record<string, string> = { info: 'Info', warning: 'Warning', error: 'Error', critical: 'Critical' }

const defaultChecklist: ReadonlyArray<[string, string]> = [
  ['capacity_confirmed', 'Testator capacity confirmed'],
  ['instructions_taken', 'Instructions taken and recorded'],
  ['draft_prepared', 'Draft will prepared and reviewed'],
  ['advice_given', 'Letter of advice issued'],
  ['execution_arranged', 'Execution appointment arranged'],
  ['will_signed', 'Will signed by testator'],
  ['witnesses_attested', 'Will attested by two independent witnesses'],
  ['original_stored', 'Original will stored securely'],
  ['copies_provided', 'Copies provided to client / executors'],
]

export function defaultExecutionChecklist(): ExecutionChecklistItem[] {
  return defaultChecklist.map(([key, label]) => ({ key, label, status: 'pending', responsible_party: null, completed_at: null, notes: null }))
}

// A part of an answer that may lack keys.
const loose = <T,>(v: T | null | undefined): Partial<T> => (v ?? {}) as Partial<T>

/** A draft as the screens use it: every part present, whatever the answer left out. */
export function completeDraft(d: WillDraftDetail): WillDraftDetail {
  const wizard: WizardState = { current_step: 'testator', completed_steps: [], step_valid: {}, ...loose(d.wizard_state) }
  return {
    ...d,
    meta: { ...d.meta, mode: d.meta?.mode ?? 'simple', catalog_version: d.meta?.catalog_version ?? CATALOG_VERSION },
    testator: { full_name: '', address: '', is_married: false, ...loose(d.testator) },
    marital_status: d.marital_status ?? 'single',
    executors: d.executors ?? [],
    guardians: d.guardians ?? [],
    specific_gifts: d.specific_gifts ?? [],
    additional_clauses: d.additional_clauses ?? [],
    assets: d.assets ?? [],
    lifetime_gifts: d.lifetime_gifts ?? [],
    intestacy_comparison: d.intestacy_comparison ?? [],
    warnings: d.warnings ?? [],
    draft_versions: d.draft_versions ?? [],
    recent_documents: d.recent_documents ?? [],
    suggestions: d.suggestions ?? [],
    residuary: { primary_beneficiaries: [], shares: [], per_stirpes: false, tax_groups: [], ...loose(d.residuary) },
    funeral_wishes: d.funeral_wishes ?? {},
    trusts: {
      discretionary_trust_enabled: false, discretionary_trust_beneficiaries: [], discretionary_trust_trustees: [],
      life_interest_enabled: false, remainder_beneficiaries: [], ...loose(d.trusts),
    },
    execution_checklist: d.execution_checklist?.length ? d.execution_checklist : defaultExecutionChecklist(),
    wizard_state: wizard,
  }
}

/**
 * A save's answer with the marks the solicitor set on the copy it sent. The
 * back end works the warnings out afresh on every save, each unmitigated and
 * without notes, so taking its answer as it stands put a "Mitigated" switch
 * back the moment the save it started answered. Each warning keeps the
 * `mitigated` and `notes` of the sent warning of its key (until the next
 * read, or "Recompute", which start from the fresh list).
 */
export function keepWarningMarks(saved: WillDraftDetail, sent: WillDraftDetail): WillDraftDetail {
  const marks = new Map(sent.warnings.map((w) => [w.key, w]))
  return {
    ...saved,
    warnings: saved.warnings.map((w) => {
      const mark = marks.get(w.key)
      return mark ? { ...w, mitigated: mark.mitigated, notes: mark.notes ?? null } : w
    }),
  }
}

/**
 * The share of the eight steps the state lists as completed, as a whole
 * percentage (halves up: one step shows 13). A step listed twice (a stored
 * list may repeat one) is one step, so the share never passes 100.
 */
export function wizardProgress(state: WizardState): number {
  const listed = wizardSteps.filter((s) => state.completed_steps.includes(s.id)).length
  return Math.round((listed / wizardSteps.length) * 100)
}

/**
 * The save status as the wizard shows it over its steps: "Saving", "Saved"
 * or "Error", nothing until the first save. An edit waiting for its pause
 * keeps the word shown before it, as no save has started yet.
 */
export function wizardSaveWord(status: SaveStatus, shown: string | null): string | null {
  switch (status) {
    case 'saving': return 'Saving'
    case 'saved': return 'Saved'
    case 'error': return 'Error'
    case 'pending': return shown
    default: return null
  }
}

export function stepIndex(step: WizardStep): number {
  return Math.max(0, wizardSteps.findIndex((s) => s.id === step))
}

/**
 * The residue as the will names it: "Name (share)", or the name alone when the
 * share is blank. A row with neither a name nor a share names nobody and is
 * passed over, as generation passes over it; a share of nothing but spaces is
 * no share.
 */
export function residueEntries(r: WillDraftDetail['residuary']): string[] {
  return r.primary_beneficiaries.flatMap((b, i) => (r.shares[i]?.trim() ? [`${b} (${r.shares[i]})`] : b.trim() ? [b] : []))
}

/** What keeps "Continue" on the current step: the toast to show, or null. */
export function continueProblem(d: WillDraftDetail, step: WizardStep): string | null {
  if (step === 'testator' && !d.testator.full_name.trim()) return "Enter the testator's full name"
  if (step === 'executors' && d.executors.length === 0) return 'Appoint at least one executor'
  if (step === 'residuary' && residueEntries(d.residuary).length === 0) return 'Add at least one residuary beneficiary'
  return null
}

/** A move of the wizard to `to`: the step left counts as completed (once). */
export function moveWizard(state: WizardState, to: WizardStep, now: Date = new Date()): WizardState {
  const left = state.current_step
  const completed = state.completed_steps.includes(left) ? state.completed_steps : [...state.completed_steps, left]
  return { ...state, completed_steps: completed, current_step: to, last_saved_at: now.toISOString() }
}

/** Items done (complete or not applicable), for the overview's count. */
export function checklistSettled(items: ExecutionChecklistItem[]): number {
  return items.filter((i) => i.status === 'complete' || i.status === 'na').length
}

/** Items complete, as the execution tab counts them, and their share. */
export function checklistComplete(items: ExecutionChecklistItem[]): { done: number; percent: number } {
  const done = items.filter((i) => i.status === 'complete').length
  return { done, percent: ratioHalfUp(done * 100, Math.max(1, items.length)) }
}

export function assetsTotal(d: WillDraftDetail): number {
  return d.assets.reduce((sum, a) => sum + (typeof a.estimated_value === 'number' && Number.isFinite(a.estimated_value) ? a.estimated_value : 0), 0)
}

/** "€485,000.00"; nothing to show as "—". */
export function formatMoney(value: number | null | undefined): string {
  return typeof value === 'number' && Number.isFinite(value) ? formatEuro(value) : '—'
}

/** "66.7%": a percentage to one decimal. */
export function formatPercent(value: number): string {
  return `${value.toLocaleString('en-IE', { minimumFractionDigits: 1, maximumFractionDigits: 1 })}%`
}

/** "18 Dec 2026 14:05" in local time; "—" for none; a text that is no time unchanged. */
export function formatDateTime(value: string | null | undefined): string {
  return displayDateTime(value)
}

/** A comma-separated list as typed: split, trimmed, empty parts dropped. */
export function splitList(text: string): string[] {
  return text.split(',').map((s) => s.trim()).filter(Boolean)
}

/** An emptied optional text is stored as null. */
export { emptyAsNull as optionalText } from '../../lib/blankAsNull'

/** The matters the will drafter works on: its own, and those it is attached to. */
export function mattersUsingTool<M extends { primary_tool_id?: string | null; attached_tool_ids?: string[] | null }>(matters: M[], toolId: string): M[] {
  return matters.filter((m) => m.primary_tool_id === toolId || (m.attached_tool_ids ?? []).includes(toolId))
}
