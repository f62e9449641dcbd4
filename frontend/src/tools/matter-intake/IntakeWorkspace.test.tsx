// A stored checklist may name one key twice (the records accept any keys):
// on the intake overview each item keeps a row and a field of its own, and a
// status chosen on one reaches that item only, as the wizard sets it; the
// risk card lists each item's blocker, two of one label included. The scope,
// conflict and fee lines read in words, with a dash for what is not there.
// An evaluation that fails, asked again for the same intake or after an edit,
// is said with its reason and "Try again" where the risk card was. A preview
// that fails on Refresh leaves no earlier one standing as the intake's now.
// A refused snapshot or restore says the back end's words alone.
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { act } from 'react'
import type { Root } from 'react-dom/client'
import { MemoryRouter } from 'react-router-dom'
import { toast } from 'sonner'
import { describe, expect, it, vi } from 'vitest'
import { enterValue, mountEachTest, sameKeyWarningsEachTest, untilDrawn } from '../../lib/testRoot'
import type { IntakeDetail, IntakeEvaluation } from './api'
import IntakeWorkspace, { OverviewTab } from './IntakeWorkspace'

const intakeApi = vi.hoisted(() => ({ getDetail: vi.fn(), saveDetail: vi.fn(), evaluate: vi.fn(), getPreviewHtml: vi.fn(),
  listVersions: vi.fn(), saveVersion: vi.fn(), restoreVersion: vi.fn() }))
vi.mock('./api', async (importOriginal) => ({ ...(await importOriginal<object>()), ...intakeApi }))
vi.mock('../../api/toolData', () => ({ getToolData: async () => ({ stored: true }) }))
vi.mock('../../lib/matterQueries', () => ({ useMatter: () => ({ data: { title: 'Brennan claim', reference: 'LIT-1' } }) }))
vi.mock('../../components/tool/ToolModuleNav', () => ({ default: () => null }))
vi.mock('../../components/tool/MatterContextBanner', () => ({ default: () => null }))
vi.mock('sonner', () => ({ toast: Object.assign(vi.fn(), { success: vi.fn(), error: vi.fn(), warning: vi.fn(), info: vi.fn() }) }))

