// The settings document and the branding record: read once through the query
// cache, saved through it, shared by every screen.
import { createContext, useCallback, useContext, useEffect, useMemo, useRef, type ReactNode } from 'react'
import { useIsMutating, useMutation, useQuery, useQueryClient } from '@tanstack/react-query'
import { getBranding, getSettings, saveBranding, saveSettings, type AppSettings, type BrandingSettings } from '../api/settings'
import { queryKeys } from '../lib/queryKeys'
import { applyAppearance, defaultBranding, layEditsOver, makeDefaultAppSettings, mergeSettings, saveEditsOver, type LeavingSaves } from '../lib/settings'
import { useAutosave } from '../lib/useAutosave'
import { failToast } from '../lib/failToast'
import { useReadFailure, type ReadOutcome } from '../lib/useReadFailure'
import { fenceFor } from '../lib/writeFence'
import { useTheme } from './ThemeProvider'

interface SettingsContextValue {
  settings: AppSettings
  branding: BrandingSettings
  loading: boolean
  /** True once both documents have been read; saves are refused before that. */
  loaded: boolean
  /** How the one read of the settings went, for a screen that tells of its failure. */
  settingsRead: ReadOutcome
  saving: boolean
  /**
   * Saves the document `change` makes of the stored copy, read just before
   * the save; answers the stored copy. Saves go out one after another, each
   * change made of the copy the one before it stored, so a change made on
   * one card is never sent back over by another card's save built from an
   * older copy. With `leaving` (the page is being left) the
   * change is made of the copy this page holds and sent at once, in one
   * request that outlives the page: a read first, or a wait for the saves
   * before it, would not finish once the page is gone, and the edit with it.
   */
  updateSettings: (change: (current: AppSettings) => AppSettings, options?: { leaving?: boolean }) => Promise<AppSettings>
  /**
   * Saves the branding; answers the stored copy. Given the copy `branding`
   * was edited from, only what was edited is sent over the branding read
   * afresh, so a footer left alone goes back filled from the firm details
   * as they are now.
   */
  updateBranding: (branding: BrandingSettings, edited?: BrandingSettings | null) => Promise<BrandingSettings>
}

const SettingsContext = createContext<SettingsContextValue | null>(null)

// A save before a successful load would write the defaults over the firm's
// stored document, so it is refused with this text.
export const NOT_LOADED_TEXT = 'The settings have not been loaded yet, so nothing was saved. Reload the page and try again.'

