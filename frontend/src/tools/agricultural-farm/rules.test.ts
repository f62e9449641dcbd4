import { describe, expect, it } from 'vitest'
import type { FarmDefect, InvestigationItem } from './api'
import { changedDefects, counts, newDefect, shownDefectStatus, shownItemStatus, shownMatterStatus, storedDefectStatus, storedItemStatus, storedMatterStatus } from './rules'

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
