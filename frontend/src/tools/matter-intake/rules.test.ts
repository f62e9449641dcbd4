import { describe, expect, it } from 'vitest'
import type { IntakeDetail, IntakeEvaluation, IntakeTemplate } from './api'
import {
  applyTemplate, cddPathwayText, conflictStatusLabel, conflictStatusVariant, draftTitle, emptyProperty, euroText, finalizeRefusal, intakeExportTypes, intakeWorkspaceTab, listedDraft, moveToStep, neighbourStep, parseFolios, riskScoreLabels, stepLabel, stepPosition, stepTitle, wizardSteps,
} from './rules'

function detail(meta: Partial<IntakeDetail['meta']> = {}, rest: Partial<IntakeDetail> = {}): IntakeDetail {
  return {
    schema_version: 1, draft_id: 'd1', matter_id: null, profile_id: 'p1',
    meta: {
      mode: 'quick', template_id: 'residential_purchase', status: 'in_progress', catalog_version: '2026.1', current_step: 'clients',
      completed_steps: [], fee_earner_profile_id: null, related_matter_id: null, vulnerable_client: false, accessibility_needs: null,
      finalize_acknowledged: false, conflict_override_note: null, conflict_override_confirmed: false, ...meta,
    },
    clients: [], matter_scope: { category_label: 'Residential Purchase', description: '', urgency: null, matter_type: 'residential_purchase' },
    property: null, opposing_parties: [],
    funding: { has_mortgage: false, lender: null, broker: null, source_of_funds: null, third_party_payer: false, third_party_details: null, cash_component_eur: null, gift_component: false },
    conflicts: { existing_client: false, acting_both_sides: false, prior_matter_opposing: false, personal_connection: false, notes: null, status: 'pending' },
    fees: { fee_estimate_eur: null, fee_basis: null, payment_terms: null, terms_of_business_issued: false, cooling_off_applicable: false },
    dates: { instruction_date: null, contract_signed: null, receipt_of_title: null, requisitions_due: null, requisitions_replied: null, completion: null, registration_lodged: null, stamp_duty_due: null }, aml: { items: [], pep_screening: false, sanctions_screening: false, cdd_pathway: null }, notes: '', signatures: [],
    created_at: '2026-01-01T00:00:00Z', updated_at: '2026-01-01T00:00:00Z', ...rest,
  }
}

const evaluation = (e: Partial<IntakeEvaluation>): IntakeEvaluation => ({
  score: 'low', numeric_score: 0, factors: [], aml_blockers: [], conflict_blockers: [], missing_required_fields: [], can_finalize: true, cdd_recommendation: '', ...e,
})

const template = (id: string, label: string, matter_type: IntakeTemplate['matter_type']): IntakeTemplate => ({
  id, label, matter_type, primary_tool_id: 'matter-intake', default_tool_ids: [], mode_default: 'quick', conditional_packs: [], sort_order: 0,
})

