import { act, createElement } from 'react'
import { describe, expect, it } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'
import type { RotEvaluation, RotRiskEntry } from './api'
import { BlockersCard, ProgressCard, RiskBadge, RiskList } from './Cards'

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

describe('the risk badge', () => {
  // The level's own name, high and critical marked as serious.
  it.each([
    ['low', false], ['medium', false], ['high', true], ['critical', true],
  ] as const)('%s', (level, serious) => {
    act(() => screen.root.render(createElement('div', { 'data-testid': 'badge-host' }, createElement(RiskBadge, { level }))))
    const badge = document.querySelector('[data-testid="badge-host"] > span')!
    expect(badge.textContent).toBe(level)
    expect(badge.classList.contains('bg-destructive')).toBe(serious)
  })
})

describe('the evaluation cards', () => {
  const evaluation = (blockers: string[], suggest: boolean): RotEvaluation => ({
    progress: { total_visible: 8, answered: 3, pending: 2, na: 1, raised: 2, pct_complete: 50 },
    risks: [], completion_blockers: blockers, suggest_full_mode: suggest,
  })
  // The blockers card: the blockers when there are any, else ready, with the
  // word on full mode when the evaluation suggests it; nothing while none is read.
  it.each([
    ['blockers', evaluation(['Property address is required', '1 critical requisition(s) still pending'], true),
      'Completion blockersProperty address is required1 critical requisition(s) still pending'],
    ['none, full mode suggested', evaluation([], true), 'Ready to proceedNo critical blockers — consider switching to full mode for complex matters.'],
    ['none', evaluation([], false), 'Ready to proceedNo blockers — you may export requisitions.'],
    ['no evaluation', null, ''],
  ] as const)('%s', (_case, read, shown) => {
    act(() => screen.root.render(createElement(BlockersCard, { evaluation: read })))
    expect(document.querySelector('[data-testid="rot-blockers"]')?.textContent ?? '').toBe(shown)
  })

  it('the progress card gives the share complete and the four counts', () => {
    act(() => screen.root.render(createElement(ProgressCard, { evaluation: evaluation([], false) })))
    expect(document.querySelector('[data-testid="rot-progress"]')?.textContent).toBe(
      'Checklist progress50.0%Answered: 3Pending: 2Raised: 2N/A: 1')
  })
})
