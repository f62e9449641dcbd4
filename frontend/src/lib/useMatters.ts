// The matters visible to the signed-in profile, with the list actions. The
// list is cached per query; every screen that shows it reads it again when it
// opens, and the actions write their answers into the cached list.
import { useCallback } from 'react'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { toast } from 'sonner'
import { mattersApi, type CreateMatterInput, type Matter, type MatterListFilter, type UpdateMatterInput } from '../api/matters'
import { downloadFile, downloadsThroughBrowser, revealFile, writtenFileName } from './browserDownload'
import { exportSavePath } from './fileChooser'
import { errorText } from './errorText'
import { failToast } from './failToast'
import { matterExportFileName, mattersReducer, scopedMatterQuery, type MatterListAction } from './matters'
import { queryKeys } from './queryKeys'
import { useProfile } from './profileSession'
import { useReadFailure } from './useReadFailure'

const noMatters: Matter[] = []

/** A new case: its owner may be left to the hook, which then gives it to the signed-in profile. */
export type NewCaseInput = Omit<CreateMatterInput, 'profile_id'> & { profile_id?: string | null }

export function useMatters(query: MatterListFilter = {}) {
  const { session } = useProfile()
  const queryClient = useQueryClient()
  const scoped = session ? scopedMatterQuery(session, query) : null
  const key = queryKeys.matters(scoped)
  const list = useQuery({
    queryKey: key,
    queryFn: () => mattersApi.listMatters(scoped!),
    enabled: scoped !== null,
    // Matters change on other screens (the hub, intake, the dialog): a list
    // that opens reads them again, showing the cached copy meanwhile.
    refetchOnMount: 'always',
    // A change of filter reads the list again too: the copy held under the
    // new filter may be from before a file was closed or archived elsewhere.
    staleTime: 0,
  })
  const matters = list.data ?? noMatters
  const shownStatus = query.status

  // A page often shows the list in more than one place (a hub and its case
  // rows, each through this hook): one failed read is one toast.
  useReadFailure(list, (err) => failToast('Failed to load matters', err), queryClient.getQueryCache().find({ queryKey: key, exact: true }))
  const { error } = list

  const keyText = JSON.stringify(key)
  const change = useCallback(
    (action: MatterListAction) => queryClient.setQueryData<Matter[]>(JSON.parse(keyText), (current) => mattersReducer(current ?? [], action)),
    [queryClient, keyText],
  )

  const { refetch } = list
  const refresh = useCallback(async () => {
    await refetch()
  }, [refetch])

  // Every case has an owner, and the back end refuses one without. A screen
  // that names none (it found no one signed in) gets the signed-in profile;
  // with nobody signed in nothing is sent and the screen says why.
  const signedIn = session?.profileId
  const createMatter = useCallback(async (input: NewCaseInput) => {
    const owner = input.profile_id || signedIn
    if (!owner) throw new Error('Sign in to open a case')
    const m = await mattersApi.createMatter({ ...input, profile_id: owner })
    change({ type: 'added', matter: m })
    toast.success('Case created')
    return m
  }, [change, signedIn])

  const updateMatter = useCallback(async (input: UpdateMatterInput) => {
    const m = await mattersApi.updateMatter(input)
    change({ type: 'updated', matter: m })
    return m
  }, [change])

  const deleteMatter = useCallback(async (id: string) => {
    try {
      await mattersApi.deleteMatter(id)
      change({ type: 'removed', id })
      toast.success('Case deleted')
    } catch (err) {
      failToast('Failed to delete case', err)
      throw err
    }
  }, [change])

  // Archiving keeps the file (status "archived"), so the archived filter finds
  // it again; a list showing only another status lets it go.
  const archiveMatter = useCallback(async (id: string) => {
    try {
      const m = await mattersApi.updateMatter({ id, status: 'archived' })
      change(shownStatus && shownStatus !== 'archived' ? { type: 'removed', id } : { type: 'updated', matter: m })
      toast.success('Case archived')
      return m
    } catch (err) {
      failToast('Failed to archive case', err)
      throw err
    }
  }, [change, shownStatus])

  const duplicateMatter = useCallback(async (id: string) => {
    const m = await mattersApi.duplicateMatter(id)
    change({ type: 'added', matter: m })
    toast.success('Case duplicated')
    return m
  }, [change])

  const exportMatter = useCallback(async (id: string): Promise<string | null> => {
    const matter = matters.find((m) => m.id === id)
    if (!matter) {
      toast.error('Case not found')
      return null
    }
    try {
      // A plain browser can neither choose a folder on this computer nor
      // fetch a file from one the program does not keep: the package goes
      // into the export folder and comes down as a download.
      const path = await exportSavePath({ defaultPath: matterExportFileName(matter), filters: [{ name: 'ZIP archive', extensions: ['zip'] }], title: 'Export case' })
      if (!path) return null
      const written = await mattersApi.exportMatter(id, path)
      if (downloadsThroughBrowser()) await downloadFile(written)
      // The package is written: a folder the back end will not show (one
      // outside the data, export and vault folders) does not undo that.
      else await revealFile(written || path).catch(() => {})
      toast.success('Case exported', { description: writtenFileName(written || path) })
      return written
    } catch (err) {
      failToast('Export failed', err)
      return null
    }
  }, [matters])

  return { matters, loading: list.isPending && scoped !== null, error: error ? errorText(error, 'Failed to load matters') : null, refresh, createMatter, updateMatter, deleteMatter, archiveMatter, duplicateMatter, exportMatter }
}
