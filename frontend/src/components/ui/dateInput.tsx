// A date field that reads and writes the day first ("30/12/2026"), whatever
// the browser's language: the browser's own date control follows the
// browser's locale, so an American browser would show "12/30/2026" and read a
// typed "03/04/2026" as 4 March. The owner still gets "%Y-%m-%d" (or '' when
// emptied) through `onChange(e)` with `e.target.value`, as from that control,
// and only when the text reads as a day; an impossible or unfinished date is
// shown as such and leaves the stored date as it was. A stored day written
// without its leading zeros ("2026-3-1") is the day the back end reads in it,
// shown as that day and left as stored until the user changes it, unless the
// owner's back end takes the padded form alone (`paddedOnly`). A stored
// text that is no day ("2026-01-05T09:00", "next Tuesday") is shown as it is,
// with a way to clear it: shown as the day it starts with, it could never be
// mended, since picking that day would change nothing the field can see.
import { CalendarDays, ChevronLeft, ChevronRight } from 'lucide-react'
import { forwardRef, useEffect, useRef, useState, type InputHTMLAttributes, type KeyboardEvent } from 'react'
import { cn } from '../../lib/cn'
import {
  addDaysIso, addMonthsIso, DATE_FIELD_HINT, dateFieldText, dateFieldValue, dateIE, longDateIE, monthHeadingIE, monthWeeks,
  readDateField, storedDay, todayIso, weekdayFromMonday, WEEKDAYS_IE,
} from '../../lib/dates'
import { Input } from './input'
import { FieldProblem, useTypedField } from './typedField'

/** What the owner's `onChange` receives: the stored form of the date typed or picked. */
export interface DateInputTarget { value: string; id: string; name: string }
export interface DateInputChange { target: DateInputTarget; currentTarget: DateInputTarget }

export interface DateInputProps extends Omit<InputHTMLAttributes<HTMLInputElement>, 'type' | 'value' | 'defaultValue' | 'onChange' | 'min' | 'max'> {
  /** The stored date, "%Y-%m-%d" (or "2026-3-1"); any other text is shown as kept, to be replaced or cleared. */
  value?: string | null
  onChange?: (e: DateInputChange) => void
  /** The back end refuses any form but "%Y-%m-%d" here: "2026-3-1" is kept, to be mended, not shown as its day. */
  paddedOnly?: boolean
  /** The first and last days that may be chosen, "%Y-%m-%d". */
  min?: string
  max?: string
}

/** Why a readable date may still not be taken: it lies outside `min`..`max`. */
function outOfRange(value: string, min?: string, max?: string): string | null {
  if (!value) return null
  if (min && value < min) return `Enter a date on or after ${dateIE(min)}`
  if (max && value > max) return `Enter a date on or before ${dateIE(max)}`
  return null
}

export const DateInput = forwardRef<HTMLInputElement, DateInputProps>(function DateInput(
  { value, onChange, onBlur, paddedOnly, min, max, id, name, className, disabled, readOnly, placeholder = 'dd/mm/yyyy', 'aria-describedby': describedBy, 'aria-invalid': ariaInvalid, ...rest },
  ref,
) {
  const raw = value ?? ''
  const stored = dateFieldValue(raw)
  // What the owner holds when the back end would read no day in it.
  const kept = raw && (paddedOnly ? stored !== raw : storedDay(raw) === null) ? raw : null
  const field = useTypedField(kept ?? stored, (v) => (v === kept ? v : dateFieldText(v)), readDateField)
  const { text, reading } = field
  const [open, setOpen] = useState(false)
  const wrapper = useRef<HTMLDivElement>(null)
  const button = useRef<HTMLButtonElement>(null)
  const own = useRef<HTMLInputElement | null>(null)

  const showingKept = kept !== null && text === kept
  const problem = showingKept ? `Kept as “${kept}”, which is not a day.` : reading.ok ? outOfRange(reading.value, min, max) : field.unreadable(DATE_FIELD_HINT)

  // Measured against what the owner holds, not the day read from it, so that
  // a day chosen or an emptied text always reaches an owner holding a kept text.
  const handOn = (next: string) => {
    if (next === raw) return
    const target = { value: next, id: id ?? '', name: name ?? '' }
    onChange?.({ target, currentTarget: target })
  }

  const pick = (day: string) => {
    setOpen(false)
    field.typed(dateFieldText(day))
    handOn(day)
    // Back in the text, so an owner that saves when the field is left still sees the field left.
    own.current?.focus()
  }

  const clear = () => {
    field.typed('')
    handOn('')
    own.current?.focus()
  }

  return (
    <div ref={wrapper} className="relative w-full"
      onBlur={(e) => { if (open && !wrapper.current?.contains(e.relatedTarget as Node | null)) setOpen(false) }}>
      <Input
        {...rest}
        ref={(el) => {
          own.current = el
          if (typeof ref === 'function') ref(el)
          else if (ref) ref.current = el
        }}
        id={id}
        name={name}
        type="text"
        autoComplete="off"
        placeholder={placeholder}
        disabled={disabled}
        readOnly={readOnly}
        value={text}
        className={cn('pr-11', className)}
        {...field.marks(problem, describedBy, ariaInvalid)}
        onChange={(e) => {
          const r = field.typed(e.target.value)
          if (r.ok && !outOfRange(r.value, min, max)) handOn(r.value)
        }}
        onBlur={(e) => {
          field.setLeft(true)
          if (reading.ok && !outOfRange(reading.value, min, max)) field.setText(dateFieldText(reading.value))
          onBlur?.(e)
        }}
      />
      {/* Named by its text, not aria-label: a search for the field by its label must not find the button too. */}
      <button ref={button} type="button" aria-expanded={open} aria-haspopup="dialog" disabled={disabled || readOnly}
        className="absolute top-1 right-1 inline-flex size-8 items-center justify-center rounded-md text-muted-foreground hover:bg-accent hover:text-accent-foreground focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring disabled:pointer-events-none disabled:opacity-50"
        onClick={() => setOpen((o) => !o)}>
        <CalendarDays aria-hidden="true" className="size-4" />
        <span className="sr-only">Choose date</span>
      </button>
      {showingKept && !disabled && !readOnly
        ? (
          <p id={field.hintId} role="alert" className="mt-1 text-sm text-destructive">
            {problem} Type or choose the day, or{' '}
            <button type="button" className="underline" onClick={clear}>clear it</button>.
          </p>
        )
        : <FieldProblem id={field.hintId} problem={problem} />}
      {open && (
        <MonthGrid selected={reading.ok && reading.value ? reading.value : stored} min={min} max={max} onPick={pick}
          onClose={() => { setOpen(false); button.current?.focus() }} />
      )}
    </div>
  )
})

