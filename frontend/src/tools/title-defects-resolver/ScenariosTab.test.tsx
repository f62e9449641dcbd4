import { act, createElement, type ComponentType } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { expectListShowsEachAnswer } from '../../lib/testListAnswers'
import { buttonNamed, screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({ tdrApi: { listScenarios: vi.fn(), saveScenario: vi.fn(), runScenario: vi.fn() } }))
const farmApi = vi.hoisted(() => ({ aftApi: { listScenarios: vi.fn(), saveScenario: vi.fn(), runScenario: vi.fn() } }))
vi.mock('sonner', () => ({ toast }))
vi.mock('./api', () => api)
vi.mock('../agricultural-farm/api', () => farmApi)
vi.mock('./kit', async () => ({ tdrKit: { fail: (await import('../../lib/failToast')).reasonToast } }))
vi.mock('../agricultural-farm/kit', async () => ({ farmKit: { fail: (await import('../../lib/failToast')).fixedToast } }))
import { ScenariosTab } from './ScenariosTab'
import { ScenariosTab as FarmScenariosTab } from '../agricultural-farm/ScenariosTab'
import type { TabProps } from './tabs'

const { screen } = screenEachTest()

describe('ScenariosTab saved scenarios', () => {
  // A failed read gives the back end's reason as the toast.
  it('shows each answer as it is', async () => {
    const reason = 'Database error: disk I/O error'
    await expectListShowsEachAnswer({ root: screen.root, read: api.tdrApi.listScenarios, screen: createElement(ScenariosTab, { matterId: 'm1', detail: { defects: [] } } as unknown as TabProps),
      rows: [{ id: 's1', label: 'Indemnity, 6 weeks' }], row: 'Indemnity, 6 weeks', empty: 'No saved scenarios yet.', toastError: toast.error, said: [reason], reason })
  })
})

describe("the farm's saved scenarios card", () => {
  // The card says what the read answered: the scenarios, that there are
  // none, or, in the farm's own words, that they could not be read, with
  // "Try again".
  it.each<[string, () => Promise<unknown>, string, string[]]>([
    ['listed', async () => [{ id: 's1', label: 'Waive the right of way', result_json: null }], 'Waive the right of way', ['No saved scenarios yet.', 'could not be read']],
    ['none', async () => [], 'No saved scenarios yet.', ['could not be read']],
    ['unread', async () => Promise.reject('Database error: disk I/O error'), 'The saved scenarios could not be readTry again', ['No saved scenarios yet.', 'disk I/O']],
  ])('%s', async (_name, answer, shown, absent) => {
    farmApi.aftApi.listScenarios.mockImplementation(answer)
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client },
      createElement(FarmScenariosTab as unknown as ComponentType<TabProps>, { matterId: 'm1', detail: { defects: [] } } as unknown as TabProps))))
    const card = () => [...document.querySelectorAll('[data-testid="aft-scenarios"] > *')].find((c) => c.textContent?.startsWith('Saved scenarios'))?.textContent ?? ''
    await vi.waitFor(() => expect(card()).toContain(shown))
    for (const text of absent) expect(card()).not.toContain(text)
  })

  it('reads the scenarios again on "Try again"', async () => {
    farmApi.aftApi.listScenarios.mockRejectedValueOnce('Database error: disk I/O error').mockResolvedValue([{ id: 's1', label: 'Waive the right of way', result_json: null }])
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client },
      createElement(FarmScenariosTab as unknown as ComponentType<TabProps>, { matterId: 'm1', detail: { defects: [] } } as unknown as TabProps))))
    await vi.waitFor(() => buttonNamed('Try again'))
    await act(async () => buttonNamed('Try again').click())
    const text = () => document.querySelector('[data-testid="aft-scenarios"]')?.textContent ?? ''
    await vi.waitFor(() => expect(text()).toContain('Waive the right of way'))
    expect(text()).not.toContain('could not be read')
  })
})

describe('the what-if result card of both registers', () => {
  // A later run that fails is told, and the earlier run's card does not
  // stay on screen as though it were this run's answer.
  it.each([
    ['title defects', ScenariosTab as ComponentType<TabProps>, api.tdrApi, 'tdr-scenario-result'],
    ['farm', FarmScenariosTab as unknown as ComponentType<TabProps>, farmApi.aftApi, 'aft-scenario-result'],
  ])('%s: a failed run leaves no earlier result standing', async (_tool, Tab, calls, card) => {
    const defect = { id: 'd1', defect_key: 'boundary', title: 'Boundary discrepancy', status: 'open', risk_level: 'high' }
    const answer = { scenario_id: 's1', label: 'First run', input_summary: '{}', recommended_actions: ['Address Boundary discrepancy [high]: requires resolution'],
      risk_summary: '1 open defects, 0 critical after scenario adjustments', estimated_completion_risk: 'medium', defect_count: 1, open_defect_count: 1, critical_defect_count: 0 }
    calls.listScenarios.mockResolvedValue([])
    calls.saveScenario.mockImplementation(async (s: { id: string }) => s)
    calls.runScenario.mockResolvedValueOnce(answer).mockRejectedValueOnce('Database error: disk I/O error')
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client },
      createElement(Tab, { matterId: 'm1', detail: { defects: [defect] } } as unknown as TabProps)))))
    const shown = () => document.querySelector(`[data-testid="${card}"]`)
    await act(async () => buttonNamed('Run scenario').click())
    await vi.waitFor(() => expect(shown()?.textContent).toContain('First run'))
    expect(shown()?.textContent).toContain('[High]: requires resolution')
    await act(async () => buttonNamed('Run scenario').click())
    await vi.waitFor(() => expect(toast.error).toHaveBeenCalled())
    await vi.waitFor(() => expect(buttonNamed('Run scenario').disabled).toBe(false))
    expect(shown()).toBeNull()
  })
})

