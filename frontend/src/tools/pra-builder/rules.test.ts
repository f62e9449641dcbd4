import { describe, expect, it } from 'vitest'
import type { Application, MatterDetail } from './api'
import { checklistCounter, considerationLine, exportLine, exportListLine, folioMessage, newApplication, newParty, partyRoles, requiredSections, roleLabel, withFormType } from './rules'

const now = '2026-02-10T09:30:00.000Z'
const app = (over: Partial<Application> = {}): Application => ({ ...newApplication('m1', 0, now).application, ...over })

describe('land registry rules', () => {
  it.each([
    ['a titled transfer', app({ title: 'Sale to Murphy' }), 2, 'LR Form 17 – Registration of Ownership or Other Entries — Transfer Sale to Murphy (2 parties)'],
    ['an untitled transfer', app(), 1, 'LR Form 17 – Registration of Ownership or Other Entries — Transfer (1 party)'],
    ['an untitled deed', app({ form_type: 'rod_form_1', lr17_category: null }), 0, 'ROD Form 1 – Registration of a Deed (0 parties)'],
  ])('lists %s for the export with single spaces', (_name, a, n, line) => {
    const parties = Array.from({ length: n }, (_, k) => newParty(a, k, now))
    expect(exportListLine({ application: a, parties })).toBe(line)
  })
  it.each([
    ['350000.00', 'Consideration: €350000.00'],
    ['€350000.5', 'Consideration: €350000.5'],
  ])('writes the consideration %s with one euro sign', (stored, line) => {
    expect(considerationLine(stored)).toBe(line)
  })
  it('switching to ROD Form 2 names an untitled application and needs the ROD sections', () => {
    const a = withFormType(app(), 'rod_form_2', now)
    expect(a.title).toBe('ROD Form 2')
    expect(a.lr17_category).toBeNull()
    expect(requiredSections(a)).toEqual(['solicitor', 'property', 'folios', 'checklist', 'notes', 'rod_details', 'parties', 'consideration', 'execution'])
    expect(withFormType(app({ title: 'Mine' }), 'lr_form_17', now)).toMatchObject({ title: 'Mine', lr17_category: 'transfer' })
  })

  // Every form and LR 17 category: the sections after the common five, and the roles its parties may take.
  const common = ['solicitor', 'property', 'folios', 'checklist', 'notes']
  it.each([
    ['lr_form_1', null, [...common, 'parties', 'consideration'], ['applicant', 'registered_owner']],
    ['lr_form_3', null, [...common, 'execution'], ['applicant', 'solicitor']],
    ['lr_form_19', null, [...common, 'parties', 'consideration', 'execution'], ['transferor', 'transferee']],
    ['rod_form_1', null, [...common, 'rod_details', 'parties', 'consideration', 'execution'], ['grantor', 'grantee', 'witness']],
    ['rod_form_2', null, [...common, 'rod_details', 'parties', 'consideration', 'execution'], ['lessor', 'lessee', 'witness']],
    ['rod_form_3', null, [...common, 'rod_details', 'parties', 'consideration'], ['mortgagor', 'mortgagee', 'witness']],
    ['rod_form_6', null, [...common, 'rod_details', 'parties', 'consideration'], ['chargor', 'chargee']],
    ['lr_form_17', 'transfer', ['category', ...common, 'parties', 'consideration'], ['transferor', 'transferee']],
    ['lr_form_17', 'charge', ['category', ...common, 'parties', 'consideration'], ['chargor', 'chargee']],
    ['lr_form_17', 'sub_charge', ['category', ...common, 'parties', 'consideration'], ['chargor', 'chargee']],
    ['lr_form_17', 'discharge', ['category', ...common, 'parties', 'consideration'], ['chargor', 'chargee']],
    ['lr_form_17', 'transmission', ['category', ...common, 'parties', 'consideration', 'execution'], ['deceased', 'personal_representative', 'beneficiary']],
    ['lr_form_17', 'lease', ['category', ...common, 'parties', 'consideration', 'execution'], ['lessor', 'lessee']],
    ['lr_form_17', 'change_of_name', ['category', ...common, 'parties', 'consideration'], ['applicant']],
    ['lr_form_17', 'easement', ['category', ...common, 'parties', 'consideration'], ['transferor', 'transferee', 'applicant']],
    ['lr_form_17', 'note_of_charge', ['category', ...common, 'parties', 'consideration'], ['transferor', 'transferee', 'applicant']],
  ] as const)('%s %s needs its sections and offers its roles', (form_type, lr17_category, sections, roles) => {
    const a = app({ form_type, lr17_category })
    expect(requiredSections(a)).toEqual(sections)
    expect(partyRoles(a)).toEqual(roles)
  })

  it('an LR 17 lease needs execution and offers lessor and lessee', () => {
    const a = app({ lr17_category: 'lease' })
    expect(requiredSections(a).at(-1)).toBe('execution')
    expect(partyRoles(a)).toEqual(['lessor', 'lessee'])
    expect(partyRoles(app({ lr17_category: null }))).toEqual(['transferor', 'transferee', 'applicant'])
  })

  it.each([
    ['dn123f', null],
    ['D123', 'Invalid folio format. Expected format: XX123456 (e.g. DN123456F)'],
    // Advisory only: the save still goes on with spaces alone.
    ['   ', 'Folio number is required'],
  ])('folio %j', (input, message) => expect(folioMessage(input)).toBe(message))

  it.each([
    ['personal_representative', 'Personal Representative'],
    ['registered_owner', 'Registered Owner'],
    ['joint_tenant', 'joint tenant'],
  ])('the party role %s shows as %s', (role, label) => expect(roleLabel(role)).toBe(label))

  it('counts completed and required documents', () => {
    const item = { required: false, completed: false } as never
    const items = [{ ...item as object, completed: true }, { ...item as object, completed: true, required: true }, item]
    expect(checklistCounter(items as never)).toBe('2 of 3 documents completed (1/1 required)')
  })
})

// The export's opening line names the matter by title and, when it has one,
// its reference in brackets: a reference stored as blanks is none.
describe('the export line', () => {
  it.each([
    ['PRA-2026-001', 1, 'Export 12 Main St (PRA-2026-001) with all 1 application.'],
    [null, 2, 'Export 12 Main St with all 2 applications.'],
    ['   ', 2, 'Export 12 Main St with all 2 applications.'],
  ])('for the reference %j and %i applications reads %j', (reference, n, line) => {
    const detail = { matter: { title: '12 Main St', reference }, applications: Array.from({ length: n }, (_, k) => newApplication('m1', k, now)) } as unknown as MatterDetail
    expect(exportLine(detail)).toBe(line)
  })
})
