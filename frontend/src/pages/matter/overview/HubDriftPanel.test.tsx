// The drift panel as the check answers: while the first check runs, with no
// drift (the "match" line only when a tool was checked), and with one or two
// mismatches, each listed with the tool's name and both values, and the
// button that applies the hub's values.
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { act } from 'react'
import type { Root } from 'react-dom/client'
import { MemoryRouter } from 'react-router-dom'
import { beforeEach, describe, expect, it, vi } from 'vitest'
import { mountEachTest } from '../../../lib/testRoot'

const matters = vi.hoisted(() => ({ matterGetAutofillDrift: vi.fn(), matterApplyHubAutofill: vi.fn() }))
vi.mock('../../../api/matters', async (importOriginal) => ({ ...(await importOriginal<object>()), ...matters }))
import { HubDriftPanel } from './SharedFactsPanels'

;(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true

const on: { root?: Root; host?: HTMLDivElement } = {}
mountEachTest((root, host) => Object.assign(on, { root, host }))

async function until(condition: () => boolean) {
  for (let i = 0; i < 100 && !condition(); i++) await act(async () => { await new Promise((r) => setTimeout(r, 0)) })
  return condition()
}

const price = { key: 'purchase_price', label: 'Purchase price', tool_id: 'stamp-duty', hub_value: 'EUR 350000.00', tool_value: 'EUR 340000.00' }
const vendor = { key: 'vendor_name', label: 'Vendor name', tool_id: 'stamp-duty', hub_value: 'Ann Byrne', tool_value: 'A. Byrne' }
const report = (tools: string[], mismatches: (typeof price)[]) => ({ matter_id: 'm1', tools_checked: tools, mismatches, mismatch_count: mismatches.length })

beforeEach(() => {
  for (const f of Object.values(matters)) f.mockReset()
})

describe('HubDriftPanel', () => {
  it.each([
    ['no tool checked', report([], []), ['(0 checked)', 'No drift detected'], ['match the matter file', 'Apply hub values']],
    ['two tools in step', report(['stamp-duty', 'closing-statement'], []),
      ['(2 checked)', 'No drift detected', 'ROT / SDD / SD / CS match the matter file.'], ['Apply hub values']],
    ['one mismatch', report(['stamp-duty'], [price]),
      ['(1 checked)', '1 mismatch', 'Purchase price (Stamp Duty Calculator)', 'Hub: €350,000.00', 'Tool: €340,000.00', 'Apply hub values'],
      ['mismatches', 'No drift detected']],
    ['two mismatches', report(['stamp-duty'], [price, vendor]),
      ['2 mismatches', 'Vendor name (Stamp Duty Calculator)', 'Hub: Ann Byrne', 'Tool: A. Byrne'], ['No drift detected']],
  ] as const)('%s', async (_name, answer, shown, absent) => {
    matters.matterGetAutofillDrift.mockResolvedValue(answer)
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => on.root!.render(<QueryClientProvider client={client}><MemoryRouter><HubDriftPanel matterId="m1" refreshToken="0" /></MemoryRouter></QueryClientProvider>))
    const text = () => on.host!.textContent ?? ''
    expect(await until(() => !text().includes('Checking drift…') && text().includes(shown[1]))).toBe(true)
    for (const s of shown) expect(text()).toContain(s)
    for (const s of absent) expect(text()).not.toContain(s)
    expect(matters.matterGetAutofillDrift).toHaveBeenCalledWith('m1')
  })

  it('says it is checking while the first check runs', async () => {
    matters.matterGetAutofillDrift.mockReturnValue(new Promise(() => {}))
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => on.root!.render(<QueryClientProvider client={client}><MemoryRouter><HubDriftPanel matterId="m1" refreshToken="0" /></MemoryRouter></QueryClientProvider>))
    expect(await until(() => (on.host!.textContent ?? '').includes('Checking drift…'))).toBe(true)
    expect(on.host!.textContent).not.toContain('No drift detected')
  })
})
