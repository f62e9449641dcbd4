import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { act, createElement, type ReactElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { describe, expect, it, vi } from 'vitest'
import { buttonNamed, screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({
  sdaApi: {
    listGenerated: vi.fn(), exportBundle: vi.fn(), getExecution: vi.fn(), saveExecution: vi.fn(),
    getSettings: vi.fn(), saveSettings: vi.fn(), listAvailableFields: vi.fn(),
    listTemplates: vi.fn(), previewCustomBlank: vi.fn(), generateCustomBlank: vi.fn(), getDetail: vi.fn(),
  },
  SETTINGS_QUERY_KEY: ['statutory-declarations-settings'],
}))
vi.mock('sonner', () => ({ toast }))
vi.mock('./api', () => api)
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: {} }) }))
vi.mock('../../components/tool/ToolWorkspaceFrame', async (actual) => ({
  ...(await actual<typeof import('../../components/tool/ToolWorkspaceFrame')>()),
  default: ({ children }: { children: ReactElement }) => children,
}))
vi.mock('../../providers/ProfileProvider', () => ({ useSession: () => ({ profileId: 'p1', isMaster: true }), useProfile: () => ({ session: { profileId: 'p1', isMaster: true } }) }))
import ExecutionForm from './ExecutionForm'
import GenerateTab from './GenerateTab'
import { useMatterFields } from './queries'
import SdaWorkspace, { ExportTab } from './SdaWorkspace'
import SettingsPage from './SettingsPage'
import { blankExecution } from './rules'

const { screen } = screenEachTest()
const page = () => document.body.textContent ?? ''
const generated = { id: 'g1', matter_id: 'm1', title: 'Statutory declaration of identity', created_at: '2026-03-05T10:00:00Z', output_docx_path: null, output_pdf_path: null }
const settings = {
  auto_attach_to_new_matters: false, restrict_archive_by_profile: false, default_jurat_text: 'Declared before me', disclaimer_text: 'Review before issue.',
  default_mode: 'quick', default_exports_path: null, default_letterhead_mode: 'firm', permissions_json: '{}', updated_at: '2026-03-05T10:00:00Z',
}

function render(element: ReactElement, client = new QueryClient({ defaultOptions: { queries: { retry: false } } })) {
  return act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, element))))
}

describe('a failed action of the declarations workspace or settings', () => {
  // The back end's refusal arrives as its plain words and is not shown: the
  // screen says its own fixed text. A failure the page raised itself (an
  // error object) says its own message, which no fixed text foresaw.
  const actions: [string, () => ReactElement, string[], 'exportBundle' | 'saveExecution' | 'saveSettings' | 'generateCustomBlank', string][] = [
    ['the ZIP bundle', () => createElement(ExportTab, { matterId: 'm1' }), ['Download ZIP bundle'], 'exportBundle', 'Export failed'],
    ['the execution details', () => createElement(ExecutionForm, { declarationId: 'g1' }), ['Save execution details'], 'saveExecution', 'Save failed'],
    ['the settings', () => createElement(SettingsPage), ['Save settings'], 'saveSettings', 'Save failed'],
    ['a custom declaration', () => createElement(GenerateTab, { matterId: 'm1', onGenerated: () => undefined }), ['Custom blank', 'Generate custom declaration'], 'generateCustomBlank', 'Generate failed'],
  ]
  const failures: [string, unknown, (fixed: string) => unknown[]][] = [
    ['refused by the back end', 'Database error: disk I/O error', (fixed) => [fixed]],
    ['refused as typed', 'Validation error: Declarant name is too long', (fixed) => [fixed]],
    ['raised in the page', new Error('The bridge is not connected'), () => ['The bridge is not connected']],
  ]
  it.each(actions.flatMap(([what, screenOf, buttons, command, fixed]) =>
    failures.map(([how, err, shown]) => [`${what}, ${how}`, screenOf, buttons, command, err, shown(fixed)] as const)))('%s', async (_what, screenOf, buttons, command, err, shown) => {
    vi.clearAllMocks()
    api.sdaApi.listGenerated.mockResolvedValue([generated])
    api.sdaApi.getExecution.mockResolvedValue(blankExecution('g1'))
    api.sdaApi.getSettings.mockResolvedValue(settings)
    api.sdaApi.listTemplates.mockResolvedValue([])
    api.sdaApi.listAvailableFields.mockResolvedValue([])
    api.sdaApi.previewCustomBlank.mockResolvedValue({ html: '<p>Preview</p>', unresolved_placeholders: [] })
    api.sdaApi[command].mockRejectedValue(err)
    await render(screenOf())
    for (const button of buttons) {
      await vi.waitFor(() => expect(buttonNamed(button)).toBeTruthy())
      await act(async () => buttonNamed(button).click())
    }
    await vi.waitFor(() => expect(toast.error).toHaveBeenCalled())
    expect(toast.error.mock.calls).toEqual([shown])
    expect(page()).not.toContain('disk I/O error')
  })
})

