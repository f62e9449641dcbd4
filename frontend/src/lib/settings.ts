// The settings document's defaults, how a stored document is laid over them,
// and the colour arithmetic of the accent presets.
import type { AccentPreset, AppSettings, BrandingSettings } from '../api/settings'
import { defaultOnToolIds, optionalToolIds } from './tools'

export const defaultDisclaimerText =
  'Tollbrae is a practice support tool only. It does not provide legal advice and is not a substitute for professional judgment. All drafts, calculations, forms, and documents must be reviewed and approved by a qualified Irish solicitor before use, issue, or filing.'

export const shortDisclaimerText = 'Practice tool only — not legal advice. Solicitor review required before issue or filing.'

// In the order Settings → Tools lists the switches: the default-on tools, then the optional ones.
function defaultToolMap(): Record<string, boolean> {
  return Object.fromEntries([...defaultOnToolIds.map((id) => [id, true]), ...optionalToolIds.map((id) => [id, false])])
}

export function makeDefaultAppSettings(): AppSettings {
  return {
    firm: {
      firm_name: '', address_line1: '', address_line2: '', city: '', county: '', eircode: '', phone: '', email: '',
      website: '', solicitor_name: '', practising_certificate: '',
    },
    appearance: { theme: 'system', compact_mode: false, accent_preset: 'default' },
    cloud_sync_enabled: false,
    case_hub: { auto_archive_exports: true },
    tools: { enabled: defaultToolMap() },
    export: { folder_path: null },
    legal: { default_disclaimer: defaultDisclaimerText },
    sync: {
      folder_path: null, auto_push_exports: true, remote_backup_enabled: false, remote_backup_endpoint: null,
      remote_backup_bucket: null, graph_enabled: false, graph_tokens: null, graph_last_synced_at: null,
      graph_client_id: null, graph_login_base: 'https://login.microsoftonline.com', graph_api_base: 'https://graph.microsoft.com',
    },
    demo: { hide_demo_ui: false },
    data_safety: { enabled: true, folder_path: null, keep_versions: 30, auto_backup_hours: 12 },
  }
}

export const defaultAppSettings: AppSettings = makeDefaultAppSettings()

/** The settings with the demonstration prompts hidden or shown, over the demo section's defaults. */
export function withDemoUiHidden(settings: AppSettings, hidden: boolean): AppSettings {
  return { ...settings, demo: { ...makeDefaultAppSettings().demo, ...settings.demo, hide_demo_ui: hidden } }
}

export const defaultBranding: BrandingSettings = Object.freeze({
  logo_path: null,
  logo_data_url: null,
  primary_color: '#1e3a5f',
  secondary_color: '#64748b',
  letterhead_footer: '',
  house_style_docx_path: null,
}) as BrandingSettings

function isRecord(v: unknown): v is Record<string, unknown> {
  return typeof v === 'object' && v !== null && !Array.isArray(v)
}

/**
 * Lays a stored document over the defaults. `firm`, `export`, `legal` and the
 * top-level flags come whole from the stored document; the other sections are
 * merged key by key, and the tool switches id by id.
 */
export function mergeSettings(loaded: unknown, defaults: AppSettings = makeDefaultAppSettings()): AppSettings {
  const l = isRecord(loaded) ? loaded : {}
  const merged = { ...defaults, ...l } as AppSettings
  const section = <K extends keyof AppSettings>(key: K) => ({
    ...(defaults[key] as object),
    ...(isRecord(l[key as string]) ? (l[key as string] as object) : {}),
  })
  merged.appearance = section('appearance') as AppSettings['appearance']
  merged.case_hub = section('case_hub') as AppSettings['case_hub']
  const tools = section('tools') as AppSettings['tools']
  const loadedTools = isRecord(l.tools) ? l.tools : {}
  tools.enabled = { ...defaults.tools.enabled, ...(isRecord(loadedTools.enabled) ? (loadedTools.enabled as Record<string, boolean>) : {}) }
  merged.tools = tools
  merged.sync = section('sync') as AppSettings['sync']
  merged.demo = section('demo') as AppSettings['demo']
  merged.data_safety = section('data_safety') as AppSettings['data_safety']
  return merged
}

/**
 * The page's edits laid over the latest stored copy: what `mine` changed
 * from `edited` (the copy it was edited from), key by key down the sections,
 * wins; everything else is taken from `current`, so a change another card
 * or a back-end command stored meanwhile is kept.
 */
export function layEditsOver<T>(edited: T | null, mine: T, current: T): T {
  if (edited === null) return mine
  if (isRecord(edited) && isRecord(mine) && isRecord(current)) {
    const out: Record<string, unknown> = { ...current }
    for (const key of new Set([...Object.keys(edited), ...Object.keys(mine)])) {
      if (!(key in mine)) delete out[key]
      else out[key] = key in edited ? layEditsOver(edited[key], mine[key], current[key]) : mine[key]
    }
    return out as T
  }
  return JSON.stringify(mine) === JSON.stringify(edited) ? current : mine
}

/** How many saves made as the page goes a document's edits have sent. */
export interface LeavingSaves {
  sent: number
}

/**
 * Saves a page's edits (`mine`, edited from `edited`) over the latest stored
 * copy through `update`. A save made as the page goes holds every edit made
 * so far and is sent at once, beside a save asked before it that may not
 * yet have sent its copy: that earlier save, when its turn comes, lays its
 * fewer edits over nothing and stores the copy as it finds it, so an older
 * value typed into a field never lands after the newer one.
 */
