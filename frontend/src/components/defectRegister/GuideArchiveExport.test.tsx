import { act, createElement } from 'react'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'

vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn() } }))
vi.mock('../../providers/ProfileProvider', () => ({ useSession: () => ({ profileId: 'p1', isMaster: false }) }))
import { RegisterArchiveTab } from './GuideArchiveExport'
import type { DefectRegisterKit } from './kit'

const { screen } = screenEachTest()
const card = () => document.body.textContent ?? ''
const hit = { document: { id: 'd1', title: 'Statutory declaration of possession', created_at: '2026-03-05T10:00:00Z' }, matter_title: 'Murphy sale', matter_reference: 'MUR-1' }

describe('RegisterArchiveTab', () => {
  // The search's answer shows as it is: its hits, the empty archive, or (for
  // a search that failed) the tool's failure toast and no claim of none.
  it.each([
    ['hits', async () => [hit], 'Statutory declaration of possession', false],
    ['no hits', async () => [], 'No archived documents yet.', false],
    ['a failed search', async () => Promise.reject('Database error: disk I/O error'), null, true],
  ])('shows %s as they are', async (_name, answer, shown, failed) => {
    const kit = { mark: 'tdr', searchArchive: vi.fn(answer), fail: vi.fn() } as unknown as DefectRegisterKit
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client },
      createElement(RegisterArchiveTab, { kit, rich: false, hitLine: (h) => h.matter_title }))))
    await vi.waitFor(() => expect(kit.searchArchive).toHaveBeenCalledWith({ search: null }, { profileId: 'p1', isMaster: false }))
    if (failed) {
      await vi.waitFor(() => expect(kit.fail).toHaveBeenCalledWith('Failed to search archive', 'Database error: disk I/O error'))
      expect(card()).not.toContain('No archived documents yet.')
    } else {
      await vi.waitFor(() => expect(card()).toContain(shown))
      expect(kit.fail).not.toHaveBeenCalled()
    }
  })
})
