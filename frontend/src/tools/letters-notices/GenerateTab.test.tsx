import { act } from 'react'
import type { Root } from 'react-dom/client'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { locationProbe, mountRoot, unmountRoot } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({
  lettersApi: {
    listTemplates: vi.fn(),
    listAvailableFields: vi.fn(),
    previewLetter: vi.fn(),
    previewOnceOff: vi.fn(),
    generateLetter: vi.fn(),
    generateOnceOff: vi.fn(),
    toggleFavourite: vi.fn(),
    savePlaceholderMap: vi.fn(),
  },
}))
const refresh = vi.hoisted(() => vi.fn())
vi.mock('sonner', () => ({ toast }))
vi.mock('./api', () => api)
vi.mock('./LngContext', () => ({ useLng: () => ({ matterId: 'm1', refresh }) }))
vi.mock('../../providers/ProfileProvider', () => ({ useProfile: () => ({ session: { profileId: 'p1', isMaster: false } }) }))
vi.mock('../../api/showcase', () => ({ showcaseGetStatus: vi.fn(async () => null) }))
import { GenerateTab } from './GenerateTab'

;(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true

const template = (id: string, key: string, title: string, body: string) => ({
  id, template_key: key, title, body_template: body, category: 'chase_reminder', source_type: 'builtin_text', file_path: null,
  is_system: true, is_favourite: false, is_customised: false, customisation_status: 'default', detected_placeholders: [], placeholder_map: {},
})
const templates = [template('t1', 'client_progress_update', 'Client progress update', 'Dear {{client_name}},\nThanks.'), template('t2', 'general_chase', 'General chase letter', 'Dear Sirs,\nWe await.')]
const letter = { id: 'L1', matter_id: 'm1', title: 'x', output_docx_path: '/d/x.docx', output_pdf_path: null }

let root: Root
let host: HTMLDivElement
let location = ''
const Where = locationProbe((l) => {
  location = l
})
beforeEach(() => {
  vi.clearAllMocks()
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] })
  api.lettersApi.listTemplates.mockResolvedValue(templates)
  api.lettersApi.listAvailableFields.mockResolvedValue([{ key: 'client_name', label: 'Client', value: 'Nóra Ní Bhriain — a long name indeed', source: 'Matter', group: 'Client' }])
  api.lettersApi.previewLetter.mockResolvedValue({ html: '<p>x</p>', merged_text: 'x', unresolved_placeholders: ['{{a}}', '{{b}}', '{{c}}'] })
  api.lettersApi.previewOnceOff.mockResolvedValue({ html: '<p>y</p>', merged_text: 'y', unresolved_placeholders: [] })
  ;({ root, host } = mountRoot())
})
afterEach(() => {
  unmountRoot(root, host)
  vi.useRealTimers()
})

async function show(entry: string) {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
  await act(async () => root.render(
    <QueryClientProvider client={client}><MemoryRouter initialEntries={[entry]}><GenerateTab /><Where /></MemoryRouter></QueryClientProvider>,
  ))
  // The library and the fields arrive through the query cache, whose notices go out on a zero timer.
  for (let i = 0; i < 3; i++) await act(() => vi.advanceTimersByTimeAsync(0))
}
const button = (label: string) => [...host.querySelectorAll('button')].find((b) => b.textContent?.trim() === label)!

