// The autofill panel's field read: one that fails says so with its reason and
// "Try again" in place of the values, never "0/9 core keys set" and "0 fields
// in catalog"; one that answers counts and shows what it holds. "Try again"
// reads them as the first read does: the failure gone, no values or counts
// until the answer comes.
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { act } from 'react'
import type { Root } from 'react-dom/client'
import { MemoryRouter } from 'react-router-dom'
import { describe, expect, it, vi } from 'vitest'
import { mountEachTest, untilDrawn } from '../../../lib/testRoot'

const listAvailableFields = vi.hoisted(() => vi.fn())
vi.mock('../../../api/firmTemplates', async (original) => ({
  ...(await original<object>()),
  firmTemplatesApi: { listAvailableFields },
}))
import { MatterAutofillPanel } from './SharedFactsPanels'

;(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true

let root: Root
let host: HTMLDivElement
mountEachTest((r, h) => { root = r; host = h })
const until = untilDrawn

const field = (key: string, value: string | null) => ({ key, label: key, value, source: 'matter', group: 'Matter' })
const panel = () => host.querySelector('[data-testid="hub-autofill-panel"]')!

describe('the matter autofill panel', () => {
  it.each<[string, () => Promise<unknown>, { failed: string } | { counts: string[] }, held?: unknown[]]>([
    ['fields that cannot be read', () => Promise.reject('Database error: locked'), { failed: 'The autofill values could not be read: Database error: locked' }],
    ['fields read before that cannot be read again', () => Promise.reject('Database error: locked'), { failed: 'The autofill values could not be read: Database error: locked' }, [field('county', 'Cork')]],
    ['two core keys set of three fields', async () => [field('client_name', 'Aoife Brennan'), field('firm_name', 'Kesterby'), field('county', 'Cork')], { counts: ['(2/9 core keys set)', '3 fields in catalog'] }],
    ['no fields at all', async () => [], { counts: ['(0/9 core keys set)', '0 fields in catalog'] }],
  ])('%s', async (_case, read, shown, held) => {
    listAvailableFields.mockReset()
    listAvailableFields.mockImplementationOnce(read)
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    if (held) client.setQueryData(['matter', 'm1', 'hub-autofill-fields'], held)
    await act(async () => root.render(<QueryClientProvider client={client}><MemoryRouter><MatterAutofillPanel matterId="m1" /></MemoryRouter></QueryClientProvider>))
    await until(() => expect(panel().textContent).toMatch('failed' in shown ? /could not be read/ : /fields in catalog/))
    const failed = panel().querySelector('[data-testid="hub-autofill-unread"]')
    if ('failed' in shown) {
      expect(failed?.querySelector('[role="alert"]')?.textContent).toBe(shown.failed)
      expect(panel().textContent).not.toMatch(/core keys set|fields in catalog/)
      expect(panel().querySelector('dl')).toBeNull()
      // "Try again" reads the fields again and shows them.
      let answer: (fields: unknown[]) => void = () => {}
      listAvailableFields.mockImplementationOnce(() => new Promise((resolve) => { answer = resolve }))
      await act(async () => (failed!.querySelector('button') as HTMLButtonElement).click())
      await until(() => expect(panel().querySelector('[data-testid="hub-autofill-unread"]')).toBeNull())
      expect([...panel().querySelectorAll('dd')].every((dd) => dd.textContent === '—')).toBe(true)
      expect(panel().textContent).not.toMatch(/core keys set|fields in catalog/)
      expect(panel().querySelector<HTMLButtonElement>('button[aria-label="Refresh autofill values"]')!.disabled).toBe(true)
      await act(async () => answer([field('client_name', 'Aoife Brennan')]))
      await until(() => expect(panel().textContent).toContain('(1/9 core keys set)'))
      expect(panel().querySelector('[data-testid="hub-autofill-unread"]')).toBeNull()
      expect(panel().textContent).toContain('Aoife Brennan')
      return
    }
    expect(failed).toBeNull()
    for (const words of shown.counts) expect(panel().textContent).toContain(words)
  })
})
