// Two queries, flags, closing checklist items, compliance steps or execution
// steps stored with one id or key: each row keeps its own React key and its own field ids (a
// label names its own row's field), and an edit reaches only its own row.
import { act } from 'react'
import { describe, expect, it, vi } from 'vitest'
import { sameKeyWarningsEachTest } from '../../lib/testRoot'

vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn() } }))
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: {} }) }))
import type { ChecklistItem, ComplianceStep, ExecutionChecklistItem, LmudDetail, QueryEntry, RiskFlag } from './api'
import { ChecklistTab, ComplianceTab, ExecutionTab, QueriesTab } from './EditTabs'
import { completeDetail } from './model'
import { OverviewTab } from './OverviewTab'
import { tabEachTest } from './testTab'

const tab = tabEachTest()
const sameKeyWarnings = sameKeyWarningsEachTest()

const query = (text: string): QueryEntry => ({ id: 'q-dup', category: 'General', text, status: 'open', raised_at: null, reply_text: null, replied_at: null, assignee: null })
const flag = (label: string): RiskFlag => ({ key: 'k-dup', label, severity: 'high', description: label, mitigated: false, notes: null })
const item = (label: string, section: string, sort_order: number): ChecklistItem => ({ key: 'c-dup', section, label, status: 'pending', notes: null, due_date: null, document_refs: [`${label}.pdf`], sort_order })
const check = (label: string, notes: string | null): ComplianceStep => ({ key: 's-dup', label, status: 'not_started', notes, evidence_refs: [label] })
const step = (label: string): ExecutionChecklistItem => ({ key: 'e-dup', label, status: 'pending', responsible_party: null, completed_at: null, notes: null })
const detail = (): LmudDetail => ({
  ...completeDetail({ matter_id: 'm1' }), queries: [query('First'), query('Second')], risks: [flag('One'), flag('Two')],
  checklist: [item('Later', 'Title', 20), item('Earlier', 'Title', 10), item('Elsewhere', 'Lease', 5)], execution_checklist: [step('Sign'), step('Date')],
  compliance: { ...completeDetail({ matter_id: 'm1' }).compliance, steps: [check('OMC accounts', 'first'), check('OMC minutes', null)] },
})

const draw = (Tab: typeof QueriesTab | typeof ChecklistTab | typeof ComplianceTab | typeof ExecutionTab) => tab.draw(Tab, detail())
// Every field has an id of its own, and each label names the field of its own row.
function expectOwnIds(row: string) {
  const ids = [...tab.host.querySelectorAll('[id]')].map((e) => e.id)
  expect(ids.length).toBeGreaterThan(0)
  expect(new Set(ids).size).toBe(ids.length)
  for (const label of tab.host.querySelectorAll('label[for]')) {
    const field = document.getElementById(label.getAttribute('for')!)
    expect(field?.closest(row)).toBe(label.closest(row))
  }
}
async function choose(select: HTMLSelectElement, value: string) {
  await act(async () => {
    Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value')!.set!.call(select, value)
    select.dispatchEvent(new Event('change', { bubbles: true }))
  })
}

describe('rows that share an id', () => {
  it('queries: each field has an id of its own, its label names it, and an edit reaches only its own query', async () => {
    const stored = await draw(QueriesTab)
    const ids = [...tab.host.querySelectorAll('[id]')].map((e) => e.id)
    expect(ids.length).toBeGreaterThan(0)
    expect(new Set(ids).size).toBe(ids.length)
    for (const label of tab.host.querySelectorAll('label[for]')) {
      const field = document.getElementById(label.getAttribute('for')!)
      expect(field?.closest('[data-testid^="lmud-query-"]')).toBe(label.closest('[data-testid^="lmud-query-"]'))
    }
    expect(sameKeyWarnings()).toEqual([])

    const second = tab.host.querySelector('[data-testid="lmud-query-1"] textarea') as HTMLTextAreaElement
    expect(second.value).toBe('Second')
    await act(async () => {
      Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value')!.set!.call(second, 'Edited')
      second.dispatchEvent(new Event('input', { bubbles: true }))
    })
    expect(stored().queries.map((q) => q.text)).toEqual(['First', 'Edited'])
  })

  it('flags: each keeps a row of its own, and switching one marks only it mitigated', async () => {
    const stored = await draw(OverviewTab)
    expect(sameKeyWarnings()).toEqual([])
    const switches = tab.host.querySelectorAll('[data-testid="lmud-risk-k-dup"] [role="switch"]')
    expect([...switches].map((s) => s.getAttribute('aria-label'))).toEqual(['Mitigated: One', 'Mitigated: Two'])
    await act(async () => (switches[1] as HTMLButtonElement).click())
    expect(stored().risks.map((r) => r.mitigated)).toEqual([false, true])
  })

  it('closing checklist: items of one key keep rows of their own, in their order, and a status reaches only its own', async () => {
    const stored = await draw(ChecklistTab)
    expect(sameKeyWarnings()).toEqual([])
    expectOwnIds('[data-testid="lmud-check-c-dup"]')
    const rows = [...tab.host.querySelectorAll('[data-testid="lmud-check-c-dup"]')]
    expect(rows.map((r) => r.querySelector('p')?.textContent)).toEqual(['Earlier', 'Later', 'Elsewhere'])
    await choose(rows[1].querySelector('select')!, 'complete')
    // The screen never shows the document references, but carries them, and every other field, as stored.
    expect(stored().checklist).toEqual([{ ...item('Later', 'Title', 20), status: 'complete' }, item('Earlier', 'Title', 10), item('Elsewhere', 'Lease', 5)])
  })

  it('compliance: a status or a note reaches only its own step, the other keeping its own', async () => {
    const stored = await draw(ComplianceTab)
    expect(sameKeyWarnings()).toEqual([])
    const selects = [...tab.host.querySelectorAll('select')].filter((s) => s.id.endsWith('-s-dup-status'))
    expect(selects).toHaveLength(2)
    await choose(selects[1] as HTMLSelectElement, 'verified')
    const notes = tab.host.querySelector('textarea[id$="0-s-dup-notes"]') as HTMLTextAreaElement
    await act(async () => {
      Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value')!.set!.call(notes, 'seen')
      notes.dispatchEvent(new Event('input', { bubbles: true }))
    })
    expect(stored().compliance.steps).toEqual([
      { ...check('OMC accounts', 'seen') },
      { ...check('OMC minutes', null), status: 'verified' },
    ])
  })

  it('execution checklist: steps of one key keep rows of their own, and a status reaches only its own', async () => {
    const stored = await draw(ExecutionTab)
    expect(sameKeyWarnings()).toEqual([])
    expectOwnIds('[data-testid="lmud-exec-e-dup"]')
    const rows = [...tab.host.querySelectorAll('[data-testid="lmud-exec-e-dup"]')]
    expect(rows.map((r) => r.querySelector('p')?.textContent)).toEqual(['Sign', 'Date'])
    await choose(rows[1].querySelector('select')!, 'na')
    expect(stored().execution_checklist.map((i) => i.status)).toEqual(['pending', 'na'])
  })
})
