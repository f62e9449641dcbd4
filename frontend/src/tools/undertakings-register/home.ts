// The register's card on the home dashboard: the undertakings awaiting
// fulfilment (red while any is overdue), and the overdue count in "Needs attention".
import type { HomeCardReaders } from '../../lib/toolDefinition'
import { urRegisterStats } from './api'

const REGISTER_PATH = '/tools/undertakings-register'

const readers: HomeCardReaders = {
  async figure(viewer) {
    const stats = await urRegisterStats(viewer)
    return { value: String(stats.pending_fulfilment), alert: stats.overdue !== 0 }
  },
  async attention(viewer) {
    const overdue = (await urRegisterStats(viewer)).overdue ?? 0
    if (overdue <= 0) return []
    return [{ id: 'ur-overdue', reference: 'Practice', client: 'Undertakings', reason: `${overdue} undertaking${overdue === 1 ? '' : 's'} overdue`, href: REGISTER_PATH }]
  },
}

export default readers
