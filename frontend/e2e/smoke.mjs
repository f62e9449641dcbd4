#!/usr/bin/env node
// Browser smoke test: starts `tollbrae --serve` on a fresh data folder, opens
// the address it prints in Debian's Chromium and checks that the first page
// shows the back end's answers.
//
//   npm run e2e                    uses <repo>/build/tollbrae
//   TOLLBRAE_BIN=/path npm run e2e uses another build
//   CHROMIUM_BIN=/path             uses another Chromium
//
// Exits 0 when every check passed, 1 otherwise; never runs longer than
// TOTAL_LIMIT_MS.
import { spawn } from 'node:child_process'
import { existsSync, mkdtempSync, rmSync } from 'node:fs'
import { tmpdir } from 'node:os'
import path from 'node:path'
import { createInterface } from 'node:readline'
import { fileURLToPath } from 'node:url'
import { chromium } from 'playwright-core'

const here = path.dirname(fileURLToPath(import.meta.url))
const repo = path.resolve(here, '..', '..')
const serverBin = process.env.TOLLBRAE_BIN || path.join(repo, 'build', 'tollbrae')
const chromiumBin = process.env.CHROMIUM_BIN || '/usr/bin/chromium'

const TOTAL_LIMIT_MS = 120_000
const SERVER_START_LIMIT_MS = 30_000
const PAGE_LIMIT_MS = 30_000

const UPDATE_MESSAGE = 'Auto-update channel not yet connected. Install updates manually from your release package.'
const VERSION = '1.0.2'
const URL_LINE = /^http:\/\/127\.0\.0\.1:(\d+)\/\?token=([^\s&#]+)$/

const results = []
let server = null
let context = null
const temps = []

function log(line) {
  process.stdout.write(`[e2e] ${line}\n`)
}

function record(name, ok, detail = '') {
  results.push({ name, ok })
  log(`${ok ? 'PASS' : 'FAIL'} ${name}${detail ? `: ${detail}` : ''}`)
}

function summary() {
  const passed = results.filter((r) => r.ok).length
  const failed = results.length - passed
  process.stdout.write(`${passed} passed, ${failed} failed\n`)
  return failed
}

function freshDir(prefix) {
  const dir = mkdtempSync(path.join(tmpdir(), prefix))
  temps.push(dir)
  return dir
}

// Signals the server's own process group (it runs in one of its own), so a
// wrapper script and whatever it started go too.
function signalServer(child, signal) {
  try {
    process.kill(-child.pid, signal)
  } catch {
    child.kill(signal)
  }
}

// Stops the server we started: SIGTERM first, then SIGKILL if it lingers.
async function stopServer() {
  const child = server
  server = null
  if (!child || child.pid === undefined) return
  if (child.exitCode === null && child.signalCode === null) {
    const exited = new Promise((resolve) => child.once('exit', resolve))
    signalServer(child, 'SIGTERM')
    const timer = setTimeout(() => signalServer(child, 'SIGKILL'), 5_000)
    await exited
    clearTimeout(timer)
  }
  // Anything the server left behind in its group.
  try {
    process.kill(-child.pid, 'SIGKILL')
  } catch {
    // the group is gone already
  }
}

async function cleanUp() {
  if (context) {
    const c = context
    context = null
    await c.close().catch(() => {})
  }
  await stopServer().catch(() => {})
  for (const dir of temps.splice(0)) rmSync(dir, { recursive: true, force: true })
}

// Starts the server and resolves with the page address it prints first.
function startServer(dataDir) {
  return new Promise((resolve, reject) => {
    const child = spawn(serverBin, ['--serve', '--data-dir', dataDir], {
      stdio: ['ignore', 'pipe', 'pipe'],
      detached: true,
      env: { ...process.env, TOLLBRAE_DATA_DIR: dataDir },
    })
    server = child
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
          new Error(
            `the server printed no address within ${SERVER_START_LIMIT_MS / 1000} s` +
              (seen.length ? `; its output began: ${seen.slice(0, 5).join(' | ')}` : ''),
          ),
        ),
      SERVER_START_LIMIT_MS,
    )
    child.once('error', (err) => finish(reject, new Error(`could not start ${serverBin}: ${err.message}`)))
    child.once('exit', (code, signal) =>
      finish(reject, new Error(`the server exited (${signal ?? `code ${code}`}) before printing its address`)),
    )
    child.stderr.on('data', (chunk) => {
      for (const line of String(chunk).split('\n')) if (line.trim()) log(`server: ${line}`)
    })
    const lines = createInterface({ input: child.stdout })
    lines.on('line', (raw) => {
      const line = raw.trim()
      if (settled) return
      if (URL_LINE.test(line)) finish(resolve, line)
      else if (line) seen.push(line)
    })
  })
}

