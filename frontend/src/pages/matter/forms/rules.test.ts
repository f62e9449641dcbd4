import { describe, expect, it } from 'vitest'
import type { OfficialForm } from '../../../api/officialForms'
import {
  RECENT_FORMS_KEY, exportNotice, filterForms, groupByCategory, officeSuiteNeed, pickFormFromParam, previewExcerpt,
  readRecentForms, recordRecentForm, tierLabel, tierSummary,
} from './rules'

function form(short_code: string, category: string, fetch_tier = 'bundle', display_name = short_code): OfficialForm {
  return {
    id: `of-${short_code.toLowerCase()}-001`, short_code, display_name, category, fetch_tier, source_url: null, file_format: 'docx',
    file_path: null, placeholder_map: {}, detected_placeholders: [], version_label: `${short_code} 2026`, last_fetched: null,
    is_stale: false, created_at: '', updated_at: '',
  }
}

function memoryStore(initial?: string) {
  const m = new Map<string, string>()
  if (initial !== undefined) m.set(RECENT_FORMS_KEY, initial)
  return { getItem: (k: string) => m.get(k) ?? null, setItem: (k: string, v: string) => void m.set(k, v), raw: m }
}

const catalogue = [
  form('ENGAGEMENT', 'conveyancing'),
  form('LR_17_3', 'conveyancing', 'fetch', 'LR Form 17 — Transfer'),
  form('LR_FORM_3', 'conveyancing', 'fetch', 'LR Form 3 — First registration'),
  form('SD1', 'conveyancing', 'link', 'Stamp Duty Return (SD1)'),
  form('CA24', 'probate'),
  form('RTB_HAP', 'tenancy'),
]

describe('recently used forms', () => {
  it('treats an unreadable value as empty and stores a one-element list', () => {
    const s = memoryStore('not json')
    expect(readRecentForms(s)).toEqual([])
    expect(recordRecentForm(s, 'a')).toEqual(['a'])
    expect(JSON.parse(s.raw.get(RECENT_FORMS_KEY)!)).toEqual(['a'])
  })
  it('moves a chosen form to the front without duplicates and keeps five', () => {
    const s = memoryStore(JSON.stringify(['a', 'b', 'c', 'd', 'e']))
    expect(recordRecentForm(s, 'c')).toEqual(['c', 'a', 'b', 'd', 'e'])
    expect(recordRecentForm(s, 'f')).toEqual(['f', 'c', 'a', 'b', 'd'])
  })
})

describe('the catalogue on screen', () => {
  it('searches name, code and version and groups by first-seen category', () => {
    expect(filterForms(catalogue, '  lr form ').map((f) => f.short_code)).toEqual(['LR_17_3', 'LR_FORM_3'])
    expect(filterForms(catalogue, 'ca24 2026').map((f) => f.short_code)).toEqual(['CA24'])
    expect(groupByCategory(catalogue).map((g) => g.label)).toEqual(['Conveyancing', 'Probate', 'Tenancy / RTB'])
    expect(groupByCategory([form('X', 'odd')])[0].label).toBe('odd')
  })
  it('counts live forms and the rest', () => {
    expect(tierSummary(catalogue)).toEqual({ live: 2, other: 4 })
    expect(tierSummary(catalogue.filter((f) => f.category === 'tenancy'))).toEqual({ live: 0, other: 1 })
    expect(tierLabel('link')).toBe('Cannot fetch — file online')
    expect(tierLabel('weird')).toBe('weird')
  })
  it.each([
    ['LR_FORM_3', 'LR_FORM_3'],
    ['sd1', 'SD1'],
    ['of-ca24-001', 'CA24'],
    ['first registration', 'LR_FORM_3'],
    ['nothing like it', null],
  ])('the form parameter %s picks %s', (param, code) => {
    expect(pickFormFromParam(catalogue, param)?.short_code ?? null).toBe(code)
  })
  it('cuts the text preview at 2000 characters', () => {
    expect(previewExcerpt('x'.repeat(2001))).toBe(`${'x'.repeat(2000)}…`)
    expect(previewExcerpt('x'.repeat(2000))).toBe('x'.repeat(2000))
  })
})

describe('exports', () => {
  it.each<[('word' | 'pdf'), string, 'doc' | 'pdf' | null]>([
    ['word', 'doc', 'doc'],
    ['pdf', 'doc', 'doc'],
    ['pdf', 'docx', 'pdf'],
    ['word', 'docx', null],
    ['pdf', 'pdf', null],
    ['pdf', 'PDF', null],
  ])('a %s export of a %s form needs the office suite: %s', (format, fileFormat, need) => {
    expect(officeSuiteNeed(format, fileFormat)).toBe(need)
  })
  const report = (m: number, k: number) => ({ tier: 'merge', applied: ['a', 'b'], planned: [], skipped_missing_data: Array(m).fill('m'), skipped_needle_not_found: Array(k).fill('k'), notes: [] })
  it('says how the export went', () => {
    const base = { path: '/x/Letter.pdf', docx_path: '/x/Letter.docx', pdf_path: '/x/Letter.pdf' }
    expect(exportNotice('pdf', { ...base, pdf_engine: 'simple', fill_report: report(0, 0) })).toMatchObject({ kind: 'warning', title: 'PDF used simple layout (LibreOffice not available)', durationMs: 12000, settingsAction: true })
    // The simple layout is told first, over a fill that was only partial.
    expect(exportNotice('pdf', { ...base, pdf_engine: 'simple', fill_report: report(1, 2) })).toMatchObject({ kind: 'warning', title: 'PDF used simple layout (LibreOffice not available)' })
    expect(exportNotice('pdf', { ...base, pdf_engine: 'libreoffice', fill_report: report(1, 2) })).toMatchObject({ title: 'PDF via LibreOffice with partial fill — review before use', description: 'Applied 2; missing 1; not found 2. Letter.pdf' })
    expect(exportNotice('word', { ...base, path: base.docx_path, pdf_engine: 'simple', fill_report: report(0, 1) })).toMatchObject({ kind: 'warning', title: 'Word exported with partial fill — review before use', description: 'Applied 2; missing data 0; needle/widget not found 1. Letter.docx' })
    expect(exportNotice('pdf', { ...base, pdf_engine: 'libreoffice', fill_report: report(0, 0) })).toMatchObject({ kind: 'success', title: 'PDF generated via LibreOffice — opening file', description: 'Letter.pdf' })
    expect(exportNotice('pdf', { ...base, fill_report: report(0, 0) })).toMatchObject({ kind: 'success', title: 'PDF exported — opening file' })
    expect(exportNotice('word', { ...base, path: base.docx_path, pdf_engine: 'libreoffice' })).toMatchObject({ title: 'Word exported — opening file (also in Documents → Files)' })
  })
})
