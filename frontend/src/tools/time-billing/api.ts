// The billing assistant's commands that the shell already calls (the home
// page's figure); the tool's own screens add theirs here.
import { command } from '../../api/command'
import type { Viewer } from '../../api/session'

export interface BillingDashboardStats {
  total_wip_cents: number
}

const dashboardStats = command('trb_get_dashboard_stats', ['viewerProfileId', 'viewerIsMaster'])

export function trbDashboardStats(viewer: Viewer): Promise<BillingDashboardStats> {
  return dashboardStats(viewer)
}
