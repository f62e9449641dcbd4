import { act } from 'react'
import { createRoot, type Root } from 'react-dom/client'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { expectListShowsEachAnswer } from '../../lib/testListAnswers'
import { locationProbe, mountRoot, unmountRoot } from '../../lib/testRoot'
import { displayDateTime } from '../../components/tool/templates/rules'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({ lettersApi: { listTemplates: vi.fn(), listAvailableFields: vi.fn(), searchArchive: vi.fn(), toggleFavourite: vi.fn(), listPlaceholderCatalog: vi.fn(), updateTemplateBody: vi.fn() } }))
const shell = vi.hoisted(() => ({ session: null as null | { profileId: string; isMaster: boolean }, matters: [] as unknown[] }))
vi.mock('sonner', () => ({ toast }))
vi.mock('./api', () => api)
vi.mock('../../providers/ProfileProvider', () => ({ useProfile: () => ({ session: shell.session }) }))
vi.mock('../../lib/useMatters', () => ({ useMatters: () => ({ matters: shell.matters }) }))
vi.mock('../../api/showcase', () => ({ showcaseGetStatus: vi.fn(async () => null) }))
vi.mock('../../components/common', () => ({ LegalDisclaimer: ({ text }: { text?: string }) => <p>{text}</p> }))
import HomePage from './HomePage'

