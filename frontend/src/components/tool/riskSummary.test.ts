import { describe, expect, it } from 'vitest'
import { openDefectsText, overallRisk, riskCounts } from './riskSummary'

type D = { risk_level: string; status: string }
const d = (risk_level: string, status: string): D => ({ risk_level, status })

describe('defect risk figures', () => {
  const defects = [d('critical', 'resolved'), d('critical', 'open'), d('high', 'investigating'), d('high', 'waived'), d('low', 'escalated')]

  it('counts as each tool counts', () => {
    // Title defects: only open or investigating defects count, for every figure.
    const open = (x: D) => x.status === 'open' || x.status === 'investigating'
    expect(riskCounts(defects, { countsForLevel: open, isOpen: open, level: (x) => x.risk_level })).toEqual({ critical: 1, high: 1, open: 2 })
    // Farm: every defect counts for its level; open is anything not resolved or waived.
    const farmOpen = (x: D) => x.status !== 'resolved' && x.status !== 'waived'
    expect(riskCounts(defects, { countsForLevel: () => true, isOpen: farmOpen, level: (x) => x.risk_level })).toEqual({ critical: 2, high: 2, open: 3 })
  })

  it('reads the overall level and the open count', () => {
    const cases: [number, number, number, string][] = [[1, 0, 0, 'critical'], [0, 2, 2, 'high'], [0, 0, 1, 'medium'], [0, 0, 0, 'low']]
    for (const [critical, high, open, level] of cases) expect(overallRisk({ critical, high, open })).toBe(level)
    expect([0, 1, 3].map(openDefectsText)).toEqual([null, '1 open defect', '3 open defects'])
  })
})