describe('wizard steps', () => {
  it.each([
    ['quick', 'residential_purchase', ['clients', 'matter_scope', 'property', 'funding', 'conflicts', 'aml', 'fees', 'dates', 'notes', 'review']],
    ['full', 'commercial_property', ['clients', 'matter_scope', 'property', 'opposing_parties', 'funding', 'conflicts', 'aml', 'fees', 'dates', 'notes', 'review']],
    ['full', 'litigation', ['clients', 'matter_scope', 'opposing_parties', 'funding', 'conflicts', 'aml', 'fees', 'dates', 'notes', 'review']],
    ['quick', 'other', ['clients', 'matter_scope', 'funding', 'conflicts', 'aml', 'fees', 'dates', 'notes', 'review']],
    ['quick', 'remortgage_transfer', ['clients', 'matter_scope', 'funding', 'conflicts', 'aml', 'fees', 'dates', 'notes', 'review']],
  ])('%s mode with %s', (mode, tpl, steps) => {
    expect(wizardSteps(mode, tpl)).toEqual(steps)
  })

  it('reports the position, and a step removed by a template change or an empty one reads as step 0', () => {
    const at = stepPosition(detail({ current_step: 'property' }))
    expect([at.counter, at.steps.length, at.percent]).toEqual([3, 10, 30])
    expect(neighbourStep(at, 1)).toBe('funding')
    expect(neighbourStep(at, -1)).toBe('matter_scope')

    const lost = stepPosition(detail({ current_step: 'property', template_id: 'litigation' }))
    expect([lost.index, lost.counter, lost.percent]).toEqual([-1, 0, 0])
    expect(neighbourStep(lost, 1)).toBe('clients')
    expect(neighbourStep(lost, -1)).toBeNull()

    const empty = stepPosition(detail({ current_step: '' }))
    expect([empty.current, empty.index, empty.counter, empty.percent]).toEqual(['', -1, 0, 0])
    expect(neighbourStep(empty, 1)).toBe('clients')
    expect(neighbourStep(empty, -1)).toBeNull()
    const last = stepPosition(detail({ current_step: 'review' }))
    expect([neighbourStep(last, 1), last.percent]).toEqual([null, 100])
  })

  it.each([
    ['matter_scope', 'Case type & scope', 'Case type & scope'],
    ['funding', 'Funding / SOF', 'Funding / mortgage / source of funds'],
    ['review', 'Review & Finalize', 'Review & Finalize'],
    ['Clients', 'Clients', 'Clients'],
    ['toString', 'toString', 'toString'],
    ['constructor', 'constructor', 'constructor'],
    ['__proto__', '__proto__', '__proto__'],
    ['', '', ''],
  ])('names the stored step %j as %j, headed %j', (name, label, title) => {
    expect([stepLabel(name), stepTitle(name)]).toEqual([label, title])
  })

  it('moving records the target and marks the step left once', () => {
    const once = moveToStep(detail(), 'matter_scope', 'clients')
    expect(once.meta.current_step).toBe('matter_scope')
    const back = moveToStep(moveToStep(once, 'clients', 'matter_scope'), 'matter_scope', 'clients')
    expect(back.meta.completed_steps).toEqual(['clients', 'matter_scope'])
  })
})

describe('finalise checks', () => {
  const acked = detail({ finalize_acknowledged: true })
  it.each([
    ['not reviewed', detail(), null, 0, false, 'Please confirm you have reviewed the intake'],
    ['conflict without override', acked, evaluation({ can_finalize: false, conflict_blockers: ['x'], missing_required_fields: ['y'] }), 0, false, 'Conflict override required before finalizing'],
    ['override given, fields missing', detail({ finalize_acknowledged: true, conflict_override_confirmed: true }), evaluation({ can_finalize: false, conflict_blockers: ['x'], missing_required_fields: ['y'] }), 0, false, 'Complete required fields before finalizing'],
    ['only AML blockers: left to the back end', acked, evaluation({ can_finalize: false, aml_blockers: ['AML: x not complete'] }), 0, false, null],
    ['duplicates not acknowledged', acked, evaluation({}), 2, false, 'Acknowledge possible duplicate matters before finalizing'],
    ['duplicates acknowledged', acked, evaluation({}), 2, true, null],
    ['no evaluation', acked, null, 0, false, null],
    ['a duplicate check that failed before any answer', acked, evaluation({}), 0, false, 'Possible duplicate matters could not be checked: Database error: locked. Try again before finalizing', 'Database error: locked'],
    ['a duplicate check that failed after duplicates were acknowledged', acked, evaluation({}), 2, true, 'Possible duplicate matters could not be checked: no reason was given. Try again before finalizing', ''],
    ['not reviewed and a failed check', detail(), evaluation({}), 0, false, 'Please confirm you have reviewed the intake', 'Database error: locked'],
  ] as const)('%s', (_name, d, ev, dups, ack, expected, failure: unknown = null) => {
    const candidates = Array.from({ length: dups }, (_, i) => ({ matter_id: `m${i}`, title: 't', reference: null, client_name: null, match_reason: 'Similar client name', similarity_score: 40 }))
    expect(finalizeRefusal(d, ev, candidates, ack, failure)).toBe(expected)
  })
})

