// Saving one deadline from the editor: an update when the matter already has
// it, else a create; a deadline newly postponed is also stamped as postponed.
// Either way the matter's automatic deadlines are synchronised afterwards.
import type { Deadline } from './api'
import { ddApi } from './api'

/**
 * A step after the deadline was stored that failed: the deadline itself is
 * saved (`saved`), so the screen must not offer to create it again.
 */
export class DeadlineFollowUpError extends Error {
  constructor(readonly saved: Deadline, readonly step: string, readonly reason: unknown) {
    super(`Deadline saved, but ${step} failed`)
    this.name = 'DeadlineFollowUpError'
  }
}

/** Runs a step that follows a stored deadline, its failure told as a DeadlineFollowUpError. */
export async function followUp<T>(saved: Deadline, step: string, run: () => Promise<T>): Promise<T> {
  try {
    return await run()
  } catch (err) {
    throw new DeadlineFollowUpError(saved, step, err)
  }
}

export const syncStep = "updating the matter's automatic deadlines"

export async function saveDeadline(d: Deadline, stored: Deadline[], actor: string | null): Promise<Deadline> {
  const before = stored.find((x) => x.id === d.id)
  const saved = before ? await ddApi.updateDeadline(d, actor) : await ddApi.createDeadline(d, actor)
  const postponedTo = d.postponed_to
  if (d.status === 'postponed' && postponedTo && (!before || before.status !== 'postponed' || before.postponed_to !== postponedTo))
    await followUp(saved, 'recording the postponement', () => ddApi.postponeDeadline(saved.id, postponedTo, d.postpone_reason, actor))
  await followUp(saved, syncStep, () => ddApi.syncMatter(d.matter_id))
  return saved
}
