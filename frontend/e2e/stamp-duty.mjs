#!/usr/bin/env node
// Browser test of the stamp duty tool on a fresh data folder: a solicitor
// opens a matter's stamp duty workspace, types a consideration and sees the
// duty at once, finds the edit saved, imports the case file's facts, is told
// a refused sample or save in the tool's own words alone (the refused edit
// kept on screen), sets the execution date and reads the deadline, adds a comparison scenario,
// renames and deletes it, walks the first-time buyer check and applies it,
// exports the package (after a failed autosave the edit is stored first,
// and no package is made while it cannot be), switches to the simple view, finds a file with no
// primary scenario shown empty and calculated nowhere,
// is told why when the file's document or case data cannot be read,
// opens a file whose stored calculation claims the vacant-home "relief" (no
// exemption: the standard duty stands, and the screens say the grant does
// not change stamp duty), keeps saving a file after a lease term and a
// count beyond what it holds, imports a contract's address into the blank
// property a file opens with, then uses the quick calculator, whose input
// survives a reload (a draft left by an earlier calculator opening over the
// default input) and a reset gives the default back, whose rates follow
// the deed's execution date (a date before the rates held answered in
// words), whose consanguinity relief follows the deed's execution date and
// reads its farming condition, whose young trained farmer relief stops at
// the State aid left and asks its five-year farming conditions (refused when
// the working time is answered no), whose farmland lease takes the
// working-time condition, is charged on its premium and its rent and saves
// the duty on both and is held to the de minimis ceiling (aid at the ceiling
// gives none, and the warning says so), and whose apartment block rate needs
// three apartments in one block, which takes the price of the case in its
// address (even of 0, and when moved from another case), and whose relief
// past its last day says
// its scheme has ended, and whose residential portion refuses a share
// outside 0 to 100 in words. Each step checks the back end too. Ends
// with `N passed, N failed`.
//
//   TOLLBRAE_BIN=/path/to/tollbrae node e2e/stamp-duty.mjs
import { accessibilityFailures } from './support/axe.mjs'
import { Harness, passPageTime, usePageClock, waitFor, watchCalls } from './support/harness.mjs'

const h = new Harness('stamp-duty', { totalLimitMs: 300_000 })