;(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true

let root: Root
let host: HTMLDivElement
mountEachTest((r, h) => { root = r; host = h })
const sameKeyWarnings = sameKeyWarningsEachTest()

const item = (key: string, label: string) => ({ key, label, status: 'not_started', notes: null })
const detail = () => ({
  clients: [], matter_scope: { category_label: 'Litigation (General)', description: 'Claim', urgency: null, matter_type: 'litigation_general' },
  property: null, meta: { vulnerable_client: false }, conflicts: { status: 'clear' }, fees: { fee_estimate_eur: null }, dates: {}, notes: '',
  aml: { items: [item('id_verified', 'Client ID verified'), item('id_verified', 'Second ID verified'), item('source_of_funds', 'Source of funds documented')], pep_screening: false, sanctions_screening: false, cdd_pathway: null },
}) as unknown as IntakeDetail

describe('intake overview checklist', () => {
  it('shows two items of one key as two rows and sets the status of the one chosen', async () => {
    let current = detail()
    const render = () => root.render(
      <MemoryRouter><OverviewTab matterId="m1" detail={current} evaluation={null} edit={(change) => { current = change(current); render() }} /></MemoryRouter>,
    )
    await act(async () => render())
    expect(sameKeyWarnings()).toEqual([])
    const rows = [...host.querySelectorAll('[data-testid="intake-overview-aml-item"]')]
    expect(rows.map((r) => r.querySelector('label')?.textContent)).toEqual(['Client ID verified', 'Second ID verified', 'Source of funds documented'])
    // Each label names its own row's choice.
    for (const row of rows) expect(document.getElementById(row.querySelector('label')!.htmlFor)?.closest('[data-testid]')).toBe(row)

    await enterValue(rows[1].querySelector('select')!, 'complete')
    expect(current.aml.items.map((i) => i.status)).toEqual(['not_started', 'complete', 'not_started'])
  })

  it('lists a blocker for each open item of one label, and drops the one whose item is done', async () => {
    const open = 'AML: Client ID verified not complete'
    const evaluation = (aml_blockers: string[]): IntakeEvaluation => ({
      score: 'medium', numeric_score: 24, factors: [], aml_blockers, conflict_blockers: [], missing_required_fields: [], can_finalize: true, cdd_recommendation: '',
    })
    const blockers = () => [...host.querySelectorAll('[data-testid="intake-risk-blockers"] li')].map((li) => li.textContent)
    const render = (e: IntakeEvaluation) => root.render(<MemoryRouter><OverviewTab matterId="m1" detail={detail()} evaluation={e} edit={() => {}} /></MemoryRouter>)
    await act(async () => render(evaluation([open, open, 'PEP/sanctions screening not recorded (full mode)'])))
    expect(blockers()).toEqual([open, open, 'PEP/sanctions screening not recorded (full mode)'])
    await act(async () => render(evaluation([open])))
    expect(blockers()).toEqual([open])
    expect(sameKeyWarnings()).toEqual([])
  })
})

describe('intake overview scope, conflict and fee lines', () => {
  const line = (label: string) => [...host.querySelectorAll('p')].find((p) => p.firstElementChild?.textContent === label)?.textContent ?? null
  it.each([
    { what: 'a whole estimate, no urgency', fee: 3500, urgency: null, description: 'Purchase of 4 Mill Lane', status: 'clear', want: { fee: '€3,500.00', urgency: '—', description: 'Purchase of 4 Mill Lane', status: 'Clear' } },
    { what: 'a zero estimate, an urgency note', fee: 0, urgency: 'standard', description: '', status: 'pending', want: { fee: '€0.00', urgency: 'standard', description: '—', status: 'Pending' } },
    { what: 'no estimate, a stored "potential"', fee: null, urgency: '  ', description: '  ', status: 'potential', want: { fee: '—', urgency: '—', description: '—', status: 'Flagged' } },
    { what: 'a confirmed conflict', fee: 1250.5, urgency: null, description: 'Claim', status: 'confirmed', want: { fee: '€1,250.50', urgency: '—', description: 'Claim', status: 'Confirmed conflict' } },
  ])('$what', async ({ fee, urgency, description, status, want }) => {
    const d = detail()
    d.fees.fee_estimate_eur = fee
    d.matter_scope.urgency = urgency
    d.matter_scope.description = description
    d.conflicts.status = status as IntakeDetail['conflicts']['status']
    await act(async () => root.render(<MemoryRouter><OverviewTab matterId="m1" detail={d} evaluation={null} edit={() => {}} /></MemoryRouter>))
    expect({
      fee: line('Fee estimate:'), urgency: line('Urgency:'), description: line('Description:'), status: line('Conflict status:'),
    }).toEqual({
      fee: `Fee estimate: ${want.fee}`, urgency: `Urgency: ${want.urgency}`, description: `Description: ${want.description}`, status: `Conflict status: ${want.status}`,
    })
    expect(host.textContent).toContain('Template: Litigation (General)')
  })
})

describe('the intake workspace risk assessment', () => {
  const assessed = (numeric: number): IntakeEvaluation => ({
    score: numeric > 50 ? 'high' : 'low', numeric_score: numeric, factors: [], aml_blockers: [], conflict_blockers: [], missing_required_fields: [], can_finalize: true, cdd_recommendation: '',
  })
  const riskCard = () => host.querySelector('[data-testid="intake-risk-card"]')
  const failedLine = () => host.querySelector('[data-testid="intake-risk-unread"]')
  it.each<[string, (client: QueryClient) => Promise<unknown>]>([
    ['the same intake evaluated again', (client) => client.invalidateQueries({ queryKey: ['intake', 'evaluation'] })],
    ['an edit', () => enterValue(host.querySelector<HTMLSelectElement>('[data-testid="intake-overview-aml-item"] select')!, 'complete')],
  ])('after %s, an evaluation that fails is said in the card\'s place and Try again shows the new one', async (_case, ask) => {
    intakeApi.getDetail.mockResolvedValue(detail())
    intakeApi.saveDetail.mockImplementation(async (d: IntakeDetail) => d)
    intakeApi.evaluate.mockReset()
    intakeApi.evaluate.mockResolvedValueOnce(assessed(72)).mockRejectedValueOnce('Database error: locked').mockResolvedValue(assessed(10))
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => root.render(
      <QueryClientProvider client={client}><MemoryRouter initialEntries={['/matters/m1/overview?tool=matter-intake']}>
        <IntakeWorkspace matterId="m1" />
      </MemoryRouter></QueryClientProvider>,
    ))
    await untilDrawn(() => expect(riskCard()?.textContent).toContain('(72/100)'))
    await act(async () => { await ask(client) })
    await untilDrawn(() => expect(failedLine()).not.toBeNull())
    expect(failedLine()!.querySelector('[role="alert"]')?.textContent).toBe('The risk assessment could not be read: Database error: locked')
    // The earlier assessment is not shown as the intake's now.
    expect(riskCard()).toBeNull()
    expect(host.textContent).not.toContain('72/100')
    const again = failedLine()!.querySelector('button')!
    expect(again.textContent).toBe('Try again')
    await act(async () => again.click())
    await untilDrawn(() => expect(riskCard()?.textContent).toContain('(10/100)'))
    expect(failedLine()).toBeNull()
  })
})

