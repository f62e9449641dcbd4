// The matter hub's lender panel is for conveyancing matters that carry the
// requisitions tool: any other matter gets no panel and asks nothing of the
// back end.
import { act } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'

const api = vi.hoisted(() => ({
  rotApi: { listLenderBanks: vi.fn(async () => []), applyLenderBank: vi.fn() },
  rotLenderStatus: vi.fn(async () => ({ matter_id: 'm1', lender_id: null, lender_name: null, lender_item_count: 0 })),
}))
vi.mock('./api', () => api)
vi.mock('../../api/matters', () => ({ matterApplyHubAutofill: vi.fn() }))
vi.mock('../../lib/matterQueries', () => ({ useMatter: () => ({ data: { case_profile: { lender: null } } }) }))
import LenderRequisitionsPanel from './LenderRequisitionsPanel'

const { screen } = screenEachTest()

describe('the lender panel on the matter hub', () => {
  it.each([
    ['residential_purchase', true, true],
    ['remortgage_transfer', true, true],
    ['residential_purchase', false, false],
    ['will_estate_planning', true, false],
  ])('on a %s matter with the tool attached %s it is shown: %s', async (matterType, attached, shown) => {
    await act(async () => screen.root.render(
      <MemoryRouter><LenderRequisitionsPanel matterId="m1" matterType={matterType} attached={attached} /></MemoryRouter>,
    ))
    if (shown) {
      await vi.waitFor(() => expect(document.body.textContent).toContain('No lender pack applied'))
      expect(api.rotLenderStatus).toHaveBeenCalledWith('m1')
    } else {
      expect(document.querySelector('[data-testid="rot-lender-panel"]')).toBeNull()
      expect(api.rotApi.listLenderBanks).not.toHaveBeenCalled()
      expect(api.rotLenderStatus).not.toHaveBeenCalled()
    }
  })
})