await h.main(async () => {
  const page = await h.open()
  const calls = watchCalls(page)
  await h.skipFirstRun()
  await h.signInSolicitor()
  const me = (await h.invoke('get_current_session')).value
  const missing = await h.commandsMissing(['sd_get_detail', 'sd_save_detail', 'sd_calculate', 'sd_export_zip'])
  if (missing.length) {
    h.skip('stamp duty workspace', `the back end lacks ${missing.join(', ')}`)
    return
  }

  const created = await h.invoke('create_matter', {
    input: { title: 'Purchase of 4 Pier Road', client_name: 'Aoife Murphy', profile_id: me?.profileId, matter_type: 'residential_purchase', primary_tool_id: 'stamp-duty', tool_ids: ['stamp-duty'] },
  })
  h.record('a matter with the stamp duty tool exists', created.ok, created.error ?? '')
  if (!created.ok) return
  const matterId = created.value.id
  await h.invoke('update_matter', { input: { id: matterId, case_profile: { ...created.value.case_profile, property_address: '4 Pier Road, Howth', purchase_price: 2000000 } } })

  const workspace = page.getByTestId('sd-workspace')
  const total = workspace.getByTestId('sd-total-duty')
  const tab = (name) => workspace.getByRole('tab', { name, exact: true })
  const detail = async () => (await h.invoke('sd_get_detail', { matterId })).value
  const primary = (d) => d?.scenarios.find((s) => s.is_primary)

  await h.check('the workspace opens on its calculator with the rules version', async () => {
    await h.goto(`/matters/${matterId}/overview?tool=stamp-duty`)
    await workspace.getByRole('heading', { name: 'Stamp Duty Calculator' }).waitFor()
    await workspace.getByTestId('sd-status').filter({ hasText: 'Rules 2026.7 (from 01/01/2026)' }).waitFor()
    await workspace.getByText('Enter property details to see the calculation.').or(total).first().waitFor()
    await h.shot('sd-workspace')
    return true
  })

  await h.check('typing a consideration recalculates at once and the edit is saved', async () => {
    const field = workspace.getByLabel('Consideration (€)')
    await field.fill('485000')
    await total.filter({ hasText: '€4,850.00' }).waitFor()
    await workspace.getByText('Up to €1,000,000').waitFor()
    await field.fill('1600000')
    await total.filter({ hasText: '€26,000.00' }).waitFor()
    await workspace.getByTestId('sd-warnings').locator('[data-code="high_value_residential"]').waitFor()
    await workspace.getByTestId('sd-status').filter({ hasText: 'Saved' }).waitFor()
    const d = await detail()
    if (primary(d)?.input.consideration !== 1600000) throw new Error(`stored ${primary(d)?.input.consideration}`)
    if (primary(d)?.result?.total_duty !== 26000) throw new Error(`stored result ${JSON.stringify(primary(d)?.result?.total_duty)}`)
    return true
  })

  await h.check('the disclaimer warning is never listed', async () => {
    if ((await workspace.locator('[data-code="disclaimer"]').count()) !== 0) throw new Error('disclaimer shown')
    return true
  })

  await h.check('the case file import brings the price and keeps the address', async () => {
    const card = workspace.getByTestId('sd-import-card')
    await card.getByText('Data available from Case Hub').waitFor()
    await card.getByRole('button', { name: 'Import' }).click()
    await h.toast('Imported data from Case Hub').waitFor()
    await total.filter({ hasText: '€50,000.00' }).waitFor()
    await waitFor(async () => primary(await detail())?.input.consideration === 2000000, 'the imported price to be stored')
    if ((await detail())?.properties[0]?.address !== '4 Pier Road, Howth') throw new Error('no property address')
    return true
  })

  // A refused command is told in the tool's own words alone, never the back
  // end's; a refused save also says "error" in the header and keeps the edit
  // on screen, and the next edit is saved.
  await h.check('a refused sample or save shows its own words alone, and a refused save keeps its edit', async () => {
    const field = workspace.getByLabel('Consideration (€)')
    const actions = [
      ['sd_load_sample_data', () => workspace.getByRole('button', { name: 'Load sample' }).click(), 'Failed to load sample data'],
      ['sd_save_detail', () => field.fill('2100000'), 'Save failed'],
    ]
    try {
      for (const [command, act, text] of actions) await h.expectOwnWordsOnFailure(command, act, text)
      await workspace.getByTestId('sd-status').filter({ hasText: 'Integrated mode · error' }).waitFor()
      if ((await field.inputValue()) !== '2100000') throw new Error(`the field reads ${await field.inputValue()}`)
    } finally {
      // The imported price again, which the later checks work from.
      await field.fill('2000000')
    }
    await workspace.getByTestId('sd-status').filter({ hasText: 'Saved' }).waitFor()
    await waitFor(async () => primary(await detail())?.input.consideration === 2000000, 'the next edit to be stored')
    return true
  })

  await h.check('the execution date gives the filing deadline', async () => {
    await tab('Payment').click()
    await workspace.getByLabel('Execution date').fill('2026-03-01')
    await workspace.getByTestId('sd-deadline').filter({ hasText: 'File & pay by 14/04/2026' }).waitFor()
    await waitFor(async () => primary(await detail())?.result?.filing_deadline === '2026-04-14', 'the deadline to be stored')
    return true
  })

  await h.check('a scenario can be added, renamed and deleted', async () => {
    await tab('Scenarios').click()
    const table = workspace.getByTestId('sd-scenarios')
    await table.getByRole('button', { name: 'Add scenario' }).click()
    const name = table.getByLabel('Scenario name')
    await name.waitFor()
    if ((await name.inputValue()) !== 'Scenario 2') throw new Error(`named ${await name.inputValue()}`)
    // The new scenario's result arrives with the save's answer.
    await table.locator('tr[data-scenario]').nth(1).getByText('€50,000.00').waitFor()
    await name.fill('Scenario 2 — gift')
    await waitFor(async () => (await detail())?.scenarios[1]?.name === 'Scenario 2 — gift', 'the rename to be stored')
    await h.shot('sd-scenarios')
    await table.getByRole('button', { name: 'Delete Scenario 2 — gift' }).click()
    await name.waitFor({ state: 'detached' })
    await waitFor(async () => (await detail())?.scenarios.length === 1, 'the deletion to be stored')
    if ((await table.getByRole('button', { name: /^Delete/ }).count()) !== 0) throw new Error('the primary scenario offers a delete')
    return true
  })

  await h.check('a stored second scenario marked primary is a comparison: renamed and deleted like one', async () => {
    const d = await detail()
    const twin = { ...primary(d), id: crypto.randomUUID(), name: 'Marked primary too' }
    const saved = await h.invoke('sd_save_detail', { detail: { ...d, scenarios: [...d.scenarios, twin] } })
    if (!saved.ok) throw new Error(saved.error)
    // Opened afresh, so the workspace reads the document as stored.
    await page.reload()
    await tab('Scenarios').click()
    const table = workspace.getByTestId('sd-scenarios')
    const name = table.getByLabel('Scenario name')
    await name.waitFor()
    if ((await name.inputValue()) !== 'Marked primary too') throw new Error(`named ${await name.inputValue()}`)
    await table.getByRole('button', { name: 'Delete Marked primary too' }).click()
    await name.waitFor({ state: 'detached' })
    await waitFor(async () => (await detail())?.scenarios.length === 1, 'the deletion to be stored')
    return true
  })

  // The first-time buyer check: the standard-rates line only once the
  // purchaser is answered as no first-time buyer, the steps in turn, and
  // "Apply to calculation" putting the home back on the residential rates
  // without the vacant-home claim, then starting over at step 1.
  await h.check('the first-time buyer check answers in steps and applies the residential rates', async () => {
    await tab('Calculator').click()
    await workspace.getByLabel('Property type').selectOption('non_residential')
    await total.filter({ hasText: /^€150,000\.00$/ }).waitFor()
    await tab('Reliefs').click()
    await workspace.getByTestId('sd-relief-list').getByLabel('First-time buyer — vacant property refurbishment', { exact: true }).check()
    await waitFor(async () => primary(await detail())?.input.reliefs.includes('first_time_buyer_vacant'), 'the claim to be stored')
    await tab('First-time buyer').click()
    const ftb = workspace.getByTestId('sd-ftb')
    const standard = ftb.getByText('Standard residential stamp duty rates apply to all purchasers who are not first-time buyers.')
    const step = (n, title) => ftb.getByRole('button', { name: `${n}. ${title}`, exact: true })
    await step(1, 'First-time buyer status').and(ftb.locator('[aria-current="step"]')).waitFor()
    if (!(await ftb.getByRole('button', { name: 'Back' }).isDisabled())) throw new Error('"Back" offered on step 1')
    if (await standard.count()) throw new Error('the standard-rates line shown with the question unanswered')
    const never = ftb.getByLabel('The purchaser has never owned residential property in Ireland or abroad.')
    await never.check()
    await never.uncheck()
    await standard.waitFor()
    await waitFor(async () => primary(await detail())?.input.relief_answers.is_first_time_buyer === false, 'the answer no to be stored')
    await never.check()
    await standard.waitFor({ state: 'detached' })
    await ftb.getByRole('button', { name: 'Next' }).click()
    await step(2, 'Vacant property refurbishment').and(ftb.locator('[aria-current="step"]')).waitFor()
    await ftb.getByRole('button', { name: 'Next' }).click()
    await ftb.getByText('Standard first-time buyer purchase').waitFor()
    await ftb.getByText('No general stamp duty discount applies in 2026. Indicative duty at 1% on the first €1m: €10,000.00 (full calculation: €20,000.00 on €2,000,000.00 if entirely within the first band).').waitFor()
    if (await ftb.getByRole('button', { name: 'Next' }).count()) throw new Error('"Next" offered on the last step')
    await ftb.getByRole('button', { name: 'Apply to calculation' }).click()
    await step(1, 'First-time buyer status').and(ftb.locator('[aria-current="step"]')).waitFor()
    await waitFor(async () => {
      const input = primary(await detail())?.input
      return input?.property_class === 'residential' && input.reliefs.length === 0 && input.relief_answers.is_first_time_buyer === true
    }, 'the residential rates without the claim to be stored')
    await tab('Calculator').click()
    await total.filter({ hasText: /^€50,000\.00$/ }).waitFor()
    return true
  })

  await h.check('the export package is written', async () => {
    await tab('Documents').click()
    await workspace.getByText('Total duty: €50,000.00').waitFor()
    await workspace.getByRole('button', { name: 'Download ZIP' }).click()
    // Named by the matter's reference and title, never its id.
    const said = await h.toast('Purchase_of_4_Pier_Road_stamp_duty_package.zip').innerText()
    if (!said.includes('Exported to ') || said.includes(matterId) || said.includes('/')) throw new Error(said)
    return { pass: true, detail: said }
  })

  await h.check('the simple view hides the scenarios and the counts', async () => {
    await workspace.getByLabel('Simple view (larger text, fewer fields)').click()
    await tab('Scenarios').waitFor({ state: 'detached' })
    await tab('Calculator').click()
    if ((await workspace.getByLabel(/Total dwellings acquired/).count()) !== 0) throw new Error('dwellings field shown')
    await waitFor(async () => (await detail())?.meta.simple_view === true, 'the view choice to be stored')
    return true
  })

  // A file opened for the first time: the screen shows the duty on the case
  // file's price, nothing typed or saved yet, and the package exports it.
  const fresh = await h.invoke('create_matter', {
    input: { title: 'Purchase of 9 Strand Road', client_name: 'Ciara Byrne', profile_id: me?.profileId, matter_type: 'residential_purchase', primary_tool_id: 'stamp-duty', tool_ids: ['stamp-duty'] },
  })
  await h.check('a fresh file exports the package of the duty on its screen', async () => {
    if (!fresh.ok) throw new Error(fresh.error)
    const id = fresh.value.id
    await h.invoke('update_matter', { input: { id, case_profile: { ...fresh.value.case_profile, purchase_price: 485000 } } })
    await h.goto(`/matters/${id}/overview?tool=stamp-duty`)
    await total.filter({ hasText: '€4,850.00' }).waitFor()
    await workspace.getByRole('button', { name: 'Export package' }).click()
    const toast = h.toast('Purchase_of_9_Strand_Road_stamp_duty_package.zip').or(page.locator('[data-sonner-toast][data-type="error"]')).first()
    await toast.waitFor()
    const text = await toast.innerText()
    if (!text.includes('Exported to')) throw new Error(text)
    return true
  })

  await h.check('a package asked for at once after an edit is made from the record with the edit', async () => {
    const id = fresh.value.id
    await h.goto(`/matters/${id}/overview?tool=stamp-duty`)
    const field = workspace.getByLabel('Consideration (€)')
    await field.waitFor()
    const from = calls.sent.length
    // The package is asked for while the typed price still waits for its save.
    await field.fill('512000')
    await workspace.getByRole('button', { name: 'Export package' }).click()
    await h.toast('Purchase_of_9_Strand_Road_stamp_duty_package.zip').waitFor()
    const order = calls.sent.slice(from).filter((c) => c.name === 'sd_export_zip' || (c.name === 'sd_save_detail' && c.body.includes('512000'))).map((c) => c.name)
    if (order[0] !== 'sd_save_detail') throw new Error(`sent in the order ${order.join(', ')}`)
    return true
  })

  // An edit whose autosave failed is still to be stored: the package sends
  // it again first, and while it cannot be stored no package is made, so
  // none leaves out what was typed.
  await h.check('a package asked for after a failed autosave stores the edit first, and waits while it cannot', async () => {
    const id = fresh.value.id
    await h.goto(`/matters/${id}/overview?tool=stamp-duty`)
    const field = workspace.getByLabel('Consideration (€)')
    const exportButton = workspace.getByRole('button', { name: 'Export package' })
    await field.waitFor()
    await h.dismissToasts()
    const route = '**/invoke/sd_save_detail'
    await page.route(route, (r) => r.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify('Database error: disk I/O error') }))
    try {
      await field.fill('533000')
      await workspace.getByTestId('sd-status').filter({ hasText: 'Integrated mode · error' }).waitFor()
      const from = calls.sent.length
      await exportButton.click()
      await waitFor(async () => calls.sentSince('sd_save_detail', from).length > 0, 'the failed edit sent again')
      await waitFor(async () => (await exportButton.isEnabled()), 'the export over')
      if (calls.sentSince('sd_export_zip', from).length) throw new Error('a package made while the edit could not be stored')
    } finally {
      await page.unroute(route)
    }
    await h.dismissToasts()
    const from = calls.sent.length
    await exportButton.click()
    await h.toast('Purchase_of_9_Strand_Road_stamp_duty_package.zip').waitFor()
    const order = calls.sent.slice(from).filter((c) => c.name === 'sd_export_zip' || (c.name === 'sd_save_detail' && c.body.includes('533000'))).map((c) => c.name)
    if (order.join(', ') !== 'sd_save_detail, sd_export_zip') throw new Error(`sent in the order ${order.join(', ')}`)
    await waitFor(async () => primary((await h.invoke('sd_get_detail', { matterId: id })).value)?.input.consideration === 533000, 'the typed price stored')
    return true
  })

  // The tool's failure toasts are its own fixed words, whatever the command
  // answered.
  await h.check('a refused export shows "Export failed" alone', async () => {
    if (!fresh.ok) throw new Error(fresh.error)
    const id = fresh.value.id
    const d = (await h.invoke('sd_get_detail', { matterId: id })).value
    const saved = await h.invoke('sd_save_detail', { detail: { ...d, scenarios: d.scenarios.map((s) => ({ ...s, is_primary: false })) } })
    if (!saved.ok) throw new Error(saved.error)
    await page.reload()
    await workspace.getByRole('button', { name: 'Export package' }).click()
    const toast = page.locator('[data-sonner-toast][data-type="error"]').first()
    await toast.waitFor()
    const text = await toast.innerText()
    if (text.trim() !== 'Export failed') throw new Error(text)
    return true
  })

  // A stored file whose scenarios are all comparisons: the screens have no
  // input to edit, so the cards stand empty and nothing is calculated.
  await h.check('a file without a primary scenario shows empty cards and calculates nothing', async () => {
    const from = calls.sent.length
    await page.reload()
    await h.signInIfAsked()
    await workspace.getByRole('heading', { name: 'Stamp Duty Calculator' }).waitFor()
    // Longer than the recalculation's wait, on the page's own clock.
    await passPageTime(page, calls, 2_000)
    if (calls.sentSince('sd_calculate', from).length) throw new Error('a calculation was sent')
    await workspace.getByText('Property & consideration').waitFor()
    await workspace.getByText('Enter property details to see the calculation.').waitFor()
    if (await workspace.getByLabel('Consideration (€)').count()) throw new Error('a form shown with no primary scenario')
    await tab('Reliefs').click()
    await workspace.locator('#sd-panel-reliefs').waitFor()
    if (await workspace.getByTestId('sd-relief-list').count()) throw new Error('reliefs listed with no primary scenario')
    await tab('First-time buyer').click()
    await workspace.locator('#sd-panel-ftb').waitFor()
    if (await workspace.getByTestId('sd-ftb').count()) throw new Error('the first-time buyer check shown with no primary scenario')
    await tab('Calculator').click()
    return true
  })

  // A read that fails is told in the back end's words: the document's would
  // otherwise leave the loading placeholder for good, the case data's would
  // pass for a case with nothing to import.
  const unreadable = [
    ['sd_get_detail', 'The stamp duty calculation could not be read: '],
    ['sd_get_matter_context', 'Linked case data could not be read: '],
  ]
  await h.check('a stamp duty document or case data that cannot be read is told, with the reason', async () => {
    if (!fresh.ok) throw new Error(fresh.error)
    const reason = 'A saved record could not be read: missing field `meta`'
    for (const [command, words] of unreadable) {
      const route = `**/invoke/${command}`
      await page.route(route, (r) => r.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify(reason) }))
      try {
        // Opened afresh: the address alone changes only the part after "#".
        await h.goto(`/matters/${fresh.value.id}/overview?tool=stamp-duty`)
        await page.reload()
        await h.signInIfAsked()
        await page.getByRole('alert').filter({ hasText: `${words}${reason}` }).waitFor()
      } finally {
        await page.unroute(route)
      }
    }
    await page.reload()
    await h.signInIfAsked()
    await workspace.getByRole('heading', { name: 'Stamp Duty Calculator' }).waitFor()
    if (await page.getByRole('alert').filter({ hasText: 'could not be read' }).count()) throw new Error('a failure is still told once read')
    return true
  })

  // A file stored by an older build whose calculation claims the vacant-home
  // relief, with every answer yes: it loads, the standard duty stands and
  // the screens say why.
  const vacant = await h.invoke('create_matter', {
    input: { title: 'Purchase of 2 Mill Lane', client_name: 'Niamh Walsh', profile_id: me?.profileId, matter_type: 'residential_purchase', primary_tool_id: 'stamp-duty', tool_ids: ['stamp-duty'] },
  })
  await h.check('a stored vacant-home claim loads with the standard duty, and the screens say the grant does not change stamp duty', async () => {
    if (!vacant.ok) throw new Error(vacant.error)
    const id = vacant.value.id
    const d = (await h.invoke('sd_get_detail', { matterId: id })).value
    const yes = { is_first_time_buyer: true, property_vacant_12_months: true, will_renovate_and_occupy: true, deed_of_assurance: true }
    const claimed = d.scenarios.map((s) => (s.is_primary ? { ...s, input: { ...s.input, consideration: 485000, reliefs: ['first_time_buyer_vacant'], relief_answers: { ...s.input.relief_answers, ...yes } } } : s))
    const saved = await h.invoke('sd_save_detail', { detail: { ...d, scenarios: claimed } })
    if (!saved.ok) throw new Error(saved.error)
    await h.goto(`/matters/${id}/overview?tool=stamp-duty`)
    await total.filter({ hasText: /^€4,850\.00$/ }).waitFor()
    const words = 'The Vacant Property Refurbishment Grant is a local authority grant'
    await workspace.getByTestId('sd-warnings').locator('[data-code="vacant_home_no_relief"]').filter({ hasText: 'No stamp duty relief for a vacant home — the standard duty stands.' }).filter({ hasText: words }).waitFor()
    if (await workspace.getByTestId('sd-breakdown').getByText(/saved/).count() !== 0) throw new Error('a saving shown for the vacant-home claim')
    await tab('Reliefs').click()
    const reliefs = workspace.getByTestId('sd-relief-list')
    if (!(await reliefs.getByLabel('First-time buyer — vacant property refurbishment', { exact: true }).isChecked())) throw new Error('the stored claim is not shown')
    await reliefs.getByRole('button', { name: 'Show First-time buyer — vacant property refurbishment' }).click()
    await reliefs.getByText('No stamp duty relief: the Vacant Property Refurbishment Grant is a local authority grant that does not change stamp duty, so the standard duty stands.').waitFor()
    await tab('First-time buyer').click()
    await workspace.getByRole('button', { name: '2. Vacant property refurbishment' }).click()
    await workspace.getByTestId('sd-ftb-vacant').filter({ hasText: 'the Vacant Property Refurbishment Grant is a local authority grant that does not change stamp duty' }).waitFor()
    await h.shot('sd-vacant-home')
    const failures = await accessibilityFailures(page, '[data-testid="sd-workspace"]')
    if (failures.length) throw new Error(failures.join('\n'))
    // The stored answers are kept as they were.
    const kept = (await h.invoke('sd_get_detail', { matterId: id })).value.scenarios.find((s) => s.is_primary)
    if (kept?.input.relief_answers.deed_of_assurance !== true || kept?.result?.total_duty !== 4850) throw new Error(JSON.stringify(kept))
    return true
  })

  // A lease term or a count typed beyond what the stored file holds must not
  // leave the file refusing every later save.
  const farm = await h.invoke('create_matter', {
    input: { title: 'Lease of lands at Ballyduff', client_name: 'Seán Ó Briain', profile_id: me?.profileId, matter_type: 'residential_purchase', primary_tool_id: 'stamp-duty', tool_ids: ['stamp-duty'] },
  })
  await h.check('a lease term or a count of 3,000,000,000 still saves, and the edits after it are kept', async () => {
    if (!farm.ok) throw new Error(farm.error)
    const id = farm.value.id
    const stored = async () => (await h.invoke('sd_get_detail', { matterId: id })).value?.scenarios.find((s) => s.is_primary)?.input
    await h.goto(`/matters/${id}/overview?tool=stamp-duty`)
    await workspace.getByLabel('Consideration (€)').fill('100000')
    await total.filter({ hasText: /^€1,000\.00$/ }).waitFor()
    await tab('Reliefs').click()
    const reliefs = workspace.getByTestId('sd-relief-list')
    await reliefs.getByLabel('Relief for leases of farmland', { exact: true }).check()
    await reliefs.getByRole('button', { name: 'Show Relief for leases of farmland' }).click()
    await reliefs.getByLabel('Lease term (years)').fill('3000000000')
    await waitFor(async () => (await stored())?.relief_answers.lease_years === 2147483647, 'the lease term to be stored')
    await tab('Calculator').click()
    await workspace.getByLabel('Total dwellings acquired in last 12 months (including this one)').fill('3000000000')
    await workspace.getByLabel('Consideration (€)').fill('200000')
    await waitFor(async () => (await stored())?.consideration === 200000, 'the later consideration to be stored')
    const input = await stored()
    if (input?.dwellings_12_month_total !== 2147483647) throw new Error(JSON.stringify(input))
    // Ten homes or more: the 15% rate, as for the number typed.
    await total.filter({ hasText: /^€30,000\.00$/ }).waitFor()
    await workspace.getByTestId('sd-status').filter({ hasText: 'Saved' }).waitFor()
    return true
  })

  // The contract's sample fills the contract alone, so the workspace opens
  // with one blank property: the import must put the contract's address in it.
  const contracted = await h.invoke('create_matter', {
    input: { title: 'Purchase of 12 Oak Avenue', client_name: 'Aoife Murphy', profile_id: me?.profileId, matter_type: 'residential_purchase', primary_tool_id: 'stamp-duty', tool_ids: ['stamp-duty', 'contract-for-sale'] },
  })
  await h.check('the import from the contract puts its address into the blank property', async () => {
    if (!contracted.ok) throw new Error(contracted.error)
    const id = contracted.value.id
    const sample = await h.invoke('cfs_load_sample_data', { matterId: id })
    if (!sample.ok) throw new Error(sample.error)
    await h.goto(`/matters/${id}/overview?tool=stamp-duty`)
    const card = workspace.getByTestId('sd-import-card')
    await card.getByText('Data available from Contract for Sale').waitFor()
    await card.getByRole('button', { name: 'Import' }).click()
    await total.filter({ hasText: /^€4,850\.00$/ }).waitFor()
    const stored = async () => (await h.invoke('sd_get_detail', { matterId: id })).value
    await waitFor(async () => primary(await stored())?.input.consideration === 485000, 'the imported price to be stored')
    const properties = (await stored())?.properties.map((p) => p.address)
    if (JSON.stringify(properties) !== JSON.stringify(['12 Oak Avenue, Ranelagh, Dublin 6'])) throw new Error(`properties ${JSON.stringify(properties)}`)
    return true
  })

  const calc = page.getByTestId('sd-standalone')
  const calcTotal = calc.getByTestId('sd-total-duty')
  // A draft an earlier calculator left in this browser lacks the keys added
  // since (here the reliefs and the new-home switches): the page opens on it,
  // over the default input, rather than failing to draw.
  await h.check('a draft left by an earlier calculator opens over the default input', async () => {
    await page.evaluate(() => localStorage.setItem('sd-standalone-draft', JSON.stringify({ property_class: 'residential', consideration: 300000, is_gift: false })))
    await h.goto('/stamp-duty/calculator')
    await calc.getByRole('heading', { name: 'Quick Stamp Duty Calculator' }).waitFor()
    await calcTotal.filter({ hasText: /^€3,000\.00$/ }).waitFor()
    await calc.getByTestId('sd-relief-list').locator('[data-relief="partition"]').waitFor()
    const draft = await page.evaluate(() => JSON.parse(localStorage.getItem('sd-standalone-draft') ?? 'null'))
    if (draft?.consideration !== 300000 || !Array.isArray(draft?.reliefs) || draft?.new_home !== false) throw new Error(JSON.stringify(draft))
    return true
  })

  await h.check('the quick calculator calculates and keeps its input over a reload', async () => {
    await h.goto('/stamp-duty/calculator')
    await calc.getByRole('heading', { name: 'Quick Stamp Duty Calculator' }).waitFor()
    await calc.getByLabel('Consideration (€)').fill('300000')
    await calcTotal.filter({ hasText: '€3,000.00' }).waitFor()
    await calc.getByLabel('Property type').selectOption('non_residential')
    await calcTotal.filter({ hasText: '€22,500.00' }).waitFor()
    await page.reload()
    await calc.getByRole('heading', { name: 'Quick Stamp Duty Calculator' }).waitFor()
    if ((await calc.getByLabel('Consideration (€)').inputValue()) !== '300000') throw new Error('the consideration was lost')
    if ((await calc.getByLabel('Property type').inputValue()) !== 'non_residential') throw new Error('the property type was lost')
    await calcTotal.filter({ hasText: '€22,500.00' }).waitFor()
    const draft = await page.evaluate(() => JSON.parse(localStorage.getItem('sd-standalone-draft') ?? 'null'))
    if (draft?.consideration !== 300000) throw new Error(JSON.stringify(draft))
    await h.shot('sd-quick-calculator')
    return true
  })

  await h.check('reset brings the default input back', async () => {
    await calc.getByRole('button', { name: 'Reset' }).click()
    await calc.getByText('Enter property details to see the calculation.').or(calcTotal.filter({ hasText: '€0.00' })).first().waitFor()
    if ((await calc.getByLabel('Consideration (€)').inputValue()) !== '') throw new Error('the consideration is still shown')
    const draft = await page.evaluate(() => JSON.parse(localStorage.getItem('sd-standalone-draft') ?? 'null'))
    if (draft?.consideration !== 0 || draft?.property_class !== 'residential') throw new Error(JSON.stringify(draft))
    return true
  })

  await h.check('duty is rounded down to the whole euro', async () => {
    await calc.getByLabel('Consideration (€)').fill('1000001')
    await calcTotal.filter({ hasText: '€10,000.00' }).waitFor()
    return true
  })

  await h.check('a residential portion outside 0 to 100 is refused in words and the calculation keeps the stored share', async () => {
    const portion = calc.getByLabel('Residential portion (%)')
    const draft = () => page.evaluate(() => JSON.parse(localStorage.getItem('sd-standalone-draft') ?? 'null'))
    await calc.getByLabel('Property type').selectOption('mixed')
    await calc.getByLabel('Consideration (€)').fill('1000000')
    await calcTotal.filter({ hasText: /^€42,500\.00$/ }).waitFor()
    for (const typed of ['150', '-20']) {
      await portion.fill(typed)
      await calc.getByRole('alert').filter({ hasText: 'The residential portion is a number from 0 to 100.' }).waitFor()
      if ((await portion.getAttribute('aria-invalid')) !== 'true') throw new Error(`${typed} is not marked invalid`)
      if ((await draft())?.residential_portion_pct != null) throw new Error(`${typed} was stored: ${JSON.stringify(await draft())}`)
      await calcTotal.filter({ hasText: /^€42,500\.00$/ }).waitFor()
    }
    const failures = await accessibilityFailures(page, '[data-testid="sd-standalone"]')
    if (failures.length) throw new Error(failures.join('\n'))
    await portion.fill('100')
    await calcTotal.filter({ hasText: /^€10,000\.00$/ }).waitFor()
    if (await calc.getByText('The residential portion is a number from 0 to 100.').count()) throw new Error('the refusal stayed after 100')
    if ((await draft())?.residential_portion_pct !== 100) throw new Error(JSON.stringify(await draft()))
    await calc.getByLabel('Property type').selectOption('residential')
    return true
  })

  await h.check('the rates are those of the deed\'s execution date, and a date before the rates held is answered in words', async () => {
    const date = calc.getByLabel('Execution date (optional)')
    await calc.getByLabel('Consideration (€)').fill('2000000')
    await date.fill('2024-10-01')
    await calcTotal.filter({ hasText: /^€30,000\.00$/ }).waitFor()
    if (await calc.getByText('Over €1,500,000').count() !== 0) throw new Error('the 6% band shown before it began')
    await date.fill('2024-10-02')
    await calcTotal.filter({ hasText: /^€50,000\.00$/ }).waitFor()
    await calc.getByTestId('sd-warnings').locator('[data-code="binding_contract_transition"]').filter({ hasText: 'a binding-contract transition is not worked out' }).waitFor()
    await date.fill('2009-06-01')
    await calc.getByTestId('sd-refusal').filter({ hasText: 'No stamp duty rates are held for a deed executed on 1 June 2009: the residential rates held begin with deeds executed on 8 December 2010.' }).waitFor()
    if (await calcTotal.count() !== 0) throw new Error('a duty shown for a date whose rates are not held')
    const failures = await accessibilityFailures(page, '[data-testid="sd-standalone"]')
    if (failures.length) throw new Error(failures.join('\n'))
    await date.fill('')
    await calcTotal.filter({ hasText: /^€50,000\.00$/ }).waitFor()
    return true
  })

  await h.check('a new home is charged on its price without VAT, and the calculator says so', async () => {
    await calc.getByLabel('Consideration (€)').fill('450000')
    await calcTotal.filter({ hasText: '€4,500.00' }).waitFor()
    await calc.getByTestId('sd-taxable-base').filter({ hasText: 'Charged on: Consideration — €450,000.00' }).waitFor()
    await calc.getByLabel('New home (price includes VAT at 13.5%)').click()
    await calcTotal.filter({ hasText: '€3,964.00' }).waitFor()
    await calc.getByTestId('sd-taxable-base').filter({ hasText: 'Charged on: Consideration excluding VAT at 13.5% (new home) — €396,475.00' }).waitFor()
    const draft = await page.evaluate(() => JSON.parse(localStorage.getItem('sd-standalone-draft') ?? 'null'))
    if (draft?.new_home !== true) throw new Error(JSON.stringify(draft))
    await h.shot('sd-new-home')
    return true
  })

  await h.check('a qualifying new apartment is charged on its price without VAT at 9%, and the calculator says so', async () => {
    const apartment = calc.getByLabel('Qualifying new apartment (VAT at 9%)')
    await calc.getByLabel('Consideration (€)').fill('485000')
    await calc.getByLabel('Execution date (optional)').fill('2026-06-01')
    await calcTotal.filter({ hasText: /^€4,273\.00$/ }).waitFor()
    await calc.getByTestId('sd-taxable-base').filter({ hasText: 'Charged on: Consideration excluding VAT at 13.5% (new home) — €427,312.00' }).waitFor()
    await calc.getByText('The reduced rate covers a new apartment supplied from 8 October 2025 to 31 December 2030; the execution date decides.').waitFor()
    await apartment.click()
    await calcTotal.filter({ hasText: /^€4,449\.00$/ }).waitFor()
    await calc.getByTestId('sd-taxable-base').filter({ hasText: 'Charged on: Consideration excluding VAT at 9% (new apartment) — €444,954.00' }).waitFor()
    const draft = await page.evaluate(() => JSON.parse(localStorage.getItem('sd-standalone-draft') ?? 'null'))
    if (draft?.qualifying_apartment !== true) throw new Error(JSON.stringify(draft))
    const failures = await accessibilityFailures(page, '[data-testid="sd-standalone"]')
    if (failures.length) throw new Error(failures.join('\n'))
    await h.shot('sd-new-apartment')
    // Back to the new house of the checks that follow.
    await apartment.click()
    await calc.getByLabel('Execution date (optional)').fill('')
    await calc.getByLabel('Consideration (€)').fill('450000')
    await calcTotal.filter({ hasText: /^€3,964\.00$/ }).waitFor()
    return true
  })

  await h.check('consanguinity asks the transferor\'s age and applies to land only', async () => {
    const reliefs = calc.getByTestId('sd-relief-list')
    const warnings = calc.getByTestId('sd-warnings')
    await reliefs.getByLabel('Consanguinity relief', { exact: true }).check()
    await reliefs.getByRole('button', { name: 'Show Consanguinity relief' }).click()
    await reliefs.getByLabel('Is the transferee related to the transferor?').check()
    await reliefs.getByLabel('Will the land be farmed for at least 6 years?').check()
    await reliefs.getByLabel('Does the person farming the land (the transferee or the lessee) hold an agricultural qualification, or will they get one within 4 years?').check()
    await reliefs.getByLabel('Age of the eldest transferor on the date of the transfer').fill('60')
    // A home keeps the residential rates, and the warning says why.
    await warnings.locator('[data-code="consanguinity_not_land"]').filter({ hasText: 'Consanguinity relief applies to land, not to a dwelling' }).waitFor()
    await calcTotal.filter({ hasText: '€3,964.00' }).waitFor()
    await calc.getByLabel('Property type').selectOption('agricultural_land')
    await calcTotal.filter({ hasText: '€4,500.00' }).waitFor()
    if ((await calc.getByText('Consanguinity relief — 1% rate on qualifying land transfer — saved €29,250.00').count()) !== 1) throw new Error('no consanguinity saving shown')
    await reliefs.getByLabel('Age of the eldest transferor on the date of the transfer').fill('67')
    await warnings.locator('[data-code="consanguinity_transferor_age"]').waitFor()
    await calcTotal.filter({ hasText: '€33,750.00' }).waitFor()
    const failures = await accessibilityFailures(page, '[data-testid="sd-standalone"]')
    if (failures.length) throw new Error(failures.join('\n'))
    await calc.getByRole('button', { name: 'Reset' }).click()
    await waitFor(async () => (await page.evaluate(() => JSON.parse(localStorage.getItem('sd-standalone-draft') ?? 'null')))?.new_home === false, 'the draft to reset')
    return true
  })

  await h.check('consanguinity is decided by the deed\'s execution date, its figure and its warning together', async () => {
    const reliefs = calc.getByTestId('sd-relief-list')
    const warnings = calc.getByTestId('sd-warnings')
    const expired = warnings.locator('[data-code="consanguinity_expired"]')
    await calc.getByLabel('Property type').selectOption('agricultural_land')
    await calc.getByLabel('Consideration (€)').fill('500000')
    await reliefs.getByLabel('Consanguinity relief', { exact: true }).check()
    // The panel may still be open from the check before.
    const show = reliefs.getByRole('button', { name: 'Show Consanguinity relief' })
    if (await show.count()) await show.click()
    await reliefs.getByTestId('sd-relief-period').filter({ hasText: 'For deeds executed on or before 31 December 2028' }).waitFor()
    await reliefs.getByLabel('Is the transferee related to the transferor?').check()
    await reliefs.getByLabel('Will the land be farmed for at least 6 years?').check()
    await reliefs.getByLabel('Does the person farming the land (the transferee or the lessee) hold an agricultural qualification, or will they get one within 4 years?').check()
    await reliefs.getByLabel('Age of the eldest transferor on the date of the transfer').fill('60')
    await calc.getByLabel('Execution date (optional)').fill('2028-03-01')
    await calcTotal.filter({ hasText: /^€5,000\.00$/ }).waitFor()
    if (await expired.count() !== 0) throw new Error('an ended warning beside the relief applied')
    await calc.getByLabel('Execution date (optional)').fill('2029-03-01')
    await calcTotal.filter({ hasText: /^€37,500\.00$/ }).waitFor()
    await expired.filter({ hasText: 'Consanguinity relief ended 31 December 2028.' }).waitFor()
    if (await expired.getAttribute('data-severity') !== 'red') throw new Error('the ended warning is not red')
    if (await calc.getByText(/Consanguinity relief — 1% rate on qualifying land transfer — saved/).count() !== 0) throw new Error('a saving shown for an ended relief')
    const failures = await accessibilityFailures(page, '[data-testid="sd-standalone"]')
    if (failures.length) throw new Error(failures.join('\n'))
    await calc.getByRole('button', { name: 'Reset' }).click()
    return true
  })

  await h.check('consanguinity reads its farming condition: neither a qualification nor half the working time is refused in words', async () => {
    const reliefs = calc.getByTestId('sd-relief-list')
    const warnings = calc.getByTestId('sd-warnings')
    await calc.getByLabel('Property type').selectOption('agricultural_land')
    await calc.getByLabel('Consideration (€)').fill('500000')
    await calc.getByLabel('Execution date (optional)').fill('2026-06-01')
    await reliefs.getByLabel('Consanguinity relief', { exact: true }).check()
    const show = reliefs.getByRole('button', { name: 'Show Consanguinity relief' })
    if (await show.count()) await show.click()
    await reliefs.getByLabel('Is the transferee related to the transferor?').check()
    await reliefs.getByLabel('Will the land be farmed for at least 6 years?').check()
    await reliefs.getByLabel('Age of the eldest transferor on the date of the transfer').fill('66')
    const qualification = reliefs.getByLabel('Does the person farming the land (the transferee or the lessee) hold an agricultural qualification, or will they get one within 4 years?')
    const workingTime = reliefs.getByLabel('Does the person farming the land spend not less than 50% of their normal working time farming?')
    // Both ticked then cleared: answered no, refused, and the warning names the condition.
    await qualification.check()
    await workingTime.check()
    await calcTotal.filter({ hasText: /^€5,000\.00$/ }).waitFor()
    await qualification.uncheck()
    await calcTotal.filter({ hasText: /^€5,000\.00$/ }).waitFor()
    await workingTime.uncheck()
    await calcTotal.filter({ hasText: /^€37,500\.00$/ }).waitFor()
    await warnings.locator('[data-code="consanguinity_farming_condition"]').filter({ hasText: 'Consanguinity relief not available — the farming condition is not met.' }).filter({ hasText: 'neither holds (nor will get within 4 years) an agricultural qualification nor spends 50% of their normal working time farming' }).waitFor()
    const failures = await accessibilityFailures(page, '[data-testid="sd-standalone"]')
    if (failures.length) throw new Error(failures.join('\n'))
    await calc.getByRole('button', { name: 'Reset' }).click()
    return true
  })

  await h.check('young trained farmer relief stops at the State aid left, and a lease to a half-time farmer pays nothing on its premium and rent', async () => {
    const reliefs = calc.getByTestId('sd-relief-list')
    const draft = () => page.evaluate(() => JSON.parse(localStorage.getItem('sd-standalone-draft') ?? 'null'))
    await calc.getByLabel('Property type').selectOption('agricultural_land')
    await calc.getByLabel('Consideration (€)').fill('2000000')
    await calc.getByLabel('Execution date (optional)').fill('2026-06-01')
    await calcTotal.filter({ hasText: /^€150,000\.00$/ }).waitFor()
    await reliefs.getByLabel('Young trained farmer relief', { exact: true }).check()
    await reliefs.getByRole('button', { name: 'Show Young trained farmer relief' }).click()
    await reliefs.getByTestId('sd-aid-ceiling').filter({ hasText: 'State aid limit: €100,000.00 for a deed executed on or after 1 January 2024; €70,000.00 for a deed executed on or before 31 December 2023.' }).waitFor()
    await reliefs.getByTestId('sd-relief-source').filter({ hasText: 'Stamp Duties Consolidation Act 1999, s. 81AA' }).waitFor()
    await reliefs.getByLabel('Is the transferee under 35 at the date of execution?').check()
    await reliefs.getByLabel('Does the transferee hold (or will obtain) a relevant agricultural qualification?').check()
    await reliefs.getByLabel('Has a Teagasc business plan been submitted?').check()
    // Three answers are not enough: the five-year farming conditions are asked too.
    await calc.getByTestId('sd-warnings').locator('[data-code="relief_incomplete_young_trained_farmer"]').waitFor()
    const workingTime = reliefs.getByLabel('Will the transferee spend not less than 50% of their normal working time farming the land for five years from the deed?')
    await workingTime.check()
    await reliefs.getByLabel('Will the transferee keep the land for five years from the deed?').check()
    // 7.5% of €2m is €150,000 of duty; the relief stops at the €100,000 limit.
    await calcTotal.filter({ hasText: /^€50,000\.00$/ }).waitFor()
    // The working time answered no: no relief, and the warning says why.
    await workingTime.uncheck()
    await calcTotal.filter({ hasText: /^€150,000\.00$/ }).waitFor()
    await calc.getByTestId('sd-warnings').locator('[data-code="young_trained_farmer_conditions"]').filter({ hasText: 'will not spend not less than 50% of their normal working time farming the land' }).waitFor()
    await waitFor(async () => (await draft())?.relief_answers?.farms_half_working_time_five_years === false, 'the answer no to be kept in the draft')
    await workingTime.check()
    await calcTotal.filter({ hasText: /^€50,000\.00$/ }).waitFor()
    // €30,000 of earlier aid leaves €70,000: €80,000 is charged, and the breakdown says why.
    await reliefs.getByLabel('Young farmer State aid already received (€)').fill('30000')
    await calcTotal.filter({ hasText: /^€80,000\.00$/ }).waitFor()
    // The relief's words print their sums ungrouped on the papers; on screen they read with separators, as the saving does.
    await calc.getByTestId('sd-breakdown').getByText('Young trained farmer relief (s. 81AA) — limited to €70,000.00, the aid left of the €100,000.00 State aid limit after €30,000.00 already received; the rest of the duty is charged — saved €70,000.00').waitFor()
    await calc.getByTestId('sd-warnings').locator('[data-code="ytf_state_aid"]').filter({ hasText: 'Young trained farmer relief is limited to €100,000.00 of State aid.' }).waitFor()
    await waitFor(async () => (await draft())?.relief_answers?.young_farmer_aid_received === 30000, 'the aid to be kept in the draft')
    await h.shot('sd-young-farmer')
    let failures = await accessibilityFailures(page, '[data-testid="sd-standalone"]')
    if (failures.length) throw new Error(failures.join('\n'))
    await reliefs.getByLabel('Young trained farmer relief', { exact: true }).uncheck()
    await calcTotal.filter({ hasText: /^€150,000\.00$/ }).waitFor()

    // A six-year lease for a premium of €100,000: the qualification answered
    // no, then the lessee's working time.
    await calc.getByLabel('Consideration (€)').fill('100000')
    await reliefs.getByLabel('Relief for leases of farmland', { exact: true }).check()
    await reliefs.getByRole('button', { name: 'Show Relief for leases of farmland' }).click()
    await reliefs.getByTestId('sd-relief-source').filter({ hasText: 'Stamp Duties Consolidation Act 1999, s. 81D' }).waitFor()
    await reliefs.getByLabel('Does the lessee hold (or will obtain) a relevant qualification?').uncheck()
    await reliefs.getByLabel('Lease term (years)').fill('6')
    await calc.getByTestId('sd-warnings').locator('[data-code="relief_incomplete_farmland_lease"]').waitFor()
    // Not qualifying, with no rent yet: the premium is charged as a
    // conveyance of the land, 7.5% of €100,000.
    const breakdown = calc.getByTestId('sd-breakdown')
    await calc.getByTestId('sd-warnings').locator('[data-code="lease_rent_missing"]').waitFor()
    await calc.getByTestId('sd-warnings').locator('[data-code="lease_premium_charged"]').waitFor()
    await calcTotal.filter({ hasText: /^€7,500\.00$/ }).waitFor()
    // A rent of €20,000 adds 1% of it: €7,700.
    await reliefs.getByLabel('Average annual rent (€)').fill('20000')
    await calcTotal.filter({ hasText: /^€7,700\.00$/ }).waitFor()
    // Qualifying: the relief saves the duty on both.
    await reliefs.getByLabel('Does the lessee spend not less than 50% of their normal working time farming?').check()
    await breakdown.getByText('Relief for leases of farmland (s. 81D) — exempt: the duty on the premium of €100,000.00 and on the rent, 1% of the average annual rent of €20,000.00, is not charged — saved €7,700.00').waitFor()
    await calcTotal.filter({ hasText: /^€0\.00$/ }).waitFor()
    // A five-year term is refused naming the term, not as questions left unanswered.
    await reliefs.getByLabel('Lease term (years)').fill('5')
    await calc.getByTestId('sd-warnings').locator('[data-code="farmland_lease_term"]').filter({ hasText: 'the lease is for 5 years, not 6 to 35 years' }).waitFor()
    await calcTotal.filter({ hasText: /^€7,700\.00$/ }).waitFor()
    if (await calc.getByTestId('sd-warnings').locator('[data-code="relief_incomplete_farmland_lease"]').count() !== 0) throw new Error('a five-year lease is said to lack answers')
    failures = await accessibilityFailures(page, '[data-testid="sd-standalone"]')
    if (failures.length) throw new Error(failures.join('\n'))
    await calc.getByRole('button', { name: 'Reset' }).click()
    return true
  })

  await h.check('a farmland lease relief is held to the de minimis ceiling, and aid at the ceiling gives none and says so', async () => {
    const reliefs = calc.getByTestId('sd-relief-list')
    const draft = () => page.evaluate(() => JSON.parse(localStorage.getItem('sd-standalone-draft') ?? 'null'))
    await calc.getByLabel('Property type').selectOption('agricultural_land')
    await calc.getByLabel('Execution date (optional)').fill('2026-06-01')
    await reliefs.getByLabel('Relief for leases of farmland', { exact: true }).check()
    // The panel may still be open from the check before.
    const show = reliefs.getByRole('button', { name: 'Show Relief for leases of farmland' })
    if (await show.count()) await show.click()
    await reliefs.getByTestId('sd-de-minimis-ceiling').filter({ hasText: 'De minimis aid ceiling over three tax years: €50,000.00 for a deed executed on or after 16 December 2024; €20,000.00 for a deed executed from 14 March 2019 to 15 December 2024; €15,000.00 for a deed executed on or before 13 March 2019.' }).waitFor()
    await reliefs.getByLabel('Does the lessee hold (or will obtain) a relevant qualification?').check()
    await reliefs.getByLabel('Lease term (years)').fill('12')
    await reliefs.getByLabel('Average annual rent (€)').fill('30000')
    await calcTotal.filter({ hasText: /^€0\.00$/ }).waitFor()
    // The lessee's de minimis aid already at the ceiling: no relief, the rent's duty charged.
    await reliefs.getByLabel('De minimis aid the lessee has received in this tax year and the two before it (€)').fill('50000')
    await calcTotal.filter({ hasText: /^€300\.00$/ }).waitFor()
    await calc.getByTestId('sd-warnings').locator('[data-code="farmland_lease_de_minimis"]').filter({ hasText: 'Relief for leases of farmland (s. 81D) not given — the €50,000.00 de minimis ceiling would be exceeded.' }).waitFor()
    if (await calc.getByTestId('sd-breakdown').getByText(/saved/).count() !== 0) throw new Error('a saving shown past the ceiling')
    await waitFor(async () => (await draft())?.relief_answers?.de_minimis_aid_received === 50000, 'the aid to be kept in the draft')
    const failures = await accessibilityFailures(page, '[data-testid="sd-standalone"]')
    if (failures.length) throw new Error(failures.join('\n'))
    await calc.getByRole('button', { name: 'Reset' }).click()
    return true
  })

  await h.check('three or more apartments bought in one block pay 2% above €1m, fewer the residential rates', async () => {
    await calc.getByRole('button', { name: 'Reset' }).click()
    await calc.getByLabel('Consideration (€)').fill('3000000')
    await calcTotal.filter({ hasText: /^€110,000\.00$/ }).waitFor()
    const apartments = calc.getByLabel('Apartments in this block')
    await apartments.fill('3')
    await calcTotal.filter({ hasText: /^€50,000\.00$/ }).waitFor()
    await calc.getByText('Over €1,000,000 (apartment block rate)').waitFor()
    await apartments.fill('2')
    await calcTotal.filter({ hasText: /^€110,000\.00$/ }).waitFor()
    await calc.getByRole('button', { name: 'Reset' }).click()
    return true
  })

  await h.check('the quick calculator opened from a case takes its consideration', async () => {
    await h.goto(`/stamp-duty/calculator?matterId=${matterId}`)
    await calc.getByRole('button', { name: 'Open in case' }).waitFor()
    await waitFor(async () => (await calc.getByLabel('Consideration (€)').inputValue()) === '2000000', 'the case consideration')
    await calcTotal.filter({ hasText: '€50,000.00' }).waitFor()
    return true
  })

  // The calculator open on one case and moved to another by its address
  // takes the second case's facts; a price recorded as 0 is still a price.
  await h.check('the quick calculator moved to a case priced at 0 takes that case\'s 0', async () => {
    const nil = await h.invoke('create_matter', {
      input: { title: 'Transfer of 7 Quay Street', client_name: 'Orla Kenny', profile_id: me?.profileId, matter_type: 'residential_purchase', primary_tool_id: 'stamp-duty', tool_ids: ['stamp-duty'] },
    })
    if (!nil.ok) throw new Error(nil.error)
    const updated = await h.invoke('update_matter', { input: { id: nil.value.id, case_profile: { ...nil.value.case_profile, property_address: '7 Quay Street, Galway', purchase_price: 0 } } })
    if (!updated.ok) throw new Error(updated.error)
    const listed = (await h.invoke('sd_get_matter_context', { matterId: nil.value.id })).value
    if (listed?.[0]?.consideration !== 0) throw new Error(`the case lists ${JSON.stringify(listed)}`)
    const field = calc.getByLabel('Consideration (€)')
    if ((await field.inputValue()) !== '2000000') throw new Error(`the first case's price shows as ${await field.inputValue()}`)
    await h.goto(`/stamp-duty/calculator?matterId=${nil.value.id}`)
    await waitFor(async () => JSON.parse((await page.evaluate(() => localStorage.getItem('sd-standalone-draft'))) ?? 'null')?.consideration === 0, 'the second case\'s price of 0 to be taken')
    if ((await field.inputValue()) !== '') throw new Error('the consideration of 0 is not shown empty')
    await calcTotal.filter({ hasText: /^€0\.00$/ }).waitFor()
    return true
  })

  // Last, as it moves the page's clock past a relief's last day.
  await h.check('a relief whose last day has passed says its scheme has ended', async () => {
    const lastDay = (await h.invoke('sd_get_rate_table')).value?.relief_periods?.find((p) => p.relief === 'farm_consolidation')?.last_deed_day
    if (!lastDay) throw new Error('farm consolidation relief has no last day')
    const [y, m, d] = lastDay.split('-').map(Number)
    const words = new Date(Date.UTC(y, m - 1, d)).toLocaleDateString('en-IE', { day: 'numeric', month: 'long', year: 'numeric', timeZone: 'UTC' })
    const panel = calc.getByTestId('sd-relief-list').locator('[data-relief="farm_consolidation"]')
    const show = panel.getByRole('button', { name: 'Show Farm consolidation relief' })
    await show.click()
    await panel.getByTestId('sd-relief-period').filter({ hasText: `For deeds executed on or before ${words}` }).waitFor()
    if (await panel.getByTestId('sd-relief-ended').count()) throw new Error('a relief in force shown as ended')
    // The day after its last day, the panel drawn again.
    await usePageClock(page)
    await page.clock.setSystemTime(new Date(y, m - 1, d + 1, 10))
    await panel.getByRole('button', { name: 'Hide Farm consolidation relief' }).click()
    await show.click()
    await panel.getByTestId('sd-relief-ended').filter({ hasText: 'This scheme has ended' })
      .filter({ hasText: `Expired ${words}. It may still apply only if your deed was signed before the expiry date. Please check with your solicitor.` }).waitFor()
    if (await panel.getByTestId('sd-relief-period').count()) throw new Error('an ended relief still offered for its deeds')
    return true
  })

  h.recordPageErrors()
})
