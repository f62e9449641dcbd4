// Each workspace that holds its document with `useStoredDocument` makes its
// actions on the stored copy (an import, a sample, a preview, a detection)
// through the document's own `saveWaitingEdit`: after a save that failed the
// edit is still to be stored, and while it cannot be the action is not made.
// A workspace that checked "pending or saving" for itself made the action on
// the copy without the edit, and its answer took the edit's place. The
// document here stands after a failed save and cannot be stored still; a
// workspace over the tool document (`useToolDocument`) is handed the same.
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { act, createElement, type ReactNode } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { beforeEach, describe, expect, it, vi } from 'vitest'
import { buttonNamed, screenEachTest } from '../../lib/testRoot'

const doc = vi.hoisted(() => ({
  value: null as unknown, status: 'error', savedAt: null, loading: false, loadError: null, absent: false,
  edit: () => {}, saveNow: async () => null, saveWaitingEdit: (() => Promise.resolve()) as () => Promise<void>,
  replace: () => {}, reload: async () => null, refresh: async () => {},
}))
// What a tab was handed, by the name of its prop.
const handed = vi.hoisted(() => ({ props: {} as Record<string, unknown> }))
const made = vi.hoisted(() => ({ action: (() => {}) as (...args: unknown[]) => unknown }))
// The tool document over it, made once for each test's document.
const tool = vi.hoisted(() => ({ held: null as unknown }))
vi.mock('./useToolDocument', async (importOriginal) => ({
  ...(await importOriginal<object>()), useStoredDocument: () => doc,
  useToolDocument: ({ matterId }: { matterId: string }) => (tool.held ??= {
    matterId, matter: null, detail: doc.value, evaluation: null, saveStatus: doc.status, loading: false, error: null, loadError: null,
    updateDetail: doc.edit, saveNow: doc.saveNow, saveWaitingEdit: () => doc.saveWaitingEdit(), refreshDetail: async () => {},
    evaluationError: null, evaluationRetrying: false, retryEvaluation: () => {},
  }),
}))
vi.mock('../../providers/ProfileProvider', () => ({ useSession: () => ({ profileId: 'p1', isMaster: true }) }))
vi.mock('./ToolWorkspaceFrame', async (importOriginal) => ({ ...(await importOriginal<object>()), default: ({ children }: { children: ReactNode }) => children }))
vi.mock('./MatterContextBanner', () => ({ default: () => null }))
vi.mock('sonner', () => ({ toast: Object.assign(vi.fn(), { success: vi.fn(), error: vi.fn(), warning: vi.fn(), info: vi.fn() }) }))
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: {} }), useSettingsReadFailureToast: () => undefined }))
vi.mock('../../lib/matterQueries', async (importOriginal) => ({ ...(await importOriginal<object>()), useMatter: () => ({ data: undefined }) }))
vi.mock('../../api/toolData', () => ({ getToolData: async () => ({ stored: true }) }))
// A tab that only keeps the props it was given.
const probe = vi.hoisted(() => (props: Record<string, unknown>) => { handed.props = props; return null })
vi.mock('./documents', async (importOriginal) => ({ ...(await importOriginal<object>()), GenerateTab: probe }))
vi.mock('../drafting/documents', () => ({
  categories: [], customBlankStart: '', generatedKey: (t: string, m: string) => ['generated', t, m],
  useFavourite: () => () => {}, useMatterFields: () => ({ data: [] }), useWdTemplates: () => ({ query: { data: [], isError: false, refetch: () => {} } }),
}))
vi.mock('../drafting/exportButtons', () => ({ DocumentExportButtons: () => null }))
// The farm overview's entitlements card, without the register's overview around it.
vi.mock('../defectRegister/OverviewTab', () => ({ RegisterOverviewTab: ({ panel }: { panel: ReactNode }) => panel }))
vi.mock('../../tools/leasehold-mud/OverviewTab', () => ({ OverviewTab: probe }))
vi.mock('../../tools/contract-for-sale/OverviewTab', () => ({ default: probe }))
vi.mock('../../tools/closing-statement/CsOverviewTab', () => ({ OverviewTab: probe }))
vi.mock('../../tools/contract-for-sale/api', async (importOriginal) => ({ ...(await importOriginal<object>()), getContractTemplatePath: async () => null }))
vi.mock('../../tools/stamp-duty/api', async (importOriginal) => ({
  ...(await importOriginal<object>()), loadSampleData: (...args: unknown[]) => made.action(...args),
  getMatterContext: async () => [], getRateTable: () => new Promise(() => {}), calculate: () => new Promise(() => {}),
}))
vi.mock('../../tools/matter-intake/api', async (importOriginal) => ({
  ...(await importOriginal<object>()), getPreviewHtml: (...args: unknown[]) => made.action(...args), evaluate: () => new Promise(() => {}),
}))
vi.mock('../../tools/closing-statement/api', async (importOriginal) => ({
  ...(await importOriginal<object>()), calculate: () => new Promise(() => {}),
}))
vi.mock('../../tools/inheritance-tax/api', async (importOriginal) => {
  const real = await importOriginal<typeof import('../../tools/inheritance-tax/api')>()
  const action = (...args: unknown[]) => made.action(...args)
  return { ...real, itApi: { ...real.itApi, calculate: action, loadSampleData: action, exportZip: action, getMatterContext: async () => [] } }
})
vi.mock('../../tools/agricultural-farm/api', async (importOriginal) => {
  const real = await importOriginal<typeof import('../../tools/agricultural-farm/api')>()
  const entitlements = { total_hectares_declared: 10, total_hectares_folio: null, lpis_parcels: [], bps_entitlements: [], single_farm_payment_ref: null, nitrates_zone: null, forestry_present: false, forestry_licence_ref: null, notes: null }
  return { ...real, aftApi: { ...real.aftApi, getEntitlements: async () => entitlements, saveEntitlements: (...args: unknown[]) => made.action(...args) } }
})
import type { RegisterDetail } from '../defectRegister/types'
import { DraftToolProvider, WdProvider, type DraftingTool } from '../drafting/DraftContext'
import GenerateTab from '../drafting/GenerateTab'
import { OverviewTab as FarmOverview } from '../../tools/agricultural-farm/OverviewTab'
import { ItProvider } from '../../tools/inheritance-tax/ItContext'
import { ExportTab as EstateExport, OverviewTab as EstateOverview } from '../../tools/inheritance-tax/tabs'
import { RegisterWorkspace, type RegisterBinding } from '../defectRegister/Workspace'
import ClosingStatementWorkspace from '../../tools/closing-statement/ClosingStatementWorkspace'
import { newDocument } from '../../tools/closing-statement/rules'
import ContractWorkspace from '../../tools/contract-for-sale/ContractWorkspace'
import LmudWorkspace from '../../tools/leasehold-mud/LmudWorkspace'
import { completeDetail } from '../../tools/leasehold-mud/model'
import IntakeWorkspace from '../../tools/matter-intake/IntakeWorkspace'
import StampDutyWorkspace from '../../tools/stamp-duty/StampDutyWorkspace'

