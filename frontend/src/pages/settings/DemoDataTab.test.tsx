import { act } from 'react'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { makeDefaultAppSettings } from '../../lib/settings'
import { buttonNamed, screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const showcase = vi.hoisted(() => ({ showcaseGetStatus: vi.fn(), showcaseLoadPack: vi.fn(), showcaseReset: vi.fn() }))
vi.mock('sonner', () => ({ toast }))
vi.mock('../../api/showcase', () => showcase)
vi.mock('../../providers/SettingsProvider', () => ({
  useAppSettings: () => ({ settings: makeDefaultAppSettings(), updateSettings: vi.fn(), saving: false }),
}))
import { DemoDataTab, loadToast, removedText } from './DemoDataTab'

const { screen } = screenEachTest()
const text = () => document.body.textContent ?? ''

describe('demonstration data toasts', () => {
  it.each([
    [{ matters_created: 11, matters_updated: 0, samples_loaded: 11, firm_templates_installed: 3, demo_documents_generated: 4, errors: [] },
      'success', 'Demonstration data loaded — 11 created, 11 sample datasets loaded, 3 firm templates, 4 documents generated'],
    [{ matters_created: 0, matters_updated: 11, samples_loaded: 11, firm_templates_installed: 0, demo_documents_generated: 0, errors: ['one sample failed'] },
      'warning', 'Demonstration data loaded with warnings: 11 updated, 11 sample datasets loaded'],
    [null, 'success', 'Demonstration data loaded — 0 sample datasets loaded'],
  ])('load result %o', (result, kind, text) => {
    expect(loadToast(result)).toEqual({ kind, text })
  })

  it.each([[1, 'Removed 1 demonstration matter'], [11, 'Removed 11 demonstration matters']])('removal of %i', (n, text) => {
    expect(removedText(n)).toBe(text)
  })
})

describe('the Demo Data tab', () => {
  const status = (refs: string[]) => ({
    demo_matter_count: refs.length, firm_documents_archived: 0, demo_primary_matter_id: refs.length ? 'm-DEMO-01' : null, real_firm: null,
    matters: refs.map((reference) => ({ matter_id: `m-${reference}`, reference, title: `Title ${reference}`, tools_attached: [], samples_loaded: [], sample_errors: [] })),
  })
  async function showTab() {
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(<QueryClientProvider client={client}><DemoDataTab /></QueryClientProvider>))
  }

  it('keeps the last status on screen when a later read fails, and says the read failed', async () => {
    showcase.showcaseGetStatus.mockResolvedValueOnce(status(['DEMO-01', 'DEMO-02'])).mockRejectedValueOnce('Database error: database is locked')
    await showTab()
    await vi.waitFor(() => expect(text()).toContain('2 demonstration matters loaded'))
    await act(async () => buttonNamed('Refresh status').click())
    await vi.waitFor(() => expect(toast.error).toHaveBeenCalledWith('Failed to load showcase status', expect.anything()))
    await vi.waitFor(() => expect(buttonNamed('Refresh status').disabled).toBe(false))
    expect(text()).toContain('2 demonstration matters loaded')
    expect(text()).toContain('Title DEMO-02')
    expect(buttonNamed('Remove demonstration matters').disabled).toBe(false)
  })

  // The pack is loaded matter by matter, each committed on its own: a load
  // that fails part way has already filed the matters before the failure.
  it('reads the status again after a load that failed part way, so the matters it filed are counted and can be removed', async () => {
    let stored = status([])
    showcase.showcaseGetStatus.mockImplementation(async () => stored)
    showcase.showcaseLoadPack.mockImplementation(async () => {
      stored = status(['DEMO-01', 'DEMO-02', 'DEMO-03', 'DEMO-04'])
      throw 'Database error: disk I/O error'
    })
    await showTab()
    await vi.waitFor(() => expect(text()).toContain('0 demonstration matters loaded'))
    expect(buttonNamed('Remove demonstration matters').disabled).toBe(true)

    await act(async () => buttonNamed('Load demonstration data').click())
    await vi.waitFor(() => expect(text()).toContain('4 demonstration matters loaded'))
    expect(text()).toContain('Title DEMO-04')
    expect(buttonNamed('Remove demonstration matters').disabled).toBe(false)
    expect(toast.error).toHaveBeenCalledWith('Failed to load demonstration data', expect.anything())
    expect(toast.success).not.toHaveBeenCalled()
  })
})
