import { act, createElement } from 'react'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { buttonNamed, screenEachTest } from '../../lib/testRoot'

vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn() } }))
const api = vi.hoisted(() => ({ listStaff: vi.fn(), listRateRules: vi.fn(async (): Promise<unknown[]> => []), saveStaff: vi.fn(), saveRateRule: vi.fn() }))
vi.mock('./api', async (importOriginal) => ({ ...(await importOriginal<object>()), trbApi: api }))
import StaffRatesPanel from './StaffRatesPanel'

const { screen } = screenEachTest()
const at = '2026-03-05T10:00:00Z'
const card = () => document.body.textContent ?? ''

describe('StaffRatesPanel staff list', () => {
  // A staff list that could not be read says why, never that there is no staff.
  it.each([
    ['none', async () => [], 'No staff members yet.'],
    ['a failed read', async () => Promise.reject('Database error: disk I/O error'), 'Database error: disk I/O error'],
  ])('shows %s as it is', async (_name, answer, shown) => {
    api.listStaff.mockImplementation(answer)
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(StaffRatesPanel))))
    await vi.waitFor(() => expect(card()).toContain(shown))
    if (shown !== 'No staff members yet.') expect(card()).not.toContain('No staff members yet.')
  })

  // The phone's list has no Active column: a member no longer current says so on its line.
  it('marks an inactive member on the narrow list', async () => {
    const member = (id: string, display_name: string, is_active: boolean) => ({ id, display_name, role: 'solicitor', profile_id: null, default_hourly_rate_cents: 20000, cost_rate_cents: null, is_active, sort_order: 0, notes: null, created_at: at, updated_at: at })
    api.listStaff.mockImplementation(async () => [member('a', 'Aoife Byrne', true), member('b', 'Brian Kelly', false)])
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(StaffRatesPanel))))
    const lines = () => Array.from(document.querySelectorAll('[data-testid="trb-staff-list"] button[aria-pressed]')).map((b) => b.textContent)
    await vi.waitFor(() => expect(lines()).toEqual(['Aoife ByrneSolicitor · €200.00/hr', 'Brian KellySolicitor · €200.00/hr · Inactive']))
  })
})

describe('StaffRatesPanel new staff member', () => {
  // A member is saved with the form's defaults and the name typed; a name of
  // nothing but spaces is refused before anything is sent.
  it.each([
    ['of spaces alone is refused', '   ', null],
    ['typed is saved with the defaults', 'Aoife Byrne', { display_name: 'Aoife Byrne', role: 'solicitor', default_hourly_rate_cents: 25000, is_active: true, sort_order: 0 }],
  ])('a name %s', async (_what, name, stored) => {
    const { toast } = await import('sonner')
    vi.clearAllMocks()
    api.listStaff.mockImplementation(async () => [])
    api.saveStaff.mockImplementation(async (m) => m)
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(StaffRatesPanel))))
    await vi.waitFor(() => expect(card()).toContain('No staff members yet.'))
    await act(async () => buttonNamed('Add').click())
    await type('trb-staff-name', name)
    await act(async () => buttonNamed('Save').click())
    if (stored) {
      await vi.waitFor(() => expect(api.saveStaff).toHaveBeenCalledWith(expect.objectContaining(stored)))
      expect(toast.success).toHaveBeenCalledWith('Staff member saved')
    } else {
      await vi.waitFor(() => expect(toast.error).toHaveBeenCalledWith('Display name is required'))
      expect(api.saveStaff).not.toHaveBeenCalled()
    }
  })
})

async function type(id: string, text: string) {
  const input = document.getElementById(id) as HTMLInputElement
  await act(async () => {
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(input, text)
    input.dispatchEvent(new Event('input', { bubbles: true }))
  })
}

