// The checklist's group headings name each stored category in words, as
// written: no style recases them. "Mark all complete" closes the whole
// checklist, not only the items the filter shows.
import { act, createElement } from 'react'
import { describe, expect, it } from 'vitest'
import { buttonNamed, enterValue, screenEachTest } from '../../lib/testRoot'
import type { MatterPayload, SearchItem } from './api'
import type { EditContract } from './rules'
import SearchesTab from './SearchesTab'

const { screen } = screenEachTest()
const item = (id: string, category: string, sortOrder: number): SearchItem =>
  ({ id, templateId: `t-${id}`, category, title: `Item ${id}`, description: null, status: 'pending', notes: '', sortOrder })

describe('the searches checklist headings', () => {
  it('read each category in sentence case, in order of first appearance', async () => {
    const cases: [string, string][] = [
      ['search', 'Search'],
      ['requisition', 'Requisition'],
      ['local_authority', 'Local authority'],
    ]
    const data = { searches: [...cases.map(([category], i) => item(`i${i}`, category, i)), item('again', 'search', 9)] } as unknown as MatterPayload
    await act(async () => screen.root.render(createElement(SearchesTab, { data, edit: () => {} })))
    const headings = [...document.querySelectorAll('[data-testid="contract-searches"] h2')].slice(1)
    expect(headings.map((h) => h.textContent)).toEqual(cases.map(([, label]) => label))
    for (const h of headings) expect(h.className).not.toMatch(/capitalize|uppercase|lowercase/)
  })
})

describe('mark all complete', () => {
  it('sets every item of the checklist to complete in one edit, the ones the filter hides too, and keeps their notes', async () => {
    const searches = [
      { ...item('folio', 'search', 1), notes: 'Ordered' },
      { ...item('planning', 'search', 2), status: 'na' },
      { ...item('title', 'requisition', 11), status: 'ordered', notes: 'Chased' },
      { ...item('rates', 'requisition', 12), status: 'complete' },
    ]
    const data = { searches } as unknown as MatterPayload
    const edits: MatterPayload[] = []
    const edit: EditContract = (change) => { edits.push(change(data)) }
    await act(async () => screen.root.render(createElement(SearchesTab, { data, edit })))
    await enterValue(document.querySelector<HTMLSelectElement>('#cfs-search-filter')!, 'pending')
    expect(document.querySelectorAll('[data-testid="contract-search-item"]')).toHaveLength(1)
    await act(async () => buttonNamed('Mark all complete').click())
    expect(edits).toHaveLength(1)
    expect(edits[0].searches.map((s) => [s.id, s.status, s.notes])).toEqual([
      ['folio', 'complete', 'Ordered'], ['planning', 'complete', ''], ['title', 'complete', 'Chased'], ['rates', 'complete', ''],
    ])
  })
})
