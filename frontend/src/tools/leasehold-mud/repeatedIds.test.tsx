// Two queries or two flags stored with one id: each row keeps its own React
// key and its own field ids (a label names its own row's field), while an edit
// still reaches every row with that id, as the stored list is read.
import { act } from 'react'
import type { Root } from 'react-dom/client'
import { MemoryRouter } from 'react-router-dom'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { mountEachTest } from '../../lib/testRoot'

vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn() } }))
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: {} }) }))
import type { LmudDetail, QueryEntry, RiskFlag } from './api'
import { QueriesTab } from './EditTabs'
import { completeDetail } from './model'
import { OverviewTab } from './OverviewTab'

;(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true

let root: Root
let host: HTMLDivElement
mountEachTest((r, h) => { root = r; host = h })
let logged: ReturnType<typeof vi.spyOn>
beforeEach(() => { logged = vi.spyOn(console, 'error').mockImplementation(() => {}) })
afterEach(() => logged.mockRestore())

const query = (text: string): QueryEntry => ({ id: 'q-dup', category: 'General', text, status: 'open', raised_at: null, reply_text: null, replied_at: null, assignee: null })
const flag = (label: string): RiskFlag => ({ key: 'k-dup', label, severity: 'high', description: label, mitigated: false, notes: null })
const detail = (): LmudDetail => ({ ...completeDetail({ matter_id: 'm1' }), queries: [query('First'), query('Second')], risks: [flag('One'), flag('Two')] })

// Draws the tab over a document kept here, so the test sees what an edit does to it.
async function draw(Tab: typeof QueriesTab) {
  let current = detail()
  const render = () => root.render(
    <MemoryRouter><Tab matterId="m1" detail={current} reload={async () => {}} edit={(change) => { current = change(current); render() }} /></MemoryRouter>,
  )
  await act(async () => render())
  return () => current
}
const sameKeyWarnings = () => logged.mock.calls.filter((c: unknown[]) => c.some((a: unknown) => String(a).includes('same key')))

describe('rows that share an id', () => {
  it('queries: each field has an id of its own, its label names it, and an edit reaches both queries', async () => {
    const stored = await draw(QueriesTab)
    const ids = [...host.querySelectorAll('[id]')].map((e) => e.id)
    expect(ids.length).toBeGreaterThan(0)
    expect(new Set(ids).size).toBe(ids.length)
    for (const label of host.querySelectorAll('label[for]')) {
      const field = document.getElementById(label.getAttribute('for')!)
      expect(field?.closest('[data-testid^="lmud-query-"]')).toBe(label.closest('[data-testid^="lmud-query-"]'))
    }
    expect(sameKeyWarnings()).toEqual([])

    const second = host.querySelector('[data-testid="lmud-query-1"] textarea') as HTMLTextAreaElement
    expect(second.value).toBe('Second')
    await act(async () => {
      Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value')!.set!.call(second, 'Edited')
      second.dispatchEvent(new Event('input', { bubbles: true }))
    })
    expect(stored().queries.map((q) => q.text)).toEqual(['Edited', 'Edited'])
  })

  it('flags: each keeps a row of its own, and switching one marks both mitigated', async () => {
    const stored = await draw(OverviewTab)
    expect(sameKeyWarnings()).toEqual([])
    const switches = host.querySelectorAll('[data-testid="lmud-risk-k-dup"] [role="switch"]')
    expect([...switches].map((s) => s.getAttribute('aria-label'))).toEqual(['Mitigated: One', 'Mitigated: Two'])
    await act(async () => (switches[1] as HTMLButtonElement).click())
    expect(stored().risks.map((r) => r.mitigated)).toEqual([true, true])
  })
})
