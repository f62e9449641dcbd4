import { describe, expect, it } from 'vitest'
import { isToolTabActive, saveStatusLabel, templateSourceLabel, timedSaveStatusLabel, toolSection, toolTabTarget } from './toolPage'
import { toolSubPage } from '../../lib/matters'
import { placeholdersFromBody } from './templates/rules'

describe('shared tool-page rules', () => {
  it('labels save states', () => {
    expect(saveStatusLabel('idle')).toBeNull()
    expect(saveStatusLabel(undefined)).toBeNull()
    expect(saveStatusLabel('error')).toBe('Save failed')
  })
  it.each([
    ['idle', null, 'All changes saved'],
    ['pending', null, 'Unsaved changes'],
    ['saving', null, 'Saving…'],
    ['saved', new Date(2026, 11, 30, 14, 5, 59), 'Saved 30 Dec 2026 14:05'],
    ['saved', new Date(2026, 0, 5, 9, 7), 'Saved 05 Jan 2026 09:07'],
    ['saved', null, 'Saved'],
    ['error', new Date(2026, 11, 30, 14, 5), 'Save failed'],
  ] as const)('a timed save status %s (%s) reads %s', (status, at, text) => expect(timedSaveStatusLabel(status, at)).toBe(text))
  it('links tabs with the tool and marks the active one', () => {
    const t = toolTabTarget('m', { id: 'deadlines', label: 'Deadlines' }, 'deadline-diary')
    expect(t.href).toBe('/matters/m/deadlines?tool=deadline-diary')
    expect(isToolTabActive('/matters/m/deadlines', t.path, 'deadlines')).toBe(true)
    expect(isToolTabActive('/matters/m/deadlines', '/matters/m/overview', 'overview')).toBe(false)
    expect(isToolTabActive('/matters/m/overview/x', '/matters/m/overview', 'overview')).toBe(false)
  })
  // A workspace's tab comes from the address; one that names no tab of the
  // tool opens its first, so a stale or mistyped link still shows the matter.
  it.each([
    ['/matters/m', 'overview'],
    ['/matters/m/', 'overview'],
    ['/matters/m/cat', 'cat'],
    ['/matters/m/history/x', 'history'],
    ['/matters/m/deadlines', 'overview'],
    ['/matters/m/Estate', 'overview'],
    ['/tools/inheritance-tax', 'overview'],
  ])('the address %s opens the tab %s', (path, tab) =>
    expect(toolSection(toolSubPage(path, 'm'), ['overview', 'estate', 'cat', 'probate', 'export', 'history'])).toBe(tab))
  it.each([
    ['builtin', false, 'firm_text', undefined, 'Custom text'],
    ['uploaded_docx', false, null, undefined, 'Firm DOCX template'],
    ['builtin', false, null, undefined, 'Built-in default'],
    ['builtin_text', true, 'firm_docx', undefined, 'Firm DOCX template'],
    ['uploaded_docx', true, 'default', undefined, 'Firm DOCX template'],
    ['builtin_text', true, 'default', undefined, 'Custom text'],
    ['builtin_text', false, 'default', undefined, 'Built-in default'],
    ['builtin_text', false, 'default', 'tollbrae', 'Tollbrae default'],
    ['builtin_text', true, 'firm_text', 'tollbrae', 'Custom text'],
    [null, false, undefined, undefined, 'Built-in default'],
  ] as const)('a template of source %s, customised %s, status %s (the shipped texts called %s) is labelled %s', (source, customised, status, ownTexts, label) =>
    expect(templateSourceLabel(source, customised, status, ownTexts)).toBe(label))
  // A library whose records carry the status labels a template from it alone.
  it.each([
    ['builtin_text', true, 'default', undefined, 'Built-in default'],
    ['builtin_text', true, 'default', 'tollbrae', 'Tollbrae default'],
    ['builtin_text', false, 'firm_text', undefined, 'Custom text'],
    ['builtin_text', true, 'firm_docx', undefined, 'Firm DOCX template'],
    ['builtin_text', true, null, undefined, 'Built-in default'],
    ['builtin_text', false, 'something_else', 'tollbrae', 'Tollbrae default'],
  ] as const)('from its status, a template of source %s, customised %s, status %s (the shipped texts called %s) is labelled %s', (source, customised, status, ownTexts, label) =>
    expect(templateSourceLabel(source, customised, status, ownTexts, 'status')).toBe(label))
  it('finds brace and bracket placeholders in order', () => {
    expect(placeholdersFromBody('Dear {{client}}, re [property] and {x}').map((p) => p.raw_token)).toEqual(['{{client}}', '[property]'])
    expect(placeholdersFromBody('nothing here')).toEqual([])
    // Brackets round blanks name no field and are not offered for mapping.
    expect(placeholdersFromBody('a {{ }} b [ ] c {{client}}').map((p) => p.raw_token)).toEqual(['{{client}}'])
  })
})
