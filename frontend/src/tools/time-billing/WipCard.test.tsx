// A matter's work in progress as its card shows it: the four figures, the
// oldest unbilled day when there is one, and the threshold told by a badge
// and an amber border.
import { createElement } from 'react'
import { renderToStaticMarkup } from 'react-dom/server'
import { describe, expect, it } from 'vitest'
import type { WipSummary } from './api'
import WipCard from './WipCard'

const wip = (held: Partial<WipSummary>): WipSummary => ({
  matter_id: 'm1', matter_title: 'Sale of 3 Pearse Street', matter_reference: null, client_name: null,
  unbilled_fees_cents: 123450, unbilled_disbursements_cents: 5000, unbilled_total_cents: 128450, unbilled_minutes: 150,
  billed_ytd_cents: 0, last_entry_date: null, alert_threshold_cents: 500000, over_threshold: false, ...held,
})

describe('the work in progress card', () => {
  it.each([
    { what: 'under the threshold, no unbilled day', held: {}, words: ['€1,234.50', '€50.00', '€1,284.50', '2h 30m'], last: null, over: false },
    { what: 'over the threshold, with its oldest unbilled day', held: { over_threshold: true, last_entry_date: '2026-03-05' }, words: ['€1,284.50'], last: 'Last entry 05 Mar 2026', over: true },
  ])('$what', ({ held, words, last, over }) => {
    const html = renderToStaticMarkup(createElement(WipCard, { wip: wip(held) }))
    const text = html.replace(/<[^>]+>/g, '|')
    expect(text).toContain('|Work in progress|')
    expect(html).toContain('data-testid="trb-wip-clock"')
    for (const w of words) expect(text).toContain(`|${w}|`)
    if (last) expect(text).toContain(`|${last}|`)
    else expect(text).not.toContain('Last entry')
    expect(text.includes('|Over threshold|')).toBe(over)
    expect(html.includes('border-amber-500')).toBe(over)
  })
})
