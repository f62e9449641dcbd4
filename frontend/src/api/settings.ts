// The settings document, the branding record and the export folder.
import { command, noArgs } from './command'

export type ThemeChoice = 'light' | 'dark' | 'system'
export type AccentPreset = 'default' | 'firm' | 'slate' | 'emerald' | 'burgundy'

export interface FirmSettings {
  firm_name: string
  address_line1: string
  address_line2: string
  city: string
  county: string
  eircode: string
  phone: string
  email: string
  website: string
  solicitor_name: string
  practising_certificate: string
  [key: string]: unknown
}

export interface AppSettings {
  firm: FirmSettings
  appearance: { theme: ThemeChoice; compact_mode: boolean; accent_preset: AccentPreset | string; [key: string]: unknown }
  cloud_sync_enabled: boolean
  case_hub: { auto_archive_exports: boolean; [key: string]: unknown }
  tools: { enabled: Record<string, boolean>; [key: string]: unknown }
  export: { folder_path: string | null; [key: string]: unknown }
  legal: { default_disclaimer: string | null; [key: string]: unknown }
  sync: {
    folder_path: string | null
    auto_push_exports: boolean
    remote_backup_enabled: boolean
    remote_backup_endpoint: string | null
    remote_backup_bucket: string | null
    graph_enabled: boolean
    graph_tokens: unknown
    graph_last_synced_at: string | null
    graph_client_id?: string | null
    graph_login_base?: string
    graph_api_base?: string
    [key: string]: unknown
  }
  demo: { hide_demo_ui: boolean; [key: string]: unknown }
  data_safety: { enabled: boolean; folder_path: string | null; keep_versions: number; auto_backup_hours: number; [key: string]: unknown }
  [key: string]: unknown
}

export interface BrandingSettings {
  logo_path: string | null
  logo_data_url: string | null
  primary_color: string
  secondary_color: string
  letterhead_footer: string
  house_style_docx_path: string | null
  [key: string]: unknown
}

const commands = {
  getSettings: command('get_settings'),
  saveSettings: command('save_settings', ['settings']),
  defaultExportsPath: command('get_default_exports_path'),
  getBranding: command('get_branding'),
  saveBranding: command('save_branding', ['branding']),
}

export function getSettings(): Promise<Partial<AppSettings>> {
  return commands.getSettings(noArgs)
}

export function saveSettings(settings: AppSettings): Promise<AppSettings> {
  return commands.saveSettings({ settings })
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
