import { describe, expect, it } from 'vitest'
import { isToolTabActive, placeholdersFromBody, saveStatusLabel, templateSourceLabel, toolTabTarget } from './toolPage'

describe('shared tool-page rules', () => {
  it('labels save states', () => {
    expect(saveStatusLabel('idle')).toBeNull()
    expect(saveStatusLabel(undefined)).toBeNull()
    expect(saveStatusLabel('error')).toBe('Save failed')
  })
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
