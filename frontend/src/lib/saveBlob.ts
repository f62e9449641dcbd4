// Bytes the page holds handed to the browser as a download under a name of
// the page's choosing. It calls no command, so the client portal's pages use
// it as the firm's screens do.

/** Downloads `blob` as `fileName`. */
export function saveBlob(blob: Blob, fileName: string): void {
  const url = URL.createObjectURL(blob)
  const a = document.createElement('a')
  a.href = url
  a.download = fileName
  a.rel = 'noopener'
  document.body.appendChild(a)
  a.click()
  a.remove()
  // The browser has taken the bytes once the click has run; the address can go after.
  setTimeout(() => URL.revokeObjectURL(url), 60_000)
}
