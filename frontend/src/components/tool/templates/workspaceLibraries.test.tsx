// A workspace's Templates and Generate tabs show the template library's
// answer as it is: a library that could not be read is told, in the tool's
// own wording, and is no library in which no template matches.
import { act, type ReactElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi, type Mock } from 'vitest'
import { expectListShowsEachAnswer } from '../../../lib/testListAnswers'
import { screenEachTest, untilDrawn } from '../../../lib/testRoot'
import type { DraftingTool } from '../../drafting/DraftContext'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const reads = vi.hoisted(() => {
  const tool = () => ({ listTemplates: vi.fn(), listAvailableFields: vi.fn(async () => []), listPlaceholderCatalog: vi.fn(async () => []), toggleFavourite: vi.fn() })
  return { sda: tool(), lmud: tool(), lng: tool(), wd: tool() }
})
const session = { profileId: 'p1', isMaster: false }
vi.mock('sonner', () => ({ toast }))
vi.mock('../../../tools/statutory-declarations/api', () => ({ sdaApi: reads.sda }))
vi.mock('../../../tools/leasehold-mud/api', () => ({ lmudApi: reads.lmud }))
vi.mock('../../../tools/letters-notices/api', () => ({ lettersApi: reads.lng }))
vi.mock('../../../tools/letters-notices/LngContext', () => ({ useLng: () => ({ matterId: 'm1', refresh: vi.fn() }) }))
vi.mock('../../../providers/ProfileProvider', () => ({ useProfile: () => ({ session }), useSession: () => session }))
vi.mock('../../../api/showcase', () => ({ showcaseGetStatus: async () => ({ demo_matter_count: 0 }) }))
vi.mock('../../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: {} }) }))
vi.mock('../../drafting/DraftContext', async (actual) => ({
  ...(await actual<typeof import('../../drafting/DraftContext')>()),
  useWd: () => ({ matterId: 'm1', actor: 'p1', saveNow: async () => undefined, refreshDetail: async () => undefined }),
}))
import { DraftToolProvider } from '../../drafting/DraftContext'
import { TemplatesTab as WdTemplatesTab } from '../../drafting/DocumentTabs'
import WdGenerateTab from '../../drafting/GenerateTab'
import { TemplatesTab as LngTemplatesTab } from '../../../tools/letters-notices/Tabs'
import { GenerateTab as LngGenerateTab } from '../../../tools/letters-notices/GenerateTab'
import { TemplatesTab as SdaTemplatesTab } from '../../../tools/statutory-declarations/TemplateTabs'
import SdaGenerateTab from '../../../tools/statutory-declarations/GenerateTab'
import { TemplatesTab as LmudTemplatesTab } from '../../../tools/leasehold-mud/DocumentTabs'
import { GenerateTab as LmudGenerateTab } from '../../../tools/leasehold-mud/GenerateTab'
import type { TabProps as LmudTabProps } from '../../../tools/leasehold-mud/tabs'
import { willDrafter } from '../../../tools/will-drafter/tool'
import { familyLaw } from '../../../tools/family-law-separation/tool'

const { screen } = screenEachTest()
const template = (title: string, category: string) => ({
  id: 't1', title, category, source_type: 'builtin_text', body_template: '', file_path: null,
  is_system: true, is_favourite: false, is_customised: false, customisation_status: 'default',
})
const reason = 'Database error: disk I/O error'
const wd = { ...willDrafter, api: { ...willDrafter.api, ...reads.wd } } as DraftingTool
const drafting = (tab: ReactElement, tool = wd) => <DraftToolProvider tool={tool}>{tab}</DraftToolProvider>
const fls = { ...familyLaw, api: { ...familyLaw.api, ...reads.wd } } as DraftingTool
// The leasehold tabs read only the matter's id and the reload here.
const lmudTab = { matterId: 'm1', reload: async () => undefined } as unknown as LmudTabProps

// The letters and declarations tools say their own text for the back end's
// refusal (a plain string) and the message of an error the page raised itself.
const pageError = new Error('The bridge is not ready')
describe('a workspace template library', () => {
  it.each<[string, Mock, () => ReactElement, string, string, unknown[], unknown?]>([
    ['letters Templates', reads.lng.listTemplates, () => <LngTemplatesTab />, 'General chase letter', 'general', ['Failed to load templates']],
    ['letters Templates, failing in the page,', reads.lng.listTemplates, () => <LngTemplatesTab />, 'General chase letter', 'general', ['The bridge is not ready'], pageError],
    ['letters Generate', reads.lng.listTemplates, () => <LngGenerateTab />, 'General chase letter', 'general', ['Failed to load templates']],
    ['letters Generate, failing in the page,', reads.lng.listTemplates, () => <LngGenerateTab />, 'General chase letter', 'general', ['The bridge is not ready'], pageError],
    ['declarations Templates', reads.sda.listTemplates, () => <SdaTemplatesTab matterId="m1" />, 'Statutory declaration of identity', 'general', ['Failed to load templates']],
    ['declarations Templates, failing in the page,', reads.sda.listTemplates, () => <SdaTemplatesTab matterId="m1" />, 'Statutory declaration of identity', 'general', ['The bridge is not ready'], pageError],
    ['declarations Generate', reads.sda.listTemplates, () => <SdaGenerateTab matterId="m1" onGenerated={() => undefined} />, 'Statutory declaration of identity', 'general', ['Failed to load templates']],
    ['declarations Generate, failing in the page,', reads.sda.listTemplates, () => <SdaGenerateTab matterId="m1" onGenerated={() => undefined} />, 'Statutory declaration of identity', 'general', ['The bridge is not ready'], pageError],
    // The leasehold screens give their own words, never the back end's.
    ['leasehold Templates', reads.lmud.listTemplates, () => <LmudTemplatesTab {...lmudTab} />, 'Deed of covenant', 'general', ['Failed to load templates']],
    ['leasehold Generate', reads.lmud.listTemplates, () => <LmudGenerateTab {...lmudTab} />, 'Deed of covenant', 'general', ['Failed to load templates']],
    // Drafting's failures say the back end's reason alone.
    ['drafting Templates', reads.wd.listTemplates, () => drafting(<WdTemplatesTab />), 'Simple will (Ireland)', 'simple_will', [reason]],
    ['drafting Generate', reads.wd.listTemplates, () => drafting(<WdGenerateTab />), 'Simple will (Ireland)', 'simple_will', [reason]],
  ])('of the %s tab shows each answer as it is', async (_tab, read, page, title, category, said, failure = reason) => {
    await expectListShowsEachAnswer({ root: screen.root, read, screen: page(), rows: [template(title, category)], row: title,
      empty: 'No templates match this filter.', toastError: toast.error, said, reason: failure })
  })
})

// A star the back end could not store (the template's row gone, say) is told
// in the tool's own wording, and the library is not read again; the letters
// tool alone shows nothing for it.
describe('a workspace library whose star could not be stored', () => {
  const goneRow = 'Database error: FOREIGN KEY constraint failed'
  it.each<[string, typeof reads.wd, () => ReactElement, string, string, unknown, unknown[] | null]>([
    ['letters Templates', reads.lng, () => <LngTemplatesTab />, 'General chase letter', 'general', goneRow, null],
    ['letters Generate', reads.lng, () => <LngGenerateTab />, 'General chase letter', 'general', goneRow, null],
    ['declarations Templates', reads.sda, () => <SdaTemplatesTab matterId="m1" />, 'Statutory declaration of identity', 'general', goneRow, ['Failed to update favourite']],
    ['declarations Templates, failing in the page,', reads.sda, () => <SdaTemplatesTab matterId="m1" />, 'Statutory declaration of identity', 'general', pageError, ['The bridge is not ready']],
    ['declarations Generate', reads.sda, () => <SdaGenerateTab matterId="m1" onGenerated={() => undefined} />, 'Statutory declaration of identity', 'general', goneRow, ['Failed to update favourite']],
    ['leasehold Templates', reads.lmud, () => <LmudTemplatesTab {...lmudTab} />, 'Deed of covenant', 'general', goneRow, ['Failed to update favourite']],
    ['leasehold Generate', reads.lmud, () => <LmudGenerateTab {...lmudTab} />, 'Deed of covenant', 'general', goneRow, ['Failed to update favourite']],
    ['will drafter Templates', reads.wd, () => drafting(<WdTemplatesTab />), 'Simple will (Ireland)', 'simple_will', goneRow, [goneRow]],
    ['will drafter Templates, refused without words,', reads.wd, () => drafting(<WdTemplatesTab />), 'Simple will (Ireland)', 'simple_will', '', ['Failed to update favourite']],
    ['will drafter Generate, refused without words,', reads.wd, () => drafting(<WdGenerateTab />), 'Simple will (Ireland)', 'simple_will', '', ['Failed to update favourite']],
    ['family law Templates, refused without words,', reads.wd, () => drafting(<WdTemplatesTab />, fls), 'Simple will (Ireland)', 'simple_will', '', ['Failed to update favourite']],
  ])('of the %s tab', async (_tab, tool, page, title, category, failure, said) => {
    tool.listTemplates.mockResolvedValue([template(title, category)])
    tool.toggleFavourite.mockImplementation(async () => Promise.reject(failure))
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(<MemoryRouter><QueryClientProvider client={client}>{page()}</QueryClientProvider></MemoryRouter>))
    const star = () => document.querySelector<HTMLElement>(`button[aria-label="Add ${title} to favourites"]`)
    await untilDrawn(() => expect(star()).not.toBeNull())
    await act(async () => star()!.click())
    expect(tool.toggleFavourite).toHaveBeenCalledWith('p1', 't1')
    if (said) await vi.waitFor(() => expect(toast.error).toHaveBeenCalledWith(...said))
    else {
      await act(async () => {})
      expect(toast.error).not.toHaveBeenCalled()
    }
    expect(tool.listTemplates).toHaveBeenCalledTimes(1)
  })
})

