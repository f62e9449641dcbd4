// Files handed to the user in a plain browser (`tollbrae --serve`): there the
// program cannot open Word or a folder on the user's screen, so the file is
// downloaded through the page instead, from the bridge's confined file route.
// `openFile` and `revealFile` are what every document action calls: the
// desktop's opener in the window, a download in a plain browser.
import { toast } from 'sonner'
import { isInsideShell } from '../api/bridge'
import { fileSrc } from '../api/documents'
import { openerApi } from '../api/opener'
import { BackEndError, errorText } from './errorText'
import { saveBlob } from './saveBlob'
import { writtenFileName } from './writtenFiles'

export { writtenFileName, writtenText } from './writtenFiles'

/** True when files should be downloaded rather than opened by the desktop. */
export function downloadsThroughBrowser(): boolean {
  return !isInsideShell()
}

/**
 * Downloads `path` under `fileName` (else its own name). The bytes are fetched
 * first, so a file the route refuses fails with the back end's words instead
 * of a download that silently goes nowhere.
 */
export async function downloadFile(path: string, fileName?: string): Promise<void> {
  const res = await fetch(fileSrc(path), { credentials: 'same-origin' })
  if (!res.ok) {
    let said = ''
    try {
      const body: unknown = await res.json()
      if (typeof body === 'string') said = body
    } catch { /* no readable reason: the status alone */ }
    throw new BackEndError(said ? `${said}: ${writtenFileName(path)}` : `Could not download ${writtenFileName(path)} (${res.status})`)
  }
  saveBlob(await res.blob(), fileName ?? writtenFileName(path))
}

/** Opens a file the program wrote: with its application, or downloaded in a plain browser. */
export async function openFile(path: string, fileName?: string): Promise<void> {
  if (downloadsThroughBrowser()) return downloadFile(path, fileName)
  await openerApi.openPath(path)
}

/**
 * Opens a file an export wrote and says nothing more, unless the system has no
 * program for it: then its folder opens with "File saved — opened folder for
 * {label}", and failing that "{label} saved". A plain browser downloads it.
 */
export async function openOrReveal(path: string, label = 'document'): Promise<void> {
  if (downloadsThroughBrowser()) {
    await downloadFile(path).catch((err) => toast.error(errorText(err, `Could not download ${label}`)))
    return
  }
  try {
    await openerApi.openPath(path)
  } catch {
    try {
      await openerApi.revealItemInDir(path)
      toast.message(`File saved — opened folder for ${label}`)
    } catch {
      toast.success(`${label} saved`)
    }
  }
}

/**
 * Opens a folder, else shows it in its parent's folder: `known` when the
 * screen has its path, else the one `ensure` makes. A failure is left to the
 * caller, which says it in its own words.
 */
export async function openFolderOrReveal(known: string | null | undefined, ensure: () => Promise<string>): Promise<void> {
  const path = known || (await ensure())
  try {
    await openerApi.openPath(path)
  } catch {
    await openerApi.revealItemInDir(path)
  }
}

/** Shows a file in its folder, or downloads it in a plain browser (which cannot show folders). */
export async function revealFile(path: string, fileName?: string): Promise<void> {
  if (downloadsThroughBrowser()) return downloadFile(path, fileName)
  await openerApi.revealItemInDir(path)
}

/** After an export has written `path`: in a plain browser, which cannot reach the export folder, the file comes down as a download. */
export async function handOverExport(path: string): Promise<void> {
  if (downloadsThroughBrowser()) await downloadFile(path)
}
