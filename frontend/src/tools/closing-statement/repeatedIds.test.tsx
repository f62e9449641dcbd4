// Two apportionment lines, mortgages, disbursements or what-if scenarios
// stored with one id: each row keeps its own React key and field ids (a label
// names its own row's field), and an edit or a removal reaches only the row it
// was made on.
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { act } from 'react'
import type { Root } from 'react-dom/client'
import { MemoryRouter } from 'react-router-dom'
import { describe, expect, it, vi } from 'vitest'
import { buttonNamed, enterValue, mountEachTest, sameKeyWarningsEachTest } from '../../lib/testRoot'

vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn() } }))
vi.mock('./api', async (actual) => ({ ...(await actual<typeof import('./api')>()), whatIf: vi.fn() }))
import { whatIf, type CsDetail } from './api'
import { ApportionmentsTab, MortgageTab } from './CsLinesTabs'
import type { CsTabProps } from './CsParts'
import { StatementTab, WhatIfTab } from './CsStatementTabs'
import { newDocument, newLine, newMortgage, outgoingCatalogue } from './rules'

;(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true

let root: Root
let host: HTMLDivElement
mountEachTest((r, h) => { root = r; host = h })
const sameKeyWarnings = sameKeyWarningsEachTest()

const base = (): CsDetail => ({ ...newDocument('m1'), mode: 'full' })
const cases: { name: string; Tab: typeof MortgageTab; row: string; field: string; doc: () => CsDetail; texts: (d: CsDetail) => string[] }[] = [
  {
    name: 'apportionment lines', Tab: ApportionmentsTab, row: 'details[data-testid^="cs-line-"]', field: 'input[id$="-description"]',
    doc: () => ({ ...base(), apportionments: ['First', 'Second'].map((description) => ({ ...newLine(outgoingCatalogue[0], null), id: 'dup', description })) }),
    texts: (d) => d.apportionments.map((l) => l.description),
  },
  {
    name: 'mortgages', Tab: MortgageTab, row: '[data-testid="cs-mortgage"]', field: 'input[id$="-lender"]',
    doc: () => ({ ...base(), mortgages: ['First', 'Second'].map((lender) => ({ ...newMortgage(), id: 'dup', lender })) }),
    texts: (d) => d.mortgages.map((m) => m.lender),
  },
  {
    name: 'disbursements', Tab: StatementTab, row: '[data-testid="cs-disbursement"]', field: 'input[placeholder="Description"]',
    doc: () => ({ ...base(), fees: { ...base().fees, disbursements: ['First', 'Second'].map((description) => ({ id: 'dup', description, amount: 10 })) } }),
    texts: (d) => d.fees.disbursements.map((x) => x.description),
  },
  {
    // The scenarios are the tab's own state, so they are read back from its fields.
    name: 'what-if scenarios', Tab: WhatIfTab, row: '[data-testid="cs-what-if-scenario"]', field: 'input[id$="-label"]',
    doc: () => ({ ...base(), what_if: ['First', 'Second'].map((label) => ({ id: 'dup', label, completion_date: '2026-08-01', snapshot: null })) }),
    texts: () => [...host.querySelectorAll<HTMLInputElement>('[data-testid="cs-what-if-scenario"] input[id$="-label"]')].map((f) => f.value),
  },
]

describe('rows that share an id', () => {
  it.each(cases)('$name: each row has its own fields, and an edit or a removal reaches only its own row', async ({ Tab, row, field, doc, texts }) => {
    let current = doc()
    const client = new QueryClient({ defaultOptions: { mutations: { retry: false } } })
    const render = () => root.render(
      <MemoryRouter>
        <QueryClientProvider client={client}>
          <Tab {...({ matterId: 'm1', detail: current, matter: null, warnings: null, evaluation: null, flush: async () => {}, replaceDocument: async () => {} } as unknown as CsTabProps)}
            edit={(change) => { current = change(current); render() }} />
        </QueryClientProvider>
      </MemoryRouter>,
    )
    await act(async () => render())

    const ids = [...host.querySelectorAll('[id]')].map((e) => e.id)
    expect(new Set(ids).size).toBe(ids.length)
    for (const label of host.querySelectorAll(`${row} label[for]`)) {
      expect(document.getElementById(label.getAttribute('for')!)?.closest(row)).toBe(label.closest(row))
    }
    expect(sameKeyWarnings()).toEqual([])

    const rows = () => [...host.querySelectorAll(row)]
    expect(rows()).toHaveLength(2)
    await enterValue(rows()[1].querySelector(field) as HTMLInputElement, 'Edited')
    expect(texts(current)).toEqual(['First', 'Edited'])
    const remove = rows()[1].querySelector('button[aria-label^="Remove"], button[aria-label^="Delete"]') as HTMLButtonElement
    await act(async () => remove.click())
    expect(texts(current)).toEqual(['First'])
  })

  it('what-if results: two scenarios of one id are both compared, each in its own row', async () => {
    const scenarios = ['First', 'Second'].map((label) => ({ id: 'dup', label, completion_date: '2026-08-01', snapshot: null }))
    vi.mocked(whatIf).mockResolvedValue({ baseline_balance: 0, scenarios })
    const client = new QueryClient({ defaultOptions: { mutations: { retry: false } } })
    await act(async () => root.render(
      <MemoryRouter>
        <QueryClientProvider client={client}>
          <WhatIfTab {...({ matterId: 'm1', detail: { ...base(), what_if: scenarios }, edit: () => {} } as unknown as CsTabProps)} />
        </QueryClientProvider>
      </MemoryRouter>,
    ))
    await act(async () => buttonNamed('Run comparison').click())
    await vi.waitFor(() => expect(host.querySelector('[data-testid="cs-what-if-results"]')).not.toBeNull())
    expect(vi.mocked(whatIf).mock.calls[0][1].map((s) => s.label)).toEqual(['First', 'Second'])
    expect([...host.querySelectorAll('[data-testid="cs-what-if-results"] tbody tr')].map((r) => r.firstElementChild?.textContent)).toEqual(['First', 'Second'])
    expect(sameKeyWarnings()).toEqual([])
  })
})