describe('StaffRatesPanel rates in euro', () => {
  // Euro typed with one decimal is stored in whole cents and reads back with two.
  const member = { id: 'a', display_name: 'Aoife Byrne', role: 'solicitor', profile_id: null, default_hourly_rate_cents: 20000, cost_rate_cents: null, is_active: true, sort_order: 0, notes: null, created_at: at, updated_at: at }
  const rule = { id: 'r', label: 'Conveyancing', staff_id: null, matter_type: 'residential_purchase', rate_type: 'fixed', hourly_rate_cents: null, staged_milestones: [], is_active: true, sort_order: 0, created_at: at, updated_at: at }
  it.each([
    ['a staff member', 'Edit Aoife Byrne', 'trb-staff-rate', api.saveStaff, { default_hourly_rate_cents: 8050 }],
    ['a rate rule', 'Edit rule Conveyancing', 'trb-rule-rate', api.saveRateRule, { hourly_rate_cents: 8050, rate_type: 'hourly' }],
  ])('80.5 typed for %s is stored as 8050 cents and shows 80.50 again', async (_what, edit, field, save, stored) => {
    let staff = [member]
    let rules: unknown[] = [rule]
    api.listStaff.mockImplementation(async () => staff)
    api.listRateRules.mockImplementation(async () => rules)
    api.saveStaff.mockImplementation(async (s) => { staff = [s]; return s })
    api.saveRateRule.mockImplementation(async (r) => { rules = [r]; return r })
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(StaffRatesPanel))))
    const editButton = async () => vi.waitFor(() => {
      const b = document.querySelector<HTMLButtonElement>(`button[aria-label="${edit}"]`)
      if (!b) throw new Error(`no ${edit}`)
      return b
    })
    await act(async () => (await editButton()).click())
    await type(field, '80.5')
    await act(async () => buttonNamed('Save').click())
    await vi.waitFor(() => expect(save).toHaveBeenCalledWith(expect.objectContaining(stored)))
    await vi.waitFor(() => expect(document.getElementById(field)).toBeNull())
    await vi.waitFor(async () => {
      await act(async () => (await editButton()).click())
      expect((document.getElementById(field) as HTMLInputElement).value).toBe('80.50')
    })
  })
})

describe('StaffRatesPanel rules that price nothing', () => {
  // Rates come from the member's own rules, then from firm-wide rules for the
  // matter's type: a firm-wide rule for any type is refused, and one already
  // stored says on its row that it prices nothing.
  const rule = (id: string, label: string, staff_id: string | null, matter_type: string | null, is_active = true) =>
    ({ id, label, staff_id, matter_type, rate_type: 'hourly', hourly_rate_cents: 30000, staged_milestones: [], is_active, sort_order: 0, created_at: at, updated_at: at })
  const member = { id: 'a', display_name: 'Aoife Byrne', role: 'solicitor', profile_id: null, default_hourly_rate_cents: 20000, cost_rate_cents: null, is_active: true, sort_order: 0, notes: null, created_at: at, updated_at: at }
  const NOTE = 'Applies to no time entry'
  const choose = async (id: string, value: string) => {
    const select = document.getElementById(id) as HTMLSelectElement
    await act(async () => {
      Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value')!.set!.call(select, value)
      select.dispatchEvent(new Event('change', { bubbles: true }))
    })
  }
  const open = async (rules: unknown[]) => {
    vi.clearAllMocks()
    api.listStaff.mockImplementation(async () => [member])
    api.listRateRules.mockImplementation(async () => rules)
    api.saveRateRule.mockImplementation(async (r) => r)
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(StaffRatesPanel))))
    await vi.waitFor(() => expect(document.querySelector('button[aria-label="Edit Aoife Byrne"]')).not.toBeNull())
  }

  it.each([
    ['firm-wide for any matter type', 'refused', '', '', null],
    ['firm-wide for one matter type', 'saved', '', 'residential_purchase', { staff_id: null, matter_type: 'residential_purchase' }],
    ["a member's for any matter type", 'saved', 'a', '', { staff_id: 'a', matter_type: null }],
  ])('a new rule %s is %s', async (_what, _outcome, staffId, matterType, stored) => {
    const { toast } = await import('sonner')
    await open([])
    await act(async () => buttonNamed('Add rule').click())
    await type('trb-rule-label', 'Standard')
    await choose('trb-rule-staff', staffId)
    if (matterType) await choose('trb-rule-matter-type', matterType)
    await act(async () => buttonNamed('Save').click())
    if (stored) {
      await vi.waitFor(() => expect(api.saveRateRule).toHaveBeenCalledWith(expect.objectContaining(stored)))
    } else {
      await vi.waitFor(() => expect(toast.error).toHaveBeenCalledWith('A firm-wide rule needs a matter type: without one it prices no time entry.'))
      expect(api.saveRateRule).not.toHaveBeenCalled()
      expect(document.getElementById('trb-rule-label')).not.toBeNull()
    }
  })

  it('marks on its row only an active firm-wide rule for any matter type', async () => {
    await open([rule('r1', 'Firm any', null, null), rule('r2', 'Firm conveyancing', null, 'residential_purchase'), rule('r3', 'Aoife any', 'a', null), rule('r4', 'Old firm any', null, null, false)])
    const rows = () => Array.from(document.querySelectorAll('[aria-label="Rate rules shown"] li')).map((li) => [li.querySelector('p')?.firstChild?.textContent?.trim(), li.textContent?.includes(NOTE)])
    await vi.waitFor(() => expect(rows()).toEqual([['Firm any', true], ['Firm conveyancing', false], ['Aoife any', false], ['Old firm any', false]]))
  })
})
