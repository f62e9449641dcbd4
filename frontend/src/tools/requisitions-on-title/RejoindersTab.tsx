// Raised requisitions and the purchaser's rejoinders, thread by thread.
import { Badge } from '../../components/ui/badge'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { Textarea } from '../../components/ui/input'
import { cn } from '../../lib/cn'
import type { RotChecklistItem } from './api'
import { Field } from './Cards'
import { changeItemAt, itemPlaces, rejoinderItem, rejoinderView } from './model'
import { useRot } from './RotContext'

export default function RejoindersTab() {
  const { detail, updateDetail } = useRot()
  if (!detail) return null
  const { threads, withoutRejoinder } = rejoinderView(detail.checklist_items)
  const places = itemPlaces(detail.checklist_items)
  const change = (at: number, patch: Partial<RotChecklistItem>) =>
    updateDetail((d) => ({ ...d, checklist_items: changeItemAt(d.checklist_items, at, patch) }))
  const addRejoinder = (i: RotChecklistItem) => updateDetail((d) => ({ ...d, checklist_items: [...d.checklist_items, rejoinderItem(i)] }))
  // Simple view sets the requisitions, replies and rejoinders larger and gives
  // the drafting box more room, as the checklist and replies tabs do.
  const simple = detail.meta.simple_view
  const textSize = simple ? 'text-lg' : 'text-sm'
  return (
    <div className="space-y-4" data-testid="rot-rejoinders">
      <div>
        <h2 className="text-xl font-semibold">Rejoinders</h2>
        <p className="text-sm text-muted-foreground">Threaded view of raised requisitions and purchaser rejoinders</p>
      </div>
      {threads.length === 0 && withoutRejoinder.length === 0 && (
        <p className="rounded-md border border-dashed p-6 text-sm text-muted-foreground">No raised requisitions. Mark items as "Raised" on the checklist or replies tab to draft rejoinders.</p>
      )}
      {withoutRejoinder.length > 0 && (
        <Card className="border-dashed">
          <CardHeader><CardTitle className="text-base">Raised items without rejoinder</CardTitle></CardHeader>
          <CardContent className="space-y-2">
            {withoutRejoinder.map((i) => (
              <div key={`${places.get(i)}:${i.key}`} className="flex items-start justify-between gap-2 text-sm">
                <span>{i.text}</span>
                <Button size="sm" variant="outline" aria-label={`Add rejoinder: ${i.text}`} onClick={() => addRejoinder(i)}>Add rejoinder</Button>
              </div>
            ))}
          </CardContent>
        </Card>
      )}
      {threads.map((i) => {
        const isRejoinder = i.section === 'rejoinders'
        const at = places.get(i) ?? -1
        const id = `rot-thread-${at}`
        return (
          <Card key={`${at}:${i.key}`} data-testid="rot-thread">
            <CardHeader className="gap-2">
              <div className="flex items-start gap-2"><p className={cn('flex-1 font-medium', textSize)}>{i.text}</p><Badge variant={isRejoinder ? 'default' : 'secondary'}>{isRejoinder ? 'Rejoinder' : 'Raised'}</Badge></div>
            </CardHeader>
            <CardContent className="space-y-3">
              {!isRejoinder && i.reply_text && <div className={textSize}><p className="text-xs font-medium text-muted-foreground">Vendor reply</p><p>{i.reply_text}</p></div>}
              <Field id={id} label={isRejoinder ? 'Rejoinder text' : 'Rejoinder / follow-up'}>
                <Textarea id={id} data-verbatim rows={simple ? 5 : 3} className={simple ? 'text-lg' : undefined} placeholder="Draft your rejoinder…" value={isRejoinder ? i.text : i.notes ?? ''}
                  onChange={(e) => change(at, isRejoinder ? { text: e.target.value } : { notes: e.target.value })} />
              </Field>
            </CardContent>
          </Card>
        )
      })}
    </div>
  )
}