describe("the farm's what-if analyser", () => {
  // A label of spaces names no scenario: the user is told, and nothing is
  // saved or run.
  it('refuses a label of spaces and saves nothing', async () => {
    farmApi.aftApi.listScenarios.mockResolvedValue([])
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client },
      createElement(FarmScenariosTab as unknown as ComponentType<TabProps>, { matterId: 'm1', detail: { defects: [] } } as unknown as TabProps))))
    const label = document.getElementById('aft-sc-label') as HTMLInputElement
    expect(label.value).toBe('Farm completion scenario')
    await act(async () => {
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(label, '   ')
      label.dispatchEvent(new Event('input', { bubbles: true }))
    })
    await act(async () => buttonNamed('Run scenario').click())
    expect(toast.error).toHaveBeenCalledWith('Enter a scenario label')
    expect(farmApi.aftApi.saveScenario).not.toHaveBeenCalled()
    expect(farmApi.aftApi.runScenario).not.toHaveBeenCalled()
  })

  // Only the defects still to be dealt with can be waived, each standing
  // for its key, and not while every risk is taken as resolved; a scenario
  // that could not be saved is not run.
  it('offers the open defects to waive and runs nothing when the save fails', async () => {
    const defects = [['open', 'Right of way'], ['investigating', 'Forestry licence'], ['escalated', 'Boundary'], ['resolved', 'Septic tank'], ['waived', 'Old lease']]
      .map(([status, title], i) => ({ id: `d${i}`, defect_key: `key_${status}`, title, status, risk_level: 'high' }))
    farmApi.aftApi.listScenarios.mockResolvedValue([])
    farmApi.aftApi.saveScenario.mockRejectedValue('Database error: disk I/O error')
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client },
      createElement(FarmScenariosTab as unknown as ComponentType<TabProps>, { matterId: 'm1', detail: { defects } } as unknown as TabProps))))
    const fieldset = document.querySelector('[data-testid="aft-scenarios"] fieldset')!
    expect(fieldset.querySelector('legend')?.textContent).toBe('Waive specific risks in this scenario')
    const boxes = [...fieldset.querySelectorAll('label')]
    expect(boxes.map((b) => b.textContent)).toEqual(['Right of way', 'Forestry licence', 'Boundary'])
    await act(async () => boxes[1].querySelector('input')!.click())
    const simulate = [...document.querySelectorAll('label')].find((l) => l.textContent === 'Simulate all farm risks resolved')!.querySelector('input')!
    await act(async () => simulate.click())
    expect(boxes.map((b) => b.querySelector('input')!.disabled)).toEqual([true, true, true])
    await act(async () => buttonNamed('Run scenario').click())
    await vi.waitFor(() => expect(toast.error).toHaveBeenCalledWith('Scenario analysis failed'))
    expect(JSON.parse(farmApi.aftApi.saveScenario.mock.calls[0][0].input_json)).toEqual({ waive_defect_keys: ['key_investigating'], simulate_all_resolved: true })
    expect(farmApi.aftApi.runScenario).not.toHaveBeenCalled()
    await vi.waitFor(() => expect(buttonNamed('Run scenario').disabled).toBe(false))
  })
})

