// The hub's lender panel: absent unless the requisitions tool is attached to
// a conveyancing matter; otherwise the pack applied and its count (or that
// none is), the banks on offer with the applied one chosen, and a bank
// chosen applied and read back. A read that fails says so with its reason
// and "Try again" in place of the badges, and offers no bank. A bank choice
// or a hub sync the back end refuses is said with its reason, the panel left
// on the pack as stored.
import { act } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'

const rot = vi.hoisted(() => ({
  rotApi: { listLenderBanks: vi.fn(), applyLenderBank: vi.fn(async () => ({})) },
  rotLenderStatus: vi.fn(),
}))
vi.mock('./api', () => rot)
const matterApplyHubAutofill = vi.hoisted(() => vi.fn())
vi.mock('../../api/matters', () => ({ matterApplyHubAutofill }))
const toast = vi.hoisted(() => Object.assign(vi.fn(), { error: vi.fn(), success: vi.fn() }))
vi.mock('sonner', () => ({ toast }))
vi.mock('../../lib/matterQueries', () => ({ useMatter: () => ({ data: { case_profile: { lender: 'AIB' } } }) }))
import LenderRequisitionsPanel from './LenderRequisitionsPanel'

const { screen } = screenEachTest()

const banks = [{ id: 'aib', name: 'AIB', item_count: 6 }, { id: 'ebs', name: 'EBS', item_count: 5 }]
const applied = { matter_id: 'm1', hub_lender: 'AIB', lender_id: 'aib', lender_name: 'AIB', lender_item_count: 6 }
const none = { matter_id: 'm1', hub_lender: 'AIB', lender_id: null, lender_name: null, lender_item_count: 0 }

const panel = () => document.querySelector('[data-testid="rot-lender-panel"]')
const badges = () => [...panel()!.querySelectorAll('span.rounded-full')].map((b) => b.textContent)
const select = () => document.querySelector<HTMLSelectElement>('#rot-hub-lender')!

async function show(matterType: string, attached: boolean) {
  await act(async () => screen.root.render(<MemoryRouter><LenderRequisitionsPanel matterId="m1" matterType={matterType} attached={attached} /></MemoryRouter>))
}

const refresh = () => panel()!.querySelector<HTMLButtonElement>('button[aria-label="Refresh lender templates"]')!
async function settled() {
  await act(async () => {
    await vi.waitFor(() => expect(refresh().disabled).toBe(false))
  })
}
const failedLine = () => panel()!.querySelector('[data-testid="rot-lender-unread"]')

