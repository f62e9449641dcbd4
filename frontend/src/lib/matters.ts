// Matter vocabularies and the pure rules of the matter screens: list state
// changes, client-side filters, key dates and the export file name.
import type { CaseProfile, KeyDateKey, KeyDates, Matter, MatterListFilter, MatterListQuery } from '../api/matters'
import { dateIE, todayIso } from './dates'
import backendMatterTypes from '../generated/matterTypes.json'

// The back end's own labels (the matter types file it writes for the page),
// so a screen and a printed document name a type in the same words.
export const matterTypeLabels: Record<string, string> = Object.freeze(
  Object.fromEntries(backendMatterTypes.matter_types.map((t) => [t.id, t.label])),
)
const labelOf = (id: string): string => matterTypeLabels[id] ?? id

export type MatterTypeGroup = 'general' | 'non_conveyancing' | 'conveyancing'

export const matterTypeOptions: ReadonlyArray<{ id: string; label: string; group: MatterTypeGroup }> = [
  { id: 'other', label: labelOf('other'), group: 'general' },
  { id: 'litigation_general', label: labelOf('litigation_general'), group: 'non_conveyancing' },
  { id: 'family_law', label: labelOf('family_law'), group: 'non_conveyancing' },
  { id: 'probate_administration', label: labelOf('probate_administration'), group: 'non_conveyancing' },
  { id: 'will_estate_planning', label: labelOf('will_estate_planning'), group: 'non_conveyancing' },
  { id: 'residential_purchase', label: labelOf('residential_purchase'), group: 'conveyancing' },
  { id: 'residential_sale', label: labelOf('residential_sale'), group: 'conveyancing' },
  { id: 'purchase_and_sale', label: labelOf('purchase_and_sale'), group: 'conveyancing' },
  { id: 'remortgage_transfer', label: labelOf('remortgage_transfer'), group: 'conveyancing' },
  { id: 'probate_estate_sale', label: labelOf('probate_estate_sale'), group: 'conveyancing' },
  { id: 'commercial_property', label: labelOf('commercial_property'), group: 'conveyancing' },
]

// The stages in order, by the back end's labels (the same file), which the
// official forms print too.
export const matterStageLabels: Record<string, string> = Object.freeze(
  Object.fromEntries(backendMatterTypes.matter_stages.map((s) => [s.id, s.label])),
)

/** What the confirmation of deleting a case says: it leaves every list, and nothing of it is erased. */
export const DELETE_CASE_TEXT = 'The case is removed from every list and search. Its records stay in the practice database and in its backups.'

export const matterStatusLabels: Record<string, string> = { active: 'Active', completed: 'Closed', archived: 'Archived' }

export const matterDocumentCategories = [
  { id: 'contract', label: 'Contract' }, { id: 'title_deeds', label: 'Title deeds' }, { id: 'searches', label: 'Searches' },
  { id: 'planning', label: 'Planning' }, { id: 'correspondence', label: 'Correspondence' },
  { id: 'requisitions', label: 'Requisitions / replies' }, { id: 'stamp_duty', label: 'Stamp duty' },
  { id: 'closing_statement', label: 'Closing statement' }, { id: 'pra', label: 'PRA' }, { id: 'client_id', label: 'Client ID' },
  { id: 'court_bundle', label: 'Court bundle' }, { id: 'other', label: 'Other' },
] as const

export const matterLinkTypes = [
  { id: 'sale_funds_purchase', label: 'Sale funds purchase' },
  { id: 'same_chain', label: 'Same chain' },
  { id: 'related', label: 'Related matter' },
  { id: 'same_client', label: 'Same client' },
  { id: 'other', label: 'Other' },
] as const

export const completionMatterTypes: readonly string[] = [
  'residential_purchase', 'residential_sale', 'purchase_and_sale', 'remortgage_transfer', 'probate_estate_sale',
]

export function isCompletionMatterType(type: string | null | undefined): boolean {
  return !!type && completionMatterTypes.includes(type)
}

// ---------------------------------------------------------------------------
// The list query and the list's own state

export interface Session {
  profileId: string
  displayName: string
  isMaster: boolean
}

/** The session's scope first, then the caller's keys over it. */
export function scopedMatterQuery(session: Session, query: MatterListFilter = {}): MatterListQuery {
  const scoped: MatterListQuery = session.isMaster ? { include_all_profiles: true } : { profile_id: session.profileId, include_all_profiles: false }
  return { ...scoped, ...query }
}

