// An export in the desktop window: the folder is asked for first, in a dialog
// titled for saving, then the contract is checked; a contract with errors is
// refused without writing, a searches summary of the same contract goes ahead.
import { act, createElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { beforeEach, describe, expect, it, vi } from 'vitest'
import { toast } from 'sonner'
import { enterValue, screenEachTest } from '../../lib/testRoot'

const calls = vi.hoisted(() => ({ order: [] as string[] }))
const api = vi.hoisted(() => ({
  validateMatterData: vi.fn(),
  exportDocument: vi.fn(),
  getPlaceholderHelp: vi.fn(async () => []),
}))
const dialog = vi.hoisted(() => ({ openDialog: vi.fn(), saveDialog: vi.fn() }))
vi.mock('./api', () => api)
vi.mock('../../api/dialog', () => dialog)
vi.mock('../../api/bridge', () => ({
  isInsideShell: () => true,
  bridgeCore: { invoke: vi.fn(), convertFileSrc: (p: string) => p, transformCallback: vi.fn() },
}))
// The disclaimer frame reads the firm's settings; the tab's own controls are what is tried here.
vi.mock('../../components/tool/ExportPageLayout', () => ({ default: ({ children }: { children: unknown }) => children }))
vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), info: vi.fn() } }))
import type { MatterPayload } from './api'
import ExportTab from './ExportTab'

const { screen } = screenEachTest()
const data = { property: { address: '1 Main St' } } as unknown as MatterPayload
const exportButton = (label: string) => document.querySelector(`button[aria-label="Export ${label}"]`) as HTMLButtonElement
const missingPrice = { field: 'transaction.purchasePrice', message: 'Purchase price is required', severity: 'error' }

beforeEach(() => {
  calls.order = []
  vi.mocked(toast.success).mockClear()
  vi.mocked(toast.error).mockClear()
  dialog.openDialog.mockReset().mockImplementation(async () => { calls.order.push('folder'); return 'C:\\Out' })
  api.validateMatterData.mockReset().mockImplementation(async () => { calls.order.push('validate'); return [missingPrice] })
  api.exportDocument.mockReset().mockImplementation(async (req: { outputPath: string }) => req.outputPath)
})

async function render() {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
  await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client },
    createElement(ExportTab, { matterId: 'm1', data, templatePath: null, flush: async () => {} })))))
}

describe('an export from the window', () => {
  it('asks for the save location first, then refuses a contract with errors unwritten', async () => {
    await render()
    await act(async () => exportButton('Contract for Sale (PDF)').click())
    await vi.waitFor(() => expect(toast.error).toHaveBeenCalledWith('Purchase price is required'))
    expect(dialog.openDialog).toHaveBeenCalledWith({ directory: true, title: 'Select save location' })
    expect(calls.order).toEqual(['folder', 'validate'])
    expect(api.exportDocument).not.toHaveBeenCalled()
  })

  it('writes a searches summary of the same contract under the typed name in the chosen folder', async () => {
    await render()
    await act(async () => enterValue(document.getElementById('cfs-export-name') as HTMLInputElement, 'my contract.pdf'))
    await act(async () => exportButton('Searches Outstanding Summary (PDF)').click())
    await vi.waitFor(() => expect(api.exportDocument).toHaveBeenCalledTimes(1))
    expect(api.exportDocument.mock.calls[0][0]).toMatchObject({ exportType: 'searches_pdf', outputPath: 'C:/Out/my contract.pdf', fileName: 'my contract.pdf', includeBranding: true })
    await vi.waitFor(() => expect(toast.success).toHaveBeenCalled())
    expect(vi.mocked(toast.success).mock.calls[0][0]).toContain('Exported to ')
  })

  it('stops at a cancelled folder before the contract is checked', async () => {
    dialog.openDialog.mockResolvedValueOnce(null)
    await render()
    await act(async () => exportButton('Contract for Sale (Word)').click())
    await vi.waitFor(() => expect(dialog.openDialog).toHaveBeenCalledTimes(1))
    await act(async () => {})
    expect(api.validateMatterData).not.toHaveBeenCalled()
    expect(api.exportDocument).not.toHaveBeenCalled()
  })
})
