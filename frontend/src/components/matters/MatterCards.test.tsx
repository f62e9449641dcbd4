// A case card names the case as the register knows it (its reference, or that
// it has none, and its client), marks a status other than active, and badges
// the tools it holds: its primary tool when none is attached.
import { act } from 'react'
import { describe, expect, it, vi } from 'vitest'
import type { Matter } from '../../api/matters'
import { screenEachTest } from '../../lib/testRoot'
import { MatterCard, MatterCardGrid } from './MatterCards'

const { screen } = screenEachTest()
const handlers = { onOpen: vi.fn(), onDuplicate: vi.fn(), onExport: vi.fn(), onDelete: vi.fn() }
const matter = (over: Partial<Matter>): Matter => ({
  id: 'm1', title: 'Byrne sale of 4 Quay Street', reference: '2027/0001', client_name: 'Mary Byrne', client_id: null, primary_tool_id: 'contract-for-sale', profile_id: 'p1',
  profile_display_name: 'Niamh Brennan', matter_type: 'residential_sale', stage: 'contract', case_profile: {} as Matter['case_profile'], key_dates: {} as Matter['key_dates'],
  internal_notes: '', attached_tool_ids: [], status: 'active', created_at: '', updated_at: '', deleted_at: null, sync_version: 1, ...over,
})
const badges = () => [...document.querySelectorAll('article span.rounded-full')].map((b) => b.textContent?.trim())
const words = (selector: string) => document.querySelector(selector)?.textContent ?? ''

describe('a case card', () => {
  it.each<[string, Partial<Matter>, boolean, string, string[]]>([
    ['with no tool attached badges its primary tool', {}, false, 'Ref: 2027/0001 · Mary Byrne', ['Contract', 'Contract for Sale']],
    ['badges each attached tool, a tool this build lacks by its id', { attached_tool_ids: ['deadline-diary', 'harbour-dues'] }, false, 'Ref: 2027/0001 · Mary Byrne', ['Contract', 'Deadline & Diary Tracker', 'harbour-dues']],
    ['says a case without a reference has none, and leaves out a missing client', { reference: null, client_name: null }, false, 'No reference', ['Contract', 'Contract for Sale']],
    ['says a reference of blanks is none', { reference: '   ' }, false, 'No reference · Mary Byrne', ['Contract', 'Contract for Sale']],
    ['marks a closed case and, for the master, its fee earner', { status: 'completed' }, true, 'Ref: 2027/0001 · Mary Byrne', ['Closed', 'Contract', 'Niamh Brennan', 'Contract for Sale']],
    ['marks an archived case', { status: 'archived' }, false, 'Ref: 2027/0001 · Mary Byrne', ['Archived', 'Contract', 'Contract for Sale']],
  ])('%s', async (_case, over, showProfile, line, shown) => {
    await act(async () => screen.root.render(<MatterCard matter={matter(over)} showProfile={showProfile} {...handlers} />))
    expect(words('article h3')).toBe('Byrne sale of 4 Quay Street')
    expect(words('article p')).toBe(line)
    expect(badges()).toEqual(shown)
  })
})

describe('the grid of case cards', () => {
  it.each([
    ['a search that matches nothing', 'harbour', 'No matching cases', 'Try a different search term or create a new case.'],
    ['no cases', '', 'No cases yet', 'Create your first case to get started with a legal tool.'],
  ])('with %s says so', async (_case, query, title, description) => {
    const cases = query ? [matter({})] : []
    await act(async () => screen.root.render(<MatterCardGrid matters={cases} searchQuery={query} {...handlers} />))
    expect(words('h2')).toBe(title)
    expect(document.body.textContent).toContain(description)
  })

  it('keeps the cases whose title, reference or client holds the search, in any letter case', async () => {
    const cases = [matter({ id: 'a' }), matter({ id: 'b', title: 'Walsh purchase', reference: null, client_name: 'Síle Ó Briain' }), matter({ id: 'c', title: 'Kelly lease', reference: 'KEL-7', client_name: null })]
    for (const [query, titles] of [['ó briain', ['Walsh purchase']], ['kel-', ['Kelly lease']], ['QUAY', ['Byrne sale of 4 Quay Street']]] as const) {
      await act(async () => screen.root.render(<MatterCardGrid matters={cases} searchQuery={query} {...handlers} />))
      expect([...document.querySelectorAll('article h3')].map((h) => h.textContent)).toEqual(titles)
    }
  })
})
