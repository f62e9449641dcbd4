// The wizard's executors, guardians and specific gifts, the assets and the
// lifetime gifts as a stored draft may hold them, two of one id (a restored
// version or an imported draft can): each keeps a row of its own, and an edit
// or a removal reaches only the row it was made on.
import { act, type ReactElement } from 'react'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import type { Root } from 'react-dom/client'
import { MemoryRouter } from 'react-router-dom'
import { describe, expect, it, vi } from 'vitest'
import { enterValue, mountEachTest, sameKeyWarningsEachTest } from '../../lib/testRoot'
import type { WillDraftDetail } from './records'
import { completeDraft } from './model'

vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn() } }))
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: {} }) }))
let current: WillDraftDetail
let redraw = () => {}
vi.mock('./DraftContext', () => ({
  useWd: () => ({ matterId: 'm1', detail: current, saveStatus: 'idle', updateDetail: (change: (d: WillDraftDetail) => WillDraftDetail) => { current = change(current); redraw() } }),
  useDraftTool: () => ({ id: 'family-law-separation', disclaimer: 'Guidance only.', api: { computePlanningSummary: async () => null } }),
  useDraftKeys: () => ({ planning: (matterId: string, draft: string) => ['planning', matterId, draft] }),
  useDraftWords: () => ({ planning: { heading: 'Planning', lines: [] } }),
}))
import WizardTab from './WizardTab'
import AssetsTab from './AssetsTab'
import PlanningTab from './PlanningTab'

;(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true

let root: Root
let host: HTMLDivElement
mountEachTest((r, h) => { root = r; host = h })
const sameKeyWarnings = sameKeyWarningsEachTest()

const draft = (change: Partial<WillDraftDetail>): WillDraftDetail => ({ ...completeDraft({ matter_id: 'm1', meta: {} } as unknown as WillDraftDetail), ...change })
const person = (full_name: string) => ({ id: 'dup', full_name, address: '', relationship: null })
type Step = WillDraftDetail['wizard_state']['current_step']
const cases: { name: string; step?: Step; page?: () => ReactElement; field: string; remove: string; doc: () => WillDraftDetail; texts: (d: WillDraftDetail) => string[] }[] = [
  {
    name: 'executors', step: 'executors', field: 'wd-executor-1-name', remove: 'Remove executor 2',
    doc: () => draft({ executors: ['First', 'Second'].map((n) => ({ ...person(n), is_primary: true, is_substitute: false, is_professional: false })) }),
    texts: (d) => d.executors.map((e) => e.full_name),
  },
  {
    name: 'guardians', step: 'guardians', field: 'wd-guardian-1-name', remove: 'Remove guardian 2',
    doc: () => draft({ guardians: ['First', 'Second'].map((n) => ({ ...person(n), for_minor_names: [] })) }),
    texts: (d) => d.guardians.map((g) => g.full_name),
  },
  {
    name: 'specific gifts', step: 'specific_gifts', field: 'wd-gift-1-description', remove: 'Remove gift 2',
    doc: () => draft({ specific_gifts: ['First', 'Second'].map((description) => ({ id: 'dup', description, beneficiary_name: 'Aoife', fails_if_predeceases: true })) }),
    texts: (d) => d.specific_gifts.map((g) => g.description),
  },
  {
    name: 'assets', page: () => <AssetsTab />, field: 'wd-asset-1-description', remove: 'Remove asset 2',
    doc: () => draft({ assets: ['First', 'Second'].map((description) => ({ id: 'dup', description, asset_type: 'other', estimated_value: null })) }),
    texts: (d) => d.assets.map((a) => a.description),
  },
  {
    name: 'lifetime gifts', page: () => <PlanningTab />, field: 'wd-lifetime-1-recipient', remove: 'Remove lifetime gift 2',
    doc: () => draft({ lifetime_gifts: ['First', 'Second'].map((recipient_name) => ({ id: 'dup', recipient_name, uses_small_gift_exemption: false })) }),
    texts: (d) => d.lifetime_gifts.map((g) => g.recipient_name),
  },
]

describe('draft entries that share an id', () => {
  it.each(cases)('$name: an edit or a removal reaches only its own row', async ({ step, page, field, remove, doc, texts }) => {
    current = doc()
    if (step) current = { ...current, wizard_state: { ...current.wizard_state, current_step: step } }
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    redraw = () => root.render(<MemoryRouter><QueryClientProvider client={client}>{page ? page() : <WizardTab />}</QueryClientProvider></MemoryRouter>)
    await act(async () => redraw())
    expect(sameKeyWarnings()).toEqual([])
    await enterValue(host.querySelector(`#${field}`) as HTMLInputElement, 'Edited')
    expect(texts(current)).toEqual(['First', 'Edited'])
    await act(async () => (host.querySelector(`button[aria-label="${remove}"]`) as HTMLButtonElement).click())
    expect(texts(current)).toEqual(['First'])
  })
})
