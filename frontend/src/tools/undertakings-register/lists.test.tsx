// The register's lists read from the back end (the chase history, the
// template library) show their answer as it is.
import { act, createElement, type ComponentType } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { expectListShowsEachAnswer } from '../../lib/testListAnswers'
import { screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({ urApi: { listChaseLog: vi.fn(), listTemplates: vi.fn() } }))
vi.mock('sonner', () => ({ toast }))
vi.mock('./api', () => api)
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: {} }) }))
vi.mock('./UrContext', async () => ({
  failToast: (await import('../../lib/failToast')).failToast,
  urKeys: { chase: (matterId: string) => ['undertakings-register-chase', matterId], templates: ['undertakings-register-templates'] },
  useUr: () => ({ matterId: 'm1', detail: null, actor: null, refreshDetail: vi.fn() }),
}))
import ChaseTab from './ChaseTab'
import LibraryTab from './LibraryTab'

const { screen } = screenEachTest()
const reason = 'Database error: disk I/O error'
const entry = { id: 'c1', matter_id: 'm1', undertaking_id: null, chase_type: 'chase', notes: 'Rang again', sent_to: 'Byrne & Co', sent_at: '2026-03-05', created_at: '2026-03-05T10:00:00Z' }
const template = { id: 't1', title: 'Discharge of mortgage', category: 'Conveyancing', direction: 'given', is_system: true }

describe('the register lists', () => {
  // A failed read gives the back end's reason beneath the list's own words.
  it.each<[string, ComponentType, 'listChaseLog' | 'listTemplates', unknown[], string, string, string]>([
    ['chase history', ChaseTab, 'listChaseLog', [entry], 'To Byrne & Co', 'No chase entries yet.', 'Failed to load chase log'],
    ['template library', LibraryTab, 'listTemplates', [template], 'Discharge of mortgage', 'No templates yet.', 'Failed to load templates'],
  ])('the %s shows each answer as it is', async (_name, Tab, command, rows, row, empty, failed) => {
    await expectListShowsEachAnswer({ root: screen.root, read: api.urApi[command], screen: createElement(Tab), rows, row, empty, toastError: toast.error, said: [failed, { description: reason }], reason })
  })
})

describe('the chase history', () => {
  // Each entry opens with its type: the screen's label for one of its own,
  // the stored word for another, and a dash for none.
  it.each([
    ['reminder', 'Reminder'],
    ['chase', 'Chase letter'],
    ['phone', 'Phone call'],
    ['email', 'Email'],
    ['courier', 'courier'],
    ['', '—'],
    ['   ', '—'],
  ])('shows a chase of type "%s" as "%s"', async (type, shown) => {
    api.urApi.listChaseLog.mockResolvedValue([{ ...entry, chase_type: type }])
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, createElement(ChaseTab)))))
    await vi.waitFor(() => expect(document.querySelector('[data-testid="ur-chase-type"]')?.textContent).toBe(shown))
  })
})
