#!/usr/bin/env node
// Browser test of the contract for sale tool on a fresh data folder: a
// solicitor opens a new purchase's contract (the firm already named as the
// purchaser's solicitors, the fifteen searches pending), is refused a
// contract export while the contract is incomplete (its searches summary
// going out all the same), edits every section of
// the form (two edits within the autosave's pause going out as one save, the
// page's heading taking the typed address),
// chooses, orders and writes special conditions (editing only the firm's own,
// in place), works the searches checklist, previews and compares the
// contract (a preview or a template look-up that fails said with its
// reason, and so the case file's facts above the workspace), exports its
// documents into
// the firm's export folder (downloaded, as a plain browser reaches no folder
// on this computer) and, as the window, into a folder picked, and puts the
// firm's own Word template in and out of use, and at last loads the sample
// (the page's heading following the case file's new title). Each step checks
// the back end too.
// Ends with `N passed, N failed`.
//
//   TOLLBRAE_BIN=/path/to/tollbrae node e2e/contract-for-sale.mjs
import { existsSync, mkdirSync } from 'node:fs'
import path from 'node:path'
import { downloadsOf, sameAsWritten } from './support/downloads.mjs'
import { Harness, waitFor } from './support/harness.mjs'

const h = new Harness('contract-for-sale', { totalLimitMs: 300_000 })
const ADDRESS = '12 Main St., Dublin 4'

