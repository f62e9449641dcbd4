// The one harness of the browser tests. Each script in e2e/ makes one Harness,
// which starts `tollbrae --serve` on a fresh data folder (reading the address
// line it prints), drives a headless Chromium on a fresh profile folder
// through playwright-core, records PASS/FAIL/SKIP lines, keeps screenshots in
// a temporary folder, stops everything it started (the server's whole
// process group) and ends with `N passed, N failed`.
//
//   TOLLBRAE_BIN=/path node e2e/<name>.mjs   uses another build (default <repo>/build/tollbrae)
//   CHROMIUM_BIN=/path                       uses another Chromium (default /usr/bin/chromium)
//   E2E_TRACE=cmd1,cmd2                      prints the bodies of those back-end calls
//
// This file lives in support/ so that runners which take every e2e/*.mjs as a
// test script do not run it.
import { spawn } from 'node:child_process'
import { existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs'
import { createServer } from 'node:net'
import { tmpdir } from 'node:os'
import path from 'node:path'
import { createInterface } from 'node:readline'
import { fileURLToPath } from 'node:url'
import { chromium } from 'playwright-core'

const here = path.dirname(fileURLToPath(import.meta.url))
const repo = path.resolve(here, '..', '..', '..')
export const serverBin = process.env.TOLLBRAE_BIN || path.join(repo, 'build', 'tollbrae')
export const chromiumBin = process.env.CHROMIUM_BIN || '/usr/bin/chromium'

// Every limit here only stops a script that hangs; none measures speed. On a
// machine at full load (two cores running every suite side by side) a page
// action, a start or a whole script can take several times what it takes on
// a quiet one, so the limits leave room for that: a script's own figures are
// raised to these floors, and its whole-script limit is allowed
// TOTAL_LIMIT_ROOM times over.
const SERVER_START_LIMIT_MS = 120_000
export const BROWSER_START_LIMIT_MS = 120_000
const SERVER_STOP_GRACE_MS = 5_000
export const PAGE_LIMIT_MS = 60_000
const WAIT_LIMIT_FLOOR_MS = 60_000
const TOTAL_LIMIT_ROOM = 3
const URL_LINE = /^http:\/\/127\.0\.0\.1:(\d+)\/\?token=([^\s&#]+)$/
// --user-data-dir comes from launchPersistentContext; headless mode is asked
// for both ways so the flag is there whatever the driver adds.
export const CHROMIUM_ARGS = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync']

/** The PIN the sign-in helpers give the master profile. */
export const MASTER_PIN = '4321'

/** A free loopback port, so a restarted server keeps the page's origin (and its local storage). */
export function freePort() {
  return new Promise((resolve, reject) => {
    const s = createServer()
    s.once('error', reject)
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address()
      s.close(() => resolve(port))
    })
  })
}

/** The page address without its token, at a hash route. */
/**
 * The user's day `offset` days from today, as "%Y-%m-%d", worked out as the
 * page works out its today (lib/dates.ts todayIso): the local day, not the
 * UTC one. Chromium runs in the host's zone, as these scripts do, so the two
 * agree; in the hour after midnight in Irish summer time the UTC day is still
 * yesterday.
 */
export function userDay(offset = 0, now = new Date()) {
  const d = new Date(now.getFullYear(), now.getMonth(), now.getDate() + offset)
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`
}

/**
 * One uncaught page error as the last check quotes it: its message, where it
 * was thrown (the top lines of its stack, each naming its script's address)
 * and the frames the page held at that moment, so a failure seen once on a
 * loaded machine says whether our own scripts threw it or the browser's (the
 * PDF viewer's frames, a worker).
 */
export function describePageError(page, err) {
  const stack = String(err?.stack ?? '')
    .split('\n')
    .map((line) => line.trim())
    .filter((line) => line.startsWith('at '))
    .slice(0, 6)
  const frames = page.frames().map((f) => f.url()).filter((u) => u && u !== 'about:blank')
  return `${err?.message ?? err} (thrown ${stack.length ? stack.join(' < ') : 'with no stack'}; frames: ${frames.join(', ') || 'none'})`
}

export function routeUrl(address, route) {
  return address.replace(/\?token=.*/, `#${route}`)
}

/**
 * Calls a back-end command from inside the page, as the page's own bridge
 * does; resolves { ok, status, value } or { ok: false, status, error }.
 */
export function invoke(page, command, args = {}) {
  return page.evaluate(
    async ({ command, args, mark }) => {
      const token = sessionStorage.getItem('qbr-bridge-token')
      const r = await fetch(`/invoke/${command}`, { method: 'POST', headers: { 'Content-Type': 'application/json', 'X-Tollbrae-Token': token, [mark]: '1' }, body: JSON.stringify(args ?? {}) })
      const text = await r.text()
      let value = null
      try {
        value = text ? JSON.parse(text) : null
      } catch {
        value = text
      }
      return r.ok ? { ok: true, status: r.status, value } : { ok: false, status: r.status, error: typeof value === 'string' ? value : text }
    },
    { command, args, mark: SCRIPT_CALL_HEADER },
  )
}

// Marks the calls a script makes through `invoke`, so a refusal of one is
// told from a refusal of a call the screens made themselves.
const SCRIPT_CALL_HEADER = 'X-E2E-Script-Call'

/**
 * Calls a command from the script's own side, outside the page, with the
 * page's token (or `token` while the page has stored none yet): a refusal
 * leaves no "Failed to load resource" line in the page's console. Answers
 * as `invoke` does.
 */
export async function invokeOutside(page, command, args = {}, token = null) {
  token = (await page.evaluate(() => sessionStorage.getItem('qbr-bridge-token'))) ?? token
  const r = await fetch(new URL(`/invoke/${command}`, page.url()), {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', 'X-Tollbrae-Token': token ?? '' },
    body: JSON.stringify(args ?? {}),
  })
  const text = await r.text()
  let value = null
  try {
    value = text ? JSON.parse(text) : null
  } catch {
    value = text
  }
  return r.ok ? { ok: true, status: r.status, value } : { ok: false, status: r.status, error: typeof value === 'string' ? value : text }
}

/**
 * Follows a page's answers from the command bridge: every refusal (status
 * 400 or above) of a call is logged with its command and the answer's text,
 * and those the screens sent themselves, answered by the back end, are kept
 * in the list answered (a call of the script's own `invoke` and an answer a
 * check planted with page.route are logged only).
 */
function watchRefusals(page, log) {
  const refused = []
  // The answers still being read, so a reckoning can wait for them.
  refused.reading = new Set()
  page.on('response', (r) => {
    const m = /\/invoke\/([^?#/]+)/.exec(r.url())
    if (!m || r.status() < 400) return
    const reading = readRefusal(r, decodeURIComponent(m[1]), refused, log)
    refused.reading.add(reading)
    reading.finally(() => refused.reading.delete(reading))
  })
  return refused
}

async function readRefusal(r, name, refused, log) {
  const fromScript = Boolean(r.request().headers()[SCRIPT_CALL_HEADER.toLowerCase()])
  // An answer made up by page.route comes from no server.
  const planted = (await r.serverAddr().catch(() => null)) === null
  const answer = await r.text().catch(() => '')
  const whose = fromScript ? ' (a call of the script)' : planted ? ' (answered by the check)' : ''
  log(`bridge refused ${name} with ${r.status()}${whose}: ${answer}`)
  if (!fromScript && !planted) refused.push({ name, status: r.status(), answer })
}

/**
 * Polls until `fn` returns a truthy value (or throws once `limitMs`, raised to
 * the floor a loaded machine needs, has passed): a wait for a state, never a
 * measure of time. `what` names the state (or is a function answering its
 * name, read when the wait gives up).
 */
export async function waitFor(fn, what, limitMs = WAIT_LIMIT_FLOOR_MS) {
  limitMs = Math.max(limitMs, WAIT_LIMIT_FLOOR_MS)
  const until = Date.now() + limitMs
  let last
  while (Date.now() < until) {
    last = await fn()
    if (last) return last
    await new Promise((r) => setTimeout(r, 150))
  }
  throw new Error(`${typeof what === 'function' ? what() : what} did not happen within ${limitMs / 1000} s`)
}

/**
 * Empties the box as a user does (select all, Backspace), then types `keys`
 * one key at a time, so each key reaches the box as it stands after the last;
 * answers the text the box then holds.
 */
export async function retypeKeyByKey(box, keys) {
  await box.click()
  await box.press('ControlOrMeta+a')
  await box.press('Backspace')
  await box.pressSequentially(keys)
  return box.inputValue()
}

// Holds the page's requests for one command until the check lets them go, so
// a check can read the screen while that answer is still on its way. Whatever
// the check does, the held requests are let go at its end (one the page has
// since given up on is already done with).
export async function withAnswerHeld(page, command, check) {
  const pattern = `**/invoke/${command}`
  const held = []
  let holding = true
  const hold = (route) => (holding ? held.push(route) : route.continue())
  const release = async () => {
    holding = false
    for (const r of held.splice(0)) await r.continue()
  }
  await page.route(pattern, hold)
  try {
    return await check({ asked: () => held.length, release })
  } finally {
    holding = false
    await page.unroute(pattern, hold)
    for (const r of held.splice(0)) await r.continue().catch(() => {})
  }
}

/**
 * A form's save whose answer comes after the user has gone on typing: fills
 * `field` with `sent`, clicks `save`, and while that save's `command` is held
 * fills `typed`; then lets the answer go. The caller checks that `typed`
 * stays on the form and that the next save stores it.
 */
export async function typeWhileSaveAnswers(page, command, { field, save, sent, typed }) {
  await field.fill(sent)
  await withAnswerHeld(page, command, async ({ asked, release }) => {
    await save.click()
    await waitFor(() => asked() === 1, 'the save to be sent')
    await field.fill(typed)
    await release()
  })
}

/**
 * The back-end calls a page makes, in the order it makes them: `sent` holds
 * { name, body } (a plugin call is named "plugin:<plugin>|<command>").
 * `settled()` resolves once every call the page made before it is in `sent`
 * (a marker call goes out after them and is waited for: the page's requests
 * leave in the order it makes them), so a check can say what was, or was
 * not, sent by then without waiting a fixed time.
 */
export function watchCalls(page) {
  const sent = []
  page.on('request', (r) => {
    const m = /\/invoke\/([^?#/]+)/.exec(r.url())
    const p = /\/plugin\/([^/?]+)\/([^/?]+)/.exec(r.url())
    const name = m ? decodeURIComponent(m[1]) : p ? `plugin:${p[1]}|${p[2]}` : null
    if (name) sent.push({ name, body: r.postData() ?? '' })
  })
  let markers = 0
  return {
    sent,
    sentOf: (name) => sent.filter((s) => s.name === name),
    /** The calls of `name` made since `sent` held `from` entries. */
    sentSince: (name, from) => sent.slice(from).filter((s) => s.name === name),
    async settled() {
      const id = `marker-${++markers}`
      await invoke(page, 'get_current_session', { marker: id })
      await waitFor(async () => sent.some((s) => s.name === 'get_current_session' && s.body.includes(id)), 'the marker call')
    },
  }
}

// The page's requests still open, and how many have ended, per page. The
// event stream (/events) stays open for the page's life and is not counted.
const traffic = new WeakMap()
function trafficOf(page) {
  let t = traffic.get(page)
  if (t) return t
  t = { open: new Set(), ended: 0 }
  const end = (r) => {
    if (t.open.delete(r)) t.ended++
  }
  page.on('request', (r) => {
    if (!/^\/events\b/.test(new URL(r.url()).pathname)) t.open.add(r)
  })
  page.on('requestfinished', end)
  page.on('requestfailed', end)
  traffic.set(page, t)
  return t
}

/** Starts counting a page's requests (openBrowser does it for the harness's own pages). */
export function watchTraffic(page) {
  trafficOf(page)
}

/**
 * Waits until the page is at rest: no request of it open (the event stream
 * aside), nothing shown as loading (a pulsing placeholder, aria-busy), no
 * transition or finite animation running, and nothing in the document
 * changed or requested between two looks in a row. A wait for a state,
 * never for a time; throws (after the loaded machine's limit) when the page
 * never comes to rest. For a check of what is *not* shown: once the page is
 * at rest, whatever its answers would bring is on it.
 */
export async function pageAtRest(page, what = 'the page to come to rest') {
  const t = trafficOf(page)
  let last = null
  await waitFor(async () => {
    const look = await page.evaluate(() => {
      // Counts every change to the document from the first look on (a new
      // document starts the count again).
      if (!window.__e2eChanges) {
        window.__e2eChanges = { n: 0 }
        new MutationObserver((records) => {
          window.__e2eChanges.n += records.length
        }).observe(document, { subtree: true, childList: true, attributes: true, characterData: true })
        window.__e2eChanges.fresh = true
      }
      const seen = (el) => (typeof el.checkVisibility === 'function' ? el.checkVisibility() : true)
      const busy = [...document.querySelectorAll('.animate-pulse, [aria-busy="true"]')].filter(seen).length
      const moving = document.getAnimations().filter((a) => a.playState === 'running' && a.effect?.getComputedTiming?.().iterations !== Infinity).length
      const fresh = !!window.__e2eChanges.fresh
      window.__e2eChanges.fresh = false
      return { busy, moving, changes: window.__e2eChanges.n, fresh, url: location.href }
    }).catch(() => null) // a document being replaced is not at rest
    if (!look) {
      last = null
      return false
    }
    const now = { ...look, open: t.open.size, ended: t.ended }
    const still = last && !now.fresh && now.open === 0 && now.busy === 0 && now.moving === 0 && now.changes === last.changes && now.ended === last.ended && now.url === last.url
    last = now
    return still
  }, () => `${what} (last seen: ${last ? `${last.open} open requests, ${last.busy} shown loading, ${last.moving} animations running, ${last.changes} changes` : 'no document'})`)
}

const clocked = new WeakSet()
/**
 * Puts the page's timers, Date and the rest on a clock the script can hold
 * (see holdPageClock); until held it runs as the machine's does. Install it
 * before the work whose timers a check means to move.
 */
export async function usePageClock(page) {
  if (clocked.has(page)) return
  await page.clock.install()
  clocked.add(page)
}

/**
 * Stops the page's own clock (its timers, Date and the rest, installed on
 * first use) a moment ahead of where it stands. A debounce is then checked on
 * that clock, moved with `page.clock.runFor(ms)`, never against the machine's:
 * a busy machine slows the page down, not the page's time. The caller lets
 * the clock go on with `page.clock.resume()` (the page's own updates run on
 * it too).
 */
export async function holdPageClock(page) {
  await usePageClock(page)
  await page.clock.pauseAt(new Date((await page.evaluate(() => Date.now())) + 1_000))
}

/** Runs `act` with the page's clock held (see holdPageClock), then lets the clock go on. */
export async function whilePageClockHeld(page, act) {
  await holdPageClock(page)
  try {
    return await act()
  } finally {
    await page.clock.resume()
  }
}

/**
 * Holds the page's clock, moves it `ms` on and lets it go again; answers once
 * every call the page made by then is in `calls.sent` (its watchCalls). What
 * a page's own timers would have sent within `ms` has then gone out.
 */
export async function passPageTime(page, calls, ms) {
  await whilePageClockHeld(page, async () => {
    await page.clock.runFor(ms)
    await calls.settled()
  })
}

/** Answers once the tasks the page had queued (message-posted work such as its renders) have run. */
async function pageTasksRun(page) {
  for (let i = 0; i < 2; i++) {
    await page.evaluate(() => new Promise((resolve) => {
      const channel = new MessageChannel()
      channel.port1.onmessage = () => resolve()
      channel.port2.postMessage(null)
    }))
  }
}

// The calls a marker does not count: those `settled()` itself makes.
const pageCalls = (calls) => calls.sent.filter((s) => !(s.name === 'get_current_session' && s.body.includes('marker-'))).length

/**
 * Answers once every call the page made, and every call their answers led
 * it to make, is in `calls.sent`: a save that reads the stored copy first
 * sends only once that read is answered, after a marker sent behind the read
 * has come back. So it waits until no request of the page is open and two
 * looks in a row (the page's queued work run between them) find no new call.
 */
async function callsAtRest(page, calls) {
  const t = trafficOf(page)
  let seen = -1
  let still = 0
  while (still < 2) {
    await calls.settled()
    await waitFor(async () => t.open.size === 0, "the page's calls to be answered")
    await pageTasksRun(page)
    const now = pageCalls(calls)
    still = now === seen ? still + 1 : 0
    seen = now
  }
}

/**
 * A debounced call checked on the page's own clock: with the clock held,
 * `act` makes the edits (moving the clock between them as it likes); then no
 * `command` goes out within `quietMs` of the last, one has gone out by
 * `dueMs`, and no other follows within `thenMs` more. `calls` is the page's
 * watchCalls. Answers the call; throws what went wrong.
 */
export async function expectDebounced(page, calls, command, act, { quietMs, dueMs, thenMs = 5_000 }) {
  trafficOf(page)
  await holdPageClock(page)
  const from = calls.sent.length
  try {
    await act()
    // The page's own work queued by the last edit (its render and the effect
    // that starts the pause) runs on the machine's time, not the held clock:
    // on a busy machine it can still be waiting, and a clock moved before it
    // runs would start the pause late. Let that queue drain first.
    await pageTasksRun(page)
    await page.clock.runFor(quietMs)
    await callsAtRest(page, calls)
    const early = calls.sentSince(command, from).length
    if (early !== 0) throw new Error(`${command} went out ${early} times within ${quietMs} ms of the last edit`)
    await page.clock.runFor(dueMs - quietMs)
    await callsAtRest(page, calls)
    if (calls.sentSince(command, from).length === 0) throw new Error(`no ${command} ${dueMs} ms after the last edit`)
    await page.clock.runFor(thenMs)
    await callsAtRest(page, calls)
    const all = calls.sentSince(command, from)
    if (all.length !== 1) throw new Error(`${all.length} calls of ${command} for one burst of edits`)
    return all[0]
  } finally {
    // The page's own work (its queries' updates among it) runs on the same
    // clock: it goes on again before anything else is awaited.
    await page.clock.resume()
  }
}

/** True when the focused element shows a visible focus mark (outline or ring). */
export function focusIsVisible(page) {
  return page.evaluate(() => {
    const el = document.activeElement
    if (!el || el === document.body) return false
    const s = getComputedStyle(el)
    const outline = s.outlineStyle !== 'none' && parseFloat(s.outlineWidth) > 0
    const ring = s.boxShadow && s.boxShadow !== 'none'
    return el.matches(':focus-visible') && (outline || ring)
  })
}

/**
 * Whether the element's painted background and text colours are those the
 * given Tailwind classes paint (read from a probe element carrying them in
 * the same page, so the check follows the built style sheet, not a copy of
 * its figures). Resolves to a text naming what differs, or '' when both agree.
 */
export async function paintedLike(locator, { background, text }) {
  return locator.evaluate((el, want) => {
    const probe = document.createElement('span')
    probe.className = `${want.background} ${want.text}`
    document.body.appendChild(probe)
    const expected = getComputedStyle(probe)
    const got = getComputedStyle(el)
    const out = []
    if (got.backgroundColor !== expected.backgroundColor) out.push(`background ${got.backgroundColor}, not ${want.background} (${expected.backgroundColor})`)
    if (got.color !== expected.color) out.push(`text ${got.color}, not ${want.text} (${expected.color})`)
    probe.remove()
    return out.join('; ')
  }, { background, text })
}

/**
 * The items of the menu a click has just opened, as it shows them (trimmed).
 * The menu draws after the click is handled: read at once, a menu still
 * opening on a busy machine lists no items. Waits for the one open menu
 * (more than one open is a fault of its own) to show its first item, then
 * reads that menu's items only.
 */
export async function openMenuItems(page) {
  const menu = page.getByRole('menu')
  await menu.waitFor()
  const items = menu.getByRole('menuitem')
  await items.first().waitFor()
  return (await items.allInnerTexts()).map((t) => t.trim())
}

export function activeId(page) {
  return page.evaluate(() => document.activeElement?.id ?? '')
}

/**
 * What a check's function returned, read strictly: `true` and
 * `{ pass: true, detail }` pass; everything else fails and says what came back.
 */
export function verdictOf(value) {
  if (value === true) return { pass: true, detail: '' }
  if (value !== null && typeof value === 'object' && 'pass' in value) {
    const detail = value.detail === undefined ? '' : String(value.detail)
    return value.pass === true ? { pass: true, detail } : { pass: false, detail: detail || `pass was ${JSON.stringify(value.pass)}` }
  }
  if (value === false) return { pass: false, detail: 'the check returned false' }
  if (value === undefined) return { pass: false, detail: 'the check returned nothing (a check passes only by returning true)' }
  if (typeof value === 'string') return { pass: false, detail: value ? `the check returned "${value}", not true` : 'the check returned an empty text, not true' }
  let shown
  try {
    shown = JSON.stringify(value)
  } catch {
    shown = String(value)
  }
  return { pass: false, detail: `the check returned ${shown?.slice(0, 200)}, not true` }
}

export class Harness {
  /**
   * @param name          short name, used in the log prefix and temporary folder names
   * @param totalLimitMs  the whole script is stopped (and failed) after this long
   * @param pageLimitMs   default time limit of each page action
   * @param viewport      window size of the browser `open()` starts
   */
  constructor(name, { totalLimitMs = 180_000, pageLimitMs = PAGE_LIMIT_MS, viewport = { width: 1280, height: 800 } } = {}) {
    this.name = name
    this.totalLimitMs = totalLimitMs * TOTAL_LIMIT_ROOM
    this.pageLimitMs = Math.max(pageLimitMs, PAGE_LIMIT_MS)
    this.viewport = viewport
    this.results = []
    this.skipped = []
    this.temps = []
    this.server = null
    this.context = null
    this.page = null
    this.pageErrors = []
    this.refusedCalls = []
    this.stopped = false
  }

  log(line) {
    process.stdout.write(`[e2e ${this.name}] ${line}\n`)
  }

  /** Records a result; only `ok === true` is a pass (a truthy text or object is not). */
  record(name, ok, detail = '') {
    const passed = ok === true
    this.results.push({ name, ok: passed, detail })
    this.log(`${passed ? 'PASS' : 'FAIL'} ${name}${detail ? `: ${detail}` : ''}`)
    return passed
  }

  /** A step left out, with the reason; neither a pass nor a failure. */
  skip(name, reason) {
    this.skipped.push(name)
    this.log(`SKIP ${name}: ${reason}`)
  }

  /**
   * Runs one named check. It passes only when `fn` returns `true`, or
   * `{ pass: true, detail }` to print what it saw; `false`, nothing, a text
   * or anything else is a failure, so `cond || 'message'` can never pass by
   * returning its message. A thrown error is that check's failure, not the
   * script's end. On failure the page is photographed and any toasts are quoted.
   */
  async check(name, fn) {
    let verdict
    let callLog = []
    try {
      verdict = verdictOf(await fn())
    } catch (err) {
      const lines = String(err?.message ?? err).split('\n')
      verdict = { pass: false, detail: lines[0] }
      // Playwright's call log (what it waited for, what covered the element)
      // is what tells a flake on a loaded machine from a real fault.
      callLog = lines.slice(1).filter((line) => line.trim()).slice(-12)
    }
    if (verdict.pass) return this.record(name, true, verdict.detail)
    for (const line of callLog) this.log(`  ${line.trim()}`)
    let toasts = []
    if (this.page) {
      const file = path.join(this.shotDir, `failed-${this.results.length + 1}.png`)
      await this.page.screenshot({ path: file, fullPage: true }).catch(() => {})
      this.log(`page at the failure: ${file}`)
      toasts = await this.page.locator('[data-sonner-toast]').allInnerTexts().catch(() => [])
    }
    return this.record(name, false, `${verdict.detail}${toasts.length ? ` [toasts: ${toasts.join(' / ')}]` : ''}`)
  }

  /** Another name for check(), for the step-by-step scripts. */
  step(name, fn) {
    return this.check(name, fn)
  }

  /** The standard last check: nothing threw uncaught inside the page. */
  recordPageErrors() {
    return this.record('no uncaught errors in the page', this.pageErrors.length === 0, this.pageErrors.join(' | '))
  }

  /**
   * Records whether the back end refused any command the screens sent (a
   * toast or an empty panel the user would meet), bar those `meant`: pairs of
   * a command and a pattern of its answer that a step brings about on purpose.
   */
  async recordRefusedCalls(meant = []) {
    // Every call the screens made by now has ended and its answer is read.
    await this.atRest('the calls made to end')
    await Promise.all([...this.refusedCalls.reading])
    const unmeant = this.refusedCalls.filter((c) => !meant.some(([name, answer]) => name === c.name && answer.test(c.answer)))
    return this.record('no command the screens sent was refused', unmeant.length === 0,
      unmeant.map((c) => `${c.name} (${c.status}): ${c.answer}`).join(' | '))
  }

  /** A temporary folder removed at the end. */
  freshDir(prefix) {
    const dir = mkdtempSync(path.join(tmpdir(), prefix))
    this.temps.push(dir)
    return dir
  }

  /** A scratch folder for files the test hands to the application; removed at the end. */
  get workDir() {
    this._workDir ??= this.freshDir(`tollbrae-e2e-${this.name}-work-`)
    return this._workDir
  }

  /** The screenshot folder: kept after the run for inspection, never in the tree. */
  get shotDir() {
    this._shotDir ??= mkdtempSync(path.join(tmpdir(), `tollbrae-e2e-${this.name}-shots-`))
    return this._shotDir
  }

  shot(name) {
    return this.page.screenshot({ path: path.join(this.shotDir, `${name}.png`), fullPage: true })
  }

  /** The answer file the server's file pickers read (TOLLBRAE_DIALOG_SCRIPT); starts empty (every picker cancels). */
  get dialogScript() {
    if (!this._dialogScript) {
      this._dialogScript = path.join(this.workDir, 'dialog-answers.json')
      writeFileSync(this._dialogScript, '[]')
    }
    return this._dialogScript
  }

  /** Replaces the answers the back end's file pickers give, in order (null = cancelled). */
  setDialogAnswers(answers) {
    writeFileSync(this.dialogScript, JSON.stringify(answers))
  }

  /**
   * Clicks what opens the browser's own file chooser (the page in a plain
   * browser) and answers it with `files` (paths; none is a cancel).
   */
  async chooseFiles(click, files) {
    const [chooser] = await Promise.all([this.page.waitForEvent('filechooser'), click()])
    await chooser.setFiles(files)
  }

  /**
   * Makes the page behave as inside the desktop window (native dialogs,
   * answered from setDialogAnswers) from the next load on; `false` undoes it.
   */
  async actAsWindow(on = true) {
    await this.page.evaluate((v) => (v ? sessionStorage.setItem('qbr-shell', 'window') : sessionStorage.removeItem('qbr-shell')), on)
  }

  /**
   * Starts `tollbrae --serve` on `dataDir` and resolves with the address it
   * prints. `port` pins the port (for a restart on the same origin); `env`
   * adds to the environment (e.g. TOLLBRAE_DIALOG_SCRIPT).
   */
  startServer(dataDir, { port, env = {} } = {}) {
    // After the time limit has cleaned up, a still-running body must not start another server.
    if (this.stopped) return Promise.reject(new Error('the test has been stopped'))
    if (!existsSync(serverBin)) return Promise.reject(new Error(`no server program at ${serverBin} (build it, or set TOLLBRAE_BIN)`))
    return new Promise((resolve, reject) => {
      const args = ['--serve', '--data-dir', dataDir, ...(port ? ['--port', String(port)] : [])]
      // The user's profile folder (exports, the documents folder) lives inside the
      // test's data folder, so no run writes into the real home folder.
      const profileDir = path.join(dataDir, 'profile')
      mkdirSync(profileDir, { recursive: true })
      // Its own process group, so stopping it also stops whatever it started.
      const child = spawn(serverBin, args, { stdio: ['ignore', 'pipe', 'pipe'], detached: true, env: { ...process.env, TOLLBRAE_DATA_DIR: dataDir, HOME: profileDir, USERPROFILE: profileDir, ...env } })
      this.server = child
      const seen = []
      let settled = false
      const finish = (fn, value) => {
        if (settled) return
        settled = true
        clearTimeout(timer)
        fn(value)
      }
      const timer = setTimeout(
        () =>
          finish(
            reject,
            new Error(`the server printed no address within ${SERVER_START_LIMIT_MS / 1000} s${seen.length ? `; its output began: ${seen.slice(0, 5).join(' | ')}` : ''}`),
          ),
        SERVER_START_LIMIT_MS,
      )
      child.once('error', (err) => finish(reject, new Error(`could not start ${serverBin}: ${err.message}`)))
      child.once('exit', (code, signal) => {
        // A server that ends while the test still holds it is said in the
        // log: the failures that follow are then read for what they are.
        if (settled && this.server === child) this.log(`server: exited (${signal ?? `code ${code}`}) while the test ran`)
        finish(reject, new Error(`the server exited (${signal ?? `code ${code}`}) before printing its address`))
      })
      child.stderr.on('data', (chunk) => {
        for (const line of String(chunk).split('\n')) if (line.trim()) this.log(`server: ${line}`)
      })
      createInterface({ input: child.stdout }).on('line', (raw) => {
        const line = raw.trim()
        if (settled) return
        if (URL_LINE.test(line)) finish(resolve, line)
        else if (line) seen.push(line)
      })
    })
  }

  /** Stops the server this harness started (its own process group): SIGTERM, then SIGKILL. */
  async stopServer() {
    const child = this.server
    this.server = null
    if (!child || child.pid === undefined) return
    const signal = (s) => {
      try {
        process.kill(-child.pid, s)
      } catch {
        try {
          child.kill(s)
        } catch {
          // gone already
        }
      }
    }
    if (child.exitCode === null && child.signalCode === null) {
      const exited = new Promise((resolve) => child.once('exit', resolve))
      signal('SIGTERM')
      const t = setTimeout(() => signal('SIGKILL'), SERVER_STOP_GRACE_MS)
      await exited
      clearTimeout(t)
    }
    // Anything the server left behind in its group.
    try {
      process.kill(-child.pid, 'SIGKILL')
    } catch {
      // the group is gone already
    }
  }

  /**
   * Starts Chromium on a fresh profile folder and resolves with its page.
   * `locale` starts it in another language ("en-US"), as a user's own browser may be.
   */
  async openBrowser(viewport = this.viewport, { locale } = {}) {
    if (this.stopped) throw new Error('the test has been stopped')
    if (!existsSync(chromiumBin)) throw new Error(`no Chromium at ${chromiumBin} (apt-get install chromium, or set CHROMIUM_BIN)`)
    this.context = await chromium.launchPersistentContext(this.freshDir('tollbrae-e2e-chromium-'), {
      executablePath: chromiumBin,
      headless: true,
      viewport,
      timeout: BROWSER_START_LIMIT_MS,
      args: locale ? [...CHROMIUM_ARGS, `--lang=${locale}`] : CHROMIUM_ARGS,
      ...(locale ? { locale } : {}),
    })
    const page = this.context.pages()[0] ?? (await this.context.newPage())
    page.setDefaultTimeout(this.pageLimitMs)
    this.pageErrors = []
    this.page = page
    watchTraffic(page)
    page.on('pageerror', (err) => this.pageErrors.push(describePageError(page, err)))
    page.on('console', (msg) => {
      if (msg.type() !== 'error') return
      // A refused bridge call is logged with its command and answer below.
      if (/\/invoke\//.test(msg.location()?.url ?? '')) return
      this.log(`page console error: ${msg.text()}${msg.location()?.url ? ` (${msg.location().url.replace(/\?.*/, '')})` : ''}`)
    })
    this.refusedCalls = watchRefusals(page, (line) => this.log(line))
    // E2E_TRACE=update_matter,get_matter_hub prints those calls' bodies, to follow a failing step.
    const traced = (process.env.E2E_TRACE ?? '').split(',').filter(Boolean)
    if (traced.length) {
      page.on('request', (r) => {
        const m = r.url().match(/\/invoke\/([^?]+)/)
        if (m && traced.includes(m[1])) this.log(`-> ${m[1]} ${r.postData()}`)
      })
    }
    return page
  }

  /**
   * The usual start: the server on a fresh data folder with scripted file
   * pickers (see setDialogAnswers), the browser, and the page at the printed
   * address. Sets `dataDir`, `address` and `base`; resolves with the page.
   */
  async open({ viewport = this.viewport, locale } = {}) {
    this.dataDir = this.freshDir('tollbrae-e2e-data-')
    this.address = await this.startServer(this.dataDir, { env: { TOLLBRAE_DIALOG_SCRIPT: this.dialogScript } })
    this.base = this.address.replace(/\?token=.*/, '')
    const page = await this.openBrowser(viewport, { locale })
    await page.goto(this.address, { waitUntil: 'domcontentloaded' })
    return page
  }

  /** Opens a hash route of the application (after open()). */
  goto(route) {
    return this.page.goto(routeUrl(this.address, route))
  }

  /** The first toast showing `text`. */
  toast(text) {
    return this.page.locator('[data-sonner-toast]').filter({ hasText: text }).first()
  }

  /**
   * Waits for the first toast showing `text` and answers its two lines as
   * shown: `title` and `description` ('' when it has none).
   */
  async toastWords(text) {
    const shown = this.toast(text)
    await shown.waitFor()
    const line = async (part) => ((await shown.locator(part).count()) ? (await shown.locator(part).innerText()).trim() : '')
    return { title: await line('[data-title]'), description: await line('[data-description]') }
  }

  /**
   * Runs `act` while `command` is refused with `reason`, and throws unless
   * the toast that follows reads the action's own `text` alone, with no
   * reason beneath it. `command` is a command's name, or a pattern of the
   * address refused (a file the bridge serves).
   */
  async expectOwnWordsOnFailure(command, act, text, reason = 'The matter is held by an import that is still running.') {
    await this.dismissToasts()
    const route = typeof command === 'string' ? `**/invoke/${command}` : command
    await this.page.route(route, (r) => r.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify(reason) }))
    try {
      await act()
      const shown = await this.toastWords(text)
      if (shown.title !== text || shown.description) throw new Error(`${command}: the toast reads ${JSON.stringify(shown)}`)
    } finally {
      await this.page.unroute(route)
    }
  }

  /** Waits until the current page is at rest (see pageAtRest). */
  atRest(what) {
    return pageAtRest(this.page, what)
  }

  /**
   * Closes every toast on the page by its close button and waits until none
   * is left, so the next toast a check waits for is a new one and none
   * covers the controls under it.
   */
  async dismissToasts() {
    const toasts = this.page.locator('[data-sonner-toast]')
    await waitFor(async () => {
      if ((await toasts.count()) === 0) return true
      // A click event, not a pointer click: a toast behind another is still closed.
      await toasts.locator('[data-close-button]').evaluateAll((buttons) => buttons.forEach((b) => b.click()))
      return false
    }, 'the toasts to be closed')
  }

  /** Calls a back-end command from the current page. */
  invoke(command, args = {}) {
    return invoke(this.page, command, args)
  }

  /** Which of `names` the back end does not know (it answers an unknown command with 404). */
  async commandsMissing(names) {
    const missing = []
    for (const n of names) {
      // Asked from outside the page, so the probe's refusal of the empty
      // arguments is no console line among the screens' own.
      const r = await invokeOutside(this.page, n, {}, URL_LINE.exec(this.address ?? '')?.[2])
      if (!r.ok && (r.status === 404 || /unknown command|no such command|not found: command/i.test(r.error))) missing.push(n)
    }
    return missing
  }

  /** Marks the first-run setup done so it does not cover the screens under test. */
  async skipFirstRun() {
    await this.invoke('complete_onboarding', {})
  }

  /** Signs the master in from the sign-in screen, setting MASTER_PIN on first use. */
  async signInMaster() {
    const page = this.page
    await page.getByRole('heading', { name: 'Who is working today?' }).waitFor()
    await page.getByRole('button', { name: /Master/ }).click()
    const setPin = page.getByRole('dialog').filter({ hasText: 'Set master PIN' })
    const unlock = page.getByRole('dialog').filter({ hasText: 'Master PIN' })
    await setPin.or(unlock).first().waitFor()
    if (await setPin.isVisible()) {
      await page.locator('#new-pin').fill(MASTER_PIN)
      await page.locator('#confirm-pin').fill(MASTER_PIN)
      await page.getByRole('button', { name: 'Save & continue' }).click()
    } else {
      await page.locator('#master-pin').fill(MASTER_PIN)
      await page.getByRole('button', { name: 'Unlock' }).click()
    }
    // On a new data folder the first-run setup may already cover (and hide) the frame.
    await page.getByRole('navigation', { name: 'Main' }).or(page.getByTestId('first-run-setup')).first().waitFor()
  }

  /** Signs a solicitor profile in by its card on the sign-in screen. */
  async signInSolicitor(name = 'Niamh Brennan') {
    const page = this.page
    await page.getByRole('heading', { name: 'Who is working today?' }).waitFor()
    await page.getByRole('button', { name: new RegExp(name) }).first().click()
    // The first-run setup may already cover (and hide) the frame.
    await page.getByRole('navigation', { name: 'Main' }).or(page.getByTestId('first-run-setup')).first().waitFor()
  }

  /**
   * Marks the first-run setup done and, if the sign-in screen is up, signs in
   * as the first solicitor profile. Resolves { ok: true } once the application
   * shows, or { ok: false, reason } when there is no one to sign in as.
   */
  async signInIfAsked() {
    const page = this.page
    await this.invoke('complete_onboarding', {}).catch(() => {})
    const heading = page.getByRole('heading', { name: 'Who is working today?' })
    const app = page.getByRole('navigation', { name: 'Main' }).or(page.getByRole('navigation', { name: 'Bottom' }))
    await heading.or(app).first().waitFor({ state: 'visible' })
    if (!(await heading.isVisible())) return { ok: true }
    const card = page.getByRole('button', { name: /Solicitor profile/ }).first()
    try {
      await card.waitFor({ state: 'visible', timeout: this.pageLimitMs })
    } catch {
      return { ok: false, reason: 'the back end lists no solicitor profile (list_profiles missing?), so nothing can sign in' }
    }
    await card.click()
    await app.first().waitFor({ state: 'visible' })
    return { ok: true }
  }

  async cleanUp() {
    if (this.context) {
      const c = this.context
      this.context = null
      await c.close().catch(() => {})
    }
    await this.stopServer().catch(() => {})
    for (const dir of this.temps.splice(0)) {
      try {
        rmSync(dir, { recursive: true, force: true, maxRetries: 3 })
      } catch (err) {
        this.log(`could not remove ${dir}: ${err.message}`)
      }
    }
  }

  summary() {
    if (this._shotDir) this.log(`screenshots in ${this._shotDir}`)
    if (this.skipped.length) this.log(`skipped: ${this.skipped.join('; ')}`)
    const passed = this.results.filter((r) => r.ok).length
    const failed = this.results.length - passed
    // A long log is often shown cut in the middle: the failures are named
    // again next to the verdict, where the end of the log keeps them.
    for (const r of this.results.filter((x) => !x.ok)) this.log(`failed: ${r.name}${r.detail ? `: ${r.detail}` : ''}`)
    process.stdout.write(`${passed} passed, ${failed} failed\n`)
    return failed
  }

  /** Runs the script body under the time limit, cleans up and exits with the verdict. */
  async main(body) {
    const watchdog = setTimeout(async () => {
      this.stopped = true
      this.record(`${this.name} finished within ${this.totalLimitMs / 1000} s`, false, 'time limit reached, stopping')
      await this.cleanUp()
      this.summary()
      process.exit(1)
    }, this.totalLimitMs)
    for (const s of ['SIGINT', 'SIGTERM']) {
      process.once(s, async () => {
        await this.cleanUp()
        process.exit(1)
      })
    }
    try {
      await body(this)
    } catch (err) {
      this.record(`${this.name} ran to the end`, false, err instanceof Error ? err.message.split('\n')[0] : String(err))
    }
    clearTimeout(watchdog)
    await this.cleanUp()
    const failed = this.summary()
    process.exit(failed === 0 && this.results.length > 0 ? 0 : 1)
  }
}
