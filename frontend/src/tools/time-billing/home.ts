// The billing card on the home dashboard: the firm's work in progress.
import { formatCents } from '../../lib/money'
import type { HomeCardReaders } from '../../lib/toolDefinition'
import { trbDashboardStats } from './api'

const readers: HomeCardReaders = {
  async figure(viewer) {
    const stats = await trbDashboardStats(viewer)
    return { value: typeof stats.total_wip_cents === 'number' ? formatCents(stats.total_wip_cents) : '—' }
  },
}

export default readers
