#!/usr/bin/env node
// Browser test of the closing statement workspace on a fresh data folder: a
// solicitor opens a purchase matter's statement, enters the completion date,
// price and deposit, two outgoings with their charge period, a mortgage
// redemption, the stamp duty and the legal fee, and watches the balance due
// follow each figure; leaves the page straight after an edit (the edit is
// still saved); compares an alternative completion date; exports the bundle
// (written to the matter's export folder, no save dialog) and keeps a
// version; then, in full mode, rent the vendor received is credited to the
// purchaser. On a second purchase the stamp duty its workspace shows (opened
// and left as it was) is offered for import with that figure, and the
// client summary prints it once imported; the imported figure reads as linked
// until the solicitor types one. On a third, in quick mode an outgoing switched
// off leaves the view and none can be added, full mode shows it again with the
// outgoings not yet used, the export screen lists the statement's blockers as
// the checklist finds them and exports all the same, money typed key by key
// ("100.05", "0.05") is stored as typed, and emptied money fields store 0 or
// none as their kind says; the sample figures load with their balance shown, and a version
// with a blank label is refused. On a fourth, the pre-export checklist card
// shows the items as the back end evaluates them (a standard item stored as
// overridden judged afresh, the solicitor's own item with its note) and counts
// the done ones again once a completion date is typed. Each step checks the
// back end too.
// Ends with `N passed, N failed`.
//
//   TOLLBRAE_BIN=/path/to/tollbrae node e2e/closing-statement.mjs
import { execFileSync } from 'node:child_process'
import { existsSync } from 'node:fs'
import { accessibilityFailures } from './support/axe.mjs'
import { writtenBy } from './support/downloads.mjs'
import { Harness, waitFor } from './support/harness.mjs'

// A page wait allows for a machine busy with other suites.
const h = new Harness('closing-statement', { totalLimitMs: 300_000, pageLimitMs: 20_000 })

