import { describe, expect, it } from 'vitest'
import { normaliseDetail, type DdMatterDetail, type DiaryReminder } from './api'
import {
  diaryCategoryLabels, dueReminderBatch, deadlineRiskLevel, eventDay, matterStatuses, monthGrid, newDeadline, parseOffsets, priorities, reminderToast,
  riskLevels, sources, statuses, suggestionReasonText,
} from './model'

const now = new Date('2025-06-02T12:00:00')
const dl = (due: string | null, priority: 'low' | 'normal' | 'high' | 'critical' = 'normal', status: 'pending' | 'completed' | 'postponed' = 'pending') =>
  ({ due_date: due, priority, status, risk_level: 'low' as const })

describe('effective risk', () => {
  it.each([
    [dl('2025-06-04', 'high'), 'high'],
    [dl('2025-06-04'), 'medium'],
    [dl('2025-06-01'), 'high'],
    [dl('2025-06-01', 'high'), 'critical'],
    // A day stored without leading zeros is the day it names, overdue as any other.
    [dl('2025-6-1'), 'high'],
    [dl('2025-6-1', 'high'), 'critical'],
    [dl('2025-06-01', 'normal', 'completed'), 'medium'],
    [dl('2025-06-08'), 'medium'],
    [dl('2025-07-30'), 'low'],
    [dl(null, 'critical'), 'critical'],
    [dl(null), 'low'],
  ])('%o shows %s', (d, want) => expect(deadlineRiskLevel(d, now)).toBe(want))
})

// The pickers offer each code set in its own order, every stored text under
// the label a solicitor reads; "Auto-synced" is a label, never a stored text.
describe('the code sets a picker offers', () => {
  it.each([
    ['priority', priorities, [['low', 'Low'], ['normal', 'Normal'], ['high', 'High'], ['critical', 'Critical']]],
    ['status', statuses, [['pending', 'Pending'], ['completed', 'Completed'], ['postponed', 'Postponed']]],
    ['source', sources, [['manual', 'Manual'], ['auto', 'Auto-synced'], ['suggested', 'Suggested']]],
    ['risk', riskLevels, [['low', 'Low'], ['medium', 'Medium'], ['high', 'High'], ['critical', 'Critical']]],
    ['diary status', matterStatuses, [['draft', 'Draft'], ['active', 'Active'], ['monitoring', 'Monitoring'], ['complete', 'Complete'], ['archived', 'Archived']]],
    ['category', diaryCategoryLabels, [
      ['general', 'General'], ['conveyancing', 'Conveyancing'], ['stamp_duty', 'Stamp duty'], ['litigation', 'Litigation'], ['searches', 'Searches'],
      ['undertakings', 'Undertakings'], ['probate', 'Probate'], ['court', 'Court'], ['compliance', 'Compliance'], ['finance', 'Finance'],
    ]],
  ])('%s', (_, table, want) => expect(table).toEqual(want))
})

// The new-deadline form starts from the values the back end gives a new
// deadline and its table's column defaults, so a deadline saved untouched
// from the form is stored as one made anywhere else.
describe('a new deadline', () => {
  it('carries the diary\'s defaults, a fresh id and both times now', () => {
    const at = new Date('2025-03-01T09:00:00.250Z')
    const d = newDeadline('m1', at)
    expect(d.id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/)
    expect(newDeadline('m1', at).id).not.toBe(d.id)
    expect(d).toEqual({
      id: d.id, matter_id: 'm1', title: '', description: '', due_date: null, due_time: null, category: 'general', priority: 'normal',
      status: 'pending', assigned_profile_id: null, source_type: 'manual', source_tool: 'manual', source_ref: null, source_key: null,
      recurrence_rule_json: null, recurrence_parent_id: null, tool_links_json: [], risk_level: 'medium', is_critical_path: false,
      completed_at: null, completed_by_profile_id: null, postponed_to: null, postpone_reason: null, postponed_at: null,
      visibility: 'internal', sort_order: 0, created_at: '2025-03-01T09:00:00.250Z', updated_at: '2025-03-01T09:00:00.250Z',
    })
  })
})

describe('offsets field', () => {
  it.each([
    [' 14 , 7 ,x, 3d', [14, 7, 3]],
    ['7,x,2', [7, 2]],
    ['x', [5]],
    ['', [5]],
    ['10d', [10]],
    ['7, 3000000000, -3000000000', [7, 2147483647, -2147483648]],
  ])('%s saves %o', (text, want) => expect(parseOffsets(text, [5])).toEqual(want))
})

