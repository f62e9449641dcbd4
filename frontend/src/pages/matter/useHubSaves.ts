// The matter hub's saves. Each field saves on leaving it, so a user moving
// quickly through the form starts one save while the last is still on its
// way; the back end serves requests side by side, and two saves in flight
// together could land in either order, the older copy of the case profile
// wiping a field the newer one had just stored. So saves go out one after
// another, and each carries what is on screen when it goes, not what was on
// screen when its field was left.
import { useCallback, useEffect, useRef, useState, type MutableRefObject } from 'react'
import { useQueryClient } from '@tanstack/react-query'
import { toast } from 'sonner'
import { mattersApi, matterGetAutofillDrift, type MatterHub, type UpdateMatterInput } from '../../api/matters'
import { errorText } from '../../lib/errorText'
import { changedKeys, overlayEdits, stillUnsaved, withoutBlankText } from '../../lib/matters'
import { useRefreshMatter } from '../../lib/matterQueries'
import { queryKeys } from '../../lib/queryKeys'
import { notifyMatterSaved } from '../../lib/tools'
import type { SaveOutcome } from './hubEditing'

/** The case profile and key dates fields edited on screen and not yet stored. */
export interface UnsavedHubFields {
  profile: Set<string>
  dates: Set<string>
}

/**
 * The patch as it goes out: its case profile and key dates with every field
 * typed since it was made laid over them, so a save made from an older copy
 * of the form never sends back a value the user has since replaced.
 */
export function patchWithLatestEdits(patch: UpdateMatterInput, local: MatterHub | null, unsaved: UnsavedHubFields): UpdateMatterInput {
  if (!local || local.matter_id !== patch.id) return patch
  const out = { ...patch }
  if (patch.case_profile) out.case_profile = withoutBlankText(overlayEdits(patch.case_profile, local.case_profile, typedSince(unsaved.profile, patch.case_profile, local.case_profile)))
  if (patch.key_dates) out.key_dates = overlayEdits(patch.key_dates, local.key_dates, typedSince(unsaved.dates, patch.key_dates, local.key_dates))
  return out
}

// The unsaved fields whose text on screen is not the one the patch carries
// (a contact sent trimmed is the same text as the one typed).
function typedSince(keys: Set<string>, sent: object, local: object | null | undefined): string[] {
  const s = sent as Record<string, unknown>
  const l = (local ?? {}) as Record<string, unknown>
  const text = (v: unknown) => (typeof v === 'string' ? v.trim() : JSON.stringify(v ?? null))
  return [...keys].filter((k) => text(s[k]) !== text(l[k]))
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

/**
 * The hub on screen: the stored copy with the fields edited but not yet
 * saved (typed while another field's save was in flight) laid over it.
 * `editHub` takes an edit; each stored copy read is laid under the edits.
 */
export function useHubCopy(matterId: string | undefined, stored: MatterHub | undefined) {
  const [hub, setHub] = useState<MatterHub | null>(null)
  const hubRef = useRef(hub)
  hubRef.current = hub
  const unsaved = useRef<UnsavedHubFields>({ profile: new Set(), dates: new Set() })
  useEffect(() => {
    unsaved.current = { profile: new Set(), dates: new Set() }
  }, [matterId])

  const editHub = useCallback((next: MatterHub) => {
    const cur = hubRef.current
    if (cur) {
      for (const k of changedKeys(cur.case_profile, next.case_profile)) unsaved.current.profile.add(k)
      for (const k of changedKeys(cur.key_dates, next.key_dates)) unsaved.current.dates.add(k)
    }
    hubRef.current = next
    setHub(next)
  }, [])

  useEffect(() => {
    if (!stored) return
    const local = hubRef.current
    const { profile, dates } = unsaved.current
    const merged = local && local.matter_id === stored.matter_id && (profile.size || dates.size)
      ? { ...stored, case_profile: overlayEdits(stored.case_profile, local.case_profile, profile), key_dates: overlayEdits(stored.key_dates, local.key_dates, dates) }
      : stored
    hubRef.current = merged
    setHub(merged)
  }, [stored])

  return { hub, hubRef, unsaved, editHub }
}

export function useHubSaves(settings: Parameters<typeof notifyMatterSaved>[0], hubRef: MutableRefObject<MatterHub | null>, unsaved: MutableRefObject<UnsavedHubFields>) {
  const queryClient = useQueryClient()
  const refreshMatter = useRefreshMatter()
  const [running, setRunning] = useState(0)
  const queue = useRef<Promise<unknown>>(Promise.resolve())

  const send = useCallback(
    async (asked: UpdateMatterInput): Promise<SaveOutcome> => {
      // A read of the hub that began before this save would put back values
      // the save changes: it is dropped, and the hub is read again after it.
      await queryClient.cancelQueries({ queryKey: queryKeys.matterHub(asked.id) })
      const local = hubRef.current
      const patch = patchWithLatestEdits(asked, local, unsaved.current)
      if (changesNothing(patch, queryClient.getQueryData<MatterHub>(queryKeys.matterHub(asked.id)))) return { ok: true }
      // What this save sends is no longer unsaved (unless typed on since).
      if (patch.case_profile) unsaved.current.profile = new Set(stillUnsaved(unsaved.current.profile, local?.case_profile, patch.case_profile))
      if (patch.key_dates) unsaved.current.dates = new Set(stillUnsaved(unsaved.current.dates, local?.key_dates, patch.key_dates))
      try {
        await mattersApi.updateMatter(patch)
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
            .catch(() => {})
        }
        return { ok: true }
      } catch (err) {
        // What this save carried is still not stored: it stays on screen over later reads.
        const stored = queryClient.getQueryData<MatterHub>(queryKeys.matterHub(patch.id))
        if (patch.case_profile) for (const k of changedKeys(stored?.case_profile, patch.case_profile)) unsaved.current.profile.add(k)
        if (patch.key_dates) for (const k of changedKeys(stored?.key_dates, patch.key_dates)) unsaved.current.dates.add(k)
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
