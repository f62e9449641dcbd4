// A React root in an element of its own on the page, for the screen tests:
// mounted before each test and taken down after it, so that nothing one test
// rendered is left for the next.
import { act } from 'react'
import { createRoot, type Root } from 'react-dom/client'
import { useLocation } from 'react-router-dom'
import { afterEach, beforeEach, vi } from 'vitest'

export function mountRoot(): { root: Root; host: HTMLDivElement } {
  const host = document.createElement('div')
  document.body.appendChild(host)
  return { root: createRoot(host), host }
}

export function unmountRoot(root: Root, host: HTMLElement) {
  act(() => root.unmount())
  host.remove()
}

// The same around every test of a file; `set` receives each test's root.
export function mountEachTest(set: (root: Root, host: HTMLDivElement) => void) {
  let mounted: { root: Root; host: HTMLDivElement } | null = null
  beforeEach(() => {
    mounted = mountRoot()
    set(mounted.root, mounted.host)
  })
  afterEach(() => {
    if (mounted) unmountRoot(mounted.root, mounted.host)
    mounted = null
  })
}

// A component that tells `seen` the router's path and query each time it renders.
export function locationProbe(seen: (location: string) => void) {
  return function Where() {
    const l = useLocation()
    seen(l.pathname + l.search)
    return null
  }
}

/**
 * The usual set-up of a file of screen tests: React's test mode, a fresh root
 * each test (`screen.root`), every mock's record cleared before it, and the
 * router's path and query as last rendered (`screen.location`, kept by the
 * `Where` component placed inside the router).
 */
export function screenEachTest() {
  ;(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true
  const screen = { root: null as unknown as Root, location: '' }
  beforeEach(() => {
    vi.clearAllMocks()
  })
  mountEachTest((root) => {
    screen.root = root
  })
  const Where = locationProbe((l) => {
    screen.location = l
  })
  return { screen, Where }
}

/** The button on the page whose text is `label`. */
export function buttonNamed(label: string): HTMLButtonElement {
  const found = [...document.body.querySelectorAll('button')].find((b) => b.textContent?.trim() === label)
  if (!found) throw new Error(`no button "${label}" on the page`)
  return found
}

/**
 * React's warnings of two children under one key, as logged during each test
 * (the console's errors are held for the test and let go after it).
 */
export function sameKeyWarningsEachTest(): () => unknown[][] {
  let logged: ReturnType<typeof vi.spyOn> | null = null
  beforeEach(() => { logged = vi.spyOn(console, 'error').mockImplementation(() => {}) })
  afterEach(() => { logged?.mockRestore(); logged = null })
  return () => (logged?.mock.calls ?? []).filter((c: unknown[]) => c.some((a: unknown) => String(a).includes('same key')))
}

/**
 * A value entered into a text box, text area or choice as the user would: set
 * past React's own record of the value, then the event React listens for.
 */
export async function enterValue(field: HTMLInputElement | HTMLTextAreaElement | HTMLSelectElement, value: string) {
  const proto = Object.getPrototypeOf(field) as object
  await act(async () => {
    Object.getOwnPropertyDescriptor(proto, 'value')!.set!.call(field, value)
    field.dispatchEvent(new Event(field instanceof HTMLSelectElement ? 'change' : 'input', { bubbles: true }))
  })
}

/**
 * Waits for what the page shows, letting React draw each answer as it comes.
 * The limit only stops a hang: on a busy two-core machine the first load of a
 * tool's module, or an answer drawn a frame late, takes well past the second
 * `vi.waitFor` allows by default.
 */
export const untilDrawn = (check: () => void) => vi.waitFor(async () => {
  await act(async () => {})
  check()
}, { timeout: 30_000 })
