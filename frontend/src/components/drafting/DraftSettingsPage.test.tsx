// A drafting tool's settings page says "Loading…" only while its settings are
// being read: a read that failed is told with the back end's words, on the
// page and in a toast, and can be tried again; no form of defaults is offered
// in its place.
import { act, createElement } from 'react'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { letPageRun } from '../../lib/testReads'
import { buttonNamed, screenEachTest } from '../../lib/testRoot'
import type { DraftingTool } from './DraftContext'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
vi.mock('sonner', () => ({ toast }))
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: {} }) }))
import DraftSettingsPage from './DraftSettingsPage'
import { willDrafter } from '../../tools/will-drafter/tool'

const { screen } = screenEachTest()
const page = () => document.body.textContent ?? ''
const reason = 'Database error: disk I/O error'
const settings = {
  default_mode: 'mirror', auto_attach_to_new_matters: true, restrict_archive_by_profile: true, disclaimer_text: 'Reviewed by a solicitor.',
  default_exports_path: null, default_closing_checklist_json: '[]', default_letterhead_mode: 'firm', permissions_json: '{}', updated_at: '2026-03-05T10:00:00Z',
}
const getSettings = vi.fn()
const tool = { ...willDrafter, api: { ...willDrafter.api, getSettings } } as DraftingTool

async function open(answer: () => Promise<unknown>) {
  vi.clearAllMocks()
  getSettings.mockImplementation(answer)
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
  await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(DraftSettingsPage, { tool }))))
  await letPageRun()
}

describe('a drafting tool\'s settings page', () => {
  it.each<[string, () => Promise<unknown>, string[], string[]]>([
    ['read', async () => settings, ['Will Drafter settings', 'Reviewed by a solicitor.'], ['Loading…', 'Failed to load settings']],
    ['being read', () => new Promise(() => {}), ['Loading…'], ['Failed to load settings', 'Will Drafter settings']],
    ['not read', () => Promise.reject(reason), ['Failed to load settings', reason, 'Try again'], ['Loading…', 'Will Drafter settings', 'Save settings']],
  ])('settings %s', async (_what, answer, shown, absent) => {
    await open(answer)
    for (const s of shown) expect(page()).toContain(s)
    for (const s of absent) expect(page()).not.toContain(s)
  })

  it('a failed read is told once in a toast in the back end\'s words and read again on "Try again"', async () => {
    await open(() => Promise.reject(reason))
    expect(toast.error).toHaveBeenCalledWith(reason)
    getSettings.mockImplementation(async () => settings)
    await act(async () => buttonNamed('Try again').click())
    await vi.waitFor(() => expect(page()).toContain('Will Drafter settings'))
    expect((document.getElementById('wd-s-mode') as HTMLSelectElement).value).toBe('mirror')
    expect(getSettings).toHaveBeenCalledTimes(2)
    expect(toast.error).toHaveBeenCalledTimes(1)
  })
})
