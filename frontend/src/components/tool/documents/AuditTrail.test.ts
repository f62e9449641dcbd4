import { createElement } from 'react'
import { describe, expect, it, vi } from 'vitest'
import { expectListShowsEachAnswer } from '../../../lib/testListAnswers'
import { screenEachTest } from '../../../lib/testRoot'
import AuditTrail, { auditDetailsText, entryItemTitle, useAuditLog, type AuditEntry } from './AuditTrail'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
vi.mock('sonner', () => ({ toast }))

const { screen } = screenEachTest()

describe('auditDetailsText', () => {
  it.each([
    ['{"title":"Registration lodged"}', 'Registration lodged'],
    ['{"deadline_id":"db9ff22a-d5b1-4dda-b0b4-c729ba60d203","due_date":"2026-12-18","done":true,"title":"Completion"}', 'Completion · Due date: 2026-12-18 · Done: yes'],
    ['{"changes":{"a":1},"count":3}', 'Count: 3'],
    ['Moved by hand', 'Moved by hand'],
    ['', ''],
    [null, ''],
  ])('%s reads as %s', (details, text) => expect(auditDetailsText(details)).toBe(text))

  it('names a stored code by the tool\'s own label for it', () => {
    const label = (key: string, value: string) => (key === 'status' && value === 'pending_fulfilment' ? 'Pending fulfilment' : undefined)
    expect(auditDetailsText('{"status":"pending_fulfilment","title":"Discharge"}', label)).toBe('Discharge · Status: Pending fulfilment')
    expect(auditDetailsText('{"status":"fulfilled"}', label)).toBe('Status: fulfilled')
  })
})

// An entry is named by its item's title while the item is live, else by the
// title its "create" entry holds; a "create" entry names it in its details,
// and so is named once.
describe('entryItemTitle', () => {
  type Entry = AuditEntry & { item_id: string | null }
  const entry = (id: string, action: string, item_id: string | null, details_json: string | null = null): Entry =>
    ({ id, action, item_id, details_json, created_at: '2027-01-02T09:00:00Z' })
  const trail: Entry[] = [
    entry('a5', 'update', 'gone-blank', '{"status":"active"}'),
    entry('a4', 'create', 'gone-blank', '{"title":"  "}'),
    entry('a3', 'delete', 'gone'),
    entry('a2', 'update', 'gone', '{"status":"fulfilled"}'),
    entry('a1', 'create', 'gone', '{"title":" Keys to the side gate "}'),
    entry('b2', 'update', 'live', '{"status":"breached"}'),
    entry('b1', 'create', 'live', '{"title":"Discharge of mortgage"}'),
    entry('f1', 'create', 'live-blank', '{"title":""}'),
    entry('c1', 'update', 'unknown', '{"status":"draft"}'),
    entry('d1', 'update', null, '{"status":"draft"}'),
    entry('e1', 'delete', 'broken'),
    entry('e0', 'create', 'broken', 'not json'),
  ]
  const live: Record<string, string> = { live: 'Discharge of mortgage (renamed)', 'live-blank': 'Vacant possession' }
  it.each([
    ['a deleted item\'s delete, by the title it was created with', 'a3', 'Keys to the side gate'],
    ['a deleted item\'s update, likewise', 'a2', 'Keys to the side gate'],
    ['a deleted item\'s create, which shows its title itself', 'a1', undefined],
    ['a live item\'s update, by its title now', 'b2', 'Discharge of mortgage (renamed)'],
    ['a live item\'s create, which shows its title itself', 'b1', undefined],
    ['a live item\'s create that holds no title, by its title now', 'f1', 'Vacant possession'],
    ['an item created with a blank title', 'a5', undefined],
    ['an item whose creation is not in the trail', 'c1', undefined],
    ['an entry of no item', 'd1', undefined],
    ['an item whose creation details do not read', 'e1', undefined],
  ])('names %s', (_name, id, title) => {
    const e = trail.find((x) => x.id === id)!
    expect(entryItemTitle(trail, e, (x) => x.item_id, (item) => live[item])).toBe(title)
  })
})

describe('AuditTrail', () => {
  // As a History tab shows it: the trail read through `useAuditLog`, its
  // failure the back end's reason as the toast.
  it('shows each answer as it is, and claims no empty trail before it has answered', async () => {
    const read = vi.fn<() => Promise<AuditEntry[]>>()
    function Trail() {
      const log = useAuditLog(['a-tool', 'audit', 'm1'], read)
      return createElement(AuditTrail, { entries: log.data, failed: log.error, testId: 'a-tool-audit' })
    }
    const reason = 'Database error: disk I/O error'
    await expectListShowsEachAnswer({ root: screen.root, read, screen: createElement(Trail), rows: [{ id: 'a1', action: 'template_saved', created_at: '2026-03-05T10:00:00Z' }],
      row: 'Template saved', empty: 'No audit entries yet.', toastError: toast.error, said: [reason], reason, reading: 'Audit trail' })
  })
})
