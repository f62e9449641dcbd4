// Pure rules of the shared template components: which templates are the
// firm's own, how categories, customisation and dates read on screen, which
// tokens a template mapper lists and how the placeholder catalogue filters.
import type * as records from '../../../api/generated/records'
import { storedMomentShortIE } from '../../../lib/dates'

/** One category of a tool's template library: its stored id and its label. */
export interface TemplateCategory {
  id: string
  label: string
}

/** The label of a category id, or the id itself when the table does not hold it. */
export function categoryLabelOf(categories: readonly TemplateCategory[], id: string): string {
  return categories.find((c) => c.id === id)?.label ?? id
}

/** The fields of a tool template that the library list, editor and mapper read. */
export interface LibraryTemplate {
  id: string
  title: string
  category: string
  source_type: string
  body_template: string
  file_path: string | null
  is_system: boolean
  is_favourite: boolean
  is_customised: boolean
  customisation_status: string | null
  /** How many documents were generated from it, for the lists that show it. */
  usage_count?: number
  detected_placeholders?: TokenEntry[] | null
  placeholder_map?: Record<string, TokenMapping> | null
}

/** A placeholder found in a template, as the back end detects it. */
export type TokenEntry = records.DetectedPlaceholder

/** What a placeholder is filled from, as the template's map stores it. */
export type TokenMapping = records.PlaceholderMapping

/** One merge field: as the catalogue lists it, or with a matter's value. */
export type FieldEntry = records.FieldCatalogEntry

/**
 * A firm template is one the firm supplied as a Word file: uploaded, or
 * marked as the firm's DOCX even when it started as a built-in text.
 */
export function isFirmTemplate(t: { source_type?: string | null; customisation_status?: string | null }): boolean {
  return t.source_type === 'uploaded_docx' || t.customisation_status === 'firm_docx'
}

/** The templates of one category (all of them without a filter), firm ones and built-in ones apart, each in the given order. */
export function splitLibrary<T extends LibraryTemplate>(templates: readonly T[], filter: string | null): { shown: T[]; firm: T[]; builtIn: T[] } {
  const shown = filter ? templates.filter((t) => t.category === filter) : [...templates]
  return { shown, firm: shown.filter(isFirmTemplate), builtIn: shown.filter((t) => !isFirmTemplate(t)) }
}

/**
 * The double-brace and square-bracket texts of a body in order of first
 * appearance, each once and unmapped at confidence 50 (an empty "{{}}" or
 * "[]" names no field).
 */
export function placeholdersFromBody(body: string | null | undefined): TokenEntry[] {
  // Brackets round nothing but blanks ("{{ }}", a tick box "[ ]") name no
  // field: the back end keeps them as typed, so they are not offered for mapping.
  const found = [...(body ?? '').matchAll(/\{\{([^}]+)\}\}|\[([^\]]+)\]/g)].filter((m) => (m[1] ?? m[2]).trim() !== '')
  return found.filter((m, i) => found.findIndex((n) => n[0] === m[0]) === i).map((m) => ({
    raw_token: m[0],
    // The name inside the brackets, as the back end's detector words it.
    normalised_key: (m[1] ?? m[2]).trim().toLowerCase().replace(/ /g, '_'),
    mapped_field_key: null,
    confidence: 50,
  }))
}

/**
 * The tokens a mapper lists, on every screen that maps a template: those the
 * back end detected, else those found in the body.
 */
export function mapperTokens(t: Pick<LibraryTemplate, 'detected_placeholders' | 'body_template'>): TokenEntry[] {
  if (t.detected_placeholders && t.detected_placeholders.length > 0) return t.detected_placeholders
  return placeholdersFromBody(t.body_template)
}

/**
 * The working map after a token is mapped to a field, on every screen that
 * maps a template. A new choice starts the entry afresh (no fallback, plain
 * format); the other tokens' entries are kept as they are.
 */
export function withTokenMapped(map: Readonly<Record<string, TokenMapping>>, rawToken: string, fieldKey: string): Record<string, TokenMapping> {
  return { ...map, [rawToken]: { field_key: fieldKey, fallback: '', format: 'plain' } }
}

/**
 * A stored time as "dd MMM yyyy HH:mm" in local time ("05 Mar 2026 14:07"),
 * a stored date without a time as "05 Mar 2026"; nothing gives "—" and a
 * text that is not an ISO 8601 date-time is shown as it is (the browser's
 * own reader would make "note 2" into 1 February 2001).
 */
export function displayDateTime(value: string | null | undefined): string {
  return storedMomentShortIE(value)
}

/**
 * The catalogue entries whose key, label or source holds the search (in any
 * letter case), grouped by group; groups sorted by name in the locale's
 * order, entries keeping the catalogue's order.
 */
export function groupCatalog(entries: readonly FieldEntry[], search: string): { group: string; entries: FieldEntry[] }[] {
  const needle = search.toLowerCase()
  const kept = needle
    ? entries.filter((e) => e.key.toLowerCase().includes(needle) || e.label.toLowerCase().includes(needle) || e.source.toLowerCase().includes(needle))
    : entries
  const groups = new Map<string, FieldEntry[]>()
  for (const e of kept) {
    const list = groups.get(e.group)
    if (list) list.push(e)
    else groups.set(e.group, [e])
  }
  return [...groups.keys()].sort((a, b) => a.localeCompare(b)).map((group) => ({ group, entries: groups.get(group)! }))
}

/** The last segment of a stored path, split at either kind of slash. */
export function pathFileName(path: string | null | undefined): string {
  const parts = (path ?? '').split(/[/\\]/)
  return parts[parts.length - 1] ?? ''
}

/**
 * What a failure toast says: an error object's own message, else the fixed
 * text, with the back end's reason (which arrives as a plain string) beneath
 * it so the user still learns why.
 */
export function failureToastText(err: unknown, fallback: string): { title: string; description?: string } {
  if (err instanceof Error && err.message.trim()) return { title: err.message }
  if (typeof err === 'string' && err.trim() && err !== fallback) return { title: fallback, description: err }
  return { title: fallback }
}
