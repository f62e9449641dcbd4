import { act, useState } from 'react'
import { QueryClient, QueryClientProvider, useQuery } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { toast } from 'sonner'
import { enterValue, screenEachTest } from '../../lib/testRoot'

const api = vi.hoisted(() => ({ listAttachments: vi.fn(), attachFile: vi.fn(), deleteAttachment: vi.fn() }))
vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn() } }))
vi.mock('./api', () => api)
import { ChecklistTab } from './ChecklistTab'
import { sddKeys } from './queries'
import type { SddDetail, SddEvaluation, SearchItem } from './api'

const { screen } = screenEachTest()

const folio: SearchItem = {
  key: 'land_registry_folio', section: 'title', title: 'Land Registry folio', status: 'ordered', provider: null, order_reference: null,
  cost_eur: null, expected_turnaround_days: 5, ordered_by: null, ordered_date: null, received_date: null, reviewed_date: null,
  result_summary: null, notes: null, visible: true, risk_level: 'amber',
}
const detail = { matter_id: 'm1', meta: { mode: 'quick', simple_view: false }, searches: [folio] } as unknown as SddDetail
const attachment = { id: 'a1', matter_id: 'm1', search_key: 'land_registry_folio', finding_id: null, file_name: 'Folio DN1.pdf',
  file_path: '/x/Folio DN1.pdf', matter_file_id: 'f1', notes: null, created_at: '2026-03-05T10:00:00Z', updated_at: '2026-03-05T10:00:00Z' }

describe("a search's attachments", () => {
  // Each answer of the list as the opened search shows it: its files, nothing, or the reason it could not be read.
  it.each<[string, () => Promise<unknown>, string | null]>([
    ['listed', async () => [attachment], 'Folio DN1.pdf'],
    ['none', async () => [], null],
    ['unread', async () => Promise.reject('Database error: disk I/O error'), 'Attachments could not be read: Database error: disk I/O error'],
  ])('%s', async (_name, answer, shown) => {
    api.listAttachments.mockImplementation(answer)
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(
      <QueryClientProvider client={client}><ChecklistTab matterId="m1" detail={detail} evaluation={null} edit={() => {}} /></QueryClientProvider>))
    await act(async () => document.querySelector<HTMLButtonElement>('[aria-label="Expand Land Registry folio"]')!.click())
    const text = () => document.body.textContent ?? ''
    if (shown) await vi.waitFor(() => expect(text()).toContain(shown))
    else {
      await vi.waitFor(() => expect(client.getQueryState(sddKeys.attachments('m1'))?.status).toBe('success'))
      expect(text()).not.toMatch(/Folio DN1|could not be read/)
    }
  })

  // A second press while the removal is on its way would be refused after it.
  it('a double click on Remove removes the file once, with no refusal after it', async () => {
    vi.mocked(toast.error).mockClear()
    api.listAttachments.mockResolvedValue([attachment])
    const answers: (() => void)[] = []
    api.deleteAttachment.mockReset().mockImplementation(() => new Promise<null>((resolve) => { answers.push(() => resolve(null)) }))
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(
      <QueryClientProvider client={client}><ChecklistTab matterId="m1" detail={detail} evaluation={null} edit={() => {}} /></QueryClientProvider>))
    await act(async () => document.querySelector<HTMLButtonElement>('[aria-label="Expand Land Registry folio"]')!.click())
    const remove = await vi.waitFor(() => {
      const shown = document.querySelector<HTMLButtonElement>('[aria-label="Remove Folio DN1.pdf"]')
      if (!shown) throw new Error('the file is not listed yet')
      return shown
    })
    await act(async () => { remove.click(); remove.click() })
    await act(async () => { for (const answer of answers) answer() })
    await vi.waitFor(() => expect(toast.success).toHaveBeenCalledWith('Attachment removed'))
    expect(api.deleteAttachment).toHaveBeenCalledTimes(1)
    expect(toast.error).not.toHaveBeenCalled()
  })
})

describe("a search's cost and turnaround", () => {
  // A figure below nothing stays in its box with the reason once the box is
  // left, and the document never takes it; zero or more is taken as typed,
  // a turnaround past what the record stores held at its top.
  it.each<[string, string, 'cost_eur' | 'expected_turnaround_days', string | null, number | null]>([
    ['Cost (EUR)', '-5', 'cost_eur', 'Enter an amount of zero or more.', null],
    ['Expected turnaround (days)', '-3', 'expected_turnaround_days', 'Enter a number of days of zero or more.', 5],
    ['Cost (EUR)', '85.50', 'cost_eur', null, 85.5],
    ['Expected turnaround (days)', '0', 'expected_turnaround_days', null, 0],
    ['Expected turnaround (days)', '3000000000', 'expected_turnaround_days', null, 2147483647],
  ])('%s typed as %s', async (fieldLabel, typed, key, refusal, stored) => {
    api.listAttachments.mockResolvedValue([])
    let current = detail
    const edit = vi.fn()
    // The working copy as the workspace keeps it: each edit drawn again.
    function Workspace() {
      const [doc, setDoc] = useState(detail)
      current = doc
      return <ChecklistTab matterId="m1" detail={doc} evaluation={null} edit={(change) => { edit(change); setDoc(change) }} />
    }
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(<QueryClientProvider client={client}><Workspace /></QueryClientProvider>))
    await act(async () => document.querySelector<HTMLButtonElement>('[aria-label="Expand Land Registry folio"]')!.click())
    const label = [...document.querySelectorAll('label')].find((l) => l.textContent === fieldLabel)!
    const box = document.getElementById(label.htmlFor) as HTMLInputElement
    await enterValue(box, typed)
    await act(async () => { box.focus(); box.blur() })
    expect(box.value).toBe(typed)
    expect(current.searches[0][key]).toBe(stored)
    if (refusal) {
      expect(edit).not.toHaveBeenCalled()
      expect(document.body.textContent).toContain(refusal)
      expect(box.getAttribute('aria-invalid')).toBe('true')
    } else {
      expect(document.querySelector('[role="alert"]')).toBeNull()
    }
  })
})

describe("the checklist's progress card", () => {
  // The card comes from the evaluation: one that could not be worked out is
  // said so with its reason, and "Try again" asks for it once more.
  it('tells an evaluation that failed and works it out again on "Try again"', async () => {
    const evaluate = vi.fn()
      .mockRejectedValueOnce('Database error: disk I/O error')
      .mockResolvedValueOnce({ progress: { pct_complete: 40, ordered: 1, received: 0, reviewed: 0, issues_found: 0, not_required: 0, total_visible: 1 } })
    function Tab() {
      const read = useQuery<SddEvaluation>({ queryKey: ['sdd-eval', 'm1', 't'], queryFn: evaluate })
      return <ChecklistTab matterId="m1" detail={{ ...detail, searches: [] }} evaluation={read.data ?? null} evaluationRead={read} edit={() => {}} />
    }
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(<QueryClientProvider client={client}><Tab /></QueryClientProvider>))
    const text = () => document.body.textContent ?? ''
    await vi.waitFor(() => expect(text()).toContain("The searches' progress and readiness could not be read: Database error: disk I/O error"))
    await act(async () => [...document.querySelectorAll('button')].find((b) => b.textContent === 'Try again')!.click())
    await vi.waitFor(() => expect(text()).toContain('Search progress40%'))
    expect(text()).not.toContain('could not be read')
  })
})
