// Recalculating an input shortly after it last changed: a newer change
// within the wait cancels the pending call, and only the answer to the
// latest input is taken. A failed calculation hands its reason to
// `onFailed` when given (a deed whose date the rates are not held for is
// refused in words), and is otherwise ignored.
import { useEffect, useRef } from 'react'
import { errorText } from '../../lib/errorText'
import type { CalculationInput, CalculationResult } from './api'

export function useLiveCalculation(
  input: CalculationInput | null,
  executionDate: string | null,
  delayMs: number,
  calculate: (input: CalculationInput, executionDate: string | null) => Promise<CalculationResult>,
  onResult: (r: CalculationResult, input: CalculationInput, executionDate: string | null) => void,
  onStart?: () => void,
  onSettled?: () => void,
  onFailed?: (words: string, input: CalculationInput, executionDate: string | null) => void,
): void {
  // The input's text is the trigger, so a new object with the same content
  // (a save's answer, a result put into the document) starts nothing.
  const key = input ? JSON.stringify(input) : null
  const run = useRef(0)
  const latest = useRef({ input, executionDate, calculate, onResult, onStart, onSettled, onFailed })
  latest.current = { input, executionDate, calculate, onResult, onStart, onSettled, onFailed }
  useEffect(() => {
    if (key === null) return
    const mine = ++run.current
    const t = setTimeout(() => {
      const { input: now, executionDate: date, calculate: calc, onResult: take, onStart: start } = latest.current
      if (!now) return
      start?.()
      calc(now, date)
        .then((r) => { if (mine === run.current) take(r, now, date) }, (err) => {
          if (mine === run.current) latest.current.onFailed?.(errorText(err, 'The duty could not be calculated.'), now, date)
        })
        .finally(() => { if (mine === run.current) latest.current.onSettled?.() })
    }, delayMs)
    return () => clearTimeout(t)
  }, [key, executionDate, delayMs])
}
