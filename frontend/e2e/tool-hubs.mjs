#!/usr/bin/env node
// The dedicated tool hubs a solicitor opens from Tools: the court bundle hub
// keeps "Open bundle workspace" disabled until a template is chosen and a
// title typed; the title defects, farm and matter intake hubs' case cards
// delete a case through "Delete" after its confirmation (never silently
// doing nothing, nor only archiving it: read afresh, no list holds it), and
// a refused delete shows the back end's own reason; the
// inheritance tax hub opens with its create-case card; the shared tool hub's
// case cards open, duplicate and export a case (the hub's words name just
// those actions). A tool without a page of its own opens through the case
// chooser (search, "No matching cases", the search kept when it opens again,
// the tool opened in the case chosen), the shared hub at its address counts
// a tool's cases and opens a case made there with no tool named,
// and a switched-off tool's hub sends the user to Tools with the reason.
// An unknown tool id shows the not-found page where it is, an address that
// matches nothing ends there with Back skipping it, #/index.html is the home
// page, and a switched-off tool's guarded settings page says why once and
// lands on the home page while an unguarded one opens, and a switched-on
// one is held by a pulsing placeholder until its chunk is in;
// a phone at /tools is sent to the deadline diary, and a tool opened in a
// window of 767 px is refused as desktop-only for the diary, while at 768 px
// it opens; a tool card's description
// is cut at two whole lines; each template library's guide says its own
// tool's words; a workspace at an address naming no section shows its first
// section with that tab lit. Axe runs on each hub
// (desktop screens: a phone is sent to the companion tools), and the case
// card actions are reached by keyboard with visible focus. Ends with `N passed, N failed`.
//
//   TOLLBRAE_BIN=/path/to/tollbrae node e2e/tool-hubs.mjs
import { existsSync, readFileSync } from 'node:fs'
import { axeViolations } from './support/axe.mjs'
import { focusIsVisible, Harness, openMenuItems, waitFor } from './support/harness.mjs'

const h = new Harness('tool-hubs', { totalLimitMs: 240_000, pageLimitMs: 20_000 })

