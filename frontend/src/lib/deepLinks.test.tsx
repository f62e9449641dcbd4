import { act, createContext, useContext } from 'react'
import { createMemoryRouter, RouterProvider } from 'react-router-dom'
import { describe, expect, it, vi } from 'vitest'
import { deepLinkRoute, firstDeepLinkRoute, useDeepLinkNavigation } from './deepLinks'
import { screenEachTest } from './testRoot'

// The shell's deep-link calls: the links the program started with, and each
// later batch handed to `deliver` while a listener is on.
const shell = vi.hoisted(() => ({
  pending: [] as string[],
  deliver: null as ((urls: string[]) => void) | null,
  unsubscribed: 0,
}))
vi.mock('../api/deepLink', () => ({
  readPendingDeepLinks: async () => shell.pending,
  listenForDeepLinks: (callback: (urls: string[]) => void) => {
    shell.deliver = callback
    return () => {
      shell.unsubscribed += 1
    }
  },
}))

describe('deep links', () => {
  it.each([
    ['  tollbrae://MATTER/abc  ', '/matters/abc'],
    ['tollbrae:///matters/abc/extra', '/matters/abc'],
    // The link's path comes percent-encoded: the id is decoded once and
    // encoded once, so an escaped "/" or "%" stays inside the one segment.
    ['tollbrae://matter/a%20b', '/matters/a%20b'],
    ['tollbrae:///matters/a%2Fb', '/matters/a%2Fb'],
    ['tollbrae://matter/100%25', '/matters/100%25'],
    ['tollbrae://matter/100%', '/matters/100%25'],
    ['tollbrae://matter/%20', null],
    ['tollbrae://matter/', null],
    ['tollbrae://case/abc', null],
    ['https://matter/abc', null],
    ['', null],
  ])('%j -> %j', (text, route) => expect(deepLinkRoute(text)).toBe(route))
  it('takes the first link that maps', () => {
    expect(firstDeepLinkRoute(['tollbrae://x/1', 'tollbrae://matter/2'])).toBe('/matters/2')
  })
})

describe('opening a matter from a deep link', () => {
  const { screen, Where } = screenEachTest()
  function Layout() {
    useDeepLinkNavigation()
    return <Where />
  }
  // Whether the layout is on screen; the router and its place stay the same either way.
  const LayoutShown = createContext(true)
  function Page() {
    return useContext(LayoutShown) ? <Layout /> : <Where />
  }
  // A router of the app's kind, whose navigate function stays the same from
  // one place to the next.
  let router: ReturnType<typeof createMemoryRouter>
  const show = (shown: boolean) =>
    act(() => screen.root.render(<LayoutShown.Provider value={shown}><RouterProvider router={router} /></LayoutShown.Provider>))
  const mount = () => {
    router = createMemoryRouter([{ path: '*', element: <Page /> }])
    show(true)
  }

  it('opens the matter the program was started with, then each matter a later link names, until the layout goes', async () => {
    shell.pending = ['tollbrae://case/1', 'tollbrae://matter/m-start']
    shell.deliver = null
    shell.unsubscribed = 0
    mount()
    await vi.waitFor(() => expect(screen.location).toBe('/matters/m-start'))
    await vi.waitFor(() => expect(shell.deliver).not.toBeNull())
    // A batch naming no matter leaves the page where it is.
    act(() => shell.deliver!(['https://matter/x']))
    expect(screen.location).toBe('/matters/m-start')
    act(() => shell.deliver!(['tollbrae:///matters/m-later']))
    expect(screen.location).toBe('/matters/m-later')

    expect(shell.unsubscribed).toBe(0)

    const last = shell.deliver!
    show(false)
    expect(shell.unsubscribed).toBe(1)
    // A batch that was already on its way when the layout went is not acted on.
    act(() => last(['tollbrae://matter/m-gone']))
    expect(screen.location).toBe('/matters/m-later')
  })

  it('stays where it is when the program was started without a link', async () => {
    shell.pending = []
    shell.deliver = null
    mount()
    await vi.waitFor(() => expect(shell.deliver).not.toBeNull())
    expect(screen.location).toBe('/')
  })
})
