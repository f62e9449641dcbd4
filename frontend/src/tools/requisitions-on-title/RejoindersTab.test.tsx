import { act, createElement } from 'react'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'
import type { RotChecklistItem } from './api'
import { blankDetail, rejoinderItem } from './model'

const state = vi.hoisted(() => ({ simple: false }))
const raised: RotChecklistItem = {
  key: 'folio_copy', section: 'title', text: 'Furnish a copy of the folio.', status: 'raised', reply_text: 'Enclosed.',
  document_refs: [], risk_level: 'high', visible: true, raised: true,
}
vi.mock('./RotContext', () => ({
  useRot: () => {
    const d = blankDetail('m1', '2026-01-01T00:00:00Z')
    return {
      matterId: 'm1', updateDetail: vi.fn(),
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