const { screen } = screenEachTest()

// The way a tab uses what it was handed: the action goes to the back end once the edit is stored.
const throughProp = (prop: string) => async () => {
  await vi.waitFor(() => expect(handed.props[prop]).toBeTypeOf('function'))
  const step = handed.props[prop] as () => Promise<void>
  await step().then(() => { void made.action() }).catch(() => undefined)
}
const register = { kit: { toolId: 'title-defects-resolver', mark: 'tdr', api: { getDetail: async () => null }, fail: () => {} }, save: async (d: unknown) => d, afterAction: 'reload', loadProblem: () => null, investigation: {}, defects: {}, screens: { overview: probe } } as unknown as RegisterBinding<RegisterDetail>
const contract = { summary: { id: 'm1', title: 'Purchase', referenceNumber: 'R-1', status: 'draft', completionPct: 0 }, data: {} }
const stampDuty = { matter_id: 'm1', meta: { simple_view: false, execution_date: null }, scenarios: [], properties: [], parties: [], updated_at: 'stored' }
const intake = { clients: [], matter_scope: { category_label: 'Litigation', description: '', urgency: null, matter_type: 'litigation_general' }, property: null, meta: { vulnerable_client: false }, conflicts: { status: 'clear' }, fees: { fee_estimate_eur: null }, dates: {}, notes: '', aml: { items: [], pep_screening: false, sanctions_screening: false, cdd_pathway: null } }

const estate = { matter_id: 'm1', deceased: { full_name: 'Séamus Ó Briain', date_of_death: '2025-01-31' }, surviving_spouse: null, meta: { estate_type: 'testate' }, beneficiaries: [], assets: [], lifetime_gifts: [], calculation: null, updated_at: '1' }
const inEstate = (tab: () => ReactNode) => () => createElement(ItProvider, { matterId: 'm1', children: tab() })
// The will drafter's and family law's Generate tab (the same tab over each tool's commands).
const drafter = { id: 'will-drafter', idPrefix: 'wd', api: { generateDocument: (...args: unknown[]) => made.action(...args), generateCustomBlank: (...args: unknown[]) => made.action(...args) } } as unknown as DraftingTool
const drafting = () => createElement(DraftToolProvider, { tool: drafter, children: createElement(WdProvider, { matterId: 'm1', children: createElement(GenerateTab) }) })
const generated = (run: (props: Record<string, unknown>) => Promise<unknown>) => async () => {
  await vi.waitFor(() => expect(handed.props.generateFromTemplate).toBeTypeOf('function'))
  await act(async () => { void run(handed.props).catch(() => undefined) })
}
const clicking = (label: string) => async () => {
  await vi.waitFor(() => buttonNamed(label))
  await act(async () => buttonNamed(label).click())
}
const farm = { defects: [], investigation_items: [], entitlements: null }

