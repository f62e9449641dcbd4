// The builder's own rules, kept pure so they can be tested without a screen:
// labels, the sections and party roles each form needs, the records the
// editors create, the folio check and the small texts of the pages.
import type {
  Application, ApplicationParty, ApplicationWithParties, ChecklistItem, Folio, FormType, Lr17Category, MatterDetail,
  PraMatterStatus, PropertyWithFolios,
} from './api'
import { newId } from '../../lib/ids'
import { blankAsNull } from '../../lib/blankAsNull'

export const TOOL_ID = 'pra-builder'

export const formTypeLabels: [FormType, string][] = [
  ['lr_form_1', 'LR Form 1 – Application for First Registration'],
  ['lr_form_3', "LR Form 3 – Solicitor's Certificate (First Registration)"],
  ['lr_form_17', 'LR Form 17 – Registration of Ownership or Other Entries'],
  ['lr_form_19', 'LR Form 19 – Registration of Ownership (Compulsory First Registration)'],
  ['rod_form_1', 'ROD Form 1 – Registration of a Deed'],
  ['rod_form_2', 'ROD Form 2 – Registration of a Lease'],
  ['rod_form_3', 'ROD Form 3 – Registration of a Mortgage / Charge'],
  ['rod_form_6', 'ROD Form 6 – Registration of a Discharge'],
]
export const categoryLabels: [Lr17Category, string][] = [
  ['transfer', 'Transfer'], ['charge', 'Charge'], ['discharge', 'Discharge'], ['transmission', 'Transmission'],
  ['lease', 'Lease'], ['sub_charge', 'Sub-Charge'], ['note_of_charge', 'Note of Charge'],
  ['change_of_name', 'Change of Name'], ['easement', 'Easement / Right'], ['other_entry', 'Other Entry'],
]
export const statusLabels: [PraMatterStatus, string][] = [
  ['draft', 'Draft'], ['ready', 'Ready for Lodgement'], ['lodged', 'Lodged'], ['archived', 'Archived'],
]
const roleLabelTable: Record<string, string> = {
  grantor: 'Grantor', grantee: 'Grantee', transferor: 'Transferor', transferee: 'Transferee', chargor: 'Chargor',
  chargee: 'Chargee', lessor: 'Lessor', lessee: 'Lessee', deceased: 'Deceased',
  personal_representative: 'Personal Representative', beneficiary: 'Beneficiary', applicant: 'Applicant',
  witness: 'Witness', registered_owner: 'Registered Owner', solicitor: 'Solicitor', mortgagor: 'Mortgagor',
  mortgagee: 'Mortgagee',
}
const sectionLabelTable: Record<string, string> = {
  solicitor: 'Solicitor', parties: 'Parties', property: 'Property', folios: 'Folios', consideration: 'Consideration',
  execution: 'Execution', checklist: 'Checklist', notes: 'Notes', category: 'Category', rod_details: 'ROD Details',
}
export const counties = [
  'Carlow', 'Cavan', 'Clare', 'Cork', 'Donegal', 'Dublin', 'Galway', 'Kerry', 'Kildare', 'Kilkenny', 'Laois',
  'Leitrim', 'Limerick', 'Longford', 'Louth', 'Mayo', 'Meath', 'Monaghan', 'Offaly', 'Roscommon', 'Sligo',
  'Tipperary', 'Waterford', 'Westmeath', 'Wexford', 'Wicklow',
]

export const formLabel = (t: FormType) => formTypeLabels.find(([k]) => k === t)?.[1] ?? t
export const categoryLabel = (c: Lr17Category | null) => (c ? categoryLabels.find(([k]) => k === c)?.[1] ?? c : null)
export const statusLabel = (s: PraMatterStatus) => statusLabels.find(([k]) => k === s)?.[1] ?? s
// A role the table does not know (one stored by an older or outside caller)
// shows as words, its underscores as spaces, never as a code.
export const roleLabel = (role: string) => roleLabelTable[role] ?? role.replace(/_/g, ' ')
export const sectionLabel = (s: string) => sectionLabelTable[s] ?? s
/** The short form name: the long label's part before " – ". */
export const shortFormLabel = (t: FormType) => formLabel(t).split(' – ')[0]

const common = ['solicitor', 'property', 'folios', 'checklist', 'notes']

export function requiredSections(a: Pick<Application, 'form_type' | 'lr17_category'>): string[] {
  switch (a.form_type) {
    case 'lr_form_1': return [...common, 'parties', 'consideration']
    case 'lr_form_3': return [...common, 'execution']
    case 'lr_form_19': return [...common, 'parties', 'consideration', 'execution']
    case 'rod_form_1': case 'rod_form_2': return [...common, 'rod_details', 'parties', 'consideration', 'execution']
    case 'rod_form_3': case 'rod_form_6': return [...common, 'rod_details', 'parties', 'consideration']
    default: {
      const execution = a.lr17_category === 'transmission' || a.lr17_category === 'lease' ? ['execution'] : []
      return ['category', ...common, 'parties', 'consideration', ...execution]
    }
  }
}

