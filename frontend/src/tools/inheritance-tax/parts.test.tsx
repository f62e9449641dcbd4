// The estate form hands back each edit as a change of the latest document:
// a new row starts as the screen promises it, a cleared optional field goes
// rather than being kept as an empty text, a result shows its figures as
// euros with the group by its label, and a warning of a kind the screen does
// not know is shown plainly.
import { act, createElement, useState } from 'react'
import { describe, expect, it } from 'vitest'
import { buttonNamed, sameKeyWarningsEachTest, screenEachTest } from '../../lib/testRoot'
import type { BeneficiaryCatResult, CalculationWarning, CatCalculationResult, InheritanceTaxDetail } from './api'
import { newAsset, newBeneficiary, newGift } from './model'
import { CalculationSummary, EstateForm, WarningsList } from './parts'

const { screen } = screenEachTest()

const estate = (): InheritanceTaxDetail => ({
  deceased: { full_name: '', date_of_death: '2025-01-31' },
  surviving_spouse: 'Máire Ní Bhriain',
  meta: { estate_type: 'testate' },
  beneficiaries: [],
  assets: [],
  lifetime_gifts: [],
}) as unknown as InheritanceTaxDetail

// The form over a document its caller keeps, as the workspace keeps it.
function mount(start: InheritanceTaxDetail): { current: () => InheritanceTaxDetail } {
  let latest = start
  function Host() {
    const [doc, setDoc] = useState(start)
    latest = doc
    return createElement(EstateForm, { detail: doc, onChange: (f) => setDoc((d) => f(d)) })
  }
  act(() => screen.root.render(createElement(Host)))
  return { current: () => latest }
}

function leave(id: string) {
  act(() => { document.getElementById(id)!.dispatchEvent(new FocusEvent('focusout', { bubbles: true })) })
}

function typeInto(id: string, value: string) {
  const input = document.getElementById(id) as HTMLInputElement
  const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!
  act(() => {
    setter.call(input, value)
    input.dispatchEvent(new Event('input', { bubbles: true }))
  })
}

