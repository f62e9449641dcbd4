// The matter hub's saves. Each field saves on leaving it, so a user moving
// quickly through the form starts one save while the last is still on its
// way; the back end serves requests side by side, and two saves in flight
// together could land in either order, the older copy of the case profile
// wiping a field the newer one had just stored. So saves go out one after
// another, and each carries what is on screen when it goes, not what was on
// screen when its field was left.
//
// The hub is read again after each save, and may be read at any time beside
// one (a panel opening, another action's refresh). A field typed stays over
// the stored copy on screen until a copy read after the save that carried it
// is on screen: not only until that save goes out, since a copy read before
// it (already answered, but reaching the page a moment later) would put the
// field back as it was, and the next save, made from the screen, store it so.
// The hub's reads and saves pass the matter's fence (`lib/writeFence`), which
// tells each copy read which saves it includes.
import { useCallback, useEffect, useRef, useState, type MutableRefObject } from 'react'
import { useQueryClient } from '@tanstack/react-query'
import { toast } from 'sonner'
import { mattersApi, matterGetAutofillDrift, type MatterHub, type UpdateMatterInput } from '../../api/matters'
import { errorText } from '../../lib/errorText'
import { failToast } from '../../lib/failToast'
import { changedKeys, overlayEdits, withoutBlankText } from '../../lib/matters'
import { matterFence, useRefreshMatter } from '../../lib/matterQueries'
import { queryKeys } from '../../lib/queryKeys'
import { notifyMatterSaved } from '../../lib/tools'
import { stampOf } from '../../lib/writeFence'
import type { SaveOutcome } from './hubEditing'

type HubPart = 'profile' | 'dates'

/** The case profile and key dates fields edited on screen whose stored copy is not on screen yet. */
export interface UnsavedHubFields {
  profile: Set<string>
  dates: Set<string>
  /** Of those, the ones a save has carried, with that save's number on the matter's fence. */
  carried: Record<HubPart, Map<string, number>>
}

export const noUnsavedFields = (): UnsavedHubFields => ({ profile: new Set(), dates: new Set(), carried: { profile: new Map(), dates: new Map() } })

// A field typed (again): no save has carried what it holds now.
function typed(fields: UnsavedHubFields, part: HubPart, key: string) {
  fields[part].add(key)
  fields.carried[part].delete(key)
}

/**
 * The patch as it goes out: its case profile and key dates as the screen
 * holds them now, each field in the patch's own form where that is the same
 * value (a contact trimmed, folios read from their text), so a save made
 * from an older drawing of the form never sends back a value the screen has
 * since replaced, whether typed since or read since.
 */
export function patchWithLatestEdits(patch: UpdateMatterInput, local: MatterHub | null): UpdateMatterInput {
  if (!local || local.matter_id !== patch.id) return patch
  const out = { ...patch }
  if (patch.case_profile) out.case_profile = withoutBlankText(asShown(patch.case_profile, local.case_profile))
  if (patch.key_dates) out.key_dates = asShown(patch.key_dates, local.key_dates)
  return out
}

// A value as text to compare (a text trimmed; an empty one, null and none alike).
const valueText = (v: unknown) => (typeof v === 'string' ? v.trim() || 'null' : JSON.stringify(v ?? null))

function asShown<T extends object>(sent: T, shown: T | null | undefined): T {
  const s = sent as Record<string, unknown>
  const l = (shown ?? {}) as Record<string, unknown>
  const out: Record<string, unknown> = {}
  for (const k of new Set([...Object.keys(s), ...Object.keys(l)])) {
    const v = valueText(s[k]) === valueText(l[k]) ? s[k] : l[k]
    if (v !== undefined) out[k] = v
  }
  return out as T
}

/** True when the patch holds only a case profile and key dates, both as stored: leaving a field unchanged sends nothing. */
export function changesNothing(patch: UpdateMatterInput, stored: MatterHub | undefined): boolean {
  if (!stored || stored.matter_id !== patch.id) return false
  const { id: _id, case_profile, key_dates, ...rest } = patch
  if (Object.keys(rest).length) return false
  if (!case_profile && !key_dates) return false
  if (case_profile && changedKeys(filled(stored.case_profile), filled(case_profile)).length) return false
  if (key_dates && changedKeys(filled(stored.key_dates), filled(key_dates)).length) return false
  return true
}

// A record without its empty fields: a field sent as null and one not sent both store nothing.
const filled = (o: object | null | undefined) => Object.fromEntries(Object.entries(o ?? {}).filter(([, v]) => v !== null && v !== undefined))

// The parts of the hub a patch carries.
const partsOf = (patch: UpdateMatterInput): HubPart[] => [...(patch.case_profile ? ['profile' as const] : []), ...(patch.key_dates ? ['dates' as const] : [])]

/**
 * The stored copy with the fields edited and not yet seen stored laid over
 * it. A field carried by a save the copy includes is the copy's from now on
 * (as stored, or as another screen has changed it since).
 */
export function withEditsOver(stored: MatterHub, local: MatterHub, fields: UnsavedHubFields): MatterHub {
  const includes = stampOf(stored)
  for (const part of ['profile', 'dates'] as const) {
    for (const [k, save] of fields.carried[part]) {
      if (save > includes) continue
      fields.carried[part].delete(k)
      fields[part].delete(k)
    }
  }
  if (!fields.profile.size && !fields.dates.size) return stored
  return { ...stored, case_profile: overlayEdits(stored.case_profile, local.case_profile, fields.profile), key_dates: overlayEdits(stored.key_dates, local.key_dates, fields.dates) }
}

