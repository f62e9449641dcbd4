// The facts another tool of the matter offers for import, as it gives them:
// a folio it names twice (two parcels on one folio, or a typing slip) is
// shown twice; offers that could not be read are told, never shown as
// nothing to import.
import { act } from 'react'
import { QueryClient, QueryClientProvider, useQuery } from '@tanstack/react-query'
import { MemoryRouter } from 'react-router-dom'
import { describe, expect, it, onTestFinished, vi } from 'vitest'
import { sameKeyWarningsEachTest, screenEachTest } from '../../lib/testRoot'
import { blankDetail } from './model'
import type { MatterContextImport } from './api'

const api = vi.hoisted(() => ({ rotApi: { getMatterContext: vi.fn(), listLenderBanks: vi.fn(async (): Promise<unknown[]> => []), loadSampleData: vi.fn(), applyContext: vi.fn(), applyLenderBank: vi.fn() } }))
// The workspace's read after an action, failing when the action passes no answer to show.
const refreshDetail = vi.hoisted(() => vi.fn(async (answered?: unknown) => {
  if (answered === undefined) throw 'Database error: disk I/O error'
}))
const edits = vi.hoisted(() => ({ updateDetail: vi.fn() }))
// The completion date of the document shown, when a test gives it one.
const shown = vi.hoisted(() => ({ completionDate: undefined as string | undefined }))
vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn() } }))
vi.mock('./api', () => api)
vi.mock('../../components/common', async (original) => ({ ...(await original<object>()), LegalDisclaimer: () => null }))
vi.mock('./RotContext', async () => ({
  fixedToast: vi.fn(),
  useRot: () => ({ matterId: 'm1', matter: null, detail: withCompletion(blankDetail('m1', '2026-01-01T00:00:00Z'), shown.completionDate), evaluation: null,
    updateDetail: edits.updateDetail, refreshDetail, saveWaitingEdit: vi.fn(async () => {}) }),
}))
import { toast } from 'sonner'
import { fixedToast } from './RotContext'
import OverviewTab from './OverviewTab'

function withCompletion(d: ReturnType<typeof blankDetail>, completion_date: string | undefined) {
  return completion_date === undefined ? d : { ...d, meta: { ...d.meta, deadlines: { ...d.meta.deadlines, completion_date } } }
}

const { screen } = screenEachTest()
const sameKeyWarnings = sameKeyWarningsEachTest()

const offered = {
  source_tool: 'contract-for-sale', client_name: null, reference: 'KB-7', property_address: '4 Elm Row', property_type: null, tenure: null,
  county: null, folios: ['DN1234F', 'DN1234F', 'DN88'], buyers: [], sellers: [], completion_date: null, findings: [], checklist_items: [],
} as unknown as MatterContextImport

// Drawn in the same pass as the overview once the bank list has been read,
// so what the overview shows for that list can be looked at.
function BanksRead() {
  const banks = useQuery({ queryKey: ['rot-lender-banks'], queryFn: () => [], enabled: false })
  return banks.isSuccess ? <i data-testid="banks-read" /> : null
}

async function rendered() {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
  await act(async () => screen.root.render(
    <MemoryRouter><QueryClientProvider client={client}><OverviewTab /><BanksRead /></QueryClientProvider></MemoryRouter>,
  ))
}
const contextCard = () => vi.waitFor(() => {
  const found = document.querySelector('[data-testid="rot-context-card"]')
  if (!found) throw new Error('no context card yet')
  return found
})

