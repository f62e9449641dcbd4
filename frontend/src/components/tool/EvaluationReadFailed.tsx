// A tool's evaluation of its stored document that could not be read, said so
// with the reason and "Try again": its cards and figures left out without a
// word would read as a matter with nothing to evaluate.
import { ReadFailedLine } from '../StatusReadFailed'
import type { EvaluationRead } from './useToolDocument'

/** `withReason` false for a tool whose screens never show the back end's words. */
export function EvaluationReadFailed({ read, what, testId = 'evaluation-read-failed', withReason = true }: { read: EvaluationRead; what: string; testId?: string; withReason?: boolean }) {
  if (!read.evaluationError) return null
  return <ReadFailedLine what={what} error={read.evaluationError} retrying={read.evaluationRetrying} onRetry={read.retryEvaluation} testId={testId} withReason={withReason} className="rounded-md border border-dashed p-3 text-destructive" />
}
