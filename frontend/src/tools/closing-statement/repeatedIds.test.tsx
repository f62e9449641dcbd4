// Two apportionment lines, mortgages or disbursements stored with one id:
// each row keeps its own React key and field ids (a label names its own row's
// field), and an edit or a removal reaches only the row it was made on.
import { act } from 'react'
import type { Root } from 'react-dom/client'
import { MemoryRouter } from 'react-router-dom'
import { describe, expect, it, vi } from 'vitest'
import { enterValue, mountEachTest, sameKeyWarningsEachTest } from '../../lib/testRoot'

vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn() } }))
import type { CsDetail } from './api'
import { ApportionmentsTab, MortgageTab } from './CsLinesTabs'
import type { CsTabProps } from './CsParts'
import { StatementTab } from './CsStatementTabs'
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
]

describe('rows that share an id', () => {
  it.each(cases)('$name: each row has its own fields, and an edit or a removal reaches only its own row', async ({ Tab, row, field, doc, texts }) => {
    let current = doc()
    const render = () => root.render(
      <MemoryRouter>
        <Tab {...({ matterId: 'm1', detail: current, matter: null, warnings: null, evaluation: null, flush: async () => {}, replaceDocument: async () => {} } as unknown as CsTabProps)}
          edit={(change) => { current = change(current); render() }} />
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
})
