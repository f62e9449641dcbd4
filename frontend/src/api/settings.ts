// The settings document, the branding record and the export folder.
import type { InvokeOptions } from './bridge'
import { command, noArgs } from './command'
import type * as records from './generated/records'

export type ThemeChoice = 'light' | 'dark' | 'system'
/** The settings keep the theme as text: anything but light or dark follows the system. */
export const themeChoice = (theme: string | null | undefined): ThemeChoice => (theme === 'light' || theme === 'dark' ? theme : 'system')
export type AccentPreset = 'default' | 'firm' | 'slate' | 'emerald' | 'burgundy'

export type FirmSettings = records.FirmSettings

export type AppSettings = records.AppSettings

export type BrandingSettings = records.BrandingSettings

const commands = {
  getSettings: command('get_settings'),
  saveSettings: command('save_settings', ['settings']),
  defaultExportsPath: command('get_default_exports_path'),
  getBranding: command('get_branding'),
  saveBranding: command('save_branding', ['branding']),
}

export function getSettings(): Promise<AppSettings> {
  return commands.getSettings(noArgs)
}

export function saveSettings(settings: AppSettings, options?: InvokeOptions): Promise<AppSettings> {
  return options ? commands.saveSettings({ settings }, options) : commands.saveSettings({ settings })
}

export function getDefaultExportsPath(): Promise<string> {
  return commands.defaultExportsPath(noArgs)
}

export function getBranding(): Promise<BrandingSettings> {
  return commands.getBranding(noArgs)
}

export function saveBranding(branding: BrandingSettings): Promise<BrandingSettings> {
  return commands.saveBranding({ branding })
}
