// How the diary follows the matter hub: when a matter's key dates are saved
// there, its automatic deadlines are worked out again.
import { ddSyncMatter } from './api'

export default async function afterMatterSaved(matterId: string, changed: readonly string[]): Promise<void> {
  if (changed.includes('key_dates')) await ddSyncMatter(matterId)
}
