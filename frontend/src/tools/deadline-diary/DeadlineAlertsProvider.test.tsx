// The reminder watcher raises one toast per distinct set of due reminders:
// a read that finds the same set says nothing again, nor does a reload of
// the page in the same run, and a set that changed
// (one dismissed in the diary) is announced afresh at the next read.
import { act } from 'react'
import { QueryClient, QueryClientProvider, useQuery } from '@tanstack/react-query'
import { beforeEach, describe, expect, it, vi } from 'vitest'
import { screenEachTest, untilDrawn } from '../../lib/testRoot'
import type { DiaryReminder } from './api'

const toast = vi.hoisted(() => ({ success: vi.fn(), info: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const diary = vi.hoisted(() => ({ pending: [] as DiaryReminder[], reads: 0 }))
vi.mock('sonner', () => ({ toast }))
vi.mock('../../providers/ProfileProvider', () => ({ useSession: () => ({ profileId: 'p1', isMaster: false }) }))
vi.mock('./api', () => ({
  ddApi: {
    listReminders: async () => {
      diary.reads += 1
      return diary.pending
    },
  },
}))
import DeadlineAlertsProvider, { ALERT_BATCH_KEY } from './DeadlineAlertsProvider'

const { screen } = screenEachTest()

// The diary's own pages hold the same list under the same key: shown here,
// it says when the watcher beside it has been handed a read's answer.
function DiaryList() {
  const list = useQuery<DiaryReminder[]>({ queryKey: ['deadline-diary-reminders', 'p1', false, true], enabled: false })
  return <p data-testid="diary-list">{list.data?.map((r) => r.id).join(',')}</p>
}
const shown = () => document.querySelector('[data-testid="diary-list"]')?.textContent

function watch(client: QueryClient, key: string) {
  return act(async () => screen.root.render(<QueryClientProvider client={client} key={key}><DeadlineAlertsProvider /><DiaryList /></QueryClientProvider>))
}

const due = (id: string): DiaryReminder => ({
  id, deadline_id: `d-${id}`, matter_id: 'm1', deadline_title: `Deadline ${id}`, reminder_date: '2000-01-01',
  offset_days: 1, status: 'pending', matter_title: '4 Main Street', matter_reference: 'CONV-1', due_date: '2000-01-02',
})

describe('the due reminders alert', () => {
  beforeEach(() => {
    sessionStorage.clear()
    diary.reads = 0
  })

  it('tells a set of due reminders once and a changed set again', async () => {
    diary.pending = [due('a'), due('b'), due('c')]
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await watch(client, 'first')
    await untilDrawn(() => expect(toast.warning).toHaveBeenCalledTimes(1))
    expect(toast.warning).toHaveBeenLastCalledWith('3 deadline reminders due', { description: 'Open Deadline & Diary Tracker to review.' })
    expect(sessionStorage.getItem(ALERT_BATCH_KEY)).toBe('a,b,c')

    // The next read finds the same three: nothing more is said.
    diary.pending = [due('a'), due('b'), due('c')]
    await act(async () => { await client.refetchQueries() })
    await untilDrawn(() => expect(diary.reads).toBe(2))
    expect(toast.warning).toHaveBeenCalledTimes(1)

    // A reload of the page reads them afresh, the same three: still nothing.
    const reloaded = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await watch(reloaded, 'reloaded')
    await untilDrawn(() => expect(shown()).toBe('a,b,c'))

    // One is dismissed in the diary: the two left are a new set.
    diary.pending = [due('a'), due('c')]
    await act(async () => { await reloaded.refetchQueries() })
    await untilDrawn(() => expect(toast.warning).toHaveBeenLastCalledWith('2 deadline reminders due', { description: 'Open Deadline & Diary Tracker to review.' }))
    // Said twice in all: neither the minute's read nor the reload said it again.
    expect(toast.warning.mock.calls.map(([title]) => title)).toEqual(['3 deadline reminders due', '2 deadline reminders due'])
    expect(sessionStorage.getItem(ALERT_BATCH_KEY)).toBe('a,c')
  })
})
