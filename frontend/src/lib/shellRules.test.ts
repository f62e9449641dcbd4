import { describe, expect, it } from 'vitest'
import type { MatterFile } from '../api/matters'
import type { FirmTemplate } from '../api/firmTemplates'
import {
  firmTemplateKey, greetingFor, groupByToolScope, groupMatterFiles, isPreviewable, isUnresolvedExportError,
  letterheadAddressLine, searchPalette, settingsTabFromQuery, slugifyLoginName, toolScopeLabel, toolScopeLabels, toolScopeOrder,
  unmappedCount,
} from './shellRules'

const file = (over: Partial<MatterFile> & { file_name: string }): MatterFile =>
  ({ id: over.file_name, matter_id: 'm', file_path: `/x/${over.file_name}`, category: 'other', version: 1, is_current: true, ...over }) as MatterFile

describe('settings and profiles', () => {
  it.each([
    ['branding', null, 'branding'],
    ['nonsense', null, 'firm'],
    [null, null, 'firm'],
    ['tools', 'document-production', 'firm'],
  ])('tab %s with section %s selects %s', (tab, section, want) => {
    expect(settingsTabFromQuery(tab, section)).toBe(want)
  })
  it('slugifies login names', () => {
    expect(slugifyLoginName('  Front  Desk ')).toBe('front-desk')
  })
  it('builds the letterhead address line from the set parts only', () => {
    expect(letterheadAddressLine({ city: 'Cork', eircode: 'T12 AB34' })).toBe('Cork · T12 AB34')
    expect(letterheadAddressLine({ address_line2: 'Unit 4' })).toBe('')
  })
})

describe('home', () => {
  it.each([
    [11, 59, 'Good morning, Aoife'],
    [12, 0, 'Good afternoon, Aoife'],
    [17, 0, 'Good evening, Aoife'],
  ])('at %i:%i greets "%s"', (h, m, want) => {
    expect(greetingFor('Aoife Murphy', new Date(2026, 0, 5, h, m))).toBe(want)
  })
  it('uses a name without blanks whole', () => {
    expect(greetingFor('Niamh', new Date(2026, 0, 5, 9))).toBe('Good morning, Niamh')
  })
})

describe('command palette search', () => {
  const matters = Array.from({ length: 20 }, (_, i) => ({ id: `m${i}`, title: `File ${i}`, reference: i === 3 ? null : `R-${i}`, client_name: i === 5 ? 'Harbour Stores Ltd' : null }))
  const tools = Array.from({ length: 10 }, (_, i) => ({ label: `Tool ${i}` }))
  it('lists the first 8 matters and 6 tools for an empty query', () => {
    const r = searchPalette('  ', matters, tools)
    expect(r.matters.map((m) => m.id)).toEqual(['m0', 'm1', 'm2', 'm3', 'm4', 'm5', 'm6', 'm7'])
    expect(r.tools).toHaveLength(6)
  })
  it('trims and ignores case, matching client names', () => {
    expect(searchPalette(' HARBOUR ', matters, tools).matters.map((m) => m.id)).toEqual(['m5'])
  })
  it.each(['zzz', 'null', 'undefined'])('finds nothing for %s (a missing reference or client name never matches)', (q) => {
    expect(searchPalette(q, matters, tools)).toEqual({ matters: [], tools: [] })
  })
})

