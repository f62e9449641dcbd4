// The facts another tool of the matter offers for import, as it gives them:
// a folio it names twice (two parcels on one folio, or a typing slip) is
// shown twice, and an offer applied goes back as it came. "Load sample" says
// whether a sample was loaded.
import { act } from 'react'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { MemoryRouter } from 'react-router-dom'
import { describe, expect, it, vi } from 'vitest'
import { sameKeyWarningsEachTest, screenEachTest } from '../../lib/testRoot'

const api = vi.hoisted(() => ({ getMatterContext: vi.fn(), loadSampleData: vi.fn(), applyContext: vi.fn() }))
const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn(), info: vi.fn() }))
vi.mock('sonner', () => ({ toast }))
vi.mock('./api', () => api)
import { OverviewTab } from './OverviewTab'
import type { MatterContextImport, SddDetail } from './api'

const { screen } = screenEachTest()

// Draws the overview over a held document that each edit replaces, as the
// workspace does, and hands back a reader of the document as it now stands.
async function drawEditable(start: SddDetail, reference?: string): Promise<() => SddDetail> {
  let current = start
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
  const draw = () => screen.root.render(
    <MemoryRouter><QueryClientProvider client={client}>
      <OverviewTab matterId="m1" detail={current} evaluation={null} reference={reference} edit={(change) => { current = change(current); draw() }} flush={vi.fn(async () => {})} onReloaded={vi.fn()} />
    </QueryClientProvider></MemoryRouter>,
  )
  await act(async () => draw())
  return () => current
}
const sameKeyWarnings = sameKeyWarningsEachTest()

const detail = {
  matter_id: 'm1',
  meta: { mode: 'quick', simple_view: false, status: 'in_progress', deadlines: { completion_date: null, target_search_completion: null } },
  parties: { vendor_names: [], purchaser_names: [], vendor_type: null, vendor_is_company: false },
  property: { address: '', folios: [], is_apartment: false, is_leasehold: false, is_commercial: false, is_agricultural: false },
  searches: [], findings: [],
} as unknown as SddDetail
const offered = {
  source_tool: 'contract-for-sale', client_name: null, reference: 'KB-7', property_address: '4 Elm Row', property_type: null, tenure: null,
  county: null, folios: ['DN1234F', 'DN1234F', 'DN88'], buyers: [], sellers: [], completion_date: null, findings: [], checklist_items: [],
} as unknown as MatterContextImport

