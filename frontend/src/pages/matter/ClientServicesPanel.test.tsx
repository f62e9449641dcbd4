// The client pack button: the toast after a build counts what went into the
// pack in the same words whatever the count.
import { act } from 'react'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { buttonNamed, screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn() }))
const api = vi.hoisted(() => ({ clientPackBuild: vi.fn(), clientPackGetMeta: vi.fn(async () => null) }))
vi.mock('sonner', () => ({ toast }))
vi.mock('../../api/clientServices', () => api)
vi.mock('../../api/firmTemplates', () => ({ firmTemplatesApi: { listTemplates: async () => [] } }))
vi.mock('../../lib/browserDownload', async (importOriginal) => ({ ...(await importOriginal<object>()), downloadsThroughBrowser: () => false }))
import { ClientPackButton } from './ClientServicesPanel'

const { screen } = screenEachTest()

describe('the client pack button', () => {
  it.each([
    [['Outstanding items list'], 'Client pack ready (1 items): client_pack_CS-9.zip'],
    [['Outstanding items list', 'Engagement letter', 'Document: Contract.pdf'], 'Client pack ready (3 items): client_pack_CS-9.zip'],
  ])('after a pack of %j says %j', async (items, said) => {
    api.clientPackBuild.mockResolvedValue({ zip_path: '/data/exports/client_pack/m1/client_pack_CS-9.zip', items_included: items, built_at: '2026-03-02T10:15:00Z' })
    await act(async () => screen.root.render(<QueryClientProvider client={new QueryClient()}><ClientPackButton matterId="m1" profileId="p1" /></QueryClientProvider>))
    await act(async () => buttonNamed('Prepare client pack').click())
    expect(toast.success).toHaveBeenCalledWith(said)
  })
})
