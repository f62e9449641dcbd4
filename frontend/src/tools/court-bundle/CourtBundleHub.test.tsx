// The hub's Templates counter gives a figure only for templates it read: a
// failed read is said there, never shown as a firm with no templates. A new
// case keeps the mode chosen over the template's own, a template chosen sets
// the mode to its own, a case made but not set up leaves the hub and
// its form as they were, and the sample goes to the first case of a "DEMO-"
// reference, else the first case. The page opens with its line, title, text
// and disclaimer, the sample button after them, and asks for the case title
// with an example title. Each template tile names its court and counts its
// required sections.
import { act, createElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { beforeEach, describe, expect, it, vi } from 'vitest'
import { letPageRun } from '../../lib/testReads'
import { screenEachTest } from '../../lib/testRoot'

const bridge = vi.hoisted(() => ({ listTemplates: vi.fn(), getDetail: vi.fn(), saveDetail: vi.fn(), applyTemplate: vi.fn(), loadSampleData: vi.fn() }))
const held = vi.hoisted(() => ({ cases: [] as { id: string; title: string; reference: string | null; status: string; primary_tool_id: string }[], createMatter: vi.fn() }))
const toasts = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const told = vi.hoisted(() => ({ actionFailed: vi.fn() }))
vi.mock('sonner', () => ({ toast: toasts }))
vi.mock('./api', () => ({ courtBundleApi: bridge }))
vi.mock('./BundleContext', () => ({ actionFailed: told.actionFailed }))
vi.mock('../../lib/useMatters', () => ({ useMatters: () => ({ matters: held.cases, createMatter: held.createMatter }) }))
vi.mock('../../providers/ProfileProvider', () => ({ useProfile: () => ({ session: { profileId: 'p1', isMaster: true }, solicitorProfiles: [] }) }))
vi.mock('../../components/tool/HubCaseList', () => ({ HubCaseGrid: () => null }))
import CourtBundleHub from './CourtBundleHub'
import { locationProbe } from '../../lib/testRoot'

const { screen } = screenEachTest()
const reason = 'Database error: disk I/O error'
const template = { id: 't1', label: 'High Court motion', court_level: 'high_court', mode_default: 'quick', sections: [] }
const render = async () => {
  await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(CourtBundleHub), createElement(locationProbe((l) => { where = l })))))
  await letPageRun()
}
let where = ''
const button = (name: string) => [...document.querySelectorAll('button')].find((b) => b.textContent === name)!
const press = async (name: string) => { await act(async () => button(name).click()); await letPageRun() }
const bundleCase = (id: string, reference: string | null) => ({ id, title: `Case ${id}`, reference, status: 'active', primary_tool_id: 'court-bundle' })
const counter = () => document.querySelector('[data-testid="cb-count-templates"]')?.parentElement?.textContent

