import { describe, expect, it } from 'vitest'
import type { LngMatterDetail } from './api'
import { appendFieldToken, archiveExcerpt, auditActionLabel, bodyToDraftHtml, fieldGroupsInOrder, fieldOptionLabel, letterCategoryLabel, normaliseDetail, ONCE_OFF_STARTING_DRAFT, onceOffTitle, type LoadedLngMatterDetail } from './model'

const base = { schema_version: 1, matter_id: 'm1', created_at: '2026-01-01T00:00:00Z', updated_at: '2026-01-01T00:00:00Z' }

describe('letters model', () => {
  it('normalises a loaded detail without touching what is there', () => {
    const bare = normaliseDetail({ ...base, meta: { notes: 'n' } } as LoadedLngMatterDetail)
    expect(bare.recent_letters).toEqual([])
    expect(bare.suggestions).toEqual([])
    expect(bare.meta).toEqual({ notes: 'n', last_generated_at: null, mode: 'quick', catalog_version: '2026.1' })
    const full: LngMatterDetail = { ...base, meta: { mode: 'full', notes: null, last_generated_at: '2026-02-01T00:00:00Z', catalog_version: '2025.9' }, recent_letters: [], suggestions: [] }
    expect(normaliseDetail(full)).toEqual(full)
    expect(normaliseDetail(full).meta).not.toBe(full.meta)
  })

  it.each([
    ['client_updates', 'Client Letters & Updates'],
    ['general_practice', 'General Practice'],
    ['probate_extra', 'probate_extra'],
  ])('labels category %s', (id, label) => {
    expect(letterCategoryLabel(id)).toBe(label)
  })

  it.each([
    ['x'.repeat(500), 'x'.repeat(500)],
    ['x'.repeat(501), `${'x'.repeat(500)}…`],
    ['', ''],
  ])('cuts archive text of length %#', (textIn, want) => {
    expect(archiveExcerpt(textIn)).toBe(want)
  })

  it('derives the workspace texts', () => {
    expect(onceOffTitle('   ')).toBe('Once-off letter')
    expect(onceOffTitle('  Re access ')).toBe('Re access')
    expect(auditActionLabel('generate_once_off')).toBe('Generate_once_off')
    expect(bodyToDraftHtml('Dear A,\n\nThanks\r\nB')).toBe('Dear A,<br><br>Thanks<br>B')
    expect(ONCE_OFF_STARTING_DRAFT).toBe('<p>Dear {{client_name}},</p><p><br></p><p>Re: {{matter_reference}}</p><p><br></p><p><br></p><p>Yours faithfully,</p><p>{{firm_name}}</p>')
    expect(appendFieldToken('<p>a</p><p>b</p>', 'client_name')).toBe('<p>a</p><p>b</p><p>{{client_name}}</p>')
    expect(fieldOptionLabel({ label: 'Address', value: '1 Main Street, Navan, Co. Meath, Ireland' })).toBe('Address — 1 Main Street, Navan, Co')
    expect(fieldOptionLabel({ label: 'Closing', value: '' })).toBe('Closing')
    const f = (key: string, group: string) => ({ key, group })
    expect(fieldGroupsInOrder([f('a', 'Matter'), f('b', 'Firm'), f('c', 'Matter')])).toEqual([
      { group: 'Matter', fields: [f('a', 'Matter'), f('c', 'Matter')] },
      { group: 'Firm', fields: [f('b', 'Firm')] },
    ])
  })
})
