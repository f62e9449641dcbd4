import { act, createElement } from 'react'
import { describe, expect, it, vi } from 'vitest'
import { enterValue, screenEachTest } from '../../lib/testRoot'
import type { RotChecklistItem } from './api'
import { blankDetail, rejoinderItem } from './model'

const state = vi.hoisted(() => ({ simple: false, update: vi.fn() }))
const raised: RotChecklistItem = {
  key: 'folio_copy', section: 'title', text: 'Furnish a copy of the folio.', status: 'raised', reply_text: 'Enclosed.',
  document_refs: [], risk_level: 'high', visible: true, raised: true,
}
vi.mock('./RotContext', () => ({
  useRot: () => {
    const d = blankDetail('m1', '2026-01-01T00:00:00Z')
    return {
      matterId: 'm1', updateDetail: state.update,
      detail: { ...d, meta: { ...d.meta, simple_view: state.simple }, checklist_items: [raised, rejoinderItem(raised)] },
    }
  },
}))
import RejoindersTab from './RejoindersTab'

const { screen } = screenEachTest()

describe('RejoindersTab in simple view', () => {
  // Simple view enlarges the requisition, the vendor's reply and the
  // rejoinder and gives each drafting box more lines; the usual view keeps
  // them small.
  it.each([
    [true, 'text-lg', 5],
    [false, 'text-sm', 3],
  ])('simple view %s', (simple, size, rows) => {
    state.simple = simple
    act(() => screen.root.render(createElement(RejoindersTab)))
    const threads = [...document.querySelectorAll('[data-testid="rot-thread"]')]
    expect(threads).toHaveLength(2)
    const requisition = [...threads[0].querySelectorAll('p')].find((p) => p.textContent === raised.text)
    const reply = [...threads[0].querySelectorAll('div')].find((d) => d.textContent === 'Vendor replyEnclosed.')
    expect(requisition?.classList.contains(size)).toBe(true)
    expect(reply?.classList.contains(size)).toBe(true)
    for (const box of document.querySelectorAll('textarea')) {
      expect(box.rows).toBe(rows)
      expect(box.classList.contains('text-lg')).toBe(simple)
    }
  })
})

describe('RejoindersTab drafting', () => {
  // A rejoinder's box is the rejoinder's own text; a raised requisition's box
  // is its follow-up, kept in its notes. The other thread is left alone.
  it.each([
    ['Rejoinder / follow-up', 0, { notes: 'Please furnish it now.', text: raised.text }],
    ['Rejoinder text', 1, { text: 'Please furnish it now.', notes: raised.key }],
  ])('the box %j', async (label, at, patch) => {
    state.simple = false
    act(() => screen.root.render(createElement(RejoindersTab)))
    const id = [...document.querySelectorAll('label')].find((l) => l.textContent === label)!.htmlFor
    await enterValue(document.getElementById(id) as HTMLTextAreaElement, 'Please furnish it now.')
    const before = [raised, rejoinderItem(raised)]
    const next = state.update.mock.calls.at(-1)![0]({ ...blankDetail('m1'), checklist_items: before })
    expect(next.checklist_items[at]).toMatchObject(patch)
    expect(next.checklist_items[1 - at]).toBe(before[1 - at])
  })
})
