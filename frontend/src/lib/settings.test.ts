import { describe, expect, it } from 'vitest'
import { accentPresetLabels, accentPresets, accentPresetSwatches, applyAppearance, buildAccentPalette, layEditsOver, longHex, makeDefaultAppSettings, mergeSettings, mixHex, paletteFor, readableForeground } from './settings'
import { defaultOnToolIds, optionalToolIds, toolRegistry } from './tools'

describe('settings merge', () => {
  it('holds a switch for every tool by default, the default-on ones first, on, then the optional ones, off', () => {
    const enabled = makeDefaultAppSettings().tools.enabled
    expect(Object.keys(enabled)).toEqual([...defaultOnToolIds, ...optionalToolIds])
    expect(Object.keys(enabled).filter((id) => enabled[id])).toEqual(defaultOnToolIds)
  })
  it('holds the values of the seeded settings row before anything is read', () => {
    const { tools, ...rest } = makeDefaultAppSettings()
    expect(Object.keys(tools.enabled)).toHaveLength(toolRegistry.length)
    expect(rest).toEqual({
      firm: Object.fromEntries(['firm_name', 'address_line1', 'address_line2', 'city', 'county', 'eircode', 'phone', 'email', 'website', 'solicitor_name', 'practising_certificate'].map((k) => [k, ''])),
      appearance: { theme: 'system', compact_mode: false, accent_preset: 'default' },
      cloud_sync_enabled: false,
      case_hub: { auto_archive_exports: true },
      export: { folder_path: null },
      legal: {
        default_disclaimer:
          'Tollbrae is a practice support tool only. It does not provide legal advice and is not a substitute for professional judgment. All drafts, calculations, forms, and documents must be reviewed and approved by a qualified Irish solicitor before use, issue, or filing.',
      },
      sync: {
        folder_path: null, auto_push_exports: true, remote_backup_enabled: false, remote_backup_endpoint: null, remote_backup_bucket: null,
        graph_enabled: false, graph_tokens: null, graph_last_synced_at: null, graph_client_id: null,
        graph_login_base: 'https://login.microsoftonline.com', graph_api_base: 'https://graph.microsoft.com',
      },
      demo: { hide_demo_ui: false },
      data_safety: { enabled: true, folder_path: null, keep_versions: 30, auto_backup_hours: 12 },
    })
  })
  it('fills missing sections and keeps tool switches per id', () => {
    const s = mergeSettings({ tools: { enabled: { 'time-billing': true, extra: true } }, firm: { firm_name: 'A' } })
    expect(s.data_safety).toEqual({ enabled: true, folder_path: null, keep_versions: 30, auto_backup_hours: 12 })
    expect(Object.values(s.tools.enabled).filter(Boolean)).toHaveLength(16)
    expect(s.tools.enabled.extra).toBe(true)
    expect('eircode' in s.firm).toBe(false)
  })
})

describe("a page's edits laid over the latest stored copy", () => {
  const edited = { firm: { firm_name: 'A', phone: '' }, data_safety: { keep_versions: 30, folder_path: null }, tools: { enabled: { x: true } } }
  // What the page changed wins; what it only read is taken from the latest copy.
  it.each([
    ['a field the page changed beside one stored meanwhile',
      { ...edited, firm: { firm_name: 'A', phone: '021' } },
      { ...edited, data_safety: { keep_versions: 12, folder_path: null } },
      { ...edited, firm: { firm_name: 'A', phone: '021' }, data_safety: { keep_versions: 12, folder_path: null } }],
    ['the same field changed on both sides: the page\'s edit',
      { ...edited, firm: { firm_name: 'B', phone: '' } },
      { ...edited, firm: { firm_name: 'C', phone: '9' } },
      { ...edited, firm: { firm_name: 'B', phone: '9' } }],
    ['a value put back as it was read: the latest copy\'s',
      edited,
      { ...edited, tools: { enabled: { x: false } } },
      { ...edited, tools: { enabled: { x: false } } }],
    ['a section the page emptied, and one added meanwhile',
      { ...edited, data_safety: { keep_versions: 30, folder_path: '/srv/safe' }, tools: { enabled: {} } },
      { ...edited, demo: { hide_demo_ui: true } },
      { ...edited, data_safety: { keep_versions: 30, folder_path: '/srv/safe' }, tools: { enabled: {} }, demo: { hide_demo_ui: true } }],
  ])('%s', (_case, mine, current, expected) => {
    expect(layEditsOver<Record<string, unknown>>(edited, mine, current)).toEqual(expected)
  })

  it('a page with no copy it was edited from sends its own', () => {
    expect(layEditsOver(null, { a: 1 }, { a: 2, b: 3 })).toEqual({ a: 1 })
  })
})

