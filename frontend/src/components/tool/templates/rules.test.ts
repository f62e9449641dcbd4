import { describe, expect, it } from 'vitest'
import { categoryLabelOf, displayDateTime, failureToastText, groupCatalog, isFirmTemplate, mapperTokens, pathFileName, splitLibrary, withTokenMapped, type FieldEntry, type LibraryTemplate } from './rules'

const categories = [{ id: 'client_updates', label: 'Client Letters & Updates' }]

function tpl(id: string, over: Partial<LibraryTemplate> = {}): LibraryTemplate {
  return { id, title: id, category: 'client_updates', source_type: 'builtin_text', body_template: '', file_path: null, is_system: true, is_favourite: false, is_customised: false, customisation_status: 'default', ...over }
}

describe('template rules', () => {
  it('labels categories and finds firm templates', () => {
    expect(categoryLabelOf(categories, 'client_updates')).toBe('Client Letters & Updates')
    expect(categoryLabelOf(categories, 'wills_misc')).toBe('wills_misc')
    expect(isFirmTemplate(tpl('a', { source_type: 'uploaded_docx', customisation_status: 'default' }))).toBe(true)
    expect(isFirmTemplate(tpl('b', { customisation_status: 'firm_docx' }))).toBe(true)
    expect(isFirmTemplate(tpl('c', { customisation_status: 'firm_text' }))).toBe(false)
  })

  it('filters by category and puts the firm templates apart, each in the given order', () => {
    const list = [tpl('b1'), tpl('f1', { customisation_status: 'firm_docx' }), tpl('x', { category: 'chase_reminder' }), tpl('f2', { source_type: 'uploaded_docx' }), tpl('b2')]
    const all = splitLibrary(list, null)
    expect(all.shown.map((t) => t.id)).toEqual(['b1', 'f1', 'x', 'f2', 'b2'])
    expect(all.firm.map((t) => t.id)).toEqual(['f1', 'f2'])
    expect(all.builtIn.map((t) => t.id)).toEqual(['b1', 'x', 'b2'])
    expect(splitLibrary(list, 'chase_reminder').shown.map((t) => t.id)).toEqual(['x'])
    expect(splitLibrary(list, 'bank_lender_revenue').shown).toEqual([])
  })

  it('lists detected tokens, else the braced and bracketed texts of the body', () => {
    const detected = [{ raw_token: '<<Client>>', normalised_key: 'client', mapped_field_key: 'client_name', confidence: 80 }]
    expect(mapperTokens({ detected_placeholders: detected, body_template: '{{x}}' })).toBe(detected)
    expect(mapperTokens({ detected_placeholders: [], body_template: 'Dear {{client_name}}, re [Property Address] {single}' })).toEqual([
      { raw_token: '{{client_name}}', normalised_key: 'client_name', mapped_field_key: null, confidence: 50 },
      { raw_token: '[Property Address]', normalised_key: 'property_address', mapped_field_key: null, confidence: 50 },
    ])
    // Empty brackets name no field: no row to map.
    expect(mapperTokens({ detected_placeholders: [], body_template: 'Sign here: [] or {{}} then [Name]' }).map((t) => t.raw_token)).toEqual(['[Name]'])
    // A token the text uses again is one row, as the back end detects it once: one map entry, one select.
    expect(mapperTokens({ detected_placeholders: null, body_template: 'I, {{testator_name}}, dated [Date]. Signed {{testator_name}} on [Date]; [date]' }).map((t) => t.raw_token))
      .toEqual(['{{testator_name}}', '[Date]', '[date]'])
  })

  it('maps a token afresh and keeps the other tokens\' entries', () => {
    const stored = {
      '{{client_name}}': { field_key: 'client_name', fallback: 'the client', format: 'upper' },
      '[Date]': { field_key: 'today', fallback: '', format: 'long_date' },
    }
    const next = withTokenMapped(stored, '{{client_name}}', 'matter_title')
    expect(next).toEqual({
      '{{client_name}}': { field_key: 'matter_title', fallback: '', format: 'plain' },
      '[Date]': { field_key: 'today', fallback: '', format: 'long_date' },
    })
    expect(withTokenMapped(next, '[New]', 'firm_name')['[New]']).toEqual({ field_key: 'firm_name', fallback: '', format: 'plain' })
    // The working map the screen holds is never changed in place.
    expect(stored['{{client_name}}'].field_key).toBe('client_name')
  })

  it.each([
    ['', '—'],
    [null, '—'],
    ['not a date', 'not a date'],
    ['note 2', 'note 2'],
    ['March 3, 2026', 'March 3, 2026'],
  ])('shows the stored time %s as %s', (value, want) => {
    expect(displayDateTime(value)).toBe(want)
  })

  it('shows a stored time in local time', () => {
    const local = new Date(2026, 2, 5, 14, 7)
    expect(displayDateTime(local.toISOString())).toBe('05 Mar 2026 14:07')
    expect(displayDateTime('2026-03-05')).toBe('05 Mar 2026')
  })

  it('searches the catalogue in key, label and source and sorts the groups', () => {
    const e = (key: string, label: string, source: string, group: string): FieldEntry => ({ key, label, source, group, value: '' })
    const catalog = [e('matter_title', 'Matter', 'Matter', 'Matter'), e('firm_name', 'Firm name', 'Settings', 'Firm'), e('x_addr', 'Address', 'FIRM settings', 'Firm'), e('client_name', 'Client', 'Matter', 'Client')]
    expect(groupCatalog(catalog, '').map((g) => g.group)).toEqual(['Client', 'Firm', 'Matter'])
    expect(groupCatalog(catalog, 'FiRm')).toEqual([{ group: 'Firm', entries: [catalog[1], catalog[2]] }])
    // Capitals find a key in its own lower case, where neither label nor source holds the text.
    expect(groupCatalog(catalog, 'NAME')).toEqual([{ group: 'Client', entries: [catalog[3]] }, { group: 'Firm', entries: [catalog[1]] }])
    expect(groupCatalog(catalog, 'nothing')).toEqual([])
  })

  it('names files and failures', () => {
    expect(pathFileName('C:\\Firm\\templates/letters-notices/uploaded_ab12cd34.docx')).toBe('uploaded_ab12cd34.docx')
    expect(failureToastText(new Error('Disk full'), 'Save failed')).toEqual({ title: 'Disk full' })
    expect(failureToastText('Not found: t9', 'Save failed')).toEqual({ title: 'Save failed', description: 'Not found: t9' })
    expect(failureToastText(undefined, 'Save failed')).toEqual({ title: 'Save failed' })
  })
})