describe('the overview of the searches', () => {
  // A contract just started holds a seller, a buyer and a folio row with
  // nothing typed in them: they name nobody and no folio, so the card shows
  // neither an empty party line nor a blank badge.
  it.each<[string, Partial<MatterContextImport>, string[], string[]]>([
    ['each folio a linked tool offers, one it names twice twice', {}, ['DN1234F', 'DN1234F', 'DN88'], ['Reference: KB-7']],
    ['no reference for one of blanks', { reference: '   ' }, ['DN1234F', 'DN1234F', 'DN88'], []],
    ['only the named parties and folios of rows left blank', { folios: ['', 'DN88', ' '], sellers: ['', 'Vera Vendor', '\u00a0'], buyers: [' '] },
      ['DN88'], ['Reference: KB-7', 'Vendor(s): Vera Vendor']],
  ])('shows %s', async (_case, rows, shownBadges, shownLines) => {
    api.getMatterContext.mockResolvedValue([{ ...offered, ...rows }])
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(
      <MemoryRouter><QueryClientProvider client={client}>
        <OverviewTab matterId="m1" detail={detail} evaluation={null} edit={vi.fn()} flush={vi.fn(async () => {})} onReloaded={vi.fn()} />
      </QueryClientProvider></MemoryRouter>,
    ))
    const card = await vi.waitFor(() => {
      const found = document.querySelector('[data-testid="sdd-context-card"]')
      if (!found) throw new Error('no context card yet')
      return found
    })
    const badges = [...card.querySelectorAll('.flex-wrap > *')].map((b) => b.textContent)
    expect(badges).toEqual(shownBadges)
    expect([...card.querySelectorAll('p')].map((p) => p.textContent).filter((t) => /^(Reference|Vendor|Purchaser)/.test(t ?? ''))).toEqual(shownLines)
    expect(sameKeyWarnings()).toEqual([])
  })

  // The offer goes back exactly as it came; while it is applied its button
  // says so and no offer can be sent beside it, then the offers are asked
  // for again.
  it('sends the offer back unchanged, saying "Importing…" while it is applied', async () => {
    const registry = { ...offered, source_tool: 'pra-builder', reference: null, folios: [] } as unknown as MatterContextImport
    api.getMatterContext.mockResolvedValue([offered, registry])
    let finish: (d: SddDetail) => void = () => {}
    api.applyContext.mockReset().mockImplementation(() => new Promise<SddDetail>((resolve) => { finish = resolve }))
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(
      <MemoryRouter><QueryClientProvider client={client}>
        <OverviewTab matterId="m1" detail={detail} evaluation={null} edit={vi.fn()} flush={vi.fn(async () => {})} onReloaded={vi.fn()} />
      </QueryClientProvider></MemoryRouter>,
    ))
    const buttons = () => [...document.querySelectorAll<HTMLButtonElement>('[data-testid="sdd-context-card"] button')]
      .map((b) => [b.textContent, b.disabled])
    await vi.waitFor(() => expect(buttons()).toEqual([['Import from Contract for Sale', false], ['Import from Land Registry Application Builder', false]]))
    const asked = api.getMatterContext.mock.calls.length
    await act(async () => document.querySelector<HTMLButtonElement>('[data-testid="sdd-context-card"] button')!.click())
    await vi.waitFor(() => expect(buttons()).toEqual([['Importing…', true], ['Import from Land Registry Application Builder', true]]))
    expect(api.applyContext.mock.calls).toEqual([['m1', offered]])
    await act(async () => finish(detail))
    await vi.waitFor(() => expect(buttons()).toEqual([['Import from Contract for Sale', false], ['Import from Land Registry Application Builder', false]]))
    expect(toast.success).toHaveBeenCalledWith('Imported from Contract for Sale')
    await vi.waitFor(() => expect(api.getMatterContext.mock.calls.length).toBeGreaterThan(asked))
  })

  // A reference of blanks names none, so the heading gives the dash for it.
  it.each<[string | null | undefined, boolean, string]>([
    ['KB-7', false, 'Reference: KB-7'],
    ['KB-7', true, 'Reference: KB-7 · Vendor is company'],
    ['', false, 'Reference: —'],
    ['   ', true, 'Reference: — · Vendor is company'],
    [null, false, 'Reference: —'],
    [undefined, false, 'Reference: —'],
  ])('heads a matter whose reference is %j (vendor a company: %s) with %j', async (reference, company, line) => {
    api.getMatterContext.mockResolvedValue([])
    const shown = { ...detail, parties: { ...detail.parties, vendor_is_company: company } }
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(
      <MemoryRouter><QueryClientProvider client={client}>
        <OverviewTab matterId="m1" detail={shown} evaluation={null} title="Purchase of 4 Elm Row" reference={reference} edit={vi.fn()} flush={vi.fn(async () => {})} onReloaded={vi.fn()} />
      </QueryClientProvider></MemoryRouter>,
    ))
    expect([...document.querySelectorAll('p')].find((p) => p.textContent?.startsWith('Reference:'))?.textContent).toBe(line)
  })

  // The back end writes the sample only into a document that names no property
  // yet, and answers one that does as it was.
  it.each<[string, string, 'success' | 'info', string]>([
    ['no address', '', 'success', 'Sample search data loaded'],
    ['an address of blanks', ' \t ', 'success', 'Sample search data loaded'],
    ['an address', '4 Elm Row', 'info', 'No sample loaded: the searches of this matter already have a property address'],
  ])('"Load sample" on a document with %s says what was loaded', async (_case, address, kind, said) => {
    api.getMatterContext.mockResolvedValue([])
    const held = { ...detail, property: { ...detail.property, address } }
    api.loadSampleData.mockResolvedValue(held)
    const flush = vi.fn(async () => {})
    const onReloaded = vi.fn()
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(
      <MemoryRouter><QueryClientProvider client={client}>
        <OverviewTab matterId="m1" detail={held} evaluation={null} edit={vi.fn()} flush={flush} onReloaded={onReloaded} />
      </QueryClientProvider></MemoryRouter>,
    ))
    await act(async () => [...document.querySelectorAll('button')].find((b) => b.textContent === 'Load sample')!.click())
    await vi.waitFor(() => expect(toast[kind]).toHaveBeenCalledWith(said))
    expect(toast[kind === 'info' ? 'success' : 'info']).not.toHaveBeenCalled()
    expect(flush).toHaveBeenCalledBefore(api.loadSampleData)
    expect(api.loadSampleData).toHaveBeenCalledWith('m1')
  })

  // The matter details write the property's texts as typed, so an emptied
  // county, Eircode, tenure or type is kept as the empty string, while an
  // emptied vendor type is no vendor type and an emptied date no date (the
  // diary reads the two dates from the stored document); a vendor that is a
  // company is said after the reference.
  it.each<[string, string, (d: SddDetail) => unknown, '' | null]>([
    ['County', 'sdd-county', (d) => d.property.county, ''],
    ['Eircode', 'sdd-eircode', (d) => d.property.eircode, ''],
    ['Tenure', 'sdd-tenure', (d) => d.property.tenure, ''],
    ['Property type', 'sdd-property-type', (d) => d.property.property_type, ''],
    ['Vendor type', 'sdd-vendor-type', (d) => d.parties.vendor_type, null],
    ['Completion date', 'sdd-completion', (d) => d.meta.deadlines.completion_date, null],
    ['Target search completion', 'sdd-target', (d) => d.meta.deadlines.target_search_completion, null],
  ])('an emptied %s field is stored as its record says', async (_label, id, read, emptied) => {
    api.getMatterContext.mockResolvedValue([])
    const held = await drawEditable({
      ...detail,
      meta: { ...detail.meta, deadlines: { ...detail.meta.deadlines, completion_date: '2026-05-01', target_search_completion: '2026-04-15' } },
      property: { ...detail.property, county: 'Cork', eircode: 'T12 AB34', tenure: 'freehold', property_type: 'house' },
      parties: { ...detail.parties, vendor_type: 'individual', vendor_is_company: true },
    } as SddDetail, 'KB-7')
    expect(document.body.textContent).toContain('Reference: KB-7 · Vendor is company')
    const field = document.getElementById(id) as HTMLInputElement
    await act(async () => {
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(field, '')
      field.dispatchEvent(new Event('input', { bubbles: true }))
    })
    expect(read(held())).toBe(emptied)
  })

  // The five statuses are offered whatever the one held, in their own order,
  // and any may follow any; a date typed day first is stored as "%Y-%m-%d".
  it('offers every status and stores a typed date in its stored form', async () => {
    api.getMatterContext.mockResolvedValue([])
    const held = await drawEditable({ ...detail, meta: { ...detail.meta, status: 'complete' } } as SddDetail)
    const status = document.getElementById('sdd-status') as HTMLSelectElement
    expect([...status.options].map((o) => [o.value, o.textContent])).toEqual([
      ['draft', 'Draft'], ['in_progress', 'In progress'], ['awaiting_results', 'Awaiting results'], ['review', 'Review'], ['complete', 'Complete'],
    ])
    await act(async () => {
      status.value = 'draft'
      status.dispatchEvent(new Event('change', { bubbles: true }))
    })
    expect(held().meta.status).toBe('draft')
    const target = document.getElementById('sdd-target') as HTMLInputElement
    await act(async () => {
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(target, '02/06/2026')
      target.dispatchEvent(new Event('input', { bubbles: true }))
    })
    expect(held().meta.deadlines).toEqual({ completion_date: null, target_search_completion: '2026-06-02' })
  })

  // A list typed as one text: stored split at its commas, each part trimmed
  // and empty parts dropped, while the box keeps the text as typed.
  it.each<[string, string, (d: SddDetail) => string[]]>([
    ['Vendor name(s)', 'sdd-vendors', (d) => d.parties.vendor_names],
    ['Purchaser name(s)', 'sdd-purchasers', (d) => d.parties.purchaser_names],
    ['Folio number(s)', 'sdd-folios', (d) => d.property.folios],
  ])('%s typed with an empty part and a trailing comma stores the two trimmed entries', async (_label, id, read) => {
    api.getMatterContext.mockResolvedValue([])
    const held = await drawEditable(detail)
    const field = document.getElementById(id) as HTMLInputElement
    const typed = ' Ann Walsh, ,Tom Walsh , '
    await act(async () => {
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(field, typed)
      field.dispatchEvent(new Event('input', { bubbles: true }))
    })
    expect(read(held())).toEqual(['Ann Walsh', 'Tom Walsh'])
    expect(field.value).toBe(typed)
  })
})
