// The cover letter an export sends: the firm's default wherever it stands in
// the list, else the first; with no templates there is no choice and the
// export leaves the letter to the back end.
import { act, createElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { buttonNamed, screenEachTest, untilDrawn } from '../../lib/testRoot'
import type { CustomTemplate, MatterDetail } from './api'
import { newApplication } from './rules'

const pra = vi.hoisted(() => ({ exportPdf: vi.fn(), exportDocx: vi.fn(), exportZip: vi.fn() }))
const templates = vi.hoisted(() => ({ list: vi.fn() }))
vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), message: vi.fn() } }))
vi.mock('../../api/bridge', async (original) => ({ ...(await original<object>()), isInsideShell: () => true }))
vi.mock('../../components/tool/ExportPageLayout', () => ({ default: ({ children }: { children: never }) => children }))
vi.mock('./api', () => ({ praApi: pra, praTemplatesApi: templates, getDefaultExportsPath: async () => '/exports' }))
import ExportPage from './ExportPage'

const { screen } = screenEachTest()
const now = '2027-01-04T10:00:00.000Z'
const letter = (id: string, is_default: boolean) => ({ id, name: `Letter ${id}`, is_default }) as CustomTemplate
const detail = {
  matter: { id: 'm1', title: '12 Main St', reference: 'KB-1' },
  applications: [newApplication('m1', 0, now)], properties: [], checklist_items: [], generated_documents: [],
} as unknown as MatterDetail

describe('the cover letter of an export', () => {
  it.each([
    ['the default, though it is second', [letter('a', false), letter('b', true)], 'b'],
    ['the first, when none is the default', [letter('a', false), letter('b', false)], 'a'],
    ['none, with no templates', [], null],
  ])('is %s', async (_case, list, chosen) => {
    templates.list.mockResolvedValue(list)
    pra.exportPdf.mockResolvedValue({ file_path: '/exports/x_forms.pdf', file_name: 'x_forms.pdf' })
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client },
      createElement(MemoryRouter, null, createElement(ExportPage, { matterId: 'm1', detail })))))
    const select = () => document.querySelector<HTMLSelectElement>('#pra-cover-letter')
    // Both reads answered: the list (and with it the choice) and the save location.
    await untilDrawn(() => {
      expect(client.isFetching()).toBe(0)
      expect(document.body.textContent).toContain('/exports')
    })
    expect(templates.list).toHaveBeenCalledWith('cover_letter')
    await untilDrawn(() => expect(select()?.value ?? null).toBe(chosen))
    await act(async () => buttonNamed('Export PDF').click())
    await untilDrawn(() => expect(document.body.textContent).toContain('Export complete'))
    expect(pra.exportPdf).toHaveBeenCalledWith('m1', chosen)
  })
})
