import { act, createElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({ getPreviewHtml: vi.fn() }))
vi.mock('sonner', () => ({ toast }))
vi.mock('./api', () => api)
// The firm's disclaimer banner reads the settings; it is not what is tested here.
vi.mock('../../components/common', async (original) => ({ ...(await original<object>()), LegalDisclaimer: () => null }))
import { PreviewTab } from './CsOutputTabs'
import type { CsTabProps } from './CsParts'

const { screen } = screenEachTest()

describe('the closing statement Preview tab', () => {
  // The preview's page in its frame; a preview that could not be made is
  // told in the back end's words.
  it('shows the page, or tells why there is none', async () => {
    const reason = 'A saved record could not be read: statement'
    const cases = [
      { answer: async () => ({ html: '<p>Balance due</p>', evaluation: { items: [], blockers: [], can_export: true }, warnings: [] }), frame: true, told: false },
      { answer: async () => Promise.reject(reason), frame: false, told: true },
    ]
    for (const c of cases) {
      vi.clearAllMocks()
      await act(async () => screen.root.render(null))
      api.getPreviewHtml.mockImplementation(c.answer)
      const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
      await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client },
        createElement(PreviewTab, { matterId: 'm1' } as CsTabProps)))))
      await vi.waitFor(() => expect(document.body.textContent).not.toContain('Loading preview…'))
      if (c.told) await vi.waitFor(() => expect(toast.error).toHaveBeenCalledWith(reason))
      else expect(toast.error).not.toHaveBeenCalled()
      expect(!!document.querySelector('iframe[title="Closing statement preview"]')).toBe(c.frame)
    }
  })
})
