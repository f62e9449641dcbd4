// The contract workspace's pure rules: its tabs and lists of values, how
// amounts and dates are shown, and the edits that keep the document's own
// rules (party and folio rows, the lease box, the order of the selected
// conditions, the export's file name).
import type { Apportionment, CfsMatterResponse, CfsSpecialCondition, MatterPayload, Party, SearchItem, SelectedCondition, ValidationIssue } from './api'
import { formatShortDate } from '../../lib/dates'
import { formatEuro } from '../../lib/money'
import { newId } from '../../lib/ids'
import type { SaveStatus } from '../../lib/useAutosave'

export const TOOL_ID = 'contract-for-sale'

/** How a tab changes the contract: the payload, and optionally the reference and status. */
export type EditContract = (update: (d: MatterPayload) => MatterPayload, summary?: { referenceNumber?: string | null; status?: string }) => void

/** The address of a tab of the workspace. */
export function tabHref(matterId: string, sub: string) {
  return `/matters/${matterId}/${sub}?tool=${TOOL_ID}`
}

export const contractTabs = ['overview', 'form', 'conditions', 'searches', 'preview', 'compare', 'export'] as const
export type ContractTab = (typeof contractTabs)[number]
export const contractTabLabels: Record<ContractTab, string> = {
  overview: 'Overview', form: 'Form', conditions: 'Conditions', searches: 'Searches', preview: 'Preview', compare: 'Compare', export: 'Export',
}

export const formSections = ['Sellers', 'Buyers', 'Property', 'Transaction', 'Solicitors', 'Optional'] as const
export type FormSection = (typeof formSections)[number]

export const propertyTypes = ['House', 'Apartment', 'Site', 'Commercial', 'Agricultural', 'Other'] as const
export const sellerCapacities = ['beneficial owner', 'personal representative', 'trustee', 'company', 'attorney'] as const
export const tenures = [['freehold', 'Freehold'], ['leasehold', 'Leasehold']] as const
export const titleTypes = [['registered', 'Registered'], ['unregistered', 'Unregistered']] as const
export const buildTypes = [['second_hand', 'Second-hand'], ['new', 'New build']] as const
export const currencies = ['EUR', 'GBP'] as const
export const groundRentFrequencies = [['', 'Select…'], ['annual', 'Annual'], ['semi-annual', 'Semi-annual'], ['quarterly', 'Quarterly']] as const
export const searchStatuses = [['pending', 'Outstanding'], ['complete', 'Complete'], ['na', 'N/A']] as const
export const searchFilters = [['all', 'All items'], ['pending', 'Outstanding only'], ['complete', 'Complete only'], ['na', 'N/A only']] as const
export const workflowStatuses = [['draft', 'Draft'], ['active', 'Active'], ['completed', 'Completed'], ['archived', 'Archived']] as const
/** A workflow status by its name on the screens; a status of another text as it is stored. */
export function workflowStatusLabel(status: string): string {
  return workflowStatuses.find(([v]) => v === status)?.[1] ?? status
}
export const paidByOptions = [['vendor', 'Vendor'], ['purchaser', 'Purchaser']] as const

export interface ContractExportType {
  type: string
  label: string
  extension: 'pdf' | 'docx'
}
export const contractExportTypes: readonly ContractExportType[] = [
  { type: 'contract_pdf', label: 'Contract for Sale (PDF)', extension: 'pdf' },
  { type: 'contract_docx', label: 'Contract for Sale (Word)', extension: 'docx' },
  { type: 'searches_pdf', label: 'Searches Outstanding Summary (PDF)', extension: 'pdf' },
  { type: 'searches_docx', label: 'Searches Outstanding Summary (Word)', extension: 'docx' },
  { type: 'requisitions_pdf', label: 'Requisitions Letter (PDF)', extension: 'pdf' },
  { type: 'requisitions_docx', label: 'Requisitions Letter (Word)', extension: 'docx' },
]

/** EUR in the Irish style with 0 to 2 decimals; "—" for no value. */
export function moneyText(amount: number | null | undefined): string {
  return amount === null || amount === undefined || !Number.isFinite(amount) ? '—' : formatEuro(amount, { upToCents: true })
}

/** "%Y-%m-%d" as day, short month, year; "—" for none; any other text unchanged. */
export function dateText(value: string | null | undefined): string {
  return /^\d{4}-\d{2}-\d{2}$/.test(value ?? '') ? formatShortDate(value) : value || '—'
}

export const isBlank = (s: string | null | undefined) => !s || s.trim() === ''

export function newParty(side: 'sellers' | 'buyers'): Party {
  return side === 'sellers'
    ? { id: newId(), fullName: '', address: '', phone: '', email: '', capacity: 'beneficial owner' }
    : { id: newId(), fullName: '', address: '', phone: '', email: '' }
}

export function newApportionment(): Apportionment {
  return { id: newId(), description: '', paidBy: 'vendor' }
}

/** Switching to leasehold keeps or creates the lease particulars; back to freehold drops them. */
export function withTenure(data: MatterPayload, tenure: string): MatterPayload {
  const property = { ...data.property, tenure }
  if (tenure === 'leasehold') property.leasehold = data.property.leasehold ?? {}
  else delete property.leasehold
  return { ...data, property }
}

