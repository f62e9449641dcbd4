import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'

// Each test loads fresh copies of the modules so that nothing the bridge
// remembers (the event stream, a token kept without storage) leaks between them.
async function load() {
  vi.resetModules()
  const bridge = await import('./bridge')
  const { openerApi } = await import('./opener')
  const dialog = await import('./dialog')
  const deepLink = await import('./deepLink')
  const system = await import('./system')
  return { ...bridge, openerApi, ...dialog, ...deepLink, ...system }
}

function answer(status: number, body: string) {
  return vi.fn(async (_url: string, _init?: RequestInit) => new Response(body, { status, headers: { 'Content-Type': 'application/json' } }))
}

function sentHeaders(fetchMock: ReturnType<typeof answer>, call = 0): Headers {
  return new Headers(fetchMock.mock.calls[call][1]?.headers)
}

function sentBody(fetchMock: ReturnType<typeof answer>, call = 0): unknown {
  return JSON.parse(String(fetchMock.mock.calls[call][1]?.body))
}

beforeEach(() => {
  sessionStorage.clear()
  delete window.__TOLLBRAE_TOKEN__
  window.history.replaceState(null, '', '/')
})

afterEach(() => {
  vi.unstubAllGlobals()
})

describe('invoke', () => {
  it('posts the arguments with the token header and resolves with the JSON answer', async () => {
    const { bridgeCore, TOKEN_HEADER } = await load()
    sessionStorage.setItem('qbr-bridge-token', 'tok-1')
    const update = {
      update_available: false,
      current_version: '1.0.2',
      latest_version: '1.0.2',
      release_notes: null,
      download_url: null,
      channel: 'stable',
      stub: true,
      message: 'Auto-update channel not yet connected. Install updates manually from your release package.',
    }
    const fetchMock = answer(200, JSON.stringify(update))
    vi.stubGlobal('fetch', fetchMock)

    await expect(bridgeCore.invoke('list_matters', { query: { status: null } })).resolves.toEqual(update)
    expect(fetchMock.mock.calls[0][0]).toBe('/invoke/list_matters')
    expect(fetchMock.mock.calls[0][1]?.method).toBe('POST')
    expect(sentHeaders(fetchMock).get(TOKEN_HEADER)).toBe('tok-1')
    expect(sentHeaders(fetchMock).get('Content-Type')).toBe('application/json')
    expect(sentBody(fetchMock)).toEqual({ query: { status: null } })
  })

  it('sends an empty object when no arguments are given, and resolves null for an empty answer', async () => {
    const { bridgeCore, checkForUpdates } = await load()
    sessionStorage.setItem('qbr-bridge-token', 't')
    const fetchMock = answer(200, 'null')
    vi.stubGlobal('fetch', fetchMock)
    await expect(bridgeCore.invoke('complete_onboarding')).resolves.toBeNull()
    expect(sentBody(fetchMock)).toEqual({})

    vi.stubGlobal('fetch', answer(200, ''))
    await expect(checkForUpdates()).resolves.toBeNull()
  })

  it.each([
    [400, JSON.stringify('Validation error: PIN must be 4 to 8 digits'), 'Validation error: PIN must be 4 to 8 digits'],
    [404, JSON.stringify('Command no_such_command not found'), 'Command no_such_command not found'],
    [401, JSON.stringify('Unauthorized: missing or wrong bridge token'), 'Unauthorized: missing or wrong bridge token'],
    [502, '<html>Bad gateway</html>', 'The Tollbrae back end answered with HTTP status 502'],
    [400, JSON.stringify({ message: 'not a string' }), 'The Tollbrae back end answered with HTTP status 400'],
  ])('rejects HTTP %i with a plain string', async (status, body, expected) => {
    const { bridgeCore } = await load()
    sessionStorage.setItem('qbr-bridge-token', 't')
    vi.stubGlobal('fetch', answer(status, body))
    const rejection = await bridgeCore.invoke('get_matter', { id: 'x' }).then(
      () => {
        throw new Error('expected a rejection')
      },
      (reason: unknown) => reason,
    )
    expect(typeof rejection).toBe('string')
    expect(rejection).toBe(expected)
  })

  it('rejects with a plain string when the back end cannot be reached or answers nonsense', async () => {
    const { bridgeCore } = await load()
    sessionStorage.setItem('qbr-bridge-token', 't')
    vi.stubGlobal('fetch', vi.fn(async () => Promise.reject(new TypeError('Failed to fetch'))))
    await expect(bridgeCore.invoke('get_settings')).rejects.toBe('Could not reach the Tollbrae back end: Failed to fetch')

    vi.stubGlobal('fetch', answer(200, '{not json'))
    await expect(bridgeCore.invoke('get_settings')).rejects.toBe('The answer to get_settings was not valid JSON')

    const cyclic: Record<string, unknown> = {}
    cyclic.self = cyclic
    const fetchMock = answer(200, 'null')
    vi.stubGlobal('fetch', fetchMock)
    const reason = await bridgeCore.invoke('save_settings', { settings: cyclic }).catch((r: unknown) => r)
    expect(typeof reason).toBe('string')
    expect(reason).toMatch(/^The arguments for save_settings could not be sent/)
    expect(fetchMock).not.toHaveBeenCalled()
  })
})

