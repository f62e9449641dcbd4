// An execution step's status, as every tool with an execution checklist
// records it (leasehold, wills, separation).
import type { ExecutionStepStatus } from '../../api/generated/records'
import { todayIso } from '../../lib/dates'

type Step = { status: ExecutionStepStatus; completed_at?: string | null }

/** Choosing complete dates the step today (the user's day); another status keeps its date. */
export function withExecutionStatus<T extends Step>(item: T, status: ExecutionStepStatus, now = new Date()): T {
  return { ...item, status, completed_at: status === 'complete' ? todayIso(now) : item.completed_at }
}
