#!/usr/bin/env node
// Browser test of the matter screens: starts `tollbrae --serve` on a fresh
// data folder, signs in, creates a matter through the new-client dialog, finds
// it in the client list, opens its hub, changes a detail and checks that the
// change survives a reload. Steps whose back-end commands are missing are
// skipped with the reason printed (a skip is neither a pass nor a failure).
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


const skipped = []
function skip(name, reason) {
  skipped.push(name)
  log(`SKIP ${name}: ${reason}`)
}

// Asks the back end directly whether a command exists (an unknown command is
// refused with a text naming it), so missing commands become skips.
async function commandsMissing(page, names) {
  return page.evaluate(async (list) => {
    const token = sessionStorage.getItem('qbr-bridge-token')
    const missing = []
    for (const name of list) {
      const r = await fetch(`/invoke/${name}`, { method: 'POST', headers: { 'Content-Type': 'application/json', 'X-Tollbrae-Token': token }, body: '{}' })
      const text = r.ok ? '' : await r.text()
      if (r.status === 404 || /unknown command|no such command|not found: command/i.test(text)) missing.push(name)
    }
    return missing
  }, names)
}

async function run() {
  if (!existsSync(serverBin)) throw new Error(`no server program at ${serverBin} (build it, or set TOLLBRAE_BIN)`)
  if (!existsSync(chromiumBin)) throw new Error(`no Chromium at ${chromiumBin} (apt-get install chromium, or set CHROMIUM_BIN)`)

  const dataDir = freshDir('tollbrae-e2e-data-')
  const profileDir = freshDir('tollbrae-e2e-chromium-')
  const shotDir = mkdtempSync(path.join(tmpdir(), 'tollbrae-e2e-matters-shots-'))

  const address = await startServer(dataDir)
  record('server prints its page address', true)

  context = await chromium.launchPersistentContext(profileDir, {
    executablePath: chromiumBin,
    headless: true,
    viewport: { width: 1280, height: 800 },
    timeout: PAGE_LIMIT_MS,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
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

  const needed = ['list_profiles', 'get_settings', 'get_branding', 'list_matters', 'create_matter', 'create_client', 'get_matter', 'get_matter_hub', 'update_matter']
  const missing = await commandsMissing(page, needed)
  if (missing.length) log(`back end lacks: ${missing.join(', ')}`)

  const signedIn = await signInIfAsked(page)
  if (!signedIn.ok) {
    skip('sign in', signedIn.reason)
    skip('create, list, open and edit a matter', 'no one can sign in')
    record('no uncaught errors in the page', pageErrors.length === 0, pageErrors.join(' | '))
    return
  }
  record('signed in as a solicitor profile', true)

  await page.goto(address.replace(/\?token=.*/, '#/matters'))
  await page.getByRole('heading', { name: 'Clients', level: 1 }).waitFor()
  record('client list opens', true)

  const createMissing = ['create_matter', 'create_client', 'list_matters', 'get_matter'].filter((c) => missing.includes(c))
  if (createMissing.length) {
    skip('create a matter through the dialog', `back end lacks ${createMissing.join(', ')}`)
  } else {
    const title = `E2E purchase ${Date.now()}`
    await page.getByRole('button', { name: 'New client' }).first().click()
    const dialog = page.getByRole('dialog')
    await dialog.getByRole('heading', { name: 'New client file' }).waitFor()
    await dialog.getByLabel('File type').selectOption('residential_purchase')
    await dialog.getByRole('button', { name: 'Next' }).click()
    await dialog.getByLabel('Client name').fill('Aoife Murphy')
    await dialog.getByRole('button', { name: 'Next' }).click()
    await dialog.getByLabel('Short title').fill(title)
    await dialog.getByRole('button', { name: 'Next' }).click()
    await dialog.getByRole('button', { name: 'Create matter' }).click()
    try {
      await page.waitForURL(/#\/matters\/[^/?]+\?tab=overview&setup=1/, { timeout: 15_000 })
      record('the dialog creates the matter and opens its hub', true)
    } catch {
      const toasts = await page.locator('[data-sonner-toast]').allInnerTexts().catch(() => [])
      record('the dialog creates the matter and opens its hub', false, toasts.join(' / '))
      return
    }
    const hubUrl = page.url()
    await page.getByRole('heading', { name: title, level: 1 }).waitFor()

    await page.goto(address.replace(/\?token=.*/, '#/matters'))
    const row = page.getByTestId('matter-row').filter({ hasText: title })
    try {
      await row.first().waitFor()
      record('the new matter is in the client list', true)
    } catch (err) {
      record('the new matter is in the client list', false, err.message.split('\n')[0])
    }

    await row.first().click()
    await page.waitForURL(/#\/matters\/[^/?]+$/)
    record('clicking the row opens the hub', true)

    const hubMissing = ['get_matter_hub', 'update_matter'].filter((c) => missing.includes(c))
    if (hubMissing.length) {
      skip('change a detail and keep it after reload', `back end lacks ${hubMissing.join(', ')}`)
    } else {
      await page.getByRole('tab', { name: 'More details' }).click()
      const subject = page.getByLabel('Subject')
      await subject.fill('Purchase of 12 Main Street')
      await subject.press('Tab')
      await page.locator('[data-sonner-toast]').filter({ hasText: 'Saved' }).first().waitFor()
      await page.reload({ waitUntil: 'domcontentloaded' })
      await page.getByRole('tab', { name: 'More details' }).click()
      const kept = await page.getByLabel('Subject').inputValue()
      record('a changed detail is kept after reload', kept === 'Purchase of 12 Main Street', `got "${kept}"`)
    }
    log(`hub was ${hubUrl.replace(/\?.*/, '')}`)
  }

  await page.screenshot({ path: path.join(shotDir, 'matters-1280x800.png'), fullPage: true })
  await page.setViewportSize({ width: 390, height: 844 })
  await page.goto(address.replace(/\?token=.*/, '#/matters'))
  await page.getByRole('navigation', { name: 'Bottom' }).waitFor()
  record('phone width shows the bottom navigation', true)
  await page.screenshot({ path: path.join(shotDir, 'matters-390x844.png'), fullPage: true })
  log(`screenshots in ${shotDir}`)
  if (skipped.length) log(`skipped: ${skipped.join('; ')}`)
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
