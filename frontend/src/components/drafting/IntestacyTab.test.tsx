// The consent order assistant's intestacy comparison: a stored comparison is
// shown as it stands on opening, none is worked out on opening and stored,
// and a comparison that cannot be worked out is told while the record stays.
import { act } from 'react'
import type { Root } from 'react-dom/client'
import { beforeEach, describe, expect, it, vi } from 'vitest'
import { mountEachTest } from '../../lib/testRoot'
import type { IntestacyShare, WillDraftDetail } from './records'
import { completeDraft } from './model'

const toasts = vi.hoisted(() => ({ success: [] as string[], error: [] as string[] }))
vi.mock('sonner', () => ({
  toast: { success: (t: string) => { toasts.success.push(t) }, error: (t: string) => { toasts.error.push(t) } },
}))

let current: WillDraftDetail
let redraw = () => {}
const computeIntestacy = vi.fn<(d: WillDraftDetail) => Promise<IntestacyShare[]>>()
vi.mock('./DraftContext', () => ({
  useWd: () => ({ matterId: 'm1', detail: current, updateDetail: (change: (d: WillDraftDetail) => WillDraftDetail) => { current = change(current); redraw() } }),
  useDraftTool: () => ({ id: 'family-law-separation', api: { computeIntestacy } }),
  useDraftWords: () => ({ intestacy: { heading: 'Consent order assistant', lines: [] } }),
}))
import IntestacyTab from './IntestacyTab'

;(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true

let root: Root
let host: HTMLDivElement
mountEachTest((r, h) => { root = r; host = h })
beforeEach(() => {
  computeIntestacy.mockReset()
  toasts.error.length = 0
})

const row = (beneficiary_label: string, share_percent: number): IntestacyShare =>
  ({ beneficiary_label, relationship: 'spouse', share_fraction: share_percent === 100 ? '1/1' : '2/3', share_percent }) as IntestacyShare

const draft = (comparison: IntestacyShare[]) =>
  completeDraft({ matter_id: 'm1', meta: {}, marital_status: 'married', intestacy_comparison: comparison } as unknown as WillDraftDetail)

async function open(d: WillDraftDetail) {
  current = d
  redraw = () => root.render(<IntestacyTab />)
  await act(async () => redraw())
}

const shownRows = () => [...host.querySelectorAll('[data-testid="wd-intestacy-table"] tbody tr')].map((r) => r.querySelector('td')!.textContent)

async function recompute() {
  const button = [...host.querySelectorAll('button')].find((b) => b.textContent === 'Recompute')!
  await act(async () => { button.click() })
}

describe('IntestacyTab', () => {
  it.each([
    ['a stored comparison is shown as stored, with no new one asked for', [row('Stored spouse', 100)], 0, ['Stored spouse']],
    ['a record without one gets one on opening, stored in the record', [], 1, ['Worked-out spouse']],
  ])('%s', async (_name, stored, asked, shown) => {
    computeIntestacy.mockResolvedValue([row('Worked-out spouse', 100)])
    await open(draft(stored))
    expect(computeIntestacy).toHaveBeenCalledTimes(asked)
    expect(shownRows()).toEqual(shown)
    expect(current.intestacy_comparison.map((r) => r.beneficiary_label)).toEqual(shown)
  })

  it('"Recompute" replaces a stored comparison with the one worked out now', async () => {
    computeIntestacy.mockResolvedValue([row('Worked-out spouse', 66.7)])
    await open(draft([row('Stored spouse', 100)]))
    await recompute()
    expect(shownRows()).toEqual(['Worked-out spouse'])
    expect(host.textContent).toContain('66.7%')
    expect(current.intestacy_comparison.map((r) => r.beneficiary_label)).toEqual(['Worked-out spouse'])
  })

  it.each([
    ['the back end\'s reason', 'The record could not be read', 'The record could not be read'],
    ['the fallback when there is no reason', '', 'Could not compute intestacy'],
  ])('a failed "Recompute" tells %s and keeps the comparison shown', async (_name, reason, told) => {
    computeIntestacy.mockRejectedValue(reason)
    await open(draft([row('Stored spouse', 100)]))
    await recompute()
    expect(toasts.error).toEqual([told])
    expect(shownRows()).toEqual(['Stored spouse'])
    expect(current.intestacy_comparison.map((r) => r.beneficiary_label)).toEqual(['Stored spouse'])
  })
})
