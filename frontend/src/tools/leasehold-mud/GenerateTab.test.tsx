// A generation reads the stored document and the reload after it replaces
// the working copy: an edit still waiting for its autosave is stored before
// the document is generated.
import { act } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { buttonNamed, screenEachTest } from '../../lib/testRoot'

const calls = vi.hoisted(() => [] as string[])
const template = vi.hoisted(() => ({
  id: 't1', template_key: 'notice', title: 'Notice to members', body_template: 'Dear member,', category: 'general', source_type: 'builtin_text', file_path: null,
  is_system: true, is_favourite: false, is_customised: false, customisation_status: 'default', detected_placeholders: [], placeholder_map: {},
}))
vi.mock('./api', async (original) => ({ ...(await original<object>()), lmudApi: {
  listTemplates: async () => [template],
  listAvailableFields: async () => [],
  previewDocument: async () => ({ html: '<p>x</p>', unresolved_placeholders: [] }),
  generateDocument: async () => { calls.push('generate'); return { id: 'g1' } },
  previewCustomBlank: async () => ({ html: '<p>x</p>', unresolved_placeholders: [] }),
  generateCustomBlank: async () => { calls.push('generate'); return { id: 'g2' } },
} }))
vi.mock('./exportButtons', () => ({ DocumentExportButtons: () => null }))
vi.mock('../../api/showcase', () => ({ showcaseGetStatus: vi.fn(async () => null) }))
vi.mock('../../providers/ProfileProvider', () => ({ useSession: () => ({ profileId: 'p1' }) }))
vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn(), info: vi.fn() } }))
import { GenerateTab } from './GenerateTab'
import { completeDetail } from './model'

const { screen } = screenEachTest()

describe('the leasehold Generate tab', () => {
  // From a template, and a custom document (the tab bar's second tab).
  it.each([
    ['from a template', [], 'Generate document'],
    ['a custom document', ['Custom blank'], 'Generate custom document'],
  ])('stores a waiting edit before it generates %s, then reads the document again', async (_, tabs, generate) => {
    calls.length = 0
    const saveWaitingEdit = async () => { calls.push('save') }
    const reload = async () => { calls.push('reload') }
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(
      <MemoryRouter initialEntries={['/m/generate?template=t1']}><QueryClientProvider client={client}>
        <GenerateTab matterId="m1" detail={completeDetail({ matter_id: 'm1' })} edit={() => {}} reload={reload} saveWaitingEdit={saveWaitingEdit} />
      </QueryClientProvider></MemoryRouter>))
    for (const tab of tabs) await act(async () => buttonNamed(tab).click())
    await vi.waitFor(() => buttonNamed(generate))
    await act(async () => buttonNamed(generate).click())
    await vi.waitFor(() => expect(calls).toEqual(['save', 'generate', 'reload']))
  })
})
