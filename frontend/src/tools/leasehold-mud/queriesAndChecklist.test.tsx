// The Queries and Checklist tabs in a solicitor's words: each headed by its
// own name, each status offered and shown as a word in its order, and a word
// chosen stored under its name.
import { act, type ComponentType } from 'react'
import { describe, expect, it, vi } from 'vitest'

vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn() } }))
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: {} }) }))
import type { ChecklistItem, LmudDetail, QueryEntry } from './api'
import { ChecklistTab, QueriesTab } from './EditTabs'
import { completeDetail } from './model'
import type { TabProps } from './tabs'
import { tabEachTest } from './testTab'

const tab = tabEachTest()

const query: QueryEntry = { id: 'q1', category: 'Title', text: 'Is the lease registered?', status: 'open', raised_at: null, reply_text: null, replied_at: null, assignee: null }
const item: ChecklistItem = { key: 'lease', section: 'Pre-contract', label: 'Lease read', status: 'pending', notes: null, due_date: null, document_refs: [], sort_order: 1 }

type Section = {
  tab: ComponentType<TabProps>
  heading: string
  words: [string, string][]
  withStatus: (status: string) => LmudDetail
  statusOf: (d: LmudDetail) => string
}

const sections: Record<string, Section> = {
  queries: {
    tab: QueriesTab,
    heading: 'Requisitions & queries',
    words: [['open', 'Open'], ['raised', 'Raised'], ['replied', 'Replied'], ['closed', 'Closed']],
    withStatus: (status) => ({ ...completeDetail({ matter_id: 'm1' }), queries: [{ ...query, status } as QueryEntry] }),
    statusOf: (d) => d.queries[0].status,
  },
  checklist: {
    tab: ChecklistTab,
    heading: 'Closing checklist',
    words: [['pending', 'Pending'], ['in_progress', 'In progress'], ['complete', 'Complete'], ['na', 'N/A'], ['blocked', 'Blocked']],
    withStatus: (status) => ({ ...completeDetail({ matter_id: 'm1' }), checklist: [{ ...item, status } as ChecklistItem] }),
    statusOf: (d) => d.checklist[0].status,
  },
}

const statusBox = () => [...tab.host.querySelectorAll('select')].find((s) => s.id.endsWith('-status')) as HTMLSelectElement

describe.each(Object.entries(sections))('the %s tab', (_, s) => {
  it(`is headed "${s.heading}" and offers the statuses as words in their order`, async () => {
    await tab.draw(s.tab, s.withStatus(s.words[0][0]))
    expect(tab.host.querySelector('h2')!.textContent).toBe(s.heading)
    expect([...statusBox().options].map((o) => [o.value, o.textContent])).toEqual(s.words)
  })

  it.each(s.words)('a status stored as "%s" shows "%s", and that word chosen from another is stored by its name', async (name, word) => {
    await tab.draw(s.tab, s.withStatus(name))
    expect(statusBox().selectedOptions[0].textContent).toBe(word)
    const other = s.words.find(([n]) => n !== name)![0]
    const stored = await tab.draw(s.tab, s.withStatus(other))
    await act(async () => {
      Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value')!.set!.call(statusBox(), name)
      statusBox().dispatchEvent(new Event('change', { bubbles: true }))
    })
    expect(s.statusOf(stored())).toBe(name)
    expect(statusBox().selectedOptions[0].textContent).toBe(word)
  })
})
