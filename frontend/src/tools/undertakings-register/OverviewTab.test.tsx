// The overview's cards give the evaluation's figures once it is read, and
// no figure before then (or when it could not be read): never a 0 % or a
// 0 overdue the register did not answer.
import { act, createElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { describe, expect, it, vi } from 'vitest'
import { enterValue, screenEachTest } from '../../lib/testRoot'
import { newUndertaking } from './model'

const ur = vi.hoisted(() => ({ evaluation: null as unknown, undertakings: null as unknown[] | null, vendors: [] as string[], updateDetail: (() => {}) as (change: unknown) => void }))
vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), info: vi.fn() } }))
vi.mock('./api', () => ({ urApi: {} }))
vi.mock('./actions', () => ({ useUrActions: () => ({ open: vi.fn(), breach: vi.fn() }) }))
vi.mock('./UrContext', () => ({
  reasonToast: vi.fn(),
  useUr: () => ({
    matterId: 'm1', matter: { title: '12 Main St', reference: 'R1' }, actor: null, updateDetail: (change: unknown) => ur.updateDetail(change), refreshDetail: vi.fn(), saveWaitingEdit: vi.fn(),
    detail: {
      schema_version: 1, matter_id: 'm1', meta: { mode: 'quick', status: 'draft', catalog_version: '2026.1', deadlines: {}, simple_view: false },
      property: { address: '12 Main St', county: null, eircode: null, folios: [], tenure: null, property_type: null },
      parties: { vendor_names: ur.vendors, purchaser_names: [], vendor_solicitor: null, purchaser_solicitor: null, acting_for: null },
      undertakings: ur.undertakings ?? [newUndertaking('m1'), newUndertaking('m1')], created_at: '', updated_at: '',
    },
    evaluation: ur.evaluation,
  }),
}))
import OverviewTab from './OverviewTab'

const { screen } = screenEachTest()
const evaluation = { progress: { total: 2, active: 1, fulfilled: 1, overdue: 1, breached: 1, pct_complete: 50 }, action_required: [], warnings: [], readiness_pct: 62.6, suggest_full_mode: false }
const card = (label: string) => [...document.querySelectorAll('p')].find((p) => p.textContent === label)?.nextElementSibling?.textContent

describe('the undertakings overview cards', () => {
  it.each<[string, unknown, Record<string, string>, string]>([
    ['evaluation read', evaluation, { Readiness: '63%', Overdue: '1', Active: '1', 'Total undertakings': '2' }, '1 green · 1 amber · 2 red'],
    ['evaluation not read', null, { Readiness: '—', Overdue: '—', Active: '—', 'Total undertakings': '2' }, ''],
  ])('%s', async (_case, answer, cards, lights) => {
    ur.evaluation = answer
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(OverviewTab))))
    for (const [label, value] of Object.entries(cards)) expect(card(label)).toBe(value)
    expect(document.querySelector('[data-testid="ur-lights"]')?.textContent ?? '').toBe(lights)
  })
})

// The overdue card's empty line says what is empty: a register holding
// undertakings, none overdue, is not a register with none recorded.
describe('the overdue undertakings card with nothing overdue', () => {
  it.each<[string, unknown[] | null, string]>([
    ['undertakings recorded, none overdue', null, 'No undertakings are overdue.'],
    ['no undertakings recorded', [], 'No undertakings recorded yet.'],
  ])('%s', async (_case, undertakings, line) => {
    ur.evaluation = evaluation
    ur.undertakings = undertakings
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(OverviewTab))))
    const page = document.body.textContent ?? ''
    const lines = ['No undertakings are overdue.', 'No undertakings recorded yet.']
    expect(lines.filter((l) => page.includes(l))).toEqual([line])
    ur.undertakings = null
  })
})

// A name typed goes to the document, and its autosave, as it is typed, not
// only once the field is left; the text keeps the comma begun before the
// next name.
describe('the vendor names typed on the overview', () => {
  it('reach the document at each keystroke, split at commas', async () => {
    const sent: string[][] = []
    ur.updateDetail = (change) => {
      const next = (change as (d: { parties: { vendor_names: string[] } }) => { parties: { vendor_names: string[] } })({ parties: { vendor_names: ur.vendors } })
      ur.vendors = next.parties.vendor_names
      sent.push(ur.vendors)
    }
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(OverviewTab))))
    const field = document.getElementById('ur-vendors') as HTMLInputElement
    await enterValue(field, 'Ann Byrne, ')
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(OverviewTab))))
    expect(sent).toEqual([['Ann Byrne']])
    expect(field.value).toBe('Ann Byrne, ')
    await enterValue(field, 'Ann Byrne,  Tom Byrne ')
    expect(sent.at(-1)).toEqual(['Ann Byrne', 'Tom Byrne'])
    ur.vendors = []
    ur.updateDetail = () => {}
  })
})
