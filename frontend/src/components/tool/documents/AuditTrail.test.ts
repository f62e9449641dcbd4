import { describe, expect, it } from 'vitest'
import { auditDetailsText } from './AuditTrail'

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
