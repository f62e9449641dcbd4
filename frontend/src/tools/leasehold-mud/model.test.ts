import { describe, expect, it } from 'vitest'
import type { ChecklistItem, ExecutionChecklistItem, LmudDetail } from './api'
import { categoryLabel, checklistSections, completeDetail, executionPercent, formatMoney, patchStepAt, templateCategories, withReply } from './model'
import { withExecutionStatus } from '../../components/tool/executionStep'

const item = (key: string, section: string, sort_order: number): ChecklistItem =>
  ({ key, section, label: key, status: 'pending', notes: null, due_date: null, document_refs: [], sort_order })
const step = (key: string, status: ExecutionChecklistItem['status'], completed_at: string | null = null): ExecutionChecklistItem =>
  ({ key, label: key, status, responsible_party: null, completed_at, notes: null })

describe('leasehold document rules', () => {
  it('completes an answer so every tab finds its sections', () => {
    const d = completeDetail({ matter_id: 'm1', meta: { mode: '', notes: null, last_generated_at: null, catalog_version: '' } } as unknown as Partial<LmudDetail> & { matter_id: string })
    expect(d.meta.mode).toBe('')
    expect(d.meta.catalog_version).toBe('2026.1')
    expect(completeDetail({ matter_id: 'm1' }).meta.mode).toBe('leasehold')
    expect(d.property.property_address).toBe('')
    expect(d.compliance.steps).toEqual([])
    expect(d.lease_review.consent_required).toBe(false)
    expect(d.trackers.share_transfer_tracker).toBe('')
    for (const list of [d.checklist, d.risks, d.queries, d.execution_checklist, d.recent_documents, d.suggestions, d.apportionment.lines]) expect(list).toEqual([])
  })

  it('groups the checklist by first appearance and sorts within a section', () => {
    const groups = checklistSections([item('b2', 'B', 2), item('a1', 'A', 1), item('b1', 'B', 1), item('b1bis', 'B', 1)])
    expect(groups.map((g) => [g.section, g.items.map((i) => i.key)])).toEqual([['B', ['b1', 'b1bis', 'b2']], ['A', ['a1']]])
  })

  it.each([
    [[], 0],
    [[step('a', 'complete'), step('b', 'complete'), step('c', 'pending')], 67],
    [[step('a', 'complete'), step('b', 'na')], 50],
    [[step('a', 'complete'), step('b', 'pending'), step('c', 'pending'), step('d', 'pending'), step('e', 'pending'), step('f', 'pending'), step('g', 'pending'), step('h', 'pending')], 13],
  ])('execution share %#', (items, pct) => expect(executionPercent(items as ExecutionChecklistItem[])).toBe(pct))

  it('dates replies and completed steps from today (UTC)', () => {
    const now = new Date('2026-03-05T23:30:00Z')
    const q = { id: 'q', category: 'General', text: '', status: 'open' as const, raised_at: null, reply_text: null, replied_at: null, assignee: null }
    expect(withReply(q, 'Yes', now).replied_at).toBe('2026-03-05')
    expect(withReply({ ...q, replied_at: '2026-01-01' }, '', now)).toMatchObject({ reply_text: '', replied_at: null })
    expect(withExecutionStatus(step('a', 'pending', '2026-01-01'), 'complete', now).completed_at).toBe('2026-03-05')
    expect(withExecutionStatus(step('a', 'complete', '2026-01-01'), 'na', now).completed_at).toBe('2026-01-01')
  })

  it('changes the edited field of the one compliance step at its place, and nothing else', () => {
    const steps = [
      { key: 'omc', label: 'OMC accounts', status: 'not_started', notes: 'first', evidence_refs: ['a.pdf'] },
      { key: 'mud', label: 'MUD registration', status: 'not_started', notes: null, evidence_refs: [] },
      { key: 'omc', label: 'OMC minutes', status: 'waived', notes: null, evidence_refs: ['b.pdf'] },
    ]
    expect(patchStepAt(steps, 2, { status: 'verified' })).toEqual([steps[0], steps[1], { ...steps[2], status: 'verified' }])
    expect(patchStepAt(steps, 0, { notes: 'seen' }).map((s) => [s.label, s.notes, s.evidence_refs])).toEqual([
      ['OMC accounts', 'seen', ['a.pdf']], ['MUD registration', null, []], ['OMC minutes', null, ['b.pdf']],
    ])
  })

  it('names the thirteen template categories in their order, each by its label', () => {
    expect(templateCategories).toEqual([
      ['contract_special_conditions', 'Contract special conditions'],
      ['requisitions_leasehold', 'Requisitions — leasehold'],
      ['closing_mud_apportionment', 'Closing & MUD apportionment'],
      ['deed_of_assignment', 'Deed of assignment'],
      ['share_transfer', 'Share transfer'],
      ['sinking_fund_cert', 'Sinking fund certificate'],
      ['service_charge_cert', 'Service charge certificate'],
      ['deed_of_covenant', 'Deed of covenant'],
      ['house_rules', 'House rules'],
      ['mud_act_compliance', 'MUD Act compliance'],
      ['insurance_compliance', 'Insurance compliance'],
      ['general_leasehold', 'General leasehold'],
      ['custom_blank', 'Custom blank'],
    ])
    expect(categoryLabel('closing_mud_apportionment')).toBe('Closing & MUD apportionment')
  })

  it('formats money', () => {
    expect(formatMoney(1234.5)).toBe('€1,234.50')
    expect(formatMoney('12')).toBe('—')
  })
})
