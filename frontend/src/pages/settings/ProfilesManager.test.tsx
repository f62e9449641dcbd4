// A change to a profile that was stored is told as made, even when the list
// cannot be read after it: that read is shown as a failed read of the list,
// with "Try again", never as a change that failed.
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { act } from 'react'
import { describe, expect, it, vi } from 'vitest'
import { buttonNamed, screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({ listProfiles: vi.fn(), createProfile: vi.fn(async () => ({})), updateProfile: vi.fn(async () => ({})), deleteProfile: vi.fn(async () => {}), setMasterPin: vi.fn(), verifyMasterPin: vi.fn() }))
const fail = vi.hoisted(() => ({ failToast: vi.fn() }))
vi.mock('sonner', () => ({ toast }))
vi.mock('../../api/profiles', () => api)
vi.mock('../../api/firm', () => ({}))
vi.mock('../../lib/failToast', () => fail)
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: { firm: { firm_name: 'Byrne & Co' } } }) }))
// The provider's part as it is: the rows are drawn from the profiles query, read again through the cache.
vi.mock('../../providers/ProfileProvider', async () => {
  const { useQuery, useQueryClient } = await import('@tanstack/react-query')
  const { useCallback } = await import('react')
  return {
    useProfile: () => {
      const client = useQueryClient()
      const profiles = useQuery({ queryKey: ['profiles'], queryFn: api.listProfiles }).data ?? []
      const refreshProfiles = useCallback(() => client.refetchQueries({ queryKey: ['profiles'] }, { throwOnError: true }), [client])
      return { session: { profileId: 'master', displayName: 'Master', isMaster: true }, solicitorProfiles: profiles.filter((p: { is_master: boolean }) => !p.is_master), masterProfile: profiles.find((p: { is_master: boolean }) => p.is_master) ?? null, refreshProfiles }
    },
  }
})
import { ProfilesManager } from './ProfilesManager'

const { screen } = screenEachTest()

const profile = (id: string, name: string, display: string, isMaster = false) => ({ id, name, display_name: display, email: null, phone: null, signature_block: null, is_master: isMaster, has_pin: isMaster, created_at: '', updated_at: '' })
const master = profile('master', 'master', 'Master', true)
const aoife = profile('p1', 'aoife', 'Aoife Daly')
const ciara = profile('p2', 'ciara', 'Ciara Byrne')

function type(input: HTMLInputElement, value: string) {
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(input, value)
  input.dispatchEvent(new Event('input', { bubbles: true }))
}
const text = () => document.body.textContent ?? ''

describe('a profile change stored while the list cannot be read after it', () => {
  it.each<[string, () => Promise<void>, string, (typeof master)[]]>([
    ['created', async () => {
      await act(async () => buttonNamed('Add solicitor').click())
      await act(async () => type(document.getElementById('profile-name') as HTMLInputElement, 'ciara'))
      await act(async () => type(document.getElementById('profile-display-name') as HTMLInputElement, 'Ciara Byrne'))
      await act(async () => buttonNamed('Create').click())
    }, 'Profile created', [master, aoife, ciara]],
    ['updated', async () => {
      await act(async () => buttonNamed('Edit').click())
      await act(async () => type(document.getElementById('profile-display-name') as HTMLInputElement, 'Aoife Ní Dhálaigh'))
      await act(async () => buttonNamed('Save').click())
    }, 'Profile updated', [master, { ...aoife, display_name: 'Aoife Ní Dhálaigh' }]],
    ['archived', async () => {
      await act(async () => (document.querySelector('[aria-label="Archive Aoife Daly"]') as HTMLButtonElement).click())
      await act(async () => buttonNamed('Archive').click())
    }, 'Profile archived', [master]],
  ])('is told as %s, and the list as not read until "Try again" reads it', async (_case, change, words, after) => {
    api.listProfiles.mockResolvedValue([master, aoife])
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(<QueryClientProvider client={client}><ProfilesManager /></QueryClientProvider>))
    await vi.waitFor(() => expect(text()).toContain('Aoife Daly'))
    api.listProfiles.mockRejectedValueOnce('Database error: disk I/O error').mockResolvedValue(after)
    await change()
    await vi.waitFor(() => expect(toast.success).toHaveBeenCalledWith(words))
    expect(fail.failToast).not.toHaveBeenCalled()
    await vi.waitFor(() => expect(document.querySelector('[data-testid="profiles-read-failed"]')?.textContent).toContain('The profiles could not be read: Database error: disk I/O error'))
    // The rows from before the change are not shown as the list.
    expect(document.querySelectorAll('[data-testid="profile-row"]')).toHaveLength(0)
    await act(async () => buttonNamed('Try again').click())
    await vi.waitFor(() => expect(text()).not.toContain('could not be read'))
    expect([...document.querySelectorAll('[data-testid="profile-row"] p.font-medium')].map((p) => p.textContent)).toEqual(after.slice(1).map((p) => p.display_name))
  })
})

