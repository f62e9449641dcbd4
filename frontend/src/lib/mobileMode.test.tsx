import { act } from 'react'
import { afterEach, beforeEach, describe, expect, it } from 'vitest'
import { screenEachTest } from './testRoot'
import { useOpenedInMobileMode } from './tools'

const { screen } = screenEachTest()

// A window whose width the test sets; the page hears of each change as a
// browser tells it, through the media query's change event.
let narrow = false
const listeners = new Set<() => void>()
const before = window.matchMedia
beforeEach(() => {
  window.matchMedia = ((media: string) => ({
    get matches() { return narrow },
    media,
    addEventListener: (_: string, f: () => void) => listeners.add(f),
    removeEventListener: (_: string, f: () => void) => listeners.delete(f),
  })) as unknown as typeof window.matchMedia
})
afterEach(() => {
  window.matchMedia = before
  listeners.clear()
})

function Page({ openedAs }: { openedAs: string }) {
  return <p>{useOpenedInMobileMode(openedAs) ? 'notice' : 'page'}</p>
}

// `redraw`: the page drawn again for another reason (an answer that came late).
type Step = { width: 'narrow' | 'wide' } | { open: string } | 'redraw'

describe('a desktop page opened at a phone width', () => {
  it.each<[string, boolean, Step[], string]>([
    ['opened narrow, shows the notice', true, [], 'notice'],
    ['opened narrow, shows the page once the window is wide', true, [{ width: 'wide' }], 'page'],
    ['opened narrow and widened, stays the page when narrowed again', true, [{ width: 'wide' }, { width: 'narrow' }], 'page'],
    ['opened wide, keeps the page when the window narrows and the page is drawn again', false, [{ width: 'narrow' }, 'redraw'], 'page'],
    ['opened again while narrow, shows the notice', false, [{ width: 'narrow' }, { open: 'second' }], 'notice'],
  ])('%s', (_name, startNarrow, steps, shown) => {
    narrow = startNarrow
    let openedAs = 'first'
    act(() => screen.root.render(<Page openedAs={openedAs} />))
    for (const step of steps) {
      act(() => {
        if (step === 'redraw') {
          screen.root.render(<Page openedAs={openedAs} />)
        } else if ('width' in step) {
          narrow = step.width === 'narrow'
          listeners.forEach((f) => f())
        } else {
          openedAs = step.open
          screen.root.render(<Page openedAs={openedAs} />)
        }
      })
    }
    expect(document.querySelector('p')?.textContent ?? '').toBe(shown)
  })
})
