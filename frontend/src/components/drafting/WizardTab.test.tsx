// The wizard over the draft in memory: its eight steps named in order, what
// a hidden field held stays in the draft, a stored funeral preference the
// select does not offer stays stored, "Back" marks the step it leaves, and
// "Save draft" on the review step stays there.
import { act } from 'react'
import type { Root } from 'react-dom/client'
import { MemoryRouter } from 'react-router-dom'
import { describe, expect, it, vi } from 'vitest'
import { mountEachTest } from '../../lib/testRoot'
import type { WillDraftDetail, WizardStep } from './records'
import { completeDraft } from './model'

const toasts = vi.hoisted(() => ({ success: [] as string[], error: [] as string[] }))
vi.mock('sonner', () => ({
  toast: { success: (t: string) => { toasts.success.push(t) }, error: (t: string) => { toasts.error.push(t) } },
}))

// The disclaimer over the wizard reads the firm's settings; none are held here.
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: null }) }))

let current: WillDraftDetail
let redraw = () => {}
vi.mock('./DraftContext', () => ({
  useWd: () => ({ matterId: 'm1', detail: current, saveStatus: 'idle', updateDetail: (change: (d: WillDraftDetail) => WillDraftDetail) => { current = change(current); redraw() } }),
  useDraftTool: () => ({ id: 'family-law-separation', disclaimer: 'Practice aid only.' }),
}))
import WizardTab from './WizardTab'

