// A new case always goes to the back end with an owner: one the screen left
// out is the signed-in profile, and with nobody signed in nothing is sent.
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { act } from 'react'
import type { Root } from 'react-dom/client'
import { beforeEach, describe, expect, it, vi } from 'vitest'
import type { ProfileSession } from './profileSession'
import { mountEachTest } from './testRoot'

const toasts = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn() }))
vi.mock('sonner', () => ({ toast: toasts }))
const bridge = vi.hoisted(() => ({
  createMatter: vi.fn(), listMatters: vi.fn(), updateMatter: vi.fn(), deleteMatter: vi.fn(), duplicateMatter: vi.fn(), exportMatter: vi.fn(),
}))
vi.mock('../api/matters', async (importOriginal) => ({
  ...(await importOriginal<object>()),
  mattersApi: bridge,
}))
const files = vi.hoisted(() => ({ savePath: vi.fn(), reveal: vi.fn() }))
vi.mock('./fileChooser', () => ({ exportSavePath: files.savePath }))
vi.mock('./browserDownload', async (importOriginal) => ({
  ...(await importOriginal<object>()),
  downloadsThroughBrowser: () => false,
  revealFile: files.reveal,
}))
const signedIn = vi.hoisted(() => ({ session: null as ProfileSession | null }))
vi.mock('./profileSession', () => ({ useProfile: () => ({ session: signedIn.session }) }))
import { useMatters } from './useMatters'

