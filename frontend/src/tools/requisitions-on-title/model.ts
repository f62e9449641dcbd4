// The requisitions workspace's own rules, kept pure so they can be tested
// without a screen: value lists and labels, the blank document, the items
// and searches the screens create, and the small text rules of the tabs.
import { codeLabel } from '../../lib/codeLabel'
import { newId } from '../../lib/ids'
import type {
  ItemStatus, RotChecklistItem, RotCommonReply, RotMatterDetail, RotMatterStatus, RotSearchResult,
} from './api'

export const TOOL_ID = 'requisitions-on-title'


export const workspaceTabs = [
  { id: 'overview', label: 'Overview' },
  { id: 'checklist', label: 'Checklist' },
  { id: 'searches', label: 'Searches' },
  { id: 'replies', label: 'Replies' },
  { id: 'rejoinders', label: 'Rejoinders' },
  { id: 'preview', label: 'Preview' },
  { id: 'export', label: 'Export' },
  { id: 'history', label: 'History' },
] as const
export type RotTab = (typeof workspaceTabs)[number]['id']

export function rotTab(subPage: string): RotTab {
  return (workspaceTabs.find((t) => t.id === subPage)?.id ?? 'overview') as RotTab
}

export const matterStatuses: [RotMatterStatus, string][] = [
  ['draft', 'Draft'], ['requisitions_sent', 'Requisitions sent'], ['replies_received', 'Replies received'],
  ['rejoinders_sent', 'Rejoinders sent'], ['complete', 'Complete'],
]
export const itemStatuses: [ItemStatus, string][] = [['pending', 'Pending'], ['raised', 'Raised'], ['answered', 'Answered'], ['na', 'N/A']]
export const exportModes: [string, string][] = [['first', 'First requisitions'], ['supplemental', 'Supplemental'], ['rejoinders', 'Rejoinders only']]
export const searchStatuses: [string, string][] = [['pending', 'Outstanding'], ['received', 'Received'], ['na', 'N/A']]
/** A search's status by its name here; one imported from another tool ("complete") in words. */
export const searchStatusLabel = (status: string) => searchStatuses.find(([v]) => v === status)?.[1] ?? codeLabel(status)
export const chaseMethods = ['email', 'phone', 'letter', 'other'] as const

export const modeText = {
  quick: 'Essential requisitions for straightforward residential transactions.',
  full: 'Full Law Society requisitions including planning, boundaries and management company.',
} as const

export const itemStatusColour: Record<ItemStatus, string> = {
  pending: 'border-amber-400 bg-amber-50 text-amber-900 dark:bg-amber-950 dark:text-amber-100',
  answered: 'border-green-500 bg-green-50 text-green-900 dark:bg-green-950 dark:text-green-100',
  raised: 'border-blue-500 bg-blue-50 text-blue-900 dark:bg-blue-950 dark:text-blue-100',
  na: 'text-muted-foreground',
}

export const sectionLabels: Record<string, string> = {
  title: 'Title & Ownership',
  planning: 'Planning & Building',
  boundaries: 'Boundaries & Easements',
  occupation: 'Tenancies & Occupiers',
  management: 'Management Company',
  outgoings: 'Outgoings & Charges',
  general: 'General',
  rejoinders: 'Rejoinders',
}
// The groups the catalogue, a lender's requirements and the other tools write
// items under; a custom requisition is never filed under these, so they are
// kept apart from the choices above.
const writtenSectionLabels: Record<string, string> = {
  pre_contract: 'Pre-contract',
  premises: 'Premises',
  services: 'Services',
  easements: 'Easements & Rights of Way',
  ber: 'Building Energy Rating (BER)',
  family_home: 'Family Home',
  tenancies: 'Tenancies',
  completion: 'Completion',
  taxation: 'Taxation',
  mud: 'Multi-Unit Developments',
  environmental: 'Environmental',
  ldi: 'Land Direct',
  rzlt: 'Residential Zoned Land Tax',
  vacant_sites: 'Vacant Sites',
  company_certs: 'Company Vendor',
  search_integration: 'Searches',
  lender_requirements: 'Lender Requirements',
  title_defects: 'Title Defects',
  farm_transs: 'Farm Transaction',
}
export const sectionLabel = (key: string) => sectionLabels[key] ?? writtenSectionLabels[key] ?? codeLabel(key)

