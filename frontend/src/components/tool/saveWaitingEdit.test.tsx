// Each workspace that holds its document with `useStoredDocument` makes its
// actions on the stored copy (an import, a sample, a preview, a detection)
// through the document's own `saveWaitingEdit`: after a save that failed the
// edit is still to be stored, and while it cannot be the action is not made.
// A workspace that checked "pending or saving" for itself made the action on
// the copy without the edit, and its answer took the edit's place. The
// document here stands after a failed save and cannot be stored still.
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
vi.mock('./useToolDocument', async (importOriginal) => ({ ...(await importOriginal<object>()), useStoredDocument: () => doc }))
vi.mock('./ToolWorkspaceFrame', async (importOriginal) => ({ ...(await importOriginal<object>()), default: ({ children }: { children: ReactNode }) => children }))
vi.mock('./MatterContextBanner', () => ({ default: () => null }))
vi.mock('sonner', () => ({ toast: Object.assign(vi.fn(), { success: vi.fn(), error: vi.fn(), warning: vi.fn(), info: vi.fn() }) }))
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: {} }) }))
vi.mock('../../lib/matterQueries', async (importOriginal) => ({ ...(await importOriginal<object>()), useMatter: () => ({ data: undefined }) }))
vi.mock('../../api/toolData', () => ({ getToolData: async () => ({ stored: true }) }))
// A tab that only keeps the props it was given.
const probe = vi.hoisted(() => (props: Record<string, unknown>) => { handed.props = props; return null })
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
import type { RegisterDetail } from '../defectRegister/types'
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
]

describe('an action after a failed autosave', () => {
  beforeEach(() => { handed.props = {} })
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