/** What a list action did, as the cached list takes it in. */
export type MatterListAction =
  | { type: 'loaded'; matters: Matter[] }
  | { type: 'cleared' }
  | { type: 'added'; matter: Matter }
  | { type: 'updated'; matter: Matter }
  | { type: 'removed'; id: string }

export function mattersReducer(list: Matter[], action: MatterListAction): Matter[] {
  switch (action.type) {
    case 'loaded':
      return action.matters
    case 'cleared':
      return []
    case 'added':
      return [action.matter, ...list.filter((m) => m.id !== action.matter.id)]
    case 'updated':
      return list.map((m) => (m.id === action.matter.id ? action.matter : m))
    case 'removed':
      return list.filter((m) => m.id !== action.id)
  }
}

export interface MatterFilters {
  typeFilter: string
  feeEarnerFilter: string
  searchText: string
}

export function filterMatters(matters: Matter[], f: MatterFilters): Matter[] {
  let out = matters
  if (f.typeFilter !== 'all') out = out.filter((m) => m.matter_type === f.typeFilter)
  if (f.feeEarnerFilter !== 'all') out = out.filter((m) => m.profile_id === f.feeEarnerFilter)
  if (f.searchText.trim()) out = out.filter((m) => matchesSearch(m, f.searchText))
  return out
}

/** Whether the matter's title, reference or client name holds the text as typed (any letter case). */
export function matchesSearch(m: Pick<Matter, 'title' | 'reference' | 'client_name'>, text: string): boolean {
  const q = text.toLowerCase()
  return [m.title, m.reference, m.client_name].some((v) => typeof v === 'string' && v.toLowerCase().includes(q))
}

// ---------------------------------------------------------------------------
// Key dates

export interface KeyDateField {
  key: KeyDateKey
  label: string
}

export const keyDateFields: readonly KeyDateField[] = [
  { key: 'instruction_date', label: 'Instruction / opened' },
  { key: 'completion', label: 'Target / closing date' },
]

export const conveyancingDateFields: readonly KeyDateField[] = [
  { key: 'contract_signed', label: 'Contract signed' },
  { key: 'requisitions_due', label: 'Requisitions due' },
  { key: 'requisitions_replied', label: 'Requisitions replied' },
  { key: 'receipt_of_title', label: 'Receipt of title' },
  { key: 'stamp_duty_due', label: 'Stamp duty due' },
  { key: 'registration_lodged', label: 'Registration lodged' },
]

/** The next key date that is today or later, else the latest; null when none is set. */
export function nextKeyDate(keyDates: KeyDates | null | undefined, today: string = todayIso()): string | null {
  const dates = Object.values(keyDates ?? {})
    .filter((v): v is string => typeof v === 'string' && v.length > 0)
    .sort()
  if (!dates.length) return null
  return dates.find((d) => d >= today) ?? dates[dates.length - 1]
}

export function formatIsoDate(iso: string): string {
  return dateIE(iso)
}

export function nextKeyDateLabel(matter: Pick<Matter, 'key_dates'>, today?: string): string {
  const d = nextKeyDate(matter.key_dates, today)
  return d ? formatIsoDate(d) : '—'
}

/** Sets one key date; an empty value removes the key, which clears the stored date. */
export function withKeyDate(dates: KeyDates, key: KeyDateKey, value: string): KeyDates {
  const next: KeyDates = { ...dates }
  if (value) next[key] = value
  else delete next[key]
  return next
}

// ---------------------------------------------------------------------------
// Case profile helpers

export function parseFolios(text: string): string[] {
  return text.split(',').map((s) => s.trim()).filter(Boolean)
}

export function withProfileText(profile: CaseProfile, key: keyof CaseProfile, value: string): CaseProfile {
  return { ...profile, [key]: value }
}

// ---------------------------------------------------------------------------

