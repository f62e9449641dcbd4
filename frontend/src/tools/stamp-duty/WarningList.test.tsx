// The warnings under a result: the disclaimer left to the screen's own
// notice, each other warning in the result's order in its severity's colour,
// with its message, its plain words and, only when it has one, a link to the
// Revenue guidance.
import { act, createElement } from 'react'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'

vi.mock('./api', () => ({}))
import type { CalculationWarning } from './api'
import { WarningList } from './WarningList'

const { screen } = screenEachTest()

const warning = (severity: CalculationWarning['severity'], code: string, revenue_ref: string | null = null): CalculationWarning =>
  ({ severity, code, message: `${code} message`, plain_language: `${code} in plain words`, revenue_ref })

const disclaimer = warning('info', 'disclaimer')
const guidance = 'https://www.revenue.ie/en/property/stamp-duty/index.aspx'

function shown(warnings: CalculationWarning[]) {
  act(() => screen.root.render(createElement(WarningList, { warnings })))
  return [...document.querySelectorAll<HTMLLIElement>('[data-testid="sd-warnings"] li')].map((li) => ({
    code: li.dataset.code,
    colour: /\bbg-(red|amber|blue)-50\b/.exec(li.className)?.[1],
    text: [...li.querySelectorAll('p')].map((p) => p.textContent),
    links: [...li.querySelectorAll('a')].map((a) => [a.textContent, a.getAttribute('href')]),
  }))
}

describe('the warnings of a result', () => {
  it.each([
    ['the disclaimer alone shows no list', [disclaimer], []],
    ['each severity in its colour, in the result\'s order, the disclaimer left out', [disclaimer, warning('amber', 'gift_no_market_value'), warning('red', 'bulk_purchase_15', guidance), warning('info', 'relief_note')], [
      { code: 'gift_no_market_value', colour: 'amber', text: ['gift_no_market_value message', 'gift_no_market_value in plain words'], links: [] },
      { code: 'bulk_purchase_15', colour: 'red', text: ['bulk_purchase_15 message', 'bulk_purchase_15 in plain words'], links: [['Revenue guidance', guidance]] },
      { code: 'relief_note', colour: 'blue', text: ['relief_note message', 'relief_note in plain words'], links: [] },
    ]],
    ['a sum in its words reads with separators', [{ ...warning('info', 'ytf_state_aid'), message: 'Young trained farmer relief is limited to €100000.00 of State aid.', plain_language: 'it may come to no more than €100000.00' }], [
      { code: 'ytf_state_aid', colour: 'blue', text: ['Young trained farmer relief is limited to €100,000.00 of State aid.', 'it may come to no more than €100,000.00'], links: [] },
    ]],
  ])('%s', (_what, warnings, expected) => {
    expect(shown(warnings)).toEqual(expected)
    if (expected.length === 0) expect(document.querySelector('[data-testid="sd-warnings"]')).toBeNull()
  })
})
