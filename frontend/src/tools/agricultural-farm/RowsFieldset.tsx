// A list of like rows typed in place (the holding's parcels, its
// entitlements): one input per column, a remove button per row and an add
// button under them. Each input's accessible name says which row it is in.
import { Trash2 } from 'lucide-react'
import { Button } from '../../components/ui/button'
import { Input } from '../../components/ui/input'
import { NumberField } from '../../components/ui/numberField'
import { blankForZero, numberOr0, textOrNull } from './rules'

/** How a column's value is typed: as it is, blank meaning none, or a number where blank is 0. */
type ColumnKind = 'text' | 'optional' | 'number'

export interface RowColumn<T> {
  key: keyof T & string
  /** The start of the input's accessible name ("Parcel ID" of parcel 2). */
  label: string
  placeholder: string
  kind: ColumnKind
}


export interface RowsFieldsetProps<T> {
  legend: string
  legendClassName: string
  /** What one row is ("parcel"): it names the row's inputs and the buttons. */
  noun: string
  testId: string
  /** The row's grid columns at the small breakpoint and up. */
  gridClassName: string
  columns: RowColumn<T>[]
  rows: T[]
  onChange: (rows: T[]) => void
  blank: () => T
}

export function RowsFieldset<T>({ legend, legendClassName, noun, testId, gridClassName, columns, rows, onChange, blank }: RowsFieldsetProps<T>) {
  const setRow = (n: number, patch: Partial<T>) => onChange(rows.map((x, i) => (i === n ? { ...x, ...patch } : x)))
  return (
    <fieldset className="space-y-2">
      <legend className={legendClassName}>{legend}</legend>
      {rows.map((row, n) => (
        <div key={n} className={`grid gap-2 ${gridClassName}`} data-testid={testId}>
          {columns.map((c) =>
            c.kind === 'number' ? (
              // Keeps "12.0" as typed on the way to "12.05": shown from the stored figure, it would read 12 and lose the 0.
              <NumberField key={c.key} aria-label={`${c.label} of ${noun} ${n + 1}`} placeholder={c.placeholder} step="0.01"
                value={row[c.key] as number} display={blankForZero}
                onText={(text) => {
                  const v = numberOr0(text)
                  setRow(n, { [c.key]: v } as Partial<T>)
                  return v
                }} />
            ) : (
              <Input key={c.key} aria-label={`${c.label} of ${noun} ${n + 1}`} placeholder={c.placeholder}
                value={(row[c.key] as string | null) ?? ''} onChange={(ev) => setRow(n, { [c.key]: c.kind === 'optional' ? textOrNull(ev.target.value) : ev.target.value } as Partial<T>)} />
            ),
          )}
          <Button variant="outline" aria-label={`Remove ${noun} ${n + 1}`} onClick={() => onChange(rows.filter((_, i) => i !== n))}><Trash2 aria-hidden="true" className="size-4" /></Button>
        </div>
      ))}
      <Button variant="outline" onClick={() => onChange([...rows, blank()])}>{`Add ${noun}`}</Button>
    </fieldset>
  )
}
