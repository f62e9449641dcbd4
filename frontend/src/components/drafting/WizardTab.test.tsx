// The wizard's executors, guardians and specific gifts as a stored draft may
// hold them, two of one id (a restored version or an imported draft can):
// each keeps a row of its own, and an edit or a removal reaches only the row
// it was made on.
import { act } from 'react'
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
  useDraftTool: () => ({ id: 'family-law-separation', disclaimer: 'Guidance only.' }),
}))
import WizardTab from './WizardTab'

;(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true

let root: Root
let host: HTMLDivElement
mountEachTest((r, h) => { root = r; host = h })
const sameKeyWarnings = sameKeyWarningsEachTest()

const draft = (change: Partial<WillDraftDetail>): WillDraftDetail => ({ ...completeDraft({ matter_id: 'm1', meta: {} } as unknown as WillDraftDetail), ...change })
const person = (full_name: string) => ({ id: 'dup', full_name, address: '', relationship: null })
const cases: { step: WillDraftDetail['wizard_state']['current_step']; field: string; remove: string; doc: () => WillDraftDetail; texts: (d: WillDraftDetail) => string[] }[] = [
  {
    step: 'executors', field: 'wd-executor-1-name', remove: 'Remove executor 2',
    doc: () => draft({ executors: ['First', 'Second'].map((n) => ({ ...person(n), is_primary: true, is_substitute: false, is_professional: false })) }),
    texts: (d) => d.executors.map((e) => e.full_name),
  },
  {
    step: 'guardians', field: 'wd-guardian-1-name', remove: 'Remove guardian 2',
    doc: () => draft({ guardians: ['First', 'Second'].map((n) => ({ ...person(n), for_minor_names: [] })) }),
    texts: (d) => d.guardians.map((g) => g.full_name),
  },
  {
    step: 'specific_gifts', field: 'wd-gift-1-description', remove: 'Remove gift 2',
    doc: () => draft({ specific_gifts: ['First', 'Second'].map((description) => ({ id: 'dup', description, beneficiary_name: 'Aoife', fails_if_predeceases: true })) }),
    texts: (d) => d.specific_gifts.map((g) => g.description),
  },
]

describe('wizard entries that share an id', () => {
  it.each(cases)('$step: an edit or a removal reaches only its own row', async ({ step, field, remove, doc, texts }) => {
    current = doc()
    current = { ...current, wizard_state: { ...current.wizard_state, current_step: step } }
    redraw = () => root.render(<MemoryRouter><WizardTab /></MemoryRouter>)
    await act(async () => redraw())
    expect(sameKeyWarnings()).toEqual([])
    await enterValue(host.querySelector(`#${field}`) as HTMLInputElement, 'Edited')
    expect(texts(current)).toEqual(['First', 'Edited'])
    await act(async () => (host.querySelector(`button[aria-label="${remove}"]`) as HTMLButtonElement).click())
    expect(texts(current)).toEqual(['First'])
  })
})
