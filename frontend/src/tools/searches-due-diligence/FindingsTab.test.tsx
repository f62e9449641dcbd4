// The findings tab: its common-issues library as each answer of its read
// shows it, and the findings it changes and removes.
import { act, createElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { buttonNamed, enterValue, sameKeyWarningsEachTest, screenEachTest } from '../../lib/testRoot'

const api = vi.hoisted(() => ({ listCommonIssues: vi.fn(), formatRequisitionClipboard: vi.fn() }))
vi.mock('./api', () => api)
import type { Finding, SddCommonIssue, SddDetail } from './api'
import { FindingsTab } from './FindingsTab'

const { screen } = screenEachTest()
const issue: SddCommonIssue = {
  id: 'seed_lis_pendens', category: 'title', title: 'Lis pendens registered', description: 'A pending action.',
  suggested_action: 'Investigate.', risk_level: 'red', sort_order: 2, created_at: '2026-01-01T00:00:00Z', updated_at: '2026-01-01T00:00:00Z',
}
const detail = {
  matter_id: 'm1', findings: [],
  searches: [{ key: 'lis_pendens', section: 'title', title: 'Lis pendens search', status: 'ordered', visible: true }],
} as unknown as SddDetail

describe('the common issues library', () => {
  const cases: { name: string; answer: () => Promise<unknown>; shown: string; absent: string }[] = [
    { name: 'its issues', answer: async () => [issue], shown: 'Lis pendens registered', absent: 'could not be read' },
    { name: 'nothing for an empty library', answer: async () => [], shown: 'No open findings.', absent: 'Common issues library' },
    {
      name: 'the reason a read failed', answer: async () => Promise.reject('Database error: disk I/O error'),
      shown: 'Common issues library could not be read: Database error: disk I/O error', absent: 'Lis pendens',
    },
  ]
  for (const c of cases) {
    it(`shows ${c.name}`, async () => {
      api.listCommonIssues.mockImplementation(c.answer)
      const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
      const tab = createElement(FindingsTab, { matterId: 'm1', detail, edit: () => {}, flush: async () => {} })
      await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, tab))))
      await vi.waitFor(() => {
        expect(document.body.textContent).not.toContain('Loading common issues library')
        expect(document.body.textContent).toContain(c.shown)
      })
      expect(document.body.textContent).not.toContain(c.absent)
    })
  }
})

describe('two findings stored under one id', () => {
  // A stored document may hold two findings under one id: the one the user
  // changes or removes is the only one that changes.
  const sameKey = sameKeyWarningsEachTest()
  const finding = (title: string): Finding => ({
    id: 'f1', search_key: 'lis_pendens', title, description: '', risk: 'red', status: 'open', notes: null, common_issue_id: null,
    created_at: '2026-11-02T09:00:00Z',
  })
  const twice = { ...detail, findings: [finding('Burden on folio'), finding('Lis pendens')] } as SddDetail
  const cards = () => [...document.querySelectorAll('[data-testid="sdd-finding"]')]
  const cases: { name: string; act: () => Promise<void>; left: [string, string][] }[] = [
    { name: 'a change of status', act: () => enterValue(cards()[1].querySelector('select[id$="-status"]') as HTMLSelectElement, 'waived'),
      left: [['Burden on folio', 'open'], ['Lis pendens', 'waived']] },
    { name: 'a removal', act: async () => { await act(async () => (cards()[1].querySelector('button[aria-label="Remove Lis pendens"]') as HTMLButtonElement).click()) },
      left: [['Burden on folio', 'open']] },
  ]
  for (const c of cases) {
    it(`keeps the other one through ${c.name}`, async () => {
      api.listCommonIssues.mockImplementation(async () => [])
      let doc = twice
      const edit = (update: (d: SddDetail) => SddDetail) => { doc = update(doc) }
      const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
      const tab = createElement(FindingsTab, { matterId: 'm1', detail: twice, edit, flush: async () => {} })
      await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, tab))))
      await vi.waitFor(() => expect(cards()).toHaveLength(2))
      await c.act()
      expect(doc.findings.map((f) => [f.title, f.status])).toEqual(c.left)
      expect(sameKey()).toEqual([])
    })
  }
})

describe('a finding typed by hand', () => {
  // The form starts at amber: a finding saved without a risk chosen is a
  // concern, neither cleared as green nor raised as red.
  it('is added open at amber with its title trimmed, and the form starts at amber again', async () => {
    api.listCommonIssues.mockImplementation(async () => [])
    let doc = detail
    const edit = (update: (d: SddDetail) => SddDetail) => { doc = update(doc) }
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    const tab = createElement(FindingsTab, { matterId: 'm1', detail, edit, flush: async () => {} })
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, tab))))
    await vi.waitFor(() => expect(document.body.textContent).toContain('No open findings.'))
    await act(async () => buttonNamed('Add finding').click())
    expect((document.getElementById('sdd-new-risk') as HTMLSelectElement).value).toBe('amber')
    await enterValue(document.getElementById('sdd-new-title') as HTMLInputElement, '  Boundary differs  ')
    await act(async () => buttonNamed('Save finding').click())
    expect(doc.findings).toHaveLength(1)
    expect(doc.findings[0]).toMatchObject({ search_key: 'lis_pendens', title: 'Boundary differs', risk: 'amber', status: 'open' })
    expect(doc.findings[0].created_at).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/)
    await act(async () => buttonNamed('Add finding').click())
    expect((document.getElementById('sdd-new-risk') as HTMLSelectElement).value).toBe('amber')
  })

  // A title of spaces names nothing: the finding is not made, and the form
  // stays open with what was typed so the user can give it a title.
  it('with a title of spaces only is not added and leaves the form open as it was', async () => {
    api.listCommonIssues.mockImplementation(async () => [])
    let doc = detail
    const edit = (update: (d: SddDetail) => SddDetail) => { doc = update(doc) }
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    const tab = createElement(FindingsTab, { matterId: 'm1', detail, edit, flush: async () => {} })
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, tab))))
    await vi.waitFor(() => expect(document.body.textContent).toContain('No open findings.'))
    await act(async () => buttonNamed('Add finding').click())
    await enterValue(document.getElementById('sdd-new-title') as HTMLInputElement, '   ')
    await enterValue(document.getElementById('sdd-new-description') as HTMLTextAreaElement, 'Boundary wall on the map')
    await act(async () => buttonNamed('Save finding').click())
    expect(doc.findings).toEqual([])
    expect(document.querySelector('[data-testid="sdd-finding-form"]')).not.toBeNull()
    expect((document.getElementById('sdd-new-description') as HTMLTextAreaElement).value).toBe('Boundary wall on the map')
  })
})
