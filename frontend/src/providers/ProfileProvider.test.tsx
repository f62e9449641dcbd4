// What signing in leaves behind: the session the screens read and the copy
// kept for the next start, for the master (by PIN) and a solicitor; what a
// wrong PIN, a refused check and signing out leave; and the list read that
// failed, with its way to read it again.
import { act } from 'react'
import { renderToStaticMarkup } from 'react-dom/server'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { beforeEach, describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../lib/testRoot'
import type { Profile } from '../api/profiles'

const api = vi.hoisted(() => ({
  listProfiles: vi.fn(), verifyMasterPin: vi.fn(), getCurrentSession: vi.fn(), signInProfile: vi.fn(), signOutProfile: vi.fn(),
}))
vi.mock('../api/profiles', () => ({ listProfiles: api.listProfiles, verifyMasterPin: api.verifyMasterPin }))
vi.mock('../api/session', () => ({ getCurrentSession: api.getCurrentSession, signInProfile: api.signInProfile, signOutProfile: api.signOutProfile }))
vi.mock('sonner', () => ({ toast: Object.assign(vi.fn(), { error: vi.fn(), success: vi.fn(), info: vi.fn() }) }))
import { ProfileProvider, SESSION_STORAGE_KEY, useProfile } from './ProfileProvider'

const { screen } = screenEachTest()

const master = { id: 'profile-master', display_name: 'Master', is_master: true, has_pin: true } as Profile
const siobhan = { id: 'p-7', display_name: 'Siobhán Ní Bhriain', is_master: false, has_pin: false } as Profile

let seen: ReturnType<typeof useProfile>
function Probe() {
  seen = useProfile()
  return null
}

async function renderProvider() {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
  await act(async () =>
    screen.root.render(
      <QueryClientProvider client={client}>
        <ProfileProvider>
          <Probe />
        </ProfileProvider>
      </QueryClientProvider>,
    ),
  )
  await vi.waitFor(() => expect(seen.loading).toBe(false))
}

const kept = () => {
  const raw = window.localStorage.getItem(SESSION_STORAGE_KEY)
  return raw === null ? null : JSON.parse(raw)
}

beforeEach(() => {
  window.localStorage.clear()
  for (const fn of Object.values(api)) fn.mockReset()
  api.listProfiles.mockResolvedValue([master, siobhan])
  api.getCurrentSession.mockResolvedValue(null)
  api.signOutProfile.mockResolvedValue(null)
})

describe('the profile session', () => {
  it.each<[string, Profile, () => void, boolean, object | null]>([
    ['the master with the right PIN, under the id the check answers', master,
      () => api.verifyMasterPin.mockResolvedValue({ valid: true, master_profile_id: 'profile-master-2' }), true,
      { profileId: 'profile-master-2', displayName: 'Master', isMaster: true }],
    ['the master with the right PIN, the check naming no id', master,
      () => api.verifyMasterPin.mockResolvedValue({ valid: true, master_profile_id: null }), true,
      { profileId: 'profile-master', displayName: 'Master', isMaster: true }],
    ['the master with a wrong PIN', master, () => api.verifyMasterPin.mockResolvedValue({ valid: false }), false, null],
    ['a solicitor', siobhan, () => api.signInProfile.mockResolvedValue({ profileId: 'p-7', isMaster: false }), true,
      { profileId: 'p-7', displayName: 'Siobhán Ní Bhriain', isMaster: false }],
  ])('%s', async (_case, profile, answer, signedIn, session) => {
    answer()
    await renderProvider()
    let outcome: boolean | undefined
    await act(async () => {
      outcome = await seen.signIn(profile, '4826')
    })
    expect(outcome).toBe(signedIn)
    expect(seen.session).toEqual(session)
    expect(kept()).toEqual(session)
    if (profile.is_master) expect(api.verifyMasterPin).toHaveBeenCalledWith('4826')
  })

  it('a PIN check that is refused rejects the sign-in with its reason and signs nobody in', async () => {
    api.verifyMasterPin.mockRejectedValue('Not found: Master profile not found')
    await renderProvider()
    await act(async () => {
      await expect(seen.signIn(master, '4826')).rejects.toBe('Not found: Master profile not found')
    })
    expect(seen.session).toBeNull()
    expect(kept()).toBeNull()
  })

  it('signing out forgets the session and its kept copy', async () => {
    api.signInProfile.mockResolvedValue({ profileId: 'p-7', isMaster: false })
    await renderProvider()
    await act(async () => {
      await seen.signIn(siobhan)
    })
    await act(async () => {
      await seen.signOut()
    })
    expect(seen.session).toBeNull()
    expect(window.localStorage.getItem(SESSION_STORAGE_KEY)).toBeNull()
    expect(api.signOutProfile).toHaveBeenCalledTimes(1)
  })

  it('splits the list into the first master and the solicitors in list order', async () => {
    const second = { ...master, id: 'profile-master-b', display_name: 'Second master' }
    const aoife = { ...siobhan, id: 'p-9', display_name: 'Aoife Byrne' }
    api.listProfiles.mockResolvedValue([master, siobhan, second, aoife])
    await renderProvider()
    expect(seen.masterProfile).toBe(master)
    expect(seen.solicitorProfiles.map((p) => p.id)).toEqual(['p-7', 'p-9'])
  })

  it('a kept session that is no JSON signs nobody in, and stays kept until the next sign-in', async () => {
    window.localStorage.setItem(SESSION_STORAGE_KEY, '{"profileId": "p-7"')
    api.signInProfile.mockResolvedValue({ profileId: 'p-7', isMaster: false })
    await renderProvider()
    expect(seen.session).toBeNull()
    expect(api.signInProfile).not.toHaveBeenCalled()
    expect(window.localStorage.getItem(SESSION_STORAGE_KEY)).toBe('{"profileId": "p-7"')
    await act(async () => {
      await seen.signIn(siobhan)
    })
    expect(kept()).toEqual({ profileId: 'p-7', displayName: 'Siobhán Ní Bhriain', isMaster: false })
  })

  it('is refused outside the provider in its own words', () => {
    const logged = vi.spyOn(console, 'error').mockImplementation(() => undefined)
    try {
      expect(() => renderToStaticMarkup(<Probe />)).toThrow(new Error('useProfile must be used within ProfileProvider'))
    } finally {
      logged.mockRestore()
    }
  })

  it('a list that cannot be read offers no profile, says why, and reads it again when asked', async () => {
    api.listProfiles.mockRejectedValueOnce('Database error: disk I/O error')
    const logged = vi.spyOn(console, 'error').mockImplementation(() => undefined)
    try {
      await renderProvider()
      expect(seen.profiles).toEqual([])
      expect(seen.profilesReadFailed?.error).toBe('Database error: disk I/O error')
      await act(async () => seen.profilesReadFailed?.retry())
      await vi.waitFor(() => expect(seen.profilesReadFailed).toBeNull())
      expect(seen.solicitorProfiles).toEqual([siobhan])
    } finally {
      logged.mockRestore()
    }
  })
})
