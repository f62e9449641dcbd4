import { describe, expect, it } from 'vitest'
import type { FarmDefect, InvestigationItem, LibraryEntry, Resolution, ResolutionPack } from './api'
import {
  changedDefects, counts, newDefect, newScenario, optionCards, resolutionFromEntry, shownDefectStatus, shownItemStatus, shownMatterStatus, storedDefectStatus,
  storedItemStatus, storedMatterStatus, storedResult, strategyLabel, strategyOf,
} from './rules'

const item = (status: InvestigationItem['status']) => ({ status }) as InvestigationItem
const defect = (risk_level: FarmDefect['risk_level'], status: FarmDefect['status']) => ({ risk_level, status }) as FarmDefect

describe('the screens\u2019 status vocabularies', () => {
  it('show stored values and store picked ones', () => {
    expect(shownMatterStatus('escalated')).toBe('resolving')
    expect(storedMatterStatus('resolving')).toBe('in_progress')
    expect(shownMatterStatus(storedMatterStatus('resolving'))).toBe('investigating')
    expect(shownMatterStatus('awaiting_documents')).toBe('investigating')
    expect(shownItemStatus('issue_found')).toBe('in_progress')
    expect(storedItemStatus('blocked')).toBe('pending')
    expect(storedItemStatus('complete')).toBe('clear')
    expect(shownDefectStatus('proposed_resolution')).toBe('investigating')
    expect(storedDefectStatus('accepted')).toBe('resolved')
  })
})

describe('the overview counts', () => {
  it('never takes readiness below 0 and counts an empty checklist as 0 %', () => {
    const c = counts({ investigation_items: [], defects: [1, 2, 3, 4].map(() => defect('critical', 'open')) })
    expect(c.readinessPct).toBe(0)
    expect(c.investigationPct).toBe(0)
  })
  it('counts open defects and done items, rounding the progress to a whole percent', () => {
    const c = counts({
      investigation_items: [item('clear'), item('not_applicable'), item('pending')],
      defects: [defect('high', 'resolved'), defect('high', 'waived'), defect('low', 'escalated'), defect('other' as never, 'open')],
    })
    expect(c.open).toBe(2)
    expect(c.byRisk).toEqual({ critical: 0, high: 2, medium: 1, low: 1 })
    expect(c.investigationPct).toBe(67)
    expect(c.readinessPct).toBe(80)
  })
  it.each([
    // done, of, percent: each a true half, which a binary fraction puts just below .5
    [23, 40, 58],
    [46, 80, 58],
    [69, 120, 58],
    [29, 200, 15],
  ])('takes %d of %d done items, a true half, up to %d per cent', (done, all, percent) => {
    const items = Array.from({ length: all }, (_, i) => item(i < done ? 'clear' : 'pending'))
    expect(counts({ investigation_items: items, defects: [] }).investigationPct).toBe(percent)
  })
})

describe('what a save stores first', () => {
  it('is the new and the changed defects only', () => {
    const a = newDefect('m', 0)
    const b = newDefect('m', 1)
    const changed = { ...b, title: 'Edited' }
    const added = newDefect('m', 2)
    expect(changedDefects([a, b], [a, changed, added]).map((d) => d.id)).toEqual([b.id, added.id])
    expect(added.defect_key).toBe(`manual_${added.id}`)
  })
})

describe('resolution options and scenarios', () => {
  const lib = (id: string, type: string, body: string) => ({ id, resolution_type: type, title: `Entry ${id}`, description: `About ${id}`, body_template: body }) as unknown as LibraryEntry
  const res = (id: string, type: string, body: string) => ({ id, resolution_type: type, title: `Res ${id}`, body_text: body }) as unknown as Resolution
  const defectOf = { id: 'd1', matter_id: 'm1', risk_level: 'high' } as FarmDefect

  it('map resolution types to the strategies the cards show', () => {
    expect([strategyOf('abatement'), strategyOf('retention'), strategyOf('insurance'), strategyOf('undertaking'), strategyOf('special_condition')])
      .toEqual(['price_adjustment', 'price_adjustment', 'insurance', 'other', 'other'])
    expect(strategyLabel('insurance')).toBe('Title insurance')
  })

  it('take the stored resolutions first, else the library, the first recommended', () => {
    const pack = { defect: defectOf, resolutions: [res('r1', 'indemnity', ' a \n\n b '), res('r2', 'insurance', '')], suggested_library_entries: [lib('e1', 'requisition', 'x')] } as ResolutionPack
    const cards = optionCards(pack)
    expect(cards.map((c) => [c.id, c.recommended, c.steps])).toEqual([['r1', true, ['a', 'b']], ['r2', false, []]])
    const fromLibrary = optionCards({ ...pack, resolutions: [] })
    expect(fromLibrary[0]).toMatchObject({ id: 'e1', resolution: null, strategy: 'requisition', summary: 'About e1', steps: ['x'] })
    const steps = optionCards({ ...pack, resolutions: [], suggested_library_entries: [lib('e2', 'abatement', '1\n2\n3\n4\n5\n6\n7')] })[0].steps
    expect(steps).toHaveLength(6)
    // A stored resolution keeps more of its lines than a library entry does.
    expect(optionCards({ ...pack, resolutions: [res('r3', 'retention', '1\n2\n3\n4\n5\n6\n7\n8\n9')] })[0].steps)
      .toEqual(['1', '2', '3', '4', '5', '6', '7', '8'])
    expect(resolutionFromEntry(defectOf, lib('e3', 'undertaking', ''))).toMatchObject({ id: '', defect_id: 'd1', matter_id: 'm1', body_text: 'About e3', library_entry_id: 'e3', status: 'draft' })
  })

  it('save the analyser form as a scenario and read stored results leniently', () => {
    const s = newScenario('m1', '  Farm plan  ', ['defect_a'], false)
    expect(s.label).toBe('Farm plan')
    expect(JSON.parse(s.input_json)).toEqual({ waive_defect_keys: ['defect_a'], simulate_all_resolved: false })
    expect(storedResult(s)).toBeNull()
    expect(storedResult({ ...s, result_json: '{"risk_summary":"0 open","estimated_completion_risk":"low"}' })?.risk_summary).toBe('0 open')
  })
})