describe('a suggestion\'s reason', () => {
  it.each([
    ['Triggered by contract_signed', 'Triggered by the contract signed date'],
    ['Triggered by execution_date', 'Triggered by the execution date'],
    ['Triggered by stamp_duty_due', 'Triggered by the stamp duty due date'],
    ['Triggered by completion', 'Triggered by the completion date'],
    ['Triggered by instruction_date', 'Triggered by the instruction date'],
    ['Triggered by lease_renewal', 'Triggered by lease renewal'],
    ['Chosen by hand', 'Chosen by hand'],
  ])('%s reads %s', (reason, want) => expect(suggestionReasonText(reason)).toBe(want))
})

describe('reminder alerts', () => {
  const r = (id: string, date: string, status = 'pending'): DiaryReminder =>
    ({ id, deadline_id: 'd', matter_id: 'm', deadline_title: `T${id}`, reminder_date: date, offset_days: 1, status, matter_title: 'Main St', matter_reference: 'R1', due_date: null })
  it('batches only the pending reminders due by today', () => {
    const b = dueReminderBatch([r('a', '2025-06-01'), r('b', '2025-06-02'), r('c', '2025-06-03'), r('d', '2025-06-01', 'dismissed')], '2025-06-02')
    expect(b?.key).toBe('a,b')
    expect(reminderToast(b!.due)).toEqual({ title: '2 deadline reminders due', description: 'Open Deadline & Diary Tracker to review.' })
    expect(reminderToast([r('a', '2025-06-01')])).toEqual({ title: 'Deadline reminder: Ta', description: 'Main St (R1)' })
    expect(dueReminderBatch([r('c', '2025-06-03')], '2025-06-02')).toBeNull()
  })
  // A matter with no reference gives its title alone, never "Main St ()".
  it.each([
    ['R1', 'Main St (R1)'],
    ['', 'Main St'],
    ['   ', 'Main St'],
    [null, 'Main St'],
    [undefined, 'Main St'],
  ])('one due reminder with the reference %j reads %s', (ref, description) => {
    const one = { ...r('a', '2025-06-01'), matter_reference: ref } as DiaryReminder
    expect(reminderToast([one])).toEqual({ title: 'Deadline reminder: Ta', description })
  })
})

// The day an event is drawn on, as the back end reads the date it sends.
describe('an event\'s day', () => {
  it.each([
    ['2026-03-05', '2026-03-05'],
    ['2026-3-5', '2026-03-05'],
    ['2026-03-05T09:30:00Z', '2026-03-05'],
  ])('%s falls on %s', (date, day) => expect(eventDay({ date })).toBe(day))
})

describe('month grid', () => {
  it('runs Monday to Sunday around the month', () => {
    const days = monthGrid('2025-06-15')
    expect(days[0]).toBe('2025-05-26')
    expect(days[days.length - 1]).toBe('2025-07-06')
    expect(days.length % 7).toBe(0)
  })
})

// A document stored before a field was added, or written by hand, reads with
// the field's default; a field the document holds is never replaced by one.
describe('a loaded diary document', () => {
  const bare = { schema_version: 1, matter_id: 'm1', meta: {}, property: {}, deadlines: [{ id: 'd1' }], created_at: 't', updated_at: 't' }
  const full = {
    ...bare,
    meta: { status: 'active', notes: 'Watch the closing date', catalog_version: '2025.2', last_synced_at: '2027-01-02T10:00:00Z', simple_view: true },
    property: { address: '4 Quarry Lane', county: 'Cork', eircode: 'T12 AB34' },
    deadlines: [{ id: 'd1', matter_id: 'm1', title: 'Lodge return', description: 'By ROS', category: 'stamp_duty', source_tool: 'stamp-duty', visibility: 'client', sort_order: 3, tool_links_json: [{ tool_id: 'stamp-duty' }] }],
  }
  it.each([
    ['with none of its optional fields', bare, {
      meta: { status: 'draft', notes: null, catalog_version: '2026.1', last_synced_at: null, simple_view: false },
      property: { address: '', county: null, eircode: null },
      deadline: { id: 'd1', matter_id: '', title: '', description: '', category: 'general', source_tool: 'manual', visibility: 'internal', sort_order: 0, tool_links_json: [] },
    }],
    ['with every field set', full, { meta: full.meta, property: full.property, deadline: full.deadlines[0] }],
  ])('%s', (_, stored, want) => {
    const got = normaliseDetail(stored as unknown as DdMatterDetail)
    expect(got.meta).toEqual(want.meta)
    expect(got.property).toEqual(want.property)
    expect(got.deadlines).toEqual([want.deadline])
  })
})