export function partyRoles(a: Pick<Application, 'form_type' | 'lr17_category'>): string[] {
  switch (a.form_type) {
    case 'lr_form_1': return ['applicant', 'registered_owner']
    case 'lr_form_3': return ['applicant', 'solicitor']
    case 'lr_form_19': return ['transferor', 'transferee']
    case 'rod_form_1': return ['grantor', 'grantee', 'witness']
    case 'rod_form_2': return ['lessor', 'lessee', 'witness']
    case 'rod_form_3': return ['mortgagor', 'mortgagee', 'witness']
    case 'rod_form_6': return ['chargor', 'chargee']
    default:
      switch (a.lr17_category) {
        case 'transfer': return ['transferor', 'transferee']
        case 'charge': case 'sub_charge': case 'discharge': return ['chargor', 'chargee']
        case 'transmission': return ['deceased', 'personal_representative', 'beneficiary']
        case 'lease': return ['lessor', 'lessee']
        case 'change_of_name': return ['applicant']
        default: return ['transferor', 'transferee', 'applicant']
      }
  }
}

/** A form type chosen: LR 17 starts as a transfer, others have no category; an empty title takes the form's name. */
export function withFormType(a: Application, formType: FormType, now: string): Application {
  return {
    ...a,
    form_type: formType,
    lr17_category: formType === 'lr_form_17' ? 'transfer' : null,
    title: a.title === '' ? shortFormLabel(formType) : a.title,
    updated_at: now,
  }
}

/**
 * Advisory folio check: null when fine, else the message shown under the
 * field. It never stops a save (the store keeps a blank number); the editor
 * asks it only once something is typed, so spaces alone are told.
 */
export function folioMessage(raw: string): string | null {
  const t = raw.trim().toUpperCase()
  if (t === '') return 'Folio number is required'
  return /^[A-Z]{2}\d{1,6}[A-Z]?$/.test(t) ? null : 'Invalid folio format. Expected format: XX123456 (e.g. DN123456F)'
}

/** "Consideration: €350000.00"; a figure already written with its euro sign (as the matter's price fills it) keeps one. */
export function considerationLine(consideration: string): string {
  return `Consideration: ${consideration.trimStart().startsWith('€') ? '' : '€'}${consideration}`
}

export function checklistCounter(items: ChecklistItem[]): string {
  const done = items.filter((i) => i.completed).length
  const required = items.filter((i) => i.required)
  const base = `${done} of ${items.length} documents completed`
  return required.length ? `${base} (${required.filter((i) => i.completed).length}/${required.length} required)` : base
}

export function exportLine(detail: MatterDetail): string {
  const m = detail.matter
  const n = detail.applications.length
  return `Export ${m.title}${blankAsNull(m.reference) ? ` (${m.reference})` : ''} with all ${n} application${n === 1 ? '' : 's'}.`
}

/** An application's line in the export's list: "LR Form 17 — Transfer Sale (2 parties)"; an empty title leaves no gap. */
export function exportListLine({ application: a, parties }: ApplicationWithParties): string {
  const category = a.lr17_category ? ` — ${categoryLabel(a.lr17_category)}` : ''
  const title = a.title ? ` ${a.title}` : ''
  return `${formLabel(a.form_type)}${category}${title} (${parties.length} ${parties.length === 1 ? 'party' : 'parties'})`
}

export function applicationHeading(n: number, a: Application): string {
  const category = a.form_type === 'lr_form_17' && a.lr17_category ? ` – ${categoryLabel(a.lr17_category)}` : ''
  return `Application ${n}: ${formLabel(a.form_type)}${category}${a.title ? ` — ${a.title}` : ''}`
}

const sync = { sync_status: 'local' as const, remote_id: null, deleted_at: null }

export function newApplication(matterId: string, order: number, now: string): ApplicationWithParties {
  return {
    application: {
      id: newId(), matter_id: matterId, form_type: 'lr_form_17', lr17_category: 'transfer', title: '', description: null,
      consideration: null, registration_fee: null, notes: null, form_data: {}, sort_order: order, created_at: now,
      updated_at: now, ...sync,
    },
    parties: [],
  }
}

export function newParty(a: Application, order: number, now: string): ApplicationParty {
  return {
    id: newId(), application_id: a.id, party_type: partyRoles(a)[0] ?? 'applicant', name: '', address_line1: null,
    address_line2: null, city: null, county: null, eircode: null, sort_order: order, created_at: now, updated_at: now, ...sync,
  }
}

export function newProperty(matterId: string, order: number, now: string): PropertyWithFolios {
  return {
    property: {
      id: newId(), matter_id: matterId, address: '', county: '', eircode: null, tenure: 'freehold', description: null,
      sort_order: order, created_at: now, updated_at: now, ...sync,
    },
    folios: [],
  }
}

export function newFolio(propertyId: string, order: number, now: string): Folio {
  return {
    id: newId(), property_id: propertyId, folio_number: '', county: '', description: null, sort_order: order,
    created_at: now, updated_at: now, ...sync,
  }
}

export function newChecklistItem(matterId: string, order: number, now: string): ChecklistItem {
  return {
    id: newId(), matter_id: matterId, item_key: `custom_${order}`, label: '', description: null, category: null,
    required: false, completed: false, notes: null, sort_order: order, created_at: now, updated_at: now, ...sync,
  }
}

/** An emptied optional text is stored as null. */
export const orNull = (s: string) => (s === '' ? null : s)
/** Eircodes are upper-cased and at most 8 characters. */
export const eircode = (s: string) => orNull(s.toUpperCase().slice(0, 8))
