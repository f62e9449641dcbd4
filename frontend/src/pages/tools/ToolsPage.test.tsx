import { act } from 'react'
import { MemoryRouter, Route, Routes } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest, untilDrawn } from '../../lib/testRoot'
import { makeDefaultAppSettings } from '../../lib/settings'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), info: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({ mattersApi: { listMatters: vi.fn(async () => []) } }))
const me = { id: 'p1', name: 'niamh', display_name: 'Niamh Brennan', is_master: false }
const profile = { session: { profileId: 'p1', isMaster: false }, profiles: [me], solicitorProfiles: [me] }
const appSettings = vi.hoisted(() => ({ value: { settings: { tools: { enabled: {} as Record<string, boolean> } }, loading: false } }))
vi.mock('sonner', () => ({ toast }))
vi.mock('../../api/matters', () => api)
vi.mock('../../lib/profileSession', () => ({ useProfile: () => profile }))
vi.mock('../../providers/ProfileProvider', () => ({ useProfile: () => profile }))
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => appSettings.value }))
import { filterChooserMatters, ToolHubPage, ToolsPage } from './ToolsPage'

const { screen, Where } = screenEachTest()

// A tool switched off while its hub is shown leaves the hub: the settings are
// read again on every change, not only when the hub opens.
describe('the tool hub page', () => {
  // The hub page at a tool's address, with the tools page to leave for.
  const hubAt = (path: string) => {
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    return () => (
      <QueryClientProvider client={client}>
        <MemoryRouter initialEntries={[path]}>
          <Routes>
            <Route path="/tools/:toolId" element={<ToolHubPage />} />
            <Route path="/tools" element={<p>The tools page</p>} />
          </Routes>
          <Where />
        </MemoryRouter>
      </QueryClientProvider>
    )
  }

  it('sends the user to Tools with the reason when its tool is switched off while shown', async () => {
    const page = hubAt('/tools/closing-statement')
    appSettings.value = { settings: { tools: { enabled: { 'closing-statement': true } } }, loading: false }
    await act(async () => screen.root.render(page()))
    await untilDrawn(() => expect(document.body.textContent).toContain('Tool hub — not the main cases dashboard'))
    expect(toast.error).not.toHaveBeenCalled()

    appSettings.value = { settings: { tools: { enabled: { 'closing-statement': false } } }, loading: false }
    await act(async () => screen.root.render(page()))
    await untilDrawn(() => expect(screen.location).toBe('/tools'))
    expect(document.body.textContent).toContain('The tools page')
    expect(toast.error).toHaveBeenCalledTimes(1)
    expect(toast.error).toHaveBeenCalledWith('This tool is disabled in Settings → Tools.')
  })

  // A new installation's settings leave the court bundle off: its address
  // gives the reason and lands on Tools.
  it('sends the user from a tool that is off by default to Tools with the reason', async () => {
    toast.error.mockClear()
    const page = hubAt('/tools/court-bundle')
    appSettings.value = { settings: makeDefaultAppSettings() as never, loading: false }
    await act(async () => screen.root.render(page()))
    await untilDrawn(() => expect(screen.location).toBe('/tools'))
    expect(document.body.textContent).toContain('The tools page')
    expect(toast.error).toHaveBeenCalledTimes(1)
    expect(toast.error).toHaveBeenCalledWith('This tool is disabled in Settings → Tools.')
  })
})

// The case chooser lists the first 12 active cases, or the first 12 whose
// title, reference or client name holds the trimmed query, in any case.
describe('the case chooser\'s list', () => {
  const cases = Array.from({ length: 14 }, (_, i) => ({ id: `m${i}`, title: `Purchase ${i}`, reference: i % 2 ? `QS-${i}` : null, client_name: i === 3 ? 'Ciara Walsh' : null }))
  it.each([
    ['', cases.slice(0, 12).map((m) => m.id)],
    ['   ', cases.slice(0, 12).map((m) => m.id)],
    ['  WALSH ', ['m3']],
    ['qs-1', ['m1', 'm11', 'm13']],
    ['purchase 1', ['m1', 'm10', 'm11', 'm12', 'm13']],
    ['purchase', cases.slice(0, 12).map((m) => m.id)],
    ['no such case', []],
  ])('for the query %j lists %j', (query, ids) => {
    expect(filterChooserMatters(cases, query).map((m) => m.id)).toEqual(ids)
  })
})

// A chooser row reads the reference, else the title: a reference stored as
// blanks is none.
describe('a case chooser row', () => {
  it.each([
    ['CS-4', 'CS-4 · Ciara Walsh'],
    [null, 'Sale of 4 Elm Row · Ciara Walsh'],
    ['   ', 'Sale of 4 Elm Row · Ciara Walsh'],
  ])('for the reference %j reads %j', async (reference, row) => {
    api.mattersApi.listMatters.mockResolvedValue([{ id: 'm1', title: 'Sale of 4 Elm Row', reference, client_name: 'Ciara Walsh', status: 'active' }] as never)
    appSettings.value = { settings: { tools: { enabled: { 'closing-statement': true } } }, loading: false }
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(<QueryClientProvider client={client}><MemoryRouter><ToolsPage /></MemoryRouter></QueryClientProvider>))
    await untilDrawn(() => expect(document.querySelector('[aria-label="Open Closing Statement"]')).not.toBeNull())
    await act(async () => document.querySelector<HTMLButtonElement>('[aria-label="Open Closing Statement"]')!.click())
    await untilDrawn(() => expect(document.querySelector('[role="dialog"] li button')?.textContent).toBe(row))
  })
})

// The chooser offers only active cases: with none, a closed or archived case
// is not offered in their place.
describe('the case chooser with no active case', () => {
  it('shows "No matching cases"', async () => {
    const all = [{ id: 'm1', title: 'Sale of 4 Elm Row', reference: 'CS-4', client_name: null, status: 'completed' }, { id: 'm2', title: 'Sale of 9 Elm Row', reference: 'CS-9', client_name: null, status: 'archived' }]
    api.mattersApi.listMatters.mockImplementation((async (query?: { status?: string }) => all.filter((m) => !query?.status || m.status === query.status)) as never)
    appSettings.value = { settings: { tools: { enabled: { 'closing-statement': true } } }, loading: false }
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(<QueryClientProvider client={client}><MemoryRouter><ToolsPage /></MemoryRouter></QueryClientProvider>))
    // The list has arrived before the chooser opens, so an empty list is not the loading one.
    await untilDrawn(() => expect(api.mattersApi.listMatters).toHaveBeenCalled())
    await act(async () => { await api.mattersApi.listMatters.mock.results.at(-1)!.value })
    await untilDrawn(() => expect(document.querySelector('[aria-label="Open Closing Statement"]')).not.toBeNull())
    await act(async () => document.querySelector<HTMLButtonElement>('[aria-label="Open Closing Statement"]')!.click())
    await untilDrawn(() => expect(document.querySelector('[role="dialog"] ul')?.textContent).toBe('No matching cases'))
  })
})
