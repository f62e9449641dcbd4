// The diary's card on the home dashboard: the deadlines due this week (red
// with the number overdue), and each overdue deadline in "Needs attention".
import type { HomeCardReaders } from '../../lib/toolDefinition'
import { ddDashboardStats, ddListDiary } from './api'
import { blankAsNull } from '../../lib/blankAsNull'

const DIARY_PATH = '/tools/deadline-diary'

const readers: HomeCardReaders = {
  async figure(viewer) {
    const stats = await ddDashboardStats(viewer)
    const overdue = stats.diary?.overdue ?? 0
    return { value: String(stats.diary?.due_this_week ?? 0), alert: overdue > 0, note: overdue > 0 ? `${overdue} overdue` : undefined }
  },
  async attention(viewer, today) {
    const entries = await ddListDiary(viewer, { status: 'pending', due_before: today, include_completed: false })
    // A date of the matter reaches the diary from the hub and again from each
    // tool that holds it ("Completion", "Completion (Matter Intake)"), and a
    // deadline once per date it carries: "Needs attention" names each overdue
    // deadline once, under the first of its names.
    const seen = new Set<string>()
    const once = (key: string) => !seen.has(key) && !!seen.add(key)
    const overdue = (Array.isArray(entries) ? entries : []).filter((e) => e.is_overdue
      && once(e.deadline.id) && once(`${e.matter_id ?? ''}|${e.deadline.due_date}|${e.deadline.title.replace(/ \([^)]*\)$/, '')}`))
    return overdue.slice(0, 4).map((e) => ({
      id: `dd-${e.deadline.id}`,
      matterId: e.matter_id ?? undefined,
      reference: blankAsNull(e.matter_reference) || e.matter_title || 'Diary',
      client: e.client_name || '—',
      reason: `Overdue deadline: ${e.deadline.title}`,
      href: e.matter_id ? `/matters/${e.matter_id}?tab=dates` : DIARY_PATH,
    }))
  },
}

export default readers