export function SettingsProvider({ children }: { children: ReactNode }) {
  const { setTheme } = useTheme()
  const queryClient = useQueryClient()
  // The documents are read once; every later copy is a save's answer, written
  // into the cache, or a read asked for after a back-end command changed the
  // document. A read never answers a copy older than a save (the fence).
  const settingsQuery = useQuery({ queryKey: queryKeys.settings, queryFn: readSettings, select: selectSettings, staleTime: Infinity })
  const brandingQuery = useQuery({ queryKey: queryKeys.branding, queryFn: getBranding, select: selectBranding, staleTime: Infinity })
  const saveSettingsMutation = useMutation({
    mutationKey: ['save-settings'],
    mutationFn: (next: AppSettings) => settingsFence.write(() => saveSettings(next)),
    onSuccess: (answer) => queryClient.setQueryData(queryKeys.settings, answer),
  })
  const saveBrandingMutation = useMutation({
    mutationKey: ['save-branding'],
    mutationFn: saveBranding,
    onSuccess: (answer) => queryClient.setQueryData(queryKeys.branding, answer),
  })
  const savesRunning = useIsMutating({ predicate: (m) => m.options.mutationKey?.[0] === 'save-settings' || m.options.mutationKey?.[0] === 'save-branding' })

  const settings = settingsQuery.data ?? defaultSettingsDocument
  const branding = brandingQuery.data ?? defaultBranding
  const loading = settingsQuery.isPending || brandingQuery.isPending
  const loaded = settingsQuery.isSuccess && brandingQuery.isSuccess

  // The two are one load: either failing is reported in the same words.
  const loadError = settingsQuery.error ?? brandingQuery.error
  useEffect(() => {
    if (loadError) console.error('Failed to load settings:', loadError)
  }, [loadError])

  // The branding comes with its footer's placeholders filled from the firm
  // details, and the page edits that text: a copy filled from the details
  // before a change, saved back with a colour or logo, would store the old
  // firm's words in place of the placeholders. So it is read again whenever
  // the firm details change.
  const firmText = settingsQuery.data ? JSON.stringify(settingsQuery.data.firm) : null
  const firmSeen = useRef<string | null>(null)
  useEffect(() => {
    if (firmText === null) return
    if (firmSeen.current !== null && firmSeen.current !== firmText) void queryClient.invalidateQueries({ queryKey: queryKeys.branding })
    firmSeen.current = firmText
  }, [firmText, queryClient])

  const theme = settingsQuery.data?.appearance?.theme
  useEffect(() => {
    if (theme) setTheme(theme)
  }, [theme, setTheme])

  const { mutateAsync: sendSettings } = saveSettingsMutation
  const { mutateAsync: sendBranding } = saveBrandingMutation
  const settingsTurn = useRef<Promise<unknown>>(Promise.resolve())
  const updateSettings = useCallback(
    async (change: (current: AppSettings) => AppSettings, options?: { leaving?: boolean }) => {
      if (!loaded) throw NOT_LOADED_TEXT
      if (options?.leaving) {
        const held = selectSettings(queryClient.getQueryData<Partial<AppSettings>>(queryKeys.settings) ?? {})
        const sent = settingsFence.write(() => saveSettings(change(held), { keepalive: true }))
        settingsTurn.current = Promise.all([settingsTurn.current, sent.catch(() => undefined)])
        const stored = await sent
        queryClient.setQueryData(queryKeys.settings, stored)
        const answer = selectSettings(stored)
        setTheme(answer.appearance?.theme ?? 'system')
        return answer
      }
      // The change is made when its turn comes, of the stored copy read
      // then: it holds the saves before it and whatever changed the document
      // outside this page's cache (another window, a back-end command).
      const turn = settingsTurn.current.then(async () => {
        const stored = await queryClient.fetchQuery({ queryKey: queryKeys.settings, queryFn: readSettings, staleTime: 0 })
        return selectSettings(await sendSettings(change(selectSettings(stored))))
      })
      settingsTurn.current = turn.catch(() => undefined)
      const answer = await turn
      setTheme(answer.appearance?.theme ?? 'system')
      return answer
    },
    [loaded, queryClient, sendSettings, setTheme],
  )

  const updateBranding = useCallback(
    async (next: BrandingSettings, edited?: BrandingSettings | null) => {
      if (!loaded) throw NOT_LOADED_TEXT
      if (!edited) return selectBranding(await sendBranding(next))
      const stored = await queryClient.fetchQuery({ queryKey: queryKeys.branding, queryFn: getBranding, staleTime: 0 })
      return selectBranding(await sendBranding(layEditsOver(edited, next, selectBranding(stored))))
    },
    [loaded, queryClient, sendBranding],
  )

  const { isError: settingsFailed, error: settingsError, errorUpdatedAt: settingsFailedAt } = settingsQuery
  const settingsRead = useMemo(
    () => ({ isError: settingsFailed, error: settingsError, errorUpdatedAt: settingsFailedAt }),
    [settingsFailed, settingsError, settingsFailedAt],
  )
  const value = useMemo(
    () => ({ settings, branding, loading, loaded, settingsRead, saving: savesRunning > 0, updateSettings, updateBranding }),
    [settings, branding, loading, loaded, settingsRead, savesRunning, updateSettings, updateBranding],
  )
  return <SettingsContext.Provider value={value}>{children}</SettingsContext.Provider>
}

const settingsFence = fenceFor('settings')
const readSettings = () => settingsFence.read(getSettings)
const defaultSettingsDocument = makeDefaultAppSettings()
const selectSettings = (stored: Partial<AppSettings>) => mergeSettings(stored)
const selectBranding = (stored: BrandingSettings | null) => ({ ...defaultBranding, ...(stored ?? {}) }) as BrandingSettings

export function useAppSettings(): SettingsContextValue {
  const ctx = useContext(SettingsContext)
  if (!ctx) throw new Error('useAppSettings must be used within SettingsProvider')
  return ctx
}

/**
 * The settings page's working copy of the document, saved a second after the
 * last edit. It takes the stored document once this is read, so taking the
 * first copy is never mistaken for an edit. A save sends only what was
 * edited here over the latest stored copy: the cards beside the form (data
 * safety, sync, demo prompts) save the same document.
 */
const notRead: ReadOutcome = { isError: false, error: null, errorUpdatedAt: 0 }

/**
 * A screen that tells of a failed settings read on entry: a toast in the back
 * end's words, `text` when it gives none. The provider itself only logs it.
 */
export function useSettingsReadFailureToast(text = 'Failed to load settings') {
  const ctx = useContext(SettingsContext)
  useReadFailure(ctx?.settingsRead ?? notRead, (err) => failToast(text, err, 'reason'))
}

export function useSettingsDraft() {
  const { settings, loading, updateSettings } = useAppSettings()
  const leavingSaves = useRef<LeavingSaves>({ sent: 0 })
  const saveEdits = useCallback(
    (mine: AppSettings, edited: AppSettings | null, leaving?: boolean) => saveEditsOver(updateSettings, leavingSaves.current, mine, edited, leaving),
    [updateSettings],
  )
  return useAutosave(saveEdits, { source: loading ? null : settings, delayMs: 1000, outlivesPage: true })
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