const cases: Array<{ name: string; path: string; value: unknown; screen: () => ReactNode; attempt: () => Promise<void> }> = [
  { name: 'the title defects and farm register (a detection, an import)', path: '/matters/m1', value: { defects: [], investigation_items: [] }, screen: () => createElement(RegisterWorkspace, { binding: register, matterId: 'm1' }), attempt: throughProp('saveWaitingEdit') },
  { name: 'the leasehold file (an upload, a generation)', path: '/matters/m1', value: completeDetail({ matter_id: 'm1' } as never), screen: () => createElement(LmudWorkspace, { matterId: 'm1' }), attempt: throughProp('saveWaitingEdit') },
  { name: 'the contract for sale (the sample, the documents)', path: '/matters/m1', value: contract, screen: () => createElement(ContractWorkspace, { matterId: 'm1' }), attempt: throughProp('saveWaitingEdit') },
  { name: 'the closing statement (an import, the sample, a version)', path: '/matters/m1', value: newDocument('m1'), screen: () => createElement(ClosingStatementWorkspace, { matterId: 'm1' }), attempt: throughProp('flush') },
  { name: 'the stamp duty calculation (the sample)', path: '/matters/m1', value: stampDuty, screen: () => createElement(StampDutyWorkspace, { matterId: 'm1' }), attempt: async () => {
    await vi.waitFor(() => buttonNamed('Load sample'))
    await act(async () => buttonNamed('Load sample').click())
  } },
  // The preview is asked for as the tab opens, and again by "Refresh".
  { name: 'the intake (the preview)', path: '/matters/m1/preview', value: intake, screen: () => createElement(IntakeWorkspace, { matterId: 'm1' }), attempt: async () => {
    await vi.waitFor(() => expect(buttonNamed('Refresh').disabled).toBe(false))
    await act(async () => buttonNamed('Refresh').click())
  } },
  { name: 'the estate (a recalculation)', path: '/matters/m1', value: estate, screen: inEstate(() => createElement(EstateOverview)), attempt: clicking('Calculate now') },
  { name: 'the estate (the sample)', path: '/matters/m1', value: estate, screen: inEstate(() => createElement(EstateOverview)), attempt: clicking('Load sample estate') },
  { name: 'the estate (an export)', path: '/matters/m1', value: estate, screen: inEstate(() => createElement(EstateExport)), attempt: clicking('Export ZIP package') },
  { name: 'the drafted document (a generation from a template)', path: '/matters/m1', value: { matter_id: 'm1', updated_at: '1' }, screen: drafting,
    attempt: generated((p) => (p.generateFromTemplate as (t: string, h: string) => Promise<unknown>)('t1', '<p>Draft</p>')) },
  { name: 'the drafted document (a custom blank)', path: '/matters/m1', value: { matter_id: 'm1', updated_at: '1' }, screen: drafting,
    attempt: generated((p) => (p.custom as { generate: (t: string, h: string) => Promise<unknown> }).generate('Deed', '<p>Deed</p>')) },
  { name: 'the farm entitlements (a validation)', path: '/matters/m1', value: farm, attempt: clicking('Validate LPIS / BISS'),
    screen: () => createElement(FarmOverview, { matterId: 'm1', detail: farm, edit: doc.edit, saveNow: doc.saveNow, saveWaitingEdit: () => doc.saveWaitingEdit(), reload: async () => {}, options: null, holdOptions: () => {} } as never) },
]

describe('an action after a failed autosave', () => {
  beforeEach(() => { handed.props = {}; tool.held = null })
  it.each(cases)('in $name stores the edit first, and is not made while it cannot be', async ({ path, value, screen: workspace, attempt }) => {
    doc.value = value
    const step = vi.fn(() => Promise.reject(new Error('Database error: disk I/O error')))
    doc.saveWaitingEdit = step
    const action = vi.fn(() => new Promise(() => {}))
    made.action = action
    const client = new QueryClient({ defaultOptions: { queries: { retry: false }, mutations: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(MemoryRouter, { initialEntries: [path] }, workspace()))))
    // Only what the action sends counts (the contract sends a waiting edit as its tab opens too).
    const earlier = step.mock.calls.length
    action.mockClear()
    await attempt()
    await vi.waitFor(() => expect(step.mock.calls.length - earlier + action.mock.calls.length).toBeGreaterThan(0))
    await act(async () => { await Promise.allSettled(step.mock.results.map((r) => r.value)) })
    expect(step.mock.calls.length).toBeGreaterThan(earlier)
    expect(action).not.toHaveBeenCalled()
  })
})
