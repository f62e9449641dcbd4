// A time field on the 24-hour clock ("14:30"), whatever the browser's
// language: the browser's own time control follows the browser's locale, so
// an American browser shows and takes "02:30 PM". The owner still gets
// "HH:MM" (or '' when emptied) through `onChange(e)` with `e.target.value`,
// as from that control, and only when the text reads as a time.
import { forwardRef, type InputHTMLAttributes } from 'react'
import { readTimeField, TIME_FIELD_HINT, timeFieldText } from '../../lib/dates'
import type { DateInputChange } from './dateInput'
import { Input } from './input'
import { FieldProblem, useTypedField } from './typedField'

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
  const field = useTypedField(stored, (v) => v, readTimeField)
  const { text, reading } = field
  const problem = field.unreadable(TIME_FIELD_HINT)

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
        {...field.marks(problem, describedBy, ariaInvalid)}
        onChange={(e) => {
          const r = field.typed(e.target.value)
          if (r.ok && r.value !== stored) {
            const target = { value: r.value, id: id ?? '', name: name ?? '' }
            onChange?.({ target, currentTarget: target })
          }
        }}
        onBlur={(e) => {
          field.setLeft(true)
          if (reading.ok) field.setText(reading.value)
          onBlur?.(e)
        }}
      />
      <FieldProblem id={field.hintId} problem={problem} />
    </div>
  )
})
