// A party and a firm are asked for by their labels; a new seller is a beneficial
// owner and a new buyer has no capacity; a list keeps at least one party; an
// emptied optional box is empty text. Two sellers, folios or apportionments stored
// with one id (nothing keeps the ids of a list apart): each keeps a row and fields
// of its own, and an edit or a removal touches only the entry it was made on; a
// new apportionment goes last, fresh, and a stored side other than the two
// offered is shown and kept as it is. The property's small records are built field
// by field, as the user fills them. The transaction keeps an emptied text as empty
// text and an emptied amount as none (the checks tell them apart). And the stamp
// duty figure is asked for only on a price above nothing, while a stored stamp
// duty section rides through the tab's edits untouched.
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { act } from 'react'
import type { Root } from 'react-dom/client'
import { MemoryRouter } from 'react-router-dom'
import { describe, expect, it, vi } from 'vitest'
import { enterValue, mountEachTest, sameKeyWarningsEachTest } from '../../lib/testRoot'
import type { MatterPayload, Party } from './api'

const api = vi.hoisted(() => ({ calculateStampDuty: vi.fn<(price: number, propertyType: string, firstTimeBuyer: boolean) => Promise<number>>() }))
vi.mock('./api', () => api)
import FormTab from './FormTab'

;(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true

let root: Root
let host: HTMLDivElement
mountEachTest((r, h) => { root = r; host = h })
const sameKeyWarnings = sameKeyWarningsEachTest()

const seller = (fullName: string, capacity: string): Party =>
  ({ id: 'same-id', fullName, address: '', phone: '', email: '', ppsNumber: null, capacity })

function payload(): MatterPayload {
  return {
    sellers: [seller('Aoife Byrne', 'beneficial owner'), seller('Ciarán Byrne', 'trustee')], buyers: [],
    property: { address: '', folios: [{ id: 'same-folio', folioNumber: 'DN1234F' }, { id: 'same-folio', folioNumber: 'DN5678F' }], registeredOwners: [], description: '', propertyType: 'House', tenure: 'freehold', buildType: 'second_hand', fixturesFittings: '', titleType: 'registered' },
    transaction: { currency: 'EUR', deposit: {} },
    solicitors: { vendor: { firmName: '', address: '', phone: '', email: '' }, purchaser: { firmName: '', address: '', phone: '', email: '' } },
    specialConditions: { selected: [], freeText: '' },
    searches: [], optional: { apportionments: [{ id: 'same-row', description: 'Rates', paidBy: 'vendor' }, { id: 'same-row', description: 'Service charge', paidBy: 'vendor' }] },
  }
}

async function draw(start: MatterPayload = payload()) {
  let current = start
  // The optional section asks for a stamp duty figure only once a price is given; none is here.
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
  const render = () => root.render(
    <QueryClientProvider client={client}>
      <MemoryRouter><FormTab matterId="m1" data={current} edit={(change) => { current = change(current); render() }} /></MemoryRouter>
    </QueryClientProvider>,
  )
  await act(async () => render())
  return () => current
}

describe('sellers that share an id', () => {
  it('keep rows of their own; an edit and a removal reach only the party they were made on', async () => {
    const stored = await draw()
    expect(sameKeyWarnings()).toEqual([])
    const names = () => [...host.querySelectorAll('input[id$="-name"]')].map((e) => (e as HTMLInputElement).value)
    expect(names()).toEqual(['Aoife Byrne', 'Ciarán Byrne'])

    await enterValue(host.querySelector('#cfs-sellers-1-name') as HTMLInputElement, 'Ciarán Ó Broin')
    expect(stored().sellers.map((p) => p.fullName)).toEqual(['Aoife Byrne', 'Ciarán Ó Broin'])

    await act(async () => (host.querySelector('[aria-label="Remove seller 2"]') as HTMLButtonElement).click())
    expect(stored().sellers.map((p) => [p.fullName, p.capacity])).toEqual([['Aoife Byrne', 'beneficial owner']])
    expect(names()).toEqual(['Aoife Byrne'])
    expect(sameKeyWarnings()).toEqual([])
  })
})

describe('the parties and the firms', () => {
  const uuid = expect.stringMatching(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/)
  const label = (id: string) => host.querySelector(`label[for="${id}"]`)?.textContent
  const box = (id: string) => host.querySelector(`#${id}`) as HTMLInputElement
  const removers = () => [...host.querySelectorAll('[aria-label^="Remove "]')].map((b) => b.getAttribute('aria-label'))
  const open = (section: string) => act(async () => (host.querySelector(`#cfs-section-${section}`) as HTMLButtonElement).click())

  it('ask for a party by its labels, add a seller as beneficial owner and a buyer with no capacity, and remove only while two are left', async () => {
    const start = payload()
    start.sellers = [{ ...seller('Aoife Byrne', 'beneficial owner'), id: 's1' }]
    // A buyer's capacity has no box; one read from the stored contract rides through an edit.
    start.buyers = [{ id: 'b1', fullName: 'Cian Walsh', address: '', phone: '', email: '', ppsNumber: null, capacity: 'Joint Tenant' }]
    const stored = await draw(start)
    expect(['name', 'address', 'phone', 'email', 'pps', 'capacity'].map((k) => label(`cfs-sellers-0-${k}`)))
      .toEqual(['Full name', 'Address', 'Phone', 'Email', 'PPS number (optional)', 'Capacity'])
    expect([box('cfs-sellers-0-name').placeholder, box('cfs-sellers-0-address').placeholder]).toEqual(['Full legal name', 'Correspondence address'])
    const capacity = host.querySelector('#cfs-sellers-0-capacity') as HTMLSelectElement
    expect([...capacity.options].map((o) => [o.value, o.text])).toEqual(
      ['beneficial owner', 'personal representative', 'trustee', 'company', 'attorney'].map((c) => [c, c]))
    expect(removers()).toEqual([])

    await act(async () => [...host.querySelectorAll('button')].find((b) => b.textContent === 'Add party')!.click())
    expect(stored().sellers[1]).toEqual({ id: uuid, fullName: '', address: '', phone: '', email: '', capacity: 'beneficial owner' })
    expect(removers()).toEqual(['Remove seller 1', 'Remove seller 2'])
    await act(async () => (host.querySelector('[aria-label="Remove seller 1"]') as HTMLButtonElement).click())
    expect(stored().sellers.map((p) => p.id)).toEqual([stored().sellers[0].id])
    expect(stored().sellers[0].id).not.toBe('s1')
    expect(removers()).toEqual([])

    await open('Buyers')
    expect(host.querySelector('#cfs-buyers-0-capacity')).toBeNull()
    await enterValue(box('cfs-buyers-0-name'), 'Cian Ó Briain')
    await act(async () => [...host.querySelectorAll('button')].find((b) => b.textContent === 'Add party')!.click())
    const [kept, added] = stored().buyers
    expect(kept).toEqual({ ...start.buyers[0], fullName: 'Cian Ó Briain' })
    expect(added).toEqual({ id: uuid, fullName: '', address: '', phone: '', email: '' })
  })

  it('keep an emptied PPS number, DX or handling solicitor as empty text, not none', async () => {
    const start = payload()
    start.sellers = [{ ...seller('Aoife Byrne', 'beneficial owner'), ppsNumber: '1234567T' }]
    start.solicitors = {
      vendor: { firmName: 'Kilbride & Co', address: '1 Quay St\nCork', dx: 'DX 12 Cork', phone: '', email: '' },
      purchaser: { firmName: 'Harbour Solicitors', address: '', dx: 'DX 4', phone: '', email: '' },
      handlingSolicitor: 'M. Daly',
    }
    const stored = await draw(start)
    await enterValue(box('cfs-sellers-0-pps'), '')
    await open('Solicitors')
    expect(['name', 'address', 'dx', 'phone', 'email'].map((k) => label(`cfs-vendor-solicitor-${k}`)))
      .toEqual(['Firm name', 'Address', 'DX', 'Phone', 'Email'])
    expect(host.querySelector('#cfs-vendor-solicitor-address')?.tagName).toBe('TEXTAREA')
    expect(label('cfs-handling')).toBe('Handling solicitor (optional)')
    for (const id of ['cfs-vendor-solicitor-dx', 'cfs-purchaser-solicitor-dx', 'cfs-handling']) await enterValue(box(id), '')
    const d = stored()
    expect([d.sellers[0].ppsNumber, d.solicitors.vendor.dx, d.solicitors.purchaser.dx, d.solicitors.handlingSolicitor]).toEqual(['', '', '', ''])
    expect(d.solicitors.vendor.address).toBe('1 Quay St\nCork')
  })
})

describe('folios that share an id', () => {
  it('keep rows of their own; an edit and a removal reach only the folio they were made on', async () => {
    const stored = await draw()
    await act(async () => (host.querySelector('#cfs-section-Property') as HTMLButtonElement).click())
    const numbers = () => [...host.querySelectorAll('input[id^="cfs-folio-"]')].map((e) => (e as HTMLInputElement).value)
    expect(numbers()).toEqual(['DN1234F', 'DN5678F'])

    await enterValue(host.querySelector('#cfs-folio-1') as HTMLInputElement, 'DN9999F')
    expect(stored().property.folios.map((f) => f.folioNumber)).toEqual(['DN1234F', 'DN9999F'])

    await act(async () => (host.querySelector('[aria-label="Remove folio 1"]') as HTMLButtonElement).click())
    expect(stored().property.folios.map((f) => f.folioNumber)).toEqual(['DN9999F'])
    expect(numbers()).toEqual(['DN9999F'])
    expect(sameKeyWarnings()).toEqual([])
  })
})

describe('apportionments that share an id', () => {
  it('keep rows of their own; an edit reaches only the row it was made on', async () => {
    const stored = await draw()
    await act(async () => (host.querySelector('#cfs-section-Optional') as HTMLButtonElement).click())
    await enterValue(host.querySelector('#cfs-app-1-description') as HTMLInputElement, 'Service charge to 30 June')
    expect(stored().optional.apportionments.map((a) => a.description)).toEqual(['Rates', 'Service charge to 30 June'])
    await enterValue(host.querySelector('#cfs-app-0-paid-by') as HTMLSelectElement, 'purchaser')
    expect(stored().optional.apportionments.map((a) => a.paidBy)).toEqual(['purchaser', 'vendor'])
    expect(sameKeyWarnings()).toEqual([])
  })

  it('a new one goes last with an id of its own, no description, no amount and the vendor paying', async () => {
    const stored = await draw()
    await act(async () => (host.querySelector('#cfs-section-Optional') as HTMLButtonElement).click())
    await act(async () => [...host.querySelectorAll('button')].find((b) => b.textContent === 'Add')!.click())
    const [first, second, added] = stored().optional.apportionments
    expect([first, second]).toEqual(payload().optional.apportionments)
    expect(added).toEqual({ id: expect.stringMatching(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/), description: '', paidBy: 'vendor' })
    const side = host.querySelector('#cfs-app-2-paid-by') as HTMLSelectElement
    expect([side.value, [...side.options].map((o) => o.text)]).toEqual(['vendor', ['Vendor', 'Purchaser']])
  })
})

describe('an apportionment whose side is neither of the two offered', () => {
  it('is shown as stored and kept through an edit of its row', async () => {
    const start = payload()
    start.optional.apportionments = [{ id: 'a1', description: 'Rates', amount: 120, paidBy: 'both parties' }]
    const stored = await draw(start)
    await act(async () => (host.querySelector('#cfs-section-Optional') as HTMLButtonElement).click())
    const side = host.querySelector('#cfs-app-0-paid-by') as HTMLSelectElement
    expect([side.value, [...side.options].map((o) => o.text)]).toEqual(['both parties', ['Vendor', 'Purchaser', 'both parties']])
    await enterValue(host.querySelector('#cfs-app-0-description') as HTMLInputElement, 'Rates to 30 June')
    expect(stored().optional.apportionments).toEqual([{ id: 'a1', description: 'Rates to 30 June', amount: 120, paidBy: 'both parties' }])
  })
})

describe('the energy rating, planning and lease records', () => {
  it('begin with the one field first edited, keep a cleared text as empty text, and leave an emptied ground rent out', async () => {
    const stored = await draw()
    await act(async () => (host.querySelector('#cfs-section-Property') as HTMLButtonElement).click())
    expect(stored().property.ber).toBeUndefined()

    await enterValue(host.querySelector('#cfs-ber-rating') as HTMLInputElement, 'B2')
    expect(stored().property.ber).toEqual({ rating: 'B2' })
    expect(stored().property.planning).toBeUndefined()
    await enterValue(host.querySelector('#cfs-ber-rating') as HTMLInputElement, '')
    expect(stored().property.ber).toEqual({ rating: '' })

    await enterValue(host.querySelector('#cfs-fire-safety') as HTMLInputElement, 'FSC 2019/44')
    expect(stored().property.planning).toEqual({ fireSafetyCertificate: 'FSC 2019/44' })

    await enterValue(host.querySelector('#cfs-tenure') as HTMLSelectElement, 'leasehold')
    expect(stored().property.leasehold).toEqual({})
    await enterValue(host.querySelector('#cfs-ground-rent') as HTMLInputElement, '250')
    expect(stored().property.leasehold).toEqual({ groundRentAmount: 250 })
    await enterValue(host.querySelector('#cfs-ground-rent') as HTMLInputElement, '')
    expect(stored().property.leasehold).toEqual({})
    const labels = [...host.querySelectorAll('#cfs-ground-rent-frequency option')].map((o) => [(o as HTMLOptionElement).value, o.textContent])
    expect(labels).toEqual([['', 'Select…'], ['annual', 'Annual'], ['semi-annual', 'Semi-annual'], ['quarterly', 'Quarterly']])
  })
})

describe('the transaction and its deposit', () => {
  it('show their labels, keep an emptied text or date as empty text, leave an emptied amount out, and keep a stored currency outside the choices', async () => {
    const start = payload()
    start.transaction = {
      purchasePrice: 485000, currency: 'usd', balanceDue: 436500, proposedCompletionDate: '2027-03-01', keysPossession: 'Keys with the agent',
      deposit: { amount: 48500, paymentMethod: 'bank_transfer', paymentDate: '2027-02-01' },
    }
    const stored = await draw(start)
    await act(async () => (host.querySelector('#cfs-section-Transaction') as HTMLButtonElement).click())
    const currency = host.querySelector('#cfs-currency') as HTMLSelectElement
    expect([...currency.options].map((o) => o.value)).toEqual(['EUR', 'GBP', 'usd'])
    expect(currency.value).toBe('usd')
    expect((host.querySelector('#cfs-deposit-method') as HTMLInputElement).placeholder).toBe('e.g. Bank transfer')
    const labels = ['cfs-price', 'cfs-currency', 'cfs-deposit', 'cfs-deposit-method', 'cfs-deposit-date', 'cfs-balance', 'cfs-completion-date', 'cfs-keys']
      .map((id) => host.querySelector(`label[for="${id}"]`)?.textContent)
    expect(labels).toEqual(['Purchase price', 'Currency', 'Deposit amount', 'Deposit payment method', 'Deposit payment date',
      'Balance due on completion', 'Proposed completion date', 'Keys / possession arrangements'])

    for (const id of ['cfs-price', 'cfs-deposit', 'cfs-balance', 'cfs-deposit-method', 'cfs-deposit-date', 'cfs-completion-date', 'cfs-keys'])
      await enterValue(host.querySelector(`#${id}`) as HTMLInputElement, '')
    await enterValue(currency, 'GBP')
    const t = stored().transaction
    expect(['purchasePrice' in t, 'amount' in t.deposit, 'balanceDue' in t]).toEqual([false, false, false])
    expect([t.currency, t.deposit.paymentMethod, t.deposit.paymentDate, t.proposedCompletionDate, t.keysPossession]).toEqual(['GBP', '', '', '', ''])
  })
})

describe('the stamp duty panel', () => {
  const cases: { price: number | null; type: string; answer?: number | Error; asked: [number, string, boolean] | null; figure: string; basis: string }[] = [
    { price: null, type: 'House', asked: null, figure: '—', basis: 'Enter a purchase price on the Transaction tab.' },
    { price: 0, type: 'House', asked: null, figure: '—', basis: 'Enter a purchase price on the Transaction tab.' },
    { price: 350000, type: 'House', answer: 3500, asked: [350000, 'House', false], figure: '€3,500', basis: 'Based on €350,000 · House' },
    { price: 500000, type: '', answer: 5000, asked: [500000, 'Residential', false], figure: '€5,000', basis: 'Based on €500,000 · Residential' },
    { price: 500000, type: 'Commercial', answer: new Error('Validation error: no rates'), asked: [500000, 'Commercial', false], figure: '—', basis: 'Based on €500,000 · Commercial' },
  ]
  it.each(cases)('on a price of $price ($type) shows $figure', async ({ price, type, answer, asked, figure, basis }) => {
    api.calculateStampDuty.mockReset()
    if (answer instanceof Error) api.calculateStampDuty.mockRejectedValue(answer)
    else if (answer !== undefined) api.calculateStampDuty.mockResolvedValue(answer)
    const start = payload()
    start.property.propertyType = type
    start.transaction.purchasePrice = price
    await draw(start)
    await act(async () => (host.querySelector('#cfs-section-Optional') as HTMLButtonElement).click())
    const panel = () => host.querySelector('[data-testid="contract-stamp-duty"]')?.textContent ?? ''
    await vi.waitFor(() => expect(panel()).toContain(basis))
    if (asked) await vi.waitFor(() => expect(api.calculateStampDuty).toHaveBeenCalledWith(...asked))
    await vi.waitFor(() => expect(panel()).toContain(`Estimated stamp duty ${figure}`))
    if (!asked) expect(api.calculateStampDuty).not.toHaveBeenCalled()
  })

  it('leaves a stored stamp duty section as it was when the price and the optional texts change', async () => {
    api.calculateStampDuty.mockReset()
    api.calculateStampDuty.mockResolvedValue(5000)
    const start = payload()
    start.transaction.purchasePrice = 485000
    const section = { propertyType: 'residential', isFirstTimeBuyer: false, estimatedDuty: 4850, notes: 'Indicative stamp duty — verify with Stamp Duty tool.' }
    start.optional = { vendorUndertakings: 'To discharge the mortgage', apportionments: [], stampDuty: { ...section } }
    const stored = await draw(start)
    await act(async () => (host.querySelector('#cfs-section-Transaction') as HTMLButtonElement).click())
    await enterValue(host.querySelector('#cfs-price') as HTMLInputElement, '500000')
    await act(async () => (host.querySelector('#cfs-section-Optional') as HTMLButtonElement).click())
    await enterValue(host.querySelector('#cfs-undertakings') as HTMLTextAreaElement, '')
    await enterValue(host.querySelector('#cfs-insurance') as HTMLTextAreaElement, 'Vendor insures to completion')
    await act(async () => [...host.querySelectorAll('button')].find((b) => b.textContent === 'Add')!.click())
    await vi.waitFor(() => expect(api.calculateStampDuty).toHaveBeenCalledWith(500000, 'House', false))
    const { vendorUndertakings, insurance, stampDuty, apportionments } = stored().optional
    expect([vendorUndertakings, insurance, stampDuty]).toEqual(['', 'Vendor insures to completion', section])
    expect(apportionments.map(({ description, amount, paidBy }) => [description, amount, paidBy])).toEqual([['', undefined, 'vendor']])
    expect(stored().transaction.purchasePrice).toBe(500000)
  })
})
