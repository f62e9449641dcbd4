// Saving one deadline from the editor: an update when the matter already has
// it, else a create; a deadline newly postponed is also stamped as postponed.
// Either way the matter's automatic deadlines are synchronised afterwards.
import type { Deadline } from './api'
import { ddApi } from './api'

export async function saveDeadline(d: Deadline, stored: Deadline[], actor: string | null): Promise<Deadline> {
  const before = stored.find((x) => x.id === d.id)
  const saved = before ? await ddApi.updateDeadline(d, actor) : await ddApi.createDeadline(d, actor)
  if (d.status === 'postponed' && d.postponed_to && (!before || before.status !== 'postponed' || before.postponed_to !== d.postponed_to))
    await ddApi.postponeDeadline(saved.id, d.postponed_to, d.postpone_reason, actor)
  await ddApi.syncMatter(d.matter_id)
  return saved
}
