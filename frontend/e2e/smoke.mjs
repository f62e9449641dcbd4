#!/usr/bin/env node
// Browser smoke test: starts `tollbrae --serve` on a fresh data folder, opens
// the address it prints in Debian's Chromium and checks that the first page
// shows the back end's answers. Exits 0 when every check passed, 1 otherwise;
// never runs longer than two minutes. Ends with `N passed, N failed`.
//
//   npm run e2e:smoke                    uses <repo>/build/tollbrae
//   TOLLBRAE_BIN=/path npm run e2e:smoke uses another build
//   CHROMIUM_BIN=/path                   uses another Chromium
import { Harness, routeUrl, waitFor } from './support/harness.mjs'

const UPDATE_MESSAGE = 'Auto-update channel not yet connected. Install updates manually from your release package.'
const VERSION = '1.0.2'

const h = new Harness('smoke', { totalLimitMs: 120_000, pageLimitMs: 30_000 })

await h.main(async () => {
  const dataDir = h.freshDir('tollbrae-e2e-data-')
  const address = await h.startServer(dataDir)
  h.record('server prints its page address', true, address.replace(/token=.*/, 'token=…'))
  const page = await h.openBrowser({ width: 1280, height: 800 })

  const response = await page.goto(address, { waitUntil: 'domcontentloaded' })
  h.record('page loads', response?.ok() === true, `HTTP ${response?.status()}`)

  const title = await page.title()
  h.record('page title is "Tollbrae"', title === 'Tollbrae', title === 'Tollbrae' ? '' : `got "${title}"`)

  // The status cards sit behind the sign-in screen: sign in as the first
  // solicitor profile when the back end offers one.
  const signedIn = await h.signInIfAsked()
  if (!signedIn.ok) {
    h.skip('status checks', signedIn.reason)
    h.recordPageErrors()
    return
  }

  // The program's status is shown on the settings page: the update check
  // answers when asked, LibreOffice's status as the page opens.
  const version = page.getByText(`Version: ${VERSION}`)
  const officeLine = page.getByText(/^LibreOffice (installed|not found)$/)
  await page.goto(routeUrl(address, '/settings'))
  try {
    await page.getByRole('button', { name: 'Check for updates' }).click()
    await page.getByText(UPDATE_MESSAGE, { exact: true }).waitFor({ state: 'visible' })
    await version.waitFor({ state: 'visible' })
    h.record('update check message and version 1.0.2 shown', true)
  } catch (err) {
    const alert = await page.getByRole('alert').allInnerTexts().catch(() => [])
    h.record('update check message and version 1.0.2 shown', false, alert.length ? `page shows: ${alert.join(' / ')}` : err.message.split('\n')[0])
  }

  try {
    await officeLine.waitFor({ state: 'visible' })
    h.record('LibreOffice status shown', true, (await officeLine.innerText()).trim())
  } catch (err) {
    h.record('LibreOffice status shown', false, err.message.split('\n')[0])
  }

  const url = new URL(page.url())
  h.record('token removed from the address bar', !url.searchParams.has('token'), url.search || '(no query)')

  await h.shot('settings-1280x800')
  await page.setViewportSize({ width: 390, height: 844 })
  // A reload at phone width must still work: the token now comes from
  // session storage. There the settings page is the companion's, which
  // shows the sync status the back end answers.
  const syncAnswered = page.waitForResponse((r) => r.url().includes('/invoke/get_sync_state') && r.status() === 200, { timeout: 60_000 })
  await page.reload({ waitUntil: 'domcontentloaded' })
  try {
    await syncAnswered
    await page.getByTestId('mobile-sync-status').waitFor({ state: 'visible' })
    h.record('reload at phone width still reaches the back end', true)
  } catch (err) {
    h.record('reload at phone width still reaches the back end', false, err.message.split('\n')[0])
  }
  await h.shot('settings-390x844')

  await h.check('the phone header\'s brand names the firm (or the product) with the tagline under it', async () => {
    const brand = page.locator('header').filter({ has: page.getByRole('button', { name: 'Open menu' }) })
    await brand.getByText('Irish conveyancing workbench for small firms', { exact: true }).waitFor({ state: 'visible' })
    return true
  })

  // The phone menu: a sheet titled "Menu" with the entries stacked (icon
  // above its label, as in the bottom bar), readable, and a Close button that
  // puts the keyboard back on the button that opened it.
  await h.check('the phone menu stacks its entries, passes axe and closes by its Close button', async () => {
    const { axeViolations } = await import('./support/axe.mjs')
    const opener = page.getByRole('button', { name: 'Open menu' })
    await opener.focus()
    await page.keyboard.press('Enter')
    const sheet = page.getByRole('dialog', { name: 'Menu' })
    const menu = sheet.getByRole('navigation', { name: 'Menu' })
    await menu.getByRole('link', { name: 'Settings' }).waitFor()
    const unstacked = await menu.getByRole('link').evaluateAll((links) => links.filter((a) => {
      const icon = a.querySelector('svg')?.getBoundingClientRect()
      const label = [...a.childNodes].find((n) => n.nodeType === Node.TEXT_NODE)
      const range = document.createRange()
      if (label) range.selectNodeContents(label)
      return !icon || !label || icon.bottom > range.getBoundingClientRect().top + 1
    }).map((a) => a.textContent))
    const found = await axeViolations(page, '[role="dialog"]')
    await sheet.getByRole('button', { name: 'Close' }).click()
    await sheet.waitFor({ state: 'hidden' })
    await waitFor(() => opener.evaluate((b) => document.activeElement === b), 'the keyboard to be back on "Open menu"')
    const problems = [...unstacked.map((t) => `"${t}" not stacked`), ...found]
    return { pass: problems.length === 0, detail: problems.join(' | ') }
  })

  h.recordPageErrors()
})