export const helpTexts: Record<string, string> = {
  title_folio: 'Land Registry folio and filed plan showing the extent of the Property.',
  title_root_of_title: 'Typically a deed at least 15 years old showing uninterrupted chain of ownership.',
  title_charges: 'Check folio burdens and any registered charges.',
  planning_permission: 'Include any retention permissions and compliance certificates.',
  occupiers: 'Include Form 3 / Form 4 vacant possession declarations where applicable.',
}

export const isCustomItem = (i: Pick<RotChecklistItem, 'key'>) => i.key.startsWith('custom_') || i.key.startsWith('rejoinder_')
export const isRaised = (i: RotChecklistItem) => i.raised || i.status === 'raised'

/**
 * Each item's place in the document's list. A stored list may hold one key
 * twice (the readers accept it), so a row is known by its place: an edit goes
 * to that item alone, never to every item of its key.
 */
export function itemPlaces(items: RotChecklistItem[]): Map<RotChecklistItem, number> {
  return new Map(items.map((item, at) => [item, at] as const))
}

/** The list with the item at `at` changed by `patch`. */
export function changeItemAt(items: RotChecklistItem[], at: number, patch: Partial<RotChecklistItem>): RotChecklistItem[] {
  return items.map((item, n) => (n === at ? { ...item, ...patch } : item))
}
export const capitalise = (s: string) => (s ? s[0].toUpperCase() + s.slice(1) : s)

/** The document the screen works on before the first answer arrives. */
export function blankDetail(matterId: string, now = new Date().toISOString()): RotMatterDetail {
  return {
    schema_version: 1,
    matter_id: matterId,
    meta: { mode: 'quick', status: 'draft', export_mode: 'first', deadlines: {}, catalog_version: '2026.1', simple_view: false },
    property: { address: '', folios: [] },
    parties: { acting_side: 'purchaser', vendor_names: [], purchaser_names: [], vendor_solicitor: { firm_name: '' }, purchaser_solicitor: { firm_name: '' } },
    checklist_items: [],
    search_results: [],
    created_at: now,
    updated_at: now,
  }
}

/** "A, , B" → ["A", "B"]: split at commas, trimmed, empty parts dropped. */
export function splitList(text: string): string[] {
  return text.split(',').map((s) => s.trim()).filter(Boolean)
}

export function customItem(section: string, text: string): RotChecklistItem {
  return { key: `custom_${newId()}`, section, text: text.trim(), status: 'pending', document_refs: [], risk_level: 'medium', visible: true, raised: false }
}

export function rejoinderItem(raisedItem: RotChecklistItem): RotChecklistItem {
  return {
    key: `rejoinder_${newId()}`, section: 'rejoinders', text: `Re: ${raisedItem.text}`, status: 'raised', notes: raisedItem.key,
    document_refs: [], risk_level: raisedItem.risk_level, visible: true, raised: true,
  }
}

export const standardSearches: Omit<RotSearchResult, 'id'>[] = [
  { search_type: 'land_registry', title: 'Land Registry / Folio search', status: 'pending', notes: '', linked_item_keys: ['title_folio', 'title_charges'], sort_order: 1 },
  { search_type: 'planning_search', title: 'Planning search', status: 'pending', notes: '', linked_item_keys: ['planning_permission', 'planning_enforcement'], sort_order: 2 },
  { search_type: 'judgment_search', title: 'Judgment / lis pendens search', status: 'pending', notes: '', linked_item_keys: ['title_judgment'], sort_order: 3 },
  { search_type: 'rates_search', title: 'Local authority rates search', status: 'pending', notes: '', linked_item_keys: ['rates'], sort_order: 4 },
  { search_type: 'management_search', title: 'Management company search', status: 'pending', notes: '', linked_item_keys: ['management_company'], sort_order: 5 },
]

