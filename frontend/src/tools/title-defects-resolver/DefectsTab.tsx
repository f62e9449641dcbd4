// The title defect register: each defect as a compact row, the editor under
// the list (saved with the record), with the tool's full set of statuses and
// a delete.
import { toast } from 'sonner'
import { RegisterDefectsTab } from '../../components/defectRegister/DefectsTab'
import { Button } from '../../components/ui/button'
import { codeLabel } from '../../lib/codeLabel'
import { dateIE } from '../../lib/dates'
import { tdrApi, type DefectStatus, type TitleDefect } from './api'
import { failToast, tdrKit } from './kit'
import { RiskBadge } from './parts'
import { defectStatuses, defectStatusLabel, newDefect } from './rules'
import type { TabProps } from './tabs'

function Item({ d, selected, choose }: { d: TitleDefect; selected: boolean; choose: () => void }) {
  return (
    <button type="button" data-testid="tdr-defect" aria-pressed={selected} onClick={choose}
      className={`rounded-md border p-3 text-left focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring ${selected ? 'border-primary' : ''}`}>
      <span className="flex flex-wrap items-center gap-2"><span className="font-medium">{d.title}</span><RiskBadge risk={d.risk_level} /><span className="text-xs">{defectStatusLabel(d.status)}</span></span>
      <span className="block text-xs text-muted-foreground">Source: {codeLabel(d.source)} · Detected {dateIE(d.created_at)}</span>
    </button>
  )
}

export function DefectsTab(props: TabProps) {
  async function remove(d: TitleDefect, done: () => void) {
    try {
      await tdrApi.deleteDefect(d.id)
      done()
      await props.reload()
      toast.success('Defect deleted')
    } catch (err) {
      failToast(err, 'Delete failed')
    }
  }
  return (
    <RegisterDefectsTab
      kit={tdrKit}
      {...props}
      newDefect={(matterId) => newDefect(matterId)}
      layout="below"
      item={(d, selected, choose) => <Item d={d} selected={selected} choose={choose} />}
      status={(d, set) => ({ value: d.status, options: defectStatuses, onChange: (v) => set({ status: v as DefectStatus }) })}
      editorActions={(d, done) => <div><Button variant="outline" onClick={() => void remove(d, done)}>Delete defect</Button></div>}
    />
  )
}
