// The preview and the comparison are made by the back end; one that cannot
// be made says so with its reason and "Try again", never "Loading…" for good.
import { act, createElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { buttonNamed, screenEachTest } from '../../lib/testRoot'

const api = vi.hoisted(() => ({ getContractPreview: vi.fn(), compareDocuments: vi.fn() }))
vi.mock('./api', () => api)
// The disclaimer reads the firm's settings; its own tests cover it.
vi.mock('../../components/common', () => ({ LegalDisclaimer: () => null }))
import { ComparePanel, PreviewPanel } from './DocumentPanels'

const { screen } = screenEachTest()
const reason = 'Database error: database is locked'

const cases = [
  {
    name: 'the preview',
    panel: PreviewPanel,
    read: api.getContractPreview,
    answer: { html: '<p>Contract</p>', warnings: [] },
    said: `The contract preview could not be read: ${reason}`,
    frames: ['Contract preview'],
    loading: 'Loading preview…',
  },
  {
    name: 'the comparison',
    panel: ComparePanel,
    read: api.compareDocuments,
    answer: { diffCount: 0, diffs: [], vendorHtml: '<p>V</p>', firmHtml: '<p>F</p>', vendorLabel: null, firmLabel: null },
    said: `The comparison could not be read: ${reason}`,
    frames: ['Vendor contract', 'Firm draft'],
    loading: 'Loading vendor contract…',
  },
]

describe('the contract preview and comparison on a failed read', () => {
  it.each(cases)('$name gives the reason, and "Try again" shows it once it can be made', async (c) => {
    c.read.mockRejectedValueOnce(reason).mockResolvedValueOnce(c.answer)
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client },
      createElement(c.panel, { matterId: 'm1', flush: async () => {} })))))
    await vi.waitFor(() => expect(document.body.textContent).toContain(c.said))
    expect(document.body.textContent).not.toContain(c.loading)
    await act(async () => buttonNamed('Try again').click())
    await vi.waitFor(() => expect([...document.querySelectorAll('iframe')].map((f) => f.title)).toEqual(c.frames))
    expect(document.body.textContent).not.toContain('could not be read')
  })
})

describe('the preview\'s validation notes', () => {
  it('badge each note with its severity\'s label, not its stored name', async () => {
    api.getContractPreview.mockResolvedValueOnce({
      html: '<p>Contract</p>',
      warnings: [
        { field: 'sellers', message: 'At least one seller is required.', severity: 'error' },
        { field: 'property.address', message: 'Property address is incomplete.', severity: 'warning' },
      ],
    })
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client },
      createElement(PreviewPanel, { matterId: 'm1', flush: async () => {} })))))
    await vi.waitFor(() => expect(document.body.textContent).toContain('Validation notes'))
    const notes = [...document.querySelectorAll('[data-testid="contract-preview"] p.flex')].map((p) => p.textContent)
    expect(notes).toEqual(['ErrorAt least one seller is required.', 'WarningProperty address is incomplete.'])
  })
})