/** The calendar under the field: one month, Monday first, moved through by the arrow and page keys. */
function MonthGrid({ selected, min, max, onPick, onClose }: { selected: string; min?: string; max?: string; onPick: (day: string) => void; onClose: () => void }) {
  const today = todayIso()
  const [focused, setFocused] = useState(selected || today)
  const grid = useRef<HTMLDivElement>(null)
  const year = +focused.slice(0, 4)
  const month = +focused.slice(5, 7)

  useEffect(() => {
    grid.current?.querySelector<HTMLButtonElement>(`[data-day="${focused}"]`)?.focus()
  }, [focused])

  // Escape closes the calendar alone: a dialog around the field listens for it first, on the document.
  useEffect(() => {
    const onKey = (e: globalThis.KeyboardEvent) => {
      if (e.key !== 'Escape' || !grid.current?.contains(e.target as Node)) return
      e.stopPropagation()
      e.preventDefault()
      onClose()
    }
    window.addEventListener('keydown', onKey, true)
    return () => window.removeEventListener('keydown', onKey, true)
  }, [onClose])

  const moves: Record<string, (d: string) => string> = {
    ArrowLeft: (d) => addDaysIso(d, -1), ArrowRight: (d) => addDaysIso(d, 1), ArrowUp: (d) => addDaysIso(d, -7), ArrowDown: (d) => addDaysIso(d, 7),
    PageUp: (d) => addMonthsIso(d, -1), PageDown: (d) => addMonthsIso(d, 1),
    Home: (d) => addDaysIso(d, -weekdayFromMonday(d)), End: (d) => addDaysIso(d, 6 - weekdayFromMonday(d)),
  }
  const onKeyDown = (e: KeyboardEvent) => {
    const move = moves[e.key]
    if (!move || !(e.target as HTMLElement).dataset.day) return
    e.preventDefault()
    setFocused(move(focused))
  }
  const allowed = (d: string) => !(min && d < min) && !(max && d > max)
  const heading = monthHeadingIE(year, month)

  return (
    <div ref={grid} role="dialog" aria-label="Choose date" onKeyDown={onKeyDown}
      // A click inside leaves the focus where it is (a browser that does not focus a clicked
      // button would otherwise blur the field and close the calendar before the click lands).
      onMouseDown={(e) => e.preventDefault()}
      className="absolute top-full left-0 z-50 mt-1 w-72 rounded-md border bg-popover p-3 text-popover-foreground shadow-md">
      <div className="mb-2 flex items-center justify-between">
        <button type="button" aria-label="Previous month" className="inline-flex size-8 items-center justify-center rounded-md hover:bg-accent focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring"
          onClick={() => setFocused(addMonthsIso(focused, -1))}><ChevronLeft aria-hidden="true" className="size-4" /></button>
        <p className="text-sm font-medium" aria-live="polite">{heading}</p>
        <button type="button" aria-label="Next month" className="inline-flex size-8 items-center justify-center rounded-md hover:bg-accent focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring"
          onClick={() => setFocused(addMonthsIso(focused, 1))}><ChevronRight aria-hidden="true" className="size-4" /></button>
      </div>
      <table className="w-full border-collapse text-center text-sm" aria-label={heading}>
        <thead>
          <tr>{WEEKDAYS_IE.map(([short, full]) => <th key={full} scope="col" abbr={full} className="pb-1 font-normal text-muted-foreground">{short}</th>)}</tr>
        </thead>
        <tbody>
          {monthWeeks(year, month).map((week, w) => (
            <tr key={w}>
              {week.map((day, i) => (
                <td key={i} className="p-0.5">
                  {day && (
                    <button type="button" data-day={day} tabIndex={day === focused ? 0 : -1} disabled={!allowed(day)}
                      aria-label={longDateIE(day)} aria-pressed={day === selected} aria-current={day === today ? 'date' : undefined}
                      className={cn('inline-flex size-8 items-center justify-center rounded-md hover:bg-accent focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring disabled:opacity-40',
                        day === today && 'font-semibold underline', day === selected && 'bg-primary text-primary-foreground hover:bg-primary/90')}
                      onClick={() => onPick(day)}>
                      {+day.slice(8, 10)}
                    </button>
                  )}
                </td>
              ))}
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  )
}
