// The asset inventory as the will and separation drafts keep it: a new entry
// is "other" with a fresh id and no value, the type list is the eight kinds in
// their order, a kind no screen offers is shown and kept, and a cleared value
// is stored as none (null), not as nought.
import { act } from 'react'
import type { Root } from 'react-dom/client'
import { describe, expect, it, vi } from 'vitest'
import { buttonNamed, enterValue, mountEachTest } from '../../lib/testRoot'
import type { WillDraftDetail } from './records'
import { completeDraft } from './model'

let current: WillDraftDetail
let redraw = () => {}
vi.mock('./DraftContext', () => ({
  useWd: () => ({ matterId: 'm1', detail: current, saveStatus: 'idle', updateDetail: (change: (d: WillDraftDetail) => WillDraftDetail) => { current = change(current); redraw() } }),
}))
import AssetsTab from './AssetsTab'

;(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true

let root: Root
let host: HTMLDivElement
mountEachTest((r, h) => { root = r; host = h })

const draft = (assets: WillDraftDetail['assets']): WillDraftDetail => ({ ...completeDraft({ matter_id: 'm1', meta: {} } as unknown as WillDraftDetail), assets })
const show = async (assets: WillDraftDetail['assets']) => {
  current = draft(assets)
  redraw = () => root.render(<AssetsTab />)
  await act(async () => redraw())
}

describe('the asset inventory', () => {
  it('adds each asset as "other" with an id of its own and no value', async () => {
    await show([])
    await act(async () => buttonNamed('Add asset').click())
    await act(async () => buttonNamed('Add asset').click())
    expect(current.assets.map(({ description, asset_type, estimated_value }) => ({ description, asset_type, estimated_value })))
      .toEqual([0, 1].map(() => ({ description: '', asset_type: 'other', estimated_value: null })))
    const [first, second] = current.assets.map((a) => a.id)
    expect(first).toMatch(/^[0-9a-f-]{36}$/)
    expect(second).not.toBe(first)
    const offered = [...(host.querySelector('#wd-asset-0-type') as HTMLSelectElement).options].map((o) => o.value)
    expect(offered).toEqual(['property', 'bank_account', 'investment', 'pension', 'life_policy', 'business_interest', 'personal_effects', 'other'])
  })

  it('keeps a kind no screen offers and stores a cleared value as none', async () => {
    await show([{ id: 'a1', description: 'Vintage tractor', asset_type: 'vehicle', estimated_value: 250000, ownership: 'Sole', notes: null }])
    const type = host.querySelector('#wd-asset-0-type') as HTMLSelectElement
    expect(type.value).toBe('vehicle')
    expect(type.selectedOptions[0].textContent).toBe('Vehicle')
    await enterValue(host.querySelector('#wd-asset-0-value') as HTMLInputElement, '')
    expect(current.assets).toEqual([{ id: 'a1', description: 'Vintage tractor', asset_type: 'vehicle', estimated_value: null, ownership: 'Sole', notes: null }])
  })
})