;(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true

const on: { root?: Root } = {}
mountEachTest((root) => Object.assign(on, { root }))

beforeEach(() => {
  bridge.createMatter.mockReset().mockImplementation(async (input: { title: string }) => ({ id: 'm1', ...input }))
  bridge.listMatters.mockReset().mockResolvedValue([])
})

async function mountMatters(page: { matters?: ReturnType<typeof useMatters> } = {}, query: Parameters<typeof useMatters>[0] = {}) {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
  function Probe() {
    page.matters = useMatters(query)
    return null
  }
  await act(async () => on.root!.render(<QueryClientProvider client={client}><Probe /></QueryClientProvider>))
  return page.matters!
}

describe('a new case and its owner', () => {
  it.each([
    ['the owner the screen names', { profileId: 'p-ann', displayName: 'Ann', isMaster: true }, 'p-sol', 'p-sol'],
    ['the signed-in profile when the screen names none', { profileId: 'p-ann', displayName: 'Ann', isMaster: false }, null, 'p-ann'],
  ])('goes to %s', async (_case, session, named, owner) => {
    signedIn.session = session
    const { createMatter } = await mountMatters()
    await createMatter({ title: 'Sale of 4 Main St', profile_id: named, tool_ids: ['time-billing'] })
    expect(bridge.createMatter).toHaveBeenCalledWith({ title: 'Sale of 4 Main St', profile_id: owner, tool_ids: ['time-billing'] })
  })

  it('is not sent with nobody signed in, and says why', async () => {
    signedIn.session = null
    const { createMatter } = await mountMatters()
    await expect(createMatter({ title: 'Sale of 4 Main St', profile_id: null })).rejects.toThrow('Sign in to open a case')
    expect(bridge.createMatter).not.toHaveBeenCalled()
  })
})

// The list is read for whoever is signed in: the master sees every profile's
// cases, a solicitor their own, a caller's keys laid over that scope; with
// nobody signed in nothing is asked and the list is empty and done.
describe('the list as it is read', () => {
  it.each([
    ['the master', { profileId: 'profile-master', displayName: 'Master', isMaster: true }, {}, '{"include_all_profiles":true}'],
    ['a solicitor', { profileId: 'p-ann', displayName: 'Ann', isMaster: false }, {}, '{"profile_id":"p-ann","include_all_profiles":false}'],
    ['a solicitor, the caller naming a status and lifting the scope', { profileId: 'p-ann', displayName: 'Ann', isMaster: false }, { status: 'active' as const, include_all_profiles: true }, '{"profile_id":"p-ann","include_all_profiles":true,"status":"active"}'],
    ['nobody', null, {}, null],
  ])('for %s', async (_case, session, query, sent) => {
    signedIn.session = session
    bridge.listMatters.mockResolvedValue([{ id: 'm1', title: 'Sale of 4 Main St' }])
    const page: { matters?: ReturnType<typeof useMatters> } = {}
    await mountMatters(page, query)
    if (sent) {
      await vi.waitFor(() => expect(page.matters!.matters.map((m) => m.title)).toEqual(['Sale of 4 Main St']))
      expect(bridge.listMatters.mock.calls.map(([q]) => JSON.stringify(q))).toEqual([sent])
    } else {
      expect(bridge.listMatters).not.toHaveBeenCalled()
      expect(page.matters!.matters).toEqual([])
    }
    expect(page.matters!.loading).toBe(false)
  })
})

describe('the list actions', () => {
  const solicitor = { profileId: 'p-ann', displayName: 'Ann', isMaster: false }
  const listed = [
    { id: 'm1', title: 'Sale of 4 Main St', reference: 'ref/1' },
    { id: 'm2', title: 'Purchase of 9 Quay St', reference: null },
  ]
  type Page = { matters?: ReturnType<typeof useMatters> }
  const titles = (page: Page) => page.matters!.matters.map((m) => m.title)
  // The actions work on the list as last read: each case starts once it is shown.
  async function mountListed(query: Parameters<typeof useMatters>[0] = {}): Promise<Required<Page>> {
    const page: Page = {}
    await mountMatters(page, query)
    await vi.waitFor(() => expect(titles(page)).toHaveLength(2))
    return page as Required<Page>
  }

  beforeEach(() => {
    signedIn.session = solicitor
    bridge.listMatters.mockResolvedValue(listed)
    toasts.success.mockReset()
    toasts.error.mockReset()
    files.savePath.mockReset().mockResolvedValue('/exports/chosen.zip')
    files.reveal.mockReset().mockResolvedValue(null)
    bridge.exportMatter.mockReset().mockResolvedValue('/exports/written.zip')
  })

  it('an update replaces its own entry and never adds a case the list did not hold', async () => {
    const page = await mountListed()
    bridge.updateMatter.mockImplementation(async (input: { id: string; title: string }) => input)
    await act(async () => { await page.matters.updateMatter({ id: 'm2', title: 'Purchase of 11 Quay St' }) })
    await act(async () => { await page.matters.updateMatter({ id: 'm9', title: 'Elsewhere' }) })
    await vi.waitFor(() => expect(titles(page)).toContain('Purchase of 11 Quay St'))
    expect(titles(page)).toEqual(['Sale of 4 Main St', 'Purchase of 11 Quay St'])
    expect(toasts.success).not.toHaveBeenCalled()
  })

  // The list runs by last change, but a case just made or copied goes first,
  // and a deleted one leaves at once, each told; no reload is asked for.
  it.each([
    ['a new case goes first', (m: ReturnType<typeof useMatters>) => m.createMatter({ title: 'Lease of Unit 3', profile_id: null }), ['Lease of Unit 3', 'Sale of 4 Main St', 'Purchase of 9 Quay St'], 'Case created'],
    ['a copy goes first', (m: ReturnType<typeof useMatters>) => m.duplicateMatter('m2'), ['Purchase of 9 Quay St (copy)', 'Sale of 4 Main St', 'Purchase of 9 Quay St'], 'Case duplicated'],
    ['a deleted case leaves at once', (m: ReturnType<typeof useMatters>) => m.deleteMatter('m1'), ['Purchase of 9 Quay St'], 'Case deleted'],
  ])('%s, and is told', async (_case, action, shown, told) => {
    bridge.createMatter.mockImplementation(async (input: { title: string }) => ({ id: 'm3', ...input }))
    bridge.duplicateMatter.mockResolvedValue({ id: 'm4', title: 'Purchase of 9 Quay St (copy)', reference: null })
    bridge.deleteMatter.mockResolvedValue(null)
    const page = await mountListed()
    const reads = bridge.listMatters.mock.calls.length
    await act(async () => { await action(page.matters) })
    await vi.waitFor(() => expect(titles(page)).toEqual(shown))
    expect(toasts.success).toHaveBeenCalledWith(told)
    expect(bridge.listMatters).toHaveBeenCalledTimes(reads)
  })

  // Archiving keeps the file under its new status: a list of every status
  // shows it so marked, a list of one other status lets it go; a refusal
  // keeps it as it was and says why.
  it.each([
    ['a list of every status keeps it, marked archived', {}, null, [['Sale of 4 Main St', 'archived'], ['Purchase of 9 Quay St', undefined]], 'Case archived'],
    ['a list of active cases lets it go', { status: 'active' as const }, null, [['Purchase of 9 Quay St', undefined]], 'Case archived'],
    ['a refusal keeps it as it was and says why', { status: 'active' as const }, 'Database lock poisoned', [['Sale of 4 Main St', undefined], ['Purchase of 9 Quay St', undefined]], null],
  ])('archiving a case: %s', async (_case, query, refusal, shown, told) => {
    bridge.updateMatter.mockReset()
    if (refusal) bridge.updateMatter.mockRejectedValue(refusal)
    else bridge.updateMatter.mockImplementation(async (input: { id: string; status: string }) => ({ ...listed.find((m) => m.id === input.id), status: input.status }))
    const page = await mountListed(query)
    await act(async () => {
      const archived = page.matters.archiveMatter('m1')
      if (refusal) await expect(archived).rejects.toBe(refusal)
      else await archived
    })
    expect(bridge.updateMatter).toHaveBeenCalledWith({ id: 'm1', status: 'archived' })
    await vi.waitFor(() => expect(page.matters.matters.map((m) => [m.title, (m as { status?: string }).status])).toEqual(shown))
    if (told) expect(toasts.success).toHaveBeenCalledWith(told)
    else expect(toasts.error).toHaveBeenCalledWith('Failed to archive case', { description: refusal })
  })

  it('a refused archive says so, keeps the case listed and hands the refusal on', async () => {
    const page = await mountListed()
    bridge.deleteMatter.mockRejectedValue('Database lock poisoned')
    await act(async () => { await expect(page.matters.deleteMatter('m1')).rejects.toBe('Database lock poisoned') })
    expect(toasts.error).toHaveBeenCalledWith('Failed to delete case', { description: 'Database lock poisoned' })
    // A later change shown proves the list has taken in all that came before.
    bridge.updateMatter.mockImplementation(async (input: { id: string; title: string }) => input)
    await act(async () => { await page.matters.updateMatter({ id: 'm2', title: 'Purchase of 11 Quay St' }) })
    await vi.waitFor(() => expect(titles(page)).toContain('Purchase of 11 Quay St'))
    expect(titles(page)).toEqual(['Sale of 4 Main St', 'Purchase of 11 Quay St'])
  })

  it('a failed reload keeps the cases already shown and tells why', async () => {
    const page = await mountListed()
    bridge.listMatters.mockRejectedValue('Database lock poisoned')
    await act(async () => { await page.matters.refresh() })
    await vi.waitFor(() => expect(page.matters.error).toBe('Database lock poisoned'))
    expect(titles(page)).toEqual(['Sale of 4 Main St', 'Purchase of 9 Quay St'])
    expect(toasts.error).toHaveBeenCalledWith('Failed to load matters', { description: 'Database lock poisoned' })
  })

  it.each([
    ['a case not in the list', 'm9', () => {}, null, 'Case not found', false],
    ['a cancelled dialog', 'm1', () => files.savePath.mockResolvedValue(null), null, null, false],
    ['a refused export', 'm1', () => bridge.exportMatter.mockRejectedValue('Disk full'), null, 'Export failed', true],
    ['a written package', 'm1', () => {}, '/exports/written.zip', null, true],
    // The package is written whatever the folder: one the program will not
    // show is no failed export.
    ['a written package in a folder that cannot be shown', 'm1', () => files.reveal.mockRejectedValue('Not a folder the program shows'), '/exports/written.zip', null, true],
  ])('exporting %s', async (_case, id, arrange, answer, failure, sent) => {
    arrange()
    const page = await mountListed()
    let got: string | null = 'unset'
    await act(async () => { got = await page.matters.exportMatter(id) })
    expect(got).toBe(answer)
    if (failure) expect(toasts.error.mock.calls[0][0]).toBe(failure)
    else expect(toasts.error).not.toHaveBeenCalled()
    expect(bridge.exportMatter.mock.calls.length > 0).toBe(sent)
    if (sent) expect(bridge.exportMatter).toHaveBeenCalledWith('m1', '/exports/chosen.zip')
    if (id === 'm1') {
      expect(files.savePath).toHaveBeenCalledWith({ defaultPath: 'matter-ref-1.zip', filters: [{ name: 'ZIP archive', extensions: ['zip'] }], title: 'Export case' })
    } else {
      // A case the list does not hold is refused before any dialog opens.
      expect(files.savePath).not.toHaveBeenCalled()
    }
    if (answer) {
      expect(files.reveal).toHaveBeenCalledWith('/exports/written.zip')
      expect(toasts.success.mock.calls[0][0]).toBe('Case exported')
    }
  })
})