/** A number box: an emptied box leaves the value out. */
export function numberOrNull(text: string): number | null {
  if (text.trim() === '') return null
  const n = Number(text)
  return Number.isFinite(n) ? n : null
}

/** `sortOrder` follows the list's order: 0, 1, 2 … */
export function renumber(selected: SelectedCondition[]): SelectedCondition[] {
  return selected.map((c, i) => (c.sortOrder === i ? c : { ...c, sortOrder: i }))
}

export function moveCondition(selected: SelectedCondition[], from: number, to: number): SelectedCondition[] {
  if (from === to || from < 0 || to < 0 || from >= selected.length || to >= selected.length) return selected
  const next = [...selected]
  const [moved] = next.splice(from, 1)
  next.splice(to, 0, moved)
  return renumber(next)
}

export function removeCondition(selected: SelectedCondition[], index: number): SelectedCondition[] {
  return renumber(selected.filter((_, i) => i !== index))
}

/** The library condition appended to the selection, or null when it is selected already. */
export function addCondition(selected: SelectedCondition[], c: CfsSpecialCondition): SelectedCondition[] | null {
  if (selected.some((s) => s.conditionId === c.id)) return null
  return [...selected, { conditionId: c.id, sortOrder: selected.length, isCustom: !c.isSystem, title: c.title, text: c.bodyText }]
}

export function conditionCount(data: MatterPayload): number {
  return data.specialConditions.selected.length + (isBlank(data.specialConditions.freeText) ? 0 : 1)
}

/** The built-in condition categories as the library shows them; a category the firm typed shows as typed. */
const conditionCategoryLabels: Record<string, string> = {
  ber: 'BER',
  financial: 'Financial',
  fixtures: 'Fixtures and fittings',
  general: 'General',
  insurance: 'Insurance',
  planning: 'Planning',
  possession: 'Possession',
  title: 'Title',
}

export function conditionCategoryLabel(category: string): string {
  return conditionCategoryLabels[category.trim().toLowerCase()] ?? category
}

/** The search text as typed, spaces included, in the title or the wording, whatever the case. */
export function matchesSearch(c: CfsSpecialCondition, text: string): boolean {
  const q = text.toLowerCase()
  return c.title.toLowerCase().includes(q) || c.bodyText.toLowerCase().includes(q)
}

export function searchCounts(items: SearchItem[]) {
  return {
    complete: items.filter((i) => i.status === 'complete').length,
    pending: items.filter((i) => i.status === 'pending').length,
    na: items.filter((i) => i.status === 'na').length,
  }
}

/** Items grouped by category, groups in order of first appearance. */
export function groupByCategory(items: SearchItem[]): [string, SearchItem[]][] {
  const groups = new Map<string, SearchItem[]>()
  for (const i of items) groups.set(i.category, [...(groups.get(i.category) ?? []), i])
  return [...groups.entries()]
}

export function markAllComplete(data: MatterPayload): MatterPayload {
  return { ...data, searches: data.searches.map((s) => ({ ...s, status: 'complete' })) }
}

/** Errors first, then warnings, each in validation order. */
export function sortedIssues(issues: ValidationIssue[]): ValidationIssue[] {
  return [...issues.filter((i) => i.severity === 'error'), ...issues.filter((i) => i.severity !== 'error')]
}

/** The messages that stop a contract export, one for each field to fix; none when it may go ahead. */
export function exportBlockers(exportType: string, issues: ValidationIssue[]): string[] {
  if (!exportType.startsWith('contract')) return []
  return issues.filter((i) => i.severity === 'error').map((i) => i.message)
}

/** The typed name, else the type's first word, the address in ASCII letters and digits, and the extension. */
export function exportFileName(t: ContractExportType, typed: string, address: string): string {
  const name = typed.trim()
  if (name) return name
  const part = address.replace(/[^A-Za-z0-9]+/g, '_').slice(0, 40) || 'contract'
  return `${t.type.split('_')[0]}_${part}.${t.extension}`
}

/** The folder and the name joined, with backslashes as forward slashes. */
export function exportPath(folder: string, fileName: string): string {
  return `${folder}/${fileName}`.replace(/\\/g, '/')
}

/** The summary takes the save's reference and status at once, before the save answers. */
export function withEdit(contract: CfsMatterResponse, data: MatterPayload, edit: { referenceNumber?: string | null; status?: string } = {}): CfsMatterResponse {
  return {
    summary: {
      ...contract.summary,
      ...(edit.referenceNumber !== undefined ? { referenceNumber: edit.referenceNumber } : {}),
      ...(edit.status !== undefined ? { status: edit.status } : {}),
    },
    data,
  }
}

/** The stamp duty estimate's property type. */
export function stampDutyPropertyType(data: MatterPayload): string {
  return data.property.propertyType || 'Residential'
}

/**
 * The save line of the contract's tab bar: "All changes saved" once the
 * contract is loaded, and "Saving…" from an edit until its save answers, the
 * 2.5 s wait before the autosave included.
 */
export function contractSaveStatus(status: SaveStatus, loaded: boolean): SaveStatus {
  if (status === 'pending') return 'saving'
  if (status === 'idle') return loaded ? 'saved' : 'idle'
  return status
}
