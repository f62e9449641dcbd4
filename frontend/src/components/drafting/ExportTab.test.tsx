// The drafting tools' Export tab: a refused ZIP bundle says the back end's
// words alone, the action's own text only when the refusal carries none.
import { act } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'
import type { DraftingTool } from './DraftContext'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const calls = vi.hoisted(() => ({ listGenerated: vi.fn(), exportBundle: vi.fn() }))
vi.mock('sonner', () => ({ toast }))
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: {} }) }))
vi.mock('./DraftContext', async (actual) => ({
  ...(await actual<typeof import('./DraftContext')>()),
  useWd: () => ({ matterId: 'm1', actor: 'p1' }),
}))
import { DraftToolProvider } from './DraftContext'
import { ExportTab } from './DocumentTabs'
import { willDrafter } from '../../tools/will-drafter/tool'
import { familyLaw } from '../../tools/family-law-separation/tool'

const { screen } = screenEachTest()
const generated = { id: 'g1', matter_id: 'm1', title: 'Simple will', created_at: '2027-01-03T10:00:00Z', output_docx_path: '/data/g1.docx', output_pdf_path: null }
const button = (name: string) => [...document.querySelectorAll('button')].find((b) => b.textContent === name) as HTMLButtonElement | undefined

describe('the Export tab', () => {
  it.each([
    ['the will drafter', willDrafter, 'Could not write the package: No space left on device', ['Could not write the package: No space left on device']],
    ['the separation tool', familyLaw, 'Could not write the package: No space left on device', ['Could not write the package: No space left on device']],
    ['a refusal without words', willDrafter, '', ['Export failed']],
  ] as const)('tells a refused ZIP bundle in its words: %s', async (_tool, tool, refusal, shown) => {
    calls.listGenerated.mockResolvedValue([generated])
    calls.exportBundle.mockImplementation(async () => Promise.reject(refusal))
    const withCalls = { ...tool, api: { ...tool.api, ...calls } } as DraftingTool
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(<MemoryRouter><QueryClientProvider client={client}><DraftToolProvider tool={withCalls}><ExportTab /></DraftToolProvider></QueryClientProvider></MemoryRouter>))
    await vi.waitFor(() => expect(button('Download ZIP bundle')?.disabled).toBe(false))
    await act(async () => button('Download ZIP bundle')!.click())
    await vi.waitFor(() => expect(calls.exportBundle).toHaveBeenCalledWith('m1'))
    await vi.waitFor(() => expect(toast.error.mock.calls).toEqual([shown]))
    expect(toast.success).not.toHaveBeenCalled()
  })
})
