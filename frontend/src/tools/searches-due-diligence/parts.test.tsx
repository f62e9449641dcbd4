// The overview's action card: the number of actions, and one link per kind
// the solicitor has to see to, with its count, its plural and its tab. The
// readiness card: complete only at 100 with no warning left.
import { act, createElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { describe, expect, it } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'
import type { SddActionItem, SddEvaluation } from './api'
import { ActionCard, ReadinessCard } from './parts'

const { screen } = screenEachTest()
const items = (counts: Record<string, number>): SddActionItem[] =>
  Object.entries(counts).flatMap(([kind, n]) => Array.from({ length: n }, (_, i) => ({
    kind, search_key: `s${i}`, finding_id: null, title: `Search ${i}`, message: '', severity: 'warning' as const,
  })))

describe("the overview's action card", () => {
  it.each<[string, Record<string, number>, string, [string, string, string][]]>([
    ['nothing to do', {}, 'No immediate actions required', []],
    ['one of each kind', { overdue_ordered: 1, received_not_reviewed: 1, open_red_finding: 1 }, 'Action required (3)', [
      ['1', '1 overdue search', 'checklist'], ['1', '1 received, not reviewed', 'checklist'], ['1', '1 red finding', 'findings'],
    ]],
    // An action with no link of its own still counts; a kind with none shows no link.
    ['several, one kind absent', { overdue_ordered: 2, ordered_no_date: 1, open_red_finding: 3 }, 'Action required (6)', [
      ['2', '2 overdue searches', 'checklist'], ['3', '3 red findings', 'findings'],
    ]],
  ])('with %s', async (_case, counts, heading, links) => {
    const evaluation = { action_required: items(counts) } as unknown as SddEvaluation
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(ActionCard, { matterId: 'm1', evaluation }))))
    const card = document.querySelector('[data-testid="sdd-action-card"]')!
    expect(card.textContent).toContain(heading)
    expect([...card.querySelectorAll('a')].map((a) => [a.firstElementChild?.textContent, a.lastChild?.textContent, a.getAttribute('href')])).toEqual(
      links.map(([badge, text, tab]) => [badge, text, `/matters/m1/${tab}?tool=searches-due-diligence`]),
    )
  })
})

describe("the readiness card", () => {
  const complete = 'All searches reviewed and no unresolved red findings.'
  const outstanding = 'Complete outstanding searches and resolve findings to reach 100%.'
  it.each<[string, number, string[], string | null]>([
    ['full marks and no warning', 100, [], complete],
    ['searches still outstanding', 63.8, [], outstanding],
    // A warning left keeps it from complete, and is what the card says instead.
    ['full marks with a warning', 100, ['1 ordered search(es) missing provider details'], null],
  ])('with %s', async (_case, readiness, warnings, said) => {
    const evaluation = { readiness_pct: readiness, warnings } as unknown as SddEvaluation
    await act(async () => screen.root.render(createElement(ReadinessCard, { evaluation })))
    const card = document.querySelector('[data-testid="sdd-readiness-card"]')!
    expect(card.textContent).toContain(`${readiness}%`)
    expect(card.classList.contains('border-green-400')).toBe(said === complete)
    expect([...card.querySelectorAll('li')].map((li) => li.textContent)).toEqual(warnings)
    for (const text of [complete, outstanding]) expect(card.textContent?.includes(text)).toBe(text === said)
  })
})