/**
 * The hub on screen: the stored copy with the fields edited but not yet seen
 * stored laid over it. `editHub` takes an edit; each stored copy read is
 * laid under the edits.
 */
export function useHubCopy(matterId: string | undefined, stored: MatterHub | undefined) {
  const [hub, setHub] = useState<MatterHub | null>(null)
  // The hub as last shown, set with it (never by a drawing, which may be of an older one).
  const hubRef = useRef<MatterHub | null>(null)
  const unsaved = useRef<UnsavedHubFields>(noUnsavedFields())
  useEffect(() => {
    unsaved.current = noUnsavedFields()
  }, [matterId])

  const editHub = useCallback((next: MatterHub) => {
    const cur = hubRef.current
    if (cur && cur.matter_id === next.matter_id) {
      for (const k of changedKeys(cur.case_profile, next.case_profile)) typed(unsaved.current, 'profile', k)
      for (const k of changedKeys(cur.key_dates, next.key_dates)) typed(unsaved.current, 'dates', k)
    }
    hubRef.current = next
    setHub(next)
  }, [])

  useEffect(() => {
    if (!stored) return
    const local = hubRef.current
    const merged = local && local.matter_id === stored.matter_id ? withEditsOver(stored, local, unsaved.current) : stored
    hubRef.current = merged
    setHub(merged)
  }, [stored])

  // Only a hub of the case asked for is shown. Moving to another case, the
  // one before would otherwise stand under the new case's name until its own
  // is read (or for good, if that read fails), and an edit made there would
  // save the first case's details onto the second.
  const shown = hub && hub.matter_id === matterId ? hub : stored && stored.matter_id === matterId ? stored : null
  return { hub: shown, hubRef, unsaved, editHub }
}

export function useHubSaves(settings: Parameters<typeof notifyMatterSaved>[0], hubRef: MutableRefObject<MatterHub | null>, unsaved: MutableRefObject<UnsavedHubFields>) {
  const queryClient = useQueryClient()
  const refreshMatter = useRefreshMatter()
  const [running, setRunning] = useState(0)
  const queue = useRef<Promise<unknown>>(Promise.resolve())

  const send = useCallback(
    async (asked: UpdateMatterInput): Promise<SaveOutcome> => {
      const local = hubRef.current
      const fields = unsaved.current
      const patch = patchWithLatestEdits(asked, local)
      const hubKey = queryKeys.matterHub(patch.id)
      // Each typed field the patch carries as it stands on screen stays over
      // the stored copy until a copy read after `save` (its number) is shown.
      const carry = (save: number) => {
        if (!local || local.matter_id !== patch.id) return
        for (const part of partsOf(patch)) for (const k of fields[part]) fields.carried[part].set(k, save)
      }
      const cached = queryClient.getQueryData<MatterHub>(hubKey)
      if (changesNothing(patch, cached)) {
        // The copy read last already holds what is typed.
        carry(stampOf(cached))
        return { ok: true }
      }
      let carriedBy = 0
      try {
        await matterFence(patch.id).write((save) => {
          carriedBy = save
          carry(save)
          return mattersApi.updateMatter(patch)
        })
        // Tools that follow the matter (the diary's deadlines from its key dates) catch up.
        await notifyMatterSaved(settings, patch.id, Object.keys(patch).filter((k) => k !== 'id'))
        await refreshMatter(patch.id)
        toast.success('Saved')
        if (patch.case_profile || patch.key_dates || 'client_name' in patch || 'reference' in patch || 'title' in patch) {
          matterGetAutofillDrift(patch.id)
            .then((d) => {
              if (d && d.mismatch_count > 0) {
                toast.warning(`Hub updated — ${d.mismatch_count} tool field(s) differ. Review Overview → Hub vs tool drift, then Apply hub values when ready.`, { duration: 10000 })
              }
            })
            // The save stands; a comparison that could not be made is said, never taken as no drift.
            .catch((err) => failToast('Drift could not be checked', err))
        }
        return { ok: true }
      } catch (err) {
        // What this save carried is still not stored: it stays on screen over later reads, for the next save to carry.
        for (const part of partsOf(patch)) for (const [k, save] of fields.carried[part]) if (save === carriedBy) fields.carried[part].delete(k)
        const stored = queryClient.getQueryData<MatterHub>(hubKey)
        if (patch.case_profile) for (const k of changedKeys(stored?.case_profile, patch.case_profile)) typed(fields, 'profile', k)
        if (patch.key_dates) for (const k of changedKeys(stored?.key_dates, patch.key_dates)) typed(fields, 'dates', k)
        const error = errorText(err, 'Save failed')
        toast.error(error)
        return { ok: false, error }
      }
    },
    [queryClient, refreshMatter, settings, hubRef, unsaved],
  )

  const saveMatter = useCallback(
    (patch: UpdateMatterInput): Promise<SaveOutcome> => {
      setRunning((n) => n + 1)
      const turn = queue.current.then(() => send(patch))
      queue.current = turn.catch(() => undefined)
      return turn.finally(() => setRunning((n) => n - 1))
    },
    [send],
  )

  return { saveMatter, saving: running > 0 }
}