export function matterExportFileName(matter: Pick<Matter, 'reference' | 'title'>): string {
  const base = matter.reference ?? matter.title ?? ''
  let s = base.replace(/[/\\?%*:|"<>]/g, '-').replace(/\s+/g, '-').replace(/-+/g, '-')
  if (s.startsWith('-')) s = s.slice(1)
  if (s.endsWith('-')) s = s.slice(0, -1)
  // Eighty characters, not UTF-16 units: a cut never leaves half of one.
  s = Array.from(s).slice(0, 80).join('')
  return `matter-${s || 'case'}.zip`
}

export function matterPath(id: string): string {
  return `/matters/${id}`
}

export function matterToolPath(id: string, subPage: string): string {
  return `/matters/${id}/${subPage}`
}

export function toolSubPage(pathname: string, id: string): string {
  const prefix = `/matters/${id}/`
  if (!pathname.startsWith(prefix)) return 'overview'
  return pathname.slice(prefix.length).split('/')[0] || 'overview'
}

/**
 * The case profile as it is sent: a text field the user emptied is left out,
 * which clears it (the whole profile replaces the stored one).
 */
export function withoutBlankText(profile: CaseProfile): CaseProfile {
  const out: Record<string, unknown> = {}
  for (const [k, v] of Object.entries(profile ?? {})) {
    if (typeof v === 'string' && !v.trim()) continue
    out[k] = v
  }
  return out as CaseProfile
}

/**
 * The title, reference and client name to send after an edit, or null when
 * nothing changed. The back end reads null as "keep", so an emptied reference
 * or client name goes as an empty text, which stores it cleared.
 */
export function identityUpdate(
  matter: Pick<Matter, 'id' | 'title' | 'reference' | 'client_name'>,
  drafts: { title: string; reference: string; clientName: string },
): { id: string; title: string; reference: string; client_name: string } | null {
  const title = drafts.title.trim()
  const reference = drafts.reference.trim()
  const clientName = drafts.clientName.trim()
  if (title === matter.title && reference === (matter.reference ?? '') && clientName === (matter.client_name ?? '')) return null
  return { id: matter.id, title, reference, client_name: clientName }
}

// ---------------------------------------------------------------------------
// Edits in progress while the page reloads the hub after a save

const blankAsMissing = (v: unknown) => (typeof v === 'string' && !v.trim() ? undefined : v)

/** The keys whose values differ between two flat records (a blank text counts as missing). */
export function changedKeys(before: object | null | undefined, after: object | null | undefined): string[] {
  const a = (before ?? {}) as Record<string, unknown>
  const b = (after ?? {}) as Record<string, unknown>
  const keys = new Set([...Object.keys(a), ...Object.keys(b)])
  return [...keys].filter((k) => JSON.stringify(blankAsMissing(a[k])) !== JSON.stringify(blankAsMissing(b[k])))
}

/**
 * The freshly read record with the user's unsaved edits laid over it, so a
 * reload after saving one field does not wipe what is being typed in another.
 */
export function overlayEdits<T extends object>(fresh: T | null | undefined, local: T | null | undefined, keys: Iterable<string>): T {
  const out: Record<string, unknown> = { ...(fresh ?? {}) }
  const l = (local ?? {}) as Record<string, unknown>
  for (const k of keys) {
    if (k in l) out[k] = l[k]
    else delete out[k]
  }
  return out as T
}

/** The keys still unsaved after `sent` went to the back end: those whose local value differs from it. */
export function stillUnsaved(dirty: Iterable<string>, local: object | null | undefined, sent: object | null | undefined): string[] {
  const l = (local ?? {}) as Record<string, unknown>
  const s = (sent ?? {}) as Record<string, unknown>
  return [...dirty].filter((k) => JSON.stringify(blankAsMissing(l[k])) !== JSON.stringify(blankAsMissing(s[k])))
}

/** Identity drafts after the matter was read again: fields the user has not touched follow the new values. */
export function refreshedDrafts(
  drafts: { title: string; reference: string; clientName: string },
  previous: Pick<Matter, 'id' | 'title' | 'reference' | 'client_name'> | null,
  next: Pick<Matter, 'id' | 'title' | 'reference' | 'client_name'>,
): { title: string; reference: string; clientName: string } {
  const fresh = { title: next.title, reference: next.reference ?? '', clientName: next.client_name ?? '' }
  if (!previous || previous.id !== next.id) return fresh
  return {
    title: drafts.title === previous.title ? fresh.title : drafts.title,
    reference: drafts.reference === (previous.reference ?? '') ? fresh.reference : drafts.reference,
    clientName: drafts.clientName === (previous.client_name ?? '') ? fresh.clientName : drafts.clientName,
  }
}
