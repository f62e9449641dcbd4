// The page's only channel to the Tollbrae back end.
//
// The back end listens on 127.0.0.1 and wants a per-launch secret on every
// request. Commands go out as `POST /invoke/<command>` with a JSON object of
// arguments; the shell's plugins (opener, dialog, deep link) as
// `POST /plugin/<plugin>/<op>`. A 200 answer is the command's JSON result;
// any failure rejects with the back end's error text as a plain string, never
// an Error object, so callers can show it as it is.

export const TOKEN_HEADER = 'X-Tollbrae-Token'
export const TOKEN_STORAGE_KEY = 'qbr-bridge-token'
const TOKEN_QUERY_PARAM = 'token'
const SHELL_QUERY_PARAM = 'shell'
export const SHELL_STORAGE_KEY = 'qbr-shell'

export const MISSING_TOKEN_TEXT =
  'Not connected to Tollbrae: the access token is missing. Open the address that Tollbrae printed when it started.'

declare global {
  interface Window {
    /** Set by the desktop window before the page's scripts run. */
    __TOLLBRAE_TOKEN__?: string
  }
}

export type InvokeArgs = Record<string, unknown>

export interface InvokeOptions {
  /** Lets a caller give up on an answer it no longer needs. */
  signal?: AbortSignal
  /**
   * Sends the request so that it outlives the page: for a save made as the
   * page is hidden or left. The browser refuses such a body over 64 KB, so a
   * larger one goes as an ordinary request.
   */
  keepalive?: boolean
}

// ---------------------------------------------------------------------------
// The access token

// Used only when the browser refuses session storage (for example a
// locked-down profile), so the values still survive for this page's lifetime.
const withoutStorage = new Map<string, string>()

function readStored(key: string): string | null {
  try {
    return window.sessionStorage.getItem(key) || null
  } catch {
    return withoutStorage.get(key) ?? null
  }
}

function store(key: string, value: string): void {
  try {
    window.sessionStorage.setItem(key, value)
  } catch {
    withoutStorage.set(key, value)
  }
}

// The printed address carries the token in its query, and the desktop window
// adds "shell=window". Both are moved into session storage and taken out of
// the address bar at once, so the token does not stay in the history, in
// bookmarks or on screen. Other query parameters and the hash route are kept.
function takeLaunchParamsFromAddress(): string | null {
  let url: URL
  try {
    url = new URL(window.location.href)
  } catch {
    return null
  }
  const hasToken = url.searchParams.has(TOKEN_QUERY_PARAM)
  const shell = url.searchParams.get(SHELL_QUERY_PARAM)
  if (!hasToken && shell === null) return null
  const token = url.searchParams.get(TOKEN_QUERY_PARAM)?.trim() ?? ''
  url.searchParams.delete(TOKEN_QUERY_PARAM)
  url.searchParams.delete(SHELL_QUERY_PARAM)
  try {
    window.history.replaceState(window.history.state, '', url.pathname + url.search + url.hash)
  } catch {
    // A history that cannot be rewritten only leaves the values visible.
  }
  if (shell !== null) store(SHELL_STORAGE_KEY, shell)
  if (!token) return null
  store(TOKEN_STORAGE_KEY, token)
  return token
}

/**
 * The token for the next request: the one the desktop window injected, else
 * the one in the page address (stored for reloads), else the stored one.
 * Safe to call at any time; the first call cleans the address bar.
 */
export function bridgeToken(): string | null {
  const fromAddress = takeLaunchParamsFromAddress()
  const injected = typeof window === 'undefined' ? undefined : window.__TOLLBRAE_TOKEN__
  if (typeof injected === 'string' && injected.trim()) return injected.trim()
  return fromAddress ?? readStored(TOKEN_STORAGE_KEY)
}

/**
 * True when the page runs inside the desktop window, whose native dialogs
 * answer with real paths. In a plain browser (`tollbrae --serve`) files are
 * chosen with the browser's own file input and folders are typed.
 */
export function isInsideShell(): boolean {
  if (typeof window === 'undefined') return false
  takeLaunchParamsFromAddress()
  return readStored(SHELL_STORAGE_KEY) === 'window'
}

// ---------------------------------------------------------------------------
// Calls

// "plugin:opener|open_url" is the plugin form of a command name, as the
// desktop shell's plugins are addressed through the same call.
function endpointFor(command: string): string | null {
  const plugin = /^plugin:([a-z][a-z-]*)\|([a-z_-]+)$/.exec(command)
  if (plugin) return `/plugin/${plugin[1]}/${plugin[2]}`
  if (command.startsWith('plugin:')) return null
  return `/invoke/${encodeURIComponent(command)}`
}

function describeThrown(value: unknown): string {
  if (typeof value === 'string' && value.trim()) return value
  if (value instanceof Error && value.message.trim()) return value.message
  return String(value)
}

// Non-200 answers carry one JSON string, the error's display text. Anything
// else (a proxy's HTML page, an empty body) gets a short text of our own.
async function failureText(response: Response): Promise<string> {
  let raw = ''
  try {
    raw = await response.text()
  } catch {
    // fall through to the status text
  }
  try {
    const parsed: unknown = JSON.parse(raw)
    if (typeof parsed === 'string' && parsed.trim()) return parsed
  } catch {
    // not JSON
  }
  return `The Tollbrae back end answered with HTTP status ${response.status}`
}

