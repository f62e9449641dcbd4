import { describe, expect, it } from 'vitest'
import type { InvestigationItem, TdrDetail, TitleDefect } from './api'
import { clearedAlone, defectCategory, euroCents, evaluate, newDefect, scenarioFromForm, toSaved } from './rules'

const defect = (status: TitleDefect['status'], risk: TitleDefect['risk_level'] = 'medium'): TitleDefect => ({ ...newDefect('m1'), status, risk_level: risk })
const item = (status: InvestigationItem['status'], id = 'i'): InvestigationItem => ({
  id, matter_id: 'm1', item_key: `k-${id}`, section: 's', title: 't', status, risk_level: 'low', notes: null, linked_defect_ids: [], sort_order: 0, created_at: '', updated_at: '',
})

describe('evaluate', () => {
  it.each([
    // defects, items, investigation %, readiness %
    [[], [], 0, 0],
    [[defect('resolved'), defect('waived'), defect('open'), defect('investigating')], [item('clear'), item('not_applicable'), item('clear'), item('pending')], 75, 63],
    [[defect('resolved', 'critical')], [], 0, 50],
    [[defect('open')], [item('issue_found'), item('in_progress')], 0, 0],
    // 29 of 50 resolved and 5 % investigated is 31.5 exactly, which a binary fraction puts just below the half
    [[...Array(29).fill(defect('resolved')), ...Array(21).fill(defect('open'))], [item('clear'), ...Array(19).fill(item('pending'))], 5, 32],
  ] as [TitleDefect[], InvestigationItem[], number, number][])('gives investigation and readiness', (defects, items, inv, ready) => {
    const e = evaluate({ defects, investigation_items: items })
    expect([e.investigationPct, e.readinessPct]).toEqual([inv, ready])
  })

  it('warns of open critical defects only', () => {
    expect(evaluate({ defects: [defect('resolved', 'critical')], investigation_items: [] })).toMatchObject({ critical: 1, warnings: [], actions: [] })
    const open = evaluate({ defects: [defect('escalated', 'critical'), defect('open', 'high')], investigation_items: [] })
    expect(open.warnings).toEqual(['Critical title defects remain open'])
    expect(open.actions.map((a) => a.severity)).toEqual(['critical', 'warning'])
  })
})

describe('a save', () => {
  it('sends no computed parts and gives unsaved items fresh ids, never their key', () => {
    const d = { schema_version: 1, matter_id: 'm1', meta: { mode: 'full', investigation_status: 'not_started', notes: null, last_generated_at: null, catalog_version: '2026.1' },
      investigation_items: [item('pending', ''), item('clear', 'kept')], defects: [defect('open'), defect('open')], wip: { total_investigation_items: 2, items_clear: 1, items_with_issues: 0, total_defects: 2, open_defects: 2, critical_defects: 0, resolutions_draft: 0, resolutions_pushed: 0 },
      recent_documents: [], suggestions: [], created_at: '', updated_at: '' } as TdrDetail
    const saved = toSaved(d)
    expect('wip' in saved || 'recent_documents' in saved || 'suggestions' in saved).toBe(false)
    expect(saved.investigation_items[0].id).toMatch(/^[0-9a-f-]{36}$/)
    expect(saved.investigation_items[0].id).not.toBe('k-')
    expect(saved.investigation_items[1].id).toBe('kept')
    expect(saved.defects.map((x) => x.sort_order)).toEqual([0, 1])
  })
})

describe('a scenario', () => {
  it('is described by the form and keeps money in cents', () => {
    const d = { ...defect('open'), defect_key: 'defect_planning', title: 'Planning' }
    const s = scenarioFromForm('m1', d, 'indemnity', '14', '1234.565', [d], '2026-03-05T00:00:00Z')
    expect(s.id).toBe('')
    expect(s.label).toBe('Indemnity — Planning')
    expect(JSON.parse(s.input_json)).toEqual({ defect_id: d.id, strategy: 'indemnity', completion_delay_days: 14, cost_adjustment_cents: 123457, waive_defect_keys: ['defect_planning'] })
    expect(JSON.parse(scenarioFromForm('m1', d, 'abort', '', '', [d], '').input_json)).toMatchObject({ completion_delay_days: null, cost_adjustment_cents: null, waive_defect_keys: [] })
    expect([euroCents(''), euroCents('x'), euroCents('10'), euroCents('-2.005'), euroCents('€1,000.1')]).toEqual([null, null, 1000, -201, 100010])
  })
})

describe('a scenario clearing one defect', () => {
  // The model clears defects by kind: a defect shares its kind with every
  // other one added by hand ("manual"), and clearing it must not clear an
  // open one of them with it.
  const chosen = { ...defect('open'), id: 'd1', defect_key: 'manual' }
  it.each<[string, Pick<TitleDefect, 'id' | 'defect_key' | 'status'>[], string[]]>([
    ['the only one of its kind', [chosen, { id: 'd2', defect_key: 'defect_flood_risk', status: 'open' }], ['manual']],
    ['another of its kind open', [chosen, { id: 'd2', defect_key: 'manual', status: 'open' }], []],
    ['another of its kind under investigation', [chosen, { id: 'd2', defect_key: 'manual', status: 'escalated' }], []],
    ['another of its kind resolved', [chosen, { id: 'd2', defect_key: 'manual', status: 'resolved' }], ['manual']],
    ['another of its kind waived', [chosen, { id: 'd2', defect_key: 'manual', status: 'waived' }], ['manual']],
  ])('waives its kind when it is %s', (_case, defects, waived) => {
    expect(JSON.parse(scenarioFromForm('m1', chosen, 'indemnity', '', '', defects).input_json).waive_defect_keys).toEqual(waived)
    expect(clearedAlone(chosen, defects)).toBe(waived.length > 0)
  })
})

describe('defectCategory', () => {
  it.each([
    ['defect_planning_breach', 'Planning breach'],
    ['defect_flood_risk', 'Flood risk'],
    ['manual', 'Manual'],
    ['', 'Manual'],
    ['defect_', 'Defect'],
    ['custom_point', 'Custom point'],
  ])('names the kind %j in words', (key, words) => {
    expect(defectCategory({ defect_key: key })).toBe(words)
  })
})
