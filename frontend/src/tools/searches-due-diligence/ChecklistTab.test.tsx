// A search's attachments on the checklist as each answer of their read shows them.
import { act, createElement } from 'react'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'

const api = vi.hoisted(() => ({ listAttachments: vi.fn(), attachFile: vi.fn(), deleteAttachment: vi.fn() }))
vi.mock('./api', () => api)
import type { SddDetail } from './api'
import { ChecklistTab } from './ChecklistTab'

const { screen } = screenEachTest()
const detail = {
  matter_id: 'm1', findings: [],
  meta: { mode: 'quick', simple_view: false },
  searches: [{ key: 'flood_risk', section: 'environment', title: 'Flood risk search', status: 'ordered', visible: true }],
} as unknown as SddDetail
const file = { id: 'a1', matter_id: 'm1', search_key: 'flood_risk', finding_id: null, file_name: 'opw-report.pdf', matter_file_id: 'd1' }

describe("a search's attachments", () => {
  const cases: { name: string; answer: () => Promise<unknown>; shown: string; absent: string }[] = [
    { name: 'its files', answer: async () => [file], shown: 'opw-report.pdfIn document room', absent: 'could not be read' },
    {
      name: 'the reason a read failed', answer: async () => Promise.reject('Database error: disk I/O error'),
      shown: 'Attachments could not be read: Database error: disk I/O error', absent: 'opw-report',
    },
  ]
  for (const c of cases) {
    it(`shows ${c.name}`, async () => {
      api.listAttachments.mockImplementation(c.answer)
      const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
      const tab = createElement(ChecklistTab, { matterId: 'm1', detail, evaluation: null, edit: () => {} })
      await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, tab)))
      const expand = document.querySelector<HTMLButtonElement>('button[aria-label="Expand Flood risk search"]')
      await act(async () => expand?.click())
      await vi.waitFor(() => expect(document.body.textContent).toContain(c.shown))
      expect(document.body.textContent).not.toContain(c.absent)
    })
  }
})
