// The matter hub's saves against a bridge that answers slowly and, like the
// back end serving requests side by side, may serve two saves in flight in
// either order: a field typed and left while an older save still travels is
// never wiped by it, and leaving a field unchanged sends nothing.
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { act, useRef } from 'react'
import type { Root } from 'react-dom/client'
import { beforeEach, describe, expect, it, vi } from 'vitest'
import type { CaseProfile, MatterHub, UpdateMatterInput } from '../../api/matters'
import { mountEachTest } from '../../lib/testRoot'
import { queryKeys } from '../../lib/queryKeys'

vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn(), info: vi.fn() } }))
const bridge = vi.hoisted(() => ({ updateMatter: vi.fn(), matterGetAutofillDrift: vi.fn() }))
vi.mock('../../api/matters', async (importOriginal) => ({
  ...(await importOriginal<object>()),
  mattersApi: { updateMatter: bridge.updateMatter },
  matterGetAutofillDrift: bridge.matterGetAutofillDrift,
}))
vi.mock('../../lib/tools', () => ({ notifyMatterSaved: vi.fn(async () => {}) }))
import { useHubSaves, type UnsavedHubFields } from './useHubSaves'

;(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true

const on: { root?: Root } = {}
mountEachTest((root) => Object.assign(on, { root }))

const ID = 'm1'
const hubWith = (case_profile: CaseProfile): MatterHub => ({ matter_id: ID, case_profile, key_dates: {} }) as unknown as MatterHub

// The stored case profile, and the saves the bridge holds unanswered.
let storedProfile: CaseProfile
let waiting: { patch: UpdateMatterInput; answer: () => void }[]
let mostAtOnce: number

beforeEach(() => {
  storedProfile = {} as CaseProfile
  waiting = []
  mostAtOnce = 0
  bridge.updateMatter.mockReset().mockImplementation((patch: UpdateMatterInput) => new Promise<void>((resolve) => {
    waiting.push({ patch, answer: () => { if (patch.case_profile) storedProfile = patch.case_profile; resolve() } })
    mostAtOnce = Math.max(mostAtOnce, waiting.length)
  }))
  bridge.matterGetAutofillDrift.mockReset().mockResolvedValue(null)
})

async function mountSaves(hub: MatterHub) {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
  client.setQueryData(queryKeys.matterHub(ID), hub)
  const page: { saves?: ReturnType<typeof useHubSaves>; hubRef?: { current: MatterHub | null }; unsaved?: { current: UnsavedHubFields } } = {}
  function Probe() {
    const hubRef = useRef<MatterHub | null>(hub)
    const unsaved = useRef<UnsavedHubFields>({ profile: new Set(), dates: new Set() })
    Object.assign(page, { saves: useHubSaves(null, hubRef, unsaved), hubRef, unsaved })
    return null
  }
  await act(async () => on.root!.render(<QueryClientProvider client={client}><Probe /></QueryClientProvider>))
  return page as Required<typeof page>
}

// Answers the saves the bridge holds, the newest first, until every one asked has ended.
async function serveNewestFirst(saves: Promise<unknown>[]) {
  let ended = false
  void Promise.all(saves).then(() => { ended = true })
  for (let i = 0; i < 200 && !ended; i++) {
    await act(async () => { await new Promise((r) => setTimeout(r, 0)) })
    waiting.pop()?.answer()
  }
  return ended
}

describe('the matter hub saves', () => {
  it('a field left while an older save is still on its way is kept', async () => {
    const page = await mountSaves(hubWith({ case_subject: 'Purchase of 12 Main Street' } as CaseProfile))
    // Leaving the summary unchanged saves the form as it is then ...
    const older = page.saves.saveMatter({ id: ID, case_profile: { case_subject: 'Purchase of 12 Main Street' } as CaseProfile })
    // ... and the other party is typed and left before that save has answered.
    const typed = { case_subject: 'Purchase of 12 Main Street', opposing_party: 'Declan Walsh' } as CaseProfile
    page.hubRef.current = hubWith(typed)
    page.unsaved.current.profile.add('opposing_party')
    const newer = page.saves.saveMatter({ id: ID, case_profile: typed })
    expect(await serveNewestFirst([older, newer])).toBe(true)
    expect(await older).toEqual({ ok: true })
    expect(await newer).toEqual({ ok: true })
    expect(storedProfile.opposing_party).toBe('Declan Walsh')
    expect(storedProfile.case_subject).toBe('Purchase of 12 Main Street')
    expect(mostAtOnce).toBe(1)
  })

  it('leaving a field unchanged sends nothing', async () => {
    const page = await mountSaves(hubWith({ case_subject: 'Purchase of 12 Main Street', case_summary: null } as CaseProfile))
    const outcome = page.saves.saveMatter({ id: ID, case_profile: { case_subject: 'Purchase of 12 Main Street' } as CaseProfile })
    expect(await serveNewestFirst([outcome])).toBe(true)
    expect(await outcome).toEqual({ ok: true })
    expect(bridge.updateMatter).not.toHaveBeenCalled()
  })
})
