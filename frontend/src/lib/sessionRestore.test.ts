import { describe, expect, it, vi } from 'vitest'
import { restoreStoredSession } from './sessionRestore'

const solicitor = { profileId: 'p1', displayName: 'Aoife', isMaster: false }
const master = { profileId: 'profile-master', displayName: 'Master', isMaster: true }

function deps(current: unknown, signIn: () => Promise<unknown> = async () => ({ profileId: 'p1', isMaster: false })) {
  return { currentSession: vi.fn(async () => current as never), signInProfile: vi.fn(signIn as never) }
}

describe('restoreStoredSession', () => {
  it('does nothing without a stored session', async () => {
    const d = deps(null)
    expect(await restoreStoredSession(null, d)).toEqual({ kind: 'none' })
    expect(d.currentSession).not.toHaveBeenCalled()
  })

  it('signs a stored solicitor in again after a restart', async () => {
    const d = deps(null)
    expect(await restoreStoredSession(solicitor, d)).toEqual({ kind: 'restored', session: solicitor })
    expect(d.signInProfile).toHaveBeenCalledWith('p1')
  })

  it('asks for the PIN when the back end no longer holds the master session', async () => {
    for (const current of [null, { profileId: 'p1', isMaster: false }]) {
      const d = deps(current)
      expect(await restoreStoredSession(master, d)).toEqual({ kind: 'needs-pin', stored: master })
      expect(d.signInProfile).not.toHaveBeenCalled()
    }
  })

  it('keeps the master on a reload while the back end still holds the master session', async () => {
    const d = deps({ profileId: 'profile-master', isMaster: true })
    expect(await restoreStoredSession(master, d)).toEqual({ kind: 'restored', session: master })
  })

  it('reports a solicitor the back end refuses, and survives a failed session read', async () => {
    const d = { currentSession: vi.fn(async () => { throw 'down' }), signInProfile: vi.fn(async () => { throw 'Not found: Profile not found: p1' }) }
    expect(await restoreStoredSession(solicitor, d as never)).toEqual({ kind: 'refused', stored: solicitor, reason: 'Not found: Profile not found: p1' })
  })
})
