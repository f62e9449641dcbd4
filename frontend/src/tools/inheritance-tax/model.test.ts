import { describe, expect, it } from 'vitest'
import type { EstateAsset, InheritanceTaxDetail, ItMatterContext, LifetimeGift } from './api'
import {
  amountFromText, checklistProgress, estateTypeWords, formatMoney, giftTracker, isNephewOrNiece, matterContextToImport, newAsset,
  withMatterContext,
} from './model'

const gift = (name: string, date: string, value: number, exempt: boolean, donor = 'D'): LifetimeGift => ({
  id: `${name}${date}${value}`, donor_name: donor, beneficiary_id: null, beneficiary_name: name, gift_date: date, value,
  small_gift_exemption_applied: exempt, notes: null, group: null,
})

describe('the small gift exemption tracker', () => {
  it('caps the exemption at 3,000 a beneficiary a year', () => {
    expect(giftTracker([gift('Liam', '2024-02-01', 2000, true), gift('Liam', '2024-07-01', 1500, true)]))
      .toEqual([{ beneficiary: 'Liam', donor: 'D', year: '2024', total: 3500, exemptApplied: 3000, remaining: 0 }])
  })
  it('counts an unexempted gift in the total only, and an undated one under "unknown"', () => {
    expect(giftTracker([gift('Liam', '2024-02-01', 2000, false), gift('Orla', '', 500, true)])).toEqual([
      { beneficiary: 'Liam', donor: 'D', year: '2024', total: 2000, exemptApplied: 0, remaining: 3000 },
      { beneficiary: 'Orla', donor: 'D', year: 'unknown', total: 500, exemptApplied: 500, remaining: 2500 },
    ])
  })
  it('lists the rows by beneficiary name and, within a name, the latest year first', () => {
    const rows = giftTracker([gift('Orla', '2023-01-01', 100, false), gift('Liam', '2022-05-01', 100, false), gift('Liam', '2024-05-01', 100, false), gift('Áine', '2021-01-01', 100, false)])
    expect(rows.map((r) => `${r.beneficiary} ${r.year}`)).toEqual(['Áine 2021', 'Liam 2024', 'Liam 2022', 'Orla 2023'])
  })
  it("gives each donor's gifts their own exemption", () => {
    expect(giftTracker([gift('Liam', '2024-02-01', 3000, true, 'Mother'), gift('Liam', '2024-03-01', 2000, true, 'Father')]).map((r) => [r.donor, r.remaining]))
      .toEqual([['Mother', 0], ['Father', 1000]])
  })
})

describe('figures', () => {
  it('shows euros in the Irish way', () => {
    expect(formatMoney(1234.5)).toBe('€1,234.50')
    expect(formatMoney(485000)).toBe('€485,000.00')
  })
  it('reads typed amounts, 0 when they do not read', () => {
    expect(amountFromText('250000.5')).toBe(250000.5)
    expect(amountFromText('')).toBe(0)
    expect(amountFromText('485,000')).toBe(485000)
    expect(amountFromText('€1,850.50')).toBe(1850.5)
    expect(amountFromText('12abc')).toBe(0)
  })
  it('rounds the checklist share over all items', () => {
    const item = (completed: boolean) => ({ key: 'k', label: 'l', section: 's', required: false, completed, notes: null, due_date: null })
    expect(checklistProgress([item(true), item(false), item(false)])).toEqual({ done: 1, all: 3, pct: 33 })
    expect(checklistProgress([])).toEqual({ done: 0, all: 0, pct: 0 })
  })
  it.each([
    // done, of, percent: each a true half, which a binary fraction puts just below .5
    [23, 40, 58],
    [46, 80, 58],
    [113, 200, 57],
  ])('takes %d of %d checklist items done, a true half, up to %d per cent', (done, all, pct) => {
    const item = (completed: boolean) => ({ key: 'k', label: 'l', section: 's', required: false, completed, notes: null, due_date: null })
    expect(checklistProgress(Array.from({ length: all }, (_, i) => item(i < done)))).toEqual({ done, all, pct })
  })
})