describe('token pick-up', () => {
  it('prefers the token the desktop window injected', async () => {
    const { bridgeCore, bridgeToken } = await load()
    window.__TOLLBRAE_TOKEN__ = 'from-window'
    window.history.replaceState(null, '', '/?token=from-url#/matters')
    sessionStorage.setItem('qbr-bridge-token', 'from-storage')
    const fetchMock = answer(200, '{}')
    vi.stubGlobal('fetch', fetchMock)

    await bridgeCore.invoke('get_settings')
    expect(sentHeaders(fetchMock).get('X-Tollbrae-Token')).toBe('from-window')
    // The address bar is cleaned all the same.
    expect(window.location.search).toBe('')
    expect(bridgeToken()).toBe('from-window')
  })

  it('takes the token from the address, stores it and removes it from the address bar', async () => {
    const { bridgeCore, bridgeToken } = await load()
    window.history.replaceState({ keep: 1 }, '', '/?lang=ga&token=from-url#/settings?section=document-production')
    sessionStorage.setItem('qbr-bridge-token', 'stale')
    const fetchMock = answer(200, '{}')
    vi.stubGlobal('fetch', fetchMock)

    await bridgeCore.invoke('get_settings')
    expect(sentHeaders(fetchMock).get('X-Tollbrae-Token')).toBe('from-url')
    expect(sessionStorage.getItem('qbr-bridge-token')).toBe('from-url')
    expect(window.location.search).toBe('?lang=ga')
    expect(window.location.hash).toBe('#/settings?section=document-production')
    expect(window.history.state).toEqual({ keep: 1 })
    // After a reload the stored copy carries on.
    expect(bridgeToken()).toBe('from-url')
  })

  it('falls back to session storage, and an empty token in the address does not wipe it', async () => {
    const { bridgeToken } = await load()
    sessionStorage.setItem('qbr-bridge-token', 'from-storage')
    window.history.replaceState(null, '', '/?token=#/')
    expect(bridgeToken()).toBe('from-storage')
    expect(window.location.href).toBe(`${window.location.origin}/#/`)
  })

  it('learns from the address that it runs in the desktop window, and remembers it over a reload', async () => {
    const { isInsideShell, bridgeToken } = await load()
    expect(isInsideShell()).toBe(false)
    window.history.replaceState(null, '', '/?token=t1&shell=window#/matters')
    expect(isInsideShell()).toBe(true)
    expect(window.location.search).toBe('')
    expect(window.location.hash).toBe('#/matters')
    expect(bridgeToken()).toBe('t1')
    expect(isInsideShell()).toBe(true)
  })

  it('refuses to call without any token, without touching the network', async () => {
    const { bridgeCore, MISSING_TOKEN_TEXT } = await load()
    const fetchMock = answer(200, '{}')
    vi.stubGlobal('fetch', fetchMock)
    await expect(bridgeCore.invoke('get_settings')).rejects.toBe(MISSING_TOKEN_TEXT)
    expect(fetchMock).not.toHaveBeenCalled()
  })
})

