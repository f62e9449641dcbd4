// A defect as the title register lists it, a compact row, and the delete
// under its editor.
import { toast } from 'sonner'
import { Button } from '../../components/ui/button'
import { codeLabel } from '../../lib/codeLabel'
import { dateIE } from '../../lib/dates'
import { tdrApi, type TitleDefect } from './api'
import { reasonToast } from '../../lib/failToast'
import { RiskBadge } from './parts'
import { defectCategory, defectStatusLabel } from './rules'
import { useOneAtATime } from '../../lib/useOneAtATime'

export function DefectItem({ d, selected, choose }: { d: TitleDefect; selected: boolean; choose: () => void }) {
  return (
    <button type="button" data-testid="tdr-defect" aria-pressed={selected} onClick={choose}
      className={`rounded-md border p-3 text-left focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring ${selected ? 'border-primary' : ''}`}>
      <span className="flex flex-wrap items-center gap-2"><span className="font-medium">{d.title}</span><RiskBadge risk={d.risk_level} /><span className="text-xs text-muted-foreground" data-testid="tdr-defect-category">{defectCategory(d)}</span><span className="text-xs">{defectStatusLabel(d.status)}</span></span>
      <span className="block text-xs text-muted-foreground">Source: {codeLabel(d.source)} · Detected {dateIE(d.created_at)}</span>
    </button>
  )
}

/**
 * Deletes the defect on the back end; the editor closes and the record is read
 * again. An edit still waiting for its autosave is stored first: the reload
 * would replace it.
 */
export function DeleteDefect({ d, done, reload, saveWaitingEdit }: { d: TitleDefect; done: () => void; reload: () => Promise<void>; saveWaitingEdit: () => Promise<void> }) {
  // A double click deletes once, never refused a second time after the first.
  const removing = useOneAtATime(async () => {
    try {
      await saveWaitingEdit()
      await tdrApi.deleteDefect(d.id)
      done()
      await reload()
      toast.success('Defect deleted')
    } catch (err) {
      reasonToast('Delete failed', err)
    }
  })
  return <div><Button variant="outline" disabled={removing.busy} onClick={removing.press()}>Delete defect</Button></div>
}
