import { describe, expect, it } from 'vitest'
import type { ExecutionStepStatus } from '../../api/generated/records'
import { withExecutionStatus } from './executionStep'

const now = new Date('2026-03-05T12:00:00Z')
const step = (status: ExecutionStepStatus, completed_at: string | null) =>
  ({ key: 'sign', label: 'Sign', status, responsible_party: 'Vendor solicitor', completed_at, notes: 'n' })

describe('an execution step given a status', () => {
  it.each<[ExecutionStepStatus, string | null, ExecutionStepStatus, string | null]>([
    ['pending', null, 'complete', '2026-03-05'],
    ['pending', '2026-01-01', 'complete', '2026-03-05'],
    ['complete', '2026-01-01', 'complete', '2026-03-05'],
    ['complete', '2026-01-01', 'na', '2026-01-01'],
    ['complete', '2026-01-01', 'pending', '2026-01-01'],
    ['na', null, 'pending', null],
  ])('%s (%s) made %s is dated %s', (from, date, to, expected) => {
    expect(withExecutionStatus(step(from, date), to, now)).toEqual(step(to, expected))
  })
})
