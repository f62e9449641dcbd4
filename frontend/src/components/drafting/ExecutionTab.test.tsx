// A will's (or a separation's) execution checklist may hold two steps of one
// key, as a stored list is read: each keeps a row of its own, in the list's
// order, and an edit of one leaves the other of its key as it was.
import { act } from 'react'
import type { Root } from 'react-dom/client'
import { MemoryRouter } from 'react-router-dom'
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
// The overview's disclaimer reads the firm's settings, which these tests do not provide.
vi.mock('../common', () => ({ LegalDisclaimer: () => null }))
import ExecutionTab from './ExecutionTab'
import OverviewTab from './OverviewTab'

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
      ['Will signed by testator', 'pending'], ['Will signed again', 'na'], ['Copies provided', 'pending'],
    ])
    expect([...host.querySelectorAll('[data-testid="wd-execution-item"] select')].map((s) => (s as HTMLSelectElement).value)).toEqual(['pending', 'na', 'pending'])
  })

  it('counts only complete steps, a step not needed neither done nor left out; the overview counts it as settled', async () => {
    const cases: { statuses: ExecutionChecklistItem['status'][]; count: string; percent: string; overview: string }[] = [
      { statuses: ['complete', 'na', 'pending'], count: '1 of 3 steps complete', percent: '33%', overview: '2/3' },
      { statuses: ['complete', 'complete'], count: '2 of 2 steps complete', percent: '100%', overview: '2/2' },
      { statuses: [], count: '0 of 0 steps complete', percent: '0%', overview: '0/0' },
    ]
    for (const c of cases) {
      current = {
        ...completeDraft({ matter_id: 'm1', meta: {} } as unknown as WillDraftDetail),
        execution_checklist: c.statuses.map((status, n) => ({ ...step(`s${n}`, `Step ${n}`), status })),
      }
      redraw = () => root.render(<ExecutionTab />)
      await act(async () => redraw())
      const header = host.querySelector('[data-testid="wd-execution-count"]')?.parentElement
      expect(header?.querySelector('[data-testid="wd-execution-count"]')?.textContent, c.count).toBe(c.count)
      expect(header?.textContent, c.count).toContain(c.percent)
      redraw = () => root.render(<MemoryRouter><OverviewTab /></MemoryRouter>)
      await act(async () => redraw())
      // The card's title over its count, the header and the content of one card.
      const title = [...host.querySelectorAll('h2')].find((h) => h.textContent === 'Execution')
      expect(title?.parentElement?.parentElement?.textContent, c.count).toBe(`Execution${c.overview}`)
    }
  })

  it('edits only the step of its row when two share a key', async () => {
    const cases: { field: string; value: string; read: (i: ExecutionChecklistItem) => unknown; set: 'input' | 'select' }[] = [
      { field: 'wd-exec-0-status', value: 'complete', read: (i) => i.status, set: 'select' },
      { field: 'wd-exec-0-party', value: 'Witness A', read: (i) => i.responsible_party, set: 'input' },
      { field: 'wd-exec-0-notes', value: 'Signed at the office', read: (i) => i.notes, set: 'input' },
    ]
    for (const c of cases) {
      current = {
        ...completeDraft({ matter_id: 'm1', meta: {} } as unknown as WillDraftDetail),
        execution_checklist: [step('will_signed', 'Will signed by testator'), step('will_signed', 'Will signed again')],
      }
      redraw = () => root.render(<ExecutionTab />)
      await act(async () => redraw())
      const before = c.read(current.execution_checklist[1])
      const el = host.querySelector(`#${c.field}`) as HTMLInputElement | HTMLSelectElement
      const proto = c.set === 'select' ? HTMLSelectElement.prototype : HTMLInputElement.prototype
      await act(async () => {
        Object.getOwnPropertyDescriptor(proto, 'value')!.set!.call(el, c.value)
        el.dispatchEvent(new Event(c.set === 'select' ? 'change' : 'input', { bubbles: true }))
      })
      expect(c.read(current.execution_checklist[0]), c.field).toBe(c.value)
      expect(c.read(current.execution_checklist[1]), c.field).toBe(before)
    }
  })

  it('dates a step completed today, keeps the date of a step set otherwise, and stores an emptied date as none', async () => {
    vi.useFakeTimers({ toFake: ['Date'] })
    vi.setSystemTime(new Date(2026, 4, 7, 15, 30))
    try {
      const dated = { ...step('will_signed', 'Will signed by testator'), completed_at: '2026-03-02' }
      const cases: { name: string; field: string; value: string; set: 'input' | 'select'; completed: string | null }[] = [
        { name: 'completed', field: 'wd-exec-0-status', value: 'complete', set: 'select', completed: '2026-05-07' },
        { name: 'not needed', field: 'wd-exec-0-status', value: 'na', set: 'select', completed: '2026-03-02' },
        { name: 'the date emptied', field: 'wd-exec-0-date', value: '', set: 'input', completed: null },
      ]
      for (const c of cases) {
        current = { ...completeDraft({ matter_id: 'm1', meta: {} } as unknown as WillDraftDetail), execution_checklist: [dated] }
        redraw = () => root.render(<ExecutionTab />)
        await act(async () => redraw())
        const el = host.querySelector(`#${c.field}`) as HTMLInputElement | HTMLSelectElement
        const proto = c.set === 'select' ? HTMLSelectElement.prototype : HTMLInputElement.prototype
        await act(async () => {
          Object.getOwnPropertyDescriptor(proto, 'value')!.set!.call(el, c.value)
          el.dispatchEvent(new Event(c.set === 'select' ? 'change' : 'input', { bubbles: true }))
        })
        expect(current.execution_checklist[0].completed_at, c.name).toBe(c.completed)
      }
    } finally {
      vi.useRealTimers()
    }
  })
})
