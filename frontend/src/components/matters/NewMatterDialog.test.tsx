import { act, type ReactNode } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { buttonNamed, enterValue, screenEachTest } from '../../lib/testRoot'
import { queryKeys } from '../../lib/queryKeys'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({ createClient: vi.fn(), searchClients: vi.fn(async () => []), mattersApi: { createMatter: vi.fn(), updateMatter: vi.fn() } }))
const me = { id: 'p1', name: 'niamh', display_name: 'Niamh Brennan', role: 'solicitor' }
vi.mock('sonner', () => ({ toast }))
vi.mock('../../api/matters', () => api)
const who: { session: { profileId: string; isMaster: boolean }; profiles: object[]; solicitorProfiles: object[] } = { session: { profileId: 'p1', isMaster: false }, profiles: [me], solicitorProfiles: [me] }
vi.mock('../../providers/ProfileProvider', () => ({ useProfile: () => who }))
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: null }) }))
// A tool id the type lists but this build's registry lacks, when set.
const unknownTool = vi.hoisted(() => ({ id: '' }))
vi.mock('../../lib/tools', async (importActual) => {
  const actual = await importActual<typeof import('../../lib/tools')>()
  return { ...actual, enabledDefaultToolsForMatterType: (...args: Parameters<typeof actual.enabledDefaultToolsForMatterType>) => [...actual.enabledDefaultToolsForMatterType(...args), ...(unknownTool.id ? [unknownTool.id] : [])] }
})
import { NewMatterDialog, NewMatterProvider, useNewMatterWizard } from './NewMatterDialog'

const { screen, Where } = screenEachTest()

function OpenWizardButton() {
  const { openWizard } = useNewMatterWizard()
  return <button type="button" onClick={openWizard}>Open the wizard</button>
}

async function type(id: string, text: string) {
  const input = document.getElementById(id) as HTMLInputElement
  await act(async () => {
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(input, text)
    input.dispatchEvent(new Event('input', { bubbles: true }))
  })
}

// The wizard behind its opening button, in a router at the register.
// Opens the wizard and walks it in quick mode with a new client, Aoife
// Murphy, to the confirm step of a case of this title.
async function walkToConfirm(title: string) {
  await act(async () => buttonNamed('Open the wizard').click())
  await act(async () => buttonNamed('Next').click())
  await type('nm-client-name', 'Aoife Murphy')
  await type('nm-client-email', 'aoife@example.ie')
  await act(async () => buttonNamed('Next').click())
  await type('nm-title', title)
  await act(async () => buttonNamed('Next').click())
}

async function renderWizard(client: QueryClient, beside?: ReactNode) {
  await act(async () =>
    screen.root.render(
      <QueryClientProvider client={client}>
        <MemoryRouter initialEntries={['/matters']}>
          <NewMatterProvider>
            <OpenWizardButton />
            <NewMatterDialog />
          </NewMatterProvider>
          {beside}
        </MemoryRouter>
      </QueryClientProvider>,
    ),
  )
}

