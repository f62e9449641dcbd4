// The farm's defect register: each defect drawn with its risk's colour and
// where it came from, the editor beside the list. Each change is stored
// through the defect's own save before the record save (see FarmWorkspace).
import { RegisterDefectsTab } from '../../components/defectRegister/DefectsTab'
import { Badge } from '../../components/ui/badge'
import type { FarmDefect } from './api'
import { farmKit } from './kit'
import { RiskBadge } from './parts'
import { defectStatuses, defectStatusLabel, displayDate, newDefect, riskCardClass, riskOf, shownDefectStatus, sourceLabel, storedDefectStatus, type DefectShown } from './rules'
import type { TabProps } from './tabs'

const byHand = (d: FarmDefect) => d.source === 'manual' && (!d.defect_key || d.defect_key.startsWith('manual_'))

function Item({ d, selected, choose }: { d: FarmDefect; selected: boolean; choose: () => void }) {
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

export function DefectsTab(props: TabProps) {
  return (
    <RegisterDefectsTab
      kit={farmKit}
      {...props}
      newDefect={newDefect}
      layout="beside"
      item={(d, selected, choose) => <Item d={d} selected={selected} choose={choose} />}
      status={(d, set) => ({ value: shownDefectStatus(d.status), options: defectStatuses.map(([v, l]) => [v, l]), onChange: (v) => set({ status: storedDefectStatus(v as DefectShown) }) })}
    />
  )
}
