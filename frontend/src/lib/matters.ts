// Matter vocabularies and the pure rules of the matter screens: list state
// changes, client-side filters, key dates and the export file name.
import type { CaseProfile, KeyDateKey, KeyDates, Matter, MatterListQuery } from '../api/matters'

export const matterTypeLabels: Record<string, string> = {
  residential_purchase: 'Residential purchase',
  residential_sale: 'Residential sale',
  purchase_and_sale: 'Purchase & sale',
  remortgage_transfer: 'Remortgage / transfer',
  probate_estate_sale: 'Probate / estate sale',
  probate_administration: 'Probate administration',
  will_estate_planning: 'Will & estate planning',
  litigation_general: 'Litigation',
  commercial_property: 'Commercial property',
  family_law: 'Family law',
  other: 'General',
}

export type MatterTypeGroup = 'general' | 'non_conveyancing' | 'conveyancing'

export const matterTypeOptions: ReadonlyArray<{ id: string; label: string; group: MatterTypeGroup }> = [
  { id: 'other', label: 'General', group: 'general' },
  { id: 'litigation_general', label: 'Litigation', group: 'non_conveyancing' },
  { id: 'family_law', label: 'Family law', group: 'non_conveyancing' },
  { id: 'probate_administration', label: 'Probate administration', group: 'non_conveyancing' },
  { id: 'will_estate_planning', label: 'Will & estate planning', group: 'non_conveyancing' },
  { id: 'residential_purchase', label: 'Residential purchase', group: 'conveyancing' },
  { id: 'residential_sale', label: 'Residential sale', group: 'conveyancing' },
  { id: 'purchase_and_sale', label: 'Purchase & sale', group: 'conveyancing' },
  { id: 'remortgage_transfer', label: 'Remortgage / transfer', group: 'conveyancing' },
  { id: 'probate_estate_sale', label: 'Probate / estate sale', group: 'conveyancing' },
  { id: 'commercial_property', label: 'Commercial property', group: 'conveyancing' },
]

export const matterStageLabels: Record<string, string> = {
  instruction: 'Instruction',
  contract: 'Contract',
  requisitions: 'Requisitions',
  completion: 'Completion',
  post_completion: 'Post-completion',
  closed: 'Closed',
}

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
export function scopedMatterQuery(session: Session, query: MatterListQuery = {}): MatterListQuery {
  const scoped: MatterListQuery = {}
  if (!session.isMaster) scoped.profile_id = session.profileId
  scoped.include_all_profiles = session.isMaster
  return { ...scoped, ...query }
}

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

export function matchesSearch(m: Matter, text: string): boolean {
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

export function todayUtc(now: Date = new Date()): string {
  return now.toISOString().slice(0, 10)
}

/** The next key date that is today or later, else the latest; null when none is set. */
export function nextKeyDate(keyDates: KeyDates | null | undefined, today: string = todayUtc()): string | null {
  const dates = Object.values(keyDates ?? {})
    .filter((v): v is string => typeof v === 'string' && v.length > 0)
    .sort()
  if (!dates.length) return null
  return dates.find((d) => d >= today) ?? dates[dates.length - 1]
}

export function formatIsoDate(iso: string): string {
  const [y, m, d] = iso.split('-').map(Number)
  if (!y || !m || !d) return iso
  return new Date(y, m - 1, d).toLocaleDateString()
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
  s = s.slice(0, 80)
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
