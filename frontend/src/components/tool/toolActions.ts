// The loading and running rules the tool workspaces share: a preview that
// can be refreshed (only the latest request's answer counts), export
// buttons that hand over the written file, each busy only while its own
// export runs, and a button's action that shows it is busy while it runs.
import { useCallback, useEffect, useRef, useState } from 'react'
import { toast } from 'sonner'
import { downloadFile, downloadsThroughBrowser, openOrReveal, writtenFileName, writtenText } from '../../lib/browserDownload'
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

/**
 * What an export answers: the path of the file it wrote, or an answer with
 * that `path` (and, for an export that writes a set, `others` beside it;
 * `done`, when the answer itself says what was made, in place of the
 * button's words); null when it wrote nothing (the user cancelled, or a
 * check refused it and has said why).
 */
export type ExportAnswer = string | { path: string; others?: readonly string[]; done?: string } | null

function writtenPaths(answer: Exclude<ExportAnswer, null>): string[] {
  return typeof answer === 'string' ? [answer] : [answer.path, ...(answer.others ?? [])]
}

const exportFailed = (err: unknown) => toast.error(errorText(err, 'Export failed'))

/** How a runner's downloads are named: a written file's name as it comes down in a plain browser. */
export interface ExportRunnerOptions {
  downloadName?: (fileName: string) => string
  /**
   * In the window, each written file is opened with the system's program for
   * it (its folder shown when none opens it, the words naming it by this
   * label of the run's key); without it the window only names the file.
   */
  opened?: (key: string) => string
}

/**
 * The download name of a file some other tool writes under the same name
 * ("Chase_Letter.pdf", from the requisitions and from the searches): in a
 * downloads folder, where every tool's files land side by side, the name
 * leads with the tool's (`Requisitions_Chase_Letter.pdf`) so that neither
 * overwrites nor is taken for the other. Every other name comes down as
 * written.
 */
export function namedByToolWhenShared(tool: string): (fileName: string) => string {
  return (fileName) => (SHARED_FILE_NAMES.test(fileName) ? `${tool}_${fileName}` : fileName)
}
const SHARED_FILE_NAMES = /^Chase_Letter\.(pdf|docx)$/

/**
 * Runs exports side by side: `busy(key)` holds while that key's export runs
 * (a second start of it meanwhile does nothing), `anyBusy` while any does,
 * so one export never holds up another's button. Success names the
 * files written (`done` and their names, never the folder they are in) and,
 * in a plain browser, which cannot reach the export folder, downloads each of
 * them (under `options.downloadName` of its name, when given); in the
 * window, given `options.opened`, it opens each of them. A failed
 * export goes to `fail` (or to this run's own `failed`); a failed download
 * says so on its own.
 */
export function useExportRunner(fail: (err: unknown) => void = exportFailed, options: ExportRunnerOptions = {}) {
  const { downloadName, opened } = options
  const started = useRef(new Set<string>())
  const [running, setRunning] = useState<readonly string[]>([])
  const run = useCallback(async (key: string, action: () => Promise<ExportAnswer>, done: string, failed = fail) => {
    if (started.current.has(key)) return
    started.current.add(key)
    setRunning([...started.current])
    try {
      let answer: ExportAnswer
      try {
        answer = await action()
      } catch (err) {
        failed(err)
        return
      }
      if (answer === null) return
      const paths = writtenPaths(answer)
      toast.success(writtenText(typeof answer === 'object' && answer.done ? answer.done : done, paths))
      if (!downloadsThroughBrowser()) {
        if (opened) for (const path of paths) void openOrReveal(path, opened(key))
        return
      }
      try {
        for (const path of paths) await downloadFile(path, downloadName?.(writtenFileName(path)))
      } catch (err) {
        failToast('Download failed', err)
      }
    } finally {
      started.current.delete(key)
      setRunning([...started.current])
    }
  }, [fail, downloadName, opened])
  const busy = useCallback((key: string) => running.includes(key), [running])
  return { busy, anyBusy: running.length > 0, run }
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
