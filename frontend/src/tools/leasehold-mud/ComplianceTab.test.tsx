// The Compliance tab in the words a solicitor reads: its six flags, the review
// day stored as "%Y-%m-%d" and null once cleared, each step's status in words,
// and a plain line when the matter has no steps.
import { act } from 'react'
import { describe, expect, it, vi } from 'vitest'

vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn() } }))
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: {} }) }))
import type { ComplianceStep } from './api'
import { ComplianceTab } from './EditTabs'
import { completeDetail } from './model'
import { tabEachTest } from './testTab'

const tab = tabEachTest()

const step: ComplianceStep = { key: 'omc_accounts', label: 'OMC accounts filed', status: 'outstanding', notes: null, evidence_refs: ['CRO B1'] }

function draw(steps: ComplianceStep[]) {
  const base = completeDetail({ matter_id: 'm1' })
  return tab.draw(ComplianceTab, { ...base, compliance: { ...base.compliance, steps, last_reviewed_at: '2026-03-01' } })
}

const labelFor = (id: string) => tab.host.querySelector(`label[for="${id}"]`)?.textContent?.trim()

async function typeInto(field: HTMLInputElement, text: string) {
  await act(async () => {
    field.focus()
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(field, text)
    field.dispatchEvent(new Event('input', { bubbles: true }))
  })
}

describe('the Compliance tab', () => {
  it('names the six flags, and a flag switched on changes that flag alone', async () => {
    const stored = await draw([step])
    expect(tab.host.textContent).toContain('MUD Act compliance')
    expect([
      'mud_act_registered', 'build_mgmt_plan_filed', 'annual_return_filed',
      'sinking_fund_established', 'insurance_certificate_received', 'service_charge_budget_received',
    ].map((k) => labelFor(`lmud-f-${k}`))).toEqual([
      'MUD Act registered', 'Building management plan filed', 'Annual return filed',
      'Sinking fund established', 'Insurance certificate received', 'Service charge budget received',
    ])
    const before = stored().compliance
    await act(async () => (tab.host.querySelector('#lmud-f-sinking_fund_established') as HTMLButtonElement).click())
    expect(stored().compliance).toEqual({ ...before, sinking_fund_established: true })
  })

  it('stores the review day as typed and null once it is cleared', async () => {
    const stored = await draw([step])
    expect(labelFor('lmud-f-reviewed')).toBe('Last reviewed')
    const field = tab.host.querySelector('#lmud-f-reviewed') as HTMLInputElement
    expect(field.value).toBe('01/03/2026')
    await typeInto(field, '15/04/2026')
    expect(stored().compliance.last_reviewed_at).toBe('2026-04-15')
    await typeInto(field, '')
    expect(stored().compliance.last_reviewed_at).toBeNull()
  })

  it('shows a step with its status in words and its notes, leaving its evidence as it was', async () => {
    const stored = await draw([step])
    expect(tab.host.textContent).toContain('Compliance steps')
    expect(tab.host.textContent).toContain('OMC accounts filed')
    const status = tab.host.querySelector('select[id$="-omc_accounts-status"]') as HTMLSelectElement
    expect([...status.options].map((o) => o.textContent)).toEqual(['Not started', 'Verified', 'Outstanding', 'Waived'])
    expect(status.selectedOptions[0].textContent).toBe('Outstanding')
    expect(labelFor(tab.host.querySelector('textarea')!.id)).toBe('Notes / evidence')
    await act(async () => {
      Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value')!.set!.call(status, 'waived')
      status.dispatchEvent(new Event('change', { bubbles: true }))
    })
    expect(stored().compliance.steps).toEqual([{ ...step, status: 'waived' }])
  })

  it('says so when the matter has no steps', async () => {
    await draw([])
    expect(tab.host.textContent).toContain('No compliance steps configured.')
    expect(tab.host.querySelector('select')).toBeNull()
  })
})
