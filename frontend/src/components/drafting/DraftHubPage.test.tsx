// A drafting hub's archive search and template library show their answers
// as they are: a read that could not be answered is no archive, library or
// favourites list with nothing in it.
import { act } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { expectListShowsEachAnswer } from '../../lib/testListAnswers'
import { screenEachTest } from '../../lib/testRoot'
import type { DraftingTool } from './DraftContext'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
vi.mock('sonner', () => ({ toast }))
vi.mock('../../providers/ProfileProvider', () => ({ useSession: () => ({ profileId: 'p1', isMaster: false }) }))
const listed = vi.hoisted(() => ({ matters: [] as unknown[] }))
vi.mock('../../lib/useMatters', () => ({ useMatters: () => ({ matters: listed.matters, error: null }) }))
vi.mock('../../api/showcase', () => ({ showcaseGetStatus: async () => ({ demo_matter_count: 0 }) }))
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: {} }) }))
import { DraftToolProvider } from './DraftContext'
import DraftHubPage, { HubArchive } from './DraftHubPage'
import { willDrafter } from '../../tools/will-drafter/tool'
import { familyLaw } from '../../tools/family-law-separation/tool'

const { screen } = screenEachTest()
const reason = 'Database error: disk I/O error'

describe('the drafting hub archive', () => {
  // Drafting's failures say the back end's reason alone.
  it('shows each answer of the search as it is', async () => {
    const read = vi.fn()
    const tool = { id: 'will-drafter', api: { searchArchive: read } } as unknown as DraftingTool
    const hit = { document: { id: 'd1', title: 'Will of Mary Byrne', created_at: '2026-03-05T10:00:00Z' }, matter_title: 'Estate of Mary Byrne', matter_reference: null, client_name: null, profile_id: 'p1' }
    const reason = 'Database error: disk I/O error'
    await expectListShowsEachAnswer({ root: screen.root, read, screen: <DraftToolProvider tool={tool}><HubArchive /></DraftToolProvider>,
      rows: [hit], row: 'Will of Mary Byrne', empty: 'No documents found.', toastError: toast.error, said: [reason], reason })
  })

  it('shows each answer of the template library as it is', async () => {
    const read = vi.fn()
    const tool = { ...willDrafter, api: { ...willDrafter.api, listTemplates: read, searchArchive: vi.fn(async () => []) } } as DraftingTool
    const template = { id: 't1', title: 'Simple will (Ireland)', category: 'simple_will', source_type: 'builtin_text', body_template: '', file_path: null, is_system: true, is_favourite: false, is_customised: false, customisation_status: 'default' }
    const reason = 'Database error: disk I/O error'
    await expectListShowsEachAnswer({ root: screen.root, read, screen: <DraftHubPage tool={tool} />,
      rows: [template], row: 'Simple will (Ireland)', empty: 'No templates match this filter.', toastError: toast.error, said: [reason], reason })
    // The failed read left on screen: its favourites are unknown, not none.
    await act(async () => document.getElementById('wd-hub-favourites')!.click())
    expect(document.getElementById('wd-hub-favourites')!.getAttribute('aria-selected')).toBe('true')
    expect(document.body.textContent).not.toContain('Star templates to add favourites.')
  })
})

