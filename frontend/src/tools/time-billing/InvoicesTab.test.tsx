// The invoice builder's VAT line figures VAT only on a rate it knows: the
// matter's own, else the billing settings' once read; while they are unread
// it names no rate, and a failed read is said so with its reason. Its
// template box offers the firm's templates in use.
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { act, createElement } from 'react'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'

const api = vi.hoisted(() => ({ getSettings: vi.fn(), listTemplates: vi.fn(), previewNarrative: vi.fn() }))
const tb = vi.hoisted(() => ({ settings: null as null | { default_vat_rate: number }, override: null as null | number }))
vi.mock('./api', async (importOriginal) => ({ ...(await importOriginal<object>()), trbApi: api }))
vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn(), info: vi.fn() } }))
vi.mock('./TbContext', async (importOriginal) => ({
  ...(await importOriginal<object>()),
  useTb: () => ({
    matterId: 'm1',
    detail: {
      billing: { vat_rate_override: tb.override },
      time_entries: [{ id: 'e1', billable: true, billed: false, amount_cents: 10_000, minutes: 60, description: 'Reading the title', date: '2026-03-02', staff_id: 's1', category: 'general' }],
      disbursements: [],
      invoices: [],
    },
    actor: 'p1',
    settings: tb.settings,
    refreshAll: vi.fn(),
    saveWaitingEdit: vi.fn(),
  }),
}))
import { InvoicesTab } from './InvoiceTabs'

const { screen } = screenEachTest()
const reason = 'Database error: disk I/O error'
const totals = () => [...document.querySelectorAll('[data-testid="trb-builder-totals"] dt')].map((dt) => `${dt.textContent} ${dt.nextElementSibling?.textContent}`)
const alertText = () => document.querySelector('[data-testid="trb-builder-totals"] [role="alert"]')?.textContent ?? null

describe('the invoice builder\'s VAT line', () => {
  // Each case: the settings' read (a rate, 'unread' or 'failed'), the matter's
  // own rate, then the VAT and gross lines and any alert shown.
  it.each([
    ['the settings\' rate once read', 13.5, null, 'VAT (13.5%) €13.50', 'Gross €113.50', null],
    ['no rate while the settings are unread', 'unread', null, 'VAT —', 'Gross —', null],
    ['no rate and the reason when the read failed', 'failed', null, 'VAT —', 'Gross —', `The VAT rate could not be read: ${reason}`],
    ['the matter\'s own rate whatever the settings', 'failed', 9, 'VAT (9%) €9.00', 'Gross €109.00', null],
  ] as const)('shows %s', async (_, read, override, vat, gross, said) => {
    tb.override = override
    tb.settings = typeof read === 'number' ? { default_vat_rate: read } : null
    api.listTemplates.mockReset().mockResolvedValue([])
    api.getSettings.mockReset()
    if (read === 'unread') api.getSettings.mockReturnValue(new Promise(() => {}))
    else if (read === 'failed') api.getSettings.mockRejectedValue(reason)
    else api.getSettings.mockResolvedValue({ default_vat_rate: read })
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(InvoicesTab))))
    await vi.waitFor(() => expect(api.getSettings).toHaveBeenCalled())
    if (said) await vi.waitFor(() => expect(alertText()).toBe(said))
    expect(totals().slice(2)).toEqual([vat, gross])
    expect(alertText()).toBe(said)
  })
})

describe('the narrative preview', () => {
  // The items to review are listed under their heading only when there are any.
  it.each([
    ['no heading without items', [], null],
    ['the heading and each item when there are some', ['Rate not agreed', 'Entry over 8 hours'], 'Items needing review:Rate not agreedEntry over 8 hours'],
  ] as const)('shows %s', async (_, items, shown) => {
    tb.override = null
    tb.settings = { default_vat_rate: 23 }
    api.listTemplates.mockReset().mockResolvedValue([])
    api.getSettings.mockReset().mockResolvedValue({ default_vat_rate: 23 })
    api.previewNarrative.mockReset().mockResolvedValue({ narrative_text: '2026-03-02 — Reading the title (1.00 hrs @ EUR 100.00)', unresolved_items: [...items] })
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(InvoicesTab))))
    const button = [...document.querySelectorAll('button')].find((b) => b.textContent === 'Preview narrative')
    await act(async () => button?.click())
    await vi.waitFor(() => expect(document.querySelector('[data-testid="trb-narrative"]')?.textContent).toContain('Reading the title'))
    expect(api.previewNarrative).toHaveBeenCalledWith('m1', 'detailed', ['e1'], [])
    const heading = [...document.querySelectorAll('p')].find((el) => el.textContent === 'Items needing review:')
    expect(heading?.parentElement?.textContent ?? null).toBe(shown)
  })
})

describe('the invoice builder\'s template box', () => {
  // Every template the firm has in use is offered by title after "Default",
  // whatever its kind; one switched off is not.
  it('offers the templates in use by title, a report template among them', async () => {
    tb.override = null
    tb.settings = { default_vat_rate: 23 }
    api.getSettings.mockReset().mockResolvedValue({ default_vat_rate: 23 })
    api.listTemplates.mockReset().mockResolvedValue([
      { id: 't1', title: 'Standard invoice', category: 'invoice', is_active: true },
      { id: 't2', title: 'Time report', category: 'report', is_active: true },
      { id: 't3', title: 'Old fee note', category: 'fee_note', is_active: false },
      { id: 't4', title: 'Credit note', category: 'credit_note', is_active: true },
    ])
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(InvoicesTab))))
    const options = () => [...(document.getElementById('trb-inv-template') as HTMLSelectElement).options].map((o) => `${o.value}:${o.textContent}`)
    await vi.waitFor(() => expect(options().length).toBeGreaterThan(1))
    expect(api.listTemplates).toHaveBeenCalledWith('p1')
    expect(options()).toEqual([':Default', 't4:Credit note', 't1:Standard invoice', 't2:Time report'])
  })
})