export function saveEditsOver<T>(
  update: (change: (current: T) => T, options: { leaving?: boolean }) => Promise<T>,
  left: LeavingSaves,
  mine: T,
  edited: T | null,
  leaving?: boolean,
): Promise<T> {
  if (leaving) left.sent += 1
  const asked = left.sent
  return update((current) => (left.sent === asked ? layEditsOver(edited, mine, current) : current), { leaving })
}

// ---------------------------------------------------------------------------
// Colours

/**
 * A branding colour as six digits: the firm may keep one as "#rgb", which a
 * colour input cannot show ("#abc" is "#aabbcc"); anything else as it is.
 */
export function longHex(colour: string): string {
  return typeof colour === 'string' && /^#[0-9a-fA-F]{3}$/.test(colour) ? '#' + [...colour.slice(1)].map((d) => d + d).join('') : colour
}

function parseHex(colour: string): [number, number, number] | null {
  if (typeof colour !== 'string') return null
  const long = longHex(colour)
  const body = long.startsWith('#') ? long.slice(1) : long
  if (!/^[0-9a-fA-F]{6}$/.test(body)) return null
  return [0, 2, 4].map((i) => parseInt(body.slice(i, i + 2), 16)) as [number, number, number]
}

export function mixHex(a: string, b: string, weight: number): string {
  const ca = parseHex(a)
  const cb = parseHex(b)
  if (!ca || !cb) return a
  const w = Math.min(1, Math.max(0, Number.isFinite(weight) ? weight : 0))
  return '#' + ca.map((x, i) => Math.floor(x * (1 - w) + cb[i] * w + 0.5).toString(16).padStart(2, '0')).join('')
}

export function readableForeground(colour: string): string {
  const c = parseHex(colour)
  if (c && (0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]) / 255 > 0.55) return '#0f172a'
  return '#f8fafc'
}

export interface AccentPalette {
  primary: string
  primaryForeground: string
  secondary: string
  secondaryForeground: string
  accent: string
  accentForeground: string
  ring: string
  sidebar: string
  sidebarForeground: string
  sidebarAccent: string
  sidebarBorder: string
}

export const paletteKeys: readonly (keyof AccentPalette)[] = [
  'primary', 'primaryForeground', 'secondary', 'secondaryForeground', 'accent', 'accentForeground', 'ring',
  'sidebar', 'sidebarForeground', 'sidebarAccent', 'sidebarBorder',
]

export function paletteProperty(key: keyof AccentPalette): string {
  return '--' + key.replace(/[A-Z]/g, (m) => '-' + m.toLowerCase())
}

export function buildAccentPalette(primary: string, secondary: string, dark: boolean): AccentPalette {
  const sidebar = dark ? mixHex(primary, '#000000', 0.35) : primary
  return {
    primary,
    primaryForeground: readableForeground(primary),
    secondary,
    secondaryForeground: readableForeground(secondary),
    accent: mixHex(primary, '#ffffff', dark ? 0.08 : 0.85),
    accentForeground: dark ? '#e2e8f0' : '#1e293b',
    ring: primary,
    sidebar,
    sidebarForeground: readableForeground(sidebar),
    sidebarAccent: mixHex(primary, '#ffffff', dark ? 0.12 : 0.15),
    sidebarBorder: mixHex(primary, '#000000', dark ? 0.2 : 0.1),
  }
}

export const accentPresets: readonly AccentPreset[] = ['default', 'firm', 'slate', 'emerald', 'burgundy']
export const accentPresetLabels: Record<AccentPreset, string> = {
  default: 'Standard', firm: 'Firm colours', slate: 'Slate', emerald: 'Emerald', burgundy: 'Burgundy',
}
export const accentPresetSwatches: Record<AccentPreset, string> = {
  default: '#1e3a5f', firm: '#1e3a5f', slate: '#475569', emerald: '#047857', burgundy: '#7f1d1d',
}

const fixedPresets: Record<string, { light: AccentPalette; dark: AccentPalette }> = {
  slate: { light: buildAccentPalette('#475569', '#e2e8f0', false), dark: buildAccentPalette('#94a3b8', '#334155', true) },
  emerald: { light: buildAccentPalette('#047857', '#d1fae5', false), dark: buildAccentPalette('#34d399', '#064e3b', true) },
  burgundy: { light: buildAccentPalette('#7f1d1d', '#fecaca', false), dark: buildAccentPalette('#f87171', '#450a0a', true) },
}

export interface Appearance {
  compactMode: boolean
  accentPreset: string
  branding: Pick<BrandingSettings, 'primary_color' | 'secondary_color'>
  resolvedTheme: 'light' | 'dark'
}

export function paletteFor(a: Appearance): AccentPalette | null {
  const dark = a.resolvedTheme === 'dark'
  if (a.accentPreset === 'firm') return buildAccentPalette(a.branding.primary_color, a.branding.secondary_color, dark)
  const fixed = fixedPresets[a.accentPreset]
  return fixed ? (dark ? fixed.dark : fixed.light) : null
}

export function applyAppearance(root: HTMLElement, a: Appearance): void {
  root.classList.toggle('compact', a.compactMode)
  const palette = paletteFor(a)
  for (const key of paletteKeys) {
    if (palette) root.style.setProperty(paletteProperty(key), palette[key])
    else root.style.removeProperty(paletteProperty(key))
  }
}
