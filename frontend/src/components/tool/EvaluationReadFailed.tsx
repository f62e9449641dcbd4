// A tool's evaluation of its stored document that could not be read, said so
// with the reason and "Try again": its cards and figures left out without a
// word would read as a matter with nothing to evaluate.
import { ReadFailedLine } from '../StatusReadFailed'
import type { EvaluationRead } from './useToolDocument'

export function EvaluationReadFailed({ read, what, testId = 'evaluation-read-failed' }: { read: EvaluationRead; what: string; testId?: string }) {
  if (!read.evaluationError) return null
  return <ReadFailedLine what={what} error={read.evaluationError} retrying={read.evaluationRetrying} onRetry={read.retryEvaluation} testId={testId} className="rounded-md border border-dashed p-3 text-destructive" />
}
