import { act, createElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'

vi.mock('./api', () => ({}))
import type { StampDutyRef } from './api'
import { StatementTab } from './CsStatementTabs'
import type { CsTabProps } from './CsParts'
import { newDocument } from './rules'

const { screen } = screenEachTest()

describe('the closing statement Statement tab', () => {
  // The figure reads as linked only while it is the stamp duty tool's own: a
  // typed figure, or one whose typing the import left standing, is the solicitor's.
  it.each([
    ['taken from the stamp duty tool', { amount: 4850, source: 'stamp_duty', manual_override: false }, true],
    ['taken from the tool over a figure typed then emptied', { amount: 4850, source: 'stamp_duty', manual_override: true }, false],
    ['typed by hand', { amount: 4850, source: 'manual', manual_override: true }, false],
    ['never set', { amount: null, source: null, manual_override: false }, false],
  ] as const)('a figure %s', async (_case, block, linked) => {
    const detail = newDocument('m1')
    detail.stamp_duty = { ...detail.stamp_duty, ...block } as StampDutyRef
    const props = { matterId: 'm1', detail, edit: () => {}, matter: null }
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(StatementTab, props as unknown as CsTabProps))))
    expect(document.getElementById('cs-st-stamp')).not.toBeNull()
    expect(document.body.textContent?.includes('Linked from Stamp Duty tool')).toBe(linked)
  })
})

describe('adding a disbursement', () => {
  // A new outlay starts with no description and nothing to pay, under an id of
  // its own, after the ones already listed.
  it('appends an empty one with a new id', async () => {
    let detail = { ...newDocument('m1'), mode: 'full' as const }
    detail.fees = { ...detail.fees, disbursements: [{ id: 'd1', description: 'Searches', amount: 250 }] }
    const edit = (change: (d: typeof detail) => typeof detail) => { detail = change(detail) }
    const props = { matterId: 'm1', detail, edit, matter: null }
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(StatementTab, props as unknown as CsTabProps))))
    const add = [...document.querySelectorAll('button')].find((b) => b.textContent?.trim() === 'Add disbursement')!
    await act(async () => add.click())
    await act(async () => add.click())
    const [kept, first, second] = detail.fees.disbursements
    expect(kept).toEqual({ id: 'd1', description: 'Searches', amount: 250 })
    for (const added of [first, second]) {
      expect(added).toEqual({ id: expect.stringMatching(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/), description: '', amount: 0 })
    }
    expect(first.id).not.toBe(second.id)
  })
})

describe('the VAT under the legal fee', () => {
  // The statement takes the fee to the cent before charging VAT on it, so the
  // figure under the field is the one the document prints, whatever was typed.
  it.each([
    [1850, 23, '€425.50'],
    [1000.022, 23, '€230.00'],
    [1000.065, 23, '€230.02'],
    [333.145, 13.5, '€44.98'],
  ])('a fee of %s at a rate of %s shows VAT %s', async (fee, rate, shown) => {
    const detail = newDocument('m1')
    detail.fees = { ...detail.fees, legal_fee: fee, vat_rate: rate }
    const props = { matterId: 'm1', detail, edit: () => {}, matter: null }
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(StatementTab, props as unknown as CsTabProps))))
    expect(document.body.textContent).toContain(`VAT: ${shown}`)
  })
})