await h.main(async () => {
  const page = await h.open()
  await h.skipFirstRun()
  await h.signInMaster()
  const call = async (command, args) => {
    const r = await h.invoke(command, args)
    if (!r.ok) throw new Error(`${command}: ${r.error}`)
    return r.value
  }
  const axe = async (selector = 'body') => {
    const failures = await axeViolations(page, selector)
    if (failures.length) throw new Error(failures.join(' | '))
  }
  // The tools a new installation leaves off are turned on, as a firm would in Settings.
  const settings = await call('get_settings', {})
  settings.tools = { ...(settings.tools ?? {}), enabled: { ...(settings.tools?.enabled ?? {}), 'inheritance-tax': true, 'court-bundle': true, 'title-defects-resolver': true, 'matter-intake': true, 'agricultural-farm': true, 'letters-notices': true, 'statutory-declarations': true, 'leasehold-mud': true, 'will-drafter': true } }
  await call('save_settings', { settings })
  await page.reload()
  await h.signInIfAsked()
  const me = await call('get_current_session', {})
  const make = (title, toolId, matterType = 'residential_purchase') =>
    call('create_matter', { input: { title, client_name: 'Aoife Murphy', profile_id: me.profileId, matter_type: matterType, tool_ids: [toolId], primary_tool_id: toolId } })
  const live = async (id) => {
    const r = await h.invoke('get_matter', { id })
    return r.ok && r.value?.status !== 'archived'
  }
  // A deleted case is found by no read: not by its id, nor in the list of
  // cases of every status, where an archived one would still be.
  const expectDeleted = async (id) => {
    if ((await h.invoke('get_matter', { id })).ok) throw new Error('the deleted case is still found by its id')
    const listed = await call('list_matters', { query: { include_all_profiles: true } })
    if (listed.some((m) => m.id === id)) throw new Error('the deleted case is still listed')
  }

  await h.check('the shared tool hub duplicates and exports a case from its card, as its words say', async () => {
    const original = await make('Purchase of 9 Strand Road', 'stamp-duty')
    await h.goto('/tools/stamp-duty')
    await page.getByText('Open, duplicate, or export cases linked to this tool.').waitFor()
    const grid = page.getByTestId('matter-card-grid')
    const card = grid.getByRole('article', { name: 'Purchase of 9 Strand Road' })
    await card.getByRole('button', { name: 'Open case' }).waitFor()
    await axe('main')
    await card.getByRole('button', { name: 'Case actions' }).click()
    const items = await openMenuItems(page)
    if (JSON.stringify(items) !== JSON.stringify(['Open', 'Duplicate', 'Export', 'Delete'])) throw new Error(`the card's actions: ${items.join(', ')}`)
    await page.getByRole('menuitem', { name: 'Duplicate' }).click()
    await h.toast('Case duplicated').waitFor()
    await waitFor(async () => (await grid.getByRole('article', { name: 'Purchase of 9 Strand Road' }).count()) === 2, 'the copy to be listed')
    const copies = (await call('list_matters', { query: { include_all_profiles: true } })).filter((m) => m.title.startsWith('Purchase of 9 Strand Road'))
    if (copies.length !== 2 || !copies.every((m) => m.attached_tool_ids.includes('stamp-duty') || m.primary_tool_id === 'stamp-duty')) throw new Error(`after duplicating: ${JSON.stringify(copies.map((m) => m.id))}`)
    // Export: a plain browser asks for no path; the package written into the
    // export folder comes down as a download.
    await card.first().getByRole('button', { name: 'Case actions' }).click()
    const written = page.waitForResponse((r) => r.url().includes('/invoke/export_matter') && r.status() === 200)
    written.catch(() => {})
    const [d] = await Promise.all([page.waitForEvent('download'), page.getByRole('menuitem', { name: 'Export' }).click()])
    await h.toast('Case exported').waitFor()
    const target = await (await written).json()
    if (!existsSync(target) || !readFileSync(await d.path()).equals(readFileSync(target))) throw new Error(`the download ${d.suggestedFilename()} is not ${target}`)
    await grid.getByRole('article', { name: 'Purchase of 9 Strand Road' }).first().getByRole('button', { name: 'Open case' }).click()
    await waitFor(async () => /\/matters\/[^/?#]+$/.test(new URL(page.url()).hash.split('?')[0]), 'the case to open')
    if (!copies.some((m) => page.url().includes(m.id)) && !page.url().includes(original.id)) throw new Error(`opened ${page.url()}`)
    return true
  })

  await h.check('"Open bundle workspace" stays disabled until a template is chosen and a title typed', async () => {
    await h.goto('/tools/court-bundle')
    const landing = page.getByTestId('cb-landing')
    await landing.waitFor()
    const open = landing.getByRole('button', { name: 'Open bundle workspace' })
    const tiles = landing.getByTestId('cb-template-tile')
    await tiles.first().waitFor()
    const chosen = await landing.locator('[data-testid="cb-template-tile"][aria-pressed="true"]').count()
    if (chosen !== 1) throw new Error(`${chosen} templates chosen on entry`)
    if (!(await open.isDisabled())) throw new Error('enabled with a template and no title')
    await landing.getByLabel('Case title').fill('   ')
    if (!(await open.isDisabled())) throw new Error('enabled with a blank title')
    await landing.getByLabel('Case title').fill('Ferrick v Dunmore — Motion')
    await waitFor(async () => !(await open.isDisabled()), 'the button to be enabled')
    await landing.getByLabel('Case title').fill('')
    await waitFor(() => open.isDisabled(), 'the button to be disabled again')
    await axe('[data-testid="cb-landing"]')
    await h.shot('court-bundle-hub-1280x800')
    return true
  })

  // Each hub heads its page in one card: the tool's mark in a large tinted
  // square beside the heading, the hub's buttons at the right (Settings with
  // its gear); the button that starts a case is the large one. The client
  // account and billing tools, off in a new installation, are on for these
  // checks alone, so the later ones meet the installation as it was.
  const beforeHubs = await call('get_settings', {})
  await call('save_settings', { settings: { ...beforeHubs, tools: { ...beforeHubs.tools, enabled: { ...beforeHubs.tools.enabled, 'client-account': true, 'time-billing': true } } } })
  await page.reload()
  await h.signInIfAsked()
  for (const [toolId, heading, start] of [
    ['court-bundle', 'Assemble a court bundle', 'Open bundle workspace'],
    ['inheritance-tax', 'Inheritance Tax Calculator', 'Start estate case'],
    ['matter-intake', 'Start a new matter', 'Start intake wizard'],
    ['title-defects-resolver', 'Firm hub', null],
    ['agricultural-farm', 'Firm hub', null],
    ['undertakings-register', 'Undertakings Register', null],
    ['deadline-diary', 'Calendar', null],
    ['client-account', 'Client Account', null],
    ['time-billing', 'Time Recording & Billing Assistant', 'New billing case'],
  ]) {
    await h.check(`the ${toolId} hub heads its page with the tool's mark in a large tinted square${start ? `, "${start}" large` : ''}`, async () => {
      await h.goto(`/tools/${toolId}`)
      const hero = page.getByTestId('hub-hero')
      const title = hero.getByRole('heading', { level: 1, name: heading, exact: true })
      await title.waitFor()
      const mark = hero.locator('span:has(> svg)').first()
      const [box, at, tint] = await Promise.all([mark.boundingBox(), title.boundingBox(), mark.evaluate((el) => getComputedStyle(el).backgroundColor)])
      const marked = !!box && !!at && box.width >= 56 && box.height >= 56 && box.x + box.width <= at.x && !/rgba\(0, 0, 0, 0\)|transparent/.test(tint)
      const settings = hero.getByRole('link', { name: 'Settings', exact: true })
      const gear = (await settings.count()) === 0 || (await settings.locator('svg').count()) === 1
      const height = start ? (await page.getByRole('button', { name: start, exact: true }).boundingBox())?.height : null
      const large = !start || height === 44
      return { pass: marked && gear && large, detail: JSON.stringify({ box, at, tint, gear, height }) }
    })
  }
  await call('save_settings', { settings: { ...(await call('get_settings', {})), tools: beforeHubs.tools } })
  await page.reload()
  await h.signInIfAsked()

  await h.check('a title defects case card deletes its case after the confirmation', async () => {
    const keep = await make('Purchase of Ivy Lodge', 'title-defects-resolver')
    const gone = await make('Purchase of Rose Cottage', 'title-defects-resolver')
    await h.goto('/tools/title-defects-resolver')
    const hub = page.getByTestId('tdr-hub')
    const card = hub.getByRole('article', { name: 'Purchase of Rose Cottage', exact: true })
    await card.waitFor()
    await axe('[data-testid="tdr-hub"]')
    const actions = card.getByRole('button', { name: 'Case actions' })
    await actions.focus()
    if (!(await focusIsVisible(page))) throw new Error('the card\'s actions button shows no focus mark')
    // By keyboard alone: Enter opens the card's actions, the arrows reach Delete.
    await page.keyboard.press('Enter')
    const del = page.getByRole('menuitem', { name: 'Delete' })
    await del.waitFor()
    await page.keyboard.press('End')
    await waitFor(async () => (await del.getAttribute('data-highlighted')) !== null, 'Delete to be reached by keyboard')
    await page.keyboard.press('Enter')
    const dialog = page.getByRole('dialog', { name: 'Delete case?' })
    await dialog.getByText(/^The case is removed from every list and search\./).waitFor()
    await dialog.getByRole('button', { name: 'Cancel' }).click()
    if (!(await live(gone.id))) throw new Error('cancelled, yet the case went')
    await actions.click()
    await del.click()
    await page.getByRole('dialog', { name: 'Delete case?' }).getByRole('button', { name: 'Delete' }).click()
    await h.toast('Case deleted').waitFor()
    await card.waitFor({ state: 'detached' })
    await expectDeleted(gone.id)
    if (!(await live(keep.id))) throw new Error('the other case went too')
    return true
  })

  await h.check('a farm case card deletes its case after the confirmation, as the title defects cards do', async () => {
    const keep = await make('Purchase of Kilcool Farm', 'agricultural-farm')
    const gone = await make('Sale of Ardglass Farm', 'agricultural-farm')
    await h.goto('/tools/agricultural-farm')
    const hub = page.getByTestId('aft-hub')
    const card = hub.getByRole('article', { name: 'Sale of Ardglass Farm', exact: true })
    await card.waitFor()
    await axe('[data-testid="aft-hub"]')
    await card.getByRole('button', { name: 'Case actions' }).click()
    await page.getByRole('menuitem', { name: 'Delete' }).click()
    await page.getByRole('dialog', { name: 'Delete case?' }).getByRole('button', { name: 'Delete' }).click()
    await h.toast('Case deleted').waitFor()
    await card.waitFor({ state: 'detached' })
    await expectDeleted(gone.id)
    if (!(await live(keep.id))) throw new Error('the other case went too')
    await h.goto('/tools/title-defects-resolver')
    return true
  })

  await h.check('a refused delete shows the back end\'s own reason and keeps the card', async () => {
    const c = await make('Purchase of Elm House', 'title-defects-resolver')
    // Already on the hub: the list is read again when the page loads anew.
    await page.reload()
    const card = page.getByTestId('tdr-hub').getByRole('article', { name: 'Purchase of Elm House', exact: true })
    await card.waitFor()
    const reason = 'Database error: database is locked'
    await page.route('**/invoke/delete_matter', (route) => route.fulfill({ status: 500, contentType: 'application/json', body: JSON.stringify(reason) }))
    await card.getByRole('button', { name: 'Case actions' }).click()
    await page.getByRole('menuitem', { name: 'Delete' }).click()
    await page.getByRole('dialog', { name: 'Delete case?' }).getByRole('button', { name: 'Delete' }).click()
    await h.toast(reason).waitFor()
    await page.unroute('**/invoke/delete_matter')
    // The page under a fading dialog is hidden from a reader until it is gone.
    await page.getByRole('dialog', { name: 'Delete case?' }).waitFor({ state: 'detached' })
    if (!(await card.isVisible())) throw new Error('the card went although the archive failed')
    if (!(await live(c.id))) throw new Error('the case is gone')
    return true
  })

  await h.check('the title defects templates show as cards and one opens the generate workspace of a case', async () => {
    const listed = await call('tdr_list_templates', { profileId: me.profileId })
    if (!listed.length) throw new Error('the tool lists no templates')
    await h.goto('/tools/title-defects-resolver')
    const hub = page.getByTestId('tdr-hub')
    await hub.getByRole('tab', { name: 'Templates' }).click()
    const cards = hub.getByTestId('hub-template-card')
    await cards.first().waitFor()
    if ((await cards.count()) !== listed.length) throw new Error(`${await cards.count()} cards for ${listed.length} templates`)
    const first = listed[0]
    const card = cards.filter({ hasText: first.title }).first()
    const text = await card.innerText()
    if (!text.includes(`Used ${first.usage_count} times`)) throw new Error(`card "${text}"`)
    if (/_/.test(text.split('\n').slice(0, 3).join(' '))) throw new Error(`a code shows on the card: "${text}"`)
    await axe('[data-testid="tdr-hub"]')
    await card.click()
    await page.waitForURL(new RegExp(`/generate\\?tool=title-defects-resolver&template=${encodeURIComponent(first.id)}`))
    return true
  })

  await h.check('a matter intake case card deletes its case after the confirmation: read afresh, the hub lists one case fewer and no list holds it, archived or not', async () => {
    await make('Debt recovery — Harbour Stores', 'matter-intake', 'litigation_general')
    const c = await make('Debt recovery — Quayside Traders', 'matter-intake', 'litigation_general')
    await h.goto('/tools/matter-intake')
    const cards = page.getByTestId('matter-card-grid').getByRole('article')
    const card = page.getByTestId('matter-card-grid').getByRole('article', { name: 'Debt recovery — Quayside Traders', exact: true })
    const kept = page.getByTestId('matter-card-grid').getByRole('article', { name: 'Debt recovery — Harbour Stores', exact: true })
    await card.waitFor()
    await kept.waitFor()
    const before = await cards.count()
    await card.getByRole('button', { name: 'Case actions' }).click()
    await page.getByRole('menuitem', { name: 'Delete' }).click()
    const dialog = page.getByRole('dialog', { name: 'Delete case?' })
    await dialog.getByRole('button', { name: 'Delete' }).click()
    // The question closes once the back end has answered.
    await dialog.waitFor({ state: 'detached' })
    // The page itself; a toast fading out is not part of it.
    await axe('main')
    // Read afresh: the list the page holds is only what it was told.
    await page.reload()
    await kept.waitFor()
    const after = await cards.count()
    if (after !== before - 1 || (await card.count())) throw new Error(`read afresh, the hub lists ${after} cases of ${before}, the deleted one ${(await card.count()) ? 'among them' : 'not'}`)
    await expectDeleted(c.id)
    return true
  })

  await h.check('the inheritance tax hub opens with its create-case card and passes axe', async () => {
    await h.goto('/tools/inheritance-tax')
    const hub = page.getByTestId('it-hub')
    await hub.getByRole('heading', { name: 'Start new estate case' }).waitFor()
    await hub.getByRole('button', { name: 'Start estate case' }).waitFor()
    await axe('[data-testid="it-hub"]')
    return true
  })

  await h.check('an unknown tool id shows the not-found page where it is, and no disabled-tool toast', async () => {
    await h.dismissToasts()
    await h.goto('/tools')
    await page.getByRole('heading', { name: 'Tools', exact: true }).waitFor()
    await h.goto('/tools/nope-tool')
    await page.getByText('Page not found', { exact: true }).waitFor()
    await page.getByText('The page you are looking for does not exist or has been moved.').waitFor()
    await h.atRest('the not-found page to settle')
    if (new URL(page.url()).hash !== '#/tools/nope-tool') throw new Error(`the page moved to ${new URL(page.url()).hash}`)
    const toasts = await page.locator('[data-sonner-toast]').allInnerTexts()
    if (toasts.length) throw new Error(`toasts shown: ${toasts.join(' / ')}`)
    await axe('main')
    return true
  })

  // Both redirects replace the address they leave, so Back never returns to
  // a location that would only redirect again.
  await h.check('an address that matches nothing ends at the not-found page and Back skips it; #/index.html is the home page', async () => {
    await h.goto('/matters')
    await page.getByRole('heading', { name: 'Clients', exact: true }).waitFor()
    await h.goto('/no/such/page')
    await page.getByText('Page not found', { exact: true }).waitFor()
    await waitFor(async () => new URL(page.url()).hash === '#/404', 'the address to be #/404')
    await page.getByRole('link', { name: 'Back to all cases' }).waitFor()
    await page.goBack()
    await waitFor(async () => new URL(page.url()).hash === '#/matters', 'Back to land on #/matters')
    await page.getByRole('heading', { name: 'Clients', exact: true }).waitFor()
    await h.goto('/index.html')
    await waitFor(async () => new URL(page.url()).hash === '#/', 'the address to be #/')
    await page.getByRole('heading', { name: /^Good (morning|afternoon|evening), / }).waitFor()
    return true
  })

  // Named from the root, the bundle is found from whatever path the page was
  // served at (the unknown paths the server answers with the page included).
  await h.check('the entry page loads its bundle and style sheet from /assets/, in cross-origin mode', async () => {
    const head = await page.evaluate(() => ({
      script: [...document.querySelectorAll('script[type="module"][src*="index-"]')].map((e) => [e.getAttribute('src'), e.hasAttribute('crossorigin')]),
      style: [...document.querySelectorAll('link[rel="stylesheet"][href*="index-"]')].map((e) => [e.getAttribute('href'), e.hasAttribute('crossorigin')]),
    }))
    const one = (found, pattern) => found.length === 1 && pattern.test(found[0][0]) && found[0][1]
    if (!one(head.script, /^\/assets\/index-[^/]+\.js$/) || !one(head.style, /^\/assets\/index-[^/]+\.css$/)) throw new Error(JSON.stringify(head))
    return true
  })

  await h.check('a switched-off tool\'s guarded settings page says why once and lands on the home page; an unguarded one opens', async () => {
    const now = await call('get_settings', {})
    const turned = async (on) => {
      await call('save_settings', { settings: { ...now, tools: { ...now.tools, enabled: { ...now.tools.enabled, ...on } } } })
      await page.reload()
      await h.signInIfAsked()
    }
    try {
      await turned({ 'time-billing': false, 'agricultural-farm': false, 'will-drafter': false })
      const wrong = []
      for (const [route, text] of [
        ['/time-billing/settings', 'Time Recording & Billing is disabled in Settings → Tools.'],
        ['/agricultural-farm/settings', 'Agricultural Land & Farm Transactions Suite is disabled in Settings → Tools.'],
      ]) {
        await h.dismissToasts()
        await h.goto('/matters')
        await page.getByRole('heading', { name: 'Clients', exact: true }).waitFor()
        await h.goto(route)
        await h.toast(text).waitFor()
        await waitFor(async () => new URL(page.url()).hash === '#/', `${route} to land on the home page`)
        await page.getByRole('heading', { name: /^Good (morning|afternoon|evening), / }).waitFor()
        await h.atRest('the home page to settle')
        const shown = (await page.locator('[data-sonner-toast]').allInnerTexts()).filter((t) => t.includes(text)).length
        if (shown !== 1) wrong.push(`${route} showed its reason ${shown} times`)
        await page.goBack()
        await page.getByRole('heading', { name: 'Clients', exact: true }).waitFor()
      }
      // An unguarded settings page opens whether or not its tool is on.
      await h.goto('/will-drafter/settings')
      await page.getByTestId('wd-settings').waitFor()
      if (new URL(page.url()).hash !== '#/will-drafter/settings') wrong.push(`the will drafter's settings moved to ${new URL(page.url()).hash}`)
      await turned({ 'time-billing': true })
      await h.goto('/time-billing/settings')
      await page.getByRole('heading', { name: 'Time & Billing settings' }).waitFor()
      if (new URL(page.url()).hash !== '#/time-billing/settings') wrong.push(`the billing settings moved to ${new URL(page.url()).hash}`)
      if (wrong.length) throw new Error(wrong.join(' | '))
    } finally {
      await call('save_settings', { settings: now })
      await page.reload()
      await h.signInIfAsked()
    }
    return true
  })

  // A tool's settings page comes in its own chunk on first use; until it is
  // in, a pulsing placeholder as wide as the page and 24 rem high holds its
  // place, so the frame never shows a blank where the page will be.
  await h.check('a guarded settings page of a switched-on tool is held by a pulsing placeholder until its chunk is in', async () => {
    const now = await call('get_settings', {})
    const held = []
    const chunk = '**/assets/SettingsPage-*.js'
    try {
      await call('save_settings', { settings: { ...now, tools: { ...now.tools, enabled: { ...now.tools.enabled, 'time-billing': true } } } })
      // A fresh document has loaded no settings chunk yet.
      await page.route(chunk, (route) => held.push(route))
      await page.reload()
      await h.signInIfAsked()
      await page.getByRole('heading', { name: /^Good (morning|afternoon|evening), / }).waitFor()
      await h.goto('/time-billing/settings')
      await waitFor(async () => held.length > 0, 'the settings chunk to be asked for')
      const placeholder = page.locator('main [aria-hidden="true"].animate-pulse')
      await placeholder.first().waitFor()
      const size = await placeholder.first().evaluate((el) => ({
        height: el.getBoundingClientRect().height,
        width: el.getBoundingClientRect().width,
        room: el.parentElement.clientWidth - parseFloat(getComputedStyle(el.parentElement).paddingLeft) - parseFloat(getComputedStyle(el.parentElement).paddingRight),
        rem: parseFloat(getComputedStyle(document.documentElement).fontSize),
      }))
      const wrong = []
      if (Math.abs(size.height - 24 * size.rem) > 0.5) wrong.push(`the placeholder is ${size.height} px high, not 24 rem`)
      if (Math.abs(size.width - size.room) > 0.5) wrong.push(`the placeholder is ${size.width} px wide in ${size.room} px`)
      if (await page.getByRole('heading', { name: 'Time & Billing settings' }).count()) wrong.push('the page showed before its chunk was in')
      for (const route of held.splice(0)) await route.continue()
      await page.unroute(chunk)
      await page.getByRole('heading', { name: 'Time & Billing settings' }).waitFor()
      await placeholder.first().waitFor({ state: 'detached' })
      if (wrong.length) throw new Error(wrong.join(' | '))
    } finally {
      for (const route of held.splice(0)) await route.continue().catch(() => {})
      await page.unroute(chunk)
      // Left from a page that would be guarded once the tool is off again.
      await h.goto('/matters')
      await call('save_settings', { settings: now })
      await page.reload()
      await h.signInIfAsked()
    }
    return true
  })

  // A tool without a page of its own opens through a case: the chooser lists
  // the active cases by reference, narrows by what is typed and opens the
  // tool in the case chosen. Once the tool is switched off, its hub's
  // address leads back to the tools page and says why.
  await h.check('a generic tool opens through the case chooser, and a switched-off tool\'s hub sends the user to Tools', async () => {
    const first = await call('create_matter', { input: { title: 'Purchase of 3 Quay Street', reference: 'QS-3', client_name: 'Ciara Walsh', profile_id: me.profileId, matter_type: 'residential_purchase', tool_ids: ['closing-statement'] } })
    await make('Sale of 8 Bridge Street', 'closing-statement')
    await h.goto('/tools')
    await page.getByRole('button', { name: 'Open Closing Statement' }).click()
    const chooser = page.getByRole('dialog').filter({ hasText: 'Choose a case to work in context.' })
    await chooser.getByRole('heading', { name: 'Open Closing Statement' }).waitFor()
    await chooser.getByRole('button', { name: 'QS-3 · Ciara Walsh' }).waitFor()
    await chooser.getByRole('textbox', { name: 'Search cases' }).fill('walsh')
    await waitFor(async () => (await chooser.getByRole('listitem').allInnerTexts()).join('|') === 'QS-3 · Ciara Walsh', 'the search to leave the one case')
    await chooser.getByRole('textbox', { name: 'Search cases' }).fill('no such case')
    await chooser.getByText('No matching cases', { exact: true }).waitFor()
    await chooser.getByRole('textbox', { name: 'Search cases' }).fill('qs-3')
    // "Cancel" closes it; opened again while the tools page stays, it keeps the search.
    await chooser.getByRole('button', { name: 'Cancel' }).click()
    await chooser.waitFor({ state: 'detached' })
    await page.getByRole('button', { name: 'Open Closing Statement' }).click()
    if (await chooser.getByRole('textbox', { name: 'Search cases' }).inputValue() !== 'qs-3') throw new Error('the search was not kept when the chooser opened again')
    await chooser.getByRole('button', { name: 'QS-3 · Ciara Walsh' }).click()
    await chooser.waitFor({ state: 'detached' })
    await waitFor(async () => new URL(page.url()).hash === `#/matters/${first.id}/overview?tool=closing-statement`, 'the tool to open in the case chosen')

    const now = await call('get_settings', {})
    await call('save_settings', { settings: { ...now, tools: { ...now.tools, enabled: { ...now.tools.enabled, 'closing-statement': false } } } })
    try {
      await page.reload()
      await h.signInIfAsked()
      await h.goto('/tools/closing-statement')
      await h.toast('This tool is disabled in Settings → Tools.').waitFor()
      await page.getByRole('heading', { name: 'Tools', exact: true }).waitFor()
      await waitFor(async () => new URL(page.url()).hash === '#/tools', 'the address to be the tools page')
      if (await page.getByRole('button', { name: 'Open Closing Statement' }).count()) throw new Error('the switched-off tool is still listed')
    } finally {
      await call('save_settings', { settings: now })
      await page.reload()
      await h.signInIfAsked()
    }
    return true
  })

  await h.check('the stamp duty hub at its address is the shared hub with "Quick calculator"; completed and archived-status cases count as other, a deleted one in no counter, and a case made there opens with no tool', async () => {
    const main = page.getByRole('main')
    // Each counter's number is the line under its label (a card's status badge is no such line).
    const counters = async () => Promise.all(['Cases for this tool', 'Active', 'Archived / other'].map(async (label) =>
      Number(await main.locator(`xpath=.//p[normalize-space()="${label}"]/following-sibling::p[1]`).innerText())))
    await h.goto('/tools/stamp-duty')
    await main.getByText('Tool hub — not the main cases dashboard', { exact: true }).waitFor()
    await main.getByText('Open, duplicate, or export cases linked to this tool.').waitFor()
    const grid = page.getByTestId('matter-card-grid')
    await waitFor(async () => (await grid.getByRole('status', { name: 'Loading cases' }).count()) === 0, 'the cases to be read')
    const [total, active, other] = await counters()
    const ids = {}
    for (const [name, status] of [['Mill Lane open', null], ['Mill Lane completed', 'completed'], ['Mill Lane shelved', 'archived'], ['Mill Lane deleted', null]]) {
      const m = await make(name, 'stamp-duty')
      ids[name] = m.id
      if (status) await call('update_matter', { input: { id: m.id, status } })
    }
    await page.reload()
    await h.signInIfAsked()
    await grid.getByRole('article', { name: 'Mill Lane shelved' }).waitFor()
    const want = async (t, a, o, when) => waitFor(async () => JSON.stringify(await counters()) === JSON.stringify([total + t, active + a, other + o]), when)
    await want(4, 2, 2, 'the counters to take the completed and the archived-status case as other')
    await grid.getByRole('article', { name: 'Mill Lane deleted' }).getByRole('button', { name: 'Case actions' }).click()
    await page.getByRole('menuitem', { name: 'Delete' }).click()
    await page.getByRole('dialog', { name: 'Delete case?' }).getByRole('button', { name: 'Delete' }).click()
    await h.toast('Case deleted').waitFor()
    // The page under a fading dialog is hidden from a reader: none would be counted.
    await page.getByRole('dialog', { name: 'Delete case?' }).waitFor({ state: 'detached' })
    await waitFor(async () => (await grid.getByRole('article', { name: 'Mill Lane deleted' }).count()) === 0, 'the deleted case to leave the list')
    await want(3, 1, 2, 'the deleted case to leave every counter')

    await main.getByRole('button', { name: 'New case' }).click()
    const dialog = page.getByRole('dialog', { name: 'New Stamp Duty Calculator case' })
    await dialog.getByText('Create a case linked to Stamp Duty Calculator. You can add client and property details in the workspace.').waitFor()
    await dialog.getByRole('textbox', { name: 'Case title' }).fill('   ')
    await dialog.getByRole('button', { name: 'Create case' }).click()
    await h.toast('Case title is required').waitFor()
    await dialog.getByRole('textbox', { name: 'Case title' }).fill('  Purchase of 2 Mill Lane  ')
    await dialog.getByRole('textbox', { name: 'Client name (optional)' }).fill('  ')
    await dialog.getByRole('button', { name: 'Create case' }).click()
    await h.toast('Case created').waitFor()
    await waitFor(async () => /^#\/matters\/[^/?#]+$/.test(new URL(page.url()).hash), `the new case to open with no tool in the address (${page.url()})`)
    const made = await call('get_matter', { id: new URL(page.url()).hash.split('/')[2] })
    // The master files a hub's new case under the first solicitor.
    const solicitor = (await call('list_profiles', {})).find((p) => !p.is_master)
    if (made.title !== 'Purchase of 2 Mill Lane' || made.client_name !== null || made.profile_id !== solicitor.id ||
        !made.attached_tool_ids.includes('stamp-duty') || made.matter_type !== 'residential_purchase') throw new Error(`the case made: ${JSON.stringify(made)}`)

    await h.goto('/tools/stamp-duty')
    await main.getByRole('button', { name: 'Quick calculator' }).click()
    await waitFor(async () => new URL(page.url()).hash === '#/stamp-duty/calculator', 'the calculator to open')
    return true
  })

  await h.check('a tool card\'s description is cut at two whole lines, with no part of a third under the ellipsis', async () => {
    // Three cards a row leave a long description more than two lines' room.
    await page.setViewportSize({ width: 1024, height: 800 })
    try {
      await h.goto('/tools')
      const descriptions = page.getByTestId('tool-card-description')
      await descriptions.first().waitFor()
      await h.atRest('the tools page to settle')
      const seen = await descriptions.evaluateAll((els) => els.map((el) => {
        const line = parseFloat(getComputedStyle(el).lineHeight)
        return { text: el.textContent, height: el.getBoundingClientRect().height, line, cut: el.scrollHeight > el.clientHeight + 1 }
      }))
      if (!seen.some((d) => d.cut)) throw new Error('no description is long enough to be cut at this width')
      const tall = seen.filter((d) => d.height > 2 * d.line + 1)
      if (tall.length) throw new Error(`shown taller than two lines: ${tall.map((d) => `${d.height}px for "${d.text?.slice(0, 40)}…"`).join('; ')}`)
      return true
    } finally {
      await page.setViewportSize({ width: 1280, height: 800 })
    }
  })

  // Each hub's grids at the widths where they change: the columns counted
  // from the children's left edges, the diary's side column by its width and
  // its month cells by their height.
  await h.check('the hub grids change their columns at their widths', async () => {
    await make('Sale of 3 Quay Street', 'letters-notices')
    await make('Sale of 5 Quay Street', 'letters-notices')
    const columns = (grid) => grid.evaluate((g) => new Set([...g.children].map((c) => Math.round(c.getBoundingClientRect().left))).size)
    const cases = [
      [768, '/tools/undertakings-register', 'ur-counters', 2],
      [1024, '/tools/undertakings-register', 'ur-counters', 5],
      [768, '/tools/inheritance-tax', 'it-hub-start', 1],
      [1024, '/tools/inheritance-tax', 'it-hub-start', 2],
      [1280, '/tools/letters-notices', 'lng-case-grid', 2],
    ]
    const wrong = []
    try {
      for (const [width, route, testId, want] of cases) {
        await page.setViewportSize({ width, height: 800 })
        await h.goto(route)
        if (testId === 'lng-case-grid') await page.getByTestId('lng-home').getByRole('tab', { name: 'Cases' }).click()
        const grid = page.getByTestId(testId)
        await grid.waitFor()
        await waitFor(async () => (await grid.evaluate((g) => g.children.length)) >= 2, `${route}'s grid to fill`)
        const got = await columns(grid)
        if (got !== want) wrong.push(`${route} at ${width} px: ${got} columns, not ${want}`)
      }
      await page.setViewportSize({ width: 1280, height: 800 })
      await h.goto('/tools/deadline-diary')
      const side = page.getByTestId('dd-hub-columns').locator(':scope > :nth-child(2)')
      await side.waitFor()
      const sideWidth = Math.round((await side.boundingBox()).width)
      if (sideWidth !== 300) wrong.push(`the diary's side column is ${sideWidth} px wide at 1280 px`)
      for (const [width, least] of [[390, 104], [640, 118]]) {
        await page.setViewportSize({ width, height: 844 })
        const cells = page.getByTestId('dd-calendar').locator('[data-day]')
        await cells.first().waitFor()
        const lowest = Math.min(...(await cells.evaluateAll((els) => els.map((el) => el.getBoundingClientRect().height))))
        if (lowest < least - 0.5) wrong.push(`a month cell ${lowest} px tall at ${width} px`)
      }
      await page.getByTestId('dd-calendar').getByRole('button', { name: 'Week', exact: true }).click()
      const monday = await page.getByTestId('dd-calendar').getByTestId('dd-week-heading').first().innerText()
      if (!/^Mon \d{1,2}$/.test(monday.trim())) wrong.push(`the week's first column is headed "${monday}"`)
    } finally {
      await page.setViewportSize({ width: 1280, height: 800 })
    }
    return { pass: wrong.length === 0, detail: wrong.join(' | ') }
  })

  await h.check('on a phone the tools page is the deadline diary', async () => {
    await page.setViewportSize({ width: 390, height: 844 })
    try {
      // Opened from another page, as a phone's user reaches it.
      await h.goto('/matters')
      await page.getByRole('navigation', { name: 'Bottom' }).waitFor()
      await h.goto('/tools')
      await page.waitForURL((u) => u.hash === '#/tools/deadline-diary')
      await page.getByTestId('dd-firm-calendar').waitFor()
      return true
    } finally {
      await page.setViewportSize({ width: 1280, height: 800 })
    }
  })

  // The phone width ends at 767 px: there a tool other than the diary is
  // refused with the reason and the diary opened in its place.
  await h.check('a tool opened in a window 767 px wide says it is desktop-only and opens the diary; at 768 px it opens', async () => {
    const hubWords = page.getByText('Open, duplicate, or export cases linked to this tool.')
    const bottomNav = page.getByRole('navigation', { name: 'Bottom' })
    try {
      await page.setViewportSize({ width: 768, height: 800 })
      await h.goto('/matters')
      await page.getByRole('navigation', { name: 'Main' }).waitFor()
      await h.goto('/tools/stamp-duty')
      await hubWords.waitFor()
      if (await bottomNav.isVisible()) throw new Error('at 768 px the page is laid out for a phone')
      await page.setViewportSize({ width: 767, height: 800 })
      await bottomNav.waitFor()
      await h.goto('/matters')
      await h.goto('/tools/stamp-duty')
      await h.toast('This tool is desktop-only. Opening Deadline Diary.').waitFor()
      await page.waitForURL((u) => u.hash === '#/tools/deadline-diary')
      await page.getByTestId('dd-firm-calendar').waitFor()
      return true
    } finally {
      await page.setViewportSize({ width: 1280, height: 800 })
    }
  })

  await h.check('each template library\'s guide says its own tool\'s words', async () => {
    const generic = [' → choose the template → generate. Complete the execution checklist, then open the DOCX export for your formatted document.', ' and upload your firm template file.']
    const guides = [
      ['letters-notices', 'lng-home', 'letter type', ' and select a letter type (e.g. Client progress update).', ' and upload your firm letterhead file.', '{{client_name}}', ' → choose the letter → generate. Open the DOCX export for your formatted letter.'],
      ['statutory-declarations', 'sda-hub', 'declaration or affidavit template', ' and select a declaration type (e.g. PRA land registry, identity, court affidavit).', generic[1], '{{declarant_name}}', ' → choose the template → generate. Record execution details, then open the DOCX export for your formatted document.'],
      ['leasehold-mud', 'lmud-hub', 'leasehold or MUD document template', ' and select a document type (e.g. deed of assignment, service charge certificate, MUD compliance).', generic[1], '{{property_address}}', generic[0]],
      ['will-drafter', 'wd-hub', 'will or estate planning document template', ' and select a document type (e.g. simple will, mirror will, letter of advice, executor pack).', generic[1], '{{testator_name}}', generic[0]],
    ]
    const wrong = []
    for (const [toolId, testId, customised, select, upload, example, generate] of guides) {
      await h.goto(`/tools/${toolId}`)
      const hub = page.getByTestId(testId)
      await hub.getByRole('tab', { name: 'Guide' }).click()
      const steps = hub.getByTestId('placeholder-guide-steps')
      await steps.waitFor()
      const want = [
        `Customise a ${customised} with your firm DOCX, then generate on any case.`,
        `Open Template library${select}`,
        `Click Use my DOCX template${upload}`,
        `In Word, type placeholders as plain text — recommended format ${example}. Type each placeholder in one go (do not stop mid-token).`,
        'After upload, use Template mapper to confirm each token maps to the right case field. Save mapping.',
        `On a case, go to Generate${generate}`,
        `templates/${toolId}/`,
      ]
      const text = (await hub.innerText()).replace(/[ \t]+/g, ' ')
      const missing = want.filter((w) => !text.includes(w))
      if (missing.length) wrong.push(`${toolId} lacks ${missing.map((m) => JSON.stringify(m)).join(', ')}`)
      if (toolId !== 'letters-notices' && /letterhead|letter type|Customise a letter/.test(await steps.innerText())) wrong.push(`${toolId} speaks of letters`)
    }
    if (wrong.length) throw new Error(wrong.join(' | '))
    await axe('main')
    return true
  })

  // Each workspace shows its first section at an address naming none of its
  // sections; that section's tab is the one lit, as at its own address.
  await h.check('a workspace at an address naming no section shows its first section with that tab lit', async () => {
    const workspaces = [
      // [tool, the first tab, a text its first section shows]
      ['agricultural-farm', 'Overview', 'Farm Transaction Overview'],
      ['client-account', 'Overview', 'Client balance'],
      ['closing-statement', 'Overview', 'Calculation mode'],
      ['contract-for-sale', 'Overview', 'Form completion'],
      ['court-bundle', 'Overview', 'Hearing details'],
      ['deadline-diary', 'Overview', 'Matter status & property'],
      ['family-law-separation', 'Overview', 'Wizard progress'],
      ['inheritance-tax', 'Overview', 'Small gift exemption tracker'],
      ['leasehold-mud', 'Overview', 'MUD constitution'],
      ['letters-notices', 'Overview', 'Suggested letters'],
      ['matter-intake', 'Overview', 'Matter intake data not found. This case may not have been opened through intake.'],
      ['pra-builder', 'Workspace', 'How this app works'],
      ['requisitions-on-title', 'Overview', 'Lender requisition bank'],
      ['searches-due-diligence', 'Overview', 'Search progress'],
      ['statutory-declarations', 'Overview', 'Suggested declarations'],
      ['time-billing', 'Overview', 'Billing overview'],
      ['title-defects-resolver', 'Overview', 'Title Defects & Investigation'],
      ['undertakings-register', 'Overview', 'Overdue undertakings'],
      ['will-drafter', 'Overview', 'Wizard progress'],
    ]
    const before = await call('get_settings', {})
    await call('save_settings', { settings: { ...before, tools: { ...before.tools, enabled: { ...before.tools.enabled, ...Object.fromEntries(workspaces.map(([tool]) => [tool, true])) } } } })
    await page.reload()
    await h.signInIfAsked()
    try {
      const matter = await call('create_matter', { input: { title: 'Sale of 8 Harbour Row', client_name: 'Aoife Murphy', profile_id: me.profileId, matter_type: 'residential_purchase', tool_ids: workspaces.map(([tool]) => tool) } })
      const wrong = []
      for (const [tool, first, shown] of workspaces) {
        await h.goto(`/matters/${matter.id}/nonsense?tool=${tool}`)
        await page.locator('main').getByText(shown, { exact: true }).first().waitFor()
        await h.atRest(`the ${tool} workspace to settle`)
        const lit = await page.locator('nav[aria-label="Tool sections"] a[aria-current="page"]').allTextContents()
        if (lit.join('|') !== first) wrong.push(`${tool}: lit ${JSON.stringify(lit)}, not "${first}"`)
      }
      if (wrong.length) throw new Error(wrong.join(' | '))
      return true
    } finally {
      await call('save_settings', { settings: before })
    }
  })

  h.recordPageErrors()
})