describe('the new-client dialog', () => {
  // The register stays on screen under the dialog, and may still be the
  // screen shown while the new case's page comes up: its cached list must be
  // read again, or it shows the register without the case just made.
  it('marks every cached list of cases out of date once the case is made', async () => {
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    const register = queryKeys.matters({ profile_id: 'p1', include_all_profiles: false, status: 'active' })
    client.setQueryData(register, [])
    api.createClient.mockResolvedValue({ id: 'c1', display_name: 'Aoife Murphy' })
    api.mattersApi.createMatter.mockResolvedValue({ id: 'm1', case_profile: {} })
    api.mattersApi.updateMatter.mockResolvedValue({ id: 'm1', case_profile: {} })
    await renderWizard(client, <Where />)
    await walkToConfirm('Murphy purchase of 12 Main Street')
    expect(client.getQueryState(register)?.isInvalidated).toBe(false)
    await act(async () => buttonNamed('Create matter').click())
    expect(api.mattersApi.createMatter).toHaveBeenCalledWith(expect.objectContaining({ title: 'Murphy purchase of 12 Main Street', client_id: 'c1', profile_id: 'p1' }))
    expect(screen.location).toBe('/matters/m1?tab=overview&setup=1')
    expect(client.getQueryState(register)?.isInvalidated).toBe(true)
  })

  // Advanced mode asks for the conflict check and the AML / KYC tick before
  // the summary, and stores both on the new case's profile; a blank
  // reference is left for the back end to number.
  it('in advanced mode stores the conflict check and the AML tick on the new case', async () => {
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    api.createClient.mockClear()
    api.mattersApi.createMatter.mockClear()
    api.mattersApi.updateMatter.mockClear()
    api.mattersApi.createMatter.mockResolvedValue({ id: 'm2', case_profile: { case_subject: 'kept' } })
    api.mattersApi.updateMatter.mockResolvedValue({ id: 'm2', case_profile: {} })
    await renderWizard(client, <Where />)
    await act(async () => buttonNamed('Open the wizard').click())
    await act(async () => buttonNamed('Advanced').click())
    expect([...document.querySelectorAll('[aria-label="Steps"] li')].map((li) => li.textContent)).toEqual(['File type', 'Client', 'Matter', 'Compliance', 'Confirm'])
    await act(async () => buttonNamed('Next').click())
    await type('nm-client-name', 'Aoife Murphy')
    await act(async () => buttonNamed('Next').click())
    await type('nm-title', ' Murphy purchase ')
    await type('nm-reference', '   ')
    await act(async () => buttonNamed('Next').click())
    expect(buttonNamed('Next').disabled).toBe(true)
    const conflict = document.getElementById('nm-conflict') as HTMLSelectElement
    await act(async () => {
      Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value')!.set!.call(conflict, 'flagged')
      conflict.dispatchEvent(new Event('change', { bubbles: true }))
    })
    // A flagged conflict does not stop the user; the checklist still must be ticked.
    expect(buttonNamed('Next').disabled).toBe(true)
    await act(async () => (document.querySelector('input[type="checkbox"]') as HTMLInputElement).click())
    await act(async () => buttonNamed('Next').click())
    await act(async () => buttonNamed('Create matter').click())
    const sent = api.mattersApi.createMatter.mock.calls[0][0]
    expect(sent).toMatchObject({ title: 'Murphy purchase', profile_id: 'p1', matter_type: 'residential_purchase' })
    expect('reference' in sent).toBe(false)
    expect(api.mattersApi.updateMatter).toHaveBeenCalledWith({ id: 'm2', case_profile: { case_subject: 'kept', conflict_check_status: 'flagged', aml_risk_level: 'low' } })
    expect(screen.location).toBe('/matters/m2?tab=overview&setup=1')
  })

  // One letter asks nothing; the directory is asked once the typing has
  // paused for 200 ms, with what was typed last, trimmed.
  it('searches the clients from two letters on, once the typing pauses', async () => {
    vi.useFakeTimers()
    try {
      api.searchClients.mockClear()
      api.searchClients.mockResolvedValue([])
      const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
      await renderWizard(client)
      await act(async () => buttonNamed('Open the wizard').click())
      await act(async () => buttonNamed('Next').click())
      await type('nm-client-search', 'A')
      await act(async () => { vi.advanceTimersByTime(1000) })
      expect(api.searchClients).not.toHaveBeenCalled()
      await type('nm-client-search', 'Ao')
      await act(async () => { vi.advanceTimersByTime(150) })
      await type('nm-client-search', ' Aoi ')
      await act(async () => { vi.advanceTimersByTime(150) })
      expect(api.searchClients).not.toHaveBeenCalled()
      await act(async () => { vi.advanceTimersByTime(100) })
      expect(api.searchClients.mock.calls).toEqual([['Aoi']])
    } finally {
      vi.useRealTimers()
    }
  })

  // The dialog opens conveyancing files and general ones only; the note says
  // how many tools the chosen type attaches, and the summary names them.
  it('offers the conveyancing types and General, and counts and names the tools the type attaches', async () => {
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await renderWizard(client)
    await act(async () => buttonNamed('Open the wizard').click())
    const groups = [...document.querySelectorAll('#nm-type optgroup')].map((g) => [g.getAttribute('label'), [...g.querySelectorAll('option')].map((o) => o.textContent)])
    expect(groups).toEqual([
      ['Conveyancing', ['Residential purchase', 'Residential sale', 'Purchase & sale', 'Remortgage / transfer', 'Probate / estate sale', 'Commercial property']],
      ['General', ['General']],
    ])
    const note = () => [...document.querySelectorAll('p')].find((p) => p.textContent?.startsWith('Will attach'))?.textContent
    const select = document.getElementById('nm-type') as HTMLSelectElement
    for (const [type, words] of [['residential_purchase', /^Will attach \d+ tools for this type\.$/], ['other', /^Will attach 1 tool for this type\.$/]] as const) {
      await act(async () => {
        Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value')!.set!.call(select, type)
        select.dispatchEvent(new Event('change', { bubbles: true }))
      })
      expect(note()).toMatch(words)
    }
    await act(async () => buttonNamed('Next').click())
    await type('nm-client-name', 'Aoife Murphy')
    await act(async () => buttonNamed('Next').click())
    await type('nm-title', 'Murphy will')
    await act(async () => buttonNamed('Next').click())
    const summary = document.querySelector('dl')?.textContent
    expect(summary).toBe('Type:GeneralClient:Aoife MurphyTitle:Murphy will')
    expect(document.querySelector('dl + div')?.children).toHaveLength(1)
  })

  // A dialog left part-way keeps nothing: the next opening starts on the
  // first step, in simple mode, with the first type and every box empty.
  it('starts afresh when opened again after being left part-way', async () => {
    await renderWizard(new QueryClient({ defaultOptions: { queries: { retry: false } } }))
    const value = (id: string) => (document.getElementById(id) as HTMLInputElement | HTMLSelectElement).value
    await act(async () => buttonNamed('Open the wizard').click())
    await act(async () => buttonNamed('Advanced').click())
    await act(async () => {
      const s = document.getElementById('nm-type') as HTMLSelectElement
      Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value')!.set!.call(s, 'remortgage_transfer')
      s.dispatchEvent(new Event('change', { bubbles: true }))
    })
    await act(async () => buttonNamed('Next').click())
    for (const [id, text] of [['nm-client-search', 'Au'], ['nm-client-name', 'Aoife Murphy'], ['nm-client-email', 'aoife@example.ie'], ['nm-client-phone', '087 123 4567']]) await type(id, text)
    await act(async () => buttonNamed('Next').click())
    await type('nm-title', 'Murphy remortgage')
    await type('nm-reference', '2027-014')
    await act(async () => buttonNamed('Cancel').click())
    await act(async () => buttonNamed('Open the wizard').click())
    expect(document.body.textContent).toContain('Open a file in under a minute — type, client, reference.')
    expect([...document.querySelectorAll('[aria-label="Steps"] li')].map((li) => li.textContent)).toEqual(['File type', 'Client', 'Matter', 'Confirm'])
    expect(value('nm-type')).toBe('residential_purchase')
    await act(async () => buttonNamed('Next').click())
    expect(['nm-client-search', 'nm-client-name', 'nm-client-email', 'nm-client-phone'].map(value)).toEqual(['', '', '', ''])
    await type('nm-client-name', 'Seán Byrne')
    await act(async () => buttonNamed('Next').click())
    expect(['nm-title', 'nm-reference'].map(value)).toEqual(['', ''])
  })

  // The summary names the tools; one the registry does not know has no name,
  // and its bare id is no label to show the user.
  it('names only the tools the registry knows in the summary', async () => {
    unknownTool.id = 'retired-tool'
    try {
      await renderWizard(new QueryClient({ defaultOptions: { queries: { retry: false } } }))
      await walkToConfirm('Murphy will')
      const badges = [...(document.querySelector('dl + div')?.children ?? [])].map((b) => b.textContent)
      expect(badges.length).toBeGreaterThan(0)
      expect(badges).not.toContain('retired-tool')
    } finally {
      unknownTool.id = ''
    }
  })

  // A client found in the directory is the case's client: the quick-add boxes
  // are closed while it is chosen, and open again once the choice is cleared.
  it('files the case under a found client, the quick-add boxes closed until the choice is cleared', async () => {
    api.searchClients.mockReset()
    api.searchClients.mockResolvedValue([{ id: 'c3', display_name: 'Seán Ó Briain', email: '' }] as never)
    api.createClient.mockClear()
    api.mattersApi.createMatter.mockReset()
    api.mattersApi.createMatter.mockResolvedValue({ id: 'm3', case_profile: {} })
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await renderWizard(client, <Where />)
    await act(async () => buttonNamed('Open the wizard').click())
    await act(async () => buttonNamed('Next').click())
    await type('nm-client-name', 'Typed first')
    await type('nm-client-search', 'Seán')
    await vi.waitFor(() => expect(document.querySelector('[aria-label="Clients found"]')?.textContent).toBe('Seán Ó Briain'), { timeout: 2000 })
    const boxes = () => ['nm-client-name', 'nm-client-email', 'nm-client-phone'].map((id) => (document.getElementById(id) as HTMLInputElement).disabled)
    await act(async () => buttonNamed('Seán Ó Briain').click())
    expect(boxes()).toEqual([true, true, true])
    expect((document.getElementById('nm-client-name') as HTMLInputElement).value).toBe('')
    await act(async () => buttonNamed('Clear selection — add new instead').click())
    expect(boxes()).toEqual([false, false, false])
    expect(buttonNamed('Next').disabled).toBe(true)
    await act(async () => buttonNamed('Seán Ó Briain').click())
    await act(async () => buttonNamed('Next').click())
    await type('nm-title', 'Ó Briain sale')
    await act(async () => buttonNamed('Next').click())
    await act(async () => buttonNamed('Create matter').click())
    expect(api.createClient).not.toHaveBeenCalled()
    expect(api.mattersApi.createMatter).toHaveBeenCalledWith(expect.objectContaining({ client_id: 'c3', client_name: 'Seán Ó Briain', profile_id: 'p1' }))
    expect(screen.location).toBe('/matters/m3?tab=overview&setup=1')
    api.searchClients.mockReset()
    api.searchClients.mockResolvedValue([])
  })

  // The app keeps answers for 30 s; a client added meanwhile (here in the
  // dialog's first opening) must be found when the same name is searched
  // again, or the user adds that client a second time.
  it('asks the directory again for a search made before, and lists a client added since', async () => {
    api.searchClients.mockReset()
    api.searchClients.mockResolvedValueOnce([]).mockResolvedValueOnce([{ id: 'c9', display_name: 'Aoife Murphy', email: 'aoife@example.ie' }] as never)
    const client = new QueryClient({ defaultOptions: { queries: { retry: false, staleTime: 30_000 } } })
    await renderWizard(client)
    for (const opening of [1, 2]) {
      await act(async () => buttonNamed('Open the wizard').click())
      await act(async () => buttonNamed('Next').click())
      await type('nm-client-search', 'Aoife')
      await vi.waitFor(() => expect(api.searchClients).toHaveBeenCalledTimes(opening), { timeout: 2000 })
      if (opening === 1) await act(async () => buttonNamed('Cancel').click())
    }
    await vi.waitFor(() => expect(document.querySelector('[aria-label="Clients found"]')?.textContent).toBe('Aoife Murphy · aoife@example.ie'))
    expect(api.searchClients.mock.calls).toEqual([['Aoife'], ['Aoife']])
    api.searchClients.mockReset()
    api.searchClients.mockResolvedValue([])
  })

  // A creation that failed part-way stays open; pressing "Create matter"
  // again takes up the client (and the case) already made, never a second.
  it.each([
    ['the case is refused', 'createMatter', 'No enabled tools available — enable tools in Settings or choose a different matter type', 2],
    ['the contact details are not stored', 'updateMatter', 'Database error: database is locked', 1],
  ] as const)('makes one client and one case when %s and Create is pressed again', async (_case, failing, reason, casesAsked) => {
    api.createClient.mockReset()
    api.createClient.mockResolvedValue({ id: 'c5', display_name: 'Aoife Murphy' })
    api.mattersApi.createMatter.mockReset()
    api.mattersApi.createMatter.mockResolvedValue({ id: 'm5', case_profile: {} })
    api.mattersApi.updateMatter.mockReset()
    api.mattersApi.updateMatter.mockResolvedValue({ id: 'm5', case_profile: {} })
    api.mattersApi[failing].mockRejectedValueOnce(reason)
    toast.error.mockClear()
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await renderWizard(client, <Where />)
    await walkToConfirm('Murphy purchase')
    await act(async () => buttonNamed('Create matter').click())
    // The toast says the failure's own words, not a fixed heading above them.
    expect(toast.error.mock.calls).toEqual([[reason]])
    expect(screen.location).toBe('/matters')
    await act(async () => buttonNamed('Create matter').click())
    expect(screen.location).toBe('/matters/m5?tab=overview&setup=1')
    expect(api.createClient).toHaveBeenCalledTimes(1)
    expect(api.mattersApi.createMatter).toHaveBeenCalledTimes(casesAsked)
    expect(api.mattersApi.createMatter.mock.calls.every(([input]) => input.client_id === 'c5')).toBe(true)
    expect(api.mattersApi.updateMatter).toHaveBeenLastCalledWith({ id: 'm5', case_profile: { client_email: 'aoife@example.ie' } })
  })

  // A search that fails lists nothing (it is no error to the user); the client
  // then typed is added with each detail trimmed and a blank one left out,
  // and the case is made with the new client's id and name.
  it('quick-adds the typed client, trimmed, after a search that failed', async () => {
    api.searchClients.mockClear()
    api.searchClients.mockRejectedValue('Database error: disk I/O error')
    toast.error.mockClear()
    api.createClient.mockClear()
    api.createClient.mockResolvedValue({ id: 'c7', display_name: 'Aoife Murphy' })
    api.mattersApi.createMatter.mockClear()
    api.mattersApi.createMatter.mockResolvedValue({ id: 'm7', case_profile: {} })
    api.mattersApi.updateMatter.mockResolvedValue({ id: 'm7', case_profile: {} })
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await renderWizard(client)
    await act(async () => buttonNamed('Open the wizard').click())
    await act(async () => buttonNamed('Next').click())
    vi.useFakeTimers()
    try {
      await type('nm-client-search', 'Aoife')
      await act(async () => { vi.advanceTimersByTime(200) })
    } finally {
      vi.useRealTimers()
    }
    await vi.waitFor(() => expect(client.getQueryState(queryKeys.clientSearch('Aoife'))?.status).toBe('success'))
    expect(api.searchClients.mock.calls).toEqual([['Aoife']])
    expect(document.querySelector('[aria-label="Clients found"]')).toBeNull()
    expect(toast.error).not.toHaveBeenCalled()

    await type('nm-client-name', '  Aoife Murphy ')
    await type('nm-client-email', '   ')
    await type('nm-client-phone', ' 087 123 4567 ')
    await act(async () => buttonNamed('Next').click())
    await type('nm-title', 'Murphy sale')
    await act(async () => buttonNamed('Next').click())
    await act(async () => buttonNamed('Create matter').click())
    expect(api.createClient.mock.calls).toEqual([[{ display_name: 'Aoife Murphy', phone: '087 123 4567' }]])
    expect(api.mattersApi.createMatter).toHaveBeenCalledWith(expect.objectContaining({ client_id: 'c7', client_name: 'Aoife Murphy' }))
  })

  // The master files a case under a fee earner of their choosing (themself
  // first, and chosen); a solicitor's case is their own, with no choice
  // shown. Simple mode has no compliance step.
  it.each([
    ['the master files it under the fee earner chosen', true, 'p2', ['Master', 'Niamh Brennan', 'Aoife Walsh'], 'p2'],
    ['the master files it under themself when no one else is chosen', true, null, ['Master', 'Niamh Brennan', 'Aoife Walsh'], 'profile-master'],
    ['a solicitor files it under their own profile', false, null, null, 'p1'],
  ] as const)('in simple mode %s', async (_case, isMaster, chosen, offered, owner) => {
    const was = { ...who }
    const master = { id: 'profile-master', name: 'master', display_name: 'Master', role: 'master' }
    const aoife = { id: 'p2', name: 'aoife', display_name: 'Aoife Walsh', role: 'solicitor' }
    Object.assign(who, { session: { profileId: isMaster ? 'profile-master' : 'p1', isMaster }, profiles: [master, me, aoife], solicitorProfiles: [me, aoife] })
    api.createClient.mockReset()
    api.createClient.mockResolvedValue({ id: 'c1', display_name: 'Aoife Murphy' })
    api.mattersApi.createMatter.mockReset()
    api.mattersApi.createMatter.mockResolvedValue({ id: 'm4', case_profile: {} })
    api.mattersApi.updateMatter.mockResolvedValue({ id: 'm4', case_profile: {} })
    try {
      await renderWizard(new QueryClient({ defaultOptions: { queries: { retry: false } } }))
      await act(async () => buttonNamed('Open the wizard').click())
      expect([...document.querySelectorAll('[aria-label="Steps"] li')].map((li) => li.textContent)).toEqual(['File type', 'Client', 'Matter', 'Confirm'])
      await act(async () => buttonNamed('Next').click())
      await type('nm-client-name', 'Aoife Murphy')
      await act(async () => buttonNamed('Next').click())
      await type('nm-title', 'Murphy purchase')
      const choice = document.getElementById('nm-fee-earner') as HTMLSelectElement | null
      expect(choice && [...choice.options].map((o) => o.text)).toEqual(offered)
      if (chosen) await enterValue(choice!, chosen)
      await act(async () => buttonNamed('Next').click())
      await act(async () => buttonNamed('Create matter').click())
      expect(api.mattersApi.createMatter).toHaveBeenCalledWith(expect.objectContaining({ title: 'Murphy purchase', profile_id: owner }))
    } finally {
      Object.assign(who, was)
    }
  })
})
