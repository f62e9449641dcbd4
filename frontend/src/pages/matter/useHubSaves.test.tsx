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
import { heldReads, letPageRun, mountReading, type HeldReads } from '../../lib/testReads'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn(), info: vi.fn() }))
vi.mock('sonner', () => ({ toast }))
const bridge = vi.hoisted(() => ({ updateMatter: vi.fn(), matterGetAutofillDrift: vi.fn(), getMatterHub: vi.fn() }))
vi.mock('../../api/matters', async (importOriginal) => ({
  ...(await importOriginal<object>()),
  mattersApi: { updateMatter: bridge.updateMatter },
  matterGetAutofillDrift: bridge.matterGetAutofillDrift,
  getMatterHub: bridge.getMatterHub,
}))
vi.mock('../../lib/tools', () => ({ notifyMatterSaved: vi.fn(async () => {}) }))
import { useMatterHub } from '../../lib/matterQueries'
import { noUnsavedFields, useHubCopy, useHubSaves, type UnsavedHubFields } from './useHubSaves'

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
    const unsaved = useRef<UnsavedHubFields>(noUnsavedFields())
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

  // After a save of the case profile the tools' copies are compared with the
  // hub: fields that differ are pointed out, and a comparison that could not
  // be made is said so, never passed over as though nothing differed.
  it.each([
    ['one field differs', async () => ({ mismatch_count: 1 }), 'warning', ['Hub updated — 1 tool field(s) differ. Review Overview → Hub vs tool drift, then Apply hub values when ready.', { duration: 10000 }]],
    ['two fields differ', async () => ({ mismatch_count: 2 }), 'warning', ['Hub updated — 2 tool field(s) differ. Review Overview → Hub vs tool drift, then Apply hub values when ready.', { duration: 10000 }]],
    ['the drift cannot be read', async () => Promise.reject('Database error: disk I/O error'), 'error', ['Drift could not be checked', { description: 'Database error: disk I/O error' }]],
  ] as const)('after a save where %s, the toast says so', async (_, drift, kind, said) => {
    toast.warning.mockClear()
    toast.error.mockClear()
    bridge.matterGetAutofillDrift.mockImplementation(drift)
    const page = await mountSaves(hubWith({ case_subject: 'Purchase of 12 Main Street' } as CaseProfile))
    const typed = { case_subject: 'Purchase of 14 Main Street' } as CaseProfile
    page.hubRef.current = hubWith(typed)
    page.unsaved.current.profile.add('case_subject')
    const outcome = page.saves.saveMatter({ id: ID, case_profile: typed })
    expect(await serveNewestFirst([outcome])).toBe(true)
    expect(await outcome).toEqual({ ok: true })
    await vi.waitFor(() => expect(toast[kind]).toHaveBeenCalledWith(...said))
  })

  // A stage, case type, status or owner chosen is saved and said so with no
  // comparison of the tools' copies (none of them is a value the tools
  // copy); a field of the case profile left changed, the lender among them,
  // is compared, and so are the key dates, the client's name, the reference
  // and the title.
  it.each([
    ['the stage', { stage: 'contract' }, 0],
    ['the case type', { matter_type: 'other' }, 0],
    ['the status', { status: 'completed' }, 0],
    ['the owner', { profile_id: 'p2' }, 0],
    ['the lender', { case_profile: { case_subject: 'Purchase of 12 Main Street', lender: 'Harbour Bank' } }, 1],
    ['the key dates', { key_dates: { completion: '2026-04-30' } }, 1],
    ['the client name', { client_name: 'Aoife Brennan' }, 1],
    ['the reference', { reference: 'REF-2' }, 1],
    ['the title', { title: 'Purchase of 14 Main Street' }, 1],
  ] as const)('a save of %s says "Saved", the tools\' copies compared only for a field the tools copy', async (_, patch, compared) => {
    toast.success.mockClear()
    const page = await mountSaves(hubWith({ case_subject: 'Purchase of 12 Main Street' } as CaseProfile))
    if ('case_profile' in patch) page.hubRef.current = hubWith(patch.case_profile as CaseProfile)
    // The dates on screen are the ones the save carries.
    if ('key_dates' in patch) page.hubRef.current = { ...hubWith({ case_subject: 'Purchase of 12 Main Street' } as CaseProfile), key_dates: patch.key_dates } as MatterHub
    const outcome = page.saves.saveMatter({ id: ID, ...patch } as UpdateMatterInput)
    expect(await serveNewestFirst([outcome])).toBe(true)
    expect(await outcome).toEqual({ ok: true })
    expect(bridge.updateMatter).toHaveBeenCalledWith({ id: ID, ...patch })
    expect(toast.success).toHaveBeenCalledWith('Saved')
    expect(bridge.matterGetAutofillDrift).toHaveBeenCalledTimes(compared)
  })
})

