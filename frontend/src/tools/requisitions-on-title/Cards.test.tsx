import { act, createElement } from 'react'
import { describe, expect, it } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'
import type { RotRiskEntry } from './api'
import { RiskList } from './Cards'

const { screen } = screenEachTest()

const risk = (item_key: string, text: string): RotRiskEntry =>
  ({ item_key, section: 'title', text, risk_level: 'high', reason: 'High-risk item remains unanswered' })

describe('the risk list', () => {
  // Two stored requisitions of one key each carry their own risk. When the
  // first is answered its risk goes, and the list shows exactly the risks
  // left, never the answered one beside them.
  it('shows the risks of two requisitions of one key each in its own row, as they change', () => {
    const first = risk('folio_copy', 'Furnish the folio (first copy).')
    const other = risk('planning', 'Furnish the planning permission.')
    const second = risk('folio_copy', 'Furnish the folio (second copy).')
    const lines = () => [...document.querySelectorAll('[data-testid="rot-risk-list"] li span.flex-1')].map((n) => n.textContent)
    act(() => screen.root.render(createElement(RiskList, { risks: [first, other, second] })))
    expect(lines()).toEqual([first.text, other.text, second.text])
    act(() => screen.root.render(createElement(RiskList, { risks: [other, second] })))
    expect(lines()).toEqual([other.text, second.text])
  })
})