// What each dialog sends, and what it refuses to send: the add dialog makes a
// login name of what is typed, the edit dialog sends it as typed, and the PIN
// dialog asks for the current PIN only when one is stored.
describe('what the profile and PIN dialogs send', () => {
  const fill = async (id: string, value: string) => act(async () => type(document.getElementById(id) as HTMLInputElement, value))
  it.each<[string, boolean, () => Promise<void>, () => void]>([
    ['an added profile without a display name is refused and nothing is sent', true, async () => {
      await act(async () => buttonNamed('Add solicitor').click())
      await fill('profile-name', 'ciara')
      await fill('profile-display-name', '   ')
      await act(async () => buttonNamed('Create').click())
    }, () => {
      expect(toast.error).toHaveBeenCalledWith('Name and display name are required')
      expect(api.createProfile).not.toHaveBeenCalled()
    }],
    ['an added login name is trimmed, lower-cased and joined by dashes; blank extras are left out', true, async () => {
      await act(async () => buttonNamed('Add solicitor').click())
      await fill('profile-name', '  Front  Desk ')
      await fill('profile-display-name', ' Front Desk ')
      await fill('profile-email', '  ')
      await act(async () => buttonNamed('Create').click())
    }, () => {
      expect(api.createProfile).toHaveBeenCalledWith({ name: 'front-desk', display_name: 'Front Desk', email: undefined, phone: undefined, signature_block: undefined })
    }],
    ['an edited login name goes as typed, and a blank display name is left to the back end', true, async () => {
      await act(async () => buttonNamed('Edit').click())
      await fill('profile-name', ' Front Desk ')
      await fill('profile-display-name', '')
      await act(async () => buttonNamed('Save').click())
    }, () => {
      expect(api.updateProfile).toHaveBeenCalledWith(expect.objectContaining({ id: 'p1', name: 'Front Desk', display_name: '' }))
    }],
    ['with no PIN stored, only the new PIN is asked for and no current PIN is sent', false, async () => {
      await act(async () => buttonNamed('Change PIN').click())
      expect(document.getElementById('pin-current')).toBeNull()
      await fill('pin-new', '2468')
      await fill('pin-confirm', '2468')
      await act(async () => buttonNamed('Update PIN').click())
    }, () => {
      expect(api.setMasterPin).toHaveBeenCalledWith('2468', null)
    }],
    ['with a PIN stored, the current PIN goes with the new one', true, async () => {
      await act(async () => buttonNamed('Change PIN').click())
      await fill('pin-current', '1357')
      await fill('pin-new', '2468')
      await fill('pin-confirm', '2468')
      await act(async () => buttonNamed('Update PIN').click())
    }, () => {
      expect(api.setMasterPin).toHaveBeenCalledWith('2468', '1357')
    }],
    ['a new PIN and a confirmation that differ are refused and nothing is sent', true, async () => {
      await act(async () => buttonNamed('Change PIN').click())
      await fill('pin-current', '1357')
      await fill('pin-new', '2468')
      await fill('pin-confirm', '2469')
      await act(async () => buttonNamed('Update PIN').click())
    }, () => {
      expect(toast.error).toHaveBeenCalledWith('PINs do not match')
      expect(api.setMasterPin).not.toHaveBeenCalled()
    }],
  ])('%s', async (_case, masterHasPin, act_, sent) => {
    vi.clearAllMocks()
    api.listProfiles.mockResolvedValue([{ ...master, has_pin: masterHasPin }, aoife])
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(<QueryClientProvider client={client}><ProfilesManager /></QueryClientProvider>))
    await vi.waitFor(() => expect(text()).toContain('Aoife Daly'))
    await act_()
    await vi.waitFor(sent)
  })
})
