import { act, createElement } from 'react'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'

const api = vi.hoisted(() => ({ searchArchive: vi.fn() }))
vi.mock('./api', async (importOriginal) => ({ ...(await importOriginal<object>()), trbApi: api }))
import ArchiveCard from './ArchiveCard'

const { screen } = screenEachTest()
const card = () => document.body.textContent ?? ''
const hit = {
  invoice: { id: 'i1', invoice_number: 'INV-2026-0001', status: 'draft', created_at: '2026-03-05T10:00:00Z', gross_cents: 12300 },
  matter_title: 'Purchase of 4 Quay St', matter_reference: null, client_name: 'Mary Byrne', profile_id: null,
}

describe('ArchiveCard', () => {
  // A search that could not be answered says why, never that the archive is empty.
  it.each([
    ['invoices', async () => [hit], 'INV-2026-0001'],
    ['none', async () => [], 'No invoices in archive.'],
    ['a failed search', async () => Promise.reject('Database error: disk I/O error'), 'Database error: disk I/O error'],
  ])('shows %s as it is', async (_name, answer, shown) => {
    api.searchArchive.mockImplementation(answer)
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    const viewer = { viewerProfileId: 'p1', viewerIsMaster: true }
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(ArchiveCard, { viewer }))))
    await vi.waitFor(() => expect(card()).toContain(shown))
    if (shown !== 'No invoices in archive.') expect(card()).not.toContain('No invoices in archive.')
  })
})
