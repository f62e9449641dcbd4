// Pure rules of the settings page, the profiles manager, the home page, the
// command palette and the document room, kept here so they can be tested
// without rendering.
import type { FirmSettings } from '../api/settings'
import { toolScopeLabels } from './tools'
import type { MatterFile } from '../api/matters'
import type { DetectedPlaceholder, FirmTemplate, PlaceholderMap } from '../api/firmTemplates'

export const settingsTabIds = ['firm', 'branding', 'tools', 'appearance', 'demo', 'sync', 'profiles'] as const
export type SettingsTabId = (typeof settingsTabIds)[number]

export function settingsTabFromQuery(tab: string | null, section: string | null): SettingsTabId {
  if (section === 'document-production') return 'firm'
  return tab && (settingsTabIds as readonly string[]).includes(tab) ? (tab as SettingsTabId) : 'firm'
}

/** Login names: trimmed, lower case, each run of white space made one "-". */
export function slugifyLoginName(text: string): string {
  return text.trim().toLowerCase().replace(/\s+/g, '-')
}

export function letterheadAddressLine(firm: Partial<FirmSettings>): string {
  return [firm.address_line1, firm.city, firm.county, firm.eircode].filter((s) => typeof s === 'string' && s !== '').join(' · ')
}

export function letterheadContactLine(firm: Partial<FirmSettings>): string {
  return [firm.phone, firm.email].filter((s) => typeof s === 'string' && s !== '').join(' · ')
}

export function greetingFor(displayName: string, now: Date = new Date()): string {
  const h = now.getHours()
  const part = h < 12 ? 'Good morning' : h < 17 ? 'Good afternoon' : 'Good evening'
  return `${part}, ${displayName.split(' ')[0]}`
}

// ---------------------------------------------------------------------------
// Command palette

export interface PaletteMatter {
  id: string
  title: string
  reference?: string | null
  client_name?: string | null
}

export function searchPalette<M extends PaletteMatter, T extends { label: string }>(query: string, matters: readonly M[], tools: readonly T[]) {
  const q = query.trim().toLowerCase()
  if (!q) return { matters: matters.slice(0, 8), tools: tools.slice(0, 6) }
  const has = (s: string | null | undefined) => typeof s === 'string' && s.toLowerCase().includes(q)
  return {
    matters: matters.filter((m) => has(m.title) || has(m.reference) || has(m.client_name)).slice(0, 8),
    tools: tools.filter((t) => t.label.toLowerCase().includes(q)).slice(0, 6),
  }
}

// ---------------------------------------------------------------------------
// Document room

const FT_PREFIX = 'firm_template:'

function text(v: unknown): string | null {
  return typeof v === 'string' ? v : null
}

export function firmTemplateKey(file: MatterFile): string | null {
  const notes = text(file.notes)
  if (notes?.startsWith(FT_PREFIX)) return notes.slice(FT_PREFIX.length)
  const exp = text(file.source_export_id)
  if (exp?.startsWith(FT_PREFIX)) return exp.split(':')[1] ?? ''
  return null
}

export function isFirmTemplateFile(file: MatterFile): boolean {
  return !!(text(file.notes)?.startsWith(FT_PREFIX) || text(file.source_export_id)?.startsWith(FT_PREFIX))
}

export interface DocumentGroup {
  key: string
  title: string
  category: string
  sourceTool: string | null
  direction: string | null
  isFirmTemplate: boolean
  templateKey?: string
  docx: MatterFile | null
  pdf: MatterFile | null
  other: MatterFile[]
}

const stripWordOrPdf = (name: string) => name.replace(/\.(docx|pdf)$/i, '')

export function groupMatterFiles(files: readonly MatterFile[]): DocumentGroup[] {
  const groups = new Map<string, DocumentGroup>()
  for (const f of files) {
    const tk = firmTemplateKey(f)
    const source = text(f.source_tool)
    const key = tk !== null && source ? `${source}:firm_template:${tk}` : `${source ?? 'upload'}:${stripWordOrPdf(f.file_name)}`
    let g = groups.get(key)
    if (!g) {
      g = {
        key,
        title: tk !== null ? tk.split('_').map((p) => p.charAt(0).toUpperCase() + p.slice(1)).join(' ') : stripWordOrPdf(f.file_name),
        category: f.category,
        sourceTool: source,
        direction: text(f.direction),
        isFirmTemplate: isFirmTemplateFile(f),
        docx: null,
        pdf: null,
        other: [],
      }
      if (tk !== null) g.templateKey = tk
      groups.set(key, g)
    }
    const dot = f.file_name.lastIndexOf('.')
    const ext = dot >= 0 ? f.file_name.slice(dot + 1).toLowerCase() : ''
    if (ext === 'docx') g.docx = f
    else if (ext === 'pdf') g.pdf = f
    else g.other.push(f)
  }
  return [...groups.values()].sort((a, b) => (a.isFirmTemplate === b.isFirmTemplate ? a.title.localeCompare(b.title) : a.isFirmTemplate ? -1 : 1))
}

export function isPreviewable(file: Pick<MatterFile, 'file_name'> & { mime_type?: unknown }): 'image' | 'pdf' | null {
  const mime = text(file.mime_type) ?? ''
  const name = file.file_name.toLowerCase()
  if (mime.startsWith('image/') || /\.(png|jpe?g|gif|webp)$/.test(name)) return 'image'
  if (mime === 'application/pdf' || name.endsWith('.pdf')) return 'pdf'
  return null
}

// ---------------------------------------------------------------------------
// Firm template library

// The tools with firm templates of their own register their group's label.
export { toolScopeLabels }

export const toolScopeOrder = ['general', ...Object.keys(toolScopeLabels)]

export function toolScopeLabel(scope: string | null | undefined): string {
  if (!scope || scope === 'general') return 'General'
  return toolScopeLabels[scope] ?? scope
}

export function groupByToolScope(templates: readonly FirmTemplate[]): Array<{ scope: string; label: string; templates: FirmTemplate[] }> {
  const groups = new Map<string, FirmTemplate[]>()
  for (const t of templates) {
    const k = t.tool_scope ?? 'general'
    const list = groups.get(k) ?? []
    list.push(t)
    groups.set(k, list)
  }
  const cmp = (a: FirmTemplate, b: FirmTemplate) => a.display_name.localeCompare(b.display_name, undefined, { sensitivity: 'base' })
  const keys = [...toolScopeOrder.filter((k) => groups.has(k)), ...[...groups.keys()].filter((k) => !toolScopeOrder.includes(k))]
  return keys.map((k) => ({ scope: k, label: toolScopeLabel(k), templates: [...groups.get(k)!].sort(cmp) }))
}

export function unmappedCount(t: { detected_placeholders: DetectedPlaceholder[]; placeholder_map: PlaceholderMap }): number {
  return t.detected_placeholders.filter((p) => {
    const entry = t.placeholder_map?.[p.raw_token]
    const key = entry?.field_key ?? p.mapped_field_key
    return !key
  }).length
}

export function isUnresolvedExportError(error: unknown): boolean {
  const t = error instanceof Error ? error.message : String(error)
  return t.toLowerCase().includes('unresolved placeholders remain')
}
