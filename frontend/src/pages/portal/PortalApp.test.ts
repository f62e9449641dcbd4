import { describe, expect, it } from 'vitest'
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
})