describe('the estate form', () => {
  it('adds a first beneficiary on group A and a gift from a deceased with no name', () => {
    const doc = mount(estate())
    expect(document.body.textContent).toContain('Add at least one beneficiary.')
    expect(document.body.textContent).toContain('No lifetime gifts recorded.')
    act(() => buttonNamed('Add beneficiary').click())
    act(() => buttonNamed('Add gift').click())
    const [b] = doc.current().beneficiaries
    expect(b).toMatchObject({ full_name: '', relationship: '', group: 'group_a', is_minor: false, reliefs: [] })
    const select = document.getElementById('it-b-group-0') as HTMLSelectElement
    expect(select.selectedOptions[0].textContent).toBe('Group A (child / minor child of deceased child)')
    expect(document.body.textContent).not.toContain('Add at least one beneficiary.')
    const [g] = doc.current().lifetime_gifts
    expect(g).toMatchObject({ donor_name: '', beneficiary_name: '', value: 0, small_gift_exemption_applied: false })
    expect(g.gift_date).toMatch(/^\d{4}-\d{2}-\d{2}$/)
  })

  it('gives each added row an id of its own, a new asset the type property and a new gift the named deceased as donor', () => {
    const doc = mount({ ...estate(), deceased: { full_name: 'Seán Walsh', date_of_death: '2025-01-31' } } as InheritanceTaxDetail)
    for (const name of ['Add beneficiary', 'Add beneficiary', 'Add asset', 'Add gift']) act(() => buttonNamed(name).click())
    const d = doc.current()
    expect(d.assets[0]).toMatchObject({ asset_type: 'property', description: '', value: 0, beneficiary_id: null })
    expect((document.getElementById('it-a-type-0') as HTMLSelectElement).selectedOptions[0].textContent).toBe('House or other property')
    expect(d.lifetime_gifts[0]).toMatchObject({ donor_name: 'Seán Walsh', beneficiary_id: null })
    const ids = [...d.beneficiaries, ...d.assets, ...d.lifetime_gifts].map((r) => r.id)
    for (const id of ids) expect(id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/)
    expect(new Set(ids).size).toBe(ids.length)
  })

  it.each([
    ['the date of death', 'it-date-of-death', (d: InheritanceTaxDetail) => d.deceased.date_of_death],
    ['the surviving spouse', 'it-spouse', (d: InheritanceTaxDetail) => d.surviving_spouse],
  ])('keeps no empty text when %s is cleared', (_name, id, read) => {
    const doc = mount(estate())
    typeInto(id, '')
    expect(read(doc.current())).toBeNull()
    expect(doc.current().deceased.full_name).toBe('')
  })

  it.each([
    ['the full name', 'it-deceased-name', (d: InheritanceTaxDetail) => d.deceased.full_name],
    ['the surviving spouse', 'it-spouse', (d: InheritanceTaxDetail) => d.surviving_spouse],
    ['a beneficiary\'s name', 'it-b-name-0', (d: InheritanceTaxDetail) => d.beneficiaries[0].full_name],
    ['an asset\'s description', 'it-a-desc-0', (d: InheritanceTaxDetail) => d.assets[0].description],
    ['a gift\'s beneficiary', 'it-g-name-0', (d: InheritanceTaxDetail) => d.lifetime_gifts[0].beneficiary_name],
  ])('keeps %s exactly as typed, its spaces too', (_name, id, read) => {
    const doc = mount(estate())
    act(() => buttonNamed('Add beneficiary').click())
    act(() => buttonNamed('Add asset').click())
    act(() => buttonNamed('Add gift').click())
    typeInto(id, '  Síle  Ó Briain ')
    expect(read(doc.current())).toBe('  Síle  Ó Briain ')
  })

  it.each([
    ['250000.5', 250000.5, '250000.5'],
    ['0', 0, ''],
  ])('stores a typed value of %s as %s and shows "%s" once the field is left', (typed, stored, shown) => {
    const doc = mount(estate())
    act(() => buttonNamed('Add asset').click())
    typeInto('it-a-value-0', typed)
    leave('it-a-value-0')
    expect(doc.current().assets[0].value).toBe(stored)
    expect((document.getElementById('it-a-value-0') as HTMLInputElement).value).toBe(shown)
  })
})

// A document can hold two rows of one id (an import, a hand-edited file):
// an edit reaches only the row it was made on, a removal every row of that id.
describe('rows that share an id', () => {
  const sameKeyWarnings = sameKeyWarningsEachTest()
  const twins = (): InheritanceTaxDetail => ({
    ...estate(),
    beneficiaries: ['First', 'Second'].map((full_name) => ({ ...newBeneficiary(), id: 'dup', full_name })),
    assets: ['First', 'Second'].map((description) => ({ ...newAsset(), id: 'dup', description })),
    lifetime_gifts: ['First', 'Second'].map((beneficiary_name) => ({ ...newGift(estate()), id: 'dup', beneficiary_name })),
  })
  const rows: [string, string, string, (d: InheritanceTaxDetail) => unknown[]][] = [
    ['a beneficiary\'s name', 'it-b-name-0', 'Remove beneficiary Second', (d) => d.beneficiaries.map((b) => b.full_name)],
    ['a beneficiary\'s relief', 'it-b-0-dwelling_house', 'Remove beneficiary Second', (d) => d.beneficiaries.map((b) => b.reliefs.join())],
    ['an asset\'s description', 'it-a-desc-0', 'Remove asset Second', (d) => d.assets.map((a) => a.description)],
    ['a gift\'s beneficiary', 'it-g-name-0', 'Remove gift 2', (d) => d.lifetime_gifts.map((g) => g.beneficiary_name)],
  ]
  it.each(rows)('%s: an edit changes its own row alone and a removal takes both', (_name, id, remove, read) => {
    const doc = mount(twins())
    const before = read(doc.current())
    const field = document.getElementById(id) as HTMLInputElement
    if (field.type === 'checkbox') act(() => field.click())
    else typeInto(id, 'Changed')
    const after = read(doc.current())
    expect(after[0]).not.toEqual(before[0])
    expect(after[1]).toEqual(before[1])
    expect(sameKeyWarnings()).toEqual([])
    act(() => document.querySelector<HTMLButtonElement>(`button[aria-label="${remove}"]`)!.click())
    expect(read(doc.current())).toEqual([])
  })
})

