// The farm screens' lists read through the app's cache, which tries a failed
// read once more before telling it: a passing slip (a database busy for a
// moment) then costs nothing. Only the linked case data is asked once, and a
// failure there is told at once.
import { act, createElement, type ReactElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi, type MockInstance } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'

vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn() } }))
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: {} }) }))
vi.mock('../../providers/ProfileProvider', () => ({ useSession: () => ({ profileId: 'p1', isMaster: false }) }))
import { RegisterOverviewTab } from '../../components/defectRegister/OverviewTab'
import { aftApi, type AftDetail } from './api'
import { ArchiveTab } from './GuideArchiveExport'
import { farmKit } from './kit'
import { ScenariosTab } from './ScenariosTab'
import type { TabProps } from './tabs'

const { screen } = screenEachTest()

const detail = { meta: { investigation_status: 'not_started', notes: null }, defects: [], investigation_items: [] } as unknown as AftDetail
const tab = { matterId: 'm1', detail, edit: vi.fn(), saveNow: vi.fn(async () => null), reload: vi.fn(async () => {}), saveWaitingEdit: vi.fn(async () => {}), options: null, holdOptions: vi.fn() }
const hit = { document: { id: 'd1', title: 'Farm investigation report', created_at: '2026-03-05T10:00:00Z' }, matter_title: 'Ardvane sale', matter_reference: null }
const entry = { source_tool: 'contract-for-sale', client_name: null, reference: 'AF-7', property_address: 'Ardvane, Co. Tipperary', property_type: null, tenure: null,
  county: null, folios: [], buyers: [], sellers: [], completion_date: null, findings: [], checklist_items: [] }

describe('a farm list whose first read fails', () => {
  it.each<[string, () => MockInstance, unknown, () => ReactElement, string, number]>([
    ['the archive search', () => vi.spyOn(aftApi, 'searchArchive'), [hit], () => createElement(ArchiveTab, { matterId: 'm1' }), 'Farm investigation report', 2],
    ['the saved scenarios', () => vi.spyOn(aftApi, 'listScenarios'), [{ id: 's1', label: 'Waive the right of way', result_json: '' }],
      () => createElement(ScenariosTab, tab as unknown as TabProps), 'Waive the right of way', 2],
    ['the linked case data', () => vi.spyOn(aftApi, 'getMatterContext'), [entry],
      () => createElement(RegisterOverviewTab<AftDetail>, { ...tab, kit: farmKit, heading: null, detectLabel: 'Auto-detect farm risks', tiles: [], summary: null }),
      'Linked case data could not be read.', 1],
  ])('%s', async (_name, spy, answer, page, shown, reads) => {
    vi.spyOn(aftApi, 'getSettings').mockResolvedValue({ disclaimer_text: 'Review.' } as Awaited<ReturnType<typeof aftApi.getSettings>>)
    const read = spy().mockRejectedValueOnce('Database error: database is locked').mockResolvedValue(answer)
    // The app's own rule (one more try), without its pause between tries.
    const client = new QueryClient({ defaultOptions: { queries: { retry: 1, retryDelay: 0 } } })
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, page()))))
    await vi.waitFor(() => expect(document.body.textContent).toContain(shown))
    expect(read).toHaveBeenCalledTimes(reads)
    vi.restoreAllMocks()
  })
})
