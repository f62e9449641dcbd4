// The quick calculator's copy belongs to the case its address names: when the
// address turns to another case that cannot be read, the last case's copy is
// not left on screen to be calculated (and saved) in its place.
import { act, createElement } from 'react'
import { MemoryRouter, useNavigate, type NavigateFunction } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({ itApi: { getDetail: vi.fn(), saveDetail: vi.fn(), calculate: vi.fn() } }))
vi.mock('sonner', () => ({ toast }))
vi.mock('./api', async (importOriginal) => ({ ...(await importOriginal<object>()), ...api }))
import QuickCalculator from './QuickCalculator'

const { screen } = screenEachTest()

const estate = (matterId: string) => ({
  matter_id: matterId,
  deceased: { full_name: 'Seán Ó Briain', date_of_death: '2025-01-31' },
  surviving_spouse: null,
  meta: { estate_type: 'testate' },
  beneficiaries: [],
  assets: [],
  lifetime_gifts: [],
  calculation: null,
})

// Opens the quick calculator on case m1 and hands back a way to turn the
// address and to read the page.
async function openOnFirstCase() {
  let steer: NavigateFunction = () => undefined
  function Steer() {
    steer = useNavigate()
    return null
  }
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
  await act(async () => screen.root.render(createElement(QueryClientProvider, { client },
    createElement(MemoryRouter, { initialEntries: ['/inheritance-tax/calculator?matterId=m1'] }, createElement(QuickCalculator), createElement(Steer)))))
  return {
    navigate: (to: string) => steer(to),
    page: () => document.querySelector('[data-testid="it-quick"]') as HTMLElement | null,
  }
}

describe('the quick calculator', () => {
  it('shows only "Loading case…" when the address turns to a case that cannot be read', async () => {
    api.itApi.getDetail.mockImplementation(async (matterId: string) => {
      if (matterId === 'm1') return estate('m1')
      // A command's refusal arrives as its text, not an error object.
      throw 'Not found: Matter not found: m2'
    })
    const { navigate, page } = await openOnFirstCase()
    await vi.waitFor(() => expect(page()?.textContent).toContain('Calculate CAT'))

    await act(async () => { await navigate('/inheritance-tax/calculator?matterId=m2') })
    await vi.waitFor(() => expect(toast.error).toHaveBeenCalledWith('Failed to load case'))
    await vi.waitFor(() => expect(page()?.textContent?.trim()).toBe('Loading case…'))
    expect(api.itApi.getDetail).toHaveBeenCalledWith('m2')
    expect(api.itApi.saveDetail).not.toHaveBeenCalled()
  })

  it('says nothing of a case the address has left when its read fails late', async () => {
    let failFirst: (reason: unknown) => void = () => undefined
    api.itApi.getDetail.mockImplementation((matterId: string) => {
      if (matterId === 'm1') return new Promise((_, reject) => { failFirst = reject })
      if (matterId === 'm2') return Promise.resolve(estate('m2'))
      return Promise.reject('Not found: Matter not found: m3')
    })
    const { navigate, page } = await openOnFirstCase()
    await act(async () => { await navigate('/inheritance-tax/calculator?matterId=m2') })
    await vi.waitFor(() => expect(page()?.textContent).toContain('Calculate CAT'))

    await act(async () => failFirst('Not found: Matter not found: m1'))
    // A case that cannot be read is still told: its toast, when it comes, is
    // the only one, the first case's failure having passed in silence.
    await act(async () => { await navigate('/inheritance-tax/calculator?matterId=m3') })
    await vi.waitFor(() => expect(toast.error).toHaveBeenCalledWith('Failed to load case'))
    expect(toast.error).toHaveBeenCalledTimes(1)
  })
})