await h.main(async () => {
  const page = await h.open()
  await h.skipFirstRun()
  await h.signInSolicitor()
  const me = (await h.invoke('get_current_session')).value
  const missing = await h.commandsMissing(['cfs_get_matter', 'cfs_save_matter', 'cfs_export_document'])
  if (missing.length) {
    h.skip('contract workspace', `the back end lacks ${missing.join(', ')}`)
    return
  }
  const created = await h.invoke('create_matter', {
    input: { title: 'Purchase', profile_id: me?.profileId, matter_type: 'residential_purchase', tool_ids: ['contract-for-sale'] },
  })
  h.record('a matter using the contract tool exists', created.ok, created.error ?? '')
  const matterId = created.value?.id
  const stored = async () => (await h.invoke('cfs_get_matter', { matterId })).value
  const saves = []
  page.on('request', (r) => { if (r.url().includes('/invoke/cfs_save_matter')) saves.push(r.postData()) })

  const workspace = page.getByTestId('contract-workspace')
  const tab = (name) => workspace.getByRole('navigation', { name: 'Tool sections' }).getByRole('link', { name, exact: true })
  const section = (name) => workspace.getByRole('tab', { name, exact: true })
  const field = (label) => workspace.getByLabel(label, { exact: true })
  const allSaved = () => workspace.getByText('All changes saved').waitFor()
  const outDir = path.join(h.workDir, 'exports')
  mkdirSync(outDir, { recursive: true })
  // A plain browser is asked for no path: it cannot reach this computer's folders.
  const prompt = page.getByTestId('path-prompt')
  const noPathAsked = async () => {
    if (await prompt.count()) throw new Error('a path was asked for')
  }
  const askWhere = () => workspace.getByLabel('Ask where to save (otherwise the firm\'s export folder)')
  // As the desktop window, whose folder picker answers `answers` in turn.
  const asWindow = async (answers) => {
    h.setDialogAnswers(answers)
    await h.actAsWindow()
    await page.reload({ waitUntil: 'domcontentloaded' })
    await workspace.getByTestId('contract-export').waitFor()
  }
  const asBrowser = async () => {
    await h.actAsWindow(false)
    await page.reload({ waitUntil: 'domcontentloaded' })
    await workspace.getByTestId('contract-export').waitFor()
  }
  const firm = (await h.invoke('get_settings', {})).value.firm.firm_name

  await h.check('a new purchase\'s contract opens with the firm as the purchaser\'s solicitors and the searches pending', async () => {
    await h.goto(`/matters/${matterId}/overview?tool=contract-for-sale`)
    await workspace.getByTestId('contract-overview').waitFor()
    await workspace.getByTestId('contract-search-counts').getByText('Outstanding').waitFor()
    const counts = await workspace.getByTestId('contract-search-counts').innerText()
    if (!/0\s*Complete\s*15\s*Outstanding\s*0\s*N\/A/.test(counts)) throw new Error(counts)
    await workspace.getByTestId('contract-validation').getByText('At least one seller name is required.').waitFor()
    const c = await stored()
    if (c.data.searches.length !== 15 || c.summary.status !== 'draft') throw new Error(JSON.stringify(c.summary))
    const { vendor, purchaser } = c.data.solicitors
    if (purchaser.firmName !== firm || vendor.firmName !== '') throw new Error(JSON.stringify(c.data.solicitors))
    await h.shot('contract-overview-new')
    return { pass: true, detail: `purchaser's solicitors: "${purchaser.firmName}"` }
  })

  // The case file's facts under their fields' names, the library's
  // conditions under the names of their categories.
  await h.check('the case file banner names its facts by their fields and the library its categories in words', async () => {
    const other = await h.invoke('create_matter', {
      input: { title: 'Purchase of 3 Elm Row', reference: 'CFS-7', client_name: 'Aoife Brennan', profile_id: me?.profileId, matter_type: 'residential_purchase', tool_ids: ['contract-for-sale'] },
    })
    if (!other.ok) throw new Error(other.error)
    await h.goto(`/matters/${other.value.id}/conditions?tool=contract-for-sale`)
    try {
      const banner = page.getByTestId('matter-context-banner')
      await banner.getByText('matter reference:', { exact: true }).waitFor()
      await banner.getByText('client name:', { exact: true }).waitFor()
      const names = await banner.locator('.font-mono').allInnerTexts()
      if (names.join('|') !== 'matter reference:|client name:') throw new Error(`the banner's field names: ${names.join(', ')}`)
      const categories = await workspace.getByTestId('contract-library-category').allInnerTexts()
      for (const label of ['BER', 'Financial', 'Planning']) if (!categories.includes(label)) throw new Error(`the library's categories: ${categories.join(', ')}`)
      for (const code of ['ber', 'financial', 'planning', 'possession']) if (categories.includes(code)) throw new Error(`the library shows the code "${code}"`)
      return true
    } finally {
      // The checks after this one work on the first matter.
      await h.goto(`/matters/${matterId}/overview?tool=contract-for-sale`)
      await workspace.getByTestId('contract-overview').waitFor()
    }
  })

  // Facts the case file could not give are said in the banner's place, with
  // the reason: no banner at all would read as a case file with nothing in
  // it. "Try again" reads them again.
  await h.check('case file facts that cannot be read are said with the reason in the banner\'s place, and "Try again" shows them', async () => {
    const reason = 'Database error: disk I/O error'
    const refuse = (r) => r.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify(reason) })
    await page.route('**/invoke/ft_list_available_fields', refuse)
    try {
      await h.goto(`/matters/${matterId}/overview?tool=contract-for-sale`)
      // Read afresh: the facts this page read already would be shown.
      await page.reload()
      await h.signInIfAsked()
      const failed = page.getByTestId('matter-context-banner-failed')
      await failed.waitFor()
      const said = (await failed.getByRole('alert').innerText()).trim()
      const banners = await page.getByTestId('matter-context-banner').count()
      if (said !== `The case file's facts could not be read: ${reason}` || banners) throw new Error(`says ${JSON.stringify(said)}, banners shown ${banners}`)
      await page.unroute('**/invoke/ft_list_available_fields', refuse)
      await failed.getByRole('button', { name: 'Try again' }).click()
      await page.getByTestId('matter-context-banner').getByText('matter reference:', { exact: true }).waitFor()
      await failed.waitFor({ state: 'detached' })
      await workspace.getByTestId('contract-overview').waitFor()
      return true
    } finally {
      await page.unroute('**/invoke/ft_list_available_fields', refuse)
    }
  })

  await h.check('a contract export is refused in the browser while the contract has errors', async () => {
    await tab('Export').click()
    await page.waitForURL(/\/export\?tool=contract-for-sale/)
    await workspace.getByRole('button', { name: 'Export Contract for Sale (PDF)' }).click()
    await h.toast('At least one seller name is required.').waitFor()
    await noPathAsked()
    const history = (await h.invoke('cfs_list_exports', { matterId })).value
    if (history.length !== 0) throw new Error(JSON.stringify(history))
    return true
  })

  await h.check('the searches summary of the same contract is exported all the same, named for a contract with no address', async () => {
    await h.dismissToasts()
    const made = await downloadsOf(page, 'cfs_export_document', () => workspace.getByRole('button', { name: 'Export Searches Outstanding Summary (PDF)' }).click())
    const [name] = sameAsWritten(made, 'the searches summary')
    if (name !== 'searches_contract.pdf') throw new Error(`downloaded ${name}`)
    await h.toast('Exported to searches_contract.pdf').waitFor()
    const history = (await h.invoke('cfs_list_exports', { matterId })).value
    if (history.map((e) => e.exportType).join() !== 'searches_pdf') throw new Error(JSON.stringify(history))
    await h.dismissToasts()
    return true
  })

  await h.check('the tab bar says the contract is saved once it opens, and saving from an edit until its save answers', async () => {
    await page.reload({ waitUntil: 'domcontentloaded' })
    await workspace.getByTestId('contract-export').waitFor()
    await allSaved()
    await tab('Form').click()
    await page.waitForURL(/\/form\?tool=contract-for-sale/)
    await field('Phone').fill('091 555 0101')
    await workspace.getByText('Saving…', { exact: true }).waitFor()
    if (await workspace.getByText('Unsaved changes').count()) throw new Error('the tab bar says "Unsaved changes" while the edit waits')
    await allSaved()
    await waitFor(async () => (await stored()).data.sellers[0].phone === '091 555 0101', 'the phone to be saved')
    return true
  })

  await h.check('an emptied reference box saves the reference the matter already has', async () => {
    await tab('Overview').click()
    await page.waitForURL(/\/overview\?tool=contract-for-sale/)
    const kept = (await h.invoke('get_matter', { id: matterId })).value.reference
    if (!kept || await field('Reference number').inputValue() !== kept) throw new Error(`the box shows "${await field('Reference number').inputValue()}" for "${kept}"`)
    const before = saves.length
    await field('Reference number').fill('')
    await workspace.getByText('Saving…', { exact: true }).waitFor()
    await allSaved()
    if (saves.length - before !== 1) throw new Error(`${saves.length - before} saves`)
    const sent = JSON.parse(saves.at(-1)).referenceNumber
    if (sent !== null) throw new Error(`the save sent the reference ${JSON.stringify(sent)}`)
    const m = (await h.invoke('get_matter', { id: matterId })).value
    if (m.reference !== kept) throw new Error(`the matter's reference is now "${m.reference}"`)
    await waitFor(async () => (await field('Reference number').inputValue()) === kept, 'the box to show the kept reference')
    return true
  })

  await h.check('the parties are edited with autosave; two quick edits go out as one save', async () => {
    await tab('Form').click()
    await page.waitForURL(/\/form\?tool=contract-for-sale/)
    const before = saves.length
    await field('Full name').fill('Aoife Brennan')
    await field('Address').fill('1 Main Street, Galway')
    await allSaved()
    await waitFor(async () => (await stored()).data.sellers[0].fullName === 'Aoife Brennan', 'the seller to be saved')
    if (saves.length - before !== 1) throw new Error(`${saves.length - before} saves`)
    await workspace.getByRole('button', { name: 'Add party' }).click()
    await workspace.getByLabel('Full name').nth(1).fill('Brian Brennan')
    await workspace.getByLabel('Capacity').nth(1).selectOption('trustee')
    await section('Buyers').click()
    await field('Full name').fill('Cian Walsh')
    await allSaved()
    const d = (await stored()).data
    if (d.sellers.length !== 2 || d.sellers[1].capacity !== 'trustee' || d.buyers[0].fullName !== 'Cian Walsh' || 'capacity' in d.buyers[0] && d.buyers[0].capacity) throw new Error(JSON.stringify([d.sellers, d.buyers]))
    return true
  })

  await h.check('a seller stored with no capacity shows none until one is chosen', async () => {
    const c = await stored()
    c.data.sellers[1].capacity = null
    const saved = await h.invoke('cfs_save_matter', { matterId, data: c.data, referenceNumber: null, status: null })
    if (!saved.ok) throw new Error(saved.error)
    await page.reload({ waitUntil: 'domcontentloaded' })
    await section('Sellers').click()
    const capacity = workspace.getByLabel('Capacity').nth(1)
    await workspace.getByLabel('Full name').nth(1).waitFor()
    if (await workspace.getByLabel('Full name').nth(1).inputValue() !== 'Brian Brennan') throw new Error('the second seller is not shown')
    const shown = await capacity.evaluate((el) => el.options[el.selectedIndex]?.text ?? '')
    if (shown !== '—') throw new Error(`the capacity shows "${shown}"`)
    await capacity.selectOption('trustee')
    await allSaved()
    await waitFor(async () => (await stored()).data.sellers[1].capacity === 'trustee', 'the chosen capacity to be saved')
    return true
  })

  await h.check('the property, its lease and its energy rating are edited', async () => {
    await section('Property').click()
    await field('Property address').fill(ADDRESS)
    await field('Property type').selectOption('Apartment')
    await field('Tenure').selectOption('leasehold')
    await field('Lessor name').fill('Quay Estates Ltd')
    await field('Ground rent').fill('250')
    await field('Payment frequency').selectOption('annual')
    await field('Folio 1').fill('DN12345F')
    await field('Rating').fill('B2')
    await field('Property description').fill('Two-bed apartment')
    await allSaved()
    let p = (await stored()).data.property
    if (p.address !== ADDRESS || p.propertyType !== 'Apartment' || p.leasehold?.lessorName !== 'Quay Estates Ltd' || p.leasehold?.groundRentAmount !== 250 || p.ber?.rating !== 'B2' || p.folios[0].folioNumber !== 'DN12345F') throw new Error(JSON.stringify(p))
    // The save titles the case file after the address: the page's heading follows without a reload.
    await waitFor(async () => (await page.getByRole('heading', { level: 1 }).innerText()) === ADDRESS, `the page's heading to read "${ADDRESS}"`)
    await field('Tenure').selectOption('freehold')
    if (await field('Lessor name').count()) throw new Error('the lease box stays')
    await allSaved()
    p = (await stored()).data.property
    if (p.tenure !== 'freehold' || p.leasehold) throw new Error(JSON.stringify(p.leasehold))
    await h.shot('contract-form-property')
    return true
  })

  await h.check('the transaction, the solicitors and the optional sections are edited', async () => {
    await section('Transaction').click()
    await field('Purchase price').fill('350000')
    await field('Deposit amount').fill('35000')
    await field('Proposed completion date').fill('2026-03-10')
    await field('Keys / possession arrangements').fill('Keys with the agent')
    await section('Solicitors').click()
    await workspace.getByLabel('Firm name').nth(0).fill('Kilbride & Co')
    await workspace.getByLabel('Firm name').nth(1).fill('Harbour Solicitors')
    await field('Handling solicitor (optional)').fill('M. Daly')
    await section('Optional').click()
    await field('Insurance arrangements').fill('Vendor insures to completion')
    await workspace.getByRole('button', { name: 'Add', exact: true }).click()
    await field('Description').fill('Service charge')
    await field('Amount').fill('1200')
    await field('Paid by').selectOption('purchaser')
    await workspace.getByTestId('contract-stamp-duty').getByText('Based on').waitFor()
    await allSaved()
    const c = await stored()
    const d = c.data
    const got = [d.transaction.purchasePrice, d.transaction.deposit.amount, d.transaction.proposedCompletionDate, d.solicitors.purchaser.firmName, d.solicitors.handlingSolicitor, d.optional.insurance, d.optional.apportionments[0]?.paidBy, d.optional.apportionments[0]?.amount]
    if (JSON.stringify(got) !== JSON.stringify([350000, 35000, '2026-03-10', 'Harbour Solicitors', 'M. Daly', 'Vendor insures to completion', 'purchaser', 1200])) throw new Error(JSON.stringify(got))
    return { pass: true, detail: `completion ${c.summary.completionPct}%; stamp duty panel: ${await workspace.getByTestId('contract-stamp-duty').innerText()}`.replace(/\s+/g, ' ') }
  })

  await h.check('each firm of solicitors is asked for its name, address, DX, phone and email in that order', async () => {
    await section('Solicitors').click()
    for (const side of ['vendor', 'purchaser']) {
      const boxes = workspace.locator(`[id^="cfs-${side}-solicitor-"]:is(input, textarea)`)
      await boxes.first().waitFor()
      const order = await boxes.evaluateAll((els) => els.map((e) => e.id.replace(/^cfs-\w+-solicitor-/, '')))
      if (JSON.stringify(order) !== JSON.stringify(['name', 'address', 'dx', 'phone', 'email'])) throw new Error(`${side}: ${order.join(', ')}`)
    }
    return true
  })

  await h.check('conditions are chosen from the library, refused twice, reordered and written', async () => {
    await tab('Conditions').click()
    await page.waitForURL(/\/conditions\?tool=contract-for-sale/)
    for (const t of ['Vacant Possession', 'BER Certificate', 'Insurance']) {
      await workspace.getByRole('button', { name: `Add ${t}`, exact: true }).click()
    }
    await workspace.getByRole('button', { name: 'Add Insurance', exact: true }).click()
    await h.toast('Already selected').waitFor()
    const items = workspace.getByTestId('contract-selected-item')
    await waitFor(async () => (await items.count()) === 3, 'three selected conditions')
    // The drag goes through the list's own drag handlers with one shared
    // DataTransfer (headless Chromium does not start a native drag from
    // synthetic mouse moves reliably).
    const transfer = await page.evaluateHandle(() => new DataTransfer())
    await items.nth(2).dispatchEvent('dragstart', { dataTransfer: transfer })
    await items.nth(0).dispatchEvent('dragover', { dataTransfer: transfer })
    await items.nth(0).dispatchEvent('drop', { dataTransfer: transfer })
    await items.nth(2).dispatchEvent('dragend', { dataTransfer: transfer })
    await waitFor(async () => (await items.first().innerText()).includes('Insurance'), 'the third condition to move to the top')
    // The four toasts just raised stack over the top right of the page, where
    // the move buttons are, and slide as they stack, go or open under the
    // pointer: a click let through as one lands on the toast instead.
    await h.dismissToasts()
    await workspace.getByRole('button', { name: 'Move BER Certificate up' }).click()
    const shownOrder = async () => (await items.allInnerTexts()).map((t) => t.match(/^\d+\. (.+)$/m)?.[1])
    await waitFor(async () => JSON.stringify(await shownOrder()) === JSON.stringify(['Insurance', 'BER Certificate', 'Vacant Possession']), 'BER Certificate to move up to second')
    await workspace.getByRole('button', { name: 'New custom condition' }).click()
    const dialog = page.getByRole('dialog')
    await dialog.getByLabel('Title').fill('Access')
    await dialog.getByLabel('Category').fill('title')
    await dialog.getByLabel('Condition text').fill('Right of way to {{PROPERTY_ADDRESS}}.')
    await dialog.getByRole('button', { name: 'Save' }).click()
    await h.toast('Condition added').waitFor()
    await workspace.getByLabel('Free-text special conditions').fill('Bespoke: no fence works.')
    await allSaved()
    const sc = (await stored()).data.specialConditions
    const order = sc.selected.map((c) => `${c.sortOrder}:${c.title}:${c.isCustom}`)
    if (JSON.stringify(order) !== JSON.stringify(['0:Insurance:false', '1:BER Certificate:false', '2:Vacant Possession:false', '3:Access:true']) || sc.freeText !== 'Bespoke: no fence works.') throw new Error(JSON.stringify(order))
    await h.shot('contract-conditions')
    return true
  })

  // The library's own conditions are the firm's to edit, the built-in ones
  // only to add; an edit changes that condition in place (sent with its id)
  // and not the copy a contract already holds.
  await h.check('only the firm\'s own conditions can be edited, in place, leaving the contract\'s copy as chosen', async () => {
    const library = workspace.getByTestId('contract-library')
    await library.getByRole('button', { name: 'Edit Access', exact: true }).waitFor()
    for (const t of ['BER Certificate', 'Insurance', 'Vacant Possession']) {
      await library.getByRole('button', { name: `Add ${t}`, exact: true }).waitFor()
      if (await library.getByRole('button', { name: `Edit ${t}`, exact: true }).count()) throw new Error(`the built-in "${t}" offers editing`)
    }
    await library.getByRole('button', { name: 'Edit Access', exact: true }).click()
    const dialog = page.getByRole('dialog')
    await dialog.getByRole('heading', { name: 'Edit condition' }).waitFor()
    await dialog.getByLabel('Condition text').fill('Right of way over the lane.')
    await dialog.getByRole('button', { name: 'Save' }).click()
    await dialog.waitFor({ state: 'hidden' })
    const access = library.getByTestId('contract-library-item').filter({ hasText: 'Access' })
    await waitFor(async () => (await access.count()) === 1 && (await access.innerText()).includes('Right of way over the lane.'), 'the edited condition in the library')
    const mine = (await h.invoke('cfs_list_special_conditions')).value.filter((c) => c.title === 'Access')
    if (mine.length !== 1 || mine[0].bodyText !== 'Right of way over the lane.' || mine[0].isSystem) throw new Error(JSON.stringify(mine))
    const copy = (await stored()).data.specialConditions.selected.find((c) => c.title === 'Access')
    if (copy?.text !== 'Right of way to {{PROPERTY_ADDRESS}}.' || copy.conditionId !== mine[0].id) throw new Error(JSON.stringify(copy))
    return true
  })

  await h.check('searches are marked done with notes, then all complete', async () => {
    await tab('Searches').click()
    await page.waitForURL(/\/searches\?tool=contract-for-sale/)
    await workspace.getByLabel('Status of Land Registry folio search').selectOption('complete')
    await workspace.getByLabel('Notes for Planning search').fill('Permission ref 123')
    await workspace.getByLabel('Status of Planning search').selectOption('na')
    await workspace.getByTestId('contract-search-badges').getByText('13 outstanding').waitFor()
    await allSaved()
    let s = (await stored()).data.searches
    if (s[0].status !== 'complete' || s[1].status !== 'na' || s[1].notes !== 'Permission ref 123') throw new Error(JSON.stringify(s.slice(0, 2)))
    await workspace.getByLabel('Show').selectOption('complete')
    await waitFor(async () => (await workspace.getByTestId('contract-search-item').count()) === 1, 'one complete item shown')
    await workspace.getByLabel('Show').selectOption('all')
    await workspace.getByRole('button', { name: 'Mark all complete' }).click()
    await workspace.getByTestId('contract-search-badges').getByText('15 complete').waitFor()
    await allSaved()
    s = (await stored()).data.searches
    if (s.some((i) => i.status !== 'complete')) throw new Error('not all complete')
    return true
  })

  await h.check('the preview shows the stored contract', async () => {
    await tab('Preview').click()
    const frame = workspace.locator('iframe[title="Contract preview"]')
    await frame.waitFor()
    const html = await frame.getAttribute('srcdoc')
    for (const part of ['CONTRACT FOR SALE', 'Aoife Brennan (beneficial owner) and Brian Brennan (trustee)', '1. Insurance', 'Bespoke: no fence works.'])
      if (!html.includes(part)) throw new Error(`preview lacks ${part}`)
    await h.shot('contract-preview')
    return true
  })

  await h.check('the comparison lists the vendor\'s changes', async () => {
    await tab('Compare').click()
    await workspace.getByTestId('contract-diff-count').filter({ hasText: '4 items' }).waitFor()
    for (const label of ['Completion date', 'Deposit', 'Balance due', 'Special conditions'])
      await workspace.getByTestId('contract-diff').filter({ hasText: label }).first().waitFor()
    await workspace.getByText('Vendor contract (Kilbride & Co)').waitFor()
    await h.shot('contract-compare')
    return true
  })

  // A preview the back end could not make says so with its reason, never
  // "Loading preview…" for good nor the older preview; "Try again" makes it.
  await h.check('a preview that cannot be made gives the reason, and "Try again" shows the preview', async () => {
    await tab('Preview').click()
    const frame = workspace.locator('iframe[title="Contract preview"]')
    await frame.waitFor()
    const failed = workspace.getByTestId('contract-preview-failed')
    await page.route('**/invoke/cfs_get_contract_preview', (route) =>
      route.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify('the database is locked') }))
    try {
      await workspace.getByRole('button', { name: 'Refresh preview' }).click()
      const want = 'The contract preview could not be read: the database is locked'
      await waitFor(async () => (await failed.count()) === 1 && (await failed.getByRole('alert').innerText()) === want && (await frame.count()) === 0,
        () => `the tab to say "${want}" in place of the preview`)
    } finally {
      await page.unroute('**/invoke/cfs_get_contract_preview')
    }
    await failed.getByRole('button', { name: 'Try again' }).click()
    await frame.waitFor()
    if (await failed.count()) throw new Error('the failure is still shown after the preview was made')
    return true
  })

  // The firm's Word template is read with the contract: a read that fails
  // is said in place of the workspace, never taken for "no template".
  await h.check('a firm template that cannot be looked up is said in place of the workspace, not taken for none', async () => {
    await page.route('**/invoke/cfs_get_contract_template_path', (route) =>
      route.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify('the database is locked') }))
    try {
      await page.reload({ waitUntil: 'domcontentloaded' })
      await waitFor(async () => (await workspace.getByRole('alert').filter({ hasText: 'the database is locked' }).count()) === 1 &&
        (await workspace.getByTestId('contract-preview').count()) === 0, () => 'the reason in place of the workspace')
    } finally {
      await page.unroute('**/invoke/cfs_get_contract_template_path')
    }
    await page.reload({ waitUntil: 'domcontentloaded' })
    await workspace.locator('iframe[title="Contract preview"]').waitFor()
    return true
  })

  await h.check('exports are written into the export folder and downloaded, or as the window into the folder picked, and filed', async () => {
    await tab('Export').click()
    if (await askWhere().count()) throw new Error('a plain browser is offered a folder to pick')
    const made = await downloadsOf(page, 'cfs_export_document', () => workspace.getByRole('button', { name: 'Export Contract for Sale (PDF)' }).click())
    const [name] = sameAsWritten(made, 'the contract PDF')
    if (name !== 'contract_12_Main_St_Dublin_4.pdf') throw new Error(`downloaded ${name}`)
    await h.toast('Exported to contract_12_Main_St_Dublin_4.pdf').waitFor()
    await noPathAsked()
    await h.dismissToasts()
    await workspace.getByLabel('File name (optional)').fill('Searches for client.docx')
    const typed = sameAsWritten(await downloadsOf(page, 'cfs_export_document', () => workspace.getByRole('button', { name: 'Export Searches Outstanding Summary (Word)' }).click()), 'the named summary')
    if (typed[0] !== 'Searches for client.docx') throw new Error(`downloaded ${typed[0]}`)
    await h.toast('Exported to Searches for client.docx').waitFor()

    // The window asks where first, then the contract is checked and written.
    await asWindow([outDir])
    await askWhere().check()
    await workspace.getByRole('button', { name: 'Export Contract for Sale (PDF)' }).click()
    await h.toast('Exported to contract_12_Main_St_Dublin_4.pdf').waitFor()
    const chosen = path.join(outDir, 'contract_12_Main_St_Dublin_4.pdf')
    if (!existsSync(chosen)) throw new Error(`no file at ${chosen}`)
    await asBrowser()
    const history = (await h.invoke('cfs_list_exports', { matterId })).value
    if (history.map((e) => e.exportType).join() !== 'contract_pdf,searches_docx,contract_pdf,searches_pdf' || history[0].filePath !== chosen) throw new Error(JSON.stringify(history))
    const files = (await h.invoke('list_matter_files', { matterId })).value ?? []
    // Filed once, then again as its next version.
    if (!files.some((f) => /^contract_12_Main_St_Dublin_4(_v\d+)?\.pdf$/.test(f.file_name) && f.source_tool === 'contract-for-sale')) throw new Error(JSON.stringify(files.map((f) => f.file_name)))
    return { pass: true, detail: `${made.written[0]}; ${chosen}` }
  })

  await h.check('the six documents are offered in their order, and "Include firm branding on documents", ticked at first, goes with each export as set', async () => {
    const labels = await workspace.getByTestId('contract-export-card').locator('p.font-medium').allInnerTexts()
    const wanted = ['Contract for Sale (PDF)', 'Contract for Sale (Word)', 'Searches Outstanding Summary (PDF)', 'Searches Outstanding Summary (Word)', 'Requisitions Letter (PDF)', 'Requisitions Letter (Word)']
    if (labels.join('|') !== wanted.join('|')) throw new Error(`the documents offered: ${labels.join(', ')}`)
    const box = workspace.getByLabel('Include firm branding on documents')
    if (!(await box.isChecked())) throw new Error('the branding box is not ticked at first')
    await workspace.getByLabel('File name (optional)').fill('')
    const sent = async () => {
      const request = page.waitForRequest((r) => r.url().includes('/invoke/cfs_export_document'))
      sameAsWritten(await downloadsOf(page, 'cfs_export_document', () => workspace.getByRole('button', { name: 'Export Requisitions Letter (PDF)' }).click()), 'the requisitions letter')
      await h.dismissToasts()
      return JSON.parse((await request).postData()).request
    }
    await box.uncheck()
    const plain = await sent()
    await box.check()
    const branded = await sent()
    if (plain.includeBranding !== false || branded.includeBranding !== true) throw new Error(`sent ${plain.includeBranding}, then ${branded.includeBranding}`)
    if (plain.fileName !== 'requisitions_12_Main_St_Dublin_4.pdf' || plain.outputPath !== '') throw new Error(JSON.stringify(plain))
    return true
  })

  await h.check('the firm\'s Word template is uploaded, used for the Word contract and removed', async () => {
    const sample = path.join(h.workDir, 'firm-template.docx')
    const written = await h.invoke('cfs_export_sample_contract_template', { outputPath: sample })
    if (!written.ok) throw new Error(written.error)
    await workspace.getByTestId('contract-template-input').setInputFiles(sample)
    await workspace.getByTestId('contract-template-active').waitFor()
    const tpl = (await h.invoke('cfs_get_contract_template_path')).value
    if (!tpl || !existsSync(tpl)) throw new Error(`template at ${tpl}`)
    await workspace.getByLabel('File name (optional)').fill('')
    const word = await downloadsOf(page, 'cfs_export_document', () => workspace.getByRole('button', { name: 'Export Contract for Sale (Word)' }).click())
    if (sameAsWritten(word, 'the Word contract')[0] !== 'contract_12_Main_St_Dublin_4.docx') throw new Error(`downloaded ${word.got[0].name}`)
    await h.toast('Exported to contract_12_Main_St_Dublin_4.docx').waitFor()
    await workspace.getByRole('button', { name: 'Remove template' }).click()
    await workspace.getByTestId('contract-template-active').waitFor({ state: 'detached' })
    if ((await h.invoke('cfs_get_contract_template_path')).value !== null) throw new Error('still registered')
    return true
  })

  await h.check('the sample template downloads; as the window it goes into the folder picked, and a cancelled pick writes nothing', async () => {
    const got = sameAsWritten(await downloadsOf(page, 'cfs_export_sample_contract_template', () => workspace.getByRole('button', { name: 'Download sample template' }).click()), 'the sample template')
    await h.toast(`Sample template saved to ${got[0]}`).waitFor()
    await noPathAsked()
    const sampleDir = path.join(h.workDir, 'sample template')
    mkdirSync(sampleDir, { recursive: true })
    await asWindow([null, sampleDir])
    const sent = []
    const watch = (r) => { if (r.url().includes('/invoke/cfs_export_sample_contract_template')) sent.push(r.url()) }
    page.on('request', watch)
    await workspace.getByRole('button', { name: 'Download sample template' }).click()
    await h.atRest('the cancelled pick to settle')
    page.off('request', watch)
    if (sent.length) throw new Error('a cancelled pick still wrote the sample')
    await workspace.getByRole('button', { name: 'Download sample template' }).click()
    await h.toast('Sample template saved to Contract_Template_Sample.docx').waitFor()
    const written = path.join(sampleDir, 'Contract_Template_Sample.docx')
    if (!existsSync(written)) throw new Error(`no sample at ${written}`)
    await asBrowser()
    return { pass: true, detail: got[0] }
  })

  await h.check('the overview shows the finished contract and its exports', async () => {
    await tab('Overview').click()
    await workspace.getByTestId('contract-validation').getByText('Ready for export').waitFor()
    await workspace.getByTestId('contract-recent-exports').getByText('contract pdf').first().waitFor()
    await workspace.getByLabel('Status').selectOption('active')
    await allSaved()
    const m = (await h.invoke('get_matter', { id: matterId })).value
    const c = await stored()
    if (c.summary.status !== 'active' || m.status !== 'active' || m.title !== ADDRESS) throw new Error(JSON.stringify([c.summary.status, m.status, m.title]))
    await h.shot('contract-overview-done')
    return { pass: true, detail: `completion ${c.summary.completionPct}%` }
  })

  // The sample renames the case file after its address; the page's heading
  // follows, not only the contract beneath it.
  await h.check('"Load sample" fills the contract, and the page\'s heading takes the sample\'s address', async () => {
    await h.dismissToasts()
    await workspace.getByRole('button', { name: 'Load sample', exact: true }).click()
    await h.toast('Sample contract data loaded').waitFor()
    const title = (await stored()).summary.title
    if (title === ADDRESS) throw new Error('the sample kept the typed address')
    await workspace.getByRole('heading', { name: title, exact: true }).waitFor()
    await waitFor(async () => (await page.getByRole('heading', { level: 1 }).innerText()) === title, `the page's heading to read "${title}"`)
    return true
  })

  h.recordPageErrors()
})
