// A will's (or a separation's) execution checklist may hold two steps of one
// key, as a stored list is read: each keeps a row of its own, in the list's
// order, while a status chosen on one reaches every step of that key, as the
// screens address steps by key.
import { act } from 'react'
import type { Root } from 'react-dom/client'
import { describe, expect, it, vi } from 'vitest'
import { mountEachTest, sameKeyWarningsEachTest } from '../../lib/testRoot'
import type { ExecutionChecklistItem, WillDraftDetail } from './records'
import { completeDraft } from './model'

let current: WillDraftDetail
let redraw = () => {}
vi.mock('./DraftContext', () => ({
  useWd: () => ({ detail: current, updateDetail: (change: (d: WillDraftDetail) => WillDraftDetail) => { current = change(current); redraw() } }),
  // The will drafter's own texts: it names no matter word of its own.
  useDraftTool: () => ({}),
}))
import ExecutionTab from './ExecutionTab'

let root: Root
let host: HTMLDivElement
mountEachTest((r, h) => { root = r; host = h })
const sameKeyWarnings = sameKeyWarningsEachTest()

const step = (key: string, label: string): ExecutionChecklistItem =>
  ({ key, label, status: 'pending', responsible_party: null, completed_at: null, notes: null })

describe('ExecutionTab', () => {
  it('shows two steps of one key as two rows and sets a status on each', async () => {
    current = {
      ...completeDraft({ matter_id: 'm1', meta: {} } as unknown as WillDraftDetail),
      execution_checklist: [step('will_signed', 'Will signed by testator'), step('will_signed', 'Will signed again'), step('copies_provided', 'Copies provided')],
    }
    redraw = () => root.render(<ExecutionTab />)
    await act(async () => redraw())
    expect(sameKeyWarnings()).toEqual([])
    const rows = [...host.querySelectorAll('[data-testid="wd-execution-item"]')]
    expect(rows.map((r) => r.querySelector('label')?.textContent)).toEqual(['Will signed by testator', 'Will signed again', 'Copies provided'])
    const select = rows[1].querySelector('select') as HTMLSelectElement
    await act(async () => {
      Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value')!.set!.call(select, 'na')
      select.dispatchEvent(new Event('change', { bubbles: true }))
    })
    expect(current.execution_checklist.map((i) => [i.label, i.status])).toEqual([
      ['Will signed by testator', 'na'], ['Will signed again', 'na'], ['Copies provided', 'pending'],
    ])
    expect([...host.querySelectorAll('[data-testid="wd-execution-item"] select')].map((s) => (s as HTMLSelectElement).value)).toEqual(['na', 'na', 'pending'])
  })
})