describe('the lender panel', () => {
  it.each([
    ['a residential purchase without the requisitions tool', 'residential_purchase', false],
    ['a will with the requisitions tool', 'will_estate_planning', true],
  ])('is absent on %s', async (_case, matterType, attached) => {
    rot.rotApi.listLenderBanks.mockResolvedValue(banks)
    rot.rotLenderStatus.mockResolvedValue(applied)
    await show(matterType, attached)
    expect(panel()).toBeNull()
    expect(rot.rotLenderStatus).not.toHaveBeenCalled()
  })

  it.each([
    ['a pack applied', () => Promise.resolve(applied), () => Promise.resolve(banks), ['AIB', '6 lender requisitions'], 'aib', ['Select lender bank…', 'AIB (6 items)', 'EBS (5 items)']],
    ['no pack applied', () => Promise.resolve(none), () => Promise.resolve(banks), ['No lender pack applied'], '', ['Select lender bank…', 'AIB (6 items)', 'EBS (5 items)']],
    ['a status that cannot be read', () => Promise.reject('Database error: database is locked'), () => Promise.resolve(banks), { failed: "The lender banks and this matter's lender pack could not be read: Database error: database is locked" }, '', ['Select lender bank…']],
    ['banks that cannot be read', () => Promise.resolve(applied), () => Promise.reject(new Error('disk I/O error')), { failed: "The lender banks and this matter's lender pack could not be read: disk I/O error" }, '', ['Select lender bank…']],
  ] as const)('with %s shows its badges and the banks', async (_case, status, bankList, shown, chosen, options) => {
    rot.rotLenderStatus.mockImplementation(status)
    rot.rotApi.listLenderBanks.mockImplementation(bankList)
    await show('residential_purchase', true)
    await settled()
    expect(panel()!.textContent).toContain('Per-bank requisition pack from Case Hub lender (AIB).')
    if ('failed' in shown) {
      expect(badges()).toEqual([])
      expect(failedLine()?.querySelector('[role="alert"]')?.textContent).toBe(shown.failed)
      expect(failedLine()?.querySelector('button')?.textContent).toBe('Try again')
      expect(select().disabled).toBe(true)
    } else {
      expect(failedLine()).toBeNull()
      expect(badges()).toEqual(shown)
    }
    expect(select().value).toBe(chosen)
    expect([...select().options].map((o) => o.textContent)).toEqual(options)
    expect(panel()!.querySelector('a')?.getAttribute('href')).toBe('/matters/m1/overview?tool=requisitions-on-title')
  })

  it('reads the banks and the status again on "Try again" after a failed read, and shows them', async () => {
    rot.rotApi.listLenderBanks.mockResolvedValue(banks)
    rot.rotLenderStatus.mockReset()
    rot.rotLenderStatus.mockRejectedValueOnce('Database error: database is locked').mockResolvedValue(applied)
    await show('residential_purchase', true)
    await settled()
    await act(async () => failedLine()!.querySelector('button')!.click())
    await settled()
    expect(failedLine()).toBeNull()
    expect(badges()).toEqual(['AIB', '6 lender requisitions'])
    expect(select().disabled).toBe(false)
    expect(select().value).toBe('aib')
  })

  it('applies the bank chosen and reads the status again', async () => {
    rot.rotApi.listLenderBanks.mockResolvedValue(banks)
    rot.rotLenderStatus.mockResolvedValueOnce(none).mockResolvedValue({ ...applied, lender_id: 'ebs', lender_name: 'EBS', lender_item_count: 5 })
    await show('residential_purchase', true)
    await settled()
    await act(async () => {
      select().value = 'ebs'
      select().dispatchEvent(new Event('change', { bubbles: true }))
    })
    await act(async () => {
      await vi.waitFor(() => expect(badges()).toEqual(['EBS', '5 lender requisitions']))
    })
    expect(rot.rotApi.applyLenderBank).toHaveBeenCalledWith('m1', 'ebs')
    expect(select().value).toBe('ebs')
  })

  it.each([
    ['a bank choice', async () => {
      rot.rotApi.applyLenderBank.mockRejectedValueOnce('Validation error: Unknown lender bank')
      select().value = 'ebs'
      select().dispatchEvent(new Event('change', { bubbles: true }))
    }, ['Apply lender bank failed', { description: 'Unknown lender bank' }]],
    ['a sync from the hub', async () => {
      matterApplyHubAutofill.mockRejectedValueOnce('Database error: database is locked')
      ;[...panel()!.querySelectorAll('button')].find((b) => b.textContent === 'Sync from hub')!.click()
    }, ['Sync from hub failed', { description: 'Database error: database is locked' }]],
  ] as const)('says %s the back end refuses with its reason and stays on the pack as stored', async (_case, refused, said) => {
    rot.rotApi.listLenderBanks.mockResolvedValue(banks)
    rot.rotLenderStatus.mockReset()
    rot.rotLenderStatus.mockResolvedValue(applied)
    toast.error.mockClear()
    await show('residential_purchase', true)
    await settled()
    await act(refused)
    await act(async () => {
      await vi.waitFor(() => expect(toast.error).toHaveBeenCalledWith(...said))
    })
    await settled()
    expect(toast.error).toHaveBeenCalledTimes(1)
    expect(badges()).toEqual(['AIB', '6 lender requisitions'])
    expect(select().value).toBe('aib')
    expect(select().disabled).toBe(false)
    expect(failedLine()).toBeNull()
  })
})
