// The template hubs show each answer as it is: a library that could not be
// read is told, in the tool's own wording, and is no library without
// templates, nor one without favourites; an archive search that could not be
// answered is told, not shown as no documents found; the empty box searches
// with no text; a guide whose catalogue could not be read says so in the
// tool's own wording; a hub with no case using it opens no generate workspace.
import { act, type ReactElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi, type Mock } from 'vitest'
import { expectListShowsEachAnswer } from '../../../lib/testListAnswers'
import { locationProbe, screenEachTest } from '../../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const reads = vi.hoisted(() => {
  const tool = () => ({ listTemplates: vi.fn(), searchArchive: vi.fn(async () => []), listAvailableFields: vi.fn(async () => []), listPlaceholderCatalog: vi.fn(async () => []), toggleFavourite: vi.fn(),
    updateTemplateBody: vi.fn(), savePlaceholderMap: vi.fn() })
  return { sda: tool(), lmud: tool(), lng: tool(), wd: tool(), fls: tool() }
})
const session = { profileId: 'p1', isMaster: false }
vi.mock('sonner', () => ({ toast }))
vi.mock('../../../tools/statutory-declarations/api', () => ({ sdaApi: reads.sda }))
vi.mock('../../../tools/leasehold-mud/api', () => ({ lmudApi: reads.lmud }))
vi.mock('../../../tools/letters-notices/api', () => ({ lettersApi: reads.lng }))
vi.mock('../../../providers/ProfileProvider', () => ({ useProfile: () => ({ session }), useSession: () => session }))
vi.mock('../../../lib/useMatters', () => ({ useMatters: () => ({ matters: [], error: null }) }))
vi.mock('../../../api/showcase', () => ({ showcaseGetStatus: async () => ({ demo_matter_count: 0 }) }))
vi.mock('../../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: {} }) }))
import SdaHubPage from '../../../tools/statutory-declarations/HubPage'
import LmudHubPage from '../../../tools/leasehold-mud/HubPage'
import LngHubPage from '../../../tools/letters-notices/HomePage'
import DraftHubPage from '../../drafting/DraftHubPage'
import type { DraftingTool } from '../../drafting/DraftContext'
import { willDrafter } from '../../../tools/will-drafter/tool'
import { familyLaw } from '../../../tools/family-law-separation/tool'

const { screen } = screenEachTest()
const template = (title: string, category: string) => ({
  id: 't1', title, category, source_type: 'builtin_text', body_template: '', file_path: null,
  is_system: true, is_favourite: false, is_customised: false, customisation_status: 'default',
})
const reason = 'Database error: disk I/O error'

describe('a template hub library', () => {
  it.each<[string, Mock, () => ReactElement, string, string, unknown[], unknown?]>([
    // The declarations tool says its own text for the back end's refusal (a
    // plain string) and the message of an error the page raised itself.
    ['declarations', reads.sda.listTemplates, () => <SdaHubPage />, 'Statutory declaration of identity', 'sda-hub-favourites', ['Failed to load templates']],
    ['declarations, failing in the page,', reads.sda.listTemplates, () => <SdaHubPage />, 'Statutory declaration of identity', 'sda-hub-favourites', ['The bridge is not ready'], new Error('The bridge is not ready')],
    // The leasehold screens give their own words, never the back end's.
    ['leasehold', reads.lmud.listTemplates, () => <LmudHubPage />, 'Deed of covenant', 'lmud-hub-favourites', ['Failed to load templates']],
  ])('of the %s tool shows each answer as it is', async (_tool, read, page, title, favouritesTab, said, failure = reason) => {
    await expectListShowsEachAnswer({ root: screen.root, read, screen: page(), rows: [template(title, 'general')], row: title,
      empty: 'No templates match this filter.', toastError: toast.error, said, reason: failure })
    await act(async () => document.getElementById(favouritesTab)!.click())
    expect(document.getElementById(favouritesTab)!.getAttribute('aria-selected')).toBe('true')
    expect(document.body.textContent).not.toContain('Star templates to add favourites.')
  })

  // The first search is the empty box's: no search text, as none.
  it.each<[string, Mock, () => ReactElement, string, unknown[], unknown[]]>([
    ['letters', reads.lng.searchArchive, () => <LngHubPage />, 'lng-home-tab-archive', ['Failed to search archive', { description: reason }], [{ filter: { search: null }, viewerProfileId: 'p1', viewerIsMaster: false }]],
    ['declarations', reads.sda.searchArchive, () => <SdaHubPage />, 'sda-hub-archive', ['Failed to search archive', { description: reason }], [expect.objectContaining({ filter: { search: null }, viewerProfileId: 'p1', viewerIsMaster: false })]],
    ['leasehold', reads.lmud.searchArchive, () => <LmudHubPage />, 'lmud-hub-archive', ['Failed to search archive'], [{ search: null }, session]],
  ])('of the %s tool tells an archive search that failed', async (_tool, search, page, archiveTab, said, sent) => {
    vi.clearAllMocks()
    for (const tool of Object.values(reads)) tool.listTemplates.mockResolvedValue([])
    search.mockRejectedValue(reason)
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(<MemoryRouter><QueryClientProvider client={client}>{page()}</QueryClientProvider></MemoryRouter>))
    await act(async () => document.getElementById(archiveTab)!.click())
    await vi.waitFor(() => expect(toast.error).toHaveBeenCalledWith(...said))
    expect(toast.error).toHaveBeenCalledTimes(1)
    expect(search.mock.calls[0]).toEqual(sent)
  })

  // The guide's catalogue that could not be read: each hub says its own
  // words alone, never the back end's reason.
  it.each<[string, Mock, () => ReactElement, string, unknown[], string]>([
    ['letters', reads.lng.listPlaceholderCatalog, () => <LngHubPage />, 'lng-home-tab-guide', ['Could not load placeholder catalog'], 'The placeholder catalog could not be read'],
    ['leasehold', reads.lmud.listPlaceholderCatalog, () => <LmudHubPage />, 'lmud-hub-guide', ['Could not load placeholder catalog'], 'The placeholder catalog could not be read'],
    ['declarations', reads.sda.listPlaceholderCatalog, () => <SdaHubPage />, 'sda-hub-guide', ['Could not load placeholder catalog'], 'The placeholder catalog could not be read'],
  ])('of the %s tool tells a guide whose catalogue could not be read', async (_tool, load, page, guideTab, said, line) => {
    vi.clearAllMocks()
    for (const tool of Object.values(reads)) tool.listTemplates.mockResolvedValue([])
    load.mockRejectedValue(reason)
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(<MemoryRouter><QueryClientProvider client={client}>{page()}</QueryClientProvider></MemoryRouter>))
    await act(async () => document.getElementById(guideTab)!.click())
    await vi.waitFor(() => expect(toast.error).toHaveBeenCalledWith(...said))
    const failed = document.querySelector('[data-testid="placeholder-guide-read-failed"]')
    expect(failed?.querySelector('[role="alert"]')?.textContent).toBe(line)
  })

  // The letters and declarations cards' saves say their own words for a
  // refusal by the back end (a plain string), and an error the page raised
  // its own message; the drafting tools' say the back end's words alone,
  // their own only when there are none.
  const letter = { page: () => <LngHubPage />, reads: reads.lng, title: 'Client progress update', category: 'client_updates', body: 'Dear {{client_name}}' }
  const declaration = { page: () => <SdaHubPage />, reads: reads.sda, title: 'Statutory declaration of identity', category: 'identity_passport', body: 'I, {{declarant_name}}' }
  const drafting = (base: DraftingTool, toolReads: typeof reads.wd, title: string) => {
    const tool = { ...base, api: { ...base.api, ...toolReads } } as DraftingTool
    return { page: () => <DraftHubPage tool={tool} />, reads: toolReads, title, category: 'simple_will', body: 'I, {{testator_name}}' }
  }
  const will = drafting(willDrafter, reads.wd, 'Simple will (Ireland)')
  const separation = drafting(familyLaw, reads.fls, 'Separation agreement')
  it.each<[string, typeof letter, 'updateTemplateBody' | 'savePlaceholderMap', unknown, string]>([
    ['letters tool tells a failed save of the text, refused,', letter, 'updateTemplateBody', reason, 'Save failed'],
    ['letters tool tells a failed save of the mapping, refused,', letter, 'savePlaceholderMap', reason, 'Save failed'],
    ['letters tool tells a failed save of the text, failing in the page,', letter, 'updateTemplateBody', new Error('The bridge is not ready'), 'The bridge is not ready'],
    ['declarations tool tells a failed save of the text, refused,', declaration, 'updateTemplateBody', reason, 'Save failed'],
    ['declarations tool tells a failed save of the mapping, refused,', declaration, 'savePlaceholderMap', reason, 'Save failed'],
    ['declarations tool tells a failed save of the text, failing in the page,', declaration, 'updateTemplateBody', new Error('The bridge is not ready'), 'The bridge is not ready'],
    ['will drafter tells a failed save of the text, refused,', will, 'updateTemplateBody', reason, reason],
    ['will drafter tells a failed save of the mapping, refused without a reason,', will, 'savePlaceholderMap', '', 'Save failed'],
    ['separation tool tells a failed save of the text, refused without a reason,', separation, 'updateTemplateBody', '', 'Save failed'],
    ['separation tool tells a failed save of the mapping, refused,', separation, 'savePlaceholderMap', reason, reason],
  ])('of the %s in its own words', async (_case, tool, save, failure, said) => {
    vi.clearAllMocks()
    // A mapping is saved on a firm Word template, a text on a built-in one.
    const over = save === 'savePlaceholderMap' ? { source_type: 'uploaded_docx', body_template: tool.body } : {}
    tool.reads.listTemplates.mockResolvedValue([{ ...template(tool.title, tool.category), ...over }])
    tool.reads.searchArchive.mockResolvedValue([])
    tool.reads.listPlaceholderCatalog.mockResolvedValue([])
    tool.reads[save].mockRejectedValueOnce(failure)
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(<MemoryRouter><QueryClientProvider client={client}>{tool.page()}</QueryClientProvider></MemoryRouter>))
    await vi.waitFor(() => expect(document.body.textContent).toContain(tool.title))
    await act(async () => [...document.querySelectorAll('button')].find((b) => b.textContent?.startsWith(tool.title))!.click())
    const button = await vi.waitFor(() => [...document.querySelectorAll('button')].find((b) => b.textContent === (save === 'savePlaceholderMap' ? 'Save mapping' : 'Save text'))!)
    await act(async () => button.click())
    await vi.waitFor(() => expect(toast.error).toHaveBeenCalled())
    expect(tool.reads[save]).toHaveBeenCalledTimes(1)
    expect(toast.error.mock.calls).toEqual([[said]])
  })

  // With no case using the tool there is nowhere to generate: the footer
  // offers no case, the editor reads no case's fields, and "Open generate
  // workspace" says to attach the tool first and leaves the page as it was.
  it.each<[string, () => ReactElement, typeof reads.lmud, string, string]>([
    ['leasehold', () => <LmudHubPage />, reads.lmud, 'Notice to members', 'Attach Leasehold & MUD to a case first, then generate from that case.'],
    ['declarations', () => <SdaHubPage />, reads.sda, 'Statutory declaration of identity', 'Attach Statutory Declarations & Affidavits to a case first, then generate from that case.'],
  ])('of the %s tool, with no case using it, opens no generate workspace', async (_tool, page, tool, title, said) => {
    vi.clearAllMocks()
    tool.listTemplates.mockResolvedValue([template(title, 'general')])
    let location = ''
    const Where = locationProbe((l) => { location = l })
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(<MemoryRouter initialEntries={['/tools/hub']}><QueryClientProvider client={client}>{page()}<Where /></QueryClientProvider></MemoryRouter>))
    const shown = (found: (b: HTMLButtonElement) => boolean) => () => {
      const b = [...document.querySelectorAll('button')].find(found)
      if (!b) throw new Error('not shown yet')
      return b
    }
    const row = await vi.waitFor(shown((b) => !!b.textContent?.startsWith(title)))
    await act(async () => row.click())
    const open = await vi.waitFor(shown((b) => b.textContent === 'Open generate workspace'))
    expect(document.body.textContent).not.toContain('Generate in case')
    await act(async () => open.click())
    expect(toast.error.mock.calls).toEqual([[said]])
    expect(location).toBe('/tools/hub')
    expect(tool.listAvailableFields).not.toHaveBeenCalled()
  })

  // In the box's place: the hits, a line that none matched, or the failure
  // (with its reason where the tool shows the back end's words) and "Try
  // again", which searches again.
  it.each<[string, 'no hits' | 'a failed search', Mock, () => ReactElement, string, string, string]>([
    ['declarations', 'no hits', reads.sda.searchArchive, () => <SdaHubPage />, 'sda-hub-archive', 'No declarations found.', 'No declarations found.'],
    ['declarations', 'a failed search', reads.sda.searchArchive, () => <SdaHubPage />, 'sda-hub-archive', `The archive could not be read: ${reason}`, 'No declarations found.'],
    ['leasehold', 'no hits', reads.lmud.searchArchive, () => <LmudHubPage />, 'lmud-hub-archive', 'No documents found.', 'No documents found.'],
    ['leasehold', 'a failed search', reads.lmud.searchArchive, () => <LmudHubPage />, 'lmud-hub-archive', 'The archive could not be read', 'No documents found.'],
    ['letters', 'no hits', reads.lng.searchArchive, () => <LngHubPage />, 'lng-home-tab-archive', 'No letters found.', 'No letters found.'],
    ['letters', 'a failed search', reads.lng.searchArchive, () => <LngHubPage />, 'lng-home-tab-archive', `The archive could not be read: ${reason}`, 'No letters found.'],
  ])('of the %s tool shows %s in the archive\'s place', async (_tool, answer, search, page, archiveTab, shown, empty) => {
    vi.clearAllMocks()
    for (const tool of Object.values(reads)) tool.listTemplates.mockResolvedValue([])
    if (answer === 'no hits') search.mockResolvedValueOnce([])
    else search.mockRejectedValueOnce(reason).mockResolvedValueOnce([])
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(<MemoryRouter><QueryClientProvider client={client}>{page()}</QueryClientProvider></MemoryRouter>))
    await act(async () => document.getElementById(archiveTab)!.click())
    await vi.waitFor(() => expect(document.querySelector('[role="alert"]')?.textContent ?? document.body.textContent).toContain(shown))
    if (answer === 'a failed search') expect(document.querySelector('[role="alert"]')!.textContent).toBe(shown)
    const retry = [...document.querySelectorAll('button')].find((b) => b.textContent === 'Try again')
    expect(!!retry).toBe(answer === 'a failed search')
    if (!retry) return
    await act(async () => retry.click())
    await vi.waitFor(() => expect(document.body.textContent).toContain(empty))
    expect(search).toHaveBeenCalledTimes(2)
  })
})
