import { act } from 'react'
import type { Root } from 'react-dom/client'
import { describe, expect, it, vi } from 'vitest'
import { mountEachTest } from '../lib/testRoot'
import { ErrorBoundary } from './ErrorBoundary'

;(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true

let root: Root
let host: HTMLDivElement
mountEachTest((r, h) => {
  root = r
  host = h
})

// A child that throws what it is given while `failing.now` holds.
const failing = { now: true, thrown: null as unknown }
function Child() {
  if (failing.now) throw failing.thrown
  return <p>All well</p>
}

const shown = () => host.textContent ?? ''
const button = (name: string) => [...host.querySelectorAll('button')].find((b) => b.textContent === name)

describe('ErrorBoundary', () => {
  it.each<[string, unknown, string]>([
    ['an error with a message', new Error('Settings could not be read'), 'Settings could not be read'],
    ['an error without a message', new Error(''), 'An unexpected error occurred.'],
    ['a thrown text, which has no message', 'Database error: locked', 'An unexpected error occurred.'],
    // An error made in another frame is no `Error` of this one, yet has its message.
    ['an error-like object with a message', { name: 'TypeError', message: 'x is undefined' }, 'x is undefined'],
  ])('shows "Something went wrong" for %s, and "Try again" renders the children afresh', async (_case, thrown, message) => {
    const logged = vi.spyOn(console, 'error').mockImplementation(() => undefined)
    failing.now = true
    failing.thrown = thrown
    act(() => root.render(<ErrorBoundary><Child /></ErrorBoundary>))
    expect(host.querySelector('h1')?.textContent).toBe('Something went wrong')
    expect(host.querySelector('[role="alert"] p')?.textContent).toBe(message)
    expect(logged.mock.calls.some((c) => c[0] === 'ErrorBoundary caught:' && c[1] === thrown && typeof c[2] === 'string')).toBe(true)

    failing.now = false
    act(() => button('Try again')!.click())
    expect(shown()).toBe('All well')
  })

  it('renders the fallback it is given in place of its own block', () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined)
    failing.now = true
    failing.thrown = new Error('broken')
    act(() => root.render(<ErrorBoundary fallback={<span>Quietly left out</span>}><Child /></ErrorBoundary>))
    expect(shown()).toBe('Quietly left out')
    expect(button('Try again')).toBeUndefined()
  })
})
