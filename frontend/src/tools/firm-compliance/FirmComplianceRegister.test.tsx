// A row deleted from the firm compliance register is not deleted again by a
// click that lands after its delete came back, while the row still shows; an
// added item is sent as typed and the form starts afresh after it; a title of
// blanks sends nothing, and the add button waits for its save.
import { act, createElement } from 'react'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { beforeEach, describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'

const deleted = vi.hoisted(() => [] as string[])
const upserted = vi.hoisted(() => [] as unknown[])
const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn(), info: vi.fn() }))
vi.mock('sonner', () => ({ toast }))
// The list still holds the row after the delete, as a list drawn before the
// answer of its reload does.
const oneDuty = [{ id: 'fc1', title: 'Practising certificate 2027', category: 'practising_cert', due_date: null, status: 'open', notes: '', owner_profile_id: null }]
const listed = vi.hoisted(() => ({ items: null as unknown[] | null }))
// A save held open until the test lets it go; none held by default.
const held = vi.hoisted(() => ({ save: null as Promise<void> | null }))
vi.mock('./api', async (original) => ({ ...(await original<object>()),
  firmComplianceList: async () => listed.items ?? oneDuty,
  firmComplianceDelete: async (id: string) => { deleted.push(id) },
  firmComplianceUpsert: async (input: unknown) => { upserted.push(input); await held.save; return input },
}))
import FirmComplianceRegister from './FirmComplianceRegister'

const { screen } = screenEachTest()
const addButton = () => Array.from(document.querySelectorAll('button')).find((b) => b.textContent === 'Add compliance item')!
const typeTitle = async (value: string) => act(async () => {
  const el = document.getElementById('fc-title') as HTMLInputElement
  el.focus()
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(el, value)
  el.dispatchEvent(new Event('input', { bubbles: true }))
})

describe('the firm compliance register', () => {
  beforeEach(() => { toast.success.mockClear(); toast.error.mockClear(); listed.items = null; held.save = null; upserted.length = 0 })
  it('shows each duty\'s category in words, or as stored when it has none, its due date or none, its status and its one action', async () => {
    const duty = (id: string, category: string, due_date: string | null, status: string) => ({ id, title: `Duty ${id}`, category, due_date, status, notes: '', owner_profile_id: null })
    listed.items = [duty('a', 'pi_insurance', '2027-05-31', 'open'), duty('b', 'regulator_levy', null, 'waived'), duty('c', 'gdpr', 'next Tuesday', 'done')]
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(FirmComplianceRegister))))
    await act(() => vi.waitFor(() => expect(document.querySelectorAll('[data-testid="compliance-row"]')).toHaveLength(3)))
    const shown = Array.from(document.querySelectorAll('[data-testid="compliance-row"]'), (row) => [
      row.querySelector('p.text-xs')?.textContent, row.querySelector('span.rounded-full')?.textContent, Array.from(row.querySelectorAll('button'), (b) => b.textContent || b.getAttribute('aria-label')),
    ])
    expect(shown).toEqual([
      ['PI insurance · due 31/05/2027', 'open', ['Mark done', 'Delete']],
      ['regulator_levy · no due date', 'waived', ['Mark done', 'Delete']],
      ['Data protection · due next Tuesday', 'done', ['Reopen', 'Delete']],
    ])
    expect(document.querySelector('[data-testid="compliance-open-count"]')?.textContent).toBe('1 open')
  })

  it('says "No items yet." for a register that was read and holds none, and counts none open', async () => {
    listed.items = []
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(FirmComplianceRegister))))
    await act(() => vi.waitFor(() => expect(document.body.textContent).toContain('No items yet.')))
    expect(document.querySelector('[data-testid="compliance-open-count"]')?.textContent).toBe('0 open')
  })

  it('adds an item as typed, trimmed and without an id, then clears the form back to "Other"', async () => {
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(FirmComplianceRegister))))
    const field = <T extends HTMLElement>(id: string) => document.getElementById(id) as T
    const set = async (id: string, value: string, event: string) => act(async () => {
      const el = field<HTMLInputElement | HTMLSelectElement>(id)
      el.focus()
      Object.getOwnPropertyDescriptor(Object.getPrototypeOf(el), 'value')!.set!.call(el, value)
      el.dispatchEvent(new Event(event, { bubbles: true }))
    })
    const labels = Array.from(field<HTMLSelectElement>('fc-category').options, (o) => o.text)
    expect(labels).toEqual(['Practising certificate', 'PI insurance', 'AML / CTF', 'CPD', 'Accounts', 'Data protection', 'Other'])
    expect(field<HTMLSelectElement>('fc-category').value).toBe('other')
    await set('fc-title', '  Practising certificate 2027 ', 'input')
    await set('fc-category', 'practising_cert', 'change')
    await set('fc-due', '31/01/2027', 'input')
    const add = Array.from(document.querySelectorAll('button')).find((b) => b.textContent === 'Add compliance item')!
    await act(async () => add.click())
    await vi.waitFor(() => expect(toast.success).toHaveBeenCalledWith('Item added'))
    expect(upserted).toEqual([{ title: 'Practising certificate 2027', category: 'practising_cert', due_date: '2027-01-31', status: 'open', notes: '' }])
    expect([field<HTMLInputElement>('fc-title').value, field<HTMLSelectElement>('fc-category').value, field<HTMLInputElement>('fc-due').value]).toEqual(['', 'other', ''])
  })

  it('refuses a title of blanks with "Enter a title" and sends nothing', async () => {
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(FirmComplianceRegister))))
    await typeTitle('   ')
    await act(async () => addButton().click())
    expect(toast.error).toHaveBeenCalledWith('Enter a title')
    expect(upserted).toEqual([])
  })

  it('keeps "Add compliance item" disabled while its save runs, and usable again after it', async () => {
    let letGo = () => {}
    held.save = new Promise<void>((resolve) => { letGo = resolve })
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(FirmComplianceRegister))))
    await typeTitle('CPD 2027')
    await act(async () => addButton().click())
    await vi.waitFor(() => expect(addButton().disabled).toBe(true))
    await act(async () => addButton().click())
    expect(upserted).toHaveLength(1)
    await act(async () => letGo())
    await vi.waitFor(() => expect(toast.success).toHaveBeenCalledWith('Item added'))
    await vi.waitFor(() => expect(addButton().disabled).toBe(false))
  })

  it('sends one delete for a row, however late a second click on its bin comes', async () => {
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(FirmComplianceRegister))))
    const bin = async () => {
      await vi.waitFor(() => expect(document.querySelector('[aria-label="Delete"]')).not.toBeNull())
      return document.querySelector('[aria-label="Delete"]') as HTMLButtonElement
    }
    await act(async () => (await bin()).click())
    await vi.waitFor(() => expect(toast.success).toHaveBeenCalledWith('Removed'))
    await vi.waitFor(async () => expect((await bin()).disabled).toBe(false))
    await act(async () => (await bin()).click())
    await act(async () => { await Promise.resolve() })
    expect(deleted).toEqual(['fc1'])
    expect(toast.success).toHaveBeenCalledTimes(1)
  })
})
