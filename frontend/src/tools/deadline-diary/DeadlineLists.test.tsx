// A deadline's source is badged only when the diary keeps it in step with
// another tool ("Auto-synced"): one typed in or taken from a suggestion is
// the firm's own and carries no source badge, in the matter's list and the
// firm's alike.
import { act, createElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { describe, expect, it } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'
import { DiaryEntryList, MatterDeadlineList } from './Pieces'
import type { DiaryEntry } from './api'
import { newDeadline } from './model'

const { screen } = screenEachTest()

function deadline(source_type: string) {
  return { ...newDeadline('m1'), id: 'd1', title: 'Lodge stamp duty return', due_date: '2099-01-05', source_type } as DiaryEntry['deadline']
}

const lists: Array<[string, (d: DiaryEntry['deadline']) => ReturnType<typeof createElement>]> = [
  ['the matter\'s list', (d) => createElement(MatterDeadlineList, { deadlines: [d], onSelect: () => {} })],
  ['the firm\'s list', (d) => createElement(MemoryRouter, null, createElement(DiaryEntryList, {
    diaryEntries: [{ deadline: d, matter_id: 'm1', matter_title: 'Sale of 4 Quarry Lane', matter_reference: null, profile_id: null, property_address: null, client_name: null, is_overdue: false, days_until_due: null }],
  }))],
]

describe('the source badge of a deadline', () => {
  it.each(lists.flatMap(([list, draw]) => ([
    ['manual', []], ['auto', ['Auto-synced']], ['suggested', []],
  ] as Array<[string, string[]]>).map(([source, badges]) => [list, source, badges, draw] as const)))('in %s, a %s deadline shows %j', async (_list, source, badges, draw) => {
    await act(async () => screen.root.render(draw(deadline(source))))
    const shown = [...document.querySelectorAll('span, div')].map((e) => e.textContent)
    for (const label of ['Manual', 'Auto-synced', 'Suggested']) expect(shown.includes(label)).toBe(badges.includes(label))
  })
})
