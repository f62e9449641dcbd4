import { afterEach, describe, expect, it, vi } from 'vitest'
import { servedPortalToken } from './PortalApp'
import { fileToBase64 } from './fileToBase64'

describe('the served portal address', () => {
  it.each([
    ['/portal/abc123', 'abc123'],
    ['/portal/abc123/', 'abc123'],
    ['/portal/', null],
    ['/portal/a/b', null],
    ['/', null],
    ['/matters/portal/x', null],
  ])('%s', (path, token) => {
    expect(servedPortalToken(path)).toBe(token)
  })
})

describe('fileToBase64', () => {
  it('gives the bytes without the data-URL prefix', async () => {
    expect(await fileToBase64(new Blob(['hello'], { type: 'text/plain' }))).toBe('aGVsbG8=')
  })

  afterEach(() => vi.unstubAllGlobals())

  // A file the browser cannot read (moved or locked since it was chosen)
  // must end the upload, not leave its field disabled for good.
  it('rejects when the file cannot be read', async () => {
    class UnreadableFile {
      error = null
      onerror: (() => void) | null = null
      onload: (() => void) | null = null
      readAsDataURL() {
        queueMicrotask(() => this.onerror?.())
      }
    }
    vi.stubGlobal('FileReader', UnreadableFile)
    await expect(fileToBase64(new Blob(['hello']))).rejects.toThrow('The file could not be read')
  })
})