describe('document room', () => {
  it('pairs a Word file with its PDF and puts firm templates first', () => {
    const groups = groupMatterFiles([
      file({ file_name: 'Zeta.docx' }),
      file({ file_name: 'Letter_X.docx', source_tool: 'firm-template-hub', notes: 'firm_template:engagement_letter' }),
      file({ file_name: 'Letter_X.pdf', source_tool: 'firm-template-hub', notes: 'firm_template:engagement_letter' }),
      file({ file_name: 'Alpha.PDF' }),
      file({ file_name: 'Alpha.docx' }),
      file({ file_name: 'photo.png' }),
    ])
    expect(groups.map((g) => g.title)).toEqual(['Engagement Letter', 'Alpha', 'photo.png', 'Zeta'])
    expect(groups[0].isFirmTemplate).toBe(true)
    expect(groups[0].docx?.file_name).toBe('Letter_X.docx')
    expect(groups[0].pdf?.file_name).toBe('Letter_X.pdf')
    expect(groups[1].pdf?.file_name).toBe('Alpha.PDF')
    expect(groups[2].other).toHaveLength(1)
  })
  it('reads the template key from the notes, else from the export id', () => {
    expect(firmTemplateKey(file({ file_name: 'a', notes: 'firm_template:k1' }))).toBe('k1')
    expect(firmTemplateKey(file({ file_name: 'a', source_export_id: 'firm_template:k2:2026' }))).toBe('k2')
    expect(firmTemplateKey(file({ file_name: 'a' }))).toBeNull()
  })
  it.each([
    ['a.PDF', null, 'pdf'],
    ['scan', 'image/jpeg', 'image'],
    ['notes.txt', 'text/plain', null],
  ])('%s (%s) previews as %s', (name, mime, want) => {
    expect(isPreviewable({ file_name: name, mime_type: mime })).toBe(want)
  })
})

describe('firm templates', () => {
  const t = (over: Partial<FirmTemplate>): FirmTemplate => ({ id: 'x', tool_scope: null, display_name: 'x', detected_placeholders: [], placeholder_map: {}, ...over }) as FirmTemplate
  it('groups General first, then the known scopes in order, then others', () => {
    const groups = groupByToolScope([
      t({ id: '1', tool_scope: 'letters-notices', display_name: 'b' }),
      t({ id: '2', tool_scope: 'zzz', display_name: 'a' }),
      t({ id: '3', tool_scope: null, display_name: 'c' }),
      t({ id: '4', tool_scope: 'letters-notices', display_name: 'A' }),
      t({ id: '5', tool_scope: 'general', display_name: 'Eoin' }),
      t({ id: '6', tool_scope: null, display_name: 'Émer' }),
    ])
    expect(groups.map((g) => g.label)).toEqual(['General', 'Letters & Notices', 'zzz'])
    expect(groups[1].templates.map((x) => x.id)).toEqual(['4', '1'])
    // "general" and no scope are one group; a fada does not move a name after the plain letters.
    expect(groups[0].templates.map((x) => x.id)).toEqual(['3', '6', '5'])
  })
  it('names the tool scopes in their order, General first, an unknown scope by itself', () => {
    expect(Object.entries(toolScopeLabels)).toEqual([
      ['letters-notices', 'Letters & Notices'], ['will-drafter', 'Wills & Probate'], ['statutory-declarations', 'Statutory Declarations'],
      ['leasehold-mud', 'Leasehold & MUD'], ['title-defects-resolver', 'Title Defects'], ['agricultural-farm', 'Agricultural & Farm'],
      ['family-law-separation', 'Family Law'],
    ])
    expect(toolScopeOrder).toEqual(['general', ...Object.keys(toolScopeLabels)])
    expect([null, 'general', 'will-drafter', 'conveyancing'].map(toolScopeLabel)).toEqual(['General', 'General', 'Wills & Probate', 'conveyancing'])
  })
  it('counts a placeholder with a suggested field as mapped', () => {
    const ph = (raw: string, mapped: string | null) => ({ raw_token: raw, normalised_key: raw, mapped_field_key: mapped, confidence: 50 })
    expect(unmappedCount({ detected_placeholders: [ph('{{a}}', 'client_name'), ph('{{b}}', null), ph('{{c}}', null)], placeholder_map: { '{{c}}': { field_key: 'x', fallback: '', format: 'plain' } } })).toBe(1)
    // A map entry is what counts once it is there: one cleared to no field leaves the placeholder unmapped, whatever was suggested.
    expect(unmappedCount({ detected_placeholders: [ph('{{d}}', 'client_name')], placeholder_map: { '{{d}}': { field_key: '', fallback: '', format: 'plain' } } })).toBe(1)
  })
  it('recognises the unresolved-placeholder refusal', () => {
    expect(isUnresolvedExportError('Unresolved placeholders remain: {{x}}')).toBe(true)
    expect(isUnresolvedExportError(new Error('unresolved PLACEHOLDERS remain'))).toBe(true)
    expect(isUnresolvedExportError('Template not found')).toBe(false)
  })
})
