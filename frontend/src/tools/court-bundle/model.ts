// What the court bundle screens compute themselves: the active bundle and
// edits to it, counts, the order of sections and documents after a drag,
// and the labels of the records' codes.
import type { BundleExportType, BundleInstance, BundleItem, BundleMeta, BundleMode, BundleSection, BundleStatus, BundleWorkspaceDetail, ComplianceReport, ComplianceSeverity, RedactionRect } from './api'
import { dateTimeIE } from '../../lib/dates'
import { newId } from '../../lib/ids'

export const TOOL_ID = 'court-bundle'
export const AUTOSAVE_MS = 600

export const workspaceTabs = [
  { id: 'overview', label: 'Overview' },
  { id: 'builder', label: 'Builder' },
  { id: 'preview', label: 'Preview' },
  { id: 'compliance', label: 'Compliance' },
  { id: 'export', label: 'Export' },
  { id: 'history', label: 'History' },
] as const

export const severityLabels: Record<ComplianceSeverity, string> = { error: 'Error', warning: 'Warning', info: 'Info' }
export const severityBadge: Record<ComplianceSeverity, 'destructive' | 'secondary' | 'outline'> = { error: 'destructive', warning: 'secondary', info: 'outline' }

export const exportTypes: { id: BundleExportType; label: string; fileType: string }[] = [
  { id: 'bundle_pdf', label: 'Merged Court Bundle (PDF)', fileType: 'pdf' },
  { id: 'index_pdf', label: 'Bundle Index (PDF)', fileType: 'pdf' },
  { id: 'index_xlsx', label: 'Bundle Index (Excel)', fileType: 'xlsx' },
]

export const modeOptions: { value: BundleMode; label: string }[] = [
  { value: 'quick', label: 'Quick' },
  { value: 'full', label: 'Full' },
]

export const statusOptions: { value: BundleStatus; label: string }[] = [
  { value: 'draft', label: 'Draft' },
  { value: 'ready', label: 'Ready' },
  { value: 'exported', label: 'Exported' },
  { value: 'archived', label: 'Archived' },
]

const courtLevels: Record<string, string> = { high_court: 'High Court', circuit_court: 'Circuit Court', district_court: 'District Court' }
/** "High Court" for high_court; a level the tool does not know, as it is stored. */
export function courtLevelLabel(level: string): string {
  return courtLevels[level] ?? level
}

/** An item's source type as its row shows it: "matter file" for matter_file. */
export function sourceLabel(source: string): string {
  return source.replace(/_/g, ' ')
}

export const defaultBundleMeta = (): BundleMeta => ({
  mode: 'quick', catalog_version: '2026.1', simple_view: false, court_view: false,
  hearing_date: null, filing_deadline: null, court_name: null, list_type: null, finalize_acknowledged: false,
})

/**
 * The workspace a matter starts from when the back end holds none for it:
 * one draft bundle on the book of pleadings, active, with nothing in it yet.
 * It is stored with the first change, not before.
 */
export function newWorkspaceDetail(matterId: string, now = new Date().toISOString()): BundleWorkspaceDetail {
  const id = newId()
  return {
    schema_version: 1,
    matter_id: matterId,
    active_bundle_id: id,
    bundles: [{ id, label: 'Main bundle', template_id: 'book_of_pleadings', status: 'draft', version_label: 'v1', sections: [], total_pages: null, estimated_sheets: null }],
    meta: defaultBundleMeta(),
    compliance: null,
    index_rows: [],
    created_at: now,
    updated_at: now,
  }
}

export function activeBundle(d: BundleWorkspaceDetail | null): BundleInstance | null {
  return d?.bundles.find((b) => b.id === d.active_bundle_id) ?? null
}

export function updateActiveBundle(d: BundleWorkspaceDetail, change: (b: BundleInstance) => BundleInstance): BundleWorkspaceDetail {
  let done = false
  return {
    ...d,
    bundles: d.bundles.map((b) => {
      if (done || b.id !== d.active_bundle_id) return b
      done = true
      return change(b)
    }),
  }
}

/** One item of one section changed; every other item and section as it was. */
export function updateItem(d: BundleWorkspaceDetail, sectionKey: string, itemId: string, change: (i: BundleItem) => BundleItem): BundleWorkspaceDetail {
  return updateActiveBundle(d, (b) => ({
    ...b,
    sections: b.sections.map((s) => s.key !== sectionKey ? s : { ...s, items: s.items.map((i) => i.id === itemId ? change(i) : i) }),
  }))
}

export function removeItem(d: BundleWorkspaceDetail, sectionKey: string, itemId: string): BundleWorkspaceDetail {
  return updateActiveBundle(d, (b) => ({
    ...b,
    sections: b.sections.map((s) => s.key !== sectionKey ? s : { ...s, items: s.items.filter((i) => i.id !== itemId) }),
  }))
}

/**
 * The section every template opens with: the index the tool makes of the
 * other sections. It takes no document; one an older bundle left there is in
 * no part of the bundle until it is moved.
 */
export const INDEX_SECTION_KEY = 'index'

