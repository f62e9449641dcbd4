// A read that failed and is asked again ("Try again") no longer shows the old
// failure as if it were the answer: each screen that says a failed read
// through the shared line says it is reading again until the new answer
// comes, then shows that answer's words. The failure follows a first read
// that answered, so the screen still holds that answer meanwhile (a read
// with nothing held shows the screen's own loading state).
import { act, type ReactElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { buttonNamed, screenEachTest, untilDrawn } from '../lib/testRoot'

// The back end as the page reaches it: every command through one channel.
const backend = vi.hoisted(() => ({ answer: (_command: string): Promise<unknown> => Promise.resolve(null) }))
vi.mock('../api/bridge', async (original) => {
  const real = await original<typeof import('../api/bridge')>()
  return { ...real, bridgeCore: { ...real.bridgeCore, invoke: (command: string) => backend.answer(command) } }
})
// The disclaimer reads the firm's settings; its own tests cover it.
vi.mock('./common', async (original) => ({ ...(await original<object>()), LegalDisclaimer: () => null }))
import MatterContextBanner from './tool/MatterContextBanner'
import { PreviewPanel } from '../tools/contract-for-sale/DocumentPanels'
import ExportPage from '../tools/pra-builder/ExportPage'
import type { MatterDetail } from '../tools/pra-builder/api'

const { screen } = screenEachTest()

const registration = { matter: { id: 'm1', reference: 'LR-1', title: 'Folio DN123' }, applications: [] } as unknown as MatterDetail

describe('a failed read asked again', () => {
  it.each<{ user: string; page: ReactElement; read: string; answer: unknown; what: string; testId: string; others?: Record<string, unknown> }>([
    { user: 'the case file banner', page: <MatterContextBanner matterId="m1" />, read: 'ft_list_available_fields', answer: [], what: "The case file's facts", testId: 'matter-context-banner-failed', others: { matter_apply_hub_autofill: {} } },
    { user: 'the contract preview', page: <PreviewPanel matterId="m1" flush={async () => {}} />, read: 'cfs_get_contract_preview', answer: { html: '<p>Contract</p>', warnings: [] }, what: 'The contract preview', testId: 'contract-preview-failed' },
    { user: 'the land registry export', page: <ExportPage matterId="m1" detail={registration} />, read: 'pra_list_custom_templates', answer: [], what: 'The cover letter templates', testId: 'pra-cover-letters-failed', others: { pra_get_default_exports_path: '/exports' } },
  ])('$user says it is reading again, then the new answer', async ({ page, read, answer, what, testId, others = {} }) => {
    let reads = 0
    let answerRetry: (reason: string) => void = () => {}
    backend.answer = (command) => {
      if (command !== read) return command in others ? Promise.resolve(others[command]) : Promise.reject(`not expected: ${command}`)
      reads += 1
      if (reads === 1) return Promise.resolve(answer)
      return reads === 2 ? Promise.reject('Database error: database is locked') : new Promise((_, reject) => { answerRetry = reject })
    }
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(<QueryClientProvider client={client}><MemoryRouter>{page}</MemoryRouter></QueryClientProvider>))
    const line = () => document.querySelector(`[data-testid="${testId}"]`)
    await untilDrawn(() => expect(reads).toBe(1))
    await act(async () => { await client.refetchQueries() })
    await untilDrawn(() => expect(line()?.querySelector('[role="alert"]')?.textContent).toBe(`${what} could not be read: Database error: database is locked`))

    await act(async () => buttonNamed('Try again').click())
    await untilDrawn(() => {
      expect(reads).toBe(3)
      expect(line()?.querySelector('[role="alert"]')).toBeNull()
      expect(line()?.querySelector('[role="status"]')?.textContent).toBe(`${what}: reading again…`)
    })

    await act(async () => answerRetry('Database error: disk I/O error'))
    await untilDrawn(() => expect(line()?.querySelector('[role="alert"]')?.textContent).toBe(`${what} could not be read: Database error: disk I/O error`))
    expect(line()?.querySelector('button')?.textContent).toBe('Try again')
  })
})
