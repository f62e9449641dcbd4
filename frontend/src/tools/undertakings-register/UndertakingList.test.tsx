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
