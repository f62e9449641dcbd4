import { describe, expect, it, vi } from 'vitest'
import type { Deadline } from './api'
import { newDeadline } from './model'

const api = vi.hoisted(() => ({
  ddApi: { createDeadline: vi.fn(), updateDeadline: vi.fn(), postponeDeadline: vi.fn(), syncMatter: vi.fn() },
}))
vi.mock('./api', () => api)
import { DeadlineFollowUpError, saveDeadline } from './actions'

const fresh: Deadline = { ...newDeadline('m1'), id: 'd1', title: 'File the defence', due_date: '2027-02-01' }
const postponed: Deadline = { ...fresh, status: 'postponed', postponed_to: '2027-03-01' }

describe('saving a deadline', () => {
  it.each([
    ['a new deadline whose sync fails', fresh, [], 'syncMatter', "updating the matter's automatic deadlines"],
    ['a stored deadline whose sync fails', fresh, [fresh], 'syncMatter', "updating the matter's automatic deadlines"],
    ['a new deadline whose postponement fails', postponed, [], 'postponeDeadline', 'recording the postponement'],
  ] as const)('tells %s as saved with the step that failed', async (_case, d, stored, failing, step) => {
    vi.clearAllMocks()
    api.ddApi.createDeadline.mockImplementation(async (x: Deadline) => x)
    api.ddApi.updateDeadline.mockImplementation(async (x: Deadline) => x)
    api.ddApi.postponeDeadline.mockResolvedValue(d)
    api.ddApi.syncMatter.mockResolvedValue({})
    api.ddApi[failing].mockRejectedValue('the diary is locked')
    const err = await saveDeadline(d, [...stored], 'p1').catch((e: unknown) => e)
    expect(err).toBeInstanceOf(DeadlineFollowUpError)
    expect(err).toMatchObject({ message: `Deadline saved, but ${step} failed`, reason: 'the diary is locked', saved: { id: 'd1' } })
  })

  it('leaves a failed create as it is', async () => {
    api.ddApi.createDeadline.mockRejectedValue('the id is taken')
    await expect(saveDeadline(fresh, [], 'p1')).rejects.toBe('the id is taken')
  })
})