;(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true

const t1 = {
  id: 't1', template_key: 'general_chase', title: 'General chase letter', body_template: 'Dear Sirs,', category: 'chase_reminder', source_type: 'builtin_text', file_path: null,
  is_system: true, is_favourite: false, is_customised: false, customisation_status: 'default', detected_placeholders: [], placeholder_map: {},
}
const matter = (id: string, over: object = {}) => ({ id, title: `Case ${id}`, reference: null, client_name: 'Ann', attached_tool_ids: ['letters-notices'], primary_tool_id: 'matter-intake', ...over })

let root: Root
let host: HTMLDivElement
let location = ''
const Where = locationProbe((l) => {
  location = l
})
beforeEach(() => {
  vi.clearAllMocks()
  api.lettersApi.listTemplates.mockResolvedValue([t1])
  api.lettersApi.listAvailableFields.mockResolvedValue([])
  api.lettersApi.searchArchive.mockResolvedValue([])
  shell.session = { profileId: 'p1', isMaster: false }
  ;({ root, host } = mountRoot())
})
afterEach(() => {
  unmountRoot(root, host)
})

// The library's rows come through the query client, which tells the page on
// a timer of its own: the page is shown once they are there, however long a
// busy machine takes, not after a set number of turns.
async function show() {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
  await act(async () => root.render(<QueryClientProvider client={client}><MemoryRouter initialEntries={['/tools/letters-notices']}><HomePage /><Where /></MemoryRouter></QueryClientProvider>))
  await vi.waitFor(
    async () => {
      await act(async () => {})
      if (!host.querySelector('[data-testid="template-row"]')) throw new Error('the template library has not loaded')
    },
    { timeout: 50_000, interval: 5 },
  )
}
const firmTemplatesHref = () => [...host.querySelectorAll('a')].find((a) => a.textContent?.trim() === 'Open firm templates')?.getAttribute('href')
const button = (label: string) => [...host.querySelectorAll('button')].find((b) => b.textContent?.trim() === label)!
async function selectTemplate() {
  await act(async () => (host.querySelector('[data-testid="template-row"] button') as HTMLButtonElement).click())
}

describe('letters home page', () => {
  it.each([
    ['no letters case', [], null, false, null, '/matters'],
    ['one letters case (by its primary tool)', [matter('a', { attached_tool_ids: [], primary_tool_id: 'letters-notices' }), matter('x', { attached_tool_ids: ['deadline-diary'] })], 'a', false, '/matters/a/generate?tool=letters-notices&template=t1', '/matters/a?tab=documents&documentsTab=templates'],
    ['two letters cases', [matter('a'), matter('b')], 'a', true, '/matters/a/generate?tool=letters-notices&template=t1', '/matters/a?tab=documents&documentsTab=templates'],
  ])('with %s, a selected template loads the fields of the case it would generate in', async (_name, matters, fieldsOf, caseChoice, target, firmTemplates) => {
    shell.matters = matters
    await show()
    await selectTemplate()
    expect(firmTemplatesHref()).toBe(firmTemplates)
    if (fieldsOf) expect(api.lettersApi.listAvailableFields).toHaveBeenCalledWith(fieldsOf)
    else expect(api.lettersApi.listAvailableFields).not.toHaveBeenCalled()
    expect(host.textContent?.includes('Generate in case')).toBe(caseChoice)
    expect(host.textContent).toContain('Open a client file first')
    await act(async () => button('Open generate workspace').click())
    if (target) expect(location).toBe(target)
    else {
      expect(toast.error).toHaveBeenCalledWith('Attach Letters & Notices to a case first, then generate from that case.')
      expect(location).toBe('/tools/letters-notices')
    }
  })

  // The case chosen in the editor's footer is the one both ways out of the
  // page lead to, and its fields are the ones the editor shows.
  it('takes the firm templates and the generate workspace to the case chosen', async () => {
    shell.matters = [matter('a'), matter('b')]
    await show()
    await selectTemplate()
    const choice = [...host.querySelectorAll('select')].find((s) => [...s.options].some((o) => o.value === 'b'))!
    await act(async () => {
      choice.value = 'b'
      choice.dispatchEvent(new Event('change', { bubbles: true }))
    })
    expect(api.lettersApi.listAvailableFields).toHaveBeenLastCalledWith('b')
    expect(firmTemplatesHref()).toBe('/matters/b?tab=documents&documentsTab=templates')
    await act(async () => button('Open generate workspace').click())
    expect(location).toBe('/matters/b/generate?tool=letters-notices&template=t1')
  })

  // A hit is the letter's title over its case, its time as the page shows
  // times and the way to the case; it opens that case's Generate tab.
  it('shows an archive hit with its case and time, and opens the case letter workspace', async () => {
    shell.matters = []
    const created = '2026-03-05T14:30:00Z'
    api.lettersApi.searchArchive.mockResolvedValue([{ letter: { id: 'l1', matter_id: 'm9', title: 'Letter to vendor re access', created_at: created }, matter_title: 'Byrne / Purchase' }])
    await show()
    await act(async () => button('Archive').click())
    await vi.waitFor(async () => {
      await act(async () => {})
      if (!host.querySelector('[data-testid="lng-archive-hit"]')) throw new Error('no hit shown')
    })
    const hit = host.querySelector('[data-testid="lng-archive-hit"]') as HTMLButtonElement
    const lines = [...hit.querySelectorAll(':scope > span')].map((l) => l.textContent)
    expect(lines).toEqual(['Letter to vendor re access', `Byrne / Purchase · ${displayDateTime(created)} · Open case letter workspace`])
    expect(lines[1]).not.toContain(created)
    await act(async () => hit.click())
    expect(location).toBe('/matters/m9/generate?tool=letters-notices')
  })

  // A case is offered by its title, with its reference in brackets when it has
  // one: a reference stored as blanks is none.
  it.each([
    ['L-24', 'Case a (L-24)'],
    [null, 'Case a'],
    ['   ', 'Case a'],
  ])('offers a case with the reference %j as %j', async (reference, option) => {
    shell.matters = [matter('a', { reference }), matter('b')]
    await show()
    await selectTemplate()
    const choice = [...host.querySelectorAll('select')].find((s) => [...s.options].some((o) => o.value === 'a'))!
    expect([...choice.options].map((o) => o.textContent)).toEqual(['Select a case…', option, 'Case b'])
  })

  it('searches the archive only while a profile is signed in', async () => {
    shell.matters = []
    shell.session = null
    await show()
    await act(async () => button('Archive').click())
    expect(api.lettersApi.searchArchive).not.toHaveBeenCalled()
    act(() => root.unmount())
    root = createRoot(host)
    shell.session = { profileId: 'p1', isMaster: true }
    await show()
    expect(api.lettersApi.searchArchive).toHaveBeenCalledWith({ filter: { search: null }, viewerProfileId: 'p1', viewerIsMaster: true })
  })

  // A star is the signed-in profile's: without one nothing is sent; a refused
  // star says nothing and reads nothing again, an answered one reads the list.
  it.each([
    ['no profile signed in', null, 'answered', 0, 1],
    ['a refused star', { profileId: 'p1', isMaster: false }, 'refused', 1, 1],
    ['an answered star', { profileId: 'p1', isMaster: false }, 'answered', 1, 2],
  ] as const)('with %s, starring a letter type sends and reads as it should', async (_name, session, answer, sent, reads) => {
    shell.session = session
    shell.matters = []
    let answered: Promise<unknown> | null = null
    api.lettersApi.toggleFavourite.mockImplementation(() => (answered = answer === 'refused' ? Promise.reject(new Error('Database error: disk I/O error')) : Promise.resolve(true)))
    await show()
    await act(async () => (host.querySelector('[aria-label="Add General chase letter to favourites"]') as HTMLButtonElement).click())
    // The page takes the star's answer before this test does.
    await act(async () => {
      await answered?.catch(() => {})
    })
    await vi.waitFor(async () => {
      await act(async () => {})
      expect(api.lettersApi.listTemplates).toHaveBeenCalledTimes(reads)
    })
    expect(api.lettersApi.toggleFavourite).toHaveBeenCalledTimes(sent)
    if (sent) expect(api.lettersApi.toggleFavourite).toHaveBeenCalledWith('p1', 't1')
    expect(toast.error).not.toHaveBeenCalled()
  })

  // The editor shows what the save answered, even once the list no longer
  // holds the template: unstarred on Favourites, it must not fall back to the
  // copy picked before the save, which still calls the text the built-in one.
  it('keeps the saved template in the editor after it leaves the favourites', async () => {
    let stored = [{ ...t1, is_favourite: true }, { ...t1, id: 't2', title: 'Second chase letter', is_favourite: true }]
    api.lettersApi.listTemplates.mockImplementation(async () => stored)
    api.lettersApi.updateTemplateBody.mockImplementation(async (id: string, body: string) => {
      stored = stored.map((t) => (t.id === id ? { ...t, body_template: body, is_customised: true, customisation_status: 'firm_text' } : t))
      return stored.find((t) => t.id === id)
    })
    api.lettersApi.toggleFavourite.mockImplementation(async (_p: string, id: string) => {
      stored = stored.map((t) => (t.id === id ? { ...t, is_favourite: !t.is_favourite } : t))
      return false
    })
    shell.matters = []
    await show()
    await act(async () => button('Favourites').click())
    await selectTemplate()
    const text = () => host.querySelector('textarea[aria-label="Text of General chase letter"]') as HTMLTextAreaElement
    await act(async () => {
      const set = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value')!.set!
      set.call(text(), 'Dear Madam,')
      text().dispatchEvent(new Event('input', { bubbles: true }))
    })
    await act(async () => button('Save text').click())
    await vi.waitFor(() => expect(toast.success).toHaveBeenCalledWith('Letter text saved'))
    await act(async () => (host.querySelector('[aria-label="Remove General chase letter from favourites"]') as HTMLButtonElement).click())
    await vi.waitFor(async () => {
      await act(async () => {})
      expect([...host.querySelectorAll('[data-testid="template-row"]')].map((r) => r.textContent)).not.toContainEqual(expect.stringContaining('General chase letter'))
    })
    expect(host.querySelector('[data-testid="template-editor-panel"]')?.textContent).toContain('Custom text')
    expect(text().value).toBe('Dear Madam,')
  })

  // The library's category stays chosen while other tabs are visited, but the
  // favourites offer no category buttons: were they still filtered by it, a
  // starred letter of another category would be hidden with no way back.
  it('shows every favourite without category buttons, whatever category the library shows', async () => {
    api.lettersApi.listTemplates.mockResolvedValue([{ ...t1, is_favourite: true }, { ...t1, id: 't2', title: 'Client progress update', category: 'client_updates', is_favourite: true }])
    shell.matters = []
    await show()
    await act(async () => button('Client Letters & Updates').click())
    const rows = () => [...host.querySelectorAll('[data-testid="template-row"] > button:first-child')].map((b) => b.textContent)
    await vi.waitFor(() => expect(rows()).toEqual([expect.stringContaining('Client progress update')]))
    await act(async () => button('Favourites').click())
    expect(host.querySelector('[role="group"][aria-label="Filter by category"]')).toBeNull()
    expect(rows()).toEqual([expect.stringContaining('General chase letter'), expect.stringContaining('Client progress update')])
  })

  // A library that could not be read is said so, and is no library without
  // letter types: in the tool's own text for the back end's refusal (a plain
  // string), in its own message for an error the page raised itself.
  it.each<[string, unknown, string]>([
    ['refused by the back end', 'Database error: disk I/O error', 'Failed to load templates'],
    ['failing in the page', new Error('The bridge is not ready'), 'The bridge is not ready'],
  ])('shows each answer of the template library as it is, %s', async (_how, reason, said) => {
    await expectListShowsEachAnswer({ root, read: api.lettersApi.listTemplates, screen: <HomePage />, rows: [t1], row: 'General chase letter',
      empty: 'No templates match this filter.', toastError: toast.error, said: [said], reason })
  })
})
