// Files handed to the user in a plain browser (`tollbrae --serve`): there the
// program cannot open Word or a folder on the user's screen, so the file is
// downloaded through the page instead, from the bridge's confined file route.
import { inDesktopWindow } from '../api/bridge'
import { fileSrc } from '../api/documents'

/** True when files should be downloaded rather than opened by the desktop. */
export function downloadsThroughBrowser(): boolean {
  return !inDesktopWindow()
}

/** Starts the browser's download of `path` under `fileName` (else its own name). */
export function downloadFile(path: string, fileName?: string): void {
  const a = document.createElement('a')
  a.href = fileSrc(path)
  a.download = fileName ?? path.split(/[\\/]/).pop() ?? 'download'
  a.rel = 'noopener'
  document.body.appendChild(a)
  a.click()
  a.remove()
}
