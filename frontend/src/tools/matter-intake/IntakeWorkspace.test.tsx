// A stored checklist may name one key twice (the records accept any keys):
// on the intake overview each item keeps a row and a field of its own, and a
// status chosen on one reaches that item only, as the wizard sets it; the
// risk card lists each item's blocker, two of one label included.
import { act } from 'react'
import type { Root } from 'react-dom/client'
import { MemoryRouter } from 'react-router-dom'
import { describe, expect, it } from 'vitest'
import { enterValue, mountEachTest, sameKeyWarningsEachTest } from '../../lib/testRoot'
import type { IntakeDetail, IntakeEvaluation } from './api'
import { OverviewTab } from './IntakeWorkspace'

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
