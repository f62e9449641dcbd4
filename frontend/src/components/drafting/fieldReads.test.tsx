// A drafting screen that shows a matter's merge fields tells a read of them
// that failed (the settings or the branding unreadable, say) in the tool's own
// words, and never passes it off as a matter with no fields. The guide, a
// reference, only leaves this case's sample values out.
import { act, type ReactElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'
import type { DraftingTool } from './DraftContext'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const reads = vi.hoisted(() => ({ listTemplates: vi.fn(), listAvailableFields: vi.fn(), listPlaceholderCatalog: vi.fn(async () => []), toggleFavourite: vi.fn(), searchArchive: vi.fn(async () => []) }))
const session = { profileId: 'p1', isMaster: false }
vi.mock('sonner', () => ({ toast }))
vi.mock('../../providers/ProfileProvider', () => ({ useProfile: () => ({ session }), useSession: () => session }))
vi.mock('../../lib/useMatters', () => ({ useMatters: () => ({ matters: [{ id: 'm1', title: 'Will of Mary Byrne', reference: null, primary_tool_id: 'will-drafter', attached_tool_ids: [] }], error: null }) }))
vi.mock('../../api/showcase', () => ({ showcaseGetStatus: async () => ({ demo_matter_count: 0 }) }))
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: {} }) }))
vi.mock('./DraftContext', async (actual) => ({
  ...(await actual<typeof import('./DraftContext')>()),
  useWd: () => ({ matterId: 'm1', actor: 'p1', saveNow: async () => undefined, refreshDetail: async () => undefined }),
}))
import { DraftToolProvider } from './DraftContext'
import { GuideTab, TemplatesTab } from './DocumentTabs'
import GenerateTab from './GenerateTab'
import DraftHubPage from './DraftHubPage'
import { willDrafter } from '../../tools/will-drafter/tool'

const { screen } = screenEachTest()
const wd = { ...willDrafter, api: { ...willDrafter.api, ...reads } } as DraftingTool
const template = { id: 't1', title: 'Simple will (Ireland)', category: 'simple_will', source_type: 'builtin_text', body_template: '', file_path: null, is_system: true, is_favourite: false, is_customised: false, customisation_status: 'default' }
const reason = 'A saved record could not be read: EOF while parsing an object at line 1 column 1'
const chooseTemplate = async () => {
  await vi.waitFor(() => expect(document.querySelector('[data-testid="template-row"] button')).not.toBeNull())
  await act(async () => (document.querySelector('[data-testid="template-row"] button') as HTMLButtonElement).click())
}

describe('a drafting screen whose matter fields could not be read', () => {
  it.each<[string, () => ReactElement, (() => Promise<void>) | null, unknown[]]>([
    ['the Templates tab, on choosing a template', () => <DraftToolProvider tool={wd}><TemplatesTab /></DraftToolProvider>, chooseTemplate, [reason]],
    ['the Generate tab', () => <DraftToolProvider tool={wd}><GenerateTab /></DraftToolProvider>, null, [reason]],
    ['the hub, on choosing a template', () => <DraftHubPage tool={wd} />, chooseTemplate, [reason]],
  ])('tells it: %s', async (_screen, page, act_, said) => {
    reads.listTemplates.mockResolvedValue([template])
    reads.listAvailableFields.mockImplementation(async () => Promise.reject(reason))
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(<MemoryRouter><QueryClientProvider client={client}>{page()}</QueryClientProvider></MemoryRouter>))
    if (act_) await act_()
    await vi.waitFor(() => expect(reads.listAvailableFields).toHaveBeenCalledWith('m1'))
    await vi.waitFor(async () => {
      await act(async () => {})
      expect(toast.error).toHaveBeenCalledWith(...said)
    })
  })
})

describe('the Templates tab', () => {
  it('reads the matter\'s fields for the editor on each choice of template, none before the first', async () => {
    const codicil = { ...template, id: 't2', title: 'Codicil to existing will', category: 'codicil' }
    reads.listTemplates.mockResolvedValue([template, codicil])
    reads.listAvailableFields.mockResolvedValue([])
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(<MemoryRouter><QueryClientProvider client={client}><DraftToolProvider tool={wd}><TemplatesTab /></DraftToolProvider></QueryClientProvider></MemoryRouter>))
    const rows = () => [...document.querySelectorAll('[data-testid="template-row"] button')] as HTMLButtonElement[]
    const row = (title: string) => rows().find((b) => b.textContent?.includes(title))
    await vi.waitFor(() => expect(row('Codicil to existing will')).toBeDefined())
    expect(reads.listAvailableFields).not.toHaveBeenCalled()
    for (const [title, reads_] of [['Simple will (Ireland)', 1], ['Codicil to existing will', 2], ['Simple will (Ireland)', 3]] as const) {
      await act(async () => row(title)!.click())
      await vi.waitFor(() => expect(reads.listAvailableFields).toHaveBeenCalledTimes(reads_))
    }
    expect(reads.listAvailableFields.mock.calls.every(([id]) => id === 'm1')).toBe(true)
  })
})

describe('the Guide tab', () => {
  // The guide is a reference: a matter whose fields could not be read still
  // gets the whole catalogue, only without this case's values beside it.
  it.each<[string, () => Promise<unknown>, string | null]>([
    ['fields read: the sample column shows the case\'s value', async () => [{ key: 'testator_name', label: 'Testator name', value: 'Mary Byrne', source: 'will', group: 'Testator' }], 'Mary Byrne'],
    ['fields unread: no sample column and no toast', async () => Promise.reject(reason), null],
  ])('%s', async (_case, fields, sample) => {
    toast.error.mockClear()
    reads.listPlaceholderCatalog.mockResolvedValue([{ key: 'testator_name', label: 'Testator name', value: '', source: 'Will draft', group: 'Testator' }] as never)
    reads.listAvailableFields.mockImplementation(fields)
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(<MemoryRouter><QueryClientProvider client={client}><DraftToolProvider tool={wd}><GuideTab /></DraftToolProvider></QueryClientProvider></MemoryRouter>))
    await vi.waitFor(() => expect(document.body.textContent).toContain('{{testator_name}}'))
    await vi.waitFor(() => expect(reads.listAvailableFields).toHaveBeenCalledWith('m1'))
    await vi.waitFor(async () => {
      await act(async () => {})
      const heads = [...document.querySelectorAll('th')].map((th) => th.textContent)
      if (sample) {
        expect(heads).toContain('Sample value (this case)')
        expect(document.body.textContent).toContain(sample)
      } else {
        expect(client.getQueryState(['will-drafter', 'fields', 'm1'])?.status).toBe('error')
        expect(heads).not.toContain('Sample value (this case)')
      }
    })
    expect(toast.error).not.toHaveBeenCalled()
  })
})
