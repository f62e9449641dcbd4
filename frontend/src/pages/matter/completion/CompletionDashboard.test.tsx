// The completion tab's read: one that fails says so with its reason and "Try
// again" in place of the dashboard, and "Try again" reads it and shows it,
// loading as the first read does until the answer comes. The lender pack is
// built for the panel chosen, each of the five offered by its bank's name.
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { act } from 'react'
import type { Root } from 'react-dom/client'
import { MemoryRouter } from 'react-router-dom'
import { describe, expect, it, vi } from 'vitest'
import { mountEachTest, untilDrawn } from '../../../lib/testRoot'

const completionGetDashboard = vi.hoisted(() => vi.fn())
const lenderPackBuild = vi.hoisted(() => vi.fn())
vi.mock('../../../api/completion', async (original) => ({ ...(await original<object>()), completionGetDashboard, lenderPackBuild }))
vi.mock('../../../lib/browserDownload', async (original) => ({ ...(await original<object>()), handOverExport: async () => {} }))
vi.mock('../ClientServicesPanel', () => ({ ClientPackButton: () => null }))
import { CompletionDashboard, completionKey } from './CompletionDashboard'

;(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true

let root: Root
let host: HTMLDivElement
mountEachTest((r, h) => { root = r; host = h })
const until = untilDrawn

const dashboard = {
  matter_id: 'm1', completion_date: null, days_to_completion: null, stages: [], funds_checks: [], cot_items: [], chain_matters: [],
  funds_all_met: false, cot_all_complete: false, ready_for_completion: false, lender_panel: null,
}

describe('the completion dashboard', () => {
  it.each([
    ['a refusal in words', 'Database error: locked', 'The completion dashboard could not be read: Database error: locked', false],
    ['an error with no words', new Error(''), 'The completion dashboard could not be read: no reason was given', false],
    ['on a tab opened again, the dashboard of the last visit held', 'Database error: locked', 'The completion dashboard could not be read: Database error: locked', true],
  ])('says a read that fails (%s) and shows the dashboard once "Try again" reads it', async (_case, failure, words, heldFromLastVisit) => {
    completionGetDashboard.mockReset()
    let answer: (d: typeof dashboard) => void = () => {}
    completionGetDashboard.mockRejectedValueOnce(failure).mockImplementationOnce(() => new Promise((resolve) => { answer = resolve }))
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    if (heldFromLastVisit) client.setQueryData(completionKey('m1'), dashboard)
    await act(async () => root.render(<QueryClientProvider client={client}><MemoryRouter><CompletionDashboard matterId="m1" profileId="p1" /></MemoryRouter></QueryClientProvider>))
    await until(() => expect(host.querySelector('[data-testid="completion-unavailable"]')).not.toBeNull())
    expect(host.querySelector('[data-testid="completion-loading"]')).toBeNull()
    const failed = host.querySelector('[data-testid="completion-unavailable"]')
    expect(failed?.querySelector('[role="alert"]')?.textContent).toBe(words)
    expect(host.querySelector('[data-testid="completion-dashboard"]')).toBeNull()
    const again = failed!.querySelector('button')!
    expect(again.textContent).toBe('Try again')
    await act(async () => again.click())
    await until(() => expect(host.querySelector('[data-testid="completion-loading"]')).not.toBeNull())
    expect(host.querySelector('[data-testid="completion-unavailable"]')).toBeNull()
    await act(async () => answer(dashboard))
    await until(() => expect(host.querySelector('[data-testid="completion-dashboard"]')).not.toBeNull())
    expect(host.querySelector('[data-testid="completion-unavailable"]')).toBeNull()
    expect(completionGetDashboard.mock.calls).toEqual([['m1'], ['m1']])
  })

  it('offers the five lender panels by name and builds the pack for the one chosen', async () => {
    completionGetDashboard.mockReset().mockResolvedValue(dashboard)
    lenderPackBuild.mockReset().mockResolvedValue('/exports/completion/m1/lender_pack.zip')
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => root.render(<QueryClientProvider client={client}><MemoryRouter><CompletionDashboard matterId="m1" profileId="p1" /></MemoryRouter></QueryClientProvider>))
    await until(() => expect(host.querySelector('[data-testid="completion-dashboard"]')).not.toBeNull())
    const select = host.querySelector<HTMLSelectElement>('#cd-lender-panel')!
    expect(host.querySelector('label[for="cd-lender-panel"]')?.textContent).toBe('Lender panel')
    const panels: [string, string][] = [['aib', 'AIB'], ['boi', 'Bank of Ireland'], ['ptsb', 'PTSB'], ['ulster', 'Ulster Bank'], ['ebs', 'EBS']]
    expect([...select.options].map((o) => [o.value, o.textContent])).toEqual(panels)
    const build = [...host.querySelectorAll('button')].find((b) => b.textContent === 'Build lender ZIP')!
    for (const [id] of [...panels].reverse()) {
      await act(async () => {
        select.value = id
        select.dispatchEvent(new Event('change', { bubbles: true }))
      })
      const before = lenderPackBuild.mock.calls.length
      await act(async () => build.click())
      await until(() => expect(lenderPackBuild.mock.calls.length).toBe(before + 1))
      await until(() => expect(build.disabled).toBe(false))
    }
    expect(lenderPackBuild.mock.calls).toEqual(['ebs', 'ulster', 'ptsb', 'boi', 'aib'].map((id) => ['m1', id]))
  })
})

// A chain matter's row reads the reference, else the title: a reference
// stored as blanks is none.
describe('a chain matter\'s row', () => {
  it.each([
    ['AL-3', 'AL-3 · chain sale'],
    [null, 'Sale of 3 Ash Lane · chain sale'],
    ['   ', 'Sale of 3 Ash Lane · chain sale'],
  ])('for the reference %j reads %j', async (reference, row) => {
    const chain = { matter_id: 'm2', reference, title: 'Sale of 3 Ash Lane', link_type: 'chain_sale', stages_green: 2, stages_total: 11 }
    completionGetDashboard.mockReset().mockResolvedValue({ ...dashboard, chain_matters: [chain] })
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => root.render(<QueryClientProvider client={client}><MemoryRouter><CompletionDashboard matterId="m1" profileId="p1" /></MemoryRouter></QueryClientProvider>))
    await until(() => expect(host.querySelector('a[href="/matters/m2?tab=completion"]')).not.toBeNull())
    expect(host.querySelector('a[href="/matters/m2?tab=completion"] span')?.textContent).toBe(row)
  })
})