async function post(command: string, body: unknown, options?: InvokeOptions): Promise<unknown> {
  if (typeof command !== 'string' || !command.trim()) throw 'No command name was given'
  const endpoint = endpointFor(command)
  if (!endpoint) throw `Unknown plugin command ${command}`

  const token = bridgeToken()
  if (!token) throw MISSING_TOKEN_TEXT

  let payload: string
  try {
    payload = JSON.stringify(body ?? {})
  } catch (err) {
    throw `The arguments for ${command} could not be sent: ${describeThrown(err)}`
  }

  let response: Response
  try {
    response = await fetch(endpoint, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', [TOKEN_HEADER]: token },
      body: payload,
      credentials: 'same-origin',
      cache: 'no-store',
      signal: options?.signal,
      ...(options?.keepalive && new TextEncoder().encode(payload).length < 64 * 1024 ? { keepalive: true } : {}),
    })
  } catch (err) {
    if (err instanceof DOMException && err.name === 'AbortError') throw `${command} was cancelled`
    throw `Could not reach the Tollbrae back end: ${describeThrown(err)}`
  }

  if (!response.ok) throw await failureText(response)

  let raw: string
  try {
    raw = await response.text()
  } catch (err) {
    throw `The answer to ${command} could not be read: ${describeThrown(err)}`
  }
  if (!raw.trim()) return null
  try {
    return JSON.parse(raw)
  } catch {
    throw `The answer to ${command} was not valid JSON`
  }
}

/**
 * Calls one back-end command. Resolves with its JSON answer; rejects with the
 * back end's error text (a plain string).
 */
function invoke<T = unknown>(command: string, args: InvokeArgs = {}, options?: InvokeOptions): Promise<T> {
  return post(command, args, options) as Promise<T>
}

// ---------------------------------------------------------------------------
// Callbacks handed to plugin commands by number

type Callback = (payload: unknown) => void
const callbacks = new Map<number, { fn: Callback; once: boolean }>()
let lastCallbackId = 0

function transformCallback(callback?: Callback, once = false): number {
  const id = ++lastCallbackId
  callbacks.set(id, { fn: callback ?? (() => {}), once })
  return id
}

/** Runs a callback registered with `transformCallback`; false when the id is unknown. */
export function runCallback(id: number, payload: unknown): boolean {
  const entry = callbacks.get(id)
  if (!entry) return false
  if (entry.once) callbacks.delete(id)
  entry.fn(payload)
  return true
}

export function unregisterCallback(id: number): void {
  callbacks.delete(id)
}

// ---------------------------------------------------------------------------
// Local files

/**
 * A URL through which the page can load a local file the back end wrote (the
 * document viewer's PDFs and images).
 */
function convertFileSrc(path: string, protocol = 'asset'): string {
  const token = bridgeToken()
  const query = `path=${encodeURIComponent(path)}` + (token ? `&token=${encodeURIComponent(token)}` : '')
  return `/${encodeURIComponent(protocol)}?${query}`
}

export const bridgeCore = Object.freeze({ invoke, transformCallback, convertFileSrc })

// ---------------------------------------------------------------------------
// Events from the back end (Server-Sent Events on /events)

export type BridgeEventName = 'sync-outbox-changed' | 'sync-state-changed' | 'deep-link://new-url'

export interface BridgeEvent<T> {
  event: string
  payload: T
}

type Handler = (event: BridgeEvent<unknown>) => void

// One stream serves every listener; it opens with the first listener and
// closes with the last, and the browser reconnects it by itself after a drop.
let source: EventSource | null = null
const handlers = new Map<string, Set<Handler>>()
const forwarded = new Set<string>()

function openSource(): EventSource | null {
  if (source) return source
  if (typeof EventSource === 'undefined') return null
  const token = bridgeToken()
  if (!token) return null
  source = new EventSource(`/events?token=${encodeURIComponent(token)}`)
  forwarded.clear()
  return source
}

function forward(name: string): void {
  const es = openSource()
  if (!es || forwarded.has(name)) return
  forwarded.add(name)
  es.addEventListener(name, (message) => {
    const data = (message as MessageEvent<string>).data
    let payload: unknown
    try {
      payload = JSON.parse(data)
    } catch {
      payload = data
    }
    for (const handler of [...(handlers.get(name) ?? [])]) {
      try {
        handler({ event: name, payload })
      } catch (err) {
        // One faulty listener must not starve the others.
        console.error(`[bridge] listener for ${name} failed:`, err)
      }
    }
  })
}

/** Subscribes to a back-end event; returns the function that unsubscribes. */
export function listen<T = unknown>(
  event: BridgeEventName | (string & {}),
  handler: (event: BridgeEvent<T>) => void,
): () => void {
  const h = handler as Handler
  let set = handlers.get(event)
  if (!set) {
    set = new Set()
    handlers.set(event, set)
  }
  set.add(h)
  forward(event)
  let active = true
  return () => {
    if (!active) return
    active = false
    const current = handlers.get(event)
    current?.delete(h)
    if (current && current.size === 0) handlers.delete(event)
    if (handlers.size === 0 && source) {
      source.close()
      source = null
      forwarded.clear()
    }
  }
}
