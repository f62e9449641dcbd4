// A case's merge fields that could not be read when a template is chosen, on
// the letters and declarations hubs and Templates tabs: each says it in its
// tool's words, its own text for the back end's refusal (a plain string) and
// the message of an error the page raised itself.
import { act, type ReactElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi, type Mock } from 'vitest'
import { screenEachTest } from '../../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const reads = vi.hoisted(() => {
  const tool = () => ({ listTemplates: vi.fn(), listAvailableFields: vi.fn(), searchArchive: vi.fn(async () => []), listPlaceholderCatalog: vi.fn(async () => []), toggleFavourite: vi.fn() })
  return { sda: tool(), lng: tool() }
})
const session = { profileId: 'p1', isMaster: false }
const matters = [{ id: 'm1', title: 'Estate of Seán Ó Briain', reference: null, client_name: 'Áine Ó Briain', primary_tool_id: 'matter-intake', attached_tool_ids: ['letters-notices', 'statutory-declarations'] }]
vi.mock('sonner', () => ({ toast }))
vi.mock('../../../tools/statutory-declarations/api', () => ({ sdaApi: reads.sda }))
vi.mock('../../../tools/letters-notices/api', () => ({ lettersApi: reads.lng }))
vi.mock('../../../tools/letters-notices/LngContext', () => ({ useLng: () => ({ matterId: 'm1', refresh: vi.fn() }) }))
vi.mock('../../../providers/ProfileProvider', () => ({ useProfile: () => ({ session }), useSession: () => session }))
vi.mock('../../../lib/useMatters', () => ({ useMatters: () => ({ matters, error: null }) }))
vi.mock('../../../api/showcase', () => ({ showcaseGetStatus: async () => ({ demo_matter_count: 0 }) }))
vi.mock('../../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: {} }) }))
import LngHubPage from '../../../tools/letters-notices/HomePage'
import { TemplatesTab as LngTemplatesTab } from '../../../tools/letters-notices/Tabs'
import SdaHubPage from '../../../tools/statutory-declarations/HubPage'
import { TemplatesTab as SdaTemplatesTab } from '../../../tools/statutory-declarations/TemplateTabs'

const { screen } = screenEachTest()
const template = (title: string) => ({
  id: 't1', title, category: 'general', source_type: 'builtin_text', body_template: '', file_path: null,
  is_system: true, is_favourite: false, is_customised: false, customisation_status: 'default', detected_placeholders: [], placeholder_map: {},
})
const letters = { templates: reads.lng.listTemplates, fields: reads.lng.listAvailableFields, title: 'General chase letter' }
const declarations = { templates: reads.sda.listTemplates, fields: reads.sda.listAvailableFields, title: 'Statutory declaration of identity' }
const screens: [string, typeof letters, () => ReactElement][] = [
  ['the letters hub', letters, () => <LngHubPage />],
  ['the letters Templates tab', letters, () => <LngTemplatesTab />],
  ['the declarations hub', declarations, () => <SdaHubPage />],
  ['the declarations Templates tab', declarations, () => <SdaTemplatesTab matterId="m1" />],
]
const failures: [string, unknown, string][] = [
  ['refused by the back end', 'A saved record could not be read: EOF while parsing an object at line 1 column 1', 'Failed to load fields'],
  ['failing in the page', new Error('The bridge is not ready'), 'The bridge is not ready'],
]

describe('a failed read of the fields for a chosen template', () => {
  it.each(screens.flatMap(([where, tool, page]) => failures.map(([how, err, said]) => [`${where}, ${how}`, tool, page, err, said] as const)))('%s', async (_case, tool, page, err, said) => {
    vi.clearAllMocks()
    for (const t of Object.values(reads)) t.listTemplates.mockResolvedValue([])
    tool.templates.mockResolvedValue([template(tool.title)])
    ;(tool.fields as Mock).mockRejectedValue(err)
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(<MemoryRouter><QueryClientProvider client={client}>{page()}</QueryClientProvider></MemoryRouter>))
    const choose = await vi.waitFor(() => {
      const button = [...document.querySelectorAll('button')].find((b) => b.textContent?.startsWith(tool.title))
      expect(button).toBeDefined()
      return button!
    })
    await act(async () => choose.click())
    await vi.waitFor(() => expect(toast.error).toHaveBeenCalled())
    expect(tool.fields).toHaveBeenCalledWith('m1')
    expect(toast.error.mock.calls).toEqual([[said]])
  })
})
