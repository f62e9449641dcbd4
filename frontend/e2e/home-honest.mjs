#!/usr/bin/env node
// Nothing claims an all-clear or a readiness it has not checked. Setup does
// not say the data safety folder is ready when it could not be created; home
// does not say "you're up to date" when the deadlines could not be read, a
// figure whose read failed says so, and a figure whose tool is not part of
// the build is left out rather than shown as a dash.
import { Harness } from './support/harness.mjs'

const h = new Harness('home-honest', { totalLimitMs: 150_000, pageLimitMs: 15_000, viewport: { width: 1280, height: 900 } })
const fail = (text, status = 400) => (route) => route.fulfill({ status, contentType: 'application/json', body: JSON.stringify(text) })

await h.main(async () => {
  const page = await h.open()
  await page.route('**/invoke/data_safety_ensure_vault', fail('IO error: Permission denied'))
  await h.signInSolicitor('Niamh Brennan')

  await h.step('setup does not call the safety folder ready when it could not be created', async () => {
    const setup = page.getByTestId('first-run-setup')
    await setup.getByTestId('onboarding-disclaimer-accept').check()
    for (let i = 0; i < 4; i++) await setup.getByRole('button', { name: /Continue|Skip for now/ }).click()
    await setup.getByRole('button', { name: 'Finish setup' }).click()
    const panel = page.getByTestId('setup-saved')
    await panel.getByText('The data safety folder is not set up yet: IO error: Permission denied').waitFor()
    const text = await panel.innerText()
    if (/folder is ready/.test(text)) throw new Error(`the panel claims readiness: ${text}`)
    if (await setup.getByRole('button', { name: /Open safety folder/ }).count()) throw new Error('a safety folder that does not exist is offered')
    await setup.getByRole('button', { name: /Go to Home/ }).click()
    await setup.waitFor({ state: 'hidden' })
    return true
  })

  await h.step('home says the deadlines could not be checked when their read fails', async () => {
    await page.route('**/invoke/dd_list_diary', fail('Database error: disk I/O error'))
    await page.route('**/invoke/dd_get_dashboard_stats', fail('Database error: disk I/O error'))
    await page.reload({ waitUntil: 'domcontentloaded' })
    const empty = page.getByTestId('attention-empty')
    await empty.waitFor()
    const text = await empty.innerText()
    if (!text.startsWith('Could not check overdue deadlines — Database error: disk I/O error')) throw new Error(`"Needs attention" says: ${text}`)
    if (await page.getByText("Nothing urgent — you're up to date.").count()) throw new Error('an all-clear is shown')
    await page.getByTestId('figure-deadlines-failed').filter({ hasText: 'Could not load: Database error: disk I/O error' }).waitFor()
    return true
  })

  await h.step('the deadlines card opens the diary when its figure could not be read', async () => {
    await page.getByTestId('figure-deadlines-failed').waitFor()
    await page.getByTestId('figure-deadlines').getByRole('button').click()
    await page.waitForURL(/#\/tools\/deadline-diary$/)
    await page.goBack()
    await page.getByTestId('figure-deadlines-failed').waitFor()
    return true
  })

  await h.step('a figure of a tool not in this build is left out, and the deadlines are not called up to date', async () => {
    await page.unroute('**/invoke/dd_list_diary')
    await page.unroute('**/invoke/dd_get_dashboard_stats')
    await page.route('**/invoke/dd_list_diary', fail('Command dd_list_diary not found', 404))
    await page.route('**/invoke/dd_get_dashboard_stats', fail('Command dd_get_dashboard_stats not found', 404))
    await page.reload({ waitUntil: 'domcontentloaded' })
    await page.getByTestId('figure-active').waitFor()
    const empty = page.getByTestId('attention-empty')
    await empty.filter({ hasText: 'Could not check overdue deadlines — not available' }).waitFor()
    if (await page.getByTestId('figure-deadlines').count()) throw new Error('the deadline figure is shown for a tool that is not there')
    return true
  })

  await h.step('with every read answering, home gives its all-clear', async () => {
    await page.unroute('**/invoke/dd_list_diary')
    await page.unroute('**/invoke/dd_get_dashboard_stats')
    await page.route('**/invoke/dd_list_diary', (r) => r.fulfill({ status: 200, contentType: 'application/json', body: '[]' }))
    await page.route('**/invoke/dd_get_dashboard_stats', (r) => r.fulfill({ status: 200, contentType: 'application/json', body: JSON.stringify({ diary: { due_this_week: 0, overdue: 0 } }) }))
    await page.route('**/invoke/ur_get_register_stats', (r) => r.fulfill({ status: 200, contentType: 'application/json', body: JSON.stringify({ overdue: 0, pending_fulfilment: 0 }) }))
    await page.reload({ waitUntil: 'domcontentloaded' })
    await page.getByTestId('attention-empty').filter({ hasText: 'No deadlines yet — create a client file to get started.' }).waitFor()
    await page.getByTestId('figure-deadlines-value').filter({ hasText: '0' }).waitFor()
    return true
  })

  await h.step('home claims no cases when the cases could not be read', async () => {
    await page.route('**/invoke/list_matters', fail('Database error: disk I/O error'))
    await page.reload({ waitUntil: 'domcontentloaded' })
    await page.getByTestId('figure-active-failed').filter({ hasText: 'Could not load: Database error: disk I/O error' }).waitFor()
    await page.getByTestId('attention-empty').waitFor()
    if (await page.getByTestId('figure-active-value').innerText() !== '—') throw new Error('a count of clients is shown for cases that could not be read')
    if (await page.getByTestId('start-card').count()) throw new Error('the first-run card claims there are no client files')
    if (await page.getByText('No deadlines yet — create a client file to get started.').count()) throw new Error('"Needs attention" claims there are no client files')
    await page.unroute('**/invoke/list_matters')
    return true
  })

  await h.step('"Needs attention" names the first four overdue deadlines in the diary\'s order, each by what it has, then the overdue undertakings', async () => {
    const entry = (n, over = {}) => ({ deadline: { id: `d${n}`, title: `Deadline ${n}`, due_date: `2026-12-0${n}` }, matter_id: `m${n}`, matter_reference: `REF-${n}`, matter_title: `Title ${n}`, client_name: `Client ${n}`, is_overdue: true, ...over })
    const diary = [
      entry(1, { matter_id: null, matter_reference: null, matter_title: null, client_name: null }),
      entry(2, { is_overdue: false }),
      entry(3, { matter_reference: '' }),
      entry(4), entry(5), entry(6), entry(7),
    ]
    const answer = (body) => (r) => r.fulfill({ status: 200, contentType: 'application/json', body: JSON.stringify(body) })
    await page.unroute('**/invoke/dd_list_diary')
    await page.unroute('**/invoke/ur_get_register_stats')
    await page.route('**/invoke/dd_list_diary', answer(diary))
    await page.route('**/invoke/ur_get_register_stats', answer({ overdue: 2, pending_fulfilment: 3 }))
    await page.reload({ waitUntil: 'domcontentloaded' })
    const list = page.getByRole('region', { name: 'Needs attention' })
    await list.getByText('2 undertakings overdue').waitFor()
    const rows = (await list.locator('li').allInnerTexts()).map((t) => t.replace(/\s+/g, ' ').trim())
    const expected = [
      'Diary Overdue deadline: Deadline 1 Open',
      'Title 3 · Client 3 Overdue deadline: Deadline 3 Open',
      'REF-4 · Client 4 Overdue deadline: Deadline 4 Open',
      'REF-5 · Client 5 Overdue deadline: Deadline 5 Open',
      'Practice · Undertakings 2 undertakings overdue Open',
    ]
    if (JSON.stringify(rows) !== JSON.stringify(expected)) throw new Error(`"Needs attention" lists ${JSON.stringify(rows)}`)
    await list.locator('li').filter({ hasText: 'Deadline 1' }).getByRole('button', { name: 'Open' }).click()
    await page.waitForURL(/#\/tools\/deadline-diary$/)
    await page.goBack()
    await list.locator('li').filter({ hasText: 'REF-4' }).getByRole('button', { name: 'Open' }).click()
    await page.waitForURL(/#\/matters\/m4\?tab=dates$/)
    return true
  })

  // The page's two actions tell a failure in its own words, the action's
  // fixed text only when it brings none: the vault that cannot be made is
  // the one this script refuses throughout.
  await h.step('on home a safety folder or demonstration pack that fails is said in the failure\'s own words alone', async () => {
    const refuse = (why) => (r) => r.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify(why) })
    const noVault = async (r) => {
      const stored = await r.fetch()
      await r.fulfill({ response: stored, json: { ...(await stored.json()), vault_path: '' } })
    }
    const cases = [
      ['Safety folder', 'no file manager answered', [['**/plugin/opener/open_path', refuse('the folder could not be opened')], ['**/plugin/opener/reveal_item_in_dir', refuse('no file manager answered')]]],
      ['Safety folder', 'IO error: Permission denied', [['**/invoke/data_safety_get_status', noVault]]],
      ['Optional: load demo pack', 'Database error: disk is full', [['**/invoke/showcase_load_pack', refuse('Database error: disk is full')]]],
    ]
    for (const [button, reason, routes] of cases) {
      for (const [route, answer] of routes) await page.route(route, answer)
      try {
        await h.goto('/')
        await page.reload({ waitUntil: 'domcontentloaded' })
        await h.dismissToasts()
        await page.getByTestId('start-card').getByRole('button', { name: button }).click()
        const said = await h.toastWords(reason)
        if (said.title !== reason || said.description) throw new Error(`${button}: the toast reads ${JSON.stringify(said)}`)
      } finally {
        for (const [route] of routes) await page.unroute(route)
      }
    }
    return true
  })

  // A phone has no home page: it opens the register in its place, so Back
  // returns to where the user was, not to an address that only sends them on.
  await h.step('at phone width home gives way to the register and leaves no entry of its own behind', async () => {
    await page.setViewportSize({ width: 390, height: 844 })
    try {
      await h.goto('/settings')
      await page.getByRole('navigation', { name: 'Bottom' }).waitFor()
      await h.goto('/')
      await page.waitForURL(/#\/matters$/)
      await page.getByRole('heading', { name: 'Clients', exact: true }).waitFor()
      await page.goBack()
      await page.waitForURL(/#\/settings$/)
      return true
    } finally {
      await page.setViewportSize({ width: 1280, height: 900 })
    }
  })
  await h.step('with a firm logo home names the firm beside it and the person signed in, "Your firm" for a name of blanks', async () => {
    const logo = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII='
    const over = (change) => async (route) => {
      const stored = await route.fetch()
      await route.fulfill({ response: stored, json: change(await stored.json()) })
    }
    await page.route('**/invoke/get_branding', over((b) => ({ ...b, logo_data_url: logo })))
    try {
      await h.goto('/')
      for (const [name, shown] of [['Quay Law', 'Quay Law'], ['   ', 'Your firm']]) {
        await page.unroute('**/invoke/get_settings')
        await page.route('**/invoke/get_settings', over((s) => ({ ...s, firm: { ...s.firm, firm_name: name } })))
        await page.reload({ waitUntil: 'domcontentloaded' })
        const card = page.getByTestId('firm-card')
        await card.locator(`img[src="${logo}"]`).waitFor()
        const lines = (await card.innerText()).split('\n').map((l) => l.trim()).filter(Boolean)
        if (JSON.stringify(lines) !== JSON.stringify([shown, 'Niamh Brennan'])) throw new Error(`the firm card reads ${JSON.stringify(lines)} for the name "${name}"`)
      }
      return true
    } finally {
      await page.unroute('**/invoke/get_branding')
      await page.unroute('**/invoke/get_settings')
    }
  })
  // With the register switched off its place tells whether saves are mirrored,
  // from the firm's switch, and when the last one was.
  await h.step('with undertakings off the data safety card says On or Off and when the last save was mirrored', async () => {
    const over = (change) => async (route) => {
      const stored = await route.fetch()
      await route.fulfill({ response: stored, json: change(await stored.json()) })
    }
    const fileManager = /Windows/i.test(await page.evaluate(() => navigator.userAgent)) ? 'File Explorer' : 'your file manager'
    const cases = [
      [true, null, 'On', `Saves copy to ${fileManager}`],
      // Midday UTC stays the same day in any Irish or nearby time zone.
      [true, '2026-12-30T12:05:00Z', 'On', /^Last save mirrored 30\/12\/2026, \d\d:05$/],
      [false, null, 'Off', `Saves copy to ${fileManager}`],
    ]
    const wrong = []
    try {
      await h.goto('/')
      for (const [enabled, lastSave, value, line] of cases) {
        await page.unroute('**/invoke/get_settings')
        await page.unroute('**/invoke/data_safety_get_status')
        await page.route('**/invoke/get_settings', over((s) => ({ ...s, tools: { ...s.tools, enabled: { ...(s.tools?.enabled ?? {}), 'undertakings-register': false } }, data_safety: { ...s.data_safety, enabled } })))
        await page.route('**/invoke/data_safety_get_status', over((st) => ({ ...st, enabled, last_save_at: lastSave })))
        await page.reload({ waitUntil: 'domcontentloaded' })
        const card = page.getByTestId('figure-safety')
        await card.waitFor()
        await h.atRest()
        const lines = (await card.innerText()).split('\n').map((l) => l.trim()).filter(Boolean)
        const lineOk = typeof line === 'string' ? lines[2] === line : line.test(lines[2] ?? '')
        if (lines[0] !== 'Data safety' || lines[1] !== value || !lineOk || lines.length !== 3) wrong.push(`switch ${enabled ? 'on' : 'off'}, last save ${lastSave ?? 'none'}: ${JSON.stringify(lines)}`)
      }
    } finally {
      await page.unroute('**/invoke/get_settings')
      await page.unroute('**/invoke/data_safety_get_status')
    }
    return { pass: wrong.length === 0, detail: wrong.join('; ') }
  })
  h.recordPageErrors()
})
