// "Today" on every screen is the user's calendar day: just after midnight in
// Irish summer time the UTC day is still the day before, and a default date,
// an overdue light or the next key date taken from it would be a day behind.
import { describe, expect, it } from 'vitest'
import { inDublinAt } from '../test/dublinClock'
import { todayIso } from './dates'
import { nextKeyDate } from './matters'
import { newTimeEntry } from '../tools/time-billing/model'
import { newQuery, withReply } from '../tools/leasehold-mud/model'
import { withExecutionStatus } from '../components/tool/executionStep'
import type { ExecutionChecklistItem } from '../tools/leasehold-mud/api'
import { reminderRows, withSearchStatus } from '../tools/searches-due-diligence/rules'
import type { SddActionItem, SddDetail, SearchItem } from '../tools/searches-due-diligence/api'
import { newGift } from '../tools/inheritance-tax/model'
import type { InheritanceTaxDetail } from '../tools/inheritance-tax/api'
import { isOverdue, markedBreached, newUndertaking, undertakingTrafficLight } from '../tools/undertakings-register/model'
import { deadlineRiskLevel } from '../tools/deadline-diary/model'

const search = { key: 's', visible: true, status: 'ordered', ordered_date: '2026-06-17', expected_turnaround_days: 14, received_date: null, reviewed_date: null } as SearchItem
const dueYesterday = { ...newUndertaking('m'), status: 'active' as const, due_date: '2026-07-01' }

// Each read at 23:30 UTC on 1 July 2026, half past midnight on 2 July in Dublin.
const cases: [string, () => unknown, unknown][] = [
  ['today itself', () => todayIso(), '2026-07-02'],
  ['a new time entry', () => newTimeEntry('t', 'm', []).entry_date, '2026-07-02'],
  ['a leasehold reply', () => withReply(newQuery(), 'Replied').replied_at, '2026-07-02'],
  ['a leasehold step completed', () => withExecutionStatus({ status: 'pending', completed_at: null } as unknown as ExecutionChecklistItem, 'complete').completed_at, '2026-07-02'],
  ['a search marked received', () => withSearchStatus(search, 'received').received_date, '2026-07-02'],
  ['a search reminder due yesterday', () => reminderRows([{ kind: 'ordered_no_date', search_key: 's', title: 's' } as SddActionItem], { searches: [search] } as SddDetail, 14)[0].overdue, true],
  ['a new lifetime gift', () => newGift({ deceased: { full_name: 'Seán Ó Briain' } } as InheritanceTaxDetail).gift_date, '2026-07-02'],
  ['an undertaking due yesterday: overdue', () => isOverdue(dueYesterday), true],
  ['an undertaking due yesterday: light', () => undertakingTrafficLight(dueYesterday), 'red'],
  ['an undertaking marked breached', () => markedBreached(dueYesterday).breach_date, '2026-07-02'],
  ['a deadline due yesterday', () => deadlineRiskLevel({ priority: 'normal', status: 'pending', due_date: '2026-07-01', risk_level: 'low' }), 'high'],
  ['the next key date', () => nextKeyDate({ contract_signed: '2026-07-01', completion: '2026-07-09' }), '2026-07-09'],
]

describe("today is the user's day", () => {
  it.each(cases)('%s', (_, read, expected) => {
    expect(inDublinAt('2026-07-01T23:30:00Z', read)).toEqual(expected)
  })
})