describe('colours', () => {
  it.each([
    ['#1e3a5f', '#ffffff', 0.85, '#dde1e7'],
    ['#1e3a5f', '#000000', 0.35, '#14263e'],
    ['#1e3a5f', '#ffffff', 1.7, '#ffffff'],
    ['#1e3a5f', '#fff', 0.5, '#8f9daf'],
    ['#1e3a5f', '#ffff', 0.5, '#1e3a5f'],
  ])('mixHex(%s, %s, %s) = %s', (a, b, w, out) => expect(mixHex(a, b, w)).toBe(out))
  it.each([
    ['#abc', '#aabbcc'],
    ['#1E3a5f', '#1E3a5f'],
    ['#abcd', '#abcd'],
    ['red', 'red'],
  ])('longHex(%s) = %s', (short, long) => expect(longHex(short)).toBe(long))
  it('picks a readable foreground', () => {
    expect(readableForeground('#d1fae5')).toBe('#0f172a')
    expect(readableForeground('#1e3a5f')).toBe('#f8fafc')
    expect(readableForeground('blue')).toBe('#f8fafc')
  })
  it('builds the firm palette', () => {
    expect(buildAccentPalette('#1e3a5f', '#64748b', false)).toMatchObject({ accent: '#dde1e7', sidebarAccent: '#405877', sidebarBorder: '#1b3456' })
    expect(buildAccentPalette('#1e3a5f', '#64748b', true)).toMatchObject({ accent: '#304a6c', sidebar: '#14263e', sidebarAccent: '#395272', sidebarBorder: '#182e4c' })
  })
  // The fixed presets' own pairs of colours in each scheme; the firm's from
  // its branding; the standard palette, or an accent the page does not know,
  // overrides nothing.
  const branding = { primary_color: '#123456', secondary_color: '#abcdef' }
  it.each([
    ['slate', 'light', '#475569', '#e2e8f0'],
    ['slate', 'dark', '#94a3b8', '#334155'],
    ['emerald', 'light', '#047857', '#d1fae5'],
    ['emerald', 'dark', '#34d399', '#064e3b'],
    ['burgundy', 'light', '#7f1d1d', '#fecaca'],
    ['burgundy', 'dark', '#f87171', '#450a0a'],
    ['firm', 'light', '#123456', '#abcdef'],
    ['firm', 'dark', '#123456', '#abcdef'],
  ] as const)('the %s accent in the %s scheme is %s on %s', (accentPreset, resolvedTheme, primary, secondary) => {
    expect(paletteFor({ compactMode: false, accentPreset, branding, resolvedTheme })).toMatchObject({ primary, secondary })
  })
  it.each(['default', 'teal', ''])('the accent %j overrides no colour', (accentPreset) => {
    expect(paletteFor({ compactMode: false, accentPreset, branding, resolvedTheme: 'dark' })).toBeNull()
  })
  it('offers the five accents by name, the standard one with its own swatch', () => {
    expect(accentPresets.map((k) => accentPresetLabels[k])).toEqual(['Standard', 'Firm colours', 'Slate', 'Emerald', 'Burgundy'])
    expect(accentPresetSwatches.default).toBe('#1e3a5f')
  })
  it('removes all eleven properties for the default preset', () => {
    const el = document.createElement('div')
    const branding = { primary_color: '#1e3a5f', secondary_color: '#64748b' }
    applyAppearance(el, { compactMode: true, accentPreset: 'emerald', branding, resolvedTheme: 'light' })
    expect(el.style.getPropertyValue('--primary')).toBe('#047857')
    expect(el.classList.contains('compact')).toBe(true)
    applyAppearance(el, { compactMode: false, accentPreset: 'default', branding, resolvedTheme: 'light' })
    expect(el.style.length).toBe(0)
    expect(el.classList.contains('compact')).toBe(false)
  })
})