// A Generate tab's field list that could not be read (the settings or the
// branding unreadable, say) is told in the tool's own wording, never offered
// as a matter with no fields.
describe('a workspace Generate tab whose matter fields could not be read', () => {
  const lettersTab = () => <LngGenerateTab />
  const declarationsTab = () => <SdaGenerateTab matterId="m1" onGenerated={() => undefined} />
  it.each<[string, Mock, Mock, () => ReactElement, unknown, unknown[]]>([
    ['letters, refused by the back end', reads.lng.listAvailableFields, reads.lng.listTemplates, lettersTab, reason, ['Failed to load fields']],
    ['letters, failing in the page', reads.lng.listAvailableFields, reads.lng.listTemplates, lettersTab, pageError, ['The bridge is not ready']],
    ['declarations, refused by the back end', reads.sda.listAvailableFields, reads.sda.listTemplates, declarationsTab, reason, ['Failed to load fields']],
    ['declarations, failing in the page', reads.sda.listAvailableFields, reads.sda.listTemplates, declarationsTab, pageError, ['The bridge is not ready']],
    ['leasehold, refused by the back end', reads.lmud.listAvailableFields, reads.lmud.listTemplates, () => <LmudGenerateTab {...lmudTab} />, reason, ['Failed to load fields']],
  ])('tells it: %s', async (_tool, fields, templates, page, failure, said) => {
    templates.mockResolvedValue([])
    fields.mockImplementation(async () => Promise.reject(failure))
    try {
      const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
      await act(async () => screen.root.render(<MemoryRouter><QueryClientProvider client={client}>{page()}</QueryClientProvider></MemoryRouter>))
      await vi.waitFor(async () => {
        await act(async () => {})
        expect(toast.error).toHaveBeenCalledWith(...said)
      })
    } finally {
      fields.mockImplementation(async () => [])
    }
  })
})

