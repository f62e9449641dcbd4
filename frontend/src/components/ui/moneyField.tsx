// A euro amount field: the text stays as typed, the amount it reads is
// handed on, and a text that is not an amount is refused at the field with
// the reason (the stored amount is then left as it was, never emptied).
import { useEffect, useState, type ReactNode } from 'react'
import { formatEuroAmount, readEuroAmount } from '../../lib/money'
import { Field, Input } from './input'

export interface MoneyFieldProps {
  id: string
  label: ReactNode
  /** The stored amount. */
  value: number | null
  /** Called with each amount the text reads as (null for an empty field). */
  onChange: (value: number | null) => void
  /** Called when the text turns readable or unreadable. */
  onValidity?: (valid: boolean) => void
  /** Called when the field loses focus holding a readable amount. */
  onCommit?: (value: number | null) => void
  /** A failure to show at the field (a save that did not go through). */
  error?: string | null
  placeholder?: string
}

export function MoneyField({ id, label, value, onChange, onValidity, onCommit, error, placeholder }: MoneyFieldProps) {
  const [text, setText] = useState(() => formatEuroAmount(value))
  const [problem, setProblem] = useState<string | null>(null)
  // A new stored amount replaces the text, unless the text already reads as it.
  useEffect(() => {
    setText((t) => {
      const r = readEuroAmount(t)
      return r.ok && r.value === value ? t : formatEuroAmount(value)
    })
  }, [value])

  const reading = readEuroAmount(text)
  useEffect(() => {
    onValidity?.(reading.ok)
  }, [reading.ok]) // eslint-disable-line react-hooks/exhaustive-deps
  // The reason shows once the user leaves the field, and goes as soon as the text reads.
  const shown = reading.ok ? error ?? null : problem
  const messageId = `${id}-message`
  return (
    <Field id={id} label={label}>
      <Input id={id} inputMode="decimal" placeholder={placeholder} value={text} aria-invalid={shown ? true : undefined} aria-describedby={shown ? messageId : undefined}
        onChange={(e) => {
          const t = e.target.value
          setText(t)
          const r = readEuroAmount(t)
          if (r.ok) {
            setProblem(null)
            onChange(r.value)
          }
        }}
        onBlur={() => {
          if (reading.ok) onCommit?.(reading.value)
          else setProblem(reading.error)
        }} />
      {shown && <p id={messageId} role="alert" className="text-sm text-destructive">{shown}</p>}
    </Field>
  )
}