describe('the calculation summary', () => {
  const result = (rows: BeneficiaryCatResult[]): CatCalculationResult =>
    ({ gross_estate: 1234.5, total_cat: 98765.43, beneficiary_results: rows, warnings: [], can_export: true, rules_version: '' })
  const cells = () => [...document.querySelectorAll('[data-testid="it-result-row"]')].map((r) => [...r.querySelectorAll('td')].map((td) => td.textContent))
  const headers = () => [...document.querySelectorAll('[data-testid="it-calculation"] thead th')].map((th) => th.textContent)

  it('shows the two totals and the breakdown with its header alone when no beneficiary has a result', () => {
    act(() => screen.root.render(createElement(CalculationSummary, { result: result([]) })))
    expect(document.querySelector('[data-testid="it-gross-estate"]')?.textContent).toBe('€1,234.50')
    expect(document.querySelector('[data-testid="it-total-cat"]')?.textContent).toBe('€98,765.43')
    expect(document.body.textContent).toContain('Beneficiary breakdown')
    expect(headers()).toEqual(expect.arrayContaining(['Beneficiary', 'Group', 'Gross', 'Taxable', 'CAT']))
    expect(cells()).toEqual([])
  })

  it('names each beneficiary with the label of the group and the figures as euros, the CAT in bold', () => {
    const row = {
      beneficiary_id: 'b1', beneficiary_name: 'Cian Byrne', group: 'group_b', gross_benefit: 400000, prior_gifts: 0, reliefs: [],
      taxable_benefit: 367500.25, threshold: 32500, threshold_used: 32500, cat_due: 110550.08, effective_rate_pct: 27.6, group_parts: [],
    } as BeneficiaryCatResult
    act(() => screen.root.render(createElement(CalculationSummary, { result: result([row]) })))
    const [shown] = cells()
    expect(shown[0]).toBe('Cian Byrne')
    expect(shown[1]).toBe('Group B (sibling, niece/nephew, grandchild)')
    expect(shown).toEqual(expect.arrayContaining(['€400,000.00', '€367,500.25', '€110,550.08']))
    const cat = [...document.querySelectorAll('[data-testid="it-result-row"] td')].at(-1) as HTMLElement
    expect(cat.textContent).toBe('€110,550.08')
    expect(cat.className).toContain('font-semibold')
  })
})

describe('the warnings list', () => {
  const warning = (severity: string): CalculationWarning => ({ code: severity, severity, message: `M ${severity}`, plain_language: `P ${severity}` }) as unknown as CalculationWarning
  it.each([
    ['error', 'lucide-circle-alert', 'border-red-300'],
    ['warning', 'lucide-triangle-alert', 'border-amber-300'],
    ['info', 'lucide-info', 'border-blue-300'],
    ['notice', 'lucide-info', null],
  ])('shows a %s with its icon and colours', (severity, icon, colour) => {
    act(() => screen.root.render(createElement(WarningsList, { warnings: [warning(severity)] })))
    const item = document.querySelector(`li[data-code="${severity}"]`) as HTMLElement
    expect(item.querySelector('p.font-semibold')?.textContent).toBe(`M ${severity}`)
    expect(item.textContent).toContain(`P ${severity}`)
    expect(item.querySelector('svg')?.getAttribute('class')).toContain(icon)
    if (colour) expect(item.className).toContain(colour)
    else expect(item.className).not.toMatch(/border-(red|amber|blue)|bg-(red|amber|blue)/)
  })

  it('shows nothing for no warnings', () => {
    act(() => screen.root.render(createElement(WarningsList, { warnings: [] })))
    expect(document.querySelector('[data-testid="it-warnings"]')).toBeNull()
  })
})
