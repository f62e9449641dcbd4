import { describe, expect, it } from 'vitest'
import type { LngMatterDetail } from './api'
import { archiveExcerpt, auditActionLabel, letterCategoryLabel, normaliseDetail, ONCE_OFF_STARTING_DRAFT, onceOffTitle, type LoadedLngMatterDetail } from './model'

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
    expect(ONCE_OFF_STARTING_DRAFT).toBe('<p>Dear {{client_name}},</p><p><br></p><p>Re: {{matter_reference}}</p><p><br></p><p><br></p><p>Yours faithfully,</p><p>{{firm_name}}</p>')
  })
})