describe('bridge core and plugin wrappers', () => {
  it('is a frozen object with exactly invoke, transformCallback and convertFileSrc', async () => {
    const { bridgeCore, runCallback } = await load()
    expect(Object.isFrozen(bridgeCore)).toBe(true)
    expect(Object.keys(bridgeCore).sort()).toEqual(['convertFileSrc', 'invoke', 'transformCallback'])

    const seen: unknown[] = []
    const once = bridgeCore.transformCallback((p) => seen.push(p), true)
    const many = bridgeCore.transformCallback((p) => seen.push(p))
    expect(once).not.toBe(many)
    expect(runCallback(once, 1)).toBe(true)
    expect(runCallback(once, 2)).toBe(false)
    expect(runCallback(many, 3)).toBe(true)
    expect(runCallback(many, 4)).toBe(true)
    expect(seen).toEqual([1, 3, 4])
  })

  it('builds asset URLs with the path encoded and the token attached', async () => {
    const { bridgeCore } = await load()
    sessionStorage.setItem('qbr-bridge-token', 'a b')
    expect(bridgeCore.convertFileSrc('/home/ó/Matter #1/deed & plan.pdf')).toBe(
      '/asset?path=%2Fhome%2F%C3%B3%2FMatter%20%231%2Fdeed%20%26%20plan.pdf&token=a%20b',
    )
  })

  it('sends the opener, dialog and deep-link calls to their plugin routes with the exact arguments', async () => {
    const api = await load()
    sessionStorage.setItem('qbr-bridge-token', 't')
    const fetchMock = answer(200, 'null')
    vi.stubGlobal('fetch', fetchMock)

    await api.openerApi.openUrl('https://example.ie/')
    await api.openerApi.openPath('/tmp/a.pdf')
    await api.openerApi.revealItemInDir('/tmp/a.pdf')
    await api.openerApi.revealItemInDir(['/tmp/a.pdf', '/tmp/b.pdf'])
    await expect(api.saveDialog({ defaultPath: 'export.zip', filters: [{ name: 'ZIP archive', extensions: ['zip'] }] })).resolves.toBeNull()
    await api.openDialog()
    await api.readPendingDeepLinks()

    const calls = fetchMock.mock.calls.map(([url], i) => [url, sentBody(fetchMock, i)])
    expect(calls).toEqual([
      ['/plugin/opener/open_url', { url: 'https://example.ie/' }],
      ['/plugin/opener/open_path', { path: '/tmp/a.pdf' }],
      ['/plugin/opener/reveal_item_in_dir', { paths: ['/tmp/a.pdf'] }],
      ['/plugin/opener/reveal_item_in_dir', { paths: ['/tmp/a.pdf', '/tmp/b.pdf'] }],
      ['/plugin/dialog/save', { options: { defaultPath: 'export.zip', filters: [{ name: 'ZIP archive', extensions: ['zip'] }] } }],
      ['/plugin/dialog/open', { options: {} }],
      ['/plugin/deep-link/get_current', {}],
    ])
    for (const [, init] of fetchMock.mock.calls) expect(new Headers(init?.headers).get('X-Tollbrae-Token')).toBe('t')
  })

  it.each([
    ['no links', 200, 'null', []],
    ['the started-with links', 200, JSON.stringify(['tollbrae://matter/7', 3]), ['tollbrae://matter/7']],
    ['an answer that is no list', 200, JSON.stringify({ url: 'tollbrae://x' }), []],
    ['a failed call', 500, JSON.stringify('plugin missing'), []],
  ])('reads the pending deep links as a list for %s', async (_case, status, body, links) => {
    const api = await load()
    sessionStorage.setItem('qbr-bridge-token', 't')
    vi.stubGlobal('fetch', answer(status as number, body as string))
    await expect(api.readPendingDeepLinks()).resolves.toEqual(links)
  })

  it('resolves the chosen dialog path and rejects a plugin failure with its text', async () => {
    const api = await load()
    sessionStorage.setItem('qbr-bridge-token', 't')
    vi.stubGlobal('fetch', answer(200, JSON.stringify('/home/user/deed.docx')))
    await expect(api.openDialog({ title: 'Choose a deed' })).resolves.toBe('/home/user/deed.docx')
    vi.stubGlobal('fetch', answer(400, JSON.stringify('xdg-open failed: no application for this file')))
    await expect(api.openerApi.openPath('/tmp/x.odd')).rejects.toBe('xdg-open failed: no application for this file')
  })
})

describe('events', () => {
  class FakeEventSource {
    static last: FakeEventSource | null = null
    url: string
    closed = false
    listeners = new Map<string, ((e: MessageEvent<string>) => void)[]>()
    constructor(url: string) {
      this.url = url
      FakeEventSource.last = this
    }
    addEventListener(name: string, fn: (e: MessageEvent<string>) => void) {
      this.listeners.set(name, [...(this.listeners.get(name) ?? []), fn])
    }
    close() {
      this.closed = true
    }
    emit(name: string, data: string) {
      for (const fn of this.listeners.get(name) ?? []) fn(new MessageEvent(name, { data }))
    }
  }

  it('opens one stream with the token, hands parsed payloads to listeners and closes with the last one', async () => {
    const { listen, listenForDeepLinks } = await load()
    sessionStorage.setItem('qbr-bridge-token', 'k&1')
    vi.stubGlobal('EventSource', FakeEventSource)

    const counts: unknown[] = []
    const links: string[][] = []
    const stopCounts = listen<number>('sync-outbox-changed', (e) => counts.push([e.event, e.payload]))
    const stopLinks = listenForDeepLinks((urls) => links.push(urls))
    const es = FakeEventSource.last!
    expect(es.url).toBe('/events?token=k%261')

    es.emit('sync-outbox-changed', '3')
    es.emit('deep-link://new-url', '["tollbrae://matter/42"]')
    es.emit('sync-state-changed', '{"enabled":true}') // nobody listens
    expect(counts).toEqual([['sync-outbox-changed', 3]])
    expect(links).toEqual([['tollbrae://matter/42']])

    stopCounts()
    stopCounts() // a second call is harmless
    es.emit('sync-outbox-changed', '4')
    expect(counts).toHaveLength(1)
    expect(es.closed).toBe(false)
    stopLinks()
    expect(es.closed).toBe(true)
  })
})
