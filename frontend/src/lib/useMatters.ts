// The matters visible to the signed-in profile, with the list actions. Each
// screen that uses the hook owns its own copy of the list.
import { useCallback, useEffect, useReducer, useRef, useState } from 'react'
import { toast } from 'sonner'
import { mattersApi, type CreateMatterInput, type Matter, type MatterListQuery, type UpdateMatterInput } from '../api/matters'
import { openerApi } from '../api/opener'
import { saveDialog } from '../api/dialog'
import { errorText } from './errorText'
import { matterExportFileName, mattersReducer, scopedMatterQuery } from './matters'
import { useProfile } from '../providers/ProfileProvider'

export function useMatters(query: MatterListQuery = {}) {
  const { session } = useProfile()
  const [matters, dispatch] = useReducer(mattersReducer, [])
  const [loading, setLoading] = useState(false)
  const [error, setError] = useState<string | null>(null)
  const listRef = useRef<Matter[]>([])
  listRef.current = matters
  const queryRef = useRef(query)
  queryRef.current = query

  const refresh = useCallback(async () => {
    if (!session) {
      dispatch({ type: 'cleared' })
      setLoading(false)
      return
    }
    setLoading(true)
    setError(null)
    try {
      dispatch({ type: 'loaded', matters: await mattersApi.listMatters(scopedMatterQuery(session, queryRef.current)) })
    } catch (err) {
      const text = errorText(err, 'Failed to load matters')
      setError(text)
      toast.error(text)
    } finally {
      setLoading(false)
    }
  }, [session])

  useEffect(() => {
    void refresh()
  }, [refresh, query.status, query.stage, query.search])

  const createMatter = useCallback(async (input: CreateMatterInput) => {
    const m = await mattersApi.createMatter(input)
    dispatch({ type: 'added', matter: m })
    toast.success('Case created')
    return m
  }, [])

  const updateMatter = useCallback(async (input: UpdateMatterInput) => {
    const m = await mattersApi.updateMatter(input)
    dispatch({ type: 'updated', matter: m })
    return m
  }, [])

  const deleteMatter = useCallback(async (id: string) => {
    try {
      await mattersApi.deleteMatter(id)
      dispatch({ type: 'removed', id })
      toast.success('Case archived')
    } catch (err) {
      toast.error(errorText(err, 'Failed to delete case'))
      throw err
    }
  }, [])

  // Archiving keeps the file (status "archived"), so the archived filter finds
  // it again; a list showing only another status lets it go.
  const archiveMatter = useCallback(async (id: string) => {
    try {
      const m = await mattersApi.updateMatter({ id, status: 'archived' })
      const shown = queryRef.current.status
      dispatch(shown && shown !== 'archived' ? { type: 'removed', id } : { type: 'updated', matter: m })
      toast.success('Case archived')
      return m
    } catch (err) {
      toast.error(errorText(err, 'Failed to archive case'))
      throw err
    }
  }, [])

  const duplicateMatter = useCallback(async (id: string) => {
    const m = await mattersApi.duplicateMatter(id)
    dispatch({ type: 'added', matter: m })
    toast.success('Case duplicated')
    return m
  }, [])

  const exportMatter = useCallback(async (id: string): Promise<string | null> => {
    const matter = listRef.current.find((m) => m.id === id)
    if (!matter) {
      toast.error('Case not found')
      return null
    }
    try {
      const path = await saveDialog({ defaultPath: matterExportFileName(matter), filters: [{ name: 'ZIP archive', extensions: ['zip'] }], title: 'Export case' })
      if (!path) return null
      const written = await mattersApi.exportMatter(id, path)
      await openerApi.revealItemInDir(written || path)
      toast.success('Case exported')
      return written
    } catch (err) {
      toast.error(errorText(err, 'Export failed'))
      return null
    }
  }, [])

  return { matters, loading, error, refresh, createMatter, updateMatter, deleteMatter, archiveMatter, duplicateMatter, exportMatter }
}
