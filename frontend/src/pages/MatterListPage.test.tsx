import { act } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { expectListShowsEachAnswer } from '../lib/testListAnswers'
import { buttonNamed, enterValue, screenEachTest } from '../lib/testRoot'
import { queryKeys } from '../lib/queryKeys'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({
  mattersApi: { listMatters: vi.fn(async () => []), importMatterHandoff: vi.fn(), importWebIntakePack: vi.fn() },
}))
const picker = vi.hoisted(() => ({ chooseFile: vi.fn(), sentBytes: vi.fn(async () => null), chooseSavePath: vi.fn() }))
const me = { id: 'p1', name: 'niamh', display_name: 'Niamh Brennan', role: 'solicitor' }
const profile: { session: { profileId: string; isMaster: boolean }; profiles: object[]; solicitorProfiles: (typeof me)[] } = { session: { profileId: 'p1', isMaster: false }, profiles: [me], solicitorProfiles: [me] }
vi.mock('sonner', () => ({ toast }))
vi.mock('../api/matters', () => api)
vi.mock('../lib/fileChooser', () => picker)
vi.mock('../lib/profileSession', () => ({ useProfile: () => profile }))
vi.mock('../providers/ProfileProvider', () => ({ useProfile: () => profile }))
vi.mock('../components/matters/NewMatterDialog', () => ({ useNewMatterWizard: () => ({ openWizard: vi.fn() }) }))
import { MatterListPage } from './MatterListPage'

const { screen, Where } = screenEachTest()

const renderMatterList = () =>
  act(async () =>
    screen.root.render(
      <QueryClientProvider client={new QueryClient({ defaultOptions: { queries: { retry: false } } })}>
        <MemoryRouter initialEntries={['/matters']}><MatterListPage /></MemoryRouter>
      </QueryClientProvider>,
    ),
  )

// A register that could not be read is said so, and offers no first case as
// if the firm had none.
describe('the register', () => {
  it('shows each answer of the list as it is', async () => {
    const matter = { id: 'm1', title: 'Byrne sale of 4 Quay Street', reference: '2027/0001', client_name: 'Mary Byrne', matter_type: 'residential_sale', stage: 'instruction', status: 'active', profile_id: 'p1', profile_display_name: 'Niamh Brennan', key_dates: {}, attached_tool_ids: [], primary_tool_id: 'contract-for-sale' }
    const reason = 'Database error: disk I/O error'
    try {
      await expectListShowsEachAnswer({ root: screen.root, read: api.mattersApi.listMatters, screen: <MatterListPage />, rows: [matter], row: '2027/0001',
        empty: 'Create your first case', toastError: toast.error, said: ['Failed to load matters', { description: reason }], reason })
    } finally {
      api.mattersApi.listMatters.mockImplementation(async () => [])
    }
  })

  // A reference stored as blanks (an old row, a synced or imported one) is
  // no reference, and its row leads with the dash as one without.
  it('leads a row with its reference, or the dash when it is none or blanks', async () => {
    const row = (id: string, reference: string | null) => ({ id, title: `File ${id}`, reference, client_name: null, matter_type: 'other', stage: 'instruction', status: 'active', profile_id: 'p1', profile_display_name: null, key_dates: {}, attached_tool_ids: [], primary_tool_id: 'deadline-diary' })
    api.mattersApi.listMatters.mockImplementation((async () => [row('1', null), row('2', ''), row('3', '   '), row('4', 'KB-1')]) as never)
    try {
      await renderMatterList()
      const leads = () => [...document.querySelectorAll('[data-testid="matter-row"] a')].map((a) => a.textContent)
      await act(async () => vi.waitFor(() => expect(leads()).toEqual(['—', '—', '—', 'KB-1'])))
    } finally {
      api.mattersApi.listMatters.mockImplementation(async () => [])
    }
  })
})