await h.main(async () => {
  const page = await h.open()
  await h.skipFirstRun()
  await h.signInSolicitor()
  const me = (await h.invoke('get_current_session')).value
  const missing = await h.commandsMissing(['cs_get_detail', 'cs_save_detail', 'cs_calculate', 'cs_export_zip'])
  if (missing.length) {
    h.skip('closing statement', `the back end lacks ${missing.join(', ')}`)
    return
  }
  const created = await h.invoke('create_matter', {
    input: { title: 'Purchase of 12 Quay Street', client_name: 'Aoife Brennan', profile_id: me?.profileId, matter_type: 'residential_purchase', primary_tool_id: 'closing-statement' },
  })
  h.record('a purchase matter exists', created.ok, created.error ?? '')
  const id = created.value?.id
  const stored = async () => (await h.invoke('cs_get_detail', { matterId: id })).value
  const balance = page.getByTestId('cs-balance-due').first()
  const balanceIs = (text) => waitFor(async () => ((await balance.textContent().catch(() => '')) ?? '').includes(text), `balance ${text}`)
  const tab = async (label) => {
    await page.getByRole('navigation', { name: 'Tool sections' }).getByRole('link', { name: label, exact: true }).click()
  }
  const saved = () => page.getByRole('status').filter({ hasText: 'All changes saved' }).waitFor()

  await h.step('the workspace opens on the overview with the default outgoings', async () => {
    await h.goto(`/matters/${id}/overview?tool=closing-statement`)
    await page.getByTestId('cs-workspace').waitFor()
    await page.getByTestId('cs-workspace').getByRole('heading', { name: 'Purchase of 12 Quay Street' }).waitFor()
    await page.getByText('Vendor liability — day before completion').waitFor()
    return (await stored()).apportionments.length === 6
  })

  await h.step('completion date, price and deposit move the balance', async () => {
    await page.getByLabel('Completion date', { exact: true }).fill('2026-07-01')
    await page.getByLabel('Purchase price (€)', { exact: true }).fill('485000')
    await balanceIs('€485,000.00')
    await page.getByLabel('Deposit paid (€)', { exact: true }).fill('48500')
    await balanceIs('€436,500.00')
    await saved()
    const d = await stored()
    return d.purchase.price === 485000 && d.purchase.deposit_paid === 48500 && d.meta.completion_date === '2026-07-01'
  })

  const outgoing = async (key, annual) => {
    const row = page.getByTestId(`cs-line-${key}`)
    await row.locator('summary').click()
    await row.getByLabel('Annual amount (€)').fill(String(annual))
    await row.getByLabel('Period start').fill('2026-01-01')
    await row.getByLabel('Period end').fill('2026-12-31')
  }
  await h.step('two outgoings apportioned at the day before completion', async () => {
    await tab('Apportionments')
    await page.getByRole('heading', { name: 'Apportionments' }).waitFor()
    await outgoing('council_rates', 1200)
    await page.getByTestId('cs-line-council_rates').getByText('Buyer owes €604.93').waitFor()
    await outgoing('insurance', 650)
    await page.getByTestId('cs-line-insurance').getByText('Buyer owes €327.67').waitFor()
    await page.getByTestId('cs-line-council_rates').getByText('Vendor days: 181').waitFor()
    return true
  })

  await h.step('a mortgage redemption with daily interest', async () => {
    await tab('Mortgage')
    await page.getByRole('button', { name: 'Add mortgage redemption' }).click()
    const card = page.getByTestId('cs-mortgage')
    await card.getByLabel('Lender', { exact: true }).fill('AIB')
    await card.getByLabel('Redemption figure (€)').fill('388000')
    await card.getByLabel('Figure as at date').fill('2026-06-21')
    await card.getByLabel('Daily interest rate (€)').fill('42.5')
    await card.getByText('Total redemption: €388,425.00').waitFor()
    return true
  })

  await h.step('"% annual" reads the rate as a yearly percentage of the figure, and a cleared account number is stored as none', async () => {
    const card = page.getByTestId('cs-mortgage')
    await card.getByLabel('Account number').fill('IE-4471')
    await card.getByLabel('Account number').fill('')
    await card.getByLabel('Interest rate type').selectOption({ label: '% annual' })
    await card.getByLabel('Daily interest rate (%)').fill('3.65')
    // 388,000 at 3.65 % a year is 38.80 a day, for the 10 days to completion.
    await card.getByText('Days to completion: 10').waitFor()
    await card.getByText('Total redemption: €388,388.00').waitFor()
    await saved()
    const m = (await stored()).mortgages[0]
    const annual = m.interest_rate_type === 'percent_annual' && m.daily_interest_rate === 3.65 && m.account_number === null &&
      m.calculation?.accrued_interest === 388
    // Back to the daily figure the later steps count on.
    await card.getByLabel('Interest rate type').selectOption({ label: '€ per day' })
    await card.getByLabel('Daily interest rate (€)').fill('42.5')
    await card.getByText('Total redemption: €388,425.00').waitFor()
    return { pass: annual, detail: annual ? '' : JSON.stringify(m) }
  })

  await h.step('stamp duty and the legal fee; the statement shows the balance due', async () => {
    await tab('Statement')
    await page.getByLabel('Stamp duty (€)').fill('4850')
    await page.getByLabel('Legal fee (€)').fill('2500')
    await page.getByText('VAT: €575.00').waitFor()
    // 485000 - 48500 + 604.93 + 327.67 - 388425 + 4850 + 2500 + 575
    await balanceIs('€56,932.60')
    await page.getByRole('cell', { name: 'Less: Mortgage redemption — AIB' }).waitFor()
    await saved()
    const d = await stored()
    return { pass: d.statement?.balance_due === 56932.6 && d.stamp_duty.source === 'manual', detail: `balance ${d.statement?.balance_due}, stamp duty ${d.stamp_duty?.source}` }
  })

  await h.step('the statement card marks deductions with a minus sign and sets the balance line apart, semibold on a shaded row', async () => {
    const card = page.getByTestId('cs-statement-summary').first()
    const row = (label) => card.getByRole('row').filter({ has: page.getByRole('cell', { name: label, exact: true }) })
    const amountOf = async (label) => (await row(label).getByRole('cell').nth(1).textContent())?.trim()
    await row('Balance due on completion').getByRole('cell', { name: '€56,932.60' }).waitFor()
    const look = (label) => row(label).evaluate((tr) => {
      const s = getComputedStyle(tr)
      return { weight: Number(s.fontWeight), shade: s.backgroundColor }
    })
    const unshaded = ['rgba(0, 0, 0, 0)', 'transparent']
    const price = await look('Purchase price')
    const total = await look('Balance due on completion')
    const deposit = await amountOf('Less: Deposit paid')
    const mortgage = await amountOf('Less: Mortgage redemption — AIB')
    const fee = await amountOf('Plus: Legal fees')
    return {
      pass: total.weight >= 600 && price.weight < 600 && !unshaded.includes(total.shade) && unshaded.includes(price.shade) &&
        deposit === '\u2212€48,500.00' && mortgage === '\u2212€388,425.00' && fee === '€2,500.00',
      detail: `balance row ${JSON.stringify(total)}, price row ${JSON.stringify(price)}; deposit ${deposit}, mortgage ${mortgage}, fee ${fee}`,
    }
  })

  await h.step('an edit made just before leaving the workspace is saved', async () => {
    await page.getByLabel('Legal fee (€)').fill('2600')
    await h.goto('/matters')
    await waitFor(async () => (await stored())?.fees?.legal_fee === 2600, 'the last edit stored')
    return true
  })

  await h.step('what-if compares another completion date', async () => {
    await h.goto(`/matters/${id}/what-if?tool=closing-statement`)
    await page.getByRole('heading', { name: 'What-if scenarios' }).waitFor()
    await page.getByLabel('Completion date', { exact: true }).fill('2026-08-01')
    await page.getByRole('button', { name: 'Run comparison' }).click()
    const results = page.getByTestId('cs-what-if-results')
    await results.waitFor()
    const row = results.getByRole('row', { name: /Alternate completion/ })
    await row.waitFor()
    // The completion date reads as an Irish reader writes it.
    return (await row.getByRole('cell').nth(1).textContent()) === '01/08/2026'
  })

  await h.step('the bundle is written to the matter\'s folder without a save dialog, and filed', async () => {
    await h.goto(`/matters/${id}/export?tool=closing-statement`)
    await page.getByRole('heading', { name: 'Generate & Export' }).waitFor()
    const [path] = await writtenBy(page, 'cs_export_zip', () => page.getByRole('button', { name: 'Export ZIP' }).click())
    // Named by the matter, not its id; the toast names the file, not its folder.
    const name = path.split('/').pop()
    await h.toast(`Exported bundle to ${name}`).waitFor()
    const dialogs = await page.getByRole('dialog').count()
    const docs = (await h.invoke('list_matter_files', { matterId: id })).value ?? []
    const filed = docs.some((f) => f.source_tool === 'closing-statement' && f.file_name === name)
    return { pass: existsSync(path) && name.endsWith('_closing_statement_package.zip') && !name.includes(id) && dialogs === 0 && filed, detail: `${path}${filed ? ' (filed)' : ' (not filed)'}${dialogs ? `, ${dialogs} dialog(s) open` : ''}` }
  })

  await h.step('a version is kept and listed', async () => {
    await h.goto(`/matters/${id}/history?tool=closing-statement`)
    await page.getByLabel('Version label').fill('Before completion date change')
    await page.getByRole('button', { name: 'Save version' }).click()
    await h.toast('Version snapshot saved').waitFor()
    await page.getByText('Before completion date change').waitFor()
    return true
  })

  await h.shot('closing-statement-history')

  await h.step('rent the vendor received is credited to the purchaser for the days from completion', async () => {
    await h.goto(`/matters/${id}/overview?tool=closing-statement`)
    await page.getByRole('group', { name: 'Calculation mode' }).getByRole('button', { name: 'Full' }).click()
    await tab('Apportionments')
    await page.getByRole('button', { name: '+ Rent (tenanted)' }).click()
    const row = page.getByTestId('cs-line-rent')
    await row.locator('summary').click()
    await row.getByLabel('Received by').waitFor()
    await row.getByLabel('Period amount (€)').fill('1500')
    await row.getByLabel('Period start').fill('2026-06-16')
    await row.getByLabel('Period end').fill('2026-07-15')
    // 15 of the month's 30 days fall from completion on 1 July.
    await row.getByText('Seller owes €750.00').waitFor()
    await saved()
    const failures = await accessibilityFailures(page, '[data-testid="cs-workspace"]')
    if (failures.length) throw new Error(failures.join('\n'))
    const line = (await stored()).apportionments.find((l) => l.catalog_key === 'rent')
    return line?.calculation?.direction === 'seller_owes_buyer' && line.calculation.net_adjustment === 750 && line.calculation.purchaser_days === 15
  })

  // The second purchase, whose stamp duty comes from its own workspace.
  let other
  await h.step('the stamp duty its workspace shows is offered with that figure, and the client summary prints it once imported', async () => {
    const made = await h.invoke('create_matter', {
      input: { title: 'Purchase of 9 Elm Park', client_name: 'Seán Walsh', profile_id: me?.profileId, matter_type: 'residential_purchase', primary_tool_id: 'closing-statement', tool_ids: ['closing-statement', 'stamp-duty'] },
    })
    if (!made.ok) throw new Error(made.error)
    other = made.value.id
    const priced = await h.invoke('update_matter', { input: { id: other, case_profile: { ...made.value.case_profile, property_address: '9 Elm Park, Dublin 4', purchase_price: 485000 } } })
    if (!priced.ok) throw new Error(priced.error)
    // The workspace opened and left as it is: it shows the duty on the case's price.
    await h.goto(`/matters/${other}/overview?tool=stamp-duty`)
    const sd = page.getByTestId('sd-workspace')
    await sd.getByTestId('sd-total-duty').filter({ hasText: '€4,850.00' }).waitFor()
    const shown = (await sd.getByTestId('sd-total-duty').innerText()).trim()
    const sdFailures = await accessibilityFailures(page, '[data-testid="sd-workspace"]')
    if (sdFailures.length) throw new Error(sdFailures.join('\n'))

    await h.goto(`/matters/${other}/overview?tool=closing-statement`)
    // The offer is headed by the tool's name, as the sidebar names it, never its id.
    const offer = page.getByTestId('cs-context-source').filter({ hasText: 'Import from Stamp Duty Calculator' })
    await offer.getByRole('paragraph').first().filter({ hasText: /^Import from Stamp Duty Calculator$/ }).waitFor()
    await offer.getByText(`Stamp duty: ${shown}`, { exact: true }).waitFor()
    const csFailures = await accessibilityFailures(page, '[data-testid="cs-context"]')
    if (csFailures.length) throw new Error(csFailures.join('\n'))
    await offer.getByRole('button', { name: 'Import from Stamp Duty Calculator' }).click()
    await h.toast('Imported from Stamp Duty Calculator').waitFor()
    await waitFor(async () => {
      const d = (await h.invoke('cs_get_detail', { matterId: other })).value
      return d?.stamp_duty?.amount === 4850 && d.stamp_duty.source === 'stamp_duty'
    }, 'the imported stamp duty to be stored')

    await h.goto(`/matters/${other}/export?tool=closing-statement`)
    await page.getByRole('heading', { name: 'Generate & Export' }).waitFor()
    const [summary] = await writtenBy(page, 'cs_export_document', () => page.getByRole('button', { name: 'Export Client Summary (PDF)' }).click())
    const printed = execFileSync('pdftotext', ['-enc', 'UTF-8', summary, '-']).toString()
    // The same figure, in the statement's own money form: no separators.
    const plain = shown.replace(/,/g, '')
    if (!printed.includes(`Stamp duty: ${plain}`)) throw new Error(`Client_Summary.pdf prints ${(/Stamp duty: \S+/.exec(printed) ?? ['no stamp duty'])[0]}, the workspace showed ${shown}`)
    return { pass: true, detail: `${shown} shown, offered and printed` }
  })

  await h.step('the imported figure reads as linked until the solicitor types one of their own', async () => {
    await h.goto(`/matters/${other}/overview?tool=closing-statement`)
    await tab('Statement')
    const field = page.getByLabel('Stamp duty (€)')
    const linked = page.getByText('Linked from Stamp Duty tool', { exact: true })
    await linked.waitFor()
    await field.fill('5100')
    await linked.waitFor({ state: 'detached' })
    await saved()
    const d = (await h.invoke('cs_get_detail', { matterId: other })).value
    const s = d?.stamp_duty
    return { pass: s?.amount === 5100 && s.source === 'manual' && s.manual_override === true, detail: JSON.stringify(s) }
  })

  // A third purchase, left at its defaults, for the modes and the emptied fields.
  let third
  const storedThird = async () => (await h.invoke('cs_get_detail', { matterId: third })).value
  const plusButtons = () => page.getByRole('button', { name: /^\+ / }).allTextContents()
  await h.step('in quick mode a line switched off leaves the view and nothing can be added; full mode shows it again and offers the outgoings not yet used', async () => {
    const made = await h.invoke('create_matter', {
      input: { title: 'Purchase of 3 Mill Lane', client_name: 'Niamh Doyle', profile_id: me?.profileId, matter_type: 'residential_purchase', primary_tool_id: 'closing-statement' },
    })
    if (!made.ok) throw new Error(made.error)
    third = made.value.id
    await h.goto(`/matters/${third}/apportionments?tool=closing-statement`)
    await page.getByRole('heading', { name: 'Apportionments' }).waitFor()
    const water = page.getByTestId('cs-line-water')
    await water.locator('summary').click()
    await water.getByRole('switch', { name: 'Enabled' }).click()
    await water.waitFor({ state: 'detached' })
    const quickPlus = await plusButtons()
    await saved()
    await tab('Overview')
    await page.getByRole('group', { name: 'Calculation mode' }).getByRole('button', { name: 'Full' }).click()
    await tab('Apportionments')
    await water.waitFor()
    const fullPlus = await plusButtons()
    await saved()
    const d = await storedThird()
    const stored = d.apportionments.find((l) => l.catalog_key === 'water')
    return {
      pass: quickPlus.length === 0 && fullPlus.join('|') === '+ Rent (tenanted)|+ Custom Outgoing' && stored?.enabled === false && d.mode === 'full',
      detail: `quick offered [${quickPlus.join(', ')}], full offered [${fullPlus.join(', ')}], water enabled ${stored?.enabled}`,
    }
  })

  await h.step('beside the exports the statement\'s blockers are listed as the checklist finds them, and a document still exports', async () => {
    await tab('Export')
    await page.getByRole('heading', { name: 'Generate & Export' }).waitFor()
    const evaluation = (await h.invoke('cs_evaluate_checklist', { matterId: third })).value
    const card = page.locator('div').filter({ has: page.getByText('Checklist incomplete', { exact: true }) }).filter({ has: page.getByRole('listitem') }).last()
    await card.getByRole('listitem').first().waitFor()
    const listed = await card.getByRole('listitem').allTextContents()
    // The checklist only advises: the export runs all the same.
    const [summary] = await writtenBy(page, 'cs_export_document', () => page.getByRole('button', { name: 'Export Client Summary (PDF)' }).click())
    return {
      pass: evaluation?.can_export === false && listed.length > 0 && listed.join('|') === evaluation.blockers.join('|') && existsSync(summary),
      detail: `listed [${listed.join(', ')}], checklist [${evaluation?.blockers?.join(', ')}], ${summary}`,
    }
  })

  await h.step('money typed key by key is stored as typed, through a 0 on the way', async () => {
    await tab('Statement')
    await page.getByRole('button', { name: 'Add disbursement' }).click()
    const typed = [
      [page.getByLabel('Purchase price (€)', { exact: true }), '100.05'],
      [page.getByLabel('Stamp duty (€)'), '0.05'],
      [page.getByLabel('Amount of disbursement 1'), '100.05'],
    ]
    for (const [box, figure] of typed) {
      await box.fill('')
      await box.pressSequentially(figure)
    }
    const shown = await Promise.all(typed.map(([box]) => box.inputValue()))
    await saved()
    const d = await storedThird()
    const kept = [d.purchase.price, d.stamp_duty.amount, d.fees.disbursements[0]?.amount]
    return {
      pass: kept.join('|') === '100.05|0.05|100.05' && shown.join('|') === typed.map(([, f]) => f).join('|'),
      detail: `shown ${shown.join('|')}; stored ${kept.join('|')}`,
    }
  })

  await h.step('an emptied price is stored as 0 and shows empty; an emptied stamp duty is stored as none, marked manual, and 0 shows as 0', async () => {
    await tab('Statement')
    const price = page.getByLabel('Purchase price (€)', { exact: true })
    const duty = page.getByLabel('Stamp duty (€)')
    await price.fill('250000')
    await duty.fill('0')
    await saved()
    const typed = await storedThird()
    const zeroShown = await duty.inputValue()
    await price.fill('')
    await duty.fill('')
    await saved()
    const d = await storedThird()
    const s = d.stamp_duty
    return {
      pass: typed.purchase.price === 250000 && typed.stamp_duty.amount === 0 && zeroShown === '0' && d.purchase.price === 0 && (await price.inputValue()) === '' && s.amount === null && s.source === 'manual' && s.manual_override === true,
      detail: `0 shown as "${zeroShown}", price ${d.purchase.price}, stamp duty ${JSON.stringify(s)}`,
    }
  })

  await h.step('the sample figures load with their balance shown, and a version with a blank label is refused', async () => {
    await tab('Overview')
    await page.getByRole('button', { name: 'Load sample' }).click()
    await h.toast('Sample closing figures loaded').waitFor()
    await waitFor(async () => ((await storedThird())?.purchase?.price ?? 0) > 0, 'the sample figures stored')
    const d = await storedThird()
    const money = new Intl.NumberFormat('en-IE', { style: 'currency', currency: 'EUR' }).format(d.statement.balance_due)
    await page.getByText(`Balance due: ${money}`, { exact: true }).waitFor()
    await tab('History')
    await page.getByLabel('Version label').fill('   ')
    await page.getByRole('button', { name: 'Save version' }).click()
    await h.toast('Version label is required').waitFor()
    await page.getByText('No saved versions yet.').waitFor()
    const versions = (await h.invoke('cs_list_versions', { matterId: third })).value ?? []
    return { pass: versions.length === 0, detail: `balance ${money}, ${versions.length} version(s)` }
  })

  await h.step('the pre-export checklist shows each item as evaluated with its notes, and counts the done ones again after an edit', async () => {
    const made = await h.invoke('create_matter', {
      input: { title: 'Purchase of 5 Bridge Street', client_name: 'Ciara Walsh', profile_id: me?.profileId, matter_type: 'residential_purchase', primary_tool_id: 'closing-statement' },
    })
    if (!made.ok) throw new Error(made.error)
    const fourth = made.value.id
    const d = (await h.invoke('cs_get_detail', { matterId: fourth })).value
    // A standard item stored as overridden is judged afresh; the solicitor's own item keeps its status.
    d.checklist[0].status = 'overridden'
    d.checklist.push({ key: 'keys', label: 'Keys arranged', status: 'overridden', required: false, notes: 'Agent holds two sets' })
    const put = await h.invoke('cs_save_detail', { detail: d })
    if (!put.ok) throw new Error(put.error)
    await h.goto(`/matters/${fourth}/overview?tool=closing-statement`)
    const card = page.getByTestId('cs-checklist')
    const shown = async () => {
      const count = ((await card.getByText(/^\d+\/\d+$/).textContent().catch(() => '')) ?? '').trim()
      const rows = await card.evaluate((el) => [...el.querySelector('ul').children].map((li) => `${li.querySelector('[aria-label]')?.getAttribute('aria-label')} ${li.textContent}`))
      return [count, ...rows].join(' | ')
    }
    const rows = (count, completion) => [count, `${completion} Completion date set`, 'pending Purchase price set', 'pending Apportionments reviewed or marked N/A',
      'pending Stamp duty figure present', 'not applicable Mortgage redemption confirmed (if applicable)', 'pending Legal fees entered',
      'done Keys arrangedAgent holds two sets'].join(' | ')
    const before = rows('2/7', 'pending')
    await waitFor(async () => (await shown().catch(() => '')) === before, 'the evaluated checklist').catch(() => {})
    const first = await shown()
    await page.getByLabel('Completion date', { exact: true }).fill('2026-07-01')
    await saved()
    const after = rows('3/7', 'done')
    await waitFor(async () => (await shown().catch(() => '')) === after, 'the checklist after the date').catch(() => {})
    const second = await shown()
    return { pass: first === before && second === after, detail: `opened: ${first}; after the date: ${second}` }
  })

  h.recordPageErrors()
})