describe('the intake workspace preview', () => {
  const evaluation: IntakeEvaluation = {
    score: 'medium', numeric_score: 35, factors: [], aml_blockers: [], conflict_blockers: [], missing_required_fields: [], can_finalize: true, cdd_recommendation: '',
  }
  const frame = () => host.querySelector('iframe[title="Intake document preview"]')
  it.each([
    ['the reason it gives', 'Database error: locked', 'Database error: locked'],
    ['its own words when it gives none', new Error(''), 'No preview available'],
  ])('a Refresh that fails says %s and shows no earlier preview', async (_case, failure, said) => {
    intakeApi.getDetail.mockResolvedValue(detail())
    intakeApi.evaluate.mockResolvedValue(evaluation)
    intakeApi.getPreviewHtml.mockReset()
    intakeApi.getPreviewHtml.mockResolvedValueOnce({ html: '<p>Engagement letter</p>', evaluation }).mockRejectedValueOnce(failure)
    vi.mocked(toast.error).mockClear()
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => root.render(
      <QueryClientProvider client={client}><MemoryRouter initialEntries={['/matters/m1/preview?tool=matter-intake']}>
        <IntakeWorkspace matterId="m1" />
      </MemoryRouter></QueryClientProvider>,
    ))
    await untilDrawn(() => expect(frame()?.getAttribute('srcdoc')).toBe('<p>Engagement letter</p>'))
    expect(intakeApi.getPreviewHtml).toHaveBeenLastCalledWith({ matterId: 'm1' })
    expect(host.querySelector('[data-testid="intake-risk-card"]')?.textContent).toContain('(35/100)')
    const refresh = [...host.querySelectorAll('button')].find((b) => b.textContent === 'Refresh')!
    await act(async () => refresh.click())
    await untilDrawn(() => expect(host.textContent).toContain('No preview available'))
    expect(frame()).toBeNull()
    expect(host.querySelector('[data-testid="intake-risk-card"]')).toBeNull()
    expect(intakeApi.getPreviewHtml).toHaveBeenCalledTimes(2)
    expect(toast.error).toHaveBeenCalledWith(said)
  })
})

describe('the intake workspace history', () => {
  const version = { id: 'v1', label: 'Before AML review', created_at: '2026-03-01T10:00:00Z' }
  const button = (text: string) => [...host.querySelectorAll('button')].find((b) => b.textContent === text)!
  it.each<[string, () => Promise<void>, unknown, string]>([
    ['a refused snapshot says the back end\'s reason alone', async () => {
      await enterValue(host.querySelector<HTMLInputElement>('#intake-version-label')!, 'After AML review')
      await act(async () => button('Save version').click())
    }, 'Database error: locked', 'Database error: locked'],
    ['a snapshot refused without words says "Failed to save version"', async () => {
      await enterValue(host.querySelector<HTMLInputElement>('#intake-version-label')!, 'After AML review')
      await act(async () => button('Save version').click())
    }, new Error(''), 'Failed to save version'],
    ['a refused restore says the back end\'s reason alone', async () => { await act(async () => button('Restore').click()) }, 'Version not found', 'Version not found'],
    ['a restore refused without words says "Restore failed"', async () => { await act(async () => button('Restore').click()) }, new Error(''), 'Restore failed'],
  ])('%s', async (_case, act_, failure, said) => {
    intakeApi.getDetail.mockResolvedValue(detail())
    intakeApi.evaluate.mockResolvedValue(null)
    intakeApi.listVersions.mockResolvedValue([version])
    intakeApi.saveVersion.mockReset().mockRejectedValue(failure)
    intakeApi.restoreVersion.mockReset().mockRejectedValue(failure)
    vi.mocked(toast.error).mockClear()
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => root.render(
      <QueryClientProvider client={client}><MemoryRouter initialEntries={['/matters/m1/history?tool=matter-intake']}>
        <IntakeWorkspace matterId="m1" />
      </MemoryRouter></QueryClientProvider>,
    ))
    await untilDrawn(() => expect(host.querySelector('[data-testid="intake-version"]')?.textContent).toContain('Before AML review'))
    await act_()
    await untilDrawn(() => expect(toast.error).toHaveBeenCalled())
    expect(vi.mocked(toast.error).mock.calls).toEqual([[said]])
  })
})
