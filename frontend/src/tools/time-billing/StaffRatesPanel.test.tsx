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
})