describe("the matter's fields and detail, opened again", () => {
  function Fields() {
    const fields = useMatterFields('m1')
    return createElement('p', null, fields.data ? `values: ${fields.data.map((f) => f.value).join(', ')}` : 'no fields')
  }
  const field = (value: string) => [{ key: 'client_name', label: 'Client name', group: 'Client', value }]
  const detail = (title: string) => ({ matter_id: 'm1', recent_declarations: [{ ...generated, title }], suggestions: [], meta: { mode: 'quick' } })
  // Read again each time a tab or the workspace showing them opens; what an
  // earlier visit read is never shown, since the matter may have been edited
  // (or a declaration made) elsewhere since.
  it.each<[string, () => ReactElement, 'listAvailableFields' | 'getDetail', unknown, () => Promise<unknown>, string | null, string]>([
    ['the fields, read again', () => createElement(Fields), 'listAvailableFields', field('Máire Byrne'), async () => field('Máire Kelly'), 'values: Máire Kelly', 'no fields'],
    ['the fields, not read again', () => createElement(Fields), 'listAvailableFields', field('Máire Byrne'), async () => Promise.reject('Database error: disk I/O error'), null, 'no fields'],
    ['the detail, read again', () => createElement(SdaWorkspace, { matterId: 'm1' }), 'getDetail', detail('Declaration of Máire Byrne'), async () => detail('Declaration of Máire Kelly'), 'Declaration of Máire Kelly', ''],
    ['the detail, not read again', () => createElement(SdaWorkspace, { matterId: 'm1' }), 'getDetail', detail('Declaration of Máire Byrne'), async () => Promise.reject('Database error: disk I/O error'), 'Failed to load', ''],
  ])('%s', async (_what, screenOf, command, first, second, shown, meanwhile) => {
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    api.sdaApi.getExecution.mockResolvedValue(null)
    api.sdaApi[command].mockReset().mockResolvedValue(first)
    await render(screenOf(), client)
    await vi.waitFor(() => expect(page()).toContain('Máire Byrne'))
    await act(async () => screen.root.render(null))
    let answer: () => void = () => {}
    api.sdaApi[command].mockImplementation(() => new Promise((resolve, reject) => { answer = () => void second().then(resolve, reject) }))
    await render(screenOf(), client)
    await vi.waitFor(() => expect(api.sdaApi[command]).toHaveBeenCalledTimes(2))
    expect(page()).toContain(meanwhile)
    expect(page()).not.toContain('Byrne')
    await act(async () => answer())
    if (shown) await vi.waitFor(() => expect(page()).toContain(shown))
    else await vi.waitFor(() => expect(client.getQueryState([`sda-fields`, 'm1'])?.status).toBe('error'))
    expect(page()).not.toContain('Byrne')
  })
})

describe('the workspace when its detail does not come', () => {
  // The back end's refusal arrives as its plain words and reads "Failed to
  // load"; an error the page raised itself says its message; an answer of no
  // detail is a matter not found.
  it.each<[string, () => Promise<unknown>, string, string]>([
    ['refused by the back end', () => Promise.reject('Not found: Matter not found: m1'), 'Failed to load', 'Not found'],
    ['raised in the page', () => Promise.reject(new Error('The bridge is not connected')), 'The bridge is not connected', 'Failed to load'],
    ['answered with none', () => Promise.resolve(null), 'Matter not found.', 'Failed to load'],
  ])('%s', async (_what, answer, shown, absent) => {
    api.sdaApi.getDetail.mockReset().mockImplementation(answer)
    await render(createElement(SdaWorkspace, { matterId: 'm1' }))
    await vi.waitFor(() => expect(page()).toContain(shown))
    expect(page()).not.toContain(absent)
  })
})
