// A row of the register's lists reads in words whatever the undertaking
// leaves out: no title, no counterparty (absent or stored empty).
import { act, createElement } from 'react'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'
import { newUndertaking } from './model'
import { UndertakingList } from './UndertakingList'

const { screen } = screenEachTest()

describe('a row of the undertakings list', () => {
  it.each<[string, string, string | null, string]>([
    ['a titled undertaking with its counterparty', 'Discharge of mortgage', 'Byrne & Co', 'Byrne & Co'],
    ['no counterparty', 'Discharge of mortgage', null, '—'],
    ['a counterparty stored empty', 'Discharge of mortgage', '', '—'],
    ['no title', '', 'Byrne & Co', 'Byrne & Co'],
  ])('%s', async (_case, title, counterparty, other) => {
    const u = { ...newUndertaking('m1'), title, counterparty }
    await act(async () => screen.root.render(createElement(UndertakingList, { rows: [{ u }], onOpen: vi.fn(), onBreach: vi.fn(), empty: 'No undertakings recorded yet.' })))
    const row = document.querySelector('[data-testid="ur-row"]')!
    const texts = [...row.children].map((c) => c.textContent)
    expect(texts).toContain(title || 'Untitled undertaking')
    expect(texts).toContain(other)
  })
})

// Marking a breach is the one step of the row that cannot be taken back
// quietly: the register's button says so in the destructive colour.
describe('the register\'s breach button', () => {
  it.each<[string, boolean, string, boolean]>([
    ['the register', true, 'Mark breached', true],
    ['one matter\'s list', false, 'Breach', false],
  ])('in %s', async (_case, register, label, destructive) => {
    const u = { ...newUndertaking('m1'), title: 'Discharge of mortgage', status: 'active' as const }
    await act(async () => screen.root.render(createElement(UndertakingList, { rows: [{ u, matter: 'Sale of 4 Quarry Lane' }], onOpen: vi.fn(), onBreach: vi.fn(), empty: '', register })))
    const button = [...document.querySelectorAll('button')].find((b) => b.textContent === label)!
    expect(button.className.split(' ').includes('text-destructive')).toBe(destructive)
  })
})

// The practice register sets its rows apart in a bordered, divided list.
describe('the register\'s list', () => {
  it.each<[string, boolean, boolean]>([['the register', true, true], ['one matter\'s list', false, false]])('in %s is bordered: %s', async (_case, register, bordered) => {
    const u = { ...newUndertaking('m1'), title: 'Discharge of mortgage' }
    await act(async () => screen.root.render(createElement(UndertakingList, { rows: [{ u, matter: 'Sale of 4 Quarry Lane' }], onOpen: vi.fn(), onBreach: vi.fn(), empty: '', register })))
    const list = document.querySelector('[data-testid="ur-list"]')!.className.split(' ')
    expect(list).toContain('divide-y')
    expect(list.includes('border')).toBe(bordered)
  })
})