describe('the overview of the requisitions', () => {
  it('tells offers that could not be read, and "Try again" reads them again', async () => {
    api.rotApi.getMatterContext.mockReset().mockRejectedValueOnce('Database error: disk I/O error').mockResolvedValue([offered])
    await rendered()
    const unread = await vi.waitFor(() => {
      const found = document.querySelector('[data-testid="rot-context-unread"]')
      if (!found) throw new Error('not told yet')
      return found
    })
    expect(unread.querySelector('[role="alert"]')?.textContent).toBe('Linked case data could not be read: Database error: disk I/O error')
    expect(document.body.textContent).not.toContain('No linked case data available')
    await act(async () => unread.querySelector('button')!.click())
    await contextCard()
    expect(document.querySelector('[data-testid="rot-context-unread"]')).toBeNull()
  })

  it('shows each folio a linked tool offers, one it names twice twice', async () => {
    api.rotApi.getMatterContext.mockReset().mockResolvedValue([offered])
    await rendered()
    const card = await contextCard()
    const badges = [...card.querySelectorAll('.flex-wrap > *')].map((b) => b.textContent)
    expect(badges).toEqual(['DN1234F', 'DN1234F', 'DN88'])
    expect(sameKeyWarnings()).toEqual([])
  })

  // A reference stored as blanks is none: the card leaves its line out.
  it.each([
    ['KB-7', ['Reference: KB-7']],
    ['   ', []],
  ])('shows the reference %j of an offer as %j', async (reference, lines) => {
    api.rotApi.getMatterContext.mockReset().mockResolvedValue([{ ...offered, reference }])
    await rendered()
    const card = await contextCard()
    expect([...card.querySelectorAll('p')].map((p) => p.textContent).filter((t) => t?.startsWith('Reference'))).toEqual(lines)
  })

  // The lender's card offers the banks the firm has; with none there is
  // nothing to choose, so there is no card.
  it.each([
    ['no lender bank', [], null],
    ['one lender bank', [{ id: 'boi', name: 'Bank of Ireland', item_count: 6 }], 'Bank of Ireland (6 items)'],
  ])('with %s the lender card lists each bank by name and count, and with none there is no card', async (_, banks, option) => {
    api.rotApi.getMatterContext.mockReset().mockResolvedValue([])
    api.rotApi.listLenderBanks.mockReset().mockResolvedValue(banks as never)
    await rendered()
    await vi.waitFor(() => expect(document.querySelector('[data-testid="banks-read"]')).not.toBeNull())
    const card = document.querySelector('[data-testid="rot-lender-card"]')
    expect(card && [...card.querySelectorAll('option')].slice(1).map((o) => o.textContent).join('|')).toBe(option)
  })

  it('offers the acting side by its labels, Purchaser then Vendor, and a choice sets the parties\' side', async () => {
    api.rotApi.getMatterContext.mockReset().mockResolvedValue([])
    edits.updateDetail.mockReset()
    await rendered()
    const select = document.querySelector<HTMLSelectElement>('select#rot-acting-side')!
    expect([...select.options].map((o) => [o.value, o.textContent])).toEqual([['purchaser', 'Purchaser'], ['vendor', 'Vendor']])
    expect(select.value).toBe('purchaser')
    await act(async () => {
      select.value = 'vendor'
      select.dispatchEvent(new Event('change', { bubbles: true }))
    })
    expect(edits.updateDetail).toHaveBeenCalledTimes(1)
    const change = edits.updateDetail.mock.calls[0][0] as (d: ReturnType<typeof blankDetail>) => ReturnType<typeof blankDetail>
    const before = blankDetail('m1', '2026-01-01T00:00:00Z')
    expect(change(before).parties).toEqual({ ...before.parties, acting_side: 'vendor' })
  })

  // The deadline diary and the undertakings register read the stored date as
  // it is: an emptied field is stored as an empty text, never as no value.
  it('hands on an emptied completion date as an empty text', async () => {
    shown.completionDate = '2026-03-01'
    onTestFinished(() => { shown.completionDate = undefined })
    api.rotApi.getMatterContext.mockReset().mockResolvedValue([])
    edits.updateDetail.mockReset()
    await rendered()
    const field = document.getElementById('rot-completion') as HTMLInputElement
    expect(field.value).toBe('01/03/2026')
    await act(async () => {
      field.focus()
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(field, '')
      field.dispatchEvent(new Event('input', { bubbles: true }))
    })
    expect(edits.updateDetail).toHaveBeenCalledTimes(1)
    const change = edits.updateDetail.mock.calls[0][0] as (d: ReturnType<typeof blankDetail>) => ReturnType<typeof blankDetail>
    const before = withCompletion(blankDetail('m1', '2026-01-01T00:00:00Z'), '2026-03-01')
    expect(change(before).meta.deadlines).toEqual({ completion_date: '' })
  })

  // Each of these commands answers the stored requisitions: that answer is
  // shown, and a read after it that fails does not tell the action as failed.
  it.each<[string, string, () => Promise<void>]>([
    ['loading the sample', 'Sample requisitions data loaded', async () => {
      await act(async () => [...document.querySelectorAll('button')].find((b) => b.textContent === 'Load sample')!.click())
    }],
    ['importing what another tool offers', 'Imported from Contract for Sale', async () => {
      const card = await contextCard()
      await act(async () => card.querySelector('button')!.click())
    }],
    ['applying a lender\'s requisitions', 'Lender requisitions applied', async () => {
      const select = await vi.waitFor(() => {
        const found = document.getElementById('rot-lender') as HTMLSelectElement | null
        if (!found) throw new Error('no lender card yet')
        return found
      })
      await act(async () => {
        Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value')!.set!.call(select, 'b1')
        select.dispatchEvent(new Event('change', { bubbles: true }))
      })
    }],
  ])('%s shows the answer and is told done when the read after it fails', async (_case, done, act_) => {
    const answer = { ...blankDetail('m1', '2026-01-01T00:00:00Z'), updated_at: '2027-01-04T09:00:00Z' }
    api.rotApi.getMatterContext.mockReset().mockResolvedValue([offered])
    api.rotApi.listLenderBanks.mockResolvedValue([{ id: 'b1', name: 'Bank One' }])
    for (const command of [api.rotApi.loadSampleData, api.rotApi.applyContext, api.rotApi.applyLenderBank]) command.mockResolvedValue(answer)
    await rendered()
    await act_()
    await vi.waitFor(() => expect(toast.success).toHaveBeenCalledWith(done))
    expect(refreshDetail).toHaveBeenCalledWith(answer)
    expect(fixedToast).not.toHaveBeenCalled()
  })
})