describe("a drafting tool's hub", () => {
  // In the hits' place: a line that none matched, or the failure with the
  // back end's reason and "Try again", which searches again.
  it.each<[string, 'no hits' | 'a failed search', DraftingTool, string]>([
    ['will drafter', 'no hits', willDrafter, 'No documents found.'],
    ['will drafter', 'a failed search', willDrafter, `The archive could not be read: ${reason}`],
    ['family law', 'no hits', familyLaw, 'No documents found.'],
    ['family law', 'a failed search', familyLaw, `The archive could not be read: ${reason}`],
  ])('of the %s tool shows %s in the archive\'s place', async (_tool, answer, base, shown) => {
    vi.clearAllMocks()
    const search = vi.fn()
    if (answer === 'no hits') search.mockResolvedValueOnce([])
    else search.mockRejectedValueOnce(reason).mockResolvedValueOnce([])
    const tool = { ...base, api: { ...base.api, listTemplates: vi.fn(async () => []), searchArchive: search } } as DraftingTool
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(<MemoryRouter><QueryClientProvider client={client}><DraftHubPage tool={tool} /></QueryClientProvider></MemoryRouter>))
    await act(async () => document.getElementById(`${tool.idPrefix}-hub-archive`)!.click())
    await vi.waitFor(() => expect(document.querySelector('[role="alert"]')?.textContent ?? document.body.textContent).toContain(shown))
    if (answer === 'a failed search') expect(document.querySelector('[role="alert"]')!.textContent).toBe(shown)
    const retry = [...document.querySelectorAll('button')].find((b) => b.textContent === 'Try again')
    expect(!!retry).toBe(answer === 'a failed search')
    if (!retry) return
    await act(async () => retry.click())
    await vi.waitFor(() => expect(document.body.textContent).toContain('No documents found.'))
    expect(document.querySelector('[role="alert"]')).toBeNull()
    expect(search).toHaveBeenCalledTimes(2)
  })
})

describe('the drafting hub library', () => {
  it('reads the open template\'s fields again for the case chosen to generate in', async () => {
    listed.matters = [
      { id: 'm1', title: 'Byrne estate', reference: 'W-1', primary_tool_id: 'will-drafter', attached_tool_ids: [] },
      { id: 'm2', title: 'Walsh will', reference: 'W-2', primary_tool_id: 'will-drafter', attached_tool_ids: [] },
    ]
    // The second case names a second executor, so its field list is longer.
    const executors: Record<string, string[]> = { m1: ['Niamh Byrne'], m2: ['Ciara Walsh', 'Dónal Walsh'] }
    const fields = vi.fn(async (matterId: string) => executors[matterId].map((value, i) => ({ key: `executor_${i + 1}_name`, label: `Executor ${i + 1} name`, value, source: 'will', group: 'Executors' })))
    const template = { id: 't1', title: 'Simple will (Ireland)', category: 'simple_will', source_type: 'uploaded_docx', body_template: 'I appoint {{executor_1_name}}', file_path: '/firm/simple-will.docx', is_system: true, is_favourite: false, is_customised: true, customisation_status: 'customised' }
    const tool = { ...willDrafter, api: { ...willDrafter.api, listTemplates: vi.fn(async () => [template]), listAvailableFields: fields, listPlaceholderCatalog: vi.fn(async () => []), searchArchive: vi.fn(async () => []) } } as unknown as DraftingTool
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    try {
      await act(async () => screen.root.render(<MemoryRouter><QueryClientProvider client={client}><DraftHubPage tool={tool} /></QueryClientProvider></MemoryRouter>))
      const row = await vi.waitFor(() => {
        const found = [...document.querySelectorAll('button')].find((b) => b.textContent?.includes('Simple will (Ireland)'))
        if (!found) throw new Error('the template is not listed')
        return found
      })
      await act(async () => row.click())
      const offered = () => [...document.querySelectorAll('[data-testid="template-mapper"] option')].map((o) => o.textContent)
      await vi.waitFor(() => expect(offered()).toEqual(['Map to field…', 'Executor 1 name (Executors)']))
      const pick = document.getElementById('will-drafter-hub-generate-case') as HTMLSelectElement
      await act(async () => {
        pick.value = 'm2'
        pick.dispatchEvent(new Event('change', { bubbles: true }))
      })
      await vi.waitFor(() => expect(offered()).toEqual(['Map to field…', 'Executor 1 name (Executors)', 'Executor 2 name (Executors)']))
      expect(fields).toHaveBeenLastCalledWith('m2')
    } finally {
      listed.matters = []
    }
  })
})