;(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true

let root: Root
let host: HTMLDivElement
mountEachTest((r, h) => { root = r; host = h })

function open(d: WillDraftDetail) {
  current = d
  redraw = () => root.render(<MemoryRouter><WizardTab /></MemoryRouter>)
  return act(async () => redraw())
}

const draft = (change: (d: WillDraftDetail) => WillDraftDetail = (d) => d) =>
  change(completeDraft({ matter_id: 'm1', meta: {} } as unknown as WillDraftDetail))

const atStep = (step: WizardStep) => draft((d) => ({ ...d, wizard_state: { ...d.wizard_state, current_step: step } }))

async function choose(id: string, value: string) {
  const select = host.querySelector(`#${id}`) as HTMLSelectElement
  await act(async () => {
    Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value')!.set!.call(select, value)
    select.dispatchEvent(new Event('change', { bubbles: true }))
  })
}

async function type(id: string, value: string) {
  const input = host.querySelector(`#${id}`) as HTMLInputElement
  await act(async () => {
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(input, value)
    input.dispatchEvent(new Event('input', { bubbles: true }))
  })
}

async function press(name: string) {
  const el = [...host.querySelectorAll('button')].find((b) => b.getAttribute('aria-label') === name || b.textContent === name)
  expect(el, name).toBeTruthy()
  await act(async () => { el!.click() })
}

describe('WizardTab', () => {
  it('names the eight steps in their order on every step, marking the one the draft is on', async () => {
    const labels = ['Testator', 'Executors', 'Guardians', 'Specific gifts', 'Residuary', 'Funeral wishes', 'Additional', 'Review']
    const steps: WizardStep[] = ['testator', 'executors', 'guardians', 'specific_gifts', 'residuary', 'funeral', 'additional', 'review']
    for (const [i, step] of steps.entries()) {
      await open(atStep(step))
      const chips = [...host.querySelectorAll('ol[aria-label="Wizard steps"] > li')]
      expect(chips.map((c) => c.textContent), step).toEqual(labels)
      expect(chips.filter((c) => c.getAttribute('aria-current') === 'step').map((c) => c.textContent), step).toEqual([labels[i]])
    }
  })

  it('hides a field whose switch or mode is turned away but keeps what it held in the draft', async () => {
    const cases: {
      name: string; field: string; fill: () => Promise<void>; away: () => Promise<void>; kept: (d: WillDraftDetail) => unknown; value: unknown
    }[] = [
      {
        name: 'the mirror testator under another mode', field: 'wd-mirror-name',
        fill: async () => { await choose('wd-mode', 'mirror'); await type('wd-mirror-name', 'Máire Ní Bhriain') },
        away: () => choose('wd-mode', 'simple'),
        kept: (d) => d.mirror_testator, value: { full_name: 'Máire Ní Bhriain', address: '', is_married: true },
      },
      {
        name: 'the spouse once not married', field: 'wd-spouse',
        fill: async () => { await press('Married / civil partnership'); await type('wd-spouse', 'Pádraig Ó Briain') },
        away: () => press('Married / civil partnership'),
        kept: (d) => [d.testator.is_married, d.testator.spouse_name], value: [false, 'Pádraig Ó Briain'],
      },
    ]
    for (const c of cases) {
      await open(draft())
      expect(host.querySelector(`#${c.field}`), c.name).toBeNull()
      await c.fill()
      expect(host.querySelector(`#${c.field}`), c.name).not.toBeNull()
      await c.away()
      expect(host.querySelector(`#${c.field}`), c.name).toBeNull()
      expect(c.kept(current), c.name).toEqual(c.value)
    }
  })

  it('shows no funeral choice for a stored preference outside its three, and keeps it stored through an edit of the step', async () => {
    const funeral = atStep('funeral')
    await open({ ...funeral, funeral_wishes: { ...funeral.funeral_wishes, burial_or_cremation: 'sea_burial' } })
    const select = host.querySelector('#wd-burial') as HTMLSelectElement
    expect(select.value).toBe('')
    expect(select.selectedOptions[0]?.textContent).toBe('Select preference')
    await type('wd-location', 'Off Howth Head')
    expect(current.funeral_wishes).toMatchObject({ burial_or_cremation: 'sea_burial', location_preference: 'Off Howth Head' })
  })

  it('offers burial, cremation and no preference, stores the chosen name, and stores none when the choice is cleared', async () => {
    await open(atStep('funeral'))
    const select = host.querySelector('#wd-burial') as HTMLSelectElement
    expect([...select.options].map((o) => [o.value, o.textContent])).toEqual([
      ['', 'Select preference'], ['burial', 'Burial'], ['cremation', 'Cremation'], ['no_preference', 'No preference'],
    ])
    for (const [value, stored] of [['cremation', 'cremation'], ['no_preference', 'no_preference'], ['burial', 'burial'], ['', null]] as const) {
      await choose('wd-burial', value)
      expect(current.funeral_wishes.burial_or_cremation, value).toBe(stored)
    }
  })

  it('adds a residuary beneficiary with an empty share at the same place, whatever shares the stored draft gives', async () => {
    const cases: { name: string; names: string[]; shares: string[]; after: string[] }[] = [
      { name: 'a share for each', names: ['Mary Byrne'], shares: ['100%'], after: ['100%', ''] },
      { name: 'none, for equal shares', names: ['Mary Byrne', 'Seán Byrne'], shares: [], after: ['', '', ''] },
      { name: 'fewer shares than names', names: ['Mary Byrne', 'Seán Byrne'], shares: ['50%'], after: ['50%', '', ''] },
      { name: 'a share beyond the names', names: ['Mary Byrne'], shares: ['60%', '40%'], after: ['60%', '', '40%'] },
    ]
    for (const c of cases) {
      const at = atStep('residuary')
      await open({ ...at, residuary: { ...at.residuary, primary_beneficiaries: c.names, shares: c.shares } })
      await press('Add beneficiary')
      const added = c.names.length
      expect(current.residuary.primary_beneficiaries, c.name).toEqual([...c.names, ''])
      expect(current.residuary.shares, c.name).toEqual(c.after)
      expect((host.querySelector(`#wd-residue-${added}-share`) as HTMLInputElement).value, c.name).toBe('')
    }
  })

  it('names a residuary beneficiary whose share is empty or of spaces alone on the review step, and passes over a row with neither', async () => {
    const cases = [
      { names: ['Mary Byrne', 'Seán Byrne', 'Cian'], shares: ['  ', '50%', ''], want: 'Mary Byrne; Seán Byrne (50%); Cian' },
      { names: ['', 'Mary Byrne', ' '], shares: ['', '50%'], want: 'Mary Byrne (50%)' },
      { names: ['', 'Mary Byrne'], shares: [], want: 'Mary Byrne' },
    ]
    for (const c of cases) {
      const at = atStep('review')
      await open({ ...at, residuary: { ...at.residuary, primary_beneficiaries: c.names, shares: c.shares } })
      const residue = [...host.querySelectorAll('p')].find((p) => p.textContent === 'Residuary beneficiaries')?.nextElementSibling
      expect(residue?.textContent, c.want).toBe(c.want)
    }
  })

  it('marks the step "Back" leaves as completed though it was never checked, and keeps the review step on "Save draft"', async () => {
    await open(atStep('residuary'))
    await press('Back')
    expect(current.wizard_state.current_step).toBe('specific_gifts')
    expect(current.wizard_state.completed_steps).toEqual(['residuary'])
    expect(toasts.error).toEqual([])

    toasts.success.length = 0
    await open(atStep('review'))
    await press('Save draft')
    expect(current.wizard_state).toEqual(atStep('review').wizard_state)
    expect(toasts.success).toEqual(['Draft saved — proceed to Preview or Generate'])
    expect(host.textContent).toContain('Step 8 of 8')
  })
})
