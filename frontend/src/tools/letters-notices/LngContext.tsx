// The letters workspace's state for one matter: the detail as loaded and
// kept saved. The first detail held after a load is saved once, 1.5 s later,
// so a matter opened for the first time has its letters row written (with the
// suggestions of the day); the answer becomes the snapshot and saves nothing more.
import { createContext, useCallback, useContext, useEffect, useMemo, useRef, useState, type ReactNode } from 'react'
import type { SaveStatus } from '../../components/tool/toolPage'
import { lettersApi, type LngMatterDetail } from './api'
import { normaliseDetail, type LoadedLngMatterDetail } from './model'

export interface LngContextValue {
  matterId: string
  detail: LngMatterDetail | null
  loading: boolean
  error: string | null
  saveStatus: SaveStatus
  refresh: () => Promise<void>
}

const LngContext = createContext<LngContextValue | null>(null)

export const AUTOSAVE_DELAY_MS = 1500

function messageOr(err: unknown, fallback: string): string {
  return err instanceof Error && err.message ? err.message : fallback
}

export function LngProvider({ matterId, children }: { matterId: string; children: ReactNode }) {
  const [detail, setDetail] = useState<LngMatterDetail | null>(null)
  const [loading, setLoading] = useState(true)
  const [error, setError] = useState<string | null>(null)
  const [saveStatus, setSaveStatus] = useState<SaveStatus>('idle')
  const snapshot = useRef('')
  const current = useRef(matterId)
  current.current = matterId

  const load = useCallback(async () => {
    setLoading(true)
    setError(null)
    try {
      const loaded = normaliseDetail(await lettersApi.getDetail(matterId) as LoadedLngMatterDetail)
      if (current.current === matterId) setDetail(loaded)
    } catch (err) {
      if (current.current === matterId) setError(messageOr(err, 'Failed to load'))
    } finally {
      if (current.current === matterId) setLoading(false)
    }
  }, [matterId])

  useEffect(() => {
    setDetail(null)
    void load()
  }, [load])

  // One pending save at a time; a newer detail or leaving the matter cancels it.
  useEffect(() => {
    if (!detail) return
    if (JSON.stringify(detail) === snapshot.current) return
    const timer = setTimeout(() => {
      setSaveStatus('saving')
      lettersApi
        .saveDetail(detail)
        .then((saved) => {
          const held = normaliseDetail(saved as LoadedLngMatterDetail)
          snapshot.current = JSON.stringify(held)
          if (current.current === held.matter_id) setDetail(held)
          setSaveStatus('saved')
        })
        .catch(() => setSaveStatus('error'))
    }, AUTOSAVE_DELAY_MS)
    return () => clearTimeout(timer)
  }, [detail])

  const value = useMemo(() => ({ matterId, detail, loading, error, saveStatus, refresh: load }), [matterId, detail, loading, error, saveStatus, load])
  return <LngContext.Provider value={value}>{children}</LngContext.Provider>
}

export function useLng(): LngContextValue {
  const ctx = useContext(LngContext)
  if (!ctx) throw new Error('useLng must be used within LngProvider')
  return ctx
}
