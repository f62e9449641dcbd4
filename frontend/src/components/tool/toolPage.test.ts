import { describe, expect, it } from 'vitest'
import { isToolTabActive, placeholdersFromBody, saveStatusLabel, templateSourceLabel, timedSaveStatusLabel, toolTabTarget } from './toolPage'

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
  it('names the template source', () => {
    expect(templateSourceLabel('builtin', false, 'firm_text')).toBe('Custom text')
    expect(templateSourceLabel('uploaded_docx', false, null)).toBe('Firm DOCX template')
    expect(templateSourceLabel('builtin', false, null)).toBe('Built-in default')
  })
  it('finds brace and bracket placeholders in order', () => {
    expect(placeholdersFromBody('Dear {{client}}, re [property] and {x}').map((p) => p.raw_token)).toEqual(['{{client}}', '[property]'])
    expect(placeholdersFromBody('nothing here')).toEqual([])
  })
})