describe('template choice', () => {
  it('adds a property block for conveyancing, keeps an existing one and drops it otherwise', () => {
    const commercial = applyTemplate(detail({}, { property: null }), template('commercial_property', 'Commercial Property', 'commercial_property'))
    expect(commercial.property?.is_commercial).toBe(true)
    expect(commercial.matter_scope).toMatchObject({ category_label: 'Commercial Property', matter_type: 'commercial_property' })
    expect(commercial.meta.template_id).toBe('commercial_property')

    const withAddress = { ...commercial, property: { ...commercial.property!, address: '1 Quay St' } }
    const sale = applyTemplate(withAddress, template('residential_sale', 'Residential Sale', 'residential_sale'))
    expect(sale.property).toEqual(withAddress.property)

    // The flag stays as the block was made, whichever conveyancing template follows.
    const purchase = applyTemplate(detail({}, { property: null }), template('residential_purchase', 'Residential Purchase', 'residential_purchase'))
    const typed = { ...purchase, property: { ...purchase.property!, address: '2 Dock Rd' } }
    expect(applyTemplate(typed, template('commercial_property', 'Commercial Property', 'commercial_property')).property).toEqual(typed.property)

    const lit = applyTemplate(sale, template('litigation', 'Litigation (General)', 'litigation_general'))
    expect(lit.property).toBeNull()
    expect(applyTemplate(lit, template('remortgage', 'Remortgage / Transfer', 'remortgage_transfer')).property).toEqual(emptyProperty(false))
  })
})

describe('field conversions', () => {
  it.each([
    ['', []], [' , ,', []], ['DN1234F', ['DN1234F']], ['DN1, DN2F ,, KY9', ['DN1', 'DN2F', 'KY9']], [' DN1 ,, DN2F,', ['DN1', 'DN2F']],
  ])('folios from %j', (text, folios) => expect(parseFolios(text)).toEqual(folios))

  it.each([
    ['Aoife Brennan', 'Purchase', 'Aoife Brennan'], ['', 'Purchase', 'Purchase'], ['  ', 'Purchase', 'Purchase'],
    [null, null, 'Untitled draft'], [' ', '\t', 'Untitled draft'],
  ])('a draft of %j and %j is titled %j', (client_name, matter_description, title) => {
    expect(draftTitle({ client_name, matter_description })).toBe(title)
  })

  it.each([
    ['in_progress', true], ['ready_for_review', true], ['finalized', false], ['abandoned', false], ['In_progress', false],
  ])('a draft whose document is %s is offered to resume: %s', (status, offered) => {
    expect(listedDraft({ status })).toBe(offered)
  })

  it.each([
    ['Simplified CDD', 'Standard CDD recommended', 'Simplified CDD'], [null, 'Standard CDD recommended', 'Standard CDD recommended'],
    ['  ', 'Standard CDD recommended', '  '], ['', 'Standard CDD recommended', 'Standard CDD recommended'], [null, undefined, '—'],
    [' ', '', ' '], ['', '', '—'], [null, '  ', '—'],
  ])('the CDD pathway of %j with the recommendation %j reads %j', (recorded, recommended, shown) => {
    expect(cddPathwayText(recorded, recommended)).toBe(shown)
  })

  it.each([
    ['pending', 'Pending', 'secondary'], ['clear', 'Clear', 'default'], ['flagged', 'Flagged', 'outline'], ['potential', 'Flagged', 'outline'],
    ['confirmed', 'Confirmed conflict', 'destructive'], ['odd', 'odd', 'secondary'],
  ])('conflict status %s', (s, label, variant) => {
    expect(conflictStatusLabel(s)).toBe(label)
    expect(conflictStatusVariant(s)).toBe(variant)
  })
})

describe('workspace', () => {
  it('takes the tab from the address and falls back to the overview', () => {
    expect(['preview', 'export', 'history', 'overview', 'builder', ''].map(intakeWorkspaceTab)).toEqual(['preview', 'export', 'history', 'overview', 'overview', 'overview'])
  })

  it('offers each document as PDF then DOCX, in a fixed order', () => {
    expect(intakeExportTypes.map((t) => t.type)).toEqual([
      'engagement_letter_pdf', 'engagement_letter_docx', 'terms_pdf', 'terms_docx', 'client_sheet_pdf', 'client_sheet_docx', 'checklist_pdf', 'checklist_docx',
    ])
    expect(intakeExportTypes.every((t) => t.type.endsWith(`_${t.format}`))).toBe(true)
  })

  // Whatever the viewer's number format: separators and two decimals.
  it.each([
    [4000, '€4,000.00'],
    [2500.5, '€2,500.50'],
    [1234.5, '€1,234.50'],
    [0, '€0.00'],
    [null, '—'],
    [Number.NaN, '—'],
  ])('writes a fee estimate of %s as %s', (amount, said) => {
    expect(euroText(amount)).toBe(said)
  })
})

describe('the risk badge', () => {
  it.each([['low', 'Low risk'], ['medium', 'Medium risk'], ['high', 'High risk']] as const)('reads %s as %s', (score, label) => {
    expect(riskScoreLabels[score]).toBe(label)
  })
})
