// Pure rules of the shared tool-page pieces.
import type * as records from '../../api/generated/records'
import { shortDateTimeIE } from '../../lib/dates'
import { matterToolPath } from '../../lib/matters'
import { isFirmTemplate } from './templates/rules'
import type { SaveStatus as AutosaveStatus } from '../../lib/useAutosave'

/** What the tool nav shows of the autosave; "idle" (or none) shows nothing. */
export type SaveStatus = AutosaveStatus

export function saveStatusLabel(status: string | null | undefined): string | null {
  switch (status) {
    case 'saved': return 'All changes saved'
    case 'pending': return 'Unsaved changes'
    case 'saving': return 'Saving…'
    case 'error': return 'Save failed'
    default: return null
  }
}

/**
 * The save status of a screen that names the time of its last save: before
 * any edit "All changes saved", after a save "Saved 30 Dec 2026 14:05".
 */
export function timedSaveStatusLabel(status: SaveStatus, savedAt: Date | null): string {
  switch (status) {
    case 'saved': return savedAt ? `Saved ${shortDateTimeIE(savedAt)}` : 'Saved'
    case 'pending': return 'Unsaved changes'
    case 'saving': return 'Saving…'
    case 'error': return 'Save failed'
    default: return 'All changes saved'
  }
}

export interface ToolTab {
  to?: string
  id?: string
  label: string
}

export function toolTabTarget(matterId: string, tab: ToolTab, toolParam: string | null): { path: string; href: string } {
  const sub = tab.to ?? tab.id ?? ''
  const path = matterToolPath(matterId, sub)
  return { path, href: toolParam ? `${path}?tool=${toolParam}` : path }
}

/** `overview` is active on its exact path only; other tabs also below theirs. */
export function isToolTabActive(pathname: string, targetPath: string, subPage: string): boolean {
  if (pathname === targetPath) return true
  return subPage !== 'overview' && pathname.startsWith(targetPath + '/')
}

/** The section a matter sub-page names, when it is one of `sections`; else the first (the overview). */
export function toolSection<T extends string>(subPage: string, sections: readonly T[]): T {
  return (sections as readonly string[]).includes(subPage) ? (subPage as T) : sections[0]
}

export const bannerFieldKeys = ['matter_reference', 'client_name', 'property_address'] as const

/**
 * What a template's customisation badge is read from. `status`: its
 * `customisation_status` alone, for the libraries whose records always carry
 * it (a text edited back to the shipped one is "default" again, whatever
 * else the record says). `marks`: also its source type and `is_customised`,
 * for the defect registers, whose records name only a firm Word file in the
 * status and whose screens mark an edited text themselves.
 */
export type TemplateLabelFrom = 'status' | 'marks'

/**
 * The customisation badge of a template, on every screen that edits one: the
 * firm's Word file, the firm's own text, else the tool's shipped text under
 * the name the tool gives it ("built-in" reads "Built-in default").
 */
export function templateSourceLabel(sourceType: string | null | undefined, isCustomised: boolean, status: string | null | undefined, ownTexts = 'built-in', from: TemplateLabelFrom = 'marks'): string {
  const shipped = `${ownTexts.charAt(0).toUpperCase()}${ownTexts.slice(1)} default`
  if (from === 'status') return status === 'firm_docx' ? 'Firm DOCX template' : status === 'firm_text' ? 'Custom text' : shipped
  if (isFirmTemplate({ source_type: sourceType, customisation_status: status })) return 'Firm DOCX template'
  if (status === 'firm_text' || isCustomised) return 'Custom text'
  return shipped
}

/** A placeholder found in a template, as the back end detects it. */
export type DetectedPlaceholder = records.DetectedPlaceholder

/** What a placeholder is filled from, as the template's map stores it. */
export type PlaceholderMapEntry = records.PlaceholderMapping

export type PlaceholderMap = Record<string, PlaceholderMapEntry>

/** The fields of a tool template that the customiser reads; each tool's record carries more. */
export interface ToolTemplate {
  id: string
  title: string
  body_template: string
  source_type: string
  file_path: string | null
  is_customised: boolean
  customisation_status?: string | null
  detected_placeholders?: DetectedPlaceholder[] | null
  placeholder_map?: PlaceholderMap | null
}

export interface TemplateField {
  key: string
  label: string
  group: string
}

export interface TemplateCustomizerActions<T extends ToolTemplate = ToolTemplate> {
  replaceDocx: (fileName: string, base64: string) => Promise<T>
  saveBody: (body: string) => Promise<T>
  restoreDefault: () => Promise<T>
  savePlaceholderMap: (map: PlaceholderMap) => Promise<T>
}

/** The last component of a path, split at either kind of slash. */
export function fileBaseName(path: string | null | undefined): string {
  const parts = (path ?? '').split(/[/\\]/)
  return parts[parts.length - 1] ?? ''
}

export { dataUrlBase64 } from '../../lib/fileChooser'