describe('GenerateTab', () => {
  it('opens the template the address names by its key, previews after the pause and sends the untouched draft', async () => {
    await show('/matters/m1/generate?template=general_chase')
    expect(host.querySelector('[data-testid="lng-editor"]')?.innerHTML).toBe('Dear Sirs,<br>We await.')
    expect(api.lettersApi.previewLetter).not.toHaveBeenCalled()
    await act(async () => vi.advanceTimersByTime(400))
    expect(api.lettersApi.previewLetter).toHaveBeenCalledTimes(1)
    expect(api.lettersApi.previewLetter).toHaveBeenCalledWith({ matterId: 'm1', templateId: 't2', draftHtml: 'Dear Sirs,<br>We await.' })
    expect(toast.warning).toHaveBeenCalledWith('3 unresolved placeholder(s)')
    api.lettersApi.generateLetter.mockResolvedValue(letter)
    await act(async () => button('Generate letter').click())
    expect(api.lettersApi.generateLetter).toHaveBeenCalledWith({ matterId: 'm1', templateId: 't2', draftHtml: 'Dear Sirs,<br>We await.', actorProfileId: 'p1' })
    expect(toast.success).toHaveBeenCalledWith('Letter generated — export Word or PDF below')
    expect(refresh).toHaveBeenCalled()
    expect(host.textContent).toContain('Export generated letter')
  })

  // An editor emptied completely still holds its lone line break: sent as
  // the draft, it previewed and generated an empty letter, where no draft
  // means the template's own text.
  it('a draft emptied completely is sent as no draft, so the template\'s own text is used', async () => {
    await show('/matters/m1/generate?template=general_chase')
    const editor = host.querySelector<HTMLElement>('[data-testid="lng-editor"]')!
    await act(async () => {
      editor.innerHTML = '<br>'
      editor.dispatchEvent(new Event('input', { bubbles: true }))
    })
    await act(async () => vi.advanceTimersByTime(400))
    expect(api.lettersApi.previewLetter).toHaveBeenLastCalledWith({ matterId: 'm1', templateId: 't2', draftHtml: null })
    api.lettersApi.generateLetter.mockResolvedValue(letter)
    await act(async () => button('Generate letter').click())
    expect(api.lettersApi.generateLetter).toHaveBeenCalledWith({ matterId: 'm1', templateId: 't2', draftHtml: null, actorProfileId: 'p1' })
  })

  it('choosing a template writes it into the address; a generation the back end refuses says "Generate failed" alone', async () => {
    await show('/matters/m1/generate')
    const row = [...host.querySelectorAll('[data-testid="template-row"]')].find((r) => r.textContent?.includes('Client progress update'))!
    await act(async () => row.querySelector('button')!.click())
    expect(location).toBe('/matters/m1/generate?tool=letters-notices&template=t1')
    api.lettersApi.generateLetter.mockRejectedValue('Not found: t1')
    await act(async () => button('Generate letter').click())
    expect(toast.error.mock.calls).toEqual([['Generate failed']])
  })

  // The letters tool words a failed preview or generation as its own text
  // when the back end refuses (its reason arrives as a plain string), and an
  // error the page raised itself by its own message (a refused generation
  // is the test above).
  it.each<[string, 'previewLetter' | 'generateLetter', unknown, string]>([
    ['a preview refused by the back end', 'previewLetter', 'Database error: disk I/O error', 'Preview failed'],
    ['a preview failing in the page', 'previewLetter', new Error('The bridge is not ready'), 'The bridge is not ready'],
    ['a generation failing in the page', 'generateLetter', new Error('The bridge is not ready'), 'The bridge is not ready'],
  ])('%s is told in the tool\'s words', async (_case, command, failure, said) => {
    api.lettersApi[command].mockRejectedValue(failure)
    await show('/matters/m1/generate?template=general_chase')
    await act(async () => vi.advanceTimersByTime(400))
    if (command === 'generateLetter') await act(async () => button('Generate letter').click())
    expect(toast.error.mock.calls).toEqual([[said]])
  })

  it('writes a once-off letter: the starting draft, a field appended at the end, a blank title sent as "Once-off letter"', async () => {
    await show('/matters/m1/generate')
    await act(async () => button('Once-off letter').click())
    const editor = host.querySelector('[data-testid="lng-custom-editor"]')!
    expect(editor.innerHTML).toContain('<p>Dear {{client_name}},</p>')
    expect([...host.querySelectorAll('option')].map((o) => o.textContent)).toContain('Client — Nóra Ní Bhriain — a long')
    const select = host.querySelector('select[aria-label="Insert field"]') as HTMLSelectElement
    await act(async () => {
      Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value')!.set!.call(select, 'client_name')
      select.dispatchEvent(new Event('change', { bubbles: true }))
    })
    expect(editor.innerHTML.endsWith('<p>{{firm_name}}</p><p>{{client_name}}</p>')).toBe(true)
    const title = host.querySelector('#lng-custom-title') as HTMLInputElement
    await act(async () => {
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(title, '   ')
      title.dispatchEvent(new Event('input', { bubbles: true }))
    })
    api.lettersApi.generateOnceOff.mockResolvedValue(letter)
    await act(async () => button('Generate once-off letter').click())
    expect(api.lettersApi.generateOnceOff).toHaveBeenCalledWith(expect.objectContaining({ matterId: 'm1', title: 'Once-off letter', actorProfileId: 'p1' }))
    expect(api.lettersApi.generateOnceOff.mock.calls[0][0].draftHtml.endsWith('<p>{{client_name}}</p>')).toBe(true)
  })
})
