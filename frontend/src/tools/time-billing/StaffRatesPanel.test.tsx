import { act, createElement } from 'react'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'

vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn() } }))
const api = vi.hoisted(() => ({ listStaff: vi.fn(), listRateRules: vi.fn(async () => []) }))
vi.mock('./api', async (importOriginal) => ({ ...(await importOriginal<object>()), trbApi: api }))
import StaffRatesPanel from './StaffRatesPanel'

const { screen } = screenEachTest()
const card = () => document.body.textContent ?? ''

describe('StaffRatesPanel staff list', () => {
  // A staff list that could not be read says why, never that there is no staff.
  it.each([
    ['none', async () => [], 'No staff members yet.'],
    ['a failed read', async () => Promise.reject('Database error: disk I/O error'), 'Database error: disk I/O error'],
  ])('shows %s as it is', async (_name, answer, shown) => {
    api.listStaff.mockImplementation(answer)
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(StaffRatesPanel))))
    await vi.waitFor(() => expect(card()).toContain(shown))
    if (shown !== 'No staff members yet.') expect(card()).not.toContain('No staff members yet.')
  })

  // The phone's list has no Active column: a member no longer current says so on its line.
  it('marks an inactive member on the narrow list', async () => {
    const at = '2026-03-05T10:00:00Z'
    const member = (id: string, display_name: string, is_active: boolean) => ({ id, display_name, role: 'solicitor', profile_id: null, default_hourly_rate_cents: 20000, cost_rate_cents: null, is_active, sort_order: 0, notes: null, created_at: at, updated_at: at })
    api.listStaff.mockImplementation(async () => [member('a', 'Aoife Byrne', true), member('b', 'Brian Kelly', false)])
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(StaffRatesPanel))))
    const lines = () => Array.from(document.querySelectorAll('[data-testid="trb-staff-list"] button[aria-pressed]')).map((b) => b.textContent)
    await vi.waitFor(() => expect(lines()).toEqual(['Aoife ByrneSolicitor · €200.00/hr', 'Brian KellySolicitor · €200.00/hr · Inactive']))
  })
})
