#!/usr/bin/env node
// First start on an empty folder shows the first-run setup; finishing it
// records onboarding and lands on home, which shows the greeting, the figures
// and the pipeline card. A second start does not show the setup again.
import { mkdirSync } from 'node:fs'
import path from 'node:path'
import { axeViolations } from './support/axe.mjs'
import { Harness, waitFor } from './support/harness.mjs'

const h = new Harness('firstrun-home', { totalLimitMs: 150_000, pageLimitMs: 20_000, viewport: { width: 1280, height: 900 } })

await h.main(async () => {
  // Only the profile folder's OneDrive is to be found, whatever this machine sets.
  delete process.env.OneDrive
  delete process.env.OneDriveCommercial
  const page = await h.open()
  // A OneDrive folder in the user's profile folder, which the cloud folder
  // step offers (the page is read again by the first step).
  const oneDrive = path.join(h.dataDir, 'profile', 'OneDrive')
  mkdirSync(oneDrive, { recursive: true })
  await h.signInSolicitor('Niamh Brennan')
  const setup = page.getByTestId('first-run-setup')
  await h.step('the first-run setup opens on an empty data folder', async () => {
    await setup.getByText('Welcome — quick setup').waitFor()
    return true
  })

  // The office suite's status that could not be asked for is said so, with
  // its reason, never left as "Checking LibreOffice…"; "Try again" asks anew.
  await h.step('an office-suite status that cannot be read gives the reason, and "Try again" shows the status', async () => {
    await page.route('**/invoke/get_libreoffice_status', (route) =>
      route.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify('the program did not answer') }))
    try {
      await page.reload()
      await setup.getByTestId('onboarding-disclaimer-accept').check()
      await setup.getByRole('button', { name: 'Continue' }).click()
      await setup.getByRole('button', { name: /Real firm work/ }).click()
      await setup.getByRole('button', { name: 'Continue' }).click()
      await setup.getByText('Export folder (Word / PDF / ZIP)').waitFor()
      await setup.getByRole('button', { name: 'Continue' }).click()
      await setup.getByText('LibreOffice for Word-quality PDFs').waitFor()
      const want = "LibreOffice's status could not be read: the program did not answer"
      await waitFor(async () => (await setup.getByRole('alert').count()) === 1 && (await setup.getByRole('alert').innerText()) === want,
        () => `the step to say "${want}"`)
        .catch(async (e) => { throw new Error(`${e.message}; it reads "${await setup.innerText()}"`) })
      await page.unroute('**/invoke/get_libreoffice_status')
      await setup.getByRole('button', { name: 'Try again' }).click()
      const status = (await h.invoke('get_libreoffice_status', {})).value
      await setup.getByText(status?.installed ? /^LibreOffice installed/ : /^Not detected on this PC$/).waitFor()
      if (await setup.getByRole('alert').count()) throw new Error('the failure is still shown after the status was read')
      return true
    } finally {
      // The steps after this one begin on the first page of the setup.
      await page.unroute('**/invoke/get_libreoffice_status')
      await page.reload()
      await setup.getByText('Welcome — quick setup').waitFor()
    }
  })

  await h.step('Continue stays disabled until the disclaimer is ticked, neither Escape nor a click outside closes the setup, and it offers no close button', async () => {
    const next = setup.getByRole('button', { name: 'Continue' })
    await setup.getByLabel('Firm name').fill('Lough Solicitors')
    if (await next.isEnabled()) throw new Error('Continue is enabled before the disclaimer is ticked')
    await page.keyboard.press('Escape')
    if (!(await setup.isVisible())) throw new Error('Escape closed the setup')
    // The window's top left corner lies on the overlay, outside the dialog.
    await page.mouse.click(4, 4)
    const states = await setup.evaluateAll((found) => found.map((e) => e.getAttribute('data-state')))
    if (states.join() !== 'open') throw new Error(`a click outside closed the setup (its states: "${states.join()}")`)
    // Only the finishing choices close it, so it shows no close button that
    // would do nothing.
    const closers = await setup.getByRole('button', { name: 'Close', exact: true }).count()
    if (closers !== 0) throw new Error(`the setup offers a close button that cannot close it (${closers} found)`)
    await setup.getByTestId('onboarding-disclaimer-accept').check()
    await next.click()
    return true
  })

  await h.step('the steps run through to Finish setup in real-work mode, the cloud folder step offering the OneDrive folder found, a refused completion saying its reason', async () => {
    await setup.getByText('Step 2 of 5', { exact: false }).waitFor()
    await setup.getByRole('button', { name: /Real firm work/ }).click()
    await setup.getByRole('button', { name: 'Continue' }).click()
    // The safety folder step names the always-on vault, and offers the
    // export folder the back end answers as its default.
    await setup.getByText('Export folder (Word / PDF / ZIP)').waitFor()
    const defaultExports = (await h.invoke('get_default_exports_path', {})).value
    let exportsShown = ''
    await waitFor(async () => (exportsShown = await setup.getByLabel('Export folder (Word / PDF / ZIP)').inputValue()) === defaultExports,
      () => `the export folder field to offer "${defaultExports}" (it reads "${exportsShown}")`)
    await setup.getByText('Data safety vault (always on)').waitFor()
    await setup.getByRole('button', { name: 'Continue' }).click()
    await setup.getByText('LibreOffice for Word-quality PDFs').waitFor()
    await setup.getByRole('button', { name: /Continue|Skip for now/ }).click()
    await setup.getByText('Optional: synced cloud folder').waitFor()
    // Turned on, the sync folder field offers the OneDrive folder found; off
    // again, as the folder lies inside this test's data folder.
    const cloud = setup.getByRole('switch', { name: 'Optional: synced cloud folder' })
    await cloud.click()
    const offered = path.join(oneDrive, 'Tollbrae')
    let shown = ''
    await waitFor(async () => (shown = await setup.getByLabel('Sync folder').inputValue()) === offered,
      () => `the sync folder field to offer "${offered}" (it reads "${shown}")`)
    await cloud.click()
    await setup.getByLabel('Sync folder').waitFor({ state: 'detached' })
    const finish = setup.getByRole('button', { name: 'Finish setup' })
    // A refused completion stops setup on its last step, the toast saying the
    // reason alone, and Finish setup is offered again.
    const refusal = 'database is locked'
    await page.route('**/invoke/complete_onboarding', (r) => r.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify(refusal) }))
    try {
      await finish.click()
      const said = await h.toastWords(refusal)
      if (said.title !== refusal || said.description) throw new Error(`a refused completion's toast reads ${JSON.stringify(said)}`)
      await setup.getByText('Step 5 of 5', { exact: false }).waitFor()
    } finally {
      await page.unroute('**/invoke/complete_onboarding')
    }
    await waitFor(() => finish.isEnabled(), 'Finish setup to be offered again')
    await h.dismissToasts()
    await finish.click()
    await h.toast('Setup complete').waitFor()
    await setup.getByText('Setup saved for Lough Solicitors').waitFor()
    return true
  })

  await h.step('onboarding and the choices are recorded in the back end', async () => {
    const status = await h.invoke('get_onboarding_status', {})
    if (!status.value?.complete) throw new Error('onboarding is not recorded')
    const s = await h.invoke('get_settings', {})
    if (s.value.firm.firm_name !== 'Lough Solicitors') throw new Error(`firm name ${s.value.firm.firm_name}`)
    if (s.value.demo?.hide_demo_ui !== true) throw new Error('real mode did not hide the demonstration prompts')
    return true
  })

  await h.step('a safety folder that can be neither opened nor shown is said in the reason alone, the setup left open', async () => {
    const reason = 'no file manager answered'
    const routes = [['**/plugin/opener/open_path', 'the folder could not be opened'], ['**/plugin/opener/reveal_item_in_dir', reason]]
    for (const [route, why] of routes) await page.route(route, (r) => r.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify(why) }))
    try {
      await h.dismissToasts()
      await setup.getByRole('button', { name: /^Open safety folder/ }).click()
      const said = await h.toastWords(reason)
      if (said.title !== reason || said.description) throw new Error(`the toast reads ${JSON.stringify(said)}`)
      if (!(await setup.isVisible())) throw new Error('the setup closed')
    } finally {
      for (const [route] of routes) await page.unroute(route)
    }
    return true
  })

  await h.step('"Go to Home" closes the setup on the home page with the greeting and figures', async () => {
    await setup.getByRole('button', { name: /Go to Home/ }).click()
    await setup.waitFor({ state: 'hidden' })
    await page.getByRole('heading', { level: 1, name: /^Good (morning|afternoon|evening), Niamh$/ }).waitFor()
    await page.getByTestId('figure-active').getByText('Active clients').waitFor()
    // The deadline figure belongs to the deadline diary: without it in the
    // build the figure is left out rather than shown as a dash.
    if ((await h.commandsMissing(['dd_get_dashboard_stats'])).length === 0) await page.getByTestId('figure-deadlines').getByText('Deadlines this week').waitFor()
    else if (await page.getByTestId('figure-deadlines').count()) throw new Error('a deadline figure is shown without the deadline diary')
    await page.getByTestId('start-card').getByText('Start with a client file').waitFor()
    return true
  })

  // Real-work mode turned the demonstration prompts off: home offers neither
  // the guided demo nor the pipeline board that belongs to it, and only the
  // first-file card's quiet "Optional: load demo pack".
  await h.step('with the demonstration prompts off, home shows neither the guided demo, the pipeline nor the offer beneath', async () => {
    await page.getByTestId('start-card').waitFor()
    const shown = []
    if (await page.getByTestId('demo-coach').count()) shown.push('the guided demo')
    if (await page.getByTestId('pipeline-card').count()) shown.push('the pipeline card')
    if (await page.getByRole('button', { name: 'Load demonstration data', exact: true }).count()) shown.push('the offer to load demonstration data')
    if (shown.length) throw new Error(`home shows ${shown.join(' and ')}`)
    return true
  })

  await h.step('axe finds nothing on the home page with the tools\' cards', async () => {
    await page.getByTestId('figure-undertakings').waitFor()
    const found = await axeViolations(page, 'main')
    return { pass: found.length === 0, detail: found.join(' | ') }
  })

  await h.step('with the demonstration prompts on, the pipeline card groups the matters by stage', async () => {
    const s = (await h.invoke('get_settings', {})).value
    await h.invoke('save_settings', { settings: { ...s, demo: { ...s.demo, hide_demo_ui: false } } })
    await h.invoke('create_matter', { input: { title: 'Pipeline purchase', reference: 'PIPE-1', client_name: 'Aoife Byrne', profile_id: 'profile-velmor', matter_type: 'residential_purchase', tool_ids: [] } })
    await page.reload({ waitUntil: 'domcontentloaded' })
    const card = page.getByTestId('pipeline-card')
    await card.getByText('Conveyancing pipeline').waitFor()
    const missing = await h.commandsMissing(['pipeline_get_conveyancing'])
    if (missing.length) {
      await card.getByText('Could not load pipeline').waitFor()
      h.log('pipeline_get_conveyancing is not in this build: the card shows its failure state')
    } else {
      await card.getByText('1 active matter by stage').waitFor()
      await card.getByTestId('pipeline-column-instructed').getByText('PIPE-1').waitFor()
    }
    // Once the page is at rest, the onboarding status has been read and shown.
    await h.atRest()
    if (await page.getByTestId('first-run-setup').isVisible()) throw new Error('the setup opened again after a reload')
    return true
  })
  await h.step('the pipeline card draws its four empty columns while it loads and after a failed load', async () => {
    let release
    const held = new Promise((r) => { release = r })
    await page.route('**/invoke/pipeline_get_conveyancing', async (route) => {
      await held
      await route.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify('Database error: disk I/O error') })
    })
    await page.reload({ waitUntil: 'domcontentloaded' })
    const card = page.getByTestId('pipeline-card')
    const columnsDrawnEmpty = async () => {
      for (const key of ['instructed', 'exchanged', 'completion', 'closed']) {
        const column = card.getByTestId(`pipeline-column-${key}`)
        await column.getByText('—', { exact: true }).waitFor()
        const label = (await column.locator('p').first().innerText()).trim()
        if (!/^(INSTRUCTED|EXCHANGED|COMPLETION|CLOSED)\s*0$/.test(label)) throw new Error(`the ${key} column reads "${label}"`)
      }
    }
    await card.getByText('Loading active matters by stage…').waitFor()
    await columnsDrawnEmpty()
    release()
    await card.getByText('Could not load pipeline').waitFor()
    await card.getByText('Try refreshing the page. If the problem persists, check Settings → Diagnostics.').waitFor()
    await columnsDrawnEmpty()
    await page.unroute('**/invoke/pipeline_get_conveyancing')
    return true
  })
  await h.step('a failed read on coming back home shows the failure, not the board it read before', async () => {
    if ((await h.commandsMissing(['pipeline_get_conveyancing'])).length) return { pass: true, detail: 'no pipeline command in this build' }
    await page.reload({ waitUntil: 'domcontentloaded' })
    const card = page.getByTestId('pipeline-card')
    await card.getByText('1 active matter by stage').waitFor()
    await page.route('**/invoke/pipeline_get_conveyancing', (route) =>
      route.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify('Database error: disk I/O error') }))
    try {
      await page.locator('nav').getByRole('link', { name: 'Clients', exact: true }).first().click()
      await page.getByRole('heading', { name: 'Clients', level: 1 }).waitFor()
      await page.goBack()
      await card.getByText('Could not load pipeline').waitFor()
    } finally {
      await page.unroute('**/invoke/pipeline_get_conveyancing')
    }
    const stale = await card.getByText('PIPE-1').count()
    return { pass: stale === 0, detail: stale ? 'the earlier board still lists PIPE-1' : '' }
  })
  // The card draws whatever board it is answered: a column lists its first
  // four matters by reference (the title when there is none) with the client
  // below, and an empty board says how to begin.
  await h.step('the pipeline card lists a column\'s first four matters by reference or title, and an empty board says how to begin', async () => {
    const card = (id, reference, title, client) => ({ id, reference, title, client_name: client, stage: 'instruction', completion_date: null, profile_display_name: null })
    const instructed = [
      card('m-1', 'REF-1', 'Sale of 1 Main Street', 'Aoife Byrne'),
      card('m-2', null, 'Purchase of Rose Cottage', 'Seán Ó Briain'),
      card('m-3', 'REF-3', 'Remortgage', null),
      card('m-4', 'REF-4', 'Sale of a site', 'Máire Walsh'),
      card('m-5', 'REF-5', 'Fifth matter', 'Liam Doyle'),
    ]
    const board = (columns) => ({
      columns: [['instructed', 'Instructed'], ['exchanged', 'Exchanged'], ['completion', 'Completion'], ['closed', 'Closed']]
        .map(([key, label]) => ({ key, label, matters: columns[key] ?? [] })),
      total_count: Object.values(columns).reduce((n, c) => n + c.length, 0),
    })
    let answer = board({ instructed, exchanged: [{ ...card('m-6', 'REF-6', 'Exchanged sale', null), stage: 'contract' }] })
    await page.route('**/invoke/pipeline_get_conveyancing', (route) =>
      route.fulfill({ status: 200, contentType: 'application/json', body: JSON.stringify(answer) }))
    const wrong = []
    try {
      await page.reload({ waitUntil: 'domcontentloaded' })
      const shown = page.getByTestId('pipeline-card')
      await shown.getByText('6 active matters by stage').waitFor()
      const column = shown.getByTestId('pipeline-column-instructed')
      await column.getByRole('link').first().waitFor()
      const badge = (await column.locator('p').first().innerText()).trim()
      if (!/^INSTRUCTED\s*5$/.test(badge)) wrong.push(`the column heading reads "${badge}"`)
      // The page routes by the address's hash: "#/matters/<id>".
      const links = await column.getByRole('link').evaluateAll((as) => as.map((a) => [(a.getAttribute('href') ?? '').replace(/^#/, ''), [...a.querySelectorAll('span')].map((s) => s.textContent)]))
      const want = [
        ['/matters/m-1', ['REF-1', 'Aoife Byrne']],
        ['/matters/m-2', ['Purchase of Rose Cottage', 'Seán Ó Briain']],
        ['/matters/m-3', ['REF-3']],
        ['/matters/m-4', ['REF-4', 'Máire Walsh']],
      ]
      if (JSON.stringify(links) !== JSON.stringify(want)) wrong.push(`the column lists ${JSON.stringify(links)}`)
      for (const key of ['completion', 'closed'])
        if ((await shown.getByTestId(`pipeline-column-${key}`).getByText('—', { exact: true }).count()) !== 1) wrong.push(`the empty ${key} column shows no dash`)

      answer = board({})
      await page.reload({ waitUntil: 'domcontentloaded' })
      await shown.getByText('No active conveyancing matters yet').waitFor()
      await shown.getByText('Load the demonstration pack to see DEMO conveyancing matters across each stage.').waitFor()
      await shown.getByRole('button', { name: 'Load demonstration data' }).waitFor()
      const browse = await shown.getByRole('link', { name: 'Browse clients' }).evaluate((a) => (a.getAttribute('href') ?? '').replace(/^#/, ''))
      if (browse !== '/matters') wrong.push(`"Browse clients" goes to ${browse}`)
      if (await shown.getByTestId('pipeline-column-instructed').count()) wrong.push('an empty board still draws its columns')
    } finally {
      await page.unroute('**/invoke/pipeline_get_conveyancing')
    }
    return { pass: wrong.length === 0, detail: wrong.join('; ') }
  })
  await h.step('each tool figure keeps its place; a switched-off tool\'s place shows the shell\'s own card', async () => {
    const cards = page.locator('main [data-testid^="figure-"]:not([data-testid$="-value"]):not([data-testid$="-failed"])')
    const labelOf = (c) => c.locator('p').first().innerText()
    // Only the master switches tools on and off.
    await page.getByRole('button', { name: 'Switch profile' }).click()
    await h.signInMaster()
    const base = (await h.invoke('get_settings', {})).value
    // Undertakings and billing each on or off: the third and fourth cards.
    const cases = [
      [true, true, 'Open undertakings', 'Firm WIP'],
      [false, true, 'Data safety', 'Firm WIP'],
      [true, false, 'Open undertakings', 'Safety folder'],
      [false, false, 'Data safety', 'Safety folder'],
    ]
    const wrong = []
    for (const [undertakings, billing, third, fourth] of cases) {
      const enabled = { ...(base.tools?.enabled ?? {}), 'undertakings-register': undertakings, 'time-billing': billing }
      const saved = await h.invoke('save_settings', { settings: { ...base, tools: { ...base.tools, enabled } } })
      if (!saved.ok) throw new Error(`save_settings: ${saved.error}`)
      await page.reload({ waitUntil: 'domcontentloaded' })
      await page.getByTestId('figure-active').waitFor()
      await h.atRest()
      const labels = await Promise.all((await cards.all()).map(labelOf))
      const want = ['Active clients', 'Deadlines this week', third, fourth]
      if (labels.join(' | ') !== want.join(' | ')) wrong.push(`undertakings ${undertakings ? 'on' : 'off'}, billing ${billing ? 'on' : 'off'}: ${labels.join(' | ')}`)
    }
    await h.invoke('save_settings', { settings: base })
    await page.reload({ waitUntil: 'domcontentloaded' })
    return { pass: wrong.length === 0, detail: wrong.join('; ') }
  })

  await h.step('the firm\'s work in progress is shown in euros from the cents billing answers', async () => {
    const base = (await h.invoke('get_settings', {})).value
    const enabled = { ...(base.tools?.enabled ?? {}), 'time-billing': true }
    const saved = await h.invoke('save_settings', { settings: { ...base, tools: { ...base.tools, enabled } } })
    if (!saved.ok) throw new Error(`save_settings: ${saved.error}`)
    await page.route('**/invoke/trb_get_dashboard_stats', async (route) => {
      const real = await route.fetch()
      route.fulfill({ response: real, json: { ...(await real.json()), total_wip_cents: 123456 } })
    })
    await page.reload({ waitUntil: 'domcontentloaded' })
    const value = page.getByTestId('figure-wip-value')
    await value.filter({ hasText: '€' }).waitFor()
    const shown = await value.innerText()
    await page.unroute('**/invoke/trb_get_dashboard_stats')
    await h.invoke('save_settings', { settings: base })
    await page.reload({ waitUntil: 'domcontentloaded' })
    return { pass: shown === '€1,234.56', detail: `shown ${shown}` }
  })
  h.recordPageErrors()
})