/** The item taken out of its section and put last in another; unchanged when either is missing. */
export function moveItemToSection(d: BundleWorkspaceDetail, fromKey: string, itemId: string, toKey: string): BundleWorkspaceDetail {
  const b = activeBundle(d)
  const moved = b?.sections.find((s) => s.key === fromKey)?.items.find((i) => i.id === itemId)
  if (!b || !moved || fromKey === toKey || !b.sections.some((s) => s.key === toKey)) return d
  return updateActiveBundle(d, (x) => ({
    ...x,
    sections: x.sections.map((s) =>
      s.key === fromKey ? { ...s, items: s.items.filter((i) => i.id !== itemId) }
        : s.key === toKey ? { ...s, items: [...s.items, moved] } : s),
  }))
}

export function countBundleItems(d: BundleWorkspaceDetail | null): number {
  return activeBundle(d)?.sections.reduce((n, s) => n + s.items.length, 0) ?? 0
}

export function countIssuesBySeverity(r: ComplianceReport | null) {
  const count = (s: string) => r?.issues.filter((i) => i.severity === s).length ?? 0
  return { error: count('error'), warning: count('warning'), info: count('info') }
}

// Where an issue lies, in the words the builder shows: the section's label
// and the document's title. A place the bundle no longer holds (a required
// section never added, a document since removed) has no label or title to
// show, so it is named by its key and the start of its id rather than
// leaving the line blank.
export function issuePlace(detail: BundleWorkspaceDetail, sectionKey: string | null | undefined, itemId: string | null | undefined): string {
  const bundle = activeBundle(detail)
  const section = sectionKey ? bundle?.sections.find((s) => s.key === sectionKey) : undefined
  const item = itemId ? bundle?.sections.flatMap((s) => s.items).find((it) => it.id === itemId) : undefined
  const parts = [
    section ? `Section: ${section.label}` : sectionKey ? `Section: ${sectionKey}` : '',
    item ? `Document: ${item.title}` : itemId ? `Item: ${itemId.slice(0, 8)}…` : '',
  ].filter(Boolean)
  return parts.join(' · ')
}

// ---- drag and drop -------------------------------------------------------------
export const sectionDragId = (key: string) => `section-${key}`
export const itemDragId = (sectionKey: string, itemId: string) => `item::${sectionKey}::${itemId}`

/** The section key and item id of an item's drag id (the id after the last "::"); none for anything else. */
export function splitItemDragId(id: string): { sectionKey: string; itemId: string } | null {
  if (!id.startsWith('item::')) return null
  const rest = id.slice('item::'.length)
  const cut = rest.lastIndexOf('::')
  if (cut < 0) return null
  return { sectionKey: rest.slice(0, cut), itemId: rest.slice(cut + 2) }
}

function move<T>(list: T[], from: number, to: number): T[] {
  const out = [...list]
  const [moved] = out.splice(from, 1)
  out.splice(to, 0, moved)
  return out
}

/**
 * The sections after a drag ended with `active` over `over`: a section moves
 * to the target section's place (all renumbered from 0), an item to the
 * target item's place within its own section. Anything else changes nothing
 * (null).
 */
export function reorderAfterDrag(sections: BundleSection[], active: string, over: string | null): BundleSection[] | null {
  if (!over || active === over) return null
  if (active.startsWith('section-') && over.startsWith('section-')) {
    const from = sections.findIndex((s) => sectionDragId(s.key) === active)
    const to = sections.findIndex((s) => sectionDragId(s.key) === over)
    if (from < 0 || to < 0) return null
    return move(sections, from, to).map((s, i) => ({ ...s, sort_order: i }))
  }
  const a = splitItemDragId(active)
  const b = splitItemDragId(over)
  if (!a || !b || a.sectionKey !== b.sectionKey) return null
  return sections.map((s) => {
    if (s.key !== a.sectionKey) return s
    const from = s.items.findIndex((i) => i.id === a.itemId)
    const to = s.items.findIndex((i) => i.id === b.itemId)
    return from < 0 || to < 0 ? s : { ...s, items: move(s.items, from, to) }
  })
}

// ---- redactions -------------------------------------------------------------------
/**
 * The area "Add rect" makes: a band across the top of the first page, in
 * fractions of the page (a whole-page box would black the page out).
 */
export const newRedaction = (): RedactionRect => ({ page_index: 0, x: 0.1, y: 0.8, w: 0.8, h: 0.1, reason: null })

/** Why an area cannot be saved, or null: fractions 0..1 inside the page, a page the document has. */
export function redactionProblem(r: RedactionRect, pageCount: number | null): string | null {
  const fraction = (v: number) => Number.isFinite(v) && v >= 0 && v <= 1
  if (!Number.isInteger(r.page_index) || r.page_index < 0) return 'The page must be a whole number from 0'
  if (pageCount !== null && r.page_index >= pageCount) return `The document has ${pageCount} ${pageCount === 1 ? 'page' : 'pages'}`
  if (![r.x, r.y, r.w, r.h].every(fraction)) return 'Each value is a fraction of the page, from 0 to 1'
  if (r.w <= 0 || r.h <= 0) return 'The width and height must be above 0'
  if (r.x + r.w > 1 + 1e-9 || r.y + r.h > 1 + 1e-9) return 'The area must lie within the page'
  return null
}

/** "18/12/2026" for "2026-12-18"; "—" for none. */
export function shortDate(iso: string | null | undefined): string {
  if (!iso) return '—'
  const m = /^(\d{4})-(\d{2})-(\d{2})/.exec(iso)
  return m ? `${m[3]}/${m[2]}/${m[1]}` : iso
}

/** "18/12/2026, 14:05" for a stored time. */
export function dateTime(iso: string): string {
  return dateTimeIE(iso)
}