/** The standard searches whose type the document does not have yet, each with a new id. */
export function missingStandardSearches(existing: RotSearchResult[]): RotSearchResult[] {
  const have = new Set(existing.map((s) => s.search_type))
  return standardSearches.filter((s) => !have.has(s.search_type)).map((s) => ({ ...s, id: newId() }))
}

const builtIn: [string, string, string, string][] = [
  ['subject_to_contract', 'Subject to contract', "Subject to contract and without prejudice to our client's rights.", 'general'],
  ['without_prejudice', 'Without prejudice', "Without prejudice to our client's rights.", 'general'],
  ['so_far_as_vendor_aware', 'So far as vendor aware', 'So far as the Vendor is aware.', 'general'],
  ['to_best_knowledge', 'To best of knowledge', "To the best of the Vendor's knowledge, information and belief.", 'general'],
  ['not_applicable', 'Not applicable', 'Not applicable to the Property.', 'general'],
  ['enclosed_herewith', 'Enclosed herewith', 'Copies of the relevant documentation are enclosed herewith.', 'documentation'],
  ['available_on_completion', 'Available on completion', 'The documentation will be produced on completion.', 'documentation'],
  ['no_knowledge', 'No knowledge', 'The Vendor has no knowledge of the matters referred to.', 'general'],
  ['no_occupiers', 'No occupiers', 'There are no occupiers of the Property other than the Vendor.', 'occupation'],
  ['vacant_possession', 'Vacant possession', 'Vacant possession will be given on completion.', 'occupation'],
  ['no_tenancies', 'No tenancies', 'There are no subsisting tenancies or licences affecting the Property.', 'tenancy'],
  ['no_charges', 'No charges', 'There are no charges, mortgages or burdens affecting the Property other than as disclosed.', 'title'],
  ['planning_compliant', 'Planning compliant', 'The development is in compliance with planning permission.', 'planning'],
  ['ber_provided', 'BER provided', 'A valid Building Energy Rating certificate has been provided.', 'compliance'],
]

/** The fourteen built-in replies, standing in for an empty firm library. */
export const builtInReplies: RotCommonReply[] = builtIn.map(([id, title, reply_text, category], sort_order) => ({
  id, item_key: null, category, title, reply_text, is_firm_default: false, sort_order, created_at: '', updated_at: '',
}))
export const standardQualifiers = builtInReplies.slice(0, 6)

/**
 * Replies whose title, text or category holds the query as typed (any case,
 * its spaces kept, so "vacant " finds "Vacant possession" and " vacant "
 * does not), grouped by category in order of first appearance.
 */
export function groupReplies(replies: RotCommonReply[], query: string): [string, RotCommonReply[]][] {
  const q = query.toLowerCase()
  const groups = new Map<string, RotCommonReply[]>()
  for (const r of replies) {
    if (q && ![r.title, r.reply_text, r.category].some((t) => t.toLowerCase().includes(q))) continue
    groups.set(r.category, [...(groups.get(r.category) ?? []), r])
  }
  return [...groups.entries()]
}

/** "Insert" puts a library reply on a new line; a qualifier follows after one space. */
export function appendReply(current: string | null | undefined, text: string, separator: '\n' | ' '): string {
  return current ? `${current}${separator}${text}` : text
}

/** Visible items grouped by section, the groups in ascending order of their keys. */
export function groupBySection(items: RotChecklistItem[]): [string, RotChecklistItem[]][] {
  const groups = new Map<string, RotChecklistItem[]>()
  for (const i of items) if (i.visible) groups.set(i.section, [...(groups.get(i.section) ?? []), i])
  return [...groups.entries()].sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0))
}