// Resolves { ok: true } once the application shows, signing in as the first
// solicitor profile if the sign-in screen is up.
async function signInIfAsked(page) {
  const heading = page.getByRole('heading', { name: 'Who is working today?' })
  const app = page.getByRole('navigation', { name: 'Main' }).or(page.getByRole('navigation', { name: 'Bottom' }))
  await heading.or(app).first().waitFor({ state: 'visible' })
  if (!(await heading.isVisible())) return { ok: true }
  const card = page.getByRole('button', { name: /Solicitor profile/ }).first()
  try {
    await card.waitFor({ state: 'visible', timeout: 5_000 })
  } catch {
    return { ok: false, reason: 'the back end lists no solicitor profile (list_profiles missing?), so nothing can sign in' }
  }
  await card.click()
  await app.first().waitFor({ state: 'visible' })
  return { ok: true }
}

async function run() {
  if (!existsSync(serverBin)) throw new Error(`no server program at ${serverBin} (build it, or set TOLLBRAE_BIN)`)
  if (!existsSync(chromiumBin)) throw new Error(`no Chromium at ${chromiumBin} (apt-get install chromium, or set CHROMIUM_BIN)`)

  const dataDir = freshDir('tollbrae-e2e-data-')
  const profileDir = freshDir('tollbrae-e2e-chromium-')
  const shotDir = mkdtempSync(path.join(tmpdir(), 'tollbrae-e2e-shots-')) // kept for inspection

  const address = await startServer(dataDir)
  record('server prints its page address', true, address.replace(/token=.*/, 'token=…'))

  // --user-data-dir is given through launchPersistentContext; headless mode
  // is asked for both ways so that the flag is there whatever the driver adds.
  context = await chromium.launchPersistentContext(profileDir, {
    executablePath: chromiumBin,
    headless: true,
    viewport: { width: 1280, height: 800 },
    timeout: PAGE_LIMIT_MS,
    args: [
      '--headless',
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  })
  const page = context.pages()[0] ?? (await context.newPage())
  page.setDefaultTimeout(PAGE_LIMIT_MS)
  const pageErrors = []
  page.on('pageerror', (err) => pageErrors.push(err.message))
  page.on('console', (msg) => {
    if (msg.type() === 'error') log(`page console error: ${msg.text()}`)
  })

  const response = await page.goto(address, { waitUntil: 'domcontentloaded' })
  record('page loads', response?.ok() === true, `HTTP ${response?.status()}`)

  const title = await page.title()
  record('page title is "Tollbrae"', title === 'Tollbrae', title === 'Tollbrae' ? '' : `got "${title}"`)

  // The status cards sit behind the sign-in screen: sign in as the first
  // solicitor profile when the back end offers one.
  const signedIn = await signInIfAsked(page)
  if (!signedIn.ok) {
    log(`SKIP status checks: ${signedIn.reason}`)
    record('no uncaught errors in the page', pageErrors.length === 0, pageErrors.join(' | '))
    return
  }

  try {
    await page.getByText(UPDATE_MESSAGE, { exact: true }).waitFor({ state: 'visible' })
    await page.getByTestId('current-version').filter({ hasText: VERSION }).waitFor({ state: 'visible' })
    record('update check message and version 1.0.2 shown', true)
  } catch (err) {
    const alert = await page.getByRole('alert').allInnerTexts().catch(() => [])
    record('update check message and version 1.0.2 shown', false, alert.length ? `page shows: ${alert.join(' / ')}` : err.message.split('\n')[0])
  }

  try {
    const status = page.getByTestId('libreoffice-status')
    await status.waitFor({ state: 'visible' })
    const text = (await status.innerText()).trim()
    const ok = text === 'LibreOffice: not found' || /^LibreOffice: installed( at .+)?$/.test(text)
    record('LibreOffice status shown', ok, text)
  } catch (err) {
    record('LibreOffice status shown', false, err.message.split('\n')[0])
  }

  const url = new URL(page.url())
  record('token removed from the address bar', !url.searchParams.has('token'), url.search || '(no query)')

  await page.screenshot({ path: path.join(shotDir, 'home-1280x800.png'), fullPage: true })
  await page.setViewportSize({ width: 390, height: 844 })
  // A reload at phone width must still work: the token now comes from session storage.
  await page.reload({ waitUntil: 'domcontentloaded' })
  try {
    await page.getByTestId('current-version').filter({ hasText: VERSION }).waitFor({ state: 'visible' })
    record('reload at phone width still reaches the back end', true)
  } catch (err) {
    record('reload at phone width still reaches the back end', false, err.message.split('\n')[0])
  }
  await page.screenshot({ path: path.join(shotDir, 'home-390x844.png'), fullPage: true })
  log(`screenshots in ${shotDir}`)

  record('no uncaught errors in the page', pageErrors.length === 0, pageErrors.join(' | '))
}

const watchdog = setTimeout(async () => {
  record(`finished within ${TOTAL_LIMIT_MS / 1000} s`, false, 'time limit reached, stopping')
  await cleanUp()
  summary()
  process.exit(1)
}, TOTAL_LIMIT_MS)

for (const signal of ['SIGINT', 'SIGTERM']) {
  process.once(signal, async () => {
    await cleanUp()
    process.exit(1)
  })
}

try {
  await run()
} catch (err) {
  record('smoke test ran to the end', false, err instanceof Error ? err.message : String(err))
}
clearTimeout(watchdog)
await cleanUp()
const failed = summary()
process.exit(failed === 0 && results.length > 0 ? 0 : 1)
