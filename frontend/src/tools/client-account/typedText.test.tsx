// The client account's optional text boxes keep what is typed, key by key: a
// note may begin with a space or a blank line. A box left holding only white
// space still goes out as no text.
import { act, createElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { buttonNamed, enterValue, screenEachTest, untilDrawn } from '../../lib/testRoot'
import type { BankAccount, CaMatterDetail, Transaction } from './api'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({
  caApi: {
    getDetail: vi.fn(), saveDetail: vi.fn(), createTransaction: vi.fn(async (t: unknown) => t), listBankAccounts: vi.fn(),
    saveBankAccount: vi.fn(async (a: unknown) => a), suggestForMatter: vi.fn(async () => []), listLedger: vi.fn(async (_filter: unknown, _viewer: unknown) => []),
  },
}))
vi.mock('sonner', () => ({ toast }))
vi.mock('./api', async (importOriginal) => ({ ...(await importOriginal<object>()), caApi: api.caApi }))
vi.mock('../../lib/matterQueries', () => ({ useMatter: () => ({ data: { title: 'Purchase of 4 Rowan Close', reference: 'CA-1' } }) }))
vi.mock('../../lib/useShowcase', () => ({ useShowcaseStatus: () => ({ data: null }) }))
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: {} }) }))
vi.mock('../../providers/ProfileProvider', () => ({ useSession: () => ({ profileId: 'p1', isMaster: true }) }))
vi.mock('../../components/tool/ToolModuleNav', () => ({ default: () => null }))
vi.mock('../../components/tool/MatterContextBanner', () => ({ default: () => null }))
import CaWorkspace from './CaWorkspace'
import { BankAccountsPanel } from './panels'
import { FirmLedger } from './ClientAccountHub'

const { screen } = screenEachTest()

const account: BankAccount = {
  id: 'a1', name: 'AIB Client Account', account_type: 'client', bank_name: null, sort_code: null, account_number: null, iban: null, currency: 'EUR',
  is_active: true, is_default_client_account: true, opening_balance_cents: 0, opening_balance_date: null, notes: null, sort_order: 0,
  created_at: '2026-03-01T10:00:00Z', updated_at: '2026-03-01T10:00:00Z',
}

// The matter's document as the back end holds it: a save stores what it is sent.
function storedDetail(notes: string | null): { current: CaMatterDetail } {
  const held: { current: CaMatterDetail } = {
    current: {
      schema_version: 1, matter_id: 'm1', meta: { mode: 'quick', default_bank_account_id: null, notes, catalog_version: '2026.1', last_synced_at: null },
      transactions: [], balance_cents: 0, traffic_light: 'green', compliance_flags: [], created_at: '2026-03-01T10:00:00Z', updated_at: '2026-03-01T10:00:00Z',
    },
  }
  api.caApi.getDetail.mockImplementation(async () => structuredClone(held.current))
  api.caApi.saveDetail.mockImplementation(async (d: CaMatterDetail) => { held.current = structuredClone(d); return structuredClone(d) })
  return held
}

function render(screenElement: ReturnType<typeof createElement>, path = '/') {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
  return act(async () => screen.root.render(createElement(QueryClientProvider, { client },
    createElement(MemoryRouter, { initialEntries: [path] }, screenElement))))
}

const box = (id: string) => document.getElementById(id) as HTMLInputElement | HTMLTextAreaElement

// Each key as the user presses it: the box's text so far and the key's character.
async function typeKeys(id: string, keys: string) {
  for (const key of keys) await enterValue(box(id), box(id).value + key)
}

const notesSaved = () => api.caApi.saveDetail.mock.calls.map(([d]) => (d as CaMatterDetail).meta.notes)

describe('the overview\'s notes', () => {
  // A pause after the blank line lets the autosave store it (as no notes) and
  // read the document back before the next key.
  it('keep a blank line typed first, through its save, and the text after it', async () => {
    const held = storedDetail(null)
    await render(createElement(CaWorkspace, { matterId: 'm1' }), '/matters/m1/overview?tool=client-account')
    await untilDrawn(() => expect(box('ca-meta-notes')).not.toBeNull())
    await typeKeys('ca-meta-notes', '\n')
    expect(box('ca-meta-notes').value).toBe('\n')
    await untilDrawn(() => expect(document.querySelector('[data-testid="ca-matter-settings"]')!.textContent).toContain('Saved'))
    expect(notesSaved()).toEqual([null])
    expect(box('ca-meta-notes').value).toBe('\n')
    await typeKeys('ca-meta-notes', 'x')
    expect(box('ca-meta-notes').value).toBe('\nx')
    await untilDrawn(() => expect(held.current.meta.notes).toBe('\nx'))
    expect(box('ca-meta-notes').value).toBe('\nx')
  })

  it('keep a leading space typed key by key, and store it', async () => {
    const held = storedDetail(null)
    await render(createElement(CaWorkspace, { matterId: 'm1' }), '/matters/m1/overview?tool=client-account')
    await untilDrawn(() => expect(box('ca-meta-notes')).not.toBeNull())
    await typeKeys('ca-meta-notes', ' x')
    expect(box('ca-meta-notes').value).toBe(' x')
    await untilDrawn(() => expect(held.current.meta.notes).toBe(' x'))
    expect(notesSaved()).toEqual([' x'])
  })
})

