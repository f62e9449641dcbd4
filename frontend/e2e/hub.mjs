#!/usr/bin/env node
// Browser test of a solicitor's day with client files, on a fresh data
// folder: open a residential purchase through the new-client dialog (by
// keyboard), find it in the register by search and filters, work its hub
// (title, case profile, key dates, the client's email and phone kept on a
// save), link it to a second file, attach a tool, archive it and find it again under
// the archived filter. Each step checks what the page shows and what the back
// end holds. Screenshots of the register, the dialog and the hub at 1280x800
// and at phone width go to a temporary folder (printed at the end, never
// committed). Last, the master opens a matter with title defects, the farm
// suite and time billing on it: the overview shows the three tool cards with
// the figures the tools hold; with one of them switched off, the Tools tab
// counts it still while its list leaves it out. A busy file's activity shows
// its ten newest entries only.
// Ends with `N passed, N failed`.
//
//   TOLLBRAE_BIN=/path/to/tollbrae node e2e/hub.mjs
import { Harness, activeId, focusIsVisible, invoke, pageAtRest, paintedLike, routeUrl, waitFor, withAnswerHeld } from './support/harness.mjs'

const h = new Harness('hub', { totalLimitMs: 240_000 })
const year = new Date().getUTCFullYear()
const REF = `${year}/0001`
const TITLE = '12 Main Street purchase'
// The matter whose overview shows the tools' cards (made by the check that reads them).
let overviewMatter = null

