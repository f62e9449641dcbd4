// The matter hub's defect-risk figures: how many open defects, how many of
// them critical or high, and the overall level those make. The title defects
// resolver and the farm suite count differently (which defects are open,
// whether a closed critical one still counts), so each gives its own tests.

export interface RiskCounts {
  critical: number
  high: number
  open: number
}

export type OverallRisk = 'critical' | 'high' | 'medium' | 'low'

export interface RiskRules<D> {
  /** The defects counted for "critical" and "high". */
  countsForLevel: (d: D) => boolean
  isOpen: (d: D) => boolean
  level: (d: D) => string
}

export function riskCounts<D>(defects: readonly D[], rules: RiskRules<D>): RiskCounts {
  const rated = defects.filter(rules.countsForLevel)
  return {
    critical: rated.filter((d) => rules.level(d) === 'critical').length,
    high: rated.filter((d) => rules.level(d) === 'high').length,
    open: defects.filter(rules.isOpen).length,
  }
}

export function overallRisk({ critical, high, open }: RiskCounts): OverallRisk {
  if (critical > 0) return 'critical'
  if (high > 0) return 'high'
  return open > 0 ? 'medium' : 'low'
}

/** The open count as read: "1 open defect", "3 open defects"; null when none. */
export function openDefectsText(open: number): string | null {
  if (open <= 0) return null
  return `${open} open defect${open === 1 ? '' : 's'}`
}
