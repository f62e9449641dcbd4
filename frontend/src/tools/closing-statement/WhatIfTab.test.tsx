// Which scenarios a comparison sends: quick mode compares one, full mode up to
// ten, a scenario added in full mode is numbered on and takes the statement's
// completion date, and a scenario without a date is never sent (none at all
// when no scenario has one).
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { act } from 'react'
import type { Root } from 'react-dom/client'
import { MemoryRouter } from 'react-router-dom'
import { beforeEach, describe, expect, it, vi } from 'vitest'
import { buttonNamed, mountEachTest } from '../../lib/testRoot'

vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn() } }))
vi.mock('./api', async (actual) => ({ ...(await actual<typeof import('./api')>()), whatIf: vi.fn() }))
import { whatIf, type CsDetail, type CsMode } from './api'
import type { CsTabProps } from './CsParts'
import { WhatIfTab } from './CsStatementTabs'
import { newDocument } from './rules'

;(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true

let root: Root
let host: HTMLDivElement
mountEachTest((r, h) => { root = r; host = h })
beforeEach(() => {
  vi.mocked(whatIf).mockReset()
  vi.mocked(whatIf).mockResolvedValue({ baseline_balance: 0, scenarios: [] })
})

const stored = (label: string, completion_date: string) => ({ id: label, label, completion_date, snapshot: null })

const cases: { name: string; mode: CsMode; completion: string | null; what_if: ReturnType<typeof stored>[]; adds: number; shown: string[]; sent: [string, string][] | null }[] = [
  { name: 'a new statement without a date sends nothing', mode: 'quick', completion: null, what_if: [], adds: 0, shown: ['Alternate completion'], sent: null },
  { name: 'a new statement compares its own date', mode: 'quick', completion: '2026-07-01', what_if: [], adds: 0, shown: ['Alternate completion'], sent: [['Alternate completion', '2026-07-01']] },
  { name: 'quick mode compares the first stored scenario alone', mode: 'quick', completion: null, what_if: [stored('A', '2026-07-01'), stored('B', '2026-08-01')], adds: 0, shown: ['A'], sent: [['A', '2026-07-01']] },
  { name: 'full mode numbers added scenarios on, with the statement\'s date', mode: 'full', completion: '2026-07-01', what_if: [], adds: 2, shown: ['Alternate completion', 'Scenario 2', 'Scenario 3'], sent: [['Alternate completion', '2026-07-01'], ['Scenario 2', '2026-07-01'], ['Scenario 3', '2026-07-01']] },
  { name: 'full mode leaves out a scenario without a date', mode: 'full', completion: null, what_if: [stored('A', ''), stored('B', '2026-08-01')], adds: 0, shown: ['A', 'B'], sent: [['B', '2026-08-01']] },
  { name: 'full mode with no dated scenario sends nothing', mode: 'full', completion: null, what_if: [stored('A', ''), stored('B', '')], adds: 0, shown: ['A', 'B'], sent: null },
]

describe('what-if scenarios', () => {
  it.each(cases)('$name', async ({ mode, completion, what_if, adds, shown, sent }) => {
    const doc = newDocument('m1')
    const detail: CsDetail = { ...doc, mode, what_if, meta: { ...doc.meta, completion_date: completion } }
    const client = new QueryClient({ defaultOptions: { mutations: { retry: false } } })
    await act(async () => root.render(
      <MemoryRouter>
        <QueryClientProvider client={client}>
          <WhatIfTab {...({ matterId: 'm1', detail, edit: () => {} } as unknown as CsTabProps)} />
        </QueryClientProvider>
      </MemoryRouter>,
    ))
    const addButton = () => [...host.querySelectorAll('button')].find((b) => b.textContent === 'Add scenario')
    if (mode === 'quick') expect(addButton()).toBeUndefined()
    for (let k = 0; k < adds; k++) await act(async () => addButton()!.click())
    const labels = [...host.querySelectorAll<HTMLInputElement>('[data-testid="cs-what-if-scenario"] input[id$="-label"]')].map((i) => i.value)
    expect(labels).toEqual(shown)
    await act(async () => buttonNamed('Run comparison').click())
    if (sent === null) {
      expect(whatIf).not.toHaveBeenCalled()
    } else {
      await vi.waitFor(() => expect(whatIf).toHaveBeenCalledTimes(1))
      expect(vi.mocked(whatIf).mock.calls[0][1].map((s) => [s.label, s.completion_date])).toEqual(sent)
    }
  })
})

// The comparison shows each scenario's own balance beside the statement's and
// the difference; a scenario that came back without a statement counts as 0.
describe('what-if results', () => {
  it('shows each balance and its difference from the statement\'s own', async () => {
    // Only the balance of a scenario's statement is shown.
    const snapshot = { balance_due: 56842.5 } as unknown as NonNullable<CsDetail['statement']>
    const scenarios = [{ ...stored('Later', '2026-08-15'), snapshot }, stored('Undated', '')]
    vi.mocked(whatIf).mockResolvedValue({ baseline_balance: 58755, scenarios })
    const client = new QueryClient({ defaultOptions: { mutations: { retry: false } } })
    const detail: CsDetail = { ...newDocument('m1'), mode: 'full', what_if: scenarios }
    await act(async () => root.render(
      <MemoryRouter>
        <QueryClientProvider client={client}>
          <WhatIfTab {...({ matterId: 'm1', detail, edit: () => {} } as unknown as CsTabProps)} />
        </QueryClientProvider>
      </MemoryRouter>,
    ))
    await act(async () => buttonNamed('Run comparison').click())
    await vi.waitFor(() => expect(host.querySelector('[data-testid="cs-what-if-results"]')).not.toBeNull())
    const results = host.querySelector('[data-testid="cs-what-if-results"]')!
    expect(results.textContent).toContain('Baseline balance: €58,755.00')
    expect([...results.querySelectorAll('tbody tr')].map((r) => [...r.querySelectorAll('td')].map((c) => c.textContent))).toEqual([
      ['Later', '15/08/2026', '€56,842.50', '\u2212€1,912.50'],
      ['Undated', '\u2014', '€0.00', '\u2212€58,755.00'],
    ])
  })
})
