// The rules of the official forms panel that need no screen: category and
// tier labels, the recently used forms kept in local storage, searching and
// grouping the catalogue, the guided-demo pick from the page address, and
// the notice an export ends with.
import type { FormFillReport, OfExportResult, OfficialForm } from '../../../api/officialForms'
import { writtenFileName } from '../../../lib/writtenFiles'

export const officialFormCategories: ReadonlyArray<{ id: string; label: string }> = [
  { id: 'conveyancing', label: 'Conveyancing' },
  { id: 'probate', label: 'Probate' },
  { id: 'litigation', label: 'Litigation' },
  { id: 'revenue', label: 'Revenue' },
  { id: 'tenancy', label: 'Tenancy / RTB' },
]

export function categoryLabel(category: string): string {
  return officialFormCategories.find((c) => c.id === category)?.label ?? category
}

export const fetchTierLabels: Record<string, string> = {
  bundle: 'Prep pack only',
  fetch: 'Live fetch',
  link: 'Cannot fetch — file online',
  upload: 'Manual upload',
}

export function tierLabel(tier: string): string {
  return fetchTierLabels[tier] ?? tier
}

export type TierTone = 'green' | 'amber' | 'plain'
export function tierTone(tier: string): TierTone {
  if (tier === 'fetch') return 'green'
  if (tier === 'link' || tier === 'bundle') return 'amber'
  return 'plain'
}

/** The main action of a form: downloading for live forms, building the prep pack for the rest. */
export function mainActionLabel(form: Pick<OfficialForm, 'fetch_tier'>): string {
  return form.fetch_tier === 'fetch' ? 'Fetch & autofill' : 'Load & autofill'
}

export const RECENT_FORMS_KEY = 'qbr-official-forms-recent'
const RECENT_LIMIT = 5

type KeyValueStore = Pick<Storage, 'getItem' | 'setItem'>

export function readRecentForms(store: KeyValueStore): string[] {
  try {
    const parsed: unknown = JSON.parse(store.getItem(RECENT_FORMS_KEY) ?? '[]')
    return Array.isArray(parsed) ? parsed.filter((x): x is string => typeof x === 'string') : []
  } catch {
    return []
  }
}

/** Puts `id` first (once), keeps five, stores and answers the list. */
export function recordRecentForm(store: KeyValueStore, id: string): string[] {
  const next = [id, ...readRecentForms(store).filter((x) => x !== id)].slice(0, RECENT_LIMIT)
  try {
    store.setItem(RECENT_FORMS_KEY, JSON.stringify(next))
  } catch {
    // A browser that refuses storage still works; the list is just not kept.
  }
  return next
}

export function filterForms(forms: OfficialForm[], search: string): OfficialForm[] {
  const q = search.trim().toLowerCase()
  if (!q) return forms
  return forms.filter((f) => [f.display_name, f.short_code, f.version_label].some((s) => s.toLowerCase().includes(q)))
}

export function groupByCategory(forms: OfficialForm[]): { category: string; label: string; forms: OfficialForm[] }[] {
  const groups: { category: string; label: string; forms: OfficialForm[] }[] = []
  for (const f of forms) {
    let g = groups.find((x) => x.category === f.category)
    if (!g) {
      g = { category: f.category, label: categoryLabel(f.category), forms: [] }
      groups.push(g)
    }
    g.forms.push(f)
  }
  return groups
}

export function tierSummary(forms: OfficialForm[]): { live: number; other: number } {
  const live = forms.filter((f) => f.fetch_tier === 'fetch').length
  return { live, other: forms.length - live }
}

/** The form a `form` address parameter names: by code (any case), id, or part of its name. */
export function pickFormFromParam(forms: OfficialForm[], param: string): OfficialForm | null {
  const v = param.trim()
  if (!v) return null
  const lower = v.toLowerCase()
  return (
    forms.find(
      (f) => f.short_code.toLowerCase() === lower || f.id === v || f.display_name.toLowerCase().includes(lower),
    ) ?? null
  )
}

export const PREVIEW_LIMIT = 2000
export function previewExcerpt(text: string): string {
  return text.length > PREVIEW_LIMIT ? `${text.slice(0, PREVIEW_LIMIT)}…` : text
}

export function reportIsEmpty(r: FormFillReport | undefined | null): boolean {
  if (!r) return true
  return [r.applied, r.planned ?? [], r.skipped_missing_data, r.skipped_needle_not_found, r.notes].every((l) => !l?.length)
}

/** Which office-suite message must stop an export before it starts, if any. */
export function officeSuiteNeed(format: 'word' | 'pdf', fileFormat: string): 'doc' | 'pdf' | null {
  const f = fileFormat.toLowerCase()
  if (f === 'doc') return 'doc'
  if (format === 'pdf' && f !== 'pdf' && f !== '') return 'pdf'
  return null
}

export interface ExportNotice {
  kind: 'success' | 'warning'
  title: string
  description: string
  durationMs?: number
  settingsAction?: boolean
}

/** The one notice an export ends with. */
export function exportNotice(format: 'word' | 'pdf', answer: OfExportResult): ExportNotice {
  const r = answer.fill_report
  const a = r?.applied?.length ?? 0
  const m = r?.skipped_missing_data?.length ?? 0
  const k = r?.skipped_needle_not_found?.length ?? 0
  const partial = m + k > 0
  if (format === 'pdf' && answer.pdf_engine === 'simple') {
    return {
      kind: 'warning',
      title: 'PDF used simple layout (LibreOffice not available)',
      description: 'Install LibreOffice for Word-quality PDFs matching the form layout. Settings → Document production.',
      durationMs: 12000,
      settingsAction: true,
    }
  }
  if (format === 'pdf' && answer.pdf_engine === 'libreoffice') {
    return partial
      ? { kind: 'success', title: 'PDF via LibreOffice with partial fill — review before use', description: `Applied ${a}; missing ${m}; not found ${k}. ${writtenFileName(answer.path)}`, durationMs: 14000 }
      : { kind: 'success', title: 'PDF generated via LibreOffice — opening file', description: writtenFileName(answer.path) }
  }
  const what = format === 'word' ? 'Word' : 'PDF'
  if (partial) {
    return {
      kind: 'warning',
      title: `${what} exported with partial fill — review before use`,
      description: `Applied ${a}; missing data ${m}; needle/widget not found ${k}. ${writtenFileName(answer.path)}`,
      durationMs: 14000,
    }
  }
  return {
    kind: 'success',
    title: format === 'word' ? 'Word exported — opening file (also in Documents → Files)' : 'PDF exported — opening file',
    description: writtenFileName(answer.path),
  }
}
