import { describe, expect, it } from 'vitest'
import type { CaseProfile, MatterHub } from '../api/matters'
import { fileStepProgress, nextFileStep } from './fileProgress'

const profile = (p: Omit<CaseProfile, 'folios'>): CaseProfile => ({ folios: [], ...p })
const hub = (over: Partial<MatterHub>): MatterHub => ({
  matter_id: 'm', profile_id: null, profile_display_name: null, matter_type: 'residential_purchase', stage: 'instruction',
  case_profile: profile({ property_address: '1 Main St', purchase_price: 100000 }), key_dates: {}, internal_notes: '', attached_tools: [],
  recent_activity: [], document_count: 0, linked_matters: [], ...over,
})
const matter = { id: 'm', client_name: 'Ann' }
const tools = (...ids: string[]) => ids.map((tool_id, i) => ({ id: String(i), matter_id: 'm', tool_id, status_json: '{}', attached_at: '', detached_at: null }))

describe('file progress', () => {
  it('keeps Searches as next step because it has no date', () => {
    const h = hub({ attached_tools: tools('searches-due-diligence'), key_dates: { completion: '2024-01-01' } })
    expect(nextFileStep(matter, h).id).toBe('searches')
    expect(fileStepProgress(matter, h)).toEqual({ done: 1, total: 2 })
  })
  it('reviews completion when every attached step is dated', () => {
    const h = hub({ attached_tools: tools('contract-for-sale', 'stamp-duty'), key_dates: { contract_signed: '2024-01-01', stamp_duty_due: ' 2024-02-01 ' } })
    expect(nextFileStep(matter, h)).toMatchObject({ label: 'Review completion', kind: 'tab', tab: 'completion' })
    expect(fileStepProgress(matter, h)).toEqual({ done: 3, total: 3 })
  })
  it('names only the missing price', () => {
    const h = hub({ case_profile: profile({ property_address: 'x' }) })
    expect(nextFileStep(matter, h)).toMatchObject({ label: 'Complete file essentials', description: 'Still need: Purchase / sale price.' })
  })
  it('treats non-completion matters by client name only', () => {
    expect(nextFileStep(matter, hub({ matter_type: 'litigation_general', case_profile: profile({}) })).label).toBe('Produce a letter or form')
    expect(nextFileStep({ id: 'm', client_name: null }, hub({ matter_type: 'litigation_general' })).label).toBe('Add client name')
  })
  it('links the next tool step into the matter', () => {
    const h = hub({ attached_tools: tools('contract-for-sale') })
    expect(nextFileStep(matter, h)).toMatchObject({ kind: 'tool', href: '/matters/m/overview?tool=contract-for-sale' })
  })
})
