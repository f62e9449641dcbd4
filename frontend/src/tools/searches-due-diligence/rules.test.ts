import { afterEach, describe, expect, it, vi } from 'vitest'
import type { SddActionItem, SddCommonIssue, SddDetail, SearchItem } from './api'
import { actionKindLabel, groupIssues, handFinding, inProgressCount, libraryFinding, reminderRows, splitList, withSearchStatus } from './rules'

const search = (key: string, over: Partial<SearchItem> = {}): SearchItem => ({
  key, section: 'title', title: key, status: 'not_required', provider: null, order_reference: null, cost_eur: null,
  expected_turnaround_days: null, ordered_by: null, ordered_date: null, received_date: null, reviewed_date: null,
  result_summary: null, notes: null, visible: true, risk_level: 'amber', ...over,
})
const action = (kind: string, key: string, title = key): SddActionItem => ({ kind, search_key: key, finding_id: null, title, message: '', severity: 'warning' })

describe('searches workspace rules', () => {
  it('splits a comma list into trimmed names, dropping empty parts', () => {
    expect(splitList(' Ann Walsh, ,Tom Walsh , ')).toEqual(['Ann Walsh', 'Tom Walsh'])
  })

  it.each([
    ['ordered', 'ordered_date'], ['received', 'received_date'], ['reviewed', 'reviewed_date'],
  ] as const)('%s fills an empty %s with today and keeps a set one', (status, field) => {
    expect(withSearchStatus(search('a'), status, '2026-03-05')[field]).toBe('2026-03-05')
    expect(withSearchStatus(search('a', { [field]: '2026-01-01' }), status, '2026-03-05')[field]).toBe('2026-01-01')
  })

  it('adds a finding by hand only with a title and a search', () => {
    expect(handFinding({ searchKey: 'a', title: '   ', description: '', risk: 'amber' })).toBeNull()
    expect(handFinding({ searchKey: '', title: 'T', description: '', risk: 'amber' })).toBeNull()
    const f = handFinding({ searchKey: 'a', title: ' Boundary ', description: 'd', risk: 'red' }, new Date('2026-01-02T03:04:05.678Z'))
    expect(f).toMatchObject({ search_key: 'a', title: 'Boundary', status: 'open', risk: 'red', created_at: '2026-01-02T03:04:05.678Z' })
    expect(f).not.toHaveProperty('notes')
  })

  it('takes a library issue into a finding with its action as notes', () => {
    const issue = { id: 'seed_x', category: 'title', title: 'T', description: 'D', suggested_action: 'A', risk_level: 'red' } as SddCommonIssue
    expect(libraryFinding(issue, 'k')).toMatchObject({ search_key: 'k', title: 'T', description: 'D', risk: 'red', notes: 'A', common_issue_id: 'seed_x', status: 'open' })
  })

  describe('where the engine has no crypto.randomUUID', () => {
    afterEach(() => vi.unstubAllGlobals())
    it.each([
      ['by hand', () => handFinding({ searchKey: 'a', title: 'T', description: '', risk: 'amber' })!.id],
      ['from the library', () => libraryFinding({ id: 'seed_x', category: 'c', title: 'T', description: 'D', suggested_action: 'A', risk_level: 'red' } as SddCommonIssue, 'k').id],
    ])('a finding added %s still gets a version-4 UUID', (_how, idOf) => {
      const real = globalThis.crypto
      vi.stubGlobal('crypto', { getRandomValues: real.getRandomValues.bind(real) })
      expect(idOf()).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/)
    })
  })

  it('filters the library ignoring case and groups by first appearance', () => {
    const i = (id: string, category: string, title: string) => ({ id, category, title, description: '' }) as SddCommonIssue
    const groups = groupIssues([i('1', 'planning', 'Notice'), i('2', 'title', 'Lis'), i('3', 'planning', 'Works')], 'PLAN')
    expect(groups.map(([c, list]) => [c, list.map((x) => x.id)])).toEqual([['planning', ['1', '3']]])
    // The heading's words find the category as its code does.
    const shown = groupIssues([i('4', 'local_authority', 'Road bond'), i('5', 'title', 'Lis')], 'local auth')
    expect(shown.map(([c, list]) => [c, list.map((x) => x.id)])).toEqual([['local_authority', ['4']]])
    // A word of the description alone finds the issue too.
    const described = groupIssues([{ ...i('6', 'title', 'Lis'), description: 'Proceedings registered against the folio' }, i('7', 'title', 'Folio')], 'proceedings')
    expect(described.map(([c, list]) => [c, list.map((x) => x.id)])).toEqual([['title', ['6']]])
  })

  it('orders reminders overdue first, then by due date, with a 14-day default turnaround', () => {
    const detail = {
      searches: [
        search('late', { ordered_date: '2026-01-01', status: 'ordered' }),
        search('soon', { ordered_date: '2026-03-01', expected_turnaround_days: 3, status: 'ordered' }),
        search('recv', { ordered_date: '2025-01-01', status: 'received' }),
      ],
    } as SddDetail
    const rows = reminderRows([action('received_not_reviewed', 'recv'), action('ordered_no_date', 'soon'), action('overdue_ordered', 'late')], detail, 14, '2026-03-02')
    expect(rows.map((r) => [r.item.search_key, r.due, r.overdue])).toEqual([
      ['late', '2026-01-15', true], ['recv', '2025-01-15', false], ['soon', '2026-03-04', false],
    ])
  })

  it.each([
    ['no order date', {}],
    ['a due date still to come', { ordered_date: '2026-03-01' }],
  ])('marks an overdue search overdue, and first, with %s', (_name, over) => {
    const detail = { searches: [search('late', { status: 'ordered', ...over }), search('other', { status: 'ordered' })] } as SddDetail
    const rows = reminderRows([action('ordered_no_date', 'other', 'A search'), action('overdue_ordered', 'late', 'Z search')], detail, 14, '2026-03-02')
    expect(rows.map((r) => [r.item.search_key, r.overdue])).toEqual([['late', true], ['other', false]])
  })

  it('gives no due date for an order date that is no calendar day', () => {
    const keys = ['2025-02-30', '2025-02-29', '2025-13-01', '2025-1-32', '05/01/2025', '12025-01-01']
    const detail = { searches: keys.map((d) => search(d, { ordered_date: d, status: 'ordered' })) } as SddDetail
    const rows = reminderRows(keys.map((k) => action('ordered_no_date', k)), detail, 14, '2026-03-02')
    expect(rows.filter((r) => r.due !== null || r.overdue).map((r) => [r.item.search_key, r.due])).toEqual([])
  })

  // The order date is read, and a search without a turnaround is dated, as the evaluation does it.
  it.each([
    ['a short order date', { ordered_date: '2025-1-9' }, 14, '2025-01-23'],
    ['the settings\' reminder days', { ordered_date: '2025-01-09' }, 7, '2025-01-16'],
    ['negative reminder days', { ordered_date: '2025-01-09' }, -3, '2025-01-06'],
    ['its own turnaround over the settings', { ordered_date: '2025-01-09', expected_turnaround_days: 2 }, 7, '2025-01-11'],
    ['no settings read yet', { ordered_date: '2025-01-09' }, null, null],
    ['a turnaround past the calendar', { ordered_date: '2025-01-09', expected_turnaround_days: 2_147_483_647 }, 14, null],
  ])('dates a reminder from %s', (_name, over, days, due) => {
    const detail = { searches: [search('s', { status: 'ordered', ...over })] } as SddDetail
    expect(reminderRows([action('ordered_no_date', 's')], detail, days, '2024-12-01')[0].due).toBe(due)
  })

  it('counts searches in progress and labels unknown action kinds', () => {
    expect(inProgressCount([search('a', { status: 'ordered' }), search('b', { status: 'reviewed' }), search('c', { visible: false, status: 'ordered' })])).toEqual({ m: 1, n: 2 })
    expect(actionKindLabel('some_kind')).toBe('some kind')
  })
})