describe('the court bundle hub', () => {
  beforeEach(() => { held.cases = []; vi.clearAllMocks() })

  it('heads the page with its line, title, text and disclaimer, the sample button after them', async () => {
    bridge.listTemplates.mockResolvedValue([template])
    await render()
    const page = document.body.textContent ?? ''
    const at = ['Court Bundle Builder', 'Assemble a court bundle', 'Pick a template, import PDFs', 'This tool assists with court bundle assembly', 'Load sample (DEMO-08)', 'Bundle cases']
      .map((t) => page.indexOf(t))
    expect(at.every((i) => i >= 0)).toBe(true)
    expect(at).toEqual([...at].sort((a, b) => a - b))
  })

  it('asks for the case title with its example, then the optional reference and client name', async () => {
    bridge.listTemplates.mockResolvedValue([template])
    await render()
    const fields = [...document.querySelectorAll<HTMLInputElement>('[data-testid="cb-landing"] input')]
      .map((i) => [document.querySelector(`label[for="${i.id}"]`)?.textContent, i.placeholder])
    expect(fields).toEqual([['Case title', 'e.g. Halvorne v Dressick — Motion'], ['Reference (optional)', ''], ['Client name (optional)', '']])
  })

  it.each<[string, () => Promise<unknown>, string]>([
    ['read', async () => [template], 'Templates1'],
    ['read, with none', async () => [], 'Templates0'],
    ['being read', () => new Promise(() => {}), 'Templates—'],
    ['not read', () => Promise.reject(reason), 'Templates—Could not be read'],
  ])('counts its templates %s', async (_what, answer, shown) => {
    bridge.listTemplates.mockImplementation(answer)
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(CourtBundleHub))))
    await letPageRun()
    expect(counter()).toBe(shown)
  })

  it.each<[string, 'quick' | 'full', 'quick' | 'full', string[]]>([
    ['full over a quick template', 'full', 'quick', ['full', 'full']],
    ['full over a template applied as full', 'full', 'full', ['full']],
    ['quick, the template\'s own', 'quick', 'quick', ['quick']],
    ['quick over a template applied as full, as a judicial review is', 'quick', 'full', ['quick', 'quick']],
  ])('creates a case in %s', async (_what, chosen, applied, saved) => {
    bridge.listTemplates.mockResolvedValue([template])
    held.createMatter.mockResolvedValue({ id: 'm9' })
    const fresh = { matter_id: 'm9', meta: { mode: 'quick' } }
    bridge.getDetail.mockResolvedValue(fresh)
    bridge.saveDetail.mockImplementation(async (d: unknown) => d)
    bridge.applyTemplate.mockResolvedValue({ ...fresh, meta: { mode: applied } })
    await render()
    const title = document.getElementById('cb-new-title') as HTMLInputElement
    await act(async () => {
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(title, '  Halloran v Keane — Motion ')
      title.dispatchEvent(new Event('input', { bubbles: true }))
    })
    await press(chosen === 'full' ? 'Full mode' : 'Quick mode')
    await press('Open bundle workspace')
    expect(held.createMatter).toHaveBeenCalledWith(expect.objectContaining({ title: 'Halloran v Keane — Motion', matter_type: 'litigation_general', tool_ids: ['court-bundle'] }))
    expect(bridge.applyTemplate).toHaveBeenCalledWith('m9', 't1')
    expect(bridge.saveDetail.mock.calls.map(([d]) => d.meta.mode)).toEqual(saved)
    expect(where).toBe('/matters/m9/overview?tool=court-bundle')
  })

  it.each<[string, keyof typeof bridge]>([
    ['reading its bundle', 'getDetail'],
    ['saving its mode', 'saveDetail'],
    ['applying the template', 'applyTemplate'],
  ])('a failure %s after the case is made says why and keeps the hub and the form', async (_what, failing) => {
    bridge.listTemplates.mockResolvedValue([template])
    held.createMatter.mockResolvedValue({ id: 'm9' })
    const fresh = { matter_id: 'm9', meta: { mode: 'quick' } }
    bridge.getDetail.mockResolvedValue(fresh)
    bridge.saveDetail.mockImplementation(async (d: unknown) => d)
    bridge.applyTemplate.mockResolvedValue(fresh)
    bridge[failing].mockRejectedValue(reason)
    await render()
    const start = where
    const typed = [['cb-new-title', 'Halloran v Keane — Motion'], ['cb-new-ref', 'HC-2027-3'], ['cb-new-client', 'Aoife Halloran']]
    for (const [id, text] of typed) {
      const input = document.getElementById(id) as HTMLInputElement
      await act(async () => {
        Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(input, text)
        input.dispatchEvent(new Event('input', { bubbles: true }))
      })
    }
    await press('Open bundle workspace')
    expect(told.actionFailed).toHaveBeenCalledWith('Failed to create bundle case', reason)
    expect(where).toBe(start)
    expect(typed.map(([id]) => (document.getElementById(id) as HTMLInputElement).value)).toEqual(typed.map(([, text]) => text))
    expect(button('Open bundle workspace').disabled).toBe(false)
  })

  it('choosing a template whose own mode is full switches the mode buttons to full', async () => {
    bridge.listTemplates.mockResolvedValue([template, { ...template, id: 't2', label: 'Plenary', mode_default: 'full' }])
    await render()
    const pressed = () => [...document.querySelectorAll('[aria-label="Mode"] button[aria-pressed="true"]')].map((b) => b.textContent)
    expect(pressed()).toEqual(['Quick mode'])
    await act(async () => document.querySelectorAll<HTMLButtonElement>('[data-testid="cb-template-tile"]')[1].click())
    expect(pressed()).toEqual(['Full mode'])
    expect(document.body.textContent).toContain('Full mode includes all template sections.')
  })

  // Each tile names its court in words (a level the tool does not know as
  // stored) and counts only the required sections; the first template read
  // is chosen with its own mode, and the hint follows the mode.
  it('shows each template with its court and required sections, the first chosen with its own mode', async () => {
    const sections = (required: boolean[]) => required.map((r, i) => ({ key: `s${i}`, label: `S${i}`, required: r }))
    bridge.listTemplates.mockResolvedValue([
      { ...template, id: 'jr', label: 'Judicial review', court_level: 'high_court', mode_default: 'full', sections: sections([true, false, true, true]) },
      { ...template, id: 'cc', label: 'Circuit appeal', court_level: 'circuit_court', sections: sections([false, true]) },
      { ...template, id: 'dc', label: 'District summons', court_level: 'district_court', sections: sections([false]) },
      { ...template, id: 'ca', label: 'Appeal', court_level: 'court_of_appeal', sections: sections([true]) },
    ])
    await render()
    const tiles = () => [...document.querySelectorAll<HTMLButtonElement>('[data-testid="cb-template-tile"]')]
    expect(tiles().map((t) => [t.firstElementChild?.textContent, t.lastElementChild?.textContent, t.getAttribute('aria-pressed')])).toEqual([
      ['Judicial review', 'High Court · 3 required sections', 'true'],
      ['Circuit appeal', 'Circuit Court · 1 required sections', 'false'],
      ['District summons', 'District Court · 0 required sections', 'false'],
      ['Appeal', 'court_of_appeal · 1 required sections', 'false'],
    ])
    const pressed = () => [...document.querySelectorAll('[aria-label="Mode"] button[aria-pressed="true"]')].map((b) => b.textContent)
    expect(pressed()).toEqual(['Full mode'])
    expect(document.body.textContent).toContain('Full mode includes all template sections.')
    await act(async () => tiles()[1].click())
    await letPageRun()
    expect(pressed()).toEqual(['Quick mode'])
    expect(document.body.textContent).toContain('Quick mode includes required sections only.')
    expect(document.body.textContent).not.toContain('Full mode includes')
  })

  it('reads the templates again when one is chosen, keeping the choice and its mode', async () => {
    const plenary = { ...template, id: 't2', label: 'Plenary', mode_default: 'full' }
    bridge.listTemplates.mockResolvedValue([template, plenary])
    await render()
    const tiles = () => [...document.querySelectorAll<HTMLButtonElement>('[data-testid="cb-template-tile"]')]
    bridge.listTemplates.mockResolvedValue([template, plenary, { ...template, id: 't3', label: 'Judicial review' }])
    await act(async () => tiles()[1].click())
    await letPageRun()
    expect(tiles().map((t) => [t.firstElementChild?.textContent, t.getAttribute('aria-pressed')])).toEqual([['High Court motion', 'false'], ['Plenary', 'true'], ['Judicial review', 'false']])
    expect(counter()).toBe('Templates3')
    expect(document.body.textContent).toContain('Full mode includes all template sections.')
  })

  it.each<[string, ReturnType<typeof bundleCase>[], string | null]>([
    ['no case: nothing to load into', [], null],
    ['the first of a "DEMO-" reference', [bundleCase('m1', 'HC-2026-14'), bundleCase('m2', 'DEMO-08'), bundleCase('m3', 'DEMO-09')], 'm2'],
    ['the first case when none is "DEMO-"', [bundleCase('m1', 'HC-2026-14'), bundleCase('m2', null)], 'm1'],
  ])('loads the sample into %s', async (_what, cases, target) => {
    held.cases = cases
    bridge.listTemplates.mockResolvedValue([template])
    bridge.loadSampleData.mockResolvedValue({})
    await render()
    expect(button('Load sample (DEMO-08)').disabled).toBe(target === null)
    if (target === null) return
    await press('Load sample (DEMO-08)')
    expect(bridge.loadSampleData.mock.calls).toEqual([[target]])
    expect(toasts.success).toHaveBeenCalledWith(`Sample bundle loaded for Case ${target}`)
    expect(where).toBe(`/matters/${target}/overview?tool=court-bundle`)
  })
})
