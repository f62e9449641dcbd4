// What the day-first date field and the 24-hour time field share: the text
// being typed is kept as typed while it does not yet read, a new stored value
// replaces it unless the text already reads as that value, and a text that
// cannot be taken is pointed out under the field (an unfinished one only once
// the user has left the field, not while typing it).
import { useEffect, useId, useState } from 'react'

export type FieldReading = { ok: true; value: string } | { ok: false; complete: boolean }

export function useTypedField(stored: string, show: (value: string) => string, read: (text: string) => FieldReading) {
  const [text, setText] = useState(() => show(stored))
  const [left, setLeft] = useState(false)
  const hintId = `${useId()}-hint`

  useEffect(() => {
    setText((t) => {
      const r = read(t)
      return r.ok && r.value === stored ? t : show(stored)
    })
    // `show` and `read` are fixed readers of the field's kind; only a new stored value resets the text.
  }, [stored])

  const reading = read(text)
  /** Why the text is not taken, for an unreadable text; a readable one is the caller's to judge. */
  const unreadable = (hint: string) => (!reading.ok && (reading.complete || left) ? hint : null)
  /** The text box's own marks for a problem (or none): invalid, and described by the hint under it. */
  const marks = (problem: string | null, describedBy?: string, ariaInvalid?: boolean | 'true' | 'false' | 'grammar' | 'spelling') => ({
    'aria-invalid': problem ? true : ariaInvalid,
    'aria-describedby': [describedBy, problem ? hintId : null].filter(Boolean).join(' ') || undefined,
  })
  /** A typed change: kept as typed, and no longer pointed out as unfinished. */
  const typed = (t: string) => {
    setText(t)
    setLeft(false)
    return read(t)
  }
  return { text, setText, setLeft, reading, unreadable, marks, typed, hintId }
}

export function FieldProblem({ id, problem }: { id: string; problem: string | null }) {
  return problem ? <p id={id} role="alert" className="mt-1 text-sm text-destructive">{problem}</p> : null
}
