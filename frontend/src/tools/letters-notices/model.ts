// The letters tool's own rules and its two cached queries: the category
// table, the disclaimer, the detail normaliser and the small texts the
// workspace derives from a letter or a template.
import { useQuery } from '@tanstack/react-query'
import { categoryLabelOf, type TemplateCategory } from '../../components/tool/templates/rules'
import type { TemplateToolWords } from '../../components/tool/templates/words'
import { lettersApi, type ArchiveFilter, type LngMatterDetail, type LngTemplate } from './api'

export const LETTERS_TOOL_ID = 'letters-notices'

/** What the letters tool calls its documents on the shared template screens. */
export const lettersWords: TemplateToolWords = {
  toolName: 'Letters & Notices',
  typeNoun: 'letter type',
  docNoun: 'letter',
  textSaved: 'Letter text saved',
  // The template components say their own words when the back end refuses
  // (its reason arrives as a plain string); only a failure raised in the page
  // itself shows its message.
  failWording: 'fixed-own',
  guide: {
    customised: 'letter type',
    select: ' and select a letter type (e.g. Client progress update).',
    upload: ' and upload your firm letterhead file.',
    example: '{{client_name}}',
    generate: ' → choose the letter → generate. Open the ',
    exported: ' export for your formatted letter.',
  },
}

export const LETTER_CATEGORIES: readonly TemplateCategory[] = [
  { id: 'client_updates', label: 'Client Letters & Updates' },
  { id: 'section_150_statutory', label: 'Section 150 & Statutory' },
  { id: 'pre_action_wp', label: 'Pre-Action & Without Prejudice' },
  { id: 'undertaking_confirmation', label: 'Undertaking & Confirmation' },
  { id: 'chase_reminder', label: 'Chase / Reminder' },
  { id: 'requisitions_rejoinders', label: 'Requisitions & Rejoinders' },
  { id: 'completion_closing', label: 'Completion / Closing' },
  { id: 'bank_lender_revenue', label: 'Bank, Lender & Revenue' },
  { id: 'general_practice', label: 'General Practice' },
]

export function letterCategoryLabel(id: string): string {
  return categoryLabelOf(LETTER_CATEGORIES, id)
}

export const LETTERS_DISCLAIMER =
  'This tool assists with drafting letters and notices only. All documents must be reviewed by a qualified solicitor before issue. Generated content does not constitute legal advice.'

/** A detail as it may arrive: older rows can lack the lists or parts of the meta. */
export type LoadedLngMatterDetail = Omit<LngMatterDetail, 'recent_letters' | 'suggestions' | 'meta'> & {
  recent_letters?: LngMatterDetail['recent_letters'] | null
  suggestions?: LngMatterDetail['suggestions'] | null
  meta?: Partial<LngMatterDetail['meta']> | null
}

/** A copy with the lists present and the meta's mode and catalogue version filled in. */
export function normaliseDetail(detail: LoadedLngMatterDetail): LngMatterDetail {
  const meta = detail.meta ?? {}
  return {
    ...detail,
    recent_letters: detail.recent_letters ?? [],
    suggestions: detail.suggestions ?? [],
    meta: {
      ...meta,
      notes: meta.notes ?? null,
      last_generated_at: meta.last_generated_at ?? null,
      mode: meta.mode ?? 'quick',
      catalog_version: meta.catalog_version ?? '2026.1',
    },
  }
}

export const lettersQueryKeys = {
  templates: (profileId: string | null | undefined) => ['lng-templates', profileId ?? null] as const,
  archive: (options: ArchiveQueryOptions) => ['lng-archive', options] as const,
}

/** The library for a profile (its favourites marked). */
export function useLngTemplates(profileId: string | null | undefined) {
  return useQuery<LngTemplate[]>({
    queryKey: lettersQueryKeys.templates(profileId),
    queryFn: () => lettersApi.listTemplates(profileId ?? null),
  })
}

export interface ArchiveQueryOptions {
  filter: ArchiveFilter
  viewerProfileId: string | null
  isMaster: boolean
  enabled: boolean
}

export function useLngArchive(options: ArchiveQueryOptions) {
  return useQuery({
    queryKey: lettersQueryKeys.archive(options),
    queryFn: () => lettersApi.searchArchive({ filter: options.filter, viewerProfileId: options.viewerProfileId, viewerIsMaster: options.isMaster }),
    enabled: options.enabled,
  })
}

/** The client functions the shared template components call, bound to the letters commands. */
export const lettersTemplateClient = {
  updateTemplateBody: (templateId: string, body: string) => lettersApi.updateTemplateBody(templateId, body),
  savePlaceholderMap: (templateId: string, map: LngTemplate['placeholder_map']) => lettersApi.savePlaceholderMap(templateId, map),
  listPlaceholderCatalog: () => lettersApi.listPlaceholderCatalog(),
}

export const exportLetterFile = (letterId: string, format: 'docx' | 'pdf', outputPath: string) =>
  lettersApi.exportLetterFile({ letterId, format, outputPath })

/** The once-off letter's starting draft: greeting, reference, sign-off. */
export const ONCE_OFF_STARTING_DRAFT = ['Dear {{client_name}},', '<br>', 'Re: {{matter_reference}}', '<br>', '<br>', 'Yours faithfully,', '{{firm_name}}']
  .map((p) => `<p>${p}</p>`)
  .join('')

/** The title a once-off letter is generated with. */
export function onceOffTitle(title: string): string {
  return title.trim() || 'Once-off letter'
}

/** The first 500 characters of a letter's text, "…" marking a cut. */
export { archiveExcerptText as archiveExcerpt } from '../../components/tool/documents/ArchiveExcerpt'


/** An audit action as a heading: its first letter in capitals. */
export function auditActionLabel(action: string): string {
  return action ? action.charAt(0).toUpperCase() + action.slice(1) : action
}
