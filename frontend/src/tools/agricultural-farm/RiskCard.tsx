// The matter hub's "Farm transaction" card: the farm's defects by risk (every
// critical or high one counts, whatever its state), the ones still open, and
// a way into the suite. It reads the register its workspace keeps, so a
// change there shows here at once.
import { useRegisterDetail } from '../../components/defectRegister/detail'
import { RiskSummaryCard } from '../../components/tool/RiskSummaryCard'
import { riskCounts } from '../../components/tool/riskSummary'
import type { HubPanelProps } from '../../lib/toolDefinition'
import { farmKit } from './kit'
import type { FarmDefect } from './api'

const TOOL_ID = 'agricultural-farm'
const isOpen = (d: FarmDefect) => d.status !== 'resolved' && d.status !== 'waived'

export default function RiskCard({ matterId, attached }: HubPanelProps) {
  const detail = useRegisterDetail(farmKit, matterId, attached)
  if (!attached || !detail.data) return null
  const counts = riskCounts(detail.data.defects, { countsForLevel: () => true, isOpen, level: (d) => d.risk_level })
  return <RiskSummaryCard title="Farm transaction" counts={counts} openLabel="Open farm suite" href={`/matters/${matterId}/overview?tool=${TOOL_ID}`} alertBorder="border-amber-600" testId="aft-risk-card" />
}
