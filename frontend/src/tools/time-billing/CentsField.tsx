// A euro field held as whole cents: any number of decimals may be typed
// ("80.5", "12.345") and is read from its digits; a text that reads as no
// amount is shown as such and changes nothing.
import { useEffect, useState } from 'react'
import { Field, Input } from '../../components/ui/input'
import { readEuroCents } from '../../lib/money'

export default function CentsField({ id, label, cents, onCents }: { id: string; label: string; cents: number; onCents: (c: number) => void }) {
  const [text, setText] = useState((cents / 100).toFixed(2))
  useEffect(() => {
    setText((t) => {
      const r = readEuroCents(t)
      return r.ok && r.cents === cents ? t : (cents / 100).toFixed(2)
    })
  }, [cents])
  const r = readEuroCents(text)
  return (
    <Field id={id} label={label}>
      <Input id={id} inputMode="decimal" value={text} aria-invalid={r.ok ? undefined : true} aria-describedby={r.ok ? undefined : `${id}-error`}
        onChange={(e) => {
          setText(e.target.value)
          const next = readEuroCents(e.target.value)
          if (next.ok) onCents(next.cents)
        }} />
      {r.ok ? null : <p id={`${id}-error`} className="text-xs text-destructive">{r.error}</p>}
    </Field>
  )
}