describe('estateTypeWords', () => {
  it.each([['testate', 'Testate'], ['intestate', 'Intestate'], ['lifetime_gifts_only', 'Lifetime Gifts Only']])('%s reads %s', (t, words) => {
    expect(estateTypeWords(t)).toBe(words)
  })
})

describe('isNephewOrNiece', () => {
  it.each([
    ['Niece', true], ['nephew', true], ['Nephew (son of my sister)', true], ['My niece', true],
    ['Brother', false], ['Grand-nephew', false], ['Great niece', false], ['Niece-in-law', false], ['Step-nephew', false], ['', false],
    ["Nephew's wife", false], ['Niece\u2019s husband', false], ["Niece (brother's daughter)", true], ["The deceased's nephew", true], ["Deceased's nephew's wife", false],
    ["Brother's son", true], ['Sister\u2019s daughter', true], ["My brother's child", true], ["The deceased's half-sister's son", true],
    ["Half brother's daughter", true], ["Sister's daughter (Orla)", true],
    ["Brother's son's wife", false], ["Wife's brother's son", false], ["Brother's grandson", false], ["Brother-in-law's son", false],
    ["Step-sister's daughter", false], ["Sister's husband", false], ["Brother's stepson", false],
  ])('%s is %s', (relationship, want) => {
    expect(isNephewOrNiece(relationship)).toBe(want)
  })
})

describe('starting an empty estate from the matter context', () => {
  const record = (fields: Partial<ItMatterContext>): ItMatterContext => ({
    source_tool: 'contract-for-sale', deceased_name: null, client_name: null, reference: null, property_address: null,
    property_value: null, folio_number: null, beneficiaries: [], ...fields,
  })
  // The line the back end opens every estate with: a property, nothing typed.
  const blankLine: EstateAsset = { ...newAsset(), jurisdiction: 'Ireland' }
  const estate = (name: string, assets: EstateAsset[]) =>
    ({ deceased: { full_name: name }, assets }) as unknown as InheritanceTaxDetail
  const house = record({ property_address: '12 Oak Avenue', property_value: 485000, folio_number: 'DUB12345F' })

  it('takes the first source that names a property or a deceased', () => {
    const hub = record({ source_tool: 'case-hub', property_address: 'A', property_value: 1 })
    expect(matterContextToImport([record({ client_name: 'C' }), hub, record({ deceased_name: 'N' })])).toBe(hub)
    expect(matterContextToImport([record({ property_address: '', deceased_name: '' })])).toBeUndefined()
  })

  it.each([
    ['an estate opened with its blank line takes the priced property in its place', estate('', [blankLine]), house,
      { name: '', assets: [['12 Oak Avenue', 485000, 'DUB12345F']] }],
    ['an estate with no asset takes it too', estate('', []), house, { name: '', assets: [['12 Oak Avenue', 485000, 'DUB12345F']] }],
    ['a deceased named by the source, and an unpriced property left out', estate(' ', [blankLine]),
      record({ deceased_name: 'Nóra Byrne', property_address: '1 Elm Row', property_value: 0 }),
      { name: 'Nóra Byrne', assets: [['', 0, null]] }],
    ['an estate whose deceased is named is left alone', estate('Máire', [blankLine]), { ...house, deceased_name: 'N' },
      { name: 'Máire', assets: [['', 0, null]] }],
    ['an estate with an asset typed is left alone', estate('', [{ ...blankLine, description: 'Savings' }]), house,
      { name: '', assets: [['Savings', 0, null]] }],
    ['a blank line holding a folio is an asset begun', estate('', [{ ...blankLine, folio_number: 'KK1' }]), house,
      { name: '', assets: [['', 0, 'KK1']] }],
  ])('%s', (_what, start, source, want) => {
    const d = withMatterContext(start, source)
    expect(d.deceased.full_name).toBe(want.name)
    expect(d.assets.map((a) => [a.description, a.value, a.folio_number])).toEqual(want.assets)
    if (d.assets[0]?.description === '12 Oak Avenue') {
      expect(d.assets).toHaveLength(1)
      expect(d.assets[0].asset_type).toBe('property')
      expect(d.assets[0].id).not.toBe(blankLine.id)
    }
  })
})
