import { act, createElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { expectListShowsEachAnswer } from '../../lib/testListAnswers'
import { buttonNamed, screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({ getMatterContext: vi.fn() }))
vi.mock('sonner', () => ({ toast }))
vi.mock('./api', () => api)
import type { CsDetail } from './api'
import { OverviewTab } from './CsOverviewTab'
import type { CsTabProps } from './CsParts'
import { newDocument } from './rules'

const { screen } = screenEachTest()

describe('the closing statement Overview tab', () => {
  // The import card claims no linked data only when the other tools have
  // answered none: not while they are read, nor when the read failed.
  const props = { matterId: 'm1', detail: newDocument('m1'), edit: () => {}, flush: async () => {}, warnings: null, evaluation: null, matter: null, replaceDocument: async () => {} }
  const none = { client_name: null, reference: null, property_address: null, purchase_price: null, deposit_paid: null, purchaser: null, vendor: null,
    vendor_solicitor: null, lender: null, completion_date: null, stamp_duty_amount: null, stamp_duty_execution_date: null }

  it('shows each answer for the linked case data as it is', async () => {
    const reason = 'Database error: disk I/O error'
    await expectListShowsEachAnswer({ root: screen.root, read: api.getMatterContext, screen: createElement(OverviewTab, props as CsTabProps),
      rows: [{ source_tool: 'contract-for-sale', property_address: '12 Oak Avenue, Rathgar' }], row: 'Property: 12 Oak Avenue, Rathgar',
      empty: 'No linked case data available.', toastError: toast.error, said: [reason], reason, reading: 'Import from linked tools' })
  })

  // Each card lists only what its source holds, figures only above zero and
  // the completion date as a solicitor writes it; the bare matter record
  // ("core") is no card. A party name held as empty text is a name the
  // import writes, so its line stands with nothing after the label.
  it('shows each offer as its own card with the facts it holds', async () => {
    api.getMatterContext.mockResolvedValue([
      { ...none, source_tool: 'core', client_name: 'Ann Client', reference: 'KB-2026-014' },
      { ...none, source_tool: 'case-hub', reference: 'KB-2026-014', property_address: '9 Elm Park, Dublin 4', purchase_price: 0,
        vendor: 'Vera Vendor', purchaser: 'Aoife Brennan', completion_date: '2026-07-01', lender: 'Harbour Bank', stamp_duty_amount: 0 },
      { ...none, source_tool: 'stamp-duty', purchase_price: 485000, stamp_duty_amount: 4850, stamp_duty_execution_date: '2026-07-01' },
      { ...none, source_tool: 'contract-for-sale', reference: '   ', vendor: '', purchaser: '' },
    ])
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, createElement(OverviewTab, props as CsTabProps)))))
    const cards = () => [...document.querySelectorAll('[data-testid="cs-context-source"]')].map((card) => [...card.querySelectorAll('p')].map((line) => line.textContent))
    await vi.waitFor(() => expect(cards()).toHaveLength(3))
    expect(cards()).toEqual([
      ['Import from Case Hub', 'Property: 9 Elm Park, Dublin 4', 'Reference: KB-2026-014', 'Vendor: Vera Vendor', 'Purchaser: Aoife Brennan', 'Completion: 01/07/2026', 'Lender: Harbour Bank'],
      ['Import from Stamp Duty Calculator', 'Purchase price: €485,000.00', 'Stamp duty: €4,850.00'],
      ['Import from Contract for Sale', 'Vendor: ', 'Purchaser: '],
    ])
  })

  // The mode buttons change the mode alone, an emptied name, date or address
  // is none (null, never an empty text), and the view switch is the meta's;
  // the vendor's solicitor has no field of its own here.
  const named: CsDetail = { ...newDocument('m1'), parties: { purchaser: 'Aoife Brennan', vendor: 'Vera Vendor', vendor_solicitor: 'Vendor & Co' } }
  const placed: CsDetail = { ...named, meta: { ...named.meta, completion_date: '2026-07-01', property_address: '9 Elm Park, Dublin 4' } }
  const typeInto = (id: string, text: string) => {
    const input = document.getElementById(id) as HTMLInputElement
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(input, text)
    input.dispatchEvent(new Event('input', { bubbles: true }))
  }
  const edits: { name: string; detail: CsDetail; act: () => void; want: CsDetail }[] = [
    { name: 'Full switches a quick statement', detail: named, act: () => buttonNamed('Full').click(), want: { ...named, mode: 'full' } },
    { name: 'Quick switches a full statement', detail: { ...named, mode: 'full' }, act: () => buttonNamed('Quick').click(), want: named },
    { name: 'an emptied vendor', detail: named, act: () => typeInto('cs-vendor', ''), want: { ...named, parties: { ...named.parties, vendor: null } } },
    { name: 'an emptied purchaser', detail: named, act: () => typeInto('cs-purchaser', ''), want: { ...named, parties: { ...named.parties, purchaser: null } } },
    { name: 'an emptied completion date', detail: placed, act: () => typeInto('cs-completion-date', ''), want: { ...placed, meta: { ...placed.meta, completion_date: null } } },
    { name: 'an emptied property address', detail: placed, act: () => typeInto('cs-address', ''), want: { ...placed, meta: { ...placed.meta, property_address: null } } },
    { name: 'the simple view switched on', detail: named, act: () => (document.getElementById('cs-simple-view') as HTMLElement).click(), want: { ...named, meta: { ...named.meta, simple_view: true } } },
  ]
  it.each(edits)('sends the document with its one change: $name', async ({ detail, act: change, want }) => {
    api.getMatterContext.mockResolvedValue([])
    const made: CsDetail[] = []
    const edit = (f: (d: CsDetail) => CsDetail) => made.push(f(detail))
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client },
      createElement(OverviewTab, { ...props, detail, edit } as unknown as CsTabProps)))))
    const labels = [...document.querySelectorAll('label')].map((l) => l.textContent)
    expect(labels).toEqual(expect.arrayContaining(['Vendor', 'Purchaser', 'Completion date', 'Property address', 'Simple view (larger text, fewer fields)']))
    expect(document.body.textContent).toContain('Vendor liable up to the day before this date.')
    expect(labels.filter((l) => /solicitor/i.test(l ?? ''))).toEqual([])
    await act(async () => change())
    expect(made).toEqual([want])
  })
})
