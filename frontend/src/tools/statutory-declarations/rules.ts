// The declarations screens' fixed tables and small rules: tabs, category,
// status and commissioner labels, the custom blank's starting draft, the
// blank execution record, dates as shown and the detail as the screens hold it.
import { categoryLabelOf, displayDateTime, type TemplateCategory, type TemplateToolWords } from '../../components/tool/templates'
import type { CommissionerType, ExecutionRecord, ExecutionStatus, SdaMatterDetail } from './api'

export const TOOL_ID = 'statutory-declarations'
export const TOOL_NAME = 'Statutory Declarations & Affidavits'

/** What the tool calls its documents on the shared template screens. */
export const declarationWords: TemplateToolWords = {
  toolName: TOOL_NAME,
  typeNoun: 'declaration type',
  docNoun: 'declaration',
  textSaved: 'Declaration text saved',
  // The template screens' failures say their own words ("Save failed", "Could
  // not load placeholder catalog"): a refusal arrives as the back end's plain
  // text and is not shown; only an error the page raised itself says its message.
  failWording: 'fixed-own',
  guide: {
    customised: 'declaration or affidavit template',
    select: ' and select a declaration type (e.g. PRA land registry, identity, court affidavit).',
    upload: ' and upload your firm template file.',
    example: '{{declarant_name}}',
    generate: ' → choose the template → generate. Record execution details, then open the ',
    exported: ' export for your formatted document.',
  },
}
export const DEFAULT_DISCLAIMER =
  'This tool assists with drafting statutory declarations and affidavits only. All documents must be reviewed by a qualified solicitor before issue. Generated content does not constitute legal advice.'

/** An affidavit is sworn: its jurat is the oath's own, whatever the firm's declaration jurat says. */
export const AFFIDAVIT_JURAT = 'Sworn before me by the above-named deponent who is personally known to me.'

export const workspaceTabs = ['overview', 'generate', 'templates', 'guide', 'archive', 'export', 'history'] as const
export type WorkspaceTab = (typeof workspaceTabs)[number]
export const workspaceTabLabels: Record<WorkspaceTab, string> = {
  overview: 'Overview',
  generate: 'Generate',
  templates: 'Templates',
  guide: 'Guide',
  archive: 'Archive',
  export: 'Export',
  history: 'History',
}

export const declarationCategories: TemplateCategory[] = [
  { id: 'identity_passport', label: 'Identity & Passport' },
  { id: 'pra_land_registry', label: 'PRA & Land Registry' },
  { id: 'bank_mortgage', label: 'Bank & Mortgage' },
  { id: 'company_director', label: 'Company & Director' },
  { id: 'probate_executor', label: 'Probate & Executor' },
  { id: 'court_affidavit', label: 'Court Affidavit' },
  { id: 'family_separation', label: 'Family & Separation' },
  { id: 'general_stat_dec', label: 'General Statutory Declaration' },
  { id: 'custom_blank', label: 'Custom Blank' },
]

/** The category's label; an id the table does not know shows as itself. */
export function categoryLabel(id: string): string {
  return categoryLabelOf(declarationCategories, id)
}

export const executionStatuses: { id: ExecutionStatus; label: string }[] = [
  { id: 'pending', label: 'Pending signature' },
  { id: 'signed', label: 'Signed by declarant' },
  { id: 'witnessed', label: 'Witnessed' },
  { id: 'commissioned', label: 'Commissioned / sworn' },
  { id: 'complete', label: 'Complete' },
]

export function executionStatusLabel(status: string): string {
  return executionStatuses.find((s) => s.id === status)?.label ?? status
}

export const commissionerTypes: { id: CommissionerType; label: string }[] = [
  { id: 'commissioner_for_oaths', label: 'Commissioner for Oaths' },
  { id: 'practising_solicitor', label: 'Practising Solicitor' },
  { id: 'peace_commissioner', label: 'Peace Commissioner' },
]

export function blankExecution(declarationId: string, now: Date = new Date()): ExecutionRecord {
  const at = now.toISOString()
  return {
    id: '',
    generated_declaration_id: declarationId,
    declarant_name: '',
    declarant_address: '',
    declarant_occupation: '',
    signed_at: null,
    signed_place: '',
    witness_name: '',
    witness_address: '',
    witness_occupation: '',
    commissioner_name: '',
    commissioner_type: 'commissioner_for_oaths',
    affidavit_sworn_at: null,
    notes: '',
    status: 'pending',
    created_at: at,
    updated_at: at,
  }
}

/** A date input's value: the stored value's day. */
export function dateInputValue(stored: string | null): string {
  return stored ? stored.slice(0, 10) : ''
}

/** What a date input stores: the day at noon UTC, or null when cleared. */
export function storedDate(input: string): string | null {
  return input ? `${input}T12:00:00Z` : null
}

export const DEFAULT_CUSTOM_DRAFT = [
  '<p><strong>STATUTORY DECLARATION</strong></p>',
  '<p><br></p>',
  '<p>I, {{declarant_name}}, of {{declarant_address}}, {{declarant_occupation}}, SOLEMNLY AND SINCERELY DECLARE as follows:</p>',
  '<p><br></p>',
  '<p>{{declaration_body}}</p>',
  '<p><br></p>',
  '<p>AND I MAKE this solemn declaration conscientiously believing the matters stated herein to be true and by virtue of the Statutory Declarations Act 1938.</p>',
  '<p><br></p>',
  '<p>{{jurat}}</p>',
  '<p><br></p>',
  '<p>Declared at {{place}} this {{date}}</p>',
  '<p><br></p>',
  '<p>{{signature_block}}</p>',
  '<p><br></p>',
  '<p>Before me:</p>',
  '<p>{{commissioner_block}}</p>',
].join('')

/** The detail as the screens hold it: lists present, mode and catalogue version set. */
export function normaliseDetail(d: SdaMatterDetail): SdaMatterDetail {
  const meta = (d.meta ?? {}) as Partial<SdaMatterDetail['meta']>
  return {
    ...d,
    recent_declarations: d.recent_declarations ?? [],
    suggestions: d.suggestions ?? [],
    meta: { mode: meta.mode ?? 'quick', notes: meta.notes ?? null, last_generated_at: meta.last_generated_at ?? null, catalog_version: meta.catalog_version ?? '2026.1' },
  }
}

/** "dd MMM yyyy HH:mm" in local time; empty shows "—", an unreadable value as it is. */
export const dateTimeText = displayDateTime

/** An audit action as shown: each word with an upper-case first letter. */
export function actionText(action: string): string {
  return action.split('_').map((w) => (w ? w[0].toUpperCase() + w.slice(1) : w)).join(' ')
}
