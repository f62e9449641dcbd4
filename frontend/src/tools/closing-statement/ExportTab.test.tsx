import { act, createElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'

vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn() } }))
vi.mock('./api', () => ({}))
// The firm's disclaimer banner reads the settings; it is not what is tested here.
vi.mock('../../components/common', async (original) => ({ ...(await original<object>()), LegalDisclaimer: () => null }))
import { ExportTab } from './CsOutputTabs'
import type { CsTabProps } from './CsParts'
import { newDocument, readProblems } from './rules'

const { screen } = screenEachTest()

const reason = 'Database error: disk I/O error'
const failed = { isError: true, error: reason }
const read = { isError: false, error: null }

describe('the closing statement Export tab', () => {
  // A checklist that could not be read is said so, never left to look like
  // one with no blockers; a read one shows its blockers as before.
  it.each([
    ['not read', null, readProblems(failed, read, false), `The checklist could not be checked: ${reason}`, false],
    ['with blockers', { items: [], blockers: ['Completion date missing'], can_export: false }, readProblems(read, read, false), 'Completion date missing', true],
    ['clear', { items: [], blockers: [], can_export: true }, readProblems(read, read, false), null, false],
  ])('a checklist %s', async (_case, evaluation, problems, said, incomplete) => {
    const props = { matterId: 'm1', detail: newDocument('m1'), edit: () => {}, flush: async () => {}, warnings: null, evaluation, readProblems: problems, matter: null, replaceDocument: async () => {} }
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, createElement(ExportTab, props as CsTabProps)))))
    const text = document.body.textContent ?? ''
    expect(text).toContain('Generate & Export')
    if (said) expect(text).toContain(said)
    expect(text.includes('Checklist incomplete')).toBe(incomplete)
    expect(text.includes('could not be checked')).toBe(said?.startsWith('The checklist could not') ?? false)
  })
})
