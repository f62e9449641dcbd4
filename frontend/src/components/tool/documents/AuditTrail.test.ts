import { createElement } from 'react'
import { describe, expect, it, vi } from 'vitest'
import { expectListShowsEachAnswer } from '../../../lib/testListAnswers'
import { screenEachTest } from '../../../lib/testRoot'
import AuditTrail, { auditDetailsText, useAuditLog, type AuditEntry } from './AuditTrail'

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
