import { act, useState } from 'react'
import { describe, expect, it } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'
import { DateInput } from './dateInput'

const { screen } = screenEachTest()

// The owner as every screen has it: the stored date in state, replaced by each date handed on.
function Owner({ initial, handed, min }: { initial: string; handed: string[]; min?: string }) {
  const [value, setValue] = useState(initial)
  return (
    <>
      <DateInput id="d" value={value} min={min} onChange={(e) => { handed.push(e.target.value); setValue(e.target.value) }} />
      <output id="stored">{value}</output>
    </>
  )
}

const field = () => document.getElementById('d') as HTMLInputElement
const stored = () => document.getElementById('stored')!.textContent

async function type(text: string) {
  await act(async () => {
    field().focus()
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(field(), text)
    field().dispatchEvent(new Event('input', { bubbles: true }))
  })
}

async function leave() {
  await act(async () => field().blur())
}

describe('the date field', () => {
  it('shows the stored date day first and hands on what is typed as stored text', async () => {
    const handed: string[] = []
    await act(async () => screen.root.render(<Owner initial="2026-12-30" handed={handed} />))
    expect(field().value).toBe('30/12/2026')
    expect(field().placeholder).toBe('dd/mm/yyyy')
    await type('3/4/2026')
    // The text stays as typed while the field has the focus, and is written out once it is left.
    expect(field().value).toBe('3/4/2026')
    expect(stored()).toBe('2026-04-03')
    await leave()
    expect(field().value).toBe('03/04/2026')
    await type('2027-01-15')
    await type('')
    expect(handed).toEqual(['2026-04-03', '2027-01-15', ''])
    expect(stored()).toBe('')
  })

  it.each([
    ['an impossible date, at once', '31/02/2026', false],
    ['an unfinished date, once the field is left', '31/02', true],
    ['a date before the first allowed', '31/12/2025', false],
  ])('refuses %s, keeping the stored date', async (_, text, thenLeave) => {
    const handed: string[] = []
    await act(async () => screen.root.render(<Owner initial="2026-12-30" handed={handed} min="2026-01-01" />))
    await type(text)
    if (thenLeave) await leave()
    expect(field().getAttribute('aria-invalid')).toBe('true')
    const hint = document.getElementById(field().getAttribute('aria-describedby')!)
    expect(hint?.textContent).toMatch(/^Enter (the date as dd\/mm\/yyyy|a date on or after 01\/01\/2026)$/)
    expect(handed).toEqual([])
    expect(stored()).toBe('2026-12-30')
    expect(field().value).toBe(text)
  })

  it('picks a day from a calendar that starts its weeks on Monday', async () => {
    const handed: string[] = []
    await act(async () => screen.root.render(<Owner initial="2026-12-30" handed={handed} />))
    const open = [...document.querySelectorAll('button')].find((b) => b.textContent === 'Choose date')!
    await act(async () => open.click())
    const calendar = document.querySelector('[role="dialog"][aria-label="Choose date"]')!
    expect([...calendar.querySelectorAll('th')].map((th) => th.textContent)).toEqual(['Mo', 'Tu', 'We', 'Th', 'Fr', 'Sa', 'Su'])
    // The stored day has the focus; the arrow keys move it a day, a week, a month.
    expect(document.activeElement?.getAttribute('aria-label')).toBe('30 December 2026')
    for (const key of ['ArrowRight', 'ArrowDown', 'PageUp']) {
      await act(async () => document.activeElement!.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true })))
    }
    expect(document.activeElement?.getAttribute('aria-label')).toBe('7 December 2026')
    await act(async () => (document.activeElement as HTMLButtonElement).click())
    expect(handed).toEqual(['2026-12-07'])
    expect(field().value).toBe('07/12/2026')
    expect(document.activeElement).toBe(field())
    expect(document.querySelector('[role="dialog"]')).toBeNull()
  })

  it('shows a stored day written without leading zeros as that day, and hands on only a change', async () => {
    const handed: string[] = []
    await act(async () => screen.root.render(<Owner initial="2026-3-1" handed={handed} />))
    expect(field().value).toBe('01/03/2026')
    expect(field().getAttribute('aria-invalid')).toBeNull()
    expect(document.querySelector('[role="alert"]')).toBeNull()
    await act(async () => field().focus())
    await leave()
    expect(handed).toEqual([])
    expect(stored()).toBe('2026-3-1')
    await type('02/03/2026')
    expect(handed).toEqual(['2026-03-02'])
  })

  // A stored text that is no day is shown as it is, never as the
  // day it starts with, and whatever replaces it is handed on.
  const buttonNamed = (name: string) => [...document.querySelectorAll('button')].find((b) => b.textContent === name)!
  const ways: Record<string, () => Promise<void>> = {
    'picking the day it starts with': async () => {
      await act(async () => buttonNamed('Choose date').click())
      await act(async () => (document.querySelector('[data-day="2026-01-05"]') as HTMLButtonElement).click())
    },
    'clearing it': async () => { await act(async () => buttonNamed('clear it').click()) },
    'typing the day': async () => type('01/07/2026'),
    'emptying the text': async () => type(''),
  }
  it.each([
    ['2026-01-05T09:00', 'picking the day it starts with', '2026-01-05', '05/01/2026'],
    ['next Tuesday', 'clearing it', '', ''],
    ['2026-07-01 ', 'typing the day', '2026-07-01', '01/07/2026'],
    ['2026-02-30', 'emptying the text', '', ''],
  ])('shows a kept %j as it is and mends it by %s', async (kept, way, mended, shown) => {
    const handed: string[] = []
    await act(async () => screen.root.render(<Owner initial={kept} handed={handed} />))
    expect(field().value).toBe(kept)
    expect(field().getAttribute('aria-invalid')).toBe('true')
    const hint = document.getElementById(field().getAttribute('aria-describedby')!)
    expect(hint?.textContent).toBe(`Kept as “${kept}”, which is not a day. Type or choose the day, or clear it.`)
    await ways[way]()
    expect(handed).toEqual([mended])
    expect(stored()).toBe(mended)
    await leave()
    expect(field().value).toBe(shown)
    expect(field().getAttribute('aria-invalid')).toBeNull()
  })
})
