// The areas of the selected document to black out, each on one page (its
// index as stored, 0 for the first), as fractions of the page (0 to 1). A value off the page is shown as a problem
// at once; the back end refuses to store it. An emptied box counts as 0 but
// stays empty, so what is typed next is read as typed.
import { Plus, Trash2 } from 'lucide-react'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { Field, Input } from '../../components/ui/input'
import { NumberField } from '../../components/ui/numberField'
import { unsignedWholeNumber } from '../../lib/wholeNumber'
import type { BundleItem, RedactionRect } from './api'
import { newRedaction, redactionProblem } from './model'

const num = (text: string) => {
  const v = Number(text)
  return text.trim() === '' || !Number.isFinite(v) ? 0 : v
}

export default function RedactionEditor({ item, onChange }: { item: BundleItem; onChange: (redactions: RedactionRect[]) => void }) {
  const rects = item.redactions
  const set = (i: number, patch: Partial<RedactionRect>) => onChange(rects.map((r, j) => (j === i ? { ...r, ...patch } : r)))
  return (
    <Card data-testid="cb-redactions">
      <CardHeader className="flex flex-row items-center justify-between gap-2">
        <CardTitle className="text-base">Redactions — {item.title}</CardTitle>
        <Button size="sm" variant="outline" onClick={() => onChange([...rects, newRedaction()])}><Plus className="h-4 w-4" aria-hidden /> Add rect</Button>
      </CardHeader>
      <CardContent className="space-y-3">
        {!rects.length && <p className="text-sm text-muted-foreground">No redaction rectangles defined. Add rects to mark areas for redaction before export.</p>}
        {rects.map((r, i) => {
          const id = `cb-rect-${i}`
          const problem = redactionProblem(r, item.page_count)
          return (
            <fieldset key={i} className="rounded-md border p-2" data-testid="cb-rect">
              <div className="mb-2 flex items-center justify-between">
                <legend className="text-sm font-medium">Rectangle {i + 1}</legend>
                <Button size="sm" variant="ghost" aria-label={`Remove rectangle ${i + 1}`} onClick={() => onChange(rects.filter((_, j) => j !== i))}><Trash2 className="h-4 w-4" aria-hidden /></Button>
              </div>
              <div className="grid grid-cols-3 gap-2 sm:grid-cols-6">
                <Field id={`${id}-page`} label="Page">
                  <NumberField id={`${id}-page`} min={0} max={item.page_count !== null ? Math.max(0, item.page_count - 1) : undefined} step={1} value={r.page_index}
                    onText={(raw) => {
                      const page_index = unsignedWholeNumber(Math.round(num(raw)))
                      set(i, { page_index })
                      return page_index
                    }} />
                </Field>
                {(['x', 'y', 'w', 'h'] as const).map((k) => (
                  <Field key={k} id={`${id}-${k}`} label={k.toUpperCase()}>
                    <NumberField id={`${id}-${k}`} min={0} max={1} step={0.05} value={r[k]} onText={(raw) => {
                      const v = num(raw)
                      set(i, { [k]: v })
                      return v
                    }} />
                  </Field>
                ))}
                <Field id={`${id}-reason`} label="Reason" className="col-span-3 sm:col-span-1">
                  <Input id={`${id}-reason`} placeholder="e.g. Personal data" value={r.reason ?? ''} onChange={(e) => set(i, { reason: e.target.value || null })} />
                </Field>
              </div>
              {problem && <p role="alert" className="mt-1 text-xs text-red-700" data-testid="cb-rect-problem">{problem}</p>}
            </fieldset>
          )
        })}
        <p className="text-xs text-muted-foreground">Page 0 is the document's first page. X and W are fractions of the page's width, Y and H of its height measured from the bottom.</p>
      </CardContent>
    </Card>
  )
}
