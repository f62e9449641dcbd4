// The input form and the relief panel as a solicitor uses them: what each
// field stores for what is typed, what it shows while nothing is stored, the
// fields simple view leaves out, and the relief answers kept or set to "no"
// rather than dropped.
import { act, useState } from 'react'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'

const rates = vi.hoisted(() => ({ data: { relief_periods: [{ relief: 'farm_consolidation', last_deed_day: '2025-12-31' }], sources: [] } as unknown }))
vi.mock('./queries', () => ({ useRateTable: () => rates }))
import type { CalculationInput, PropertyClass } from './api'
import { CalculationForm } from './CalculationForm'
import { ReliefList } from './ReliefList'
import { defaultInput } from './rules'

const { screen } = screenEachTest()

let stored: CalculationInput
function Harness({ start, simpleView = false, panel = 'form' }: { start: CalculationInput; simpleView?: boolean; panel?: 'form' | 'reliefs' }) {
  const [input, setInput] = useState(start)
  const change = (next: CalculationInput) => { stored = next; setInput(next) }
  return panel === 'form' ? <CalculationForm input={input} onChange={change} simpleView={simpleView} /> : <ReliefList input={input} onChange={change} />
}

function show(start: CalculationInput, options: { simpleView?: boolean; panel?: 'form' | 'reliefs' } = {}) {
  stored = start
  // Keyed by what it starts from: a second showing starts afresh.
  act(() => screen.root.render(<Harness key={JSON.stringify([start, options])} start={start} {...options} />))
}

const labelled = (words: string): HTMLInputElement | null => {
  const label = [...document.querySelectorAll('label')].find((l) => l.textContent === words)
  return label ? (document.getElementById(label.htmlFor) as HTMLInputElement | null) : null
}

function type(words: string, text: string) {
  const field = labelled(words)!
  act(() => {
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(field, text)
    field.dispatchEvent(new Event('input', { bubbles: true }))
  })
}

const click = (el: Element) => act(() => (el as HTMLElement).click())
const input = (property_class: PropertyClass, patch: Partial<CalculationInput> = {}): CalculationInput => ({ ...defaultInput(), property_class, ...patch })

describe('the input form', () => {
  it.each<[string, CalculationInput, string, string, keyof CalculationInput, unknown]>([
    ['a cleared consideration', input('residential', { consideration: 250000 }), 'Consideration (€)', '', 'consideration', 0],
    ['a market value cleared', input('residential', { is_gift: true, market_value: 300000 }), 'Market value (€)', '', 'market_value', null],
    ['a residential portion of 0', input('mixed', { residential_portion_pct: 70 }), 'Residential portion (%)', '0', 'residential_portion_pct', 50],
    ['dwellings below 1', input('residential', { dwellings_12_month_total: 4 }), 'Total dwellings acquired in last 12 months (including this one)', '0', 'dwellings_12_month_total', 1],
    ['apartments cleared', input('apartments', { apartment_count: 8 }), 'Apartments in this block', '', 'apartment_count', 3],
  ])('%s is stored as the form says', (_, start, label, text, key, value) => {
    show(start)
    type(label, text)
    expect(stored[key]).toEqual(value)
  })

  it.each([['150'], ['-20']])('refuses a residential portion of %s with a line saying why, keeping the stored one', (text) => {
    const start = input('mixed', { residential_portion_pct: 70 })
    show(start)
    type('Residential portion (%)', text)
    expect(stored).toEqual(start)
    const field = labelled('Residential portion (%)')!
    expect(field.value).toBe(text)
    expect(field.getAttribute('aria-invalid')).toBe('true')
    expect(document.getElementById(field.getAttribute('aria-describedby')!)!.textContent).toBe('The residential portion is a number from 0 to 100.')
    type('Residential portion (%)', '30')
    expect(stored.residential_portion_pct).toBe(30)
    expect(field.hasAttribute('aria-invalid')).toBe(false)
    expect(document.body.textContent).not.toContain('from 0 to 100')
  })

  it('shows a stored portion outside 0 to 100 as stored, with the same line', () => {
    show(input('mixed', { residential_portion_pct: 150 }))
    expect(labelled('Residential portion (%)')!.value).toBe('150')
    expect(document.body.textContent).toContain('The residential portion is a number from 0 to 100.')
  })

  it('shows a consideration of 0 empty, 50 for an unset portion and 3 apartments while none is stored', () => {
    show(input('mixed'))
    expect(labelled('Consideration (€)')!.value).toBe('')
    expect(labelled('Residential portion (%)')!.value).toBe('50')
    show(input('apartments'))
    expect(labelled('Apartments in this block')!.value).toBe('3')
    expect(stored.apartment_count).toBe(0)
  })

  it('leaves the dwellings and apartments out in simple view, the values kept', () => {
    const start = input('apartments', { dwellings_12_month_total: 4, apartment_count: 6 })
    show(start, { simpleView: true })
    expect(labelled('Total dwellings acquired in last 12 months (including this one)')).toBeNull()
    expect(labelled('Apartments in this block')).toBeNull()
    expect(labelled('Consideration (€)')).not.toBeNull()
    expect(stored).toEqual(start)
  })
})

describe('the relief panel', () => {
  const section = (code: string) => document.querySelector(`[data-relief="${code}"]`)!

  it('ticks a relief without opening it, keeps a "no" and keeps the answers when unticked', () => {
    show(input('residential', { reliefs: ['charitable'] }), { panel: 'reliefs' })
    click(labelled('Transfer between spouses / civil partners')!)
    expect(stored.reliefs).toEqual(['charitable', 'spouse_transfer'])
    expect(section('spouse_transfer').querySelector('[aria-expanded]')!.getAttribute('aria-expanded')).toBe('false')
    click(section('spouse_transfer').querySelector('[aria-expanded]')!)
    const yes = labelled('Is this a transfer between spouses or civil partners?')!
    click(yes)
    expect(stored.relief_answers.spouse_or_civil_partner).toBe(true)
    click(yes)
    expect(stored.relief_answers.spouse_or_civil_partner).toBe(false)
    click(labelled('Transfer between spouses / civil partners')!)
    expect(stored.reliefs).toEqual(['charitable'])
    expect(stored.relief_answers.spouse_or_civil_partner).toBe(false)
  })

  it('opens several reliefs at once, a cleared number removes its answer, and an ended scheme says so', () => {
    show(input('agricultural_land', { reliefs: ['farm_consolidation'], relief_answers: { ...defaultInput().relief_answers, sale_price: 90000 } }), { panel: 'reliefs' })
    click(section('farm_consolidation').querySelector('[aria-expanded]')!)
    click(section('partition').querySelector('[aria-expanded]')!)
    expect(section('partition').textContent).toContain('A partition between co-owners')
    expect(section('farm_consolidation').textContent).toContain('This scheme has endedExpired 31 December 2025. It may still apply only if your deed was signed before the expiry date. Please check with your solicitor.')
    type('Sale price of land sold (€)', '')
    expect(stored.relief_answers.sale_price).toBeNull()
  })
})
