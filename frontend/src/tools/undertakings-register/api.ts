// The undertakings register's commands that the shell already calls (the
// home page's figure); the register's own screens add theirs here.
import { command } from '../../api/command'
import type { Viewer } from '../../api/session'

export interface UndertakingsStats {
  overdue: number
  pending_fulfilment: number
}

const registerStats = command('ur_get_register_stats', ['viewerProfileId', 'viewerIsMaster'])

export function urRegisterStats(viewer: Viewer): Promise<UndertakingsStats> {
  return registerStats(viewer)
}
