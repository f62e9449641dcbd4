// A new estate case from the hub: the name typed is the matter's client and
// names the deceased, unless the estate already names one; the mode chosen
// is stored either way.
import { act, createElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { buttonNamed, enterValue, screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({ itApi: { getDetail: vi.fn(), saveDetail: vi.fn(), loadSampleData: vi.fn() } }))
const createMatter = vi.hoisted(() => vi.fn())
vi.mock('sonner', () => ({ toast }))
vi.mock('./api', async (importOriginal) => ({ ...(await importOriginal<object>()), ...api }))
vi.mock('../../providers/ProfileProvider', () => ({ useProfile: () => ({ session: { profileId: 'p1', isMaster: false }, solicitorProfiles: [] }) }))
vi.mock('../../lib/useMatters', () => ({ useMatters: () => ({ matters: [], createMatter, error: null }) }))
import InheritanceTaxHub from './InheritanceTaxHub'

const { screen, Where } = screenEachTest()
const estate = (fullName: string) => ({ matter_id: 'm1', deceased: { full_name: fullName, date_of_death: null }, meta: { mode: 'quick' } })
const field = (id: string) => document.getElementById(id) as HTMLInputElement | HTMLSelectElement

describe('the inheritance tax hub', () => {
  it.each([
    { what: 'the name typed names a deceased not yet named', stored: '', typed: 'Máire Ní Bhriain', deceased: 'Máire Ní Bhriain', mode: 'full' },
    { what: 'an estate that already names the deceased keeps that name', stored: 'Seán Ó Briain', typed: 'Máire Ní Bhriain', deceased: 'Seán Ó Briain', mode: 'full' },
    { what: 'no name typed leaves the deceased unnamed', stored: '', typed: '', deceased: '', mode: 'quick' },
  ])('$what', async ({ stored, typed, deceased, mode }) => {
    createMatter.mockResolvedValue({ id: 'm1' })
    api.itApi.getDetail.mockResolvedValue(estate(stored))
    api.itApi.saveDetail.mockImplementation(async (d: unknown) => d)
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(MemoryRouter, null, createElement(InheritanceTaxHub), createElement(Where)))))
    await enterValue(field('it-new-mode'), mode)
    await enterValue(field('it-new-title'), 'Estate of the late Ó Briain')
    await enterValue(field('it-new-client'), typed)
    await act(async () => buttonNamed('Start estate case').click())
    await vi.waitFor(() => expect(screen.location).toBe('/matters/m1/overview?tool=inheritance-tax'))
    expect(createMatter).toHaveBeenCalledWith(expect.objectContaining({ title: 'Estate of the late Ó Briain', client_name: typed || null, matter_type: 'probate_administration', tool_ids: ['inheritance-tax'], profile_id: 'p1' }))
    expect(api.itApi.saveDetail).toHaveBeenCalledTimes(1)
    expect(api.itApi.saveDetail).toHaveBeenCalledWith(expect.objectContaining({ deceased: { full_name: deceased, date_of_death: null }, meta: { mode } }))
  })
  // A name alone is not a case: nothing is made until the case has a title.
  it.each([['no title', ''], ['a title of spaces', '   ']])('%s with a name typed asks for the title and makes no case', async (_what, title) => {
    createMatter.mockReset()
    toast.error.mockReset()
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(MemoryRouter, null, createElement(InheritanceTaxHub), createElement(Where)))))
    await enterValue(field('it-new-title'), title)
    await enterValue(field('it-new-client'), 'A')
    await act(async () => buttonNamed('Start estate case').click())
    await vi.waitFor(() => expect(toast.error).toHaveBeenCalledWith('Case title is required'))
    expect(createMatter).not.toHaveBeenCalled()
    expect(screen.location).toBe('/')
  })
})
