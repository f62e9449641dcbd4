// A row deleted from the firm compliance register is not deleted again by a
// click that lands after its delete came back, while the row still shows.
import { act, createElement } from 'react'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'

const deleted = vi.hoisted(() => [] as string[])
const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn(), info: vi.fn() }))
vi.mock('sonner', () => ({ toast }))
// The list still holds the row after the delete, as a list drawn before the
// answer of its reload does.
vi.mock('./api', async (original) => ({ ...(await original<object>()),
  firmComplianceList: async () => [{ id: 'fc1', title: 'Practising certificate 2027', category: 'practising_cert', due_date: null, status: 'open', notes: '', owner_profile_id: null }],
  firmComplianceDelete: async (id: string) => { deleted.push(id) },
}))
import FirmComplianceRegister from './FirmComplianceRegister'

const { screen } = screenEachTest()

describe('the firm compliance register', () => {
  it('sends one delete for a row, however late a second click on its bin comes', async () => {
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(FirmComplianceRegister))))
    const bin = async () => {
      await vi.waitFor(() => expect(document.querySelector('[aria-label="Delete"]')).not.toBeNull())
      return document.querySelector('[aria-label="Delete"]') as HTMLButtonElement
    }
    await act(async () => (await bin()).click())
    await vi.waitFor(() => expect(toast.success).toHaveBeenCalledWith('Removed'))
    await vi.waitFor(async () => expect((await bin()).disabled).toBe(false))
    await act(async () => (await bin()).click())
    await act(async () => { await Promise.resolve() })
    expect(deleted).toEqual(['fc1'])
    expect(toast.success).toHaveBeenCalledTimes(1)
  })
})