describe('the transaction editor\'s optional boxes', () => {
  // [box, keys typed, what is sent, the field sent]
  it.each<[string, string, string | null, keyof Transaction]>([
    ['ca-tx-reference', ' x', ' x', 'reference'],
    ['ca-tx-reference', '  ', null, 'reference'],
    ['ca-tx-payee', ' x', ' x', 'payee_payer'],
    ['ca-tx-payee', ' ', null, 'payee_payer'],
    ['ca-tx-notes', ' x', ' x', 'notes'],
    ['ca-tx-notes', '\nx', '\nx', 'notes'],
    ['ca-tx-notes', ' \n', null, 'notes'],
  ])('%s typed %j keeps the text and sends %j', async (id, keys, sent, field) => {
    storedDetail(null)
    api.caApi.listBankAccounts.mockResolvedValue([account])
    await render(createElement(CaWorkspace, { matterId: 'm1' }), '/matters/m1/transactions?tool=client-account')
    await untilDrawn(() => buttonNamed('New transaction'))
    await act(async () => buttonNamed('New transaction').click())
    await untilDrawn(() => expect((document.getElementById('ca-tx-account') as HTMLSelectElement).value).toBe('a1'))
    await typeKeys(id, keys)
    expect(box(id).value).toBe(keys)
    await act(async () => buttonNamed('Save transaction').click())
    await untilDrawn(() => expect(document.querySelector('[data-testid="ca-transaction-editor"]')).toBeNull())
    expect(api.caApi.createTransaction).toHaveBeenCalledTimes(1)
    expect((api.caApi.createTransaction.mock.calls[0][0] as Transaction)[field]).toBe(sent)
  })
})

describe('the bank account editor\'s optional boxes', () => {
  it.each<[string, string, string | null, 'bank_name' | 'sort_code' | 'account_number']>([
    ['ca-acc-bank', ' x', ' x', 'bank_name'],
    ['ca-acc-bank', '  ', null, 'bank_name'],
    ['ca-acc-sort', ' 93', ' 93', 'sort_code'],
    ['ca-acc-number', ' ', null, 'account_number'],
  ])('%s typed %j keeps the text and sends %j', async (id, keys, sent, field) => {
    api.caApi.listBankAccounts.mockResolvedValue([account])
    await render(createElement(BankAccountsPanel))
    await untilDrawn(() => buttonNamed('Edit'))
    await act(async () => buttonNamed('Edit').click())
    await typeKeys(id, keys)
    expect(box(id).value).toBe(keys)
    await act(async () => buttonNamed('Save').click())
    await untilDrawn(() => expect(document.querySelector('[data-testid="ca-account-editor"]')).toBeNull())
    expect(api.caApi.saveBankAccount).toHaveBeenCalledTimes(1)
    expect((api.caApi.saveBankAccount.mock.calls[0][0] as BankAccount)[field]).toBe(sent)
  })
})

// The name is the one box the form will not send blank: the back end would
// store an account no list could tell apart.
describe('the bank account editor\'s name', () => {
  it.each(['', '   '])('%j stops the save with "Account name is required" and sends nothing', async (name) => {
    api.caApi.listBankAccounts.mockResolvedValue([account])
    await render(createElement(BankAccountsPanel))
    await untilDrawn(() => buttonNamed('Edit'))
    await act(async () => buttonNamed('Edit').click())
    await enterValue(box('ca-acc-name'), name)
    await act(async () => buttonNamed('Save').click())
    expect(toast.error).toHaveBeenCalledWith('Account name is required')
    expect(api.caApi.saveBankAccount).not.toHaveBeenCalled()
    expect(document.querySelector('[data-testid="ca-account-editor"]')).not.toBeNull()
  })
})

describe('the firm ledger\'s search box', () => {
  it.each<[string, string | null]>([[' x', ' x'], ['  ', null]])('typed %j keeps the text and searches for %j', async (keys, sent) => {
    await render(createElement(FirmLedger, { viewer: { viewerProfileId: 'p1', viewerIsMaster: true } }))
    await untilDrawn(() => expect(api.caApi.listLedger).toHaveBeenCalled())
    await typeKeys('ca-led-search', keys)
    expect(box('ca-led-search').value).toBe(keys)
    await untilDrawn(() => expect(api.caApi.listLedger.mock.lastCall![0]).toMatchObject({ search: sent }))
  })
})