// The master picks a fee earner's files out of the firm's; a solicitor sees
// only their own, and with no solicitor there is no one to pick.
describe('the fee-earner choice', () => {
  const aoife = { id: 'p2', name: 'aoife', display_name: 'Aoife Walsh', role: 'solicitor' }
  const row = (id: string, owner: { id: string; display_name: string }) => ({ id, title: `File ${id}`, reference: `2027/000${id}`, client_name: null, matter_type: 'other', stage: 'instruction', status: 'active', profile_id: owner.id, profile_display_name: owner.display_name, key_dates: {}, attached_tool_ids: [], primary_tool_id: 'deadline-diary' })
  it.each([
    ['is not offered to a solicitor', false, [me, aoife], false],
    ['is not offered to the master while no solicitor profile exists', true, [], false],
    ['is offered to the master and keeps only the chosen fee earner\'s files', true, [me, aoife], true],
  ])('%s', async (_case, isMaster, solicitors, offered) => {
    const was = { ...profile }
    Object.assign(profile, { session: { profileId: isMaster ? 'profile-master' : 'p1', isMaster }, solicitorProfiles: solicitors })
    api.mattersApi.listMatters.mockImplementation((async () => [row('1', me), row('2', aoife)]) as never)
    try {
      await renderMatterList()
      const rows = () => [...document.querySelectorAll('[data-testid="matter-row"]')].map((r) => r.querySelector('a')?.textContent)
      await act(async () => vi.waitFor(() => expect(rows()).toEqual(['2027/0001', '2027/0002'])))
      const choice = document.getElementById('f-fee') as HTMLSelectElement | null
      const headings = [...document.querySelectorAll('th')].map((th) => th.textContent)
      expect(headings.includes('Fee earner')).toBe(isMaster)
      if (!offered) {
        expect(choice).toBeNull()
        return
      }
      expect([...choice!.options].map((o) => o.text)).toEqual(['All fee earners', 'Niamh Brennan', 'Aoife Walsh'])
      await enterValue(choice!, 'p2')
      expect(rows()).toEqual(['2027/0002'])
      await enterValue(choice!, 'all')
      expect(rows()).toEqual(['2027/0001', '2027/0002'])
    } finally {
      Object.assign(profile, was)
      api.mattersApi.listMatters.mockImplementation(async () => [])
    }
  })
})

