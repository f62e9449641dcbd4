import { describe, expect, it } from 'vitest'
import { orderedStages, statusLabel, suggestedByLedger, targetLine } from './rules'

describe('completion tab rules', () => {
  it.each([
    [null, null, null],
    ['2026-12-18', null, 'Target: 18/12/2026'],
    ['2026-12-18', 0, 'Target: 18/12/2026 · 0 days to completion'],
    ['2026-12-18', 12, 'Target: 18/12/2026 · 12 days to completion'],
    ['2026-12-18', -3, 'Target: 18/12/2026 · 3 days past target'],
  ])('target line for %s, %s days', (date, days, line) => {
    expect(targetLine(date, days)).toBe(line)
  })

  it.each([
    [{ auto_met: true, met: false, user_set: true }, true],
    [{ auto_met: true, met: true, user_set: false }, true],
    [{ auto_met: true, met: true, user_set: true }, false],
    [{ auto_met: false, met: false, user_set: false }, false],
    [{ auto_met: null, met: false, user_set: false }, false],
  ])('ledger note for %o', (check, shown) => {
    expect(suggestedByLedger({ check_key: 'k', label: 'L', note: '', ...check })).toBe(shown)
  })

  it('capitalises the status', () => {
    expect(statusLabel('amber')).toBe('Amber')
  })

  it('lists the stages in the order a file goes through them', () => {
    const keys = orderedStages([{ stage_key: 'closed' }, { stage_key: 'other' }, { stage_key: 'contract' }, { stage_key: 'instructed' }]).map((s) => s.stage_key)
    expect(keys).toEqual(['instructed', 'contract', 'closed', 'other'])
  })
})
