// A time field on the 24-hour clock ("14:30"), whatever the browser's
// language: the browser's own time control follows the browser's locale, so
// an American browser shows and takes "02:30 PM". The owner still gets
// "HH:MM" (or '' when emptied) through `onChange(e)` with `e.target.value`,
// as from that control, and only when the text reads as a time.
import { forwardRef, useEffect, useId, useState, type InputHTMLAttributes } from 'react'
import { readTimeField, TIME_FIELD_HINT, timeFieldText } from '../../lib/dates'
import type { DateInputChange } from './dateInput'
import { Input } from './input'

export interface TimeInputProps extends Omit<InputHTMLAttributes<HTMLInputElement>, 'type' | 'value' | 'defaultValue' | 'onChange'> {
  /** The stored time, "HH:MM". */
  value?: string | null
  onChange?: (e: DateInputChange) => void
}

export const TimeInput = forwardRef<HTMLInputElement, TimeInputProps>(function TimeInput(
  { value, onChange, onBlur, id, name, placeholder = 'hh:mm', 'aria-describedby': describedBy, 'aria-invalid': ariaInvalid, ...rest },
  ref,
) {
  const stored = timeFieldText(value)
  const [text, setText] = useState(stored)
  // An unfinished time is pointed out once the user leaves the field, not while typing it.
  const [left, setLeft] = useState(false)
  const hintId = `${useId()}-hint`

  // A new stored time replaces the text, unless the text being typed already reads as it.
  useEffect(() => {
    setText((t) => {
      const r = readTimeField(t)
      return r.ok && r.value === stored ? t : stored
    })
  }, [stored])

  const reading = readTimeField(text)
  const problem = !reading.ok && (reading.complete || left) ? TIME_FIELD_HINT : null

  return (
    <div className="w-full">
      <Input
        {...rest}
        ref={ref}
        id={id}
        name={name}
        type="text"
        inputMode="numeric"
        autoComplete="off"
        placeholder={placeholder}
        value={text}
        aria-invalid={problem ? true : ariaInvalid}
        aria-describedby={[describedBy, problem ? hintId : null].filter(Boolean).join(' ') || undefined}
        onChange={(e) => {
          const t = e.target.value
          setText(t)
          setLeft(false)
          const r = readTimeField(t)
          if (r.ok && r.value !== stored) {
            const target = { value: r.value, id: id ?? '', name: name ?? '' }
            onChange?.({ target, currentTarget: target })
          }
        }}
        onBlur={(e) => {
          setLeft(true)
          if (reading.ok) setText(reading.value)
          onBlur?.(e)
        }}
      />
      {problem && <p id={hintId} role="alert" className="mt-1 text-sm text-destructive">{problem}</p>}
    </div>
  )
})
