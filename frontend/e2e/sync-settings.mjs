#!/usr/bin/env node
// Settings → Cloud Sync: the master turns cloud sync on, types a sync folder
// (saved once typing pauses, not per keystroke), runs "Sync now" and reads its
// summary, types the firm's application (client) ID (without it "Connect"
// says so and starts nothing), and connects Microsoft 365 through the
// device-code sign-in against a stand-in for the Microsoft identity platform
// and Graph on 127.0.0.1, which receives that ID, runs the OneDrive sync (a
// copy on the drive that cannot be taken is named in a warning and on the
// card), then disconnects.
// Failures show the back end's own text. Last, a matter changed here and in a
// second installation sharing the sync folder (its own data folder, driven
// through `tollbrae call`): the run names it in a warning and on the card, its
// page shows the conflict and the choice that settles it, and keeping this
// copy brings both installations into step; a newer copy the other sends
// after that is named on the matter's page. Then a newer copy in the folder
// with a time entry a save would refuse: passed over, and the card names the
// matter with the reason.
import { execFile } from 'node:child_process'
import { createServer } from 'node:http'
import { existsSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs'
import path from 'node:path'
import { promisify } from 'node:util'
import { axeViolations } from './support/axe.mjs'
import { expectDebounced, focusIsVisible, Harness, holdPageClock, serverBin, waitFor, watchCalls } from './support/harness.mjs'

const h = new Harness('sync-settings', { totalLimitMs: 240_000, pageLimitMs: 20_000 })

// The stand-in: device codes, the token endpoint (pending twice, then a token)
// and the signed-in user's profile; it counts the token polls. A step may
// script the token endpoint's next answers, and hold the next poll's answer
// until it lets it go.
const INTERVAL_S = 6
let polls = 0
const deviceForms = []
let pendingLeft = 2
const tokenScript = []
let heldPoll = null
const drive = new Map()
const graph = createServer((req, res) => {
  let body = ''
  req.on('data', (c) => { body += c })
  req.on('end', () => {
    const send = (status, doc) => { res.writeHead(status, { 'Content-Type': 'application/json' }); res.end(JSON.stringify(doc)) }
    if (req.method === 'POST' && req.url === '/common/oauth2/v2.0/devicecode') {
      deviceForms.push(new URLSearchParams(body))
      return send(200, { device_code: 'DEV-1', user_code: 'KQ7M-2XPL', verification_uri: 'https://microsoft.com/devicelogin', expires_in: 900, interval: INTERVAL_S, message: 'To sign in, enter the code KQ7M-2XPL.' })
    }
    if (req.method === 'POST' && req.url === '/common/oauth2/v2.0/token') {
      polls += 1
      const held = heldPoll
      heldPoll = null
      const answer = () => {
        if (tokenScript.length) return send(400, tokenScript.shift())
        if (pendingLeft > 0) { pendingLeft -= 1; return send(200, { error: 'authorization_pending' }) }
        return send(200, { token_type: 'Bearer', access_token: 'AT-1', refresh_token: 'RT-1', expires_in: 3600 })
      }
      return held ? void held.then(answer) : answer()
    }
    if (req.method === 'GET' && req.url === '/v1.0/me') {
      if (req.headers.authorization !== 'Bearer AT-1') return send(401, { error: { message: 'no token' } })
      return send(200, { mail: 'aoife@kesterby.ie', userPrincipalName: 'aoife@kesterby.onmicrosoft.com' })
    }
    // The drive: its folder listings, file contents and uploads, by path.
    if (req.url.startsWith('/v1.0/me/drive/') && req.headers.authorization !== 'Bearer AT-1') return send(401, { error: { message: 'no token' } })
    const listed = req.method === 'GET' && /^\/v1\.0\/me\/drive\/root:\/(.+):\/children$/.exec(req.url)
    if (listed) {
      const prefix = `${listed[1].split('/').map(decodeURIComponent).join('/')}/`
      const items = new Map()
      for (const at of drive.keys()) {
        if (!at.startsWith(prefix)) continue
        const [name, ...deeper] = at.slice(prefix.length).split('/')
        items.set(name, deeper.length ? { id: `folder:${prefix}${name}`, name, folder: {} } : { id: `file:${at}`, name, file: {} })
      }
      return items.size ? send(200, { value: [...items.values()] }) : send(404, { error: { code: 'itemNotFound' } })
    }
    const item = req.method === 'GET' && /^\/v1\.0\/me\/drive\/items\/(.+)\/content$/.exec(req.url)
    if (item) {
      const at = decodeURIComponent(item[1]).replace(/^file:/, '')
      if (!drive.has(at)) return send(404, { error: { code: 'itemNotFound' } })
      res.writeHead(200, { 'Content-Type': 'application/octet-stream' })
      return res.end(drive.get(at))
    }
    const put = req.method === 'PUT' && /^\/v1\.0\/me\/drive\/root:\/(.+):\/content$/.exec(req.url)
    if (put) {
      drive.set(put[1].split('/').map(decodeURIComponent).join('/'), body)
      return send(201, {})
    }
    send(404, { error: { message: 'not here' } })
  })
})
await new Promise((resolve) => graph.listen(0, '127.0.0.1', resolve))
const graphBase = `http://127.0.0.1:${graph.address().port}`

await h.main(async () => {
  const page = await h.open()
  await h.skipFirstRun()
  await h.signInMaster()
  const folder = path.join(h.workDir, 'OneDrive', 'Tollbrae')
  mkdirSync(folder, { recursive: true })
  const stored = async () => (await h.invoke('get_settings', {})).value
  const calls = watchCalls(page)

  await h.goto('/settings?tab=sync')
  const tab = page.getByTestId('cloud-sync-tab')
  const mirrorCard = page.getByTestId('folder-mirror-card')
  const graphCard = page.getByTestId('graph-card')

  await h.step('the Cloud Sync tab opens with sync off and "Sync now" disabled', async () => {
    await tab.waitFor()
    await page.getByRole('switch', { name: 'Enable cloud sync', checked: false }).waitFor()
    if (!(await mirrorCard.getByRole('button', { name: 'Sync now' }).isDisabled())) throw new Error('Sync now enabled while sync is off')
    if ((await page.getByTestId('sync-status').innerText()) !== 'Disabled') throw new Error('status not "Disabled"')
    await h.shot('cloud-sync-1280')
    return true
  })

  await h.step('the page passes axe on the Cloud Sync tab', async () => {
    const v = await axeViolations(page, '[data-testid="cloud-sync-tab"]')
    if (v.length) throw new Error(v.join('; '))
    return true
  })

  await h.step('the empty fields show their examples: a folder in the synced Documents tree, and the storage address a backup in the sync folder records without it', async () => {
    for (const [field, example] of [['#sync_folder', 'e.g. Documents/Tollbrae/Cloud Sync'], ['#backup_endpoint', 'https://s3.example.com']]) {
      const shown = await page.locator(field).getAttribute('placeholder')
      if (shown !== example) throw new Error(`${field} shows "${shown}"`)
    }
    return true
  })

  await h.step('typing a sync folder saves it once, after typing pauses', async () => {
    const field = page.locator('#sync_folder')
    await field.click()
    // A key every 15 ms on the page's clock, then the settings' 1 s pause.
    await expectDebounced(page, calls, 'save_settings', async () => {
      for (const key of folder) {
        await page.clock.runFor(15)
        await field.pressSequentially(key)
      }
    }, { quietMs: 900, dueMs: 1_100 })
    await waitFor(async () => (await stored()).sync?.folder_path === folder, 'the folder stored')
    return true
  })

  await h.step('switching cloud sync on stores it and enables "Sync now"', async () => {
    await page.getByRole('switch', { name: 'Enable cloud sync' }).click()
    await page.getByRole('switch', { name: 'Enable cloud sync', checked: true }).waitFor()
    await waitFor(async () => (await stored()).cloud_sync_enabled === true, 'cloud sync stored on')
    await page.waitForFunction(() => {
      const b = [...document.querySelectorAll('[data-testid="folder-mirror-card"] button')].find((x) => x.textContent?.trim() === 'Sync now')
      return b && !b.disabled
    }, null, { timeout: 60_000 })
    return true
  })

  await h.step('"Sync now" runs a sync into the folder and toasts its summary', async () => {
    const me = (await h.invoke('get_current_session')).value
    const m = await h.invoke('create_matter', { input: { title: 'Sale of 4 Quay Street', profile_id: me.profileId, matter_type: 'residential_sale', tool_ids: [] } })
    if (!m.ok) throw new Error(`create_matter: ${m.error}`)
    const answered = page.waitForResponse((r) => r.url().includes('/invoke/trigger_sync'))
    await mirrorCard.getByRole('button', { name: 'Sync now' }).click()
    const summary = (await (await answered).json()).last_import_summary
    if (!summary || summary.data_files_written < 1) throw new Error(`summary ${JSON.stringify(summary)}`)
    const n = summary.data_files_written
    await h.toast(`Sync complete — ${n} data file${n === 1 ? '' : 's'} pushed`).waitFor()
    if (!existsSync(path.join(folder, 'qbr-data'))) throw new Error('nothing written to the folder')
    await page.getByText(/^Last synced: /).waitFor()
    return true
  })

  await h.step('a settings save queued while the tab is open shows as pending at once, the back end having said so, and a run clears it', async () => {
    const status = page.getByTestId('sync-status')
    await status.filter({ hasText: 'Up to date' }).waitFor()
    const pending = mirrorCard.getByText(/^\d+ pending$/)
    if (await pending.count()) throw new Error(`pending before the save: ${await pending.innerText()}`)
    // Saved elsewhere (another window of the program): nothing on this page asks again.
    const saved = await h.invoke('save_settings', { settings: await stored() })
    if (!saved.ok) throw new Error(`save_settings: ${saved.error}`)
    await pending.waitFor()
    await status.filter({ hasText: 'Syncing' }).waitFor()
    const flushed = await h.invoke('trigger_sync', {})
    if (!flushed.ok) throw new Error(`trigger_sync: ${flushed.error}`)
    await status.filter({ hasText: 'Up to date' }).waitFor()
    await pending.waitFor({ state: 'detached' })
    return true
  })

  await h.step('a run that stops after sending its changes says why, and on both layouts the status no longer counts them pending', async () => {
    const me = (await h.invoke('get_current_session')).value
    const backup = async (on) => {
      const settings = await stored()
      const saved = await h.invoke('save_settings', { settings: { ...settings, sync: { ...settings.sync, remote_backup_enabled: on } } })
      if (!saved.ok) throw new Error(`save_settings: ${saved.error}`)
    }
    // The backup copy has nowhere to go: a file lies where its folder would.
    const blocker = path.join(folder, 'qbr-backups')
    writeFileSync(blocker, 'a file where the folder would go')
    try {
      await backup(true)
      for (const [width, card, button, status] of [[1280, mirrorCard, 'Sync now', 'sync-status'], [390, page.getByTestId('mobile-sync-card'), 'Pull now', 'mobile-sync-status']]) {
        const m = await h.invoke('create_matter', { input: { title: `Purchase of ${width} Mill Lane`, profile_id: me.profileId, matter_type: 'residential_purchase', tool_ids: [] } })
        if (!m.ok) throw new Error(`create_matter: ${m.error}`)
        await page.setViewportSize({ width, height: 844 })
        await page.reload()
        const pending = card.getByText(/^\d+ pending$/)
        await pending.waitFor()
        await card.getByRole('button', { name: button }).click()
        const { description } = await h.toastWords('Sync failed')
        if (!description.startsWith('IO error: ')) throw new Error(`the failure at ${width} px reads "${description}"`)
        await card.getByTestId(status).filter({ hasText: 'Up to date' }).waitFor()
        if (await pending.count()) throw new Error(`still shown at ${width} px: ${await pending.innerText()}`)
      }
    } finally {
      await page.setViewportSize({ width: 1280, height: 800 })
      await backup(false)
      rmSync(blocker, { force: true })
      // The settings saves wait in the outbox: sent, so the steps after find it empty.
      const flushed = await h.invoke('trigger_sync', {})
      if (!flushed.ok) throw new Error(`trigger_sync: ${flushed.error}`)
    }
    return true
  })

  await h.step('a sync status that cannot be read says so on both layouts rather than "Disabled", and "Try again" reads it', async () => {
    const refuse = (route) => route.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify('Database error: disk I/O error') })
    const failed = 'The sync status could not be read: Database error: disk I/O error'
    try {
      for (const [width, card, status] of [[1280, mirrorCard, 'sync-status'], [390, page.getByTestId('mobile-sync-card'), 'mobile-sync-status']]) {
        await page.setViewportSize({ width, height: 844 })
        await page.route('**/invoke/get_sync_state', refuse)
        try {
          await page.reload()
          await card.getByTestId('sync-status-failed').filter({ hasText: failed }).waitFor()
          if (await card.getByTestId(status).count()) throw new Error(`a status is shown at ${width} px for one that could not be read`)
        } finally {
          await page.unroute('**/invoke/get_sync_state', refuse)
        }
        await card.getByRole('button', { name: 'Try again' }).click()
        await card.getByTestId(status).filter({ hasText: 'Up to date' }).waitFor()
      }
    } finally {
      await page.setViewportSize({ width: 1280, height: 800 })
    }
    return true
  })

  await h.step('"Connect" without the application ID says so, and asks nothing of the sign-in server', async () => {
    const s = await stored()
    const saved = await h.invoke('save_settings', { settings: { ...s, sync: { ...s.sync, graph_login_base: graphBase, graph_api_base: graphBase } } })
    if (!saved.ok) throw new Error(`settings: ${saved.error}`)
    await page.reload()
    await tab.waitFor()
    await graphCard.getByLabel('Application (client) ID').waitFor()
    await graphCard.getByText('Azure portal → App registrations', { exact: false }).waitFor()
    const asked = []
    const note = (r) => { if (r.url().includes('/invoke/graph_start_device_login')) asked.push(r.url()) }
    page.on('request', note)
    await graphCard.getByRole('button', { name: 'Connect' }).click()
    await h.toast('Enter the firm\'s application (client) ID above first: Microsoft sign-in needs it.').waitFor()
    page.off('request', note)
    await graphCard.getByRole('button', { name: 'Connect' }).waitFor()
    if (asked.length || deviceForms.length) throw new Error('a sign-in was started without an application ID')
    return true
  })

  await h.step('the application ID typed in Settings → Sync is stored and is the one Connect sends', async () => {
    await graphCard.getByLabel('Application (client) ID').fill(' 3f2b6c1e-7a10-4a5b-9c8d-1234567890ab ')
    await waitFor(async () => (await stored()).sync?.graph_client_id === '3f2b6c1e-7a10-4a5b-9c8d-1234567890ab', 'the ID to be stored, trimmed', 10_000)
    await page.reload()
    await tab.waitFor()
    if ((await graphCard.getByLabel('Application (client) ID').inputValue()) !== '3f2b6c1e-7a10-4a5b-9c8d-1234567890ab') throw new Error('the field does not show the stored ID')
    const found = await axeViolations(page, '[data-testid="graph-card"]')
    if (found.length) throw new Error(`axe: ${found.join(' | ')}`)
    return true
  })

  await h.step('"Connect" shows the device code, polls every max(interval, 5) s and ends "Connected as <email>"', async () => {
    // The polls are timed on the page's own clock, held from before the
    // click and moved on by hand: a busy machine slows the page, not its time.
    await holdPageClock(page)
    const from = calls.sent.length
    const pagePolls = () => calls.sentSince('graph_poll_device_login', from).length
    await graphCard.getByRole('button', { name: 'Connect' }).click()
    await graphCard.getByRole('button', { name: 'Waiting for sign-in…' }).waitFor()
    const box = page.getByTestId('device-code')
    await box.getByText('Sign in with Microsoft').waitFor()
    await box.getByText('To sign in, enter the code KQ7M-2XPL.').waitFor()
    if ((await page.getByTestId('device-user-code').innerText()) !== 'KQ7M-2XPL') throw new Error('no user code shown')
    if (deviceForms.length !== 1 || deviceForms[0].get('client_id') !== '3f2b6c1e-7a10-4a5b-9c8d-1234567890ab') throw new Error(`the sign-in server was sent client_id ${deviceForms.map((f) => f.get('client_id')).join(', ')}`)
    // The viewport only: a full-page shot resizes the page while the sign-in
    // is waiting, and the tab laid out again starts over without its device code.
    await page.screenshot({ path: path.join(h.shotDir, 'device-code-1280.png') })
    try {
      // Each poll comes a whole interval after the one before (the first
      // after the code is shown), never sooner; each is answered before the
      // clock moves on, so the stand-in answers them in turn.
      for (let n = 1; n <= 3; n++) {
        await page.clock.runFor(INTERVAL_S * 1000 - 1)
        await calls.settled()
        if (pagePolls() !== n - 1) throw new Error(`${pagePolls()} polls ${n === 1 ? 'before the first interval' : `within ${n - 1} intervals`} had passed`)
        await page.clock.runFor(1)
        await calls.settled()
        if (pagePolls() !== n) throw new Error(`${pagePolls()} polls after ${n} intervals`)
        await waitFor(() => polls >= n, `token poll ${n} to reach the sign-in server`)
      }
    } finally {
      await page.clock.resume()
    }
    await h.toast('Connected as aoife@kesterby.ie').waitFor()
    if (polls !== 3) throw new Error(`${polls} token polls`)
    await graphCard.getByTestId('graph-connection').filter({ hasText: /^Connected$/ }).waitFor()
    await graphCard.getByText('aoife@kesterby.ie', { exact: true }).waitFor()
    if (await box.isVisible()) throw new Error('device code still shown')
    return true
  })

  await h.step('signing in turns the OneDrive API sync on, on the page too, and the next save of the settings keeps it on', async () => {
    await graphCard.getByRole('switch', { name: 'Enable OneDrive API sync', checked: true }).waitFor()
    const autoFile = page.getByRole('switch', { name: 'Auto-file exports to document room' })
    const was = await autoFile.isChecked()
    for (const on of [!was, was]) {
      await autoFile.click()
      await waitFor(async () => (await stored()).case_hub?.auto_archive_exports === on, `auto-filing to be stored ${on ? 'on' : 'off'}`)
      if ((await stored()).sync?.graph_enabled !== true) throw new Error('a save of the settings turned the OneDrive API sync off')
    }
    return true
  })

  await h.step('the OneDrive run names a matter it leaves aside, in a warning worded as the folder run\'s and on its card', async () => {
    // A copy on the drive as another installation would leave it, but with
    // a control character in its title.
    const mine = path.join(folder, 'qbr-data', 'matter')
    const sent = readdirSync(mine).map((f) => JSON.parse(readFileSync(path.join(mine, f), 'utf8'))).find((f) => f.payload?.title === 'Sale of 4 Quay Street')
    if (!sent) throw new Error('no copy of the matter in the folder')
    const id = 'c0ffee00-0000-4000-8000-000000000009'
    const copy = { ...sent, entity_id: id, payload: { ...sent.payload, id, title: 'Lease of Unit 9, Quay Street\u0001' } }
    drive.set(`Tollbrae/qbr-data/matter/${id}.json`, JSON.stringify(copy))
    await h.dismissToasts()
    const driveOn = graphCard.getByRole('switch', { name: 'Enable OneDrive API sync' })
    if (!(await driveOn.isChecked())) await driveOn.click()
    await graphCard.getByRole('switch', { name: 'Enable OneDrive API sync', checked: true }).waitFor()
    const syncDrive = graphCard.getByRole('button', { name: 'Sync now' })
    await waitFor(() => syncDrive.isEnabled(), 'the OneDrive "Sync now" to be enabled')
    const answered = page.waitForResponse((r) => r.url().includes('/invoke/graph_sync_now'))
    await syncDrive.click()
    const result = await (await answered).json()
    const named = result.skipped?.find((m) => m.matter_id === id)
    if (!named || named.title !== 'Lease of Unit 9, Quay Street' || !named.reason.startsWith('The folder\'s copy could not be taken: ')) throw new Error(`the run named ${JSON.stringify(result.skipped)}`)
    const warning = h.toast('“Lease of Unit 9, Quay Street” was not synced')
    await warning.waitFor()
    await warning.getByText(named.reason, { exact: false }).waitFor()
    await graphCard.getByTestId('drive-left-aside').getByRole('listitem').filter({ hasText: `“Lease of Unit 9, Quay Street”: ${named.reason}` }).waitFor()
    const v = await axeViolations(page, '[data-testid="graph-card"]')
    if (v.length) throw new Error(v.join('; '))
    return true
  })

  await h.step('a Microsoft 365 status that cannot be read says so, offers no "Connect" over the connection in place, and "Try again" reads it', async () => {
    const refuse = (route) => route.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify('Database error: disk I/O error') })
    await page.route('**/invoke/graph_get_status', refuse)
    try {
      await page.reload()
      await graphCard.getByTestId('graph-status-failed').filter({ hasText: 'The Microsoft 365 status could not be read: Database error: disk I/O error' }).waitFor()
      if (await graphCard.getByTestId('graph-connection').count()) throw new Error('a connection is shown for a status that could not be read')
      if (await graphCard.getByRole('button', { name: 'Connect' }).count()) throw new Error('"Connect" is offered while the connection may be in place')
    } finally {
      await page.unroute('**/invoke/graph_get_status', refuse)
    }
    await graphCard.getByRole('button', { name: 'Try again' }).click()
    await graphCard.getByTestId('graph-connection').filter({ hasText: /^Connected$/ }).waitFor()
    await graphCard.getByRole('button', { name: 'Disconnect' }).waitFor()
    return true
  })

  await h.step('"Disconnect" ends the connection and turns the OneDrive API sync off', async () => {
    await graphCard.getByRole('button', { name: 'Disconnect' }).click()
    await h.toast('Microsoft 365 disconnected').waitFor()
    await graphCard.getByTestId('graph-connection').filter({ hasText: 'Not connected' }).waitFor()
    const st = await h.invoke('graph_get_status', {})
    if (st.value?.connected !== false) throw new Error('still connected')
    if ((await stored()).sync?.graph_enabled !== false) throw new Error('graph sync still on')
    return true
  })

  await h.step('a poll still waiting on the sign-in server is never joined by another, and a refusal ends the sign-in in its words', async () => {
    await holdPageClock(page)
    const from = calls.sent.length
    const pagePolls = () => calls.sentSince('graph_poll_device_login', from).length
    const before = polls
    let letGo = () => {}
    heldPoll = new Promise((resolve) => { letGo = resolve })
    tokenScript.push({ error: 'authorization_pending' }, { error: 'access_denied', error_description: 'The user declined the sign-in.' })
    await graphCard.getByRole('button', { name: 'Connect' }).click()
    await page.getByTestId('device-code').getByText('Sign in with Microsoft').waitFor()
    try {
      await page.clock.runFor(INTERVAL_S * 1000)
      await waitFor(() => polls === before + 1, 'the first poll to reach the sign-in server')
      // Two more intervals pass while that poll waits for its answer.
      await page.clock.runFor(2 * INTERVAL_S * 1000)
      letGo()
      await calls.settled()
      if (pagePolls() !== 1) throw new Error(`${pagePolls()} polls sent while the first was unanswered`)
      // Once answered, the polling goes on: the next poll comes and is refused.
      await waitFor(async () => {
        await page.clock.runFor(1_000)
        return pagePolls() >= 2
      }, 'the poll after the answer')
      await calls.settled()
      if (pagePolls() !== 2) throw new Error(`${pagePolls()} polls after the answer`)
    } finally {
      letGo()
      await page.clock.resume()
    }
    await h.toast('The user declined the sign-in.').waitFor()
    await graphCard.getByRole('button', { name: 'Connect' }).waitFor()
    await graphCard.getByTestId('graph-connection').filter({ hasText: 'Not connected' }).waitFor()
    if (await page.getByTestId('device-code').isVisible()) throw new Error('device code still shown')
    return true
  })

  await h.step('keyboard focus is visible on the Cloud Sync controls', async () => {
    await page.locator('#sync_folder').focus()
    await page.keyboard.press('Tab')
    if (!(await focusIsVisible(page))) throw new Error('focus not visible after Tab')
    return true
  })

  await h.step('at phone width the tab bar and cards fit the screen', async () => {
    await page.setViewportSize({ width: 390, height: 844 })
    await h.atRest()
    const wide = await page.evaluate(() => document.documentElement.scrollWidth > window.innerWidth + 1)
    await h.shot('settings-phone')
    if (wide) throw new Error('page wider than the phone screen')
    await page.setViewportSize({ width: 1280, height: 800 })
    return true
  })

  await h.step('at phone width "Pull now" with the folder field blank says to set a sync folder first', async () => {
    await page.setViewportSize({ width: 390, height: 844 })
    const card = page.getByTestId('mobile-sync-card')
    const field = card.locator('#mobile_sync_folder')
    await field.fill('')
    await card.getByRole('button', { name: 'Pull now' }).click({ timeout: 5_000 })
    await h.toast('Set a sync folder path first').waitFor()
    await field.fill(folder)
    await waitFor(async () => (await stored()).sync?.folder_path === folder, 'the folder stored again')
    await page.setViewportSize({ width: 1280, height: 800 })
    return true
  })

  // The second installation: a data folder of its own, each command a run of
  // the program against it, as another office's copy would do it.
  const otherDir = h.freshDir('tollbrae-e2e-sync-other-')
  const other = async (command, args = {}) => {
    const { stdout } = await promisify(execFile)(serverBin, ['call', command, JSON.stringify(args), '--data-dir', otherDir], {
      env: { ...process.env, TOLLBRAE_DATA_DIR: otherDir, HOME: path.join(otherDir, 'profile'), USERPROFILE: path.join(otherDir, 'profile') },
    })
    return JSON.parse(stdout)
  }
  const syncNow = async () => {
    await h.goto('/settings?tab=sync')
    const answered = page.waitForResponse((r) => r.url().includes('/invoke/trigger_sync'))
    await mirrorCard.getByRole('button', { name: 'Sync now' }).click()
    return (await (await answered).json()).last_import_summary
  }
  let leaseId = ''
  const hereTitle = 'Lease of Unit 7, Quay Street (Cork office)'

  await h.step('a matter changed here and in the other installation since the last sync is named in the run\'s warning', async () => {
    mkdirSync(path.join(otherDir, 'profile'), { recursive: true })
    await other('set_sync_enabled', { enabled: true })
    const theirs = await other('get_settings')
    await other('save_settings', { settings: { ...theirs, sync: { ...theirs.sync, folder_path: folder } } })
    const me = (await h.invoke('get_current_session')).value
    const m = await h.invoke('create_matter', { input: { title: 'Lease of Unit 7, Quay Street', profile_id: me.profileId, matter_type: 'residential_sale', tool_ids: [] } })
    if (!m.ok) throw new Error(`create_matter: ${m.error}`)
    leaseId = m.value.id
    await syncNow()
    const got = await other('trigger_sync')
    if (got.last_import_summary?.matters_imported < 1) throw new Error(`the other installation took nothing: ${JSON.stringify(got.last_import_summary)}`)
    // There: one edit, synced. Here: two edits since the last sync.
    await other('update_matter', { input: { id: leaseId, title: 'Lease of Unit 7, Quay Street (Dublin office)' } })
    await other('trigger_sync')
    for (const input of [{ title: hereTitle }, { internal_notes: 'Keys with the agent' }]) {
      const r = await h.invoke('update_matter', { input: { id: leaseId, ...input } })
      if (!r.ok) throw new Error(`update_matter: ${r.error}`)
    }
    await h.dismissToasts()
    const summary = await syncNow()
    if (summary?.skipped?.[0]?.matter_id !== leaseId) throw new Error(`the run named ${JSON.stringify(summary?.skipped)}`)
    const warning = h.toast(`“${hereTitle}” was not synced`)
    await warning.waitFor()
    await warning.getByText('Changed here and in the sync folder since they were last in step', { exact: false }).waitFor()
    // The card itself keeps the run's account once the warning has gone.
    const listed = mirrorCard.getByTestId('sync-left-aside')
    await listed.getByText('One matter was not synced in the last run').waitFor()
    await listed.getByRole('listitem').filter({ hasText: `“${hereTitle}”: ${summary.skipped[0].reason}` }).waitFor()
    return true
  })

  await h.step('the matter\'s page shows the conflict with the choice that settles it, and passes axe', async () => {
    await h.goto(`/matters/${leaseId}?tab=overview`)
    const panel = page.getByTestId('mirror-panel')
    await panel.getByRole('heading', { name: 'OneDrive mirror drift' }).waitFor()
    await panel.getByText('“Keep local copy” sends this copy over the folder\'s; “Use mirror copy” puts the folder\'s in its place.', { exact: false }).waitFor()
    await panel.getByRole('button', { name: 'Keep local copy' }).waitFor()
    await panel.getByRole('button', { name: 'Use mirror copy' }).waitFor()
    const v = await axeViolations(page, '[data-testid="mirror-panel"]')
    if (v.length) throw new Error(v.join('; '))
    await h.shot('mirror-conflict-1280')
    return true
  })

  await h.step('"Keep local copy" sends this copy over the folder\'s and both installations are in step', async () => {
    await h.dismissToasts()
    const panel = page.getByTestId('mirror-panel')
    await panel.getByRole('button', { name: 'Keep local copy' }).click()
    await h.toast('Synced — local copy pushed to folder').waitFor()
    await panel.getByText('Aligned with mirror', { exact: true }).waitFor()
    const got = await other('trigger_sync')
    if (got.last_import_summary?.matters_imported !== 1) throw new Error(`the other installation took ${JSON.stringify(got.last_import_summary)}`)
    const there = await other('get_matter', { id: leaseId })
    if (there.title !== hereTitle || there.internal_notes !== 'Keys with the agent') throw new Error(`the other installation holds "${there.title}" / "${there.internal_notes}"`)
    const drift = await other('get_matter_mirror_drift', { matterId: leaseId })
    if (drift.has_conflict || drift.recommendation !== 'Local and mirror are aligned.') throw new Error(`the other installation's drift: ${JSON.stringify(drift)}`)
    const here = (await h.invoke('get_matter_mirror_drift', { matterId: leaseId })).value
    if (here.has_conflict || here.recommendation !== 'Local and mirror are aligned.') throw new Error(`this installation's drift: ${JSON.stringify(here)}`)
    return true
  })

  await h.step('a newer copy the other installation sends is named on the matter\'s page, never called aligned', async () => {
    await other('update_matter', { input: { id: leaseId, internal_notes: 'Keys returned to the landlord' } })
    const sent = await other('trigger_sync')
    const drift = (await h.invoke('get_matter_mirror_drift', { matterId: leaseId })).value
    if (drift?.has_conflict || !drift?.mirror_would_win) throw new Error(`the drift: ${JSON.stringify(drift)}; the other's run: ${JSON.stringify(sent.last_import_summary)}`)
    await h.goto(`/matters/${leaseId}?tab=overview`)
    const panel = page.getByTestId('mirror-panel')
    await panel.getByRole('button', { name: 'Check the mirror again' }).click()
    await panel.getByTestId('mirror-drift-advice').filter({ hasText: 'Mirror is newer — pull from mirror or sync now to merge.' }).waitFor()
    if (await panel.getByText('Aligned with mirror', { exact: true }).count()) throw new Error('the card calls the copies aligned')
    return true
  })

  await h.step('a newer copy in the folder with a row a save would refuse is passed over, and the card names the matter with the reason', async () => {
    const title = 'Purchase of 3 Strand Road'
    const me = (await h.invoke('get_current_session')).value
    const made = await h.invoke('create_matter', { input: { title, profile_id: me.profileId, matter_type: 'residential_purchase', tool_ids: ['time-billing'] } })
    if (!made.ok) throw new Error(`create_matter: ${made.error}`)
    const id = made.value.id
    const sample = await h.invoke('trb_load_sample_data', { matterId: id })
    if (!sample.ok) throw new Error(`trb_load_sample_data: ${sample.error}`)
    await syncNow()
    // The copy as another installation's later edit would leave it, but
    // with a time entry whose duration is words.
    const file = path.join(folder, 'qbr-data', 'matter', `${id}.json`)
    const copy = JSON.parse(readFileSync(file, 'utf8'))
    const entries = copy.tools?.['time-billing']?.tables?.trb_time_entries
    if (!entries?.length) throw new Error('the copy carries no time entry')
    entries[0].duration_minutes = 'sixty'
    copy.payload.sync_version += 1
    copy.payload.title = `${title} (elsewhere)`
    copy.payload.updated_at = copy.mirrored_at = new Date().toISOString()
    writeFileSync(file, JSON.stringify(copy))
    await h.dismissToasts()
    const summary = await syncNow()
    const named = summary?.skipped?.find((m) => m.matter_id === id)
    if (!named || named.title !== title || !named.reason.startsWith('The folder\'s copy could not be taken: ')) throw new Error(`the run named ${JSON.stringify(summary?.skipped)}`)
    if ((await h.invoke('get_matter', { id })).value?.title !== title) throw new Error('the refused copy was taken')
    await h.toast(`“${title}” was not synced`).waitFor()
    const listed = mirrorCard.getByTestId('sync-left-aside')
    await listed.getByRole('listitem').filter({ hasText: `“${title}”: ${named.reason}` }).waitFor()
    const v = await axeViolations(page, '[data-testid="folder-mirror-card"]')
    if (v.length) throw new Error(v.join('; '))
    await h.shot('sync-left-aside-1280')
    // The matter's own card names the same refusal before any pull is tried.
    await h.goto(`/matters/${id}?tab=overview`)
    await page.getByTestId('mirror-panel').getByTestId('mirror-refused').filter({ hasText: 'of trb_time_entries is refused' }).waitFor()
    return true
  })

  h.recordPageErrors()
})