describe('the register imports', () => {
  // The register on its own, its Import handoff pressed.
  async function pressImport(label: string) {
    await act(async () =>
      screen.root.render(
        <QueryClientProvider client={new QueryClient()}>
          <MemoryRouter initialEntries={['/matters']}>
            <MatterListPage />
          </MemoryRouter>
        </QueryClientProvider>,
      ),
    )
    await act(async () => buttonNamed(label).click())
  }
  const importHandoff = () => pressImport('Import handoff')

  // An import opens the case it made, and the register may still be the
  // screen shown while that page comes up: a cached list of cases must be
  // read again, or the register goes on without the imported case.
  it.each([
    ['Import handoff', { name: 'handoff.zip', path: '/in/handoff.zip' }, () => api.mattersApi.importMatterHandoff.mockResolvedValue({ action: 'created', matter_id: 'm7', matter_title: 'Byrne sale', tools_imported: 3, documents_imported: 2 }), '/matters/m7'],
    ['Import web intake', { name: 'intake.json', path: '/in/intake.json' }, () => api.mattersApi.importWebIntakePack.mockResolvedValue({ id: 'm8', title: 'Walsh purchase' }), '/matters/m8?tab=overview&setup=1'],
  ])('%s marks every cached list of cases out of date', async (label, file, answer, opened) => {
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    const elsewhere = queryKeys.matters({ profile_id: 'p1', include_all_profiles: false, status: 'completed' })
    client.setQueryData(elsewhere, [])
    picker.chooseFile.mockResolvedValue(file)
    answer()
    await act(async () =>
      screen.root.render(
        <QueryClientProvider client={client}>
          <MemoryRouter initialEntries={['/matters']}>
            <MatterListPage />
            <Where />
          </MemoryRouter>
        </QueryClientProvider>,
      ),
    )
    expect(client.getQueryState(elsewhere)?.isInvalidated).toBe(false)
    await act(async () => buttonNamed(label).click())
    expect(toast.error).not.toHaveBeenCalled()
    expect(screen.location).toBe(opened)
    expect(client.getQueryState(elsewhere)?.isInvalidated).toBe(true)
  })

  it.each([
    ['with the reason beneath it', 'Invalid handoff ZIP: not a zip archive', ['Handoff import failed', { description: 'Invalid handoff ZIP: not a zip archive' }]],
    ['alone when no reason came', '', ['Handoff import failed', undefined]],
  ])('a refused handoff says Handoff import failed, %s', async (_case, refusal, shown) => {
    picker.chooseFile.mockResolvedValue({ name: 'handoff.zip', path: '/in/handoff.zip' })
    api.mattersApi.importMatterHandoff.mockRejectedValue(refusal)
    await importHandoff()
    expect(toast.error).toHaveBeenCalledWith(...shown)
  })

  // The intake import's refusal is the back end's own words, which already
  // name what failed; the import's own text only stands in when none came.
  it.each([
    ['its reason alone', 'Validation error: Invalid intake JSON: expected value at line 1 column 1', 'Invalid intake JSON: expected value at line 1 column 1'],
    ['a store failure as it came', 'Database error: disk I/O error', 'Database error: disk I/O error'],
    ['Web intake import failed when no reason came', '', 'Web intake import failed'],
  ])('a refused web intake says %s', async (_case, refusal, shown) => {
    picker.chooseFile.mockResolvedValue({ name: 'intake.json', path: '/in/intake.json' })
    api.mattersApi.importWebIntakePack.mockRejectedValue(refusal)
    await pressImport('Import web intake')
    expect(toast.error).toHaveBeenCalledWith(shown)
    expect(toast.success).not.toHaveBeenCalled()
  })

  it('a web intake with no profile selected asks for one and picks no file', async () => {
    const signedIn = profile.session.profileId
    profile.session.profileId = ''
    try {
      await pressImport('Import web intake')
    } finally {
      profile.session.profileId = signedIn
    }
    expect(toast.error).toHaveBeenCalledWith('Select a profile first')
    expect(picker.chooseFile).not.toHaveBeenCalled()
    expect(api.mattersApi.importWebIntakePack).not.toHaveBeenCalled()
  })

  it.each([
    ['created', 1, 1, 'Imported Byrne sale — 1 tool, 1 document'],
    ['updated', 3, 0, 'Updated Byrne sale — 3 tools, 0 documents'],
  ])('a handoff %s with %i tool(s) and %i document(s) says so', async (action, tools, documents, said) => {
    picker.chooseFile.mockResolvedValue({ name: 'handoff.zip', path: '/in/handoff.zip' })
    api.mattersApi.importMatterHandoff.mockResolvedValue({ action, matter_id: 'm7', matter_title: 'Byrne sale', tools_imported: tools, documents_imported: documents })
    await importHandoff()
    expect(toast.success).toHaveBeenCalledWith(said)
  })

  it('names the parts of a package it left aside', async () => {
    picker.chooseFile.mockResolvedValue({ name: 'handoff.zip', path: '/in/handoff.zip' })
    api.mattersApi.importMatterHandoff.mockResolvedValue({ action: 'updated', matter_id: 'm7', matter_title: 'Byrne sale', tools_imported: 1, documents_imported: 0, left_aside: ['tool-data/harbour-dues.json (the work of a tool this installation does not have)'] })
    await importHandoff()
    expect(toast.warning).toHaveBeenCalledWith('Parts of the package were left aside', {
      description: 'tool-data/harbour-dues.json (the work of a tool this installation does not have)',
    })
  })
})
