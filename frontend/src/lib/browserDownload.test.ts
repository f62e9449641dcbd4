import { beforeEach, describe, expect, it, vi } from 'vitest'

const opener = vi.hoisted(() => ({ openerApi: { openPath: vi.fn(), revealItemInDir: vi.fn() } }))
vi.mock('../api/opener', () => opener)
vi.mock('../api/bridge', () => ({ isInsideShell: () => true }))
import { openFolderOrReveal } from './browserDownload'

const { openPath, revealItemInDir } = opener.openerApi

beforeEach(() => vi.clearAllMocks())

describe('openFolderOrReveal', () => {
  it.each<[string, string | null | undefined, boolean, string]>([
    ['a known folder that opens', '/vault', true, '/vault'],
    ['a known folder the system cannot open is shown in its folder', '/vault', false, '/vault'],
    ['no known folder: the one made is opened', '', true, '/made'],
    ['no path at all: the one made is shown in its folder', undefined, false, '/made'],
  ])('%s', async (_what, known, opens, path) => {
    const ensure = vi.fn().mockResolvedValue('/made')
    openPath.mockImplementation(() => (opens ? Promise.resolve() : Promise.reject(new Error('no program'))))
    revealItemInDir.mockResolvedValue(undefined)
    await openFolderOrReveal(known, ensure)
    expect(ensure).toHaveBeenCalledTimes(known ? 0 : 1)
    expect(openPath).toHaveBeenCalledWith(path)
    if (opens) expect(revealItemInDir).not.toHaveBeenCalled()
    else expect(revealItemInDir).toHaveBeenCalledWith(path)
  })

  it('a folder that can be neither opened nor shown, or not made, fails to the caller', async () => {
    openPath.mockRejectedValue(new Error('no program'))
    revealItemInDir.mockRejectedValue(new Error('gone'))
    await expect(openFolderOrReveal('/vault', vi.fn())).rejects.toThrow('gone')
    await expect(openFolderOrReveal(null, () => Promise.reject(new Error('not made')))).rejects.toThrow('not made')
    expect(openPath).toHaveBeenCalledTimes(1)
  })
})