describe("the farm's what-if result card", () => {
  // The card reads viable only when the run leaves nothing open, and adds
  // the critical count to the open risks only when there are any; the risk
  // badge is the run's estimate, in words.
  it.each([
    ['nothing left open', { open_defect_count: 0, critical_defect_count: 0, estimated_completion_risk: 'low' }, ['Completion viable', 'Low', 'Open risks: 0 of 3'], ['Completion at risk', 'critical']],
    ['open risks, one critical', { open_defect_count: 2, critical_defect_count: 1, estimated_completion_risk: 'critical' }, ['Completion at risk', 'Critical', 'Open risks: 2 of 3 · 1 critical'], ['Completion viable']],
    ['open risks, none critical', { open_defect_count: 2, critical_defect_count: 0, estimated_completion_risk: 'high' }, ['Completion at risk', 'High', 'Open risks: 2 of 3'], ['Completion viable', 'critical']],
  ])('%s', async (_name, counts, shown, absent) => {
    farmApi.aftApi.listScenarios.mockResolvedValue([])
    farmApi.aftApi.saveScenario.mockImplementation(async (s: { id: string }) => s)
    farmApi.aftApi.runScenario.mockResolvedValue({ scenario_id: 's1', label: 'Farm completion scenario', input_summary: '{}', recommended_actions: ['Obtain the forestry licence'],
      risk_summary: 'After scenario adjustments', defect_count: 3, ...counts })
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client },
      createElement(FarmScenariosTab as unknown as ComponentType<TabProps>, { matterId: 'm1', detail: { defects: [] } } as unknown as TabProps))))
    await act(async () => buttonNamed('Run scenario').click())
    const card = () => document.querySelector('[data-testid="aft-scenario-result"]')
    await vi.waitFor(() => expect(card()).not.toBeNull())
    const lines = [...card()!.querySelectorAll('p, span, div, li')].map((e) => e.textContent)
    for (const text of shown) expect(lines).toContain(text)
    for (const text of absent) expect(card()!.textContent).not.toContain(text)
    expect(farmApi.aftApi.runScenario).toHaveBeenCalledWith(farmApi.aftApi.saveScenario.mock.calls[0][0].id)
  })
})

describe('the title what-if result', () => {
  // Aborting the transaction never leaves completion viable, however few
  // defects it leaves open; any other strategy does unless a critical one stays.
  it.each([
    ['indemnity', 'medium', 'Completion viable'],
    ['indemnity', 'critical', 'Completion at risk'],
    ['abort', 'medium', 'Completion at risk'],
    ['abort', 'low', 'Completion at risk'],
  ])('%s leaving %s risk reads %j', async (strategy, risk, shown) => {
    const defect = { id: 'd1', defect_key: 'boundary', title: 'Boundary discrepancy', status: 'open', risk_level: 'medium' }
    api.tdrApi.listScenarios.mockResolvedValue([])
    api.tdrApi.saveScenario.mockImplementation(async (s: { id: string }) => ({ ...s, id: 's1' }))
    api.tdrApi.runScenario.mockResolvedValue({ scenario_id: 's1', label: 'Run', input_summary: '{}', recommended_actions: [], risk_summary: '1 open defects, 0 critical after scenario adjustments',
      estimated_completion_risk: risk, defect_count: 1, open_defect_count: 1, critical_defect_count: risk === 'critical' ? 1 : 0 })
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client },
      createElement(ScenariosTab, { matterId: 'm1', detail: { defects: [defect] } } as unknown as TabProps)))))
    const select = document.getElementById('tdr-sc-strategy') as HTMLSelectElement
    await act(async () => {
      select.value = strategy
      select.dispatchEvent(new Event('change', { bubbles: true }))
    })
    await act(async () => buttonNamed('Run scenario').click())
    const card = () => document.querySelector('[data-testid="tdr-scenario-result"]')?.textContent ?? ''
    await vi.waitFor(() => expect(card()).toContain('Strategy:'))
    expect(card()).toContain(shown)
    expect(card()).not.toContain(shown === 'Completion viable' ? 'Completion at risk' : 'Completion viable')
  })
})

describe('the title what-if over defects of one kind', () => {
  // Two defects added by hand are both "manual": the run asks to clear
  // neither, and the card says the chosen one is still counted as open.
  it('clears neither and says so', async () => {
    const defects = [
      { id: 'd1', defect_key: 'manual', title: 'Old right of way', status: 'open', risk_level: 'medium' },
      { id: 'd2', defect_key: 'manual', title: 'Unregistered easement', status: 'open', risk_level: 'critical' },
    ]
    api.tdrApi.listScenarios.mockResolvedValue([])
    api.tdrApi.saveScenario.mockImplementation(async (s: { id: string }) => ({ ...s, id: 's1' }))
    api.tdrApi.runScenario.mockResolvedValue({ scenario_id: 's1', label: 'Run', input_summary: '{}', recommended_actions: [], risk_summary: '2 open defects, 1 critical after scenario adjustments',
      estimated_completion_risk: 'critical', defect_count: 2, open_defect_count: 2, critical_defect_count: 1 })
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client },
      createElement(ScenariosTab, { matterId: 'm1', detail: { defects } } as unknown as TabProps)))))
    await act(async () => buttonNamed('Run scenario').click())
    const card = () => document.querySelector('[data-testid="tdr-scenario-result"]')?.textContent ?? ''
    await vi.waitFor(() => expect(card()).toContain('Strategy:'))
    expect(JSON.parse(api.tdrApi.saveScenario.mock.calls.at(-1)![0].input_json).waive_defect_keys).toEqual([])
    expect(card()).toContain('Other open defects are of the same kind (Manual), so this model counts Old right of way as still open.')
  })
})