await h.main(async () => {
  const page = await h.open({ viewport: { width: 1280, height: 800 } })
  const address = h.address
  // The firm's first-run setup is tested elsewhere; here it would cover the screens.
  await invoke(page, 'complete_onboarding', {})
  const go = (route) => page.goto(routeUrl(address, route))
  const shot = (name) => h.shot(name)
  const matterNow = async (id) => (await invoke(page, 'get_matter', { id })).value
  const row = (text) => page.getByTestId('matter-row').filter({ hasText: text })

  await page.getByRole('button', { name: /Solicitor profile/ }).first().click()
  await page.getByRole('navigation', { name: 'Main' }).waitFor()
  const me = (await invoke(page, 'get_current_session')).value
  h.record('signed in as the seeded solicitor', !!me && !me.isMaster, JSON.stringify(me))

  await go('/matters')
  await page.getByRole('heading', { name: 'Clients', level: 1 }).waitFor()
  await shot('register-empty-1280x800')

  let matterId = null
  await h.check('the new-client dialog works from the keyboard alone, with visible focus', async () => {
    const open = page.getByRole('button', { name: 'New client' }).first()
    await open.focus()
    await page.keyboard.press('Enter')
    const dialog = page.getByRole('dialog')
    await dialog.getByRole('heading', { name: 'New client', exact: true }).waitFor()
    // Step 1: the type list starts at "Residential purchase"; Tab reaches it.
    await waitFor(async () => (await activeId(page)) === 'nm-type' || (await page.keyboard.press('Tab'), false), 'Tab to reach the file type', 5_000)
    if (!(await focusIsVisible(page))) throw new Error('the file type field shows no focus mark')
    if ((await dialog.getByLabel('File type').inputValue()) !== 'residential_purchase') throw new Error('the type is not residential purchase')
    await shot('dialog-1280x800')
    // Cancel stands before Next in the footer; Tab passes it.
    await waitFor(async () => (await page.evaluate(() => document.activeElement?.textContent)) === 'Next' || (await page.keyboard.press('Tab'), false), 'Tab to reach Next', 5_000)
    if (!(await focusIsVisible(page))) throw new Error('the Next button shows no focus mark')
    await page.keyboard.press('Enter')
    // Step 2: client, typed field to field with Tab.
    await dialog.getByLabel('Search existing client').waitFor()
    await waitFor(async () => (await activeId(page)) === 'nm-client-name' || (await page.keyboard.press('Tab'), false), 'Tab to reach the client name', 5_000)
    await page.keyboard.type('Aoife Murphy')
    await page.keyboard.press('Tab')
    if ((await activeId(page)) !== 'nm-client-email') throw new Error(`Tab went to "${await activeId(page)}", not the email`)
    await page.keyboard.type('aoife@example.ie')
    await page.keyboard.press('Tab')
    await page.keyboard.type('087 123 4567')
    await dialog.getByRole('button', { name: 'Next' }).focus()
    await page.keyboard.press('Enter')
    // Step 3: the file's title; the reference is left to the numbering.
    await dialog.getByLabel('Short title').focus()
    await page.keyboard.type(TITLE)
    await dialog.getByRole('button', { name: 'Next' }).focus()
    await page.keyboard.press('Enter')
    await dialog.getByText('Residential purchase').waitFor()
    await dialog.getByRole('button', { name: 'Create matter' }).focus()
    await page.keyboard.press('Enter')
    // A new purchase answers once its engagement notice is made, through the office suite when one is installed.
    await page.waitForURL(/#\/matters\/[^/?]+\?tab=overview&setup=1/)
    matterId = page.url().match(/#\/matters\/([^/?]+)/)[1]
    const m = await matterNow(matterId)
    if (m.reference !== REF) throw new Error(`reference "${m.reference}", expected "${REF}"`)
    if (m.matter_type !== 'residential_purchase') throw new Error(`type ${m.matter_type}`)
    if (m.case_profile?.client_email !== 'aoife@example.ie') throw new Error(`client email ${m.case_profile?.client_email}`)
    return true
  })
  if (!matterId) return

  await h.check('Escape closes the dialog without creating anything', async () => {
    await go('/matters')
    await page.getByRole('button', { name: 'New client' }).first().focus()
    await page.keyboard.press('Enter')
    await page.getByRole('dialog').waitFor()
    await page.keyboard.press('Escape')
    await page.getByRole('dialog').waitFor({ state: 'detached' })
    const all = (await invoke(page, 'list_matters', { query: { include_all_profiles: false, profile_id: me.profileId } })).value
    return { pass: all.length === 1, detail: `${all.length} matter(s) listed` }
  })

  await h.check(`the register lists the file with reference "${REF}"`, async () => {
    await row(REF).first().waitFor()
    const text = await row(REF).first().innerText()
    if (!text.includes(TITLE) || !text.includes('Aoife Murphy') || !text.includes('Residential purchase')) throw new Error(`row reads "${text}"`)
    await shot('register-1280x800')
    return true
  })

  // A second file of the same client, for the link.
  const second = await invoke(page, 'create_matter', { input: { title: 'Murphy sale of 3 Quay Road', client_name: 'Aoife Murphy', profile_id: me.profileId, matter_type: 'residential_sale', tool_ids: ['contract-for-sale'] } })
  h.record('a second file is made for linking', second.ok, second.error ?? '')
  const secondId = second.value?.id

  await h.check('search and filters find the file', async () => {
    await go('/matters')
    const search = page.getByPlaceholder('Search ref, client, title…')
    await search.fill('Main Street')
    await row(REF).waitFor()
    if (await row('Quay Road').count()) throw new Error('search "Main Street" also shows the sale')
    await search.fill(REF)
    await row(REF).waitFor()
    await search.fill('no such file')
    await row(REF).waitFor({ state: 'detached' })
    await search.fill('')
    await page.getByLabel('Type').selectOption('residential_purchase')
    await row(REF).waitFor()
    if (await row('Quay Road').count()) throw new Error('the type filter still shows the sale')
    await page.getByLabel('Type').selectOption('litigation_general')
    await row(REF).waitFor({ state: 'detached' })
    await page.getByLabel('Type').selectOption('all')
    await page.getByLabel('Status').selectOption('completed')
    await row(REF).waitFor({ state: 'detached' })
    await page.getByLabel('Status').selectOption('active')
    await row(REF).waitFor()
    return true
  })

  await h.check('changing the status filter reads the list again: a file closed since shows under Closed', async () => {
    await go('/matters')
    await row(REF).waitFor()
    await page.getByLabel('Status').selectOption('completed')
    await row(REF).waitFor({ state: 'detached' })
    await page.getByLabel('Status').selectOption('active')
    await row('Quay Road').waitFor()
    const closed = await invoke(page, 'update_matter', { input: { id: secondId, status: 'completed' } })
    if (!closed.ok) throw new Error(closed.error)
    await page.getByLabel('Status').selectOption('completed')
    await row('Quay Road').waitFor()
    await page.getByLabel('Status').selectOption('active')
    await row('Quay Road').waitFor({ state: 'detached' })
    const reopened = await invoke(page, 'update_matter', { input: { id: secondId, status: 'active' } })
    if (!reopened.ok) throw new Error(reopened.error)
    return true
  })

  await h.check('hub tabs work by keyboard: arrows move between tabs, focus is visible', async () => {
    await go(`/matters/${matterId}`)
    const first = page.getByRole('tab', { name: 'File' })
    await first.waitFor()
    await first.focus()
    await page.keyboard.press('ArrowRight')
    await waitFor(async () => (await activeId(page)) === 'hub-tab-completion', 'ArrowRight to focus Completion', 5_000)
    // The selection follows the focus once the page has taken the move in.
    await page.getByRole('tab', { name: 'Completion', selected: true }).waitFor()
    if (!(await focusIsVisible(page))) throw new Error('the focused tab shows no focus mark')
    await page.keyboard.press('ArrowLeft')
    await page.keyboard.press('ArrowLeft')
    await waitFor(async () => (await activeId(page)) === 'hub-tab-links', 'ArrowLeft to wrap round to Links', 5_000)
    await page.getByRole('heading', { name: /Linked cases/ }).waitFor()
    await page.getByRole('tab', { name: 'File' }).focus()
    await page.keyboard.press('Enter')
    await shot('hub-1280x800')
    return true
  })

  const saved = (what, test) => waitFor(async () => test(await matterNow(matterId)), `the back end to hold ${what}`)

  await h.check('title, case profile fields and two key dates are saved and kept after reload', async () => {
    await go(`/matters/${matterId}?tab=details`)
    const title = page.getByLabel('Case name')
    await title.fill(`${TITLE} (amended)`)
    await title.press('Tab')
    await saved('the title', (m) => m.title === `${TITLE} (amended)`)
    const subject = page.getByLabel('Subject')
    await subject.fill('Purchase of 12 Main Street, Cork')
    await subject.press('Tab')
    await saved('the subject', (m) => m.case_profile?.case_subject === 'Purchase of 12 Main Street, Cork')
    const other = page.getByLabel('Other party', { exact: true })
    await other.fill('Declan Walsh')
    await other.press('Tab')
    await saved('the other party', (m) => m.case_profile?.opposing_party === 'Declan Walsh')
    await go(`/matters/${matterId}?tab=dates`)
    const instr = page.getByLabel('Instruction / opened')
    await instr.fill(`${year}-03-02`)
    await instr.blur()
    await saved('the instruction date', (m) => m.key_dates?.instruction_date === `${year}-03-02`)
    const target = page.getByLabel('Target / closing date')
    await target.fill(`${year}-06-30`)
    await target.blur()
    await saved('the closing date', (m) => m.key_dates?.completion === `${year}-06-30`)
    await page.reload({ waitUntil: 'domcontentloaded' })
    await page.getByRole('heading', { name: `${TITLE} (amended)`, level: 1 }).waitFor()
    // The fields show the dates day first.
    if ((await page.getByLabel('Instruction / opened').inputValue()) !== `02/03/${year}`) throw new Error('instruction date lost')
    if ((await page.getByLabel('Target / closing date').inputValue()) !== `30/06/${year}`) throw new Error('closing date lost')
    await page.getByRole('tab', { name: 'More details' }).click()
    if ((await page.getByLabel('Subject').inputValue()) !== 'Purchase of 12 Main Street, Cork') throw new Error('subject lost')
    if ((await page.getByLabel('Other party', { exact: true }).inputValue()) !== 'Declan Walsh') throw new Error('other party lost')
    return true
  })

  // The hub is read again after each save. A read that answers just before
  // the next save goes out reaches the page a moment later; the field that
  // save carries must stay on screen, and the save made on leaving the next
  // field must not store the form without it. The reads of the hub are held
  // here so the order is the one a loaded machine gives now and then.
  await h.check('a field typed while the hub is read again after the last save is kept on screen and stored', async () => {
    const held = []
    const hold = async (route) => {
      if (!held.holding) return route.continue()
      held.holding = false
      const answer = await route.fetch()
      await new Promise((release) => held.push({ release }))
      await route.fulfill({ response: answer })
    }
    const heldRead = () => waitFor(async () => held.length > 0 && held.shift(), 'a read of the hub to be held')
    await page.route(/\/invoke\/get_matter_hub$/, hold)
    try {
      await go(`/matters/${matterId}?tab=details`)
      const summary = page.getByLabel('Summary')
      await summary.waitFor()
      held.holding = true
      await summary.fill('Completion set for the end of June')
      await summary.press('Tab')
      const afterSummary = await heldRead()
      // Leaving the other party, unchanged, queues its save behind the summary's.
      const contact = page.getByLabel('Other party contact')
      await contact.fill('Byrne & Co Solicitors, Cork')
      held.holding = true
      const carried = page.waitForResponse((r) => /\/invoke\/update_matter$/.test(r.url()) && (r.request().postData() ?? '').includes('Byrne & Co Solicitors, Cork'))
      afterSummary.release()
      await carried
      await contact.press('Tab')
      ;(await heldRead()).release()
      await pageAtRest(page, 'the saves to end')
      const m = await matterNow(matterId)
      if (m.case_profile?.other_party_contact !== 'Byrne & Co Solicitors, Cork') throw new Error(`the back end holds the other party contact as ${JSON.stringify(m.case_profile?.other_party_contact ?? null)}`)
      if (m.case_profile?.case_summary !== 'Completion set for the end of June') throw new Error('the summary was lost')
      const shown = await contact.inputValue()
      if (shown !== 'Byrne & Co Solicitors, Cork') throw new Error(`the other party contact shows "${shown}"`)
      return true
    } finally {
      held.holding = false
      held.splice(0).forEach((r) => r.release())
      await page.unroute(/\/invoke\/get_matter_hub$/, hold)
    }
  })

  await h.check('the details tab shows no client email or phone, and a save there carries both back unchanged', async () => {
    await go(`/matters/${matterId}?tab=details`)
    const lender = page.getByLabel('Lender')
    await waitFor(async () => (await page.getByLabel('Subject').inputValue()) === 'Purchase of 12 Main Street, Cork', 'the stored case to show')
    for (const label of ['Client email', 'Client phone']) {
      if (await page.getByLabel(label).count()) throw new Error(`the tab shows "${label}"`)
    }
    await lender.fill('Harbour Bank')
    await lender.press('Tab')
    await saved('the lender', (m) => m.case_profile?.lender === 'Harbour Bank')
    const m = await matterNow(matterId)
    if (m.case_profile?.client_email !== 'aoife@example.ie' || m.case_profile?.client_phone !== '087 123 4567') {
      throw new Error(`the back end holds email ${JSON.stringify(m.case_profile?.client_email ?? null)}, phone ${JSON.stringify(m.case_profile?.client_phone ?? null)}`)
    }
    const { axeViolations } = await import('./support/axe.mjs')
    const problems = await axeViolations(page, '[role="tabpanel"]')
    if (problems.length) throw new Error(problems.join('; '))
    return true
  })

  await h.check('a cleared file reference is stored cleared, not kept', async () => {
    const ref = page.getByLabel('File reference')
    await ref.fill('')
    await ref.press('Tab')
    await saved('the cleared reference', (m) => !m.reference)
    await page.reload({ waitUntil: 'domcontentloaded' })
    const shown = await page.getByLabel('File reference').inputValue()
    // Put it back for the steps that follow.
    await page.getByLabel('File reference').fill(REF)
    await page.getByLabel('File reference').press('Tab')
    await saved('the reference again', (m) => m.reference === REF)
    return { pass: shown === '', detail: `reference shows "${shown}" after reload` }
  })

  await h.check('a case name cleared and left is refused with "Case name is required", the title put back and nothing sent', async () => {
    const title = (await matterNow(matterId)).title
    const sent = []
    const watch = (r) => { if (/\/invoke\/update_matter$/.test(r.url())) sent.push(r.postData()) }
    page.on('request', watch)
    try {
      const name = page.locator('#d-title')
      await name.fill('')
      await name.press('Tab')
      await page.getByText('Case name is required', { exact: true }).waitFor()
      await waitFor(async () => (await name.inputValue()) === title, 'the case name to be put back')
    } finally {
      page.off('request', watch)
    }
    const stored = (await matterNow(matterId)).title
    return { pass: sent.length === 0 && stored === title, detail: `${sent.length} saves sent; stored "${stored}"` }
  })

  // Typed key by key, as a user does: the commas and blanks stay on screen
  // while typing, and leaving the field stores one folio per piece.
  await h.check('folios typed with commas stay as typed and are stored as a list of the pieces', async () => {
    await go(`/matters/${matterId}?tab=details`)
    const folios = page.getByLabel('Folio(s)')
    await folios.waitFor()
    const typed = 'DN1234F, , DN99L,'
    await folios.pressSequentially(typed)
    const shown = await folios.inputValue()
    if (shown !== typed) throw new Error(`the field shows "${shown}" after typing "${typed}"`)
    await folios.press('Tab')
    await saved('the two folios', (m) => JSON.stringify(m.case_profile?.folios ?? null) === JSON.stringify(['DN1234F', 'DN99L']))
    await page.reload({ waitUntil: 'domcontentloaded' })
    await waitFor(async () => (await page.getByLabel('Folio(s)').inputValue()) === 'DN1234F, DN99L', 'the stored folios to show joined')
    return true
  })

  await h.check('two files are linked and each shows the link', async () => {
    if (!secondId) throw new Error('no second file')
    await go(`/matters/${matterId}?tab=links`)
    await page.getByRole('button', { name: 'Link case' }).click()
    await page.getByLabel('Case to link').selectOption(secondId)
    await page.getByLabel('Link type').selectOption('sale_funds_purchase')
    await page.getByRole('button', { name: 'Save link' }).click()
    await page.getByRole('link', { name: /Quay Road|\d{4}\/0002/ }).waitFor()
    const hubA = (await invoke(page, 'get_matter_hub', { matterId })).value
    const hubB = (await invoke(page, 'get_matter_hub', { matterId: secondId })).value
    if (!hubA.linked_matters?.some((l) => l.linked_matter_id === secondId)) throw new Error('the back end lacks the link on the first file')
    if (!hubB.linked_matters?.some((l) => l.linked_matter_id === matterId)) throw new Error('the back end lacks the link on the second file')
    await go(`/matters/${secondId}?tab=links`)
    await page.getByRole('link', { name: REF }).waitFor()
    await page.getByText('Sale funds purchase').waitFor()
    return true
  })

  await h.check('a tool is attached on the hub, and its card opens the tool with no way to remove it there', async () => {
    await go(`/matters/${matterId}?tab=tools`)
    // The card is headed by its mark, then its title.
    await page.getByRole('heading', { name: 'Open a tool' }).getByTestId('open-a-tool-icon').waitFor()
    const add = page.getByLabel('Add tool')
    const option = await add.locator('option').evaluateAll((os) => os.map((o) => ({ value: o.value, label: o.textContent })).find((o) => o.value))
    if (!option) throw new Error('no tool to add')
    await add.selectOption(option.value)
    const card = page.getByTestId('attached-tool').filter({ hasText: option.label })
    await card.waitFor()
    await waitFor(async () => (await matterNow(matterId)).attached_tool_ids.includes(option.value), 'the back end to list the tool')
    const href = await card.getByRole('link').getAttribute('href')
    if (!href?.endsWith(`/matters/${matterId}/overview?tool=${option.value}`)) throw new Error(`the card leads to ${href}`)
    const removers = await page.getByRole('tabpanel').getByRole('button').evaluateAll((bs) => bs.map((b) => b.getAttribute('aria-label') || b.textContent))
    if (removers.length) throw new Error(`the tools tab offers buttons: ${removers.join(', ')}`)
    const { axeViolations } = await import('./support/axe.mjs')
    const problems = await axeViolations(page, '[role="tabpanel"]')
    if (problems.length) throw new Error(problems.join('; '))
    return { pass: true, detail: option.label }
  })

  await h.check('archiving takes the file off the active register and the archived filter finds it', async () => {
    await go('/matters')
    await row(REF).waitFor()
    await row(REF).getByRole('button', { name: 'Actions' }).click()
    await page.getByRole('menuitem', { name: 'Archive' }).click()
    await page.getByRole('dialog').getByRole('button', { name: 'Archive' }).click()
    await row(REF).waitFor({ state: 'detached' })
    const m = await matterNow(matterId)
    if (m.status !== 'archived') throw new Error(`status ${m.status}`)
    await page.getByLabel('Status').selectOption('archived')
    await row(REF).waitFor()
    await page.reload({ waitUntil: 'domcontentloaded' })
    await page.getByLabel('Status').selectOption('archived')
    await row(REF).waitFor()
    return true
  })

  await h.check('the dialog finds a client from two letters, lists the name with its email, and files the new matter under the client picked', async () => {
    const first = await matterNow(matterId)
    if (!first.client_id) throw new Error('the first file has no client in the directory')
    await go('/matters')
    await page.getByRole('button', { name: 'New client' }).first().click()
    const dialog = page.getByRole('dialog')
    await dialog.getByRole('button', { name: 'Next' }).click()
    await dialog.getByLabel('Search existing client').fill(' aoi ')
    const hit = dialog.getByRole('list', { name: 'Clients found' }).getByRole('button', { name: 'Aoife Murphy · aoife@example.ie' })
    await hit.click()
    await dialog.getByRole('button', { name: 'Next' }).click()
    await dialog.getByLabel('Short title').fill('Murphy purchase of 9 Pier Lane')
    await dialog.getByRole('button', { name: 'Next' }).click()
    await dialog.getByRole('button', { name: 'Create matter' }).click()
    await page.waitForURL((url) => /#\/matters\/[^/?]+\?tab=overview/.test(url.href) && !url.href.includes(`/matters/${matterId}?`))
    const made = await matterNow(page.url().match(/#\/matters\/([^/?]+)/)[1])
    if (made.client_id !== first.client_id) throw new Error(`filed under client ${made.client_id}, not ${first.client_id}`)
    if (made.client_name !== 'Aoife Murphy') throw new Error(`client name "${made.client_name}"`)
    const clients = (await invoke(page, 'search_clients', { query: 'Aoife' })).value ?? []
    if (clients.length !== 1) throw new Error(`${clients.length} clients named Aoife: picking one made another`)
    return true
  })

  await h.check('phone width: register, hub and the (desktop-only) new-client dialog', async () => {
    await page.setViewportSize({ width: 390, height: 844 })
    await go('/matters')
    await page.getByRole('navigation', { name: 'Bottom' }).waitFor()
    await page.getByLabel('Status').selectOption('all')
    await page.getByRole('article', { name: 'Murphy sale of 3 Quay Road' }).waitFor()
    await shot('register-390x844')
    // Phones are a read-only companion: no new-client dialog is offered there.
    if (await page.getByRole('button', { name: 'New client' }).count()) throw new Error('the phone layout offers New client')
    await go(`/matters/${matterId}`)
    await page.getByRole('tab', { name: 'File' }).waitFor()
    await shot('hub-390x844')
    // The dialog itself at a narrow desktop window, just above the phone break.
    await page.setViewportSize({ width: 800, height: 844 })
    await go('/matters')
    await page.getByRole('button', { name: 'New client' }).first().click()
    await page.getByRole('dialog').getByRole('heading', { name: 'New client', exact: true }).waitFor()
    await shot('dialog-800x844')
    await page.keyboard.press('Escape')
    await page.setViewportSize({ width: 1280, height: 800 })
    return true
  })

  await h.check('a case that cannot be read shows its error in the header and in the hub, with no placeholder left pulsing', async () => {
    await go('/matters/no-such-case')
    const alerts = page.locator('main [role="alert"]')
    await waitFor(async () => (await alerts.count()) === 2, 'the error in the header and in the hub')
    const texts = (await alerts.allInnerTexts()).map((t) => t.trim())
    const pulsing = await page.locator('main .animate-pulse').count()
    const problems = []
    if (texts[0] !== texts[1] || !/no-such-case/.test(texts[0])) problems.push(`errors shown: ${texts.join(' / ')}`)
    if (pulsing) problems.push(`${pulsing} placeholders pulsing`)
    return { pass: problems.length === 0, detail: problems.join(' | ') }
  })

  await h.check('a case whose hub cannot be read says so in the hub rather than "Client file not found.", and "Try again" reads it', async () => {
    const refuse = (route) => route.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify('Database error: disk I/O error') })
    await page.route('**/invoke/get_matter_hub', refuse)
    try {
      await go(`/matters/${matterId}`)
      await page.reload()
      await page.getByTestId('hub-unread').filter({ hasText: 'The case hub could not be read: Database error: disk I/O error' }).waitFor()
      if (await page.getByText('Client file not found.').count()) throw new Error('a hub that could not be read is called a missing file')
    } finally {
      await page.unroute('**/invoke/get_matter_hub', refuse)
    }
    await page.getByTestId('hub-unread').getByRole('button', { name: 'Try again' }).click()
    await page.getByRole('tab', { name: 'File' }).waitFor()
    if (await page.getByTestId('hub-unread').count()) throw new Error('the failure stays after the hub was read')
    return true
  })

  await h.check('moving from one case to another, the second case never shows the first one\'s details while its own hub is on its way', async () => {
    await go(`/matters/${matterId}?tab=details`)
    const subject = page.getByLabel('Subject')
    await waitFor(async () => (await subject.count()) === 1 && (await subject.inputValue()) === 'Purchase of 12 Main Street, Cork', 'the first case\'s subject')
    const second = await matterNow(secondId)
    await withAnswerHeld(page, 'get_matter_hub', async ({ asked, release }) => {
      // Within the page, as a link to the other case moves it.
      await page.evaluate((id) => { location.hash = `#/matters/${id}?tab=details` }, secondId)
      await page.getByRole('heading', { name: second.title, level: 1 }).waitFor()
      await waitFor(async () => asked() > 0, 'the second case\'s hub to be asked for')
      if (await subject.count()) throw new Error(`the second case shows a subject of "${await subject.inputValue()}" before its hub came`)
      await release()
    })
    await waitFor(async () => (await subject.count()) === 1, 'the second case\'s details')
    const shown = await subject.inputValue()
    if (shown !== (second.case_profile.case_subject ?? '')) throw new Error(`the second case shows the subject "${shown}"`)
    return true
  })

  // A completion-type file has eight tabs: on a narrow desktop window they
  // stay on one row and the strip scrolls; the keyboard's End reaches the
  // last tab and brings it into view, as opening the hub on it does.
  await h.check('at 768 px the hub\'s tabs keep to one row, the strip scrolls, End (or opening on it) shows "Links", and each activity time sits at its line\'s right', async () => {
    const made = await invoke(page, 'create_matter', { input: { title: 'Kelly purchase of 8 Mill Lane', client_name: 'Róisín Kelly', profile_id: me.profileId, matter_type: 'residential_purchase', tool_ids: ['contract-for-sale'] } })
    if (!made.ok) throw new Error(`create_matter: ${made.error}`)
    await page.setViewportSize({ width: 768, height: 844 })
    try {
      await go(`/matters/${made.value.id}`)
      const strip = page.getByRole('tablist', { name: 'Case sections' })
      await strip.getByRole('tab', { name: 'Links' }).waitFor({ state: 'attached' })
      const problems = []
      const shape = await strip.evaluate((el) => ({ rows: new Set([...el.children].map((t) => Math.round(t.getBoundingClientRect().top))).size, scrolls: el.scrollWidth > el.clientWidth + 1 }))
      if (shape.rows !== 1) problems.push(`${shape.rows} rows of tabs`)
      if (!shape.scrolls) problems.push('the strip does not scroll')
      await strip.getByRole('tab', { name: 'File' }).focus()
      await page.keyboard.press('End')
      const links = strip.getByRole('tab', { name: 'Links' })
      await waitFor(async () => (await links.getAttribute('aria-selected')) === 'true', 'End to select "Links"')
      // The strip is scrolled to the newly active tab once the selection is drawn, not with it.
      const linksInView = () => links.evaluate((t) => { const r = t.getBoundingClientRect(), b = t.parentElement.getBoundingClientRect(); return r.left >= b.left - 1 && r.right <= b.right + 1 })
      const inView = await waitFor(linksInView, '"Links" to be scrolled into view after End').catch(() => false)
      if (!inView) problems.push('"Links" is selected but out of view')
      // Opened straight on its last tab, the strip starts scrolled to show it.
      await go(`/matters/${made.value.id}?tab=links`)
      await page.reload()
      await waitFor(async () => (await links.getAttribute('aria-selected')) === 'true', 'the hub to open on "Links"')
      const shown = await waitFor(linksInView, '"Links" to be scrolled into view').catch(() => false)
      if (!shown) problems.push('opened on "Links", the strip does not show it')
      // The File tab's activity: each summary at the left, its time at the right of the same line.
      await strip.getByRole('tab', { name: 'File' }).click()
      const rows = page.getByTestId('activity-row')
      await rows.first().waitFor()
      const misplaced = await rows.evaluateAll((lis) => lis.filter((li) => {
        const [what, when] = li.children
        const a = what.getBoundingClientRect(), b = when.getBoundingClientRect(), box = li.getBoundingClientRect()
        return Math.abs(a.top - b.top) > 1 || Math.abs(b.right - box.right) > 1
      }).map((li) => li.innerText.replace(/\n/g, ' / ')))
      if (misplaced.length) problems.push(`activity times not at the right: ${misplaced.join('; ')}`)
      return { pass: problems.length === 0, detail: problems.join(' | ') }
    } finally {
      await page.setViewportSize({ width: 1280, height: 800 })
    }
  })

  await h.check('the overview of a matter with title defects, farm and time billing shows the three cards with their figures', async () => {
    // Switching tools on is the master's: the master signs in for this one.
    await page.getByRole('complementary').getByRole('button', { name: 'Switch profile' }).click()
    await h.signInMaster()
    const master = (await invoke(page, 'get_current_session')).value
    const settings = (await invoke(page, 'get_settings', {})).value
    const enabled = { ...(settings.tools?.enabled ?? {}), 'agricultural-farm': true, 'time-billing': true, 'title-defects-resolver': true }
    const on = await invoke(page, 'save_settings', { settings: { ...settings, tools: { ...settings.tools, enabled } } })
    if (!on.ok) throw new Error(`save_settings: ${on.error}`)
    const made = await invoke(page, 'create_matter', { input: { title: 'Farm at Ballyduff', reference: 'AG-1', client_name: 'Pádraig Ó Súilleabháin', profile_id: master.profileId, matter_type: 'commercial_property', tool_ids: ['title-defects-resolver', 'agricultural-farm', 'time-billing'] } })
    if (!made.ok) throw new Error(`create_matter: ${made.error}`)
    const id = made.value.id
    for (const c of ['tdr_load_sample_data', 'aft_load_sample_data', 'trb_load_sample_data']) {
      const r = await invoke(page, c, { matterId: id })
      if (!r.ok) throw new Error(`${c}: ${r.error}`)
    }
    // The figures as each tool counts them, from what the back end holds.
    const count = (list, test) => list.filter(test).length
    const tdr = (await invoke(page, 'tdr_get_detail', { matterId: id })).value.defects
    const tdrOpen = tdr.filter((d) => d.status === 'open' || d.status === 'investigating')
    const aft = (await invoke(page, 'aft_get_detail', { matterId: id })).value.defects
    const wip = (await invoke(page, 'trb_get_matter_wip', { matterId: id })).value
    const line = (critical, high, open) => [critical > 0 ? `${critical} critical` : null, high > 0 ? `${high} high` : null, open > 0 ? `${open} open defect${open === 1 ? '' : 's'}` : null].filter(Boolean)
    const want = {
      'tdr-risk-card': line(count(tdrOpen, (d) => d.risk_level === 'critical'), count(tdrOpen, (d) => d.risk_level === 'high'), tdrOpen.length),
      'aft-risk-card': line(count(aft, (d) => d.risk_level === 'critical'), count(aft, (d) => d.risk_level === 'high'), count(aft, (d) => d.status !== 'resolved' && d.status !== 'waived')),
    }
    const euro = new Intl.NumberFormat('en-IE', { style: 'currency', currency: 'EUR' }).format(wip.unbilled_total_cents / 100)
    if (wip.unbilled_total_cents <= 0 || want['tdr-risk-card'].length === 0 || want['aft-risk-card'].length === 0) throw new Error(`the samples give nothing to show: ${JSON.stringify({ want, wip })}`)
    await page.reload()
    await go(`/matters/${id}`)
    const cards = page.getByTestId('hub-tool-cards')
    const problems = []
    for (const [testId, parts] of Object.entries(want)) {
      const card = cards.getByTestId(testId)
      await card.waitFor()
      const text = await card.innerText()
      for (const p of parts) if (!text.includes(p)) problems.push(`${testId} lacks "${p}": ${text}`)
    }
    await cards.getByTestId('tdr-risk-card').getByText('Title risk').waitFor()
    await cards.getByTestId('aft-risk-card').getByText('Farm transaction').waitFor()
    // The high-risk count is orange, whatever default a badge carries.
    for (const testId of Object.keys(want)) {
      const high = cards.getByTestId(testId).getByText(/^\d+ high$/)
      if ((await high.count()) === 0) continue
      const off = await paintedLike(high, { background: 'bg-orange-700', text: 'text-white' })
      if (off) problems.push(`${testId}'s high badge: ${off}`)
    }
    if ((await cards.getByText(/^\d+ high$/).count()) === 0) problems.push('no card shows a high-risk badge')
    const wipCard = cards.getByTestId('trb-hub-wip-card')
    await wipCard.getByText(`WIP ${euro}`, { exact: false }).waitFor()
    const minutes = wip.unbilled_minutes
    const time = minutes < 60 ? `${minutes}m` : minutes % 60 === 0 ? `${Math.floor(minutes / 60)}h` : `${Math.floor(minutes / 60)}h ${minutes % 60}m`
    await wipCard.getByText(`${time} unbilled`).waitFor()
    const links = { 'Open resolver': `/matters/${id}/overview?tool=title-defects-resolver`, 'Open farm suite': `/matters/${id}/overview?tool=agricultural-farm`, 'Start timer': `/matters/${id}/timer?tool=time-billing`, 'Open billing': `/matters/${id}/overview?tool=time-billing` }
    for (const [name, to] of Object.entries(links)) {
      const href = await cards.getByRole('link', { name }).getAttribute('href')
      if (href !== `#${to}`) problems.push(`${name} goes to ${href}`)
    }
    const { axeViolations } = await import('./support/axe.mjs')
    problems.push(...(await axeViolations(page, '[data-testid="hub-tool-cards"]')))
    overviewMatter = id
    return { pass: problems.length === 0, detail: problems.join(' | ') }
  })

  await h.check('the overview cards come in the order title risk, farm transaction, work in progress, client account balance', async () => {
    if (!overviewMatter) throw new Error('no matter from the check before')
    const settings = (await invoke(page, 'get_settings', {})).value
    await invoke(page, 'save_settings', { settings: { ...settings, tools: { ...settings.tools, enabled: { ...settings.tools.enabled, 'client-account': true } } } })
    const attached = await invoke(page, 'attach_matter_tool', { input: { matter_id: overviewMatter, tool_id: 'client-account' } })
    if (!attached.ok) throw new Error(`attach_matter_tool: ${attached.error}`)
    await page.reload()
    await go(`/matters/${overviewMatter}`)
    const cards = page.getByTestId('hub-tool-cards')
    const want = ['tdr-risk-card', 'aft-risk-card', 'trb-hub-wip-card', 'ca-balance-card']
    // Each card draws when its own tool's figures arrive, in any order on a
    // busy machine: the order is read once all four are on the page.
    for (const card of want) await cards.getByTestId(card).waitFor()
    const order = await cards.evaluate((el) => [...el.children].map((c) => c.getAttribute('data-testid')))
    return { pass: JSON.stringify(order) === JSON.stringify(want), detail: order.join(', ') }
  })

  await h.check('the hub names tools and fields by their labels: the activity, the autofill source and the page scanned whole', async () => {
    await go(`/matters/${overviewMatter}`)
    const activity = page.getByTestId('activity-row')
    await activity.first().waitFor()
    const rows = await activity.allInnerTexts()
    const problems = []
    if (!rows.some((r) => r.startsWith('Tool attached: Client Account'))) problems.push(`no "Tool attached: Client Account" in ${rows.join(' / ')}`)
    const autofill = page.getByTestId('hub-autofill-panel')
    await autofill.getByText('Matter autofill source').waitFor()
    await autofill.getByText('Matter reference', { exact: true }).waitFor()
    // The whole page, code blocks included: no tool id, field key or record id.
    const tools = Object.keys((await invoke(page, 'get_settings', {})).value.tools.enabled)
    const codes = [...tools, 'official-forms', 'client-portal', 'matter_reference', 'purchase_price', 'client_name', 'client_upload', 'client_signed']
    const text = await page.locator('main').innerText()
    for (const code of codes) if (new RegExp(`(^|[^\\w-])${code}($|[^\\w-])`).test(text)) problems.push(`the page shows "${code}"`)
    const id = text.match(/[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}|\b[0-9a-f]{8}(?:-[0-9a-f]{0,4})?…/i)
    if (id) problems.push(`the page shows the id "${id[0]}"`)
    return { pass: problems.length === 0, detail: problems.join(' | ') }
  })

  await h.check('at phone width the activity rows keep their times and texts inside their card', async () => {
    await page.setViewportSize({ width: 360, height: 780 })
    await go(`/matters/${overviewMatter}`)
    await page.getByTestId('activity-row').first().waitFor()
    const wide = await page.getByTestId('activity-row').evaluateAll((rows) => rows.flatMap((r) => {
      const box = r.closest('section').getBoundingClientRect()
      return [...r.children].filter((c) => c.getBoundingClientRect().right > box.right + 0.5 || c.scrollWidth > c.clientWidth + 1).map((c) => c.textContent)
    }))
    await page.setViewportSize({ width: 1280, height: 800 })
    return { pass: wide.length === 0, detail: wide.join(' | ') }
  })

  // The hub hands the page up to fifty entries; the file tab keeps to the ten newest.
  await h.check('"Recent activity" lists the ten newest of a busy file\'s entries, newest first', async () => {
    const session = (await invoke(page, 'get_current_session')).value
    const make = async (input) => {
      const made = await invoke(page, 'create_matter', { input: { profile_id: session.profileId, matter_type: 'residential_purchase', ...input } })
      if (!made.ok) throw new Error(`create_matter: ${made.error}`)
      return made.value.id
    }
    const busy = await make({ title: 'Doyle purchase of 3 Bridge Street' })
    const other = await make({ title: 'Doyle sale of 9 Canal Walk', reference: 'DOY-9' })
    for (let i = 0; i < 6; i++) {
      for (const command of ['attach_matter_tool', 'detach_matter_tool']) {
        const done = await invoke(page, command, { input: { matter_id: busy, tool_id: 'title-defects-resolver' } })
        if (!done.ok) throw new Error(`${command}: ${done.error}`)
      }
    }
    const linked = await invoke(page, 'create_matter_link', { input: { matter_id: busy, linked_matter_id: other, link_type: 'related', profile_id: session.profileId } })
    if (!linked.ok) throw new Error(`create_matter_link: ${linked.error}`)
    const held = (await invoke(page, 'get_matter_hub', { matterId: busy })).value.recent_activity
    if (held.length <= 10) throw new Error(`the hub holds only ${held.length} entries`)
    await go(`/matters/${busy}`)
    const rows = page.getByTestId('activity-row')
    await rows.first().filter({ hasText: 'Linked to case: DOY-9' }).waitFor()
    const shown = await rows.allInnerTexts()
    return { pass: shown.length === 10, detail: `${held.length} held, ${shown.length} shown` }
  })

  await h.check('at phone width the read-only companion overview still shows the tool summary cards', async () => {
    await page.setViewportSize({ width: 390, height: 844 })
    try {
      await go(`/matters/${overviewMatter}`)
      await page.getByText('Read-only companion view').waitFor()
      const cards = page.getByTestId('hub-tool-cards')
      for (const card of ['tdr-risk-card', 'aft-risk-card', 'trb-hub-wip-card', 'ca-balance-card']) await cards.getByTestId(card).waitFor()
      return true
    } finally {
      await page.setViewportSize({ width: 1280, height: 800 })
    }
  })

  await h.check('with a tool switched off, the Tools tab still counts every attached tool while its card lists only the tools switched on', async () => {
    const settings = (await invoke(page, 'get_settings', {})).value
    const attached = (await invoke(page, 'get_matter_hub', { matterId: overviewMatter })).value.attached_tools.length
    const off = await invoke(page, 'save_settings', { settings: { ...settings, tools: { ...settings.tools, enabled: { ...settings.tools.enabled, 'time-billing': false } } } })
    if (!off.ok) throw new Error(`save_settings: ${off.error}`)
    try {
      // The page reads the settings once: it is loaded afresh to see the tool off.
      await go(`/matters/${overviewMatter}?tab=tools`)
      await page.reload()
      const listed = `${attached - 1} tool${attached - 1 === 1 ? '' : 's'} on this case`
      await page.getByText(listed, { exact: true }).waitFor()
      const badge = await page.locator('#hub-tab-tools').textContent()
      const cards = await page.getByTestId('attached-tool').allTextContents()
      const ok = badge === `Tools${attached}` && cards.length === attached - 1 && !cards.some((c) => c.includes('Time'))
      return { pass: ok, detail: `tab "${badge}", ${attached} attached, cards ${JSON.stringify(cards.map((c) => c.slice(0, 30)))}` }
    } finally {
      const back = await invoke(page, 'save_settings', { settings })
      if (!back.ok) throw new Error(`save_settings: ${back.error}`)
    }
  })

  await h.check('the page head carries the touch icon and the theme colour, and the icon is served', async () => {
    // The address as the page resolves it (the build writes it relative to the page).
    const head = await page.evaluate(() => {
      const link = document.querySelector('link[rel="apple-touch-icon"]')
      return { icon: link ? new URL(link.href).pathname : null, theme: document.querySelector('meta[name="theme-color"]')?.getAttribute('content') ?? null }
    })
    const served = await page.evaluate(async (href) => {
      if (!href) return 'no icon'
      const r = await fetch(href)
      return `${r.status} ${r.headers.get('content-type')} ${(await r.arrayBuffer()).byteLength}`
    }, head.icon)
    const ok = head.icon === '/brand/qbr-logo.png' && head.theme === '#002B5B' && /^200 image\/png [1-9]/.test(served)
    return { pass: ok, detail: `${JSON.stringify(head)} ${served}` }
  })

  h.recordPageErrors()
})
