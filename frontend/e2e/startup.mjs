#!/usr/bin/env node
// Start-up: the health banner and the one start-up sync of a run.
// A first installation puts two matters into a shared folder; a second one,
// with a relative export folder, shows the amber "Startup health check" until
// it is dismissed (it stays away for the run); then, with cloud sync on, the
// folder set and one new export, its start-up sync imports the two matters and
// copies the export, toasts that once, and does not run again in the same run.
import { execFileSync } from 'node:child_process'
import { cpSync, existsSync, mkdirSync, writeFileSync } from 'node:fs'
import path from 'node:path'
import { axeViolations } from './support/axe.mjs'
import { focusIsVisible, freePort, Harness, passPageTime, MASTER_PIN, usePageClock, watchCalls } from './support/harness.mjs'

const h = new Harness('startup', { totalLimitMs: 170_000, pageLimitMs: 20_000 })
const BOOT_KEY = 'qbr-sync-bootstrap-v1'

await h.main(async () => {
  const page = await h.open()
  const shared = path.join(h.workDir, 'shared')
  const staged = path.join(h.workDir, 'staged')
  const exportsDir = path.join(h.workDir, 'exports')
  mkdirSync(shared, { recursive: true })
  mkdirSync(exportsDir, { recursive: true })
  const settingsWith = async (change) => {
    const s = (await h.invoke('get_settings', {})).value
    const r = await h.invoke('save_settings', { settings: change(s) })
    if (!r.ok) throw new Error(`save_settings: ${r.error}`)
  }
  const syncRuns = []
  page.on('request', (r) => { if (r.url().includes('/invoke/trigger_sync')) syncRuns.push(r.url()) })
  const calls = watchCalls(page)

  // The first installation: two matters written into the shared folder.
  await h.skipFirstRun()
  await h.signInMaster()
  await settingsWith((s) => ({ ...s, cloud_sync_enabled: true, sync: { ...s.sync, folder_path: staged } }))
  for (const title of ['Purchase of 12 Harbour View', 'Sale of 3 Mill Lane']) {
    const me = (await h.invoke('get_current_session')).value
    const m = await h.invoke('create_matter', { input: { title, profile_id: me.profileId, matter_type: 'residential_purchase', tool_ids: [] } })
    if (!m.ok) throw new Error(`create_matter: ${m.error}`)
  }
  const pushed = await h.invoke('trigger_sync', {})
  if (!pushed.ok) throw new Error(`first installation's sync: ${pushed.error}`)
  await h.stopServer()

  // The second installation, on another origin (so a run of its own).
  const portB = await freePort()
  const startB = async () => {
    h.address = await h.startServer(h.dataDir, { port: portB, env: { TOLLBRAE_DIALOG_SCRIPT: h.dialogScript } })
    await page.goto(h.address, { waitUntil: 'domcontentloaded' })
  }
  // A relative export folder (which the exports take as "exports" in the data
  // folder, and the health check warns of), as an older installation left
  // it, is put into the database file while the server is stopped.
  const relativeExportFolder = async () => {
    await h.stopServer()
    const db = [path.join(h.dataDir, 'tollbrae.db'), path.join(h.dataDir, 'data', 'tollbrae.db')].find((f) => existsSync(f))
    execFileSync('sqlite3', [db, "UPDATE settings SET data_json = json_set(data_json, '$.export.folder_path', 'Tollbrae/Exports') WHERE id = 'default'"])
    await startB()
    // The stored master sign-in asks for its PIN again after a restart.
    await page.locator('#master-pin').fill(MASTER_PIN)
    await page.getByRole('button', { name: 'Unlock' }).click()
    await page.getByRole('navigation', { name: 'Main' }).or(page.getByRole('navigation', { name: 'Bottom' })).first().waitFor()
  }
  h.dataDir = h.freshDir('tollbrae-e2e-data-b-')
  await startB()
  await h.skipFirstRun()
  await h.step('the second installation starts with a relative export folder', async () => {
    await h.signInMaster()
    await relativeExportFolder()
    return true
  })
  const banner = page.getByTestId('health-banner')

  await h.step('a relative export folder shows the amber "Startup health check" with "Open Settings"', async () => {
    await banner.waitFor()
    if ((await banner.getAttribute('data-severity')) !== 'warning') throw new Error('not a warning banner')
    await banner.getByText('Startup health check', { exact: true }).waitFor()
    await banner.getByText(/^Export folder is not an absolute path: /).waitFor()
    await banner.getByRole('link', { name: 'Open Settings' }).waitFor()
    // Amber: a light background of a yellow-orange hue (oklch hue 60-110).
    const bg = await banner.evaluate((el) => getComputedStyle(el).backgroundColor)
    const oklch = bg.match(/^oklch\(([\d.]+) ([\d.]+) ([\d.]+)/)
    if (!oklch || +oklch[1] < 0.9 || +oklch[2] < 0.01 || +oklch[3] < 60 || +oklch[3] > 110) throw new Error(`background ${bg} is not amber`)
    await h.shot('health-banner-1280')
    const v = await axeViolations(page, '[data-testid="health-banner"]')
    if (v.length) throw new Error(v.join('; '))
    return true
  })

  await h.step('"Open Settings" leads to the settings page', async () => {
    await banner.getByRole('link', { name: 'Open Settings' }).click()
    await page.getByRole('heading', { name: 'Settings', exact: true }).first().waitFor()
    return true
  })

  await h.step('once dismissed, the banner stays away for the run', async () => {
    const dismiss = banner.getByRole('button', { name: 'Dismiss health check' })
    await dismiss.focus()
    await page.keyboard.press('Shift+Tab')
    await page.keyboard.press('Tab')
    if (!(await focusIsVisible(page))) throw new Error('focus not visible on the dismiss button')
    await page.keyboard.press('Enter')
    await banner.waitFor({ state: 'detached' })
    const checked = page.waitForResponse((r) => r.url().includes('/invoke/app_health_check'))
    await page.reload()
    await checked
    await page.getByRole('navigation', { name: 'Main' }).waitFor()
    // Once the page is at rest, the check's answer is on it.
    await h.atRest()
    if (await banner.count()) throw new Error('banner back after a reload')
    return true
  })

  await h.step('with sync on and a folder set, the start-up sync runs once and toasts its summary', async () => {
    // Made ready without a start-up sync; the folder then holds the two
    // matters and the export folder one new file.
    await page.evaluate((k) => sessionStorage.setItem(k, '1'), BOOT_KEY)
    await settingsWith((s) => ({ ...s, cloud_sync_enabled: true, export: { ...s.export, folder_path: exportsDir }, sync: { ...s.sync, folder_path: shared, auto_push_exports: true } }))
    const ready = await h.invoke('trigger_sync', {})
    if (!ready.ok) throw new Error(`preparing sync: ${ready.error}`)
    writeFileSync(path.join(exportsDir, 'Contract for sale.pdf'), '%PDF-1.4 fixture')
    // The first installation's matters arrive (its settings stay its own).
    cpSync(staged, shared, { recursive: true, filter: (src) => !src.includes(`${path.sep}settings`) })
    // A new run of the application: nothing in session storage.
    await page.evaluate((k) => sessionStorage.removeItem(k), BOOT_KEY)
    syncRuns.length = 0
    const answered = page.waitForResponse((r) => r.url().includes('/invoke/trigger_sync'))
    await page.reload()
    const summary = (await (await answered).json()).last_import_summary
    await h.toast('Sync complete — 2 matters imported, 1 export copied').waitFor().catch(() => {
      throw new Error(`no toast for the summary ${JSON.stringify(summary)}`)
    })
    const listed = await h.invoke('list_matters', { query: { include_all_profiles: true } })
    if (!listed.ok) throw new Error(`list_matters: ${listed.error}`)
    const matters = listed.value
    const titles = (Array.isArray(matters) ? matters : matters?.items ?? []).map((m) => m.title)
    for (const t of ['Purchase of 12 Harbour View', 'Sale of 3 Mill Lane']) if (!titles.includes(t)) throw new Error(`${t} not imported (${JSON.stringify(matters).slice(0, 300)})`)
    await h.shot('startup-sync-1280')
    if (syncRuns.length !== 1) throw new Error(`${syncRuns.length} start-up syncs`)
    return true
  })

  await h.step('a reload in the same run does not sync again', async () => {
    syncRuns.length = 0
    await usePageClock(page)
    await page.reload()
    await page.getByRole('navigation', { name: 'Main' }).waitFor()
    // Well past the start-up's own pauses on the page's clock: a sync it
    // started would have gone out by then.
    await passPageTime(page, calls, 5_000)
    if (syncRuns.length !== 0) throw new Error(`${syncRuns.length} more syncs`)
    return true
  })

  await h.step('at phone width the banner of a new run fits the screen', async () => {
    await page.setViewportSize({ width: 390, height: 844 })
    await page.evaluate(() => sessionStorage.clear())
    await relativeExportFolder()
    await banner.waitFor()
    const wide = await page.evaluate(() => document.documentElement.scrollWidth > window.innerWidth + 1)
    await h.shot('health-banner-phone')
    if (wide) throw new Error('page wider than the phone screen')
    return true
  })

  // The shell's banners speak of the program; the short disclaimer speaks of
  // the page, so it sits between them and the page.
  await h.check('the health banner comes before the short disclaimer, which sits right above the page', async () => {
    await banner.waitFor()
    const order = await page.evaluate(() => {
      const b = document.querySelector('[data-testid="health-banner"]')
      const d = document.querySelector('main > [data-testid="legal-disclaimer-compact"]')
      if (!b || !d) return `banner ${!!b}, disclaimer ${!!d}`
      const after = d.nextElementSibling
      if (!(b.compareDocumentPosition(d) & Node.DOCUMENT_POSITION_FOLLOWING)) return 'the disclaimer comes before the banner'
      if (!after || after.querySelector('h1') === null) return 'the disclaimer is not right above the page'
      return ''
    })
    return { pass: order === '', detail: order }
  })

  await h.step('a health check that cannot run says so, in the error colours', async () => {
    await page.setViewportSize({ width: 1280, height: 800 })
    const refused = (r) => r.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify('Database error: disk I/O error') })
    await page.route('**/invoke/app_health_check', refused)
    try {
      await page.evaluate(() => sessionStorage.removeItem('qbr-health-dismissed'))
      await page.reload()
      await banner.getByText('Startup health check failed', { exact: true }).waitFor()
      await banner.getByText('Startup health check could not run.', { exact: true }).waitFor()
      if ((await banner.getAttribute('data-severity')) !== 'error') throw new Error('not an error banner')
      if (await banner.getByRole('link', { name: 'Open Settings' }).count()) throw new Error('the export folder hint without an export folder issue')
      await h.shot('health-banner-could-not-run')
    } finally {
      await page.unroute('**/invoke/app_health_check', refused)
    }
    return true
  })

  h.recordPageErrors()
})
