// The matter hub's "Title risk" card: the open defects of the matter's title,
// how many of them are critical or high, and a way into the resolver. It reads
// the register its workspace keeps, so a change there shows here at once.
import { useRegisterDetail } from '../../components/defectRegister/detail'
import { RiskSummaryCard } from '../../components/tool/RiskSummaryCard'
import { riskCounts } from '../../components/tool/riskSummary'
import type { HubPanelProps } from '../../lib/toolDefinition'
import { tdrKit } from './kit'
import type { TitleDefect } from './api'

const TOOL_ID = 'title-defects-resolver'
const isOpen = (d: TitleDefect) => d.status === 'open' || d.status === 'investigating'

export default function RiskCard({ matterId, attached }: HubPanelProps) {
  const detail = useRegisterDetail(tdrKit, matterId, attached)
  if (!attached || !detail.data) return null
  const counts = riskCounts(detail.data.defects, { countsForLevel: isOpen, isOpen, level: (d) => d.risk_level })
  return <RiskSummaryCard title="Title risk" counts={counts} openLabel="Open resolver" href={`/matters/${matterId}/overview?tool=${TOOL_ID}`} alertBorder="border-red-600" testId="tdr-risk-card" />
}
