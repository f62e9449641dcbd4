import { describe, expect, it } from 'vitest'
import type { CfsSpecialCondition, MatterPayload, SelectedCondition } from './api'
import { addCondition, conditionCount, contractExportTypes, contractSaveStatus, dateText, exportBlockers, exportFileName, exportPath, groupByCategory, matchesSearch, moneyText, moveCondition, numberOrNull, removeCondition, withEdit, withTenure } from './rules'

const cond = (title: string, sortOrder: number): SelectedCondition => ({ conditionId: title, sortOrder, isCustom: false, title, text: '' })
const library = (id: string, isSystem: boolean): CfsSpecialCondition => ({ id, profileId: null, title: id, bodyText: `${id} text`, category: null, isSystem, isArchived: false, createdAt: '', updatedAt: '' })

function payload(): MatterPayload {
  return {
    sellers: [], buyers: [],
    property: { address: '12 Main St., Dublin 4', folios: [], registeredOwners: [], description: '', propertyType: 'House', tenure: 'freehold', buildType: 'second_hand', fixturesFittings: '', titleType: 'registered' },
    transaction: { currency: 'EUR', deposit: {} },
    solicitors: { vendor: { firmName: '', address: '', phone: '', email: '' }, purchaser: { firmName: '', address: '', phone: '', email: '' } },
    specialConditions: { selected: [], freeText: '' },
    searches: [], optional: { apportionments: [] },
  }
}

describe('contract rules', () => {
  it('shows amounts and dates the Irish way', () => {
    expect(moneyText(350000)).toBe('€350,000')
    expect(moneyText(1234.56)).toBe('€1,234.56')
    expect(moneyText(null)).toBe('—')
    expect(dateText('2026-03-10')).toBe('10 Mar 2026')
    expect(dateText('next week')).toBe('next week')
    expect(dateText('')).toBe('—')
    expect(numberOrNull('')).toBeNull()
    expect(numberOrNull('0')).toBe(0)
  })

  it('keeps the selected conditions numbered in their order', () => {
    const three = [cond('A', 0), cond('B', 1), cond('C', 2)]
    expect(moveCondition(three, 2, 0).map((c) => [c.title, c.sortOrder])).toEqual([['C', 0], ['A', 1], ['B', 2]])
    expect(removeCondition(three, 0).map((c) => c.sortOrder)).toEqual([0, 1])
    const added = addCondition(three, library('D', false))!
    expect(added[3]).toEqual({ conditionId: 'D', sortOrder: 3, isCustom: true, title: 'D', text: 'D text' })
    expect(addCondition(added, library('D', true))).toBeNull()
  })

  it('keeps the lease particulars with the leasehold tenure only', () => {
    const lease = withTenure(payload(), 'leasehold')
    expect(lease.property.leasehold).toEqual({})
    expect(withTenure({ ...lease, property: { ...lease.property, leasehold: { lessorName: 'L' } } }, 'leasehold').property.leasehold).toEqual({ lessorName: 'L' })
    expect('leasehold' in withTenure(lease, 'freehold').property).toBe(false)
  })

  // The screen names an untyped export itself and always sends that name, so
  // the back end's own default ("Searches_Summary_12_Main_St___Cork.pdf") is
  // only for callers that send none.
  it.each<[string, string]>([
    ['contract_pdf', 'contract_12_Main_St_Cork.pdf'],
    ['contract_docx', 'contract_12_Main_St_Cork.docx'],
    ['searches_pdf', 'searches_12_Main_St_Cork.pdf'],
    ['searches_docx', 'searches_12_Main_St_Cork.docx'],
    ['requisitions_pdf', 'requisitions_12_Main_St_Cork.pdf'],
    ['requisitions_docx', 'requisitions_12_Main_St_Cork.docx'],
  ])('names an untyped %s export %s', (type, name) => {
    const t = contractExportTypes.find((e) => e.type === type)!
    expect(exportFileName(t, '  ', '12 Main St., Cork')).toBe(name)
  })

  it('names and places the export, and holds back a contract with errors', () => {
    const [contractPdf, , searchesPdf] = contractExportTypes
    expect(exportFileName(contractPdf, '', '12 Main St., Dublin 4')).toBe('contract_12_Main_St_Dublin_4.pdf')
    expect(exportFileName(contractPdf, '', '')).toBe('contract_contract.pdf')
    expect(exportFileName(contractPdf, ' my contract.pdf ', 'x')).toBe('my contract.pdf')
    expect(exportPath('C:\\Out', 'my contract.pdf')).toBe('C:/Out/my contract.pdf')
    const issues = [
      { field: 'sellers', message: 'At least one seller name is required.', severity: 'error' },
      { field: 'searches', message: 'x', severity: 'warning' },
      { field: 'transaction.purchasePrice', message: 'Purchase price is required.', severity: 'error' },
    ]
    expect(exportBlockers(contractPdf.type, issues)).toEqual(['At least one seller name is required.', 'Purchase price is required.'])
    expect(exportBlockers(searchesPdf.type, issues)).toEqual([])
  })

  it('finds a library condition by its title or wording as typed, whatever the case', () => {
    const c: CfsSpecialCondition = { ...library('Insurance', true), bodyText: 'The Vendor shall maintain insurance.' }
    const cases: [string, boolean][] = [
      ['', true],
      ['INSUR', true],
      ['vendor shall', true],
      ['maintain insurance.', true],
      // The spaces typed are part of what is looked for.
      ['insurance ', false],
      [' vendor', true],
      ['  ', false],
      ['mortgage', false],
    ]
    for (const [text, kept] of cases) expect([text, matchesSearch(c, text)]).toEqual([text, kept])
  })

  it('counts conditions and groups searches in order of first appearance', () => {
    const d = payload()
    d.specialConditions = { selected: [cond('A', 0)], freeText: '  ' }
    expect(conditionCount(d)).toBe(1)
    d.specialConditions.freeText = 'More'
    expect(conditionCount(d)).toBe(2)
    const item = (category: string, id: string) => ({ id, templateId: '', category, title: id, status: 'pending', notes: '', sortOrder: 0 })
    expect(groupByCategory([item('search', 'a'), item('requisition', 'b'), item('search', 'c')]).map(([k, v]) => [k, v.map((i) => i.id)])).toEqual([['search', ['a', 'c']], ['requisition', ['b']]])
  })

  it('takes the reference and status of an edit into the summary at once', () => {
    const c = { summary: { id: 'm', referenceNumber: 'R1', status: 'draft', title: '', completionPct: 0, sellerNames: null, buyerNames: null, propertyAddress: null, purchasePrice: null, completionDate: null }, data: payload() }
    expect(withEdit(c, c.data, { status: 'active' }).summary).toMatchObject({ referenceNumber: 'R1', status: 'active' })
    expect(withEdit(c, c.data, { referenceNumber: null }).summary.referenceNumber).toBeNull()
  })

  it('says the contract is saved once loaded and saving from an edit until its save answers', () => {
    const cases: [Parameters<typeof contractSaveStatus>[0], boolean, string][] = [
      ['idle', false, 'idle'],
      ['idle', true, 'saved'],
      ['pending', true, 'saving'],
      ['saving', true, 'saving'],
      ['saved', true, 'saved'],
      ['error', true, 'error'],
    ]
    for (const [status, loaded, shown] of cases) expect([status, loaded, contractSaveStatus(status, loaded)]).toEqual([status, loaded, shown])
  })
})
