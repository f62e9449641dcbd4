import { createContext, useCallback, useContext, useEffect, useMemo, useRef, useState, type ReactNode } from 'react'
import { getBranding, getSettings, saveBranding, saveSettings, type AppSettings, type BrandingSettings } from '../api/settings'
import { applyAppearance, defaultBranding, makeDefaultAppSettings, mergeSettings } from '../lib/settings'
import { useTheme } from './ThemeProvider'
import { toast } from 'sonner'
import { errorText } from '../lib/errorText'

interface SettingsContextValue {
  settings: AppSettings
  branding: BrandingSettings
  loading: boolean
  /** True once both documents have been read; saves are refused before that. */
  loaded: boolean
  saving: boolean
  updateSettings: (settings: AppSettings) => Promise<void>
  updateBranding: (branding: BrandingSettings) => Promise<void>
}

const SettingsContext = createContext<SettingsContextValue | null>(null)

// A save before a successful load would write the defaults over the firm's
// stored document, so it is refused with this text.
export const NOT_LOADED_TEXT = 'The settings have not been loaded yet, so nothing was saved. Reload the page and try again.'

export function SettingsProvider({ children }: { children: ReactNode }) {
  const { setTheme } = useTheme()
  const [settings, setSettings] = useState<AppSettings>(makeDefaultAppSettings)
  const [branding, setBranding] = useState<BrandingSettings>(defaultBranding)
  const [loading, setLoading] = useState(true)
  const [loaded, setLoaded] = useState(false)
  const [inFlight, setInFlight] = useState(0)

  useEffect(() => {
    let live = true
    Promise.all([getSettings(), getBranding()])
      .then(([s, b]) => {
        if (!live) return
        const merged = mergeSettings(s)
        setSettings(merged)
        setBranding({ ...defaultBranding, ...(b ?? {}) })
        setTheme(merged.appearance.theme)
        setLoaded(true)
      })
      .catch((err) => console.error('Failed to load settings:', err))
      .finally(() => live && setLoading(false))
    return () => {
      live = false
    }
  }, [setTheme])

  const updateSettings = useCallback(
    async (next: AppSettings) => {
      if (!loaded) throw NOT_LOADED_TEXT
      setInFlight((n) => n + 1)
      try {
        const answer = await saveSettings(next)
        setSettings(answer)
        setTheme(answer.appearance?.theme ?? 'system')
      } finally {
        setInFlight((n) => n - 1)
      }
    },
    [loaded, setTheme],
  )

  const updateBranding = useCallback(
    async (next: BrandingSettings) => {
      if (!loaded) throw NOT_LOADED_TEXT
      setInFlight((n) => n + 1)
      try {
        setBranding(await saveBranding(next))
      } finally {
        setInFlight((n) => n - 1)
      }
    },
    [loaded],
  )

  const value = useMemo(
    () => ({ settings, branding, loading, loaded, saving: inFlight > 0, updateSettings, updateBranding }),
    [settings, branding, loading, loaded, inFlight, updateSettings, updateBranding],
  )
  return <SettingsContext.Provider value={value}>{children}</SettingsContext.Provider>
}

export function useAppSettings(): SettingsContextValue {
  const ctx = useContext(SettingsContext)
  if (!ctx) throw new Error('useAppSettings must be used within SettingsProvider')
  return ctx
}

export function AppearanceSync() {
  const { settings, branding, loading } = useAppSettings()
  const { resolvedTheme } = useTheme()
  const compact = !!settings.appearance?.compact_mode
  const preset = String(settings.appearance?.accent_preset ?? 'default')
  const { primary_color, secondary_color } = branding
  useEffect(() => {
    if (loading) return
    applyAppearance(document.documentElement, { compactMode: compact, accentPreset: preset, branding: { primary_color, secondary_color }, resolvedTheme })
  }, [loading, compact, preset, primary_color, secondary_color, resolvedTheme])
  return null
}

/** A failed autosave is never silent: the user learns the edit is not stored. */
export function reportSaveFailure(err: unknown) {
  toast.error(errorText(err, 'Save failed'))
}

/**
 * Saves `data` `delay` ms after the last change. Unlike a plain debounce, a
 * pending save is flushed (not dropped) when the page unmounts or the window
 * is hidden or left, so nothing the user typed is lost. A failed save shows
 * a toast (`onError`). Pass `enabled: loaded` so nothing is saved before the
 * document was read: the first data seen while enabled is the baseline.
 */
export function useAutosave<T>({ data, onSave, delay = 1000, enabled = true, onError = reportSaveFailure }: { data: T; onSave: (data: T) => Promise<unknown>; delay?: number; enabled?: boolean; onError?: (err: unknown) => void }) {
  const latest = useRef(data)
  const lastSeen = useRef<string | null>(null)
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null)
  const saveRef = useRef(onSave)
  saveRef.current = onSave
  const errorRef = useRef(onError)
  errorRef.current = onError
  const enabledRef = useRef(enabled)
  enabledRef.current = enabled
  latest.current = data

  const save = useCallback(async () => {
    if (timer.current) clearTimeout(timer.current)
    timer.current = null
    if (!enabledRef.current) return
    lastSeen.current = JSON.stringify(latest.current)
    await saveRef.current(latest.current)
  }, [])

  const serialised = JSON.stringify(data)
  useEffect(() => {
    if (!enabled) return
    if (lastSeen.current === null) {
      lastSeen.current = serialised
      return
    }
    if (serialised === lastSeen.current) return
    lastSeen.current = serialised
    if (timer.current) clearTimeout(timer.current)
    timer.current = setTimeout(() => void save().catch((err) => errorRef.current(err)), delay)
  }, [serialised, enabled, delay, save])

  useEffect(() => {
    const flush = () => {
      if (timer.current) void save().catch((err) => errorRef.current(err))
    }
    const onHide = () => document.visibilityState === 'hidden' && flush()
    document.addEventListener('visibilitychange', onHide)
    window.addEventListener('pagehide', flush)
    return () => {
      document.removeEventListener('visibilitychange', onHide)
      window.removeEventListener('pagehide', flush)
      flush()
    }
  }, [save])

  return { save }
}