// The hub page as it runs: the hub read through the page's own query, the
// copy on screen laid over it, and the saves. The back end stores each save
// as it arrives; each read of the hub takes the profile stored when it
// begins and answers only when the test lets it, as a read on the back end's
// read pool that began before a save was stored can answer after it.
describe('the matter hub on screen while it is read and saved', () => {
  let reads: HeldReads
  let sentProfiles: CaseProfile[]
  let storedDocuments: number

  beforeEach(() => {
    storedProfile = { case_subject: 'Purchase of 12 Main Street' } as CaseProfile
    storedDocuments = 0
    reads = heldReads()
    sentProfiles = []
    bridge.getMatterHub.mockReset().mockImplementation(() => reads.hold({ ...hubWith({ ...storedProfile }), document_count: storedDocuments }))
    bridge.updateMatter.mockReset().mockImplementation(async (patch: UpdateMatterInput) => {
      if (patch.case_profile) {
        sentProfiles.push(patch.case_profile)
        storedProfile = patch.case_profile
      }
      return {}
    })
  })

  const mountHub = () => mountReading(on.root!, () => {
    const copy = useHubCopy(ID, useMatterHub(ID).data)
    return { hub: copy.hub, editHub: copy.editHub, saves: useHubSaves(null, copy.hubRef, copy.unsaved) }
  }, reads)

  const answerReads = () => reads.answerAll()
  const settle = () => letPageRun()
  const typeInto = (page: { hub: MatterHub | null; editHub: (h: MatterHub) => void }, patch: Partial<CaseProfile>) =>
    act(async () => page.editHub({ ...page.hub!, case_profile: { ...page.hub!.case_profile, ...patch } }))
  // Leaving a field saves the profile as the page last drew it.
  const leave = (page: { hub: MatterHub | null; saves: ReturnType<typeof useHubSaves> }) => page.saves.saveMatter({ id: ID, case_profile: page.hub!.case_profile })
  const opposingPartyOnScreen = (page: { hub: MatterHub | null }) => page.hub?.case_profile?.opposing_party

  it('a read that answers after the next save has gone out never wipes the field that save carries', async () => {
    const page = await mountHub()
    await typeInto(page, { case_subject: 'Purchase of 12 Main Street, Cork' })
    const subject = leave(page)
    // The subject is stored; the hub is read again after it, and that read is slow.
    await settle()
    expect(reads.waiting).toHaveLength(1)
    const afterSubject = reads.waiting.splice(0)
    // Moving on to the other party leaves the summary, unchanged: a save waits behind the subject's.
    const summary = leave(page)
    await typeInto(page, { opposing_party: 'Declan Walsh' })
    // The read, which began before the other party was typed, answers now; the
    // summary's save goes out with the other party, and the page takes the
    // read in only after that.
    await act(async () => afterSubject.forEach((r) => r.answer()))
    await settle()
    expect(opposingPartyOnScreen(page)).toBe('Declan Walsh')
    // Leaving the other party saves the profile as the page shows it.
    const other = leave(page)
    await answerReads()
    for (const outcome of [subject, summary, other]) expect(await outcome).toEqual({ ok: true })
    expect(storedProfile.opposing_party).toBe('Declan Walsh')
    expect(sentProfiles.slice(1).map((p) => p.opposing_party)).not.toContain(undefined)
    expect(opposingPartyOnScreen(page)).toBe('Declan Walsh')
  })

  it('a read begun while a save is on its way never answers with the profile from before it', async () => {
    const page = await mountHub()
    let store = () => {}
    bridge.updateMatter.mockImplementationOnce((patch: UpdateMatterInput) => new Promise((resolve) => {
      store = () => { storedProfile = patch.case_profile!; resolve({}) }
    }))
    await typeInto(page, { opposing_party: 'Declan Walsh' })
    const saved = leave(page)
    await settle()
    expect(bridge.updateMatter).toHaveBeenCalledTimes(1)
    // A document is filed meanwhile, and the hub is read again for it while the save travels.
    storedDocuments = 1
    void page.client.refetchQueries({ queryKey: queryKeys.matterHub(ID) })
    await answerReads()
    expect(opposingPartyOnScreen(page)).toBe('Declan Walsh')
    await act(async () => store())
    await answerReads()
    expect(await saved).toEqual({ ok: true })
    expect(opposingPartyOnScreen(page)).toBe('Declan Walsh')
    expect(page.hub?.document_count).toBe(1)
    expect(storedProfile.opposing_party).toBe('Declan Walsh')
  })
})
