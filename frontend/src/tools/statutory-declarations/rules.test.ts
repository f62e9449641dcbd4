import { describe, expect, it } from 'vitest'
import type { SdaMatterDetail } from './api'
import {
  actionText, blankExecution, categoryLabel, dateInputValue, dateTimeText, DEFAULT_CUSTOM_DRAFT,
  executionStatusLabel, normaliseDetail, storedDate,
} from './rules'

describe('declaration labels', () => {
  it.each([
    ['identity_passport', 'Identity & Passport'],
    ['general_stat_dec', 'General Statutory Declaration'],
    ['custom_blank', 'Custom Blank'],
    ['lease_surrender', 'lease_surrender'],
  ])('category %s reads %s', (id, label) => expect(categoryLabel(id)).toBe(label))

  it('statuses and audit actions', () => {
    expect(executionStatusLabel('commissioned')).toBe('Commissioned / sworn')
    expect(executionStatusLabel('lost')).toBe('lost')
    expect(actionText('generate_custom_blank')).toBe('Generate Custom Blank')
  })
})

describe('execution record', () => {
  it('a declaration without a record starts pending before a commissioner for oaths', () => {
    const r = blankExecution('g1', new Date('2026-03-05T10:00:00Z'))
    expect(r).toMatchObject({ id: '', generated_declaration_id: 'g1', status: 'pending', commissioner_type: 'commissioner_for_oaths', signed_at: null })
    expect(r.created_at).toBe('2026-03-05T10:00:00.000Z')
  })

  it.each([
    ['2026-03-05T12:00:00Z', '2026-03-05'],
    [null, ''],
  ])('date input of %s is %s', (stored, shown) => expect(dateInputValue(stored)).toBe(shown))

  it('a chosen day is stored at noon; a cleared one as null', () => {
    expect(storedDate('2026-03-05')).toBe('2026-03-05T12:00:00Z')
    expect(storedDate('')).toBeNull()
  })
})

describe('drafts and details', () => {
  it('the custom blank starts with the statutory shell and the commissioner block', () => {
    expect(DEFAULT_CUSTOM_DRAFT.startsWith('<p><strong>STATUTORY DECLARATION</strong></p><p><br></p><p>I, {{declarant_name}}, of')).toBe(true)
    expect(DEFAULT_CUSTOM_DRAFT.endsWith('<p>Before me:</p><p>{{commissioner_block}}</p>')).toBe(true)
  })

  it('a detail without lists or meta values is completed', () => {
    const d = normaliseDetail({ matter_id: 'm1', meta: {} } as unknown as SdaMatterDetail)
    expect(d.recent_declarations).toEqual([])
    expect(d.suggestions).toEqual([])
    expect(d.meta.mode).toBe('quick')
    expect(d.meta.catalog_version).toBe('2026.1')
  })

  it.each([
    ['', '—'],
    ['not a date', 'not a date'],
  ])('date and time of %j read %j', (value, shown) => expect(dateTimeText(value)).toBe(shown))

  it('formats a real instant as the Irish date and time', () => {
    expect(dateTimeText('2026-03-05T10:07:00Z')).toMatch(/^05 Mar 2026 \d\d:\d\d$/)
  })
})
