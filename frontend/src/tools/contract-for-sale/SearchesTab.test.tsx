// The checklist's group headings name each stored category in words, as
// written: no style recases them.
import { act, createElement } from 'react'
import { describe, expect, it } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'
import type { MatterPayload, SearchItem } from './api'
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
