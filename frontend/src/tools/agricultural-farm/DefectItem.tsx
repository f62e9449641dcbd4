// A defect as the farm's register lists it: drawn with its risk's colour,
// whether it was entered by hand or came from the catalogue, its status in
// the farm's words and where it came from.
import { Badge } from '../../components/ui/badge'
import type { FarmDefect } from './api'
import { RiskBadge } from './parts'
import { defectStatusLabel, displayDate, riskCardClass, riskOf, sourceLabel } from './rules'

const byHand = (d: FarmDefect) => d.source === 'manual' && (!d.defect_key || d.defect_key.startsWith('manual_'))

export function DefectItem({ d, selected, choose }: { d: FarmDefect; selected: boolean; choose: () => void }) {
  return (
    <button type="button" data-testid="aft-defect" aria-pressed={selected} onClick={choose}
      className={`w-full rounded-md border-l-4 border p-3 text-left ${riskCardClass[riskOf(d.risk_level)]} ${selected ? 'ring-2 ring-primary' : ''}`}>
      <span className="flex items-center justify-between gap-2"><span className="font-medium">{d.title}</span><RiskBadge risk={d.risk_level} /></span>
      <span className="mt-1 flex flex-wrap gap-1">
        <Badge variant="outline">{byHand(d) ? 'Entered by hand' : 'From the defect catalogue'}</Badge>
        <Badge variant="outline">{defectStatusLabel(d.status)}</Badge>
      </span>
      {d.description && <span className="mt-1 block text-sm">{d.description}</span>}
      <span className="mt-1 block text-xs text-muted-foreground">Source: {sourceLabel(d.source)} · Detected {displayDate(d.created_at)}</span>
    </button>
  )
}
