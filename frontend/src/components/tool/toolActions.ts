// The loading and running rules the tool workspaces share: a preview that
// can be refreshed (only the latest request's answer counts), export
// buttons that run one at a time and report the written path, and a button's
// action that shows it is busy while it runs.
import { useCallback, useEffect, useRef, useState } from 'react'
import { toast } from 'sonner'
import { downloadFile, downloadsThroughBrowser } from '../../lib/browserDownload'
import { errorText } from '../../lib/errorText'
import { failToast } from '../../lib/failToast'

/** Fetches on mounting and on `refresh`; a failure shows nothing, or `failureText` as a message when given. */
export function usePreviewLoader<T>(fetch: () => Promise<T>, failureText?: string) {
  const [preview, setPreview] = useState<T | null>(null)
  const [loading, setLoading] = useState(true)
  const run = useRef(0)
  const refresh = useCallback(() => {
    const mine = ++run.current
    setLoading(true)
    fetch()
      .then((p) => { if (mine === run.current) setPreview(p) })
      .catch((err) => {
        if (mine !== run.current) return
        setPreview(null)
        if (failureText) toast.error(errorText(err, failureText))
      })
      .finally(() => { if (mine === run.current) setLoading(false) })
  }, [fetch, failureText])
  useEffect(() => refresh(), [refresh])
  return { preview, loading, refresh }
}

/** Runs one export at a time: `busy` names the running one; success shows `done` and the path. */
export function useExportRunner() {
  const [busy, setBusy] = useState<string | null>(null)
  const run = useCallback(async (key: string, action: () => Promise<{ path: string }>, done: string) => {
    setBusy(key)
    try {
      const r = await action()
      toast.success(`${done}${r.path}`)
      // A plain browser cannot reach the export folder: the file comes down as a download.
      if (downloadsThroughBrowser()) await downloadFile(r.path)
    } catch (err) {
      toast.error(errorText(err, 'Export failed'))
    } finally {
      setBusy(null)
    }
  }, [])
  return { busy, run }
}

/**
 * One button's action: `busy` while it runs; a failure shows the action's
 * fixed text with the back end's reason (through `fail`, by default the
 * shared failure toast). What the action itself says on success is its own.
 */
export function useBusyAction(fail: (text: string, err: unknown) => void = failToast) {
  const [busy, setBusy] = useState(false)
  const run = useCallback(async (failure: string, action: () => Promise<void>) => {
    setBusy(true)
    try {
      await action()
    } catch (err) {
      fail(failure, err)
    } finally {
      setBusy(false)
    }
  }, [fail])
  return { busy, run }
}