// These libraries derive each template's status on the back end, and their
// badge reads it alone: a template marked customised whose status is the
// default (its text put back as shipped) reads as the shipped text.
describe('a workspace Templates tab badges the chosen template from its status', () => {
  it.each<[string, Mock, () => ReactElement, string, string]>([
    ['letters', reads.lng.listTemplates, () => <LngTemplatesTab />, 'General chase letter', 'Built-in default'],
    ['declarations', reads.sda.listTemplates, () => <SdaTemplatesTab matterId="m1" />, 'Statutory declaration of identity', 'Built-in default'],
    ['leasehold', reads.lmud.listTemplates, () => <LmudTemplatesTab {...lmudTab} />, 'Deed of covenant', 'Built-in default'],
    ['drafting', reads.wd.listTemplates, () => drafting(<WdTemplatesTab />), 'Simple will (Ireland)', 'Tollbrae default'],
  ])('%s', async (_tool, read, page, title, label) => {
    read.mockResolvedValue([{ ...template(title, 'general'), is_customised: true, customisation_status: 'default' }])
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(<MemoryRouter><QueryClientProvider client={client}>{page()}</QueryClientProvider></MemoryRouter>))
    const row = () => [...document.querySelectorAll<HTMLElement>('[data-testid="template-row"]')].find((r) => r.textContent?.includes(title))
    await untilDrawn(() => expect(row()).toBeDefined())
    await act(async () => (row()!.querySelector('button') ?? row()!).click())
    const badges = () => [...document.querySelectorAll('span, div')].filter((e) => e.children.length === 0).map((e) => e.textContent)
    await untilDrawn(() => expect(badges()).toContain(label))
    expect(badges()).not.toContain('Custom text')
  })
})