export function truncate(text: string, n = 80): string {
  return text.length > n ? `${text.slice(0, n)}…` : text
}

/** A search's kind in words: "planning_search" reads "Planning search". */
export const searchTypeLabel = (type: string) => codeLabel(type)

/**
 * What a search's link to a requisition shows: the linked item's own words,
 * cut short, or the key in words when the document does not hold that item.
 */
export function linkedItemLabel(key: string, items: Pick<RotChecklistItem, 'key' | 'text'>[]): string {
  const text = items.find((i) => i.key === key)?.text.trim()
  return text ? truncate(text, 60) : codeLabel(key)
}

/** The notes a chase is logged with: the item, the requisition and what the user typed. */
export function chaseNotes(item: Pick<RotChecklistItem, 'key' | 'text'>, typed: string): string {
  return [`Item: ${item.key}`, `Requisition: ${item.text}`, typed.trim()].filter((l) => l !== '').join('\n')
}

export interface RejoinderView {
  threads: RotChecklistItem[]
  withoutRejoinder: RotChecklistItem[]
}

export function rejoinderView(items: RotChecklistItem[]): RejoinderView {
  const visible = items.filter((i) => i.visible)
  const rejoinders = visible.filter((i) => i.section === 'rejoinders')
  const notes = rejoinders.map((r) => r.notes ?? '')
  return {
    threads: visible.filter((i) => i.section === 'rejoinders' || isRaised(i)),
    withoutRejoinder: visible.filter((i) => i.section !== 'rejoinders' && isRaised(i) && !notes.some((n) => holdsKey(n, i.key))),
  }
}

const keyCharacter = /[A-Za-z0-9_-]/

/**
 * Whether a rejoinder's notes name a key. A rejoinder starts with the key of the
 * item it follows as its notes, and the user may add words to them on the
 * checklist, so the key may stand anywhere; it counts only as a whole word, so
 * "folio" is not answered by a rejoinder on "folio_plan".
 */
function holdsKey(notes: string, key: string): boolean {
  if (key === '') return false
  for (let at = notes.indexOf(key); at !== -1; at = notes.indexOf(key, at + 1)) {
    const before = at === 0 ? '' : notes[at - 1]
    const after = notes.charAt(at + key.length)
    if (!keyCharacter.test(before) && !keyCharacter.test(after)) return true
  }
  return false
}

export const exportDocuments: { id: string; label: string; ext: string }[] = [
  { id: 'requisitions_pdf', label: 'Requisitions on Title (PDF)', ext: 'pdf' },
  { id: 'requisitions_docx', label: 'Requisitions on Title (Word)', ext: 'docx' },
  { id: 'replies_pdf', label: 'Replies Template (PDF)', ext: 'pdf' },
  { id: 'replies_docx', label: 'Replies Template (Word)', ext: 'docx' },
  { id: 'cover_pdf', label: 'Cover Letter (PDF)', ext: 'pdf' },
  { id: 'cover_docx', label: 'Cover Letter (Word)', ext: 'docx' },
  { id: 'chase_pdf', label: 'Chase Letter (PDF)', ext: 'pdf' },
  { id: 'chase_docx', label: 'Chase Letter (Word)', ext: 'docx' },
  { id: 'checklist_pdf', label: 'Checklist Report (PDF)', ext: 'pdf' },
  { id: 'search_summary_pdf', label: 'Search Summary (PDF)', ext: 'pdf' },
  { id: 'search_summary_docx', label: 'Search Summary (Word)', ext: 'docx' },
]

/** The plain text of an HTML page (for the copy-email actions). */
export function htmlText(html: string): string {
  const doc = new DOMParser().parseFromString(html, 'text/html')
  doc.querySelectorAll('style, script').forEach((n) => n.remove())
  return (doc.body?.textContent ?? '').trim()
}
