#!/usr/bin/env node
// Browser test of the client account on a fresh data folder: the master
// (who switches the tool on) is asked before sample entries go into a
// matter, sees the matter's notes autosaved, syncs the matter's tools, adds a bank account
// and starts a case on the accounts page, accepts the fee estimate the case hub implies (offered at the figure
// the ledger holds after the hub's estimate changes; then no longer offered),
// records a receipt typed as "12.345" (1235 cents) and changes it from the list, sees a payment's type set its direction (money
// out), is stopped by the breach warning before an overdrawing payment and confirms it, deletes an entry only once confirmed, reads the
// practice figures in their order, dates with the month in words and the directions by name, imports a 20-row
// statement (preview of 8, the columns it is read with, then the auto-matched count), maps the
// columns of a file that names none and books its debit and credit, sees a signed column after the
// debit and credit columns left unused, starts a reconciliation and reads its
// figures, marks a balanced one complete, narrows the firm ledger by every filter, enters a
// payment and a lodgement by hand that the statement already shows (each counted once), matches
// a statement line to its ledger entry by hand and completes the reconciliation on screen, sees the
// ledger preview, chooses the bank account reconciled and downloads every export and the package (the
// reconciliation report on that account, named), finds it in the history (the saved versions not shown as
// none while they are read, one snapshot for a double click), saves every setting, is told
// why in a toast when the settings, the audit trail or the versions cannot be read, loads
// sample data from the accounts page once confirmed, removes a bank account once confirmed and deletes a case from its card once confirmed.
// axe runs on each screen; each step checks the back end too. Ends with `N passed, N failed`.
//
//   TOLLBRAE_BIN=/path/to/tollbrae node e2e/client-account.mjs
import { execFileSync } from 'node:child_process'
import { axeViolations } from './support/axe.mjs'
import { downloadsOf, sameAsWritten, writtenBy } from './support/downloads.mjs'
import { Harness, userDay, waitFor } from './support/harness.mjs'

const h = new Harness('client-account', { totalLimitMs: 300_000 })
const TOOL = 'client-account'

async function noViolations(page, selector) {
  const found = await axeViolations(page, selector)
  if (found.length) throw new Error(`axe: ${found.join('; ')}`)
}

await h.main(async () => {
  const page = await h.open()
  await h.skipFirstRun()
  await h.signInMaster()
  const me = (await h.invoke('get_current_session')).value
  const missing = await h.commandsMissing(['ca_import_csv', 'ca_start_reconciliation', 'ca_export_zip'])
  if (missing.length) {
    h.skip('client account', `the back end lacks ${missing.join(', ')}`)
    return
  }
  const settings = (await h.invoke('get_settings')).value
  settings.tools = { ...(settings.tools ?? {}), enabled: { ...(settings.tools?.enabled ?? {}), [TOOL]: true } }
  const saved = await h.invoke('save_settings', { settings })
  h.record('the client account is switched on', saved.ok, saved.error ?? '')
  await page.reload()
  const created = await h.invoke('create_matter', {
    input: { title: 'Purchase of 4 Rowan Close', reference: 'CA-1', client_name: 'Niamh Doyle', profile_id: me?.profileId, matter_type: 'residential_purchase', tool_ids: [TOOL], primary_tool_id: TOOL },
  })
  h.record('a matter exists', created.ok, created.error ?? '')
  const matterId = created.value?.id
  const detail = async (id = matterId) => (await h.invoke('ca_get_detail', { matterId: id })).value
  const accounts = async () => (await h.invoke('ca_list_bank_accounts')).value ?? []
  const hub = page.getByTestId('ca-hub')

  await h.check('sample data is added only once the matter named is confirmed', async () => {
    await h.goto(`/matters/${matterId}/overview?tool=${TOOL}`)
    const overview = page.getByTestId('ca-overview')
    await overview.getByRole('button', { name: 'Load sample data' }).click()
    const ask = overview.getByRole('alertdialog')
    await ask.getByText('Add three sample ledger entries to “Purchase of 4 Rowan Close”?').waitFor()
    await noViolations(page, '[data-testid="ca-workspace"]')
    await ask.getByRole('button', { name: 'Cancel' }).click()
    await overview.getByRole('button', { name: 'Load sample data' }).waitFor()
    if ((await detail()).transactions.length !== 0) throw new Error('sample entries were added without a confirmation')
    return true
  })

  await h.check('the matter notes are saved as they are typed', async () => {
    const card = page.getByTestId('ca-matter-settings')
    await card.getByLabel('Notes').fill('Deposit held pending closing')
    await waitFor(async () => (await detail())?.meta.notes === 'Deposit held pending closing', 'the notes to be stored')
    await card.getByText('Saved', { exact: true }).waitFor()
    return true
  })

  await h.check('the overview syncs the matter\'s tools and reports that none had anything', async () => {
    const card = page.getByTestId('ca-suggestions')
    await card.getByText('No pending suggestions. Sync from attached tools to pull receipts and payments.').waitFor()
    await card.getByRole('button', { name: 'Sync from tools' }).click()
    await h.toast('Synced 0 suggestions from tools').waitFor()
    if ((await detail()).transactions.length !== 0) throw new Error('the sync recorded entries')
    await noViolations(page, '[data-testid="ca-suggestions"]')
    return true
  })

  await h.check('a bank account is added on the accounts page', async () => {
    await h.goto(`/tools/${TOOL}`)
    await hub.waitFor()
    await hub.getByTestId('ca-figures').waitFor()
    await hub.getByRole('button', { name: 'Add account' }).click()
    const editor = hub.getByTestId('ca-account-editor')
    await editor.getByLabel('Name', { exact: true }).fill('AIB Client Account')
    await editor.getByLabel('Bank name').fill('AIB')
    await editor.getByLabel('Opening balance (€)').fill('0')
    await editor.getByRole('button', { name: 'Save' }).click()
    await h.toast('Bank account saved').waitFor()
    await hub.getByTestId('ca-bank-account-row').filter({ hasText: 'AIB Client Account' }).waitFor()
    await waitFor(async () => (await accounts()).some((a) => a.name === 'AIB Client Account' && a.bank_name === 'AIB'), 'the account to be stored')
    await noViolations(page, '[data-testid="ca-hub"]')
    return true
  })

  await h.check('a client bank account named without "client" is flagged amber with the rule', async () => {
    const saved = await h.invoke('ca_save_bank_account', { account: { ...(await accounts())[0], id: '', name: 'Reserve Deposit', is_default_client_account: false } })
    if (!saved.ok) throw new Error(saved.error)
    await page.reload()
    const flag = hub.getByTestId('ca-bank-flags').locator('li[data-severity="amber"]').filter({ hasText: 'Client account name lacks "client": Reserve Deposit' })
    await flag.getByText('The Solicitors Accounts Regulations 2023 require the name of a client bank account to include the word "client".').waitFor()
    await noViolations(page, '[data-testid="ca-bank-flags"]')
    const removed = await h.invoke('ca_delete_bank_account', { id: saved.value.id })
    if (!removed.ok) throw new Error(removed.error)
    await page.reload()
    await hub.getByTestId('ca-figures').waitFor()
    await waitFor(async () => (await hub.getByTestId('ca-bank-flags').locator('li[data-severity="amber"]').count()) === 0, 'the flag to go with the account')
    return true
  })

  let caseId = null
  await h.check('a client account case is started on the accounts page', async () => {
    const card = hub.getByTestId('ca-new-case')
    await card.getByRole('button', { name: 'Start case' }).click()
    await h.toast('Case title is required').waitFor()
    await card.getByLabel('Case title').fill('Sale of 9 Elm Park')
    await card.getByLabel('Reference').fill('CA-2')
    await card.getByLabel('Client name').fill('Ciarán Ó Sé')
    await noViolations(page, '[data-testid="ca-hub"]')
    await card.getByRole('button', { name: 'Start case' }).click()
    await waitFor(async () => /\/matters\/[^/]+\/overview/.test(page.url()), 'the new case to open')
    const list = (await h.invoke('list_matters', { query: { include_all_profiles: true } })).value ?? []
    const made = list.find((m) => m.title === 'Sale of 9 Elm Park')
    caseId = made?.id ?? null
    if (!made || made.reference !== 'CA-2' || made.client_name !== 'Ciarán Ó Sé' || !made.attached_tool_ids?.includes(TOOL)) throw new Error(JSON.stringify(made))
    if (!page.url().includes(made.id)) throw new Error(`opened ${page.url()}`)
    return true
  })

  await h.check('the fee estimate the case hub holds is accepted into the ledger from the overview, and is then no longer offered', async () => {
    const m = (await h.invoke('get_matter', { id: caseId })).value
    const updated = await h.invoke('update_matter', { input: { id: caseId, case_profile: { ...m.case_profile, fee_estimate_eur: 1500 } } })
    if (!updated.ok) throw new Error(updated.error)
    // Back to the case from elsewhere, as after changing the estimate in the case hub.
    await h.goto('/')
    await h.goto(`/matters/${caseId}/overview?tool=${TOOL}`)
    const card = page.getByTestId('ca-suggestions')
    const row = card.getByTestId('ca-suggestion').filter({ hasText: 'Professional fee estimate' })
    await row.waitFor()
    await row.getByText('Case Hub', { exact: true }).waitFor()
    await row.getByText('+€1,500.00', { exact: false }).waitFor()
    const accept = card.getByRole('button', { name: 'Accept selected' })
    if (!(await accept.isDisabled())) throw new Error('"Accept selected" is enabled with nothing ticked')
    await card.getByRole('button', { name: 'Re-sync' }).click()
    await h.toast(/Synced \d+ suggestions? from Case Hub/).waitFor()
    await noViolations(page, '[data-testid="ca-suggestions"]')
    // An estimate changed after the sync stays in the hub: the row offered is
    // the one the ledger holds, and accepting books that.
    const later = await h.invoke('update_matter', { input: { id: caseId, case_profile: { ...m.case_profile, fee_estimate_eur: 1800 } } })
    if (!later.ok) throw new Error(later.error)
    await h.goto('/')
    await h.goto(`/matters/${caseId}/overview?tool=${TOOL}`)
    // A fresh page, so the row is drawn only from the answers read now.
    await page.reload()
    await row.waitFor()
    const offered = await row.innerText()
    if (!offered.includes('+€1,500.00') || offered.includes('1,800')) throw new Error(`the row offered reads ${offered}`)
    await row.getByRole('checkbox').check()
    await accept.click()
    await h.toast('Suggestions accepted').waitFor()
    await waitFor(async () => (await detail(caseId))?.transactions.some((t) => t.source_key === 'hub:fee_estimate' && t.source_type === 'manual' && t.amount_cents === 150000), 'the accepted fee estimate')
    // In the books now, it is no longer offered for acceptance.
    await row.waitFor({ state: 'detached' })
    return true
  })

  const workspace = page.getByTestId('ca-workspace')
  const editor = workspace.getByTestId('ca-transaction-editor')

  await h.check('a receipt typed as 12.345 is stored as 1235 cents', async () => {
    await h.goto(`/matters/${matterId}/transactions?tool=${TOOL}`)
    await workspace.getByTestId('ca-transactions').waitFor()
    await workspace.getByRole('button', { name: 'New transaction' }).click()
    await editor.getByLabel('Amount (€)').fill('12.345')
    await editor.getByLabel('Description').fill('Booking deposit')
    await editor.getByRole('button', { name: 'Save transaction' }).click()
    await h.toast('Transaction saved').waitFor()
    await waitFor(async () => (await detail())?.transactions.some((t) => t.amount_cents === 1235 && t.direction === 'credit'), 'the receipt of 1235 cents')
    await workspace.getByText('+€12.35').waitFor()
    await noViolations(page, '[data-testid="ca-workspace"]')
    return true
  })

  // A saved entry opened again from the list is changed, never copied.
  await h.check('the receipt opened from the list and saved again is updated in place', async () => {
    const [receipt] = (await detail()).transactions
    await h.dismissToasts()
    await workspace.getByRole('button', { name: /Booking deposit/ }).click()
    await editor.getByRole('heading', { name: 'Edit transaction' }).waitFor()
    const amount = await editor.getByLabel('Amount (€)').inputValue()
    if (amount !== '12.35') throw new Error(`the amount box reads ${amount}`)
    await editor.getByLabel('Payee / payer').fill('Niamh Doyle')
    await editor.getByRole('button', { name: 'Save transaction' }).click()
    await h.toast('Transaction saved').waitFor()
    await editor.waitFor({ state: 'detached' })
    const rows = (await detail()).transactions
    if (rows.length !== 1 || rows[0].id !== receipt.id || rows[0].payee_payer !== 'Niamh Doyle' || rows[0].amount_cents !== 1235) throw new Error(`the ledger holds ${JSON.stringify(rows.map((t) => [t.id === receipt.id, t.amount_cents, t.payee_payer]))}`)
    return true
  })

  await h.check('an overdrawing payment waits for the breach warning to be confirmed', async () => {
    await workspace.getByRole('button', { name: 'New transaction' }).click()
    await editor.getByLabel('Amount (€)').fill('20.00')
    await editor.getByLabel('Type').selectOption('payment')
    // The type sets the direction, and the form says which way the money goes.
    const direction = editor.getByLabel('Direction')
    if ((await direction.inputValue()) !== 'debit') throw new Error(`a payment's direction reads ${await direction.inputValue()}`)
    await editor.getByTestId('ca-tx-direction-note').getByText('Payment: money out of the client account').waitFor()
    await editor.getByLabel('Description').fill('Search fees')
    await editor.getByRole('button', { name: 'Save transaction' }).click()
    const breach = editor.getByTestId('ca-breach')
    await breach.getByText('Resulting balance: −€7.65').waitFor()
    await breach.getByText('This payment overdraws the matter\'s client ledger').waitFor()
    if ((await detail()).transactions.length !== 1) throw new Error('the payment was saved before it was confirmed')
    await noViolations(page, '[data-testid="ca-transaction-editor"]')
    // The receipt's toast may still be up: the one waited for is this payment's.
    await h.dismissToasts()
    await breach.getByRole('button', { name: 'Confirm payment' }).click()
    await h.toast('Transaction saved').waitFor()
    await waitFor(async () => (await detail())?.balance_cents === -765, 'the balance of -765 cents')
    return true
  })

  await h.check('an entry leaves the ledger only once its deletion is confirmed', async () => {
    await workspace.getByRole('button', { name: 'New transaction' }).click()
    await editor.getByLabel('Amount (€)').fill('5.00')
    await editor.getByLabel('Description').fill('Entered twice')
    await h.dismissToasts()
    await editor.getByRole('button', { name: 'Save transaction' }).click()
    await h.toast('Transaction saved').waitFor()
    await waitFor(async () => (await detail()).transactions.length === 3, 'the third entry')
    await workspace.getByRole('button', { name: /Entered twice/ }).click()
    await editor.getByRole('heading', { name: 'Edit transaction' }).waitFor()
    await editor.getByRole('button', { name: 'Delete' }).click()
    const ask = page.getByRole('dialog')
    await ask.getByText('Delete transaction?').waitFor()
    await ask.getByText(/“Entered twice” of €5\.00/).waitFor()
    await noViolations(page, '[role="dialog"]')
    await ask.getByRole('button', { name: 'Cancel' }).click()
    await ask.waitFor({ state: 'detached' })
    if ((await detail()).transactions.length !== 3) throw new Error('the entry went before the deletion was confirmed')
    await editor.getByRole('button', { name: 'Delete' }).click()
    await page.getByRole('dialog').getByRole('button', { name: 'Delete' }).click()
    await h.toast('Transaction deleted').waitFor()
    await waitFor(async () => (await detail()).transactions.length === 2 && (await detail()).balance_cents === -765, 'the entry to be gone')
    return true
  })

  await h.check('the overdrawn matter is red and its compliance tab lists the breach', async () => {
    await h.goto(`/matters/${matterId}/overview?tool=${TOOL}`)
    await workspace.getByTestId('ca-light').getByText('Action required').waitFor()
    await h.goto(`/matters/${matterId}/compliance?tool=${TOOL}`)
    const flags = workspace.getByTestId('ca-flags')
    await flags.getByText('All compliance flags').waitFor()
    const open = ((await detail()).compliance_flags ?? []).filter((f) => f.status !== 'resolved' && f.status !== 'dismissed')
    if (!open.some((f) => f.severity === 'red')) throw new Error('no red flag stored')
    await flags.getByText(`${open.length} open`).waitFor()
    await flags.getByText('Critical', { exact: false }).first().waitFor()
    await noViolations(page, '[data-testid="ca-workspace"]')
    return true
  })

  await h.check('the matter\'s own page shows the overdrawn balance in red and leads to the ledger', async () => {
    await h.goto(`/matters/${matterId}`)
    const card = page.getByTestId('ca-balance-card')
    await card.getByText('Client account balance').waitFor()
    const figure = card.getByText('−€7.65', { exact: true })
    await figure.waitFor()
    if (!(await figure.getAttribute('class'))?.includes('text-destructive')) throw new Error('the overdrawn balance is not red')
    await noViolations(page, '[data-testid="ca-balance-card"]')
    await card.getByRole('link', { name: 'View ledger' }).click()
    await workspace.getByTestId('ca-light').waitFor()
    return true
  })

  await h.check('the firm ledger finds the payment by its description', async () => {
    await h.goto(`/tools/${TOOL}`)
    const ledger = hub.getByTestId('ca-firm-ledger')
    await ledger.getByLabel('Search').fill('search fees')
    await waitFor(async () => (await ledger.getByTestId('ca-ledger-row').count()) === 1, 'one row to match')
    const row = ledger.getByTestId('ca-ledger-row')
    await row.getByText('−€20.00', { exact: true }).waitFor()
    await row.getByText('Purchase of 4 Rowan Close (CA-1) · Niamh Doyle', { exact: false }).waitFor()
    await noViolations(page, '[data-testid="ca-firm-ledger"]')
    return true
  })

  await h.check('the accounts page gives its figures in their order, dates with the month in words, and directions by name', async () => {
    const figures = hub.getByTestId('ca-figures')
    await figures.waitFor()
    const text = await figures.innerText()
    const order = ['Total client funds', 'Matters with funds', 'Negative balances', 'Unallocated', 'Red flags'].map((l) => text.indexOf(l))
    if (order.some((at, i) => at < 0 || (i > 0 && at < order[i - 1]))) throw new Error(`figures read: ${text.replace(/\n/g, ' | ')}`)
    const [y, m, d] = userDay().split('-')
    const month = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'][Number(m) - 1]
    await hub.getByTestId('ca-firm-ledger').getByTestId('ca-ledger-row').getByText(`${d} ${month} ${y}`, { exact: true }).waitFor()
    await h.goto(`/matters/${matterId}/transactions?tool=${TOOL}`)
    await workspace.getByRole('button', { name: 'New transaction' }).click()
    await editor.getByLabel('Type').selectOption('adjustment')
    const direction = editor.getByLabel('Direction')
    const options = await direction.evaluate((el) => [...el.options].map((o) => o.text))
    if (options.join('|') !== 'Credit|Debit') throw new Error(`direction choices: ${options.join('|')}`)
    await editor.getByRole('button', { name: 'Cancel' }).click()
    return true
  })

  // A refused read of the figures stays said where they stand, and they come
  // back on "Try again".
  await h.check('a refused read of the practice figures is said in their place with "Try again", and they are read again from it', async () => {
    const reason = 'Database error: disk I/O error'
    const refuse = (r) => r.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify(reason) })
    await page.route('**/invoke/ca_get_dashboard_stats', refuse)
    try {
      await h.goto(`/tools/${TOOL}`)
      // Read afresh: figures held from an earlier visit would not ask again.
      await page.reload()
      const failed = hub.getByTestId('ca-figures-failed')
      await failed.getByRole('alert').filter({ hasText: `The practice figures could not be read: ${reason}` }).waitFor()
      if (await hub.getByTestId('ca-figures').count()) throw new Error('figures are shown beside the refused read')
      await page.unroute('**/invoke/ca_get_dashboard_stats', refuse)
      await failed.getByRole('button', { name: 'Try again' }).click()
      await hub.getByTestId('ca-figures').getByText('Total client funds').waitFor()
      await failed.waitFor({ state: 'detached' })
    } finally {
      await page.unroute('**/invoke/ca_get_dashboard_stats', refuse)
    }
    return true
  })

  await h.check('the statement import opens its file box with "Choose file" and keeps the import shut until a file is read', async () => {
    await h.goto(`/tools/${TOOL}`)
    const panel = hub.getByTestId('ca-bank-import')
    await panel.getByRole('button', { name: 'Choose file', exact: true }).waitFor()
    const importing = panel.getByRole('button', { name: 'Import statement lines' })
    if (!(await importing.isDisabled())) throw new Error('the import button is open before any file is read')
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), panel.getByRole('button', { name: 'Choose file', exact: true }).click()])
    await chooser.setFiles({ name: 'one.csv', mimeType: 'text/csv', buffer: Buffer.from('Date,Details,Amount\n01/02/2025,Lodgement,10.00\n') })
    await panel.getByText('1 row detected').waitFor()
    await waitFor(async () => importing.isEnabled(), 'the import button to open once the file is read')
    return true
  })

  await h.check('a 20-row statement previews 8 rows and imports with its matches', async () => {
    const lines = ['Date,Details,Debit,Credit,Balance']
    const today = userDay()
    const [y, m, d] = today.split('-')
    lines.push(`${d}/${m}/${y},Booking deposit,,12.35,12.35`)
    for (let i = 2; i <= 20; i++) lines.push(`0${(i % 9) + 1}/01/2024,"Line ${i}, misc",${i}.00,,0.00`)
    await h.goto(`/tools/${TOOL}`)
    await hub.waitFor()
    const panel = hub.getByTestId('ca-bank-import')
    await panel.getByLabel('Bank account').selectOption({ label: 'Client Account' })
    await panel.getByLabel('Upload file').setInputFiles({ name: 'statement.csv', mimeType: 'text/csv', buffer: Buffer.from(lines.join('\n')) })
    await panel.getByText('20 rows detected').waitFor()
    await panel.getByText('Showing first 8 of 20 rows').waitFor()
    const shown = await panel.locator('tbody tr').count()
    if (shown !== 8) throw new Error(`${shown} preview rows`)
    // The separate money-out and money-in columns are what the file is read with.
    const columns = panel.getByTestId('ca-imp-columns')
    await columns.getByText('Amounts are read from separate columns: debit is money out, credit is money in.').waitFor()
    const chosen = async (label) => columns.getByLabel(label).evaluate((el) => el.options[el.selectedIndex].text)
    const shownMap = [await chosen('Date'), await chosen('Description'), await chosen('Amount (signed: minus is money out)'), await chosen('Money out (debit)'), await chosen('Money in (credit)')]
    if (shownMap.join('|') !== 'Date|Details|Not used|Debit|Credit') throw new Error(`columns shown: ${shownMap.join('|')}`)
    await noViolations(page, '[data-testid="ca-bank-import"]')
    await panel.getByRole('button', { name: 'Import statement lines' }).click()
    await panel.getByText('Imported 20 lines — 1 auto-matched to ledger').waitFor()
    await waitFor(async () => (await detail())?.transactions.some((t) => t.status === 'reconciled'), 'the receipt to be reconciled')
    return true
  })

  await h.check('columns the file does not name are chosen on the screen before the import', async () => {
    const panel = hub.getByTestId('ca-bank-import')
    await panel.getByLabel('Bank account').selectOption({ label: 'AIB Client Account' })
    const csv = 'When,What,Out,In\n03/02/2025,Lodgement Byrne,,"€25,000.00"\n04/02/2025,Cheque 101,"€1,234.56",\n'
    await panel.getByLabel('Upload file').setInputFiles({ name: 'plain.csv', mimeType: 'text/csv', buffer: Buffer.from(csv) })
    const columns = panel.getByTestId('ca-imp-columns')
    await columns.getByText('No amount column is chosen yet.').waitFor()
    await columns.getByLabel('Date').selectOption({ label: 'When' })
    await columns.getByLabel('Description').selectOption({ label: 'What' })
    await columns.getByLabel('Money out (debit)').selectOption({ label: 'Out' })
    await columns.getByLabel('Money in (credit)').selectOption({ label: 'In' })
    await columns.getByText('Amounts are read from separate columns: debit is money out, credit is money in.').waitFor()
    await panel.getByRole('button', { name: 'Import statement lines' }).click()
    await panel.getByText(/^Imported 2 lines — /).waitFor()
    const aib = (await accounts()).find((a) => a.name === 'AIB Client Account')
    const sent = await h.invoke('ca_start_reconciliation', { bankAccountId: aib.id, periodStart: '2025-02-01', periodEnd: '2025-02-28' })
    const lines = JSON.parse(sent.value.outstanding_items_json).map((i) => `${i.description}:${i.direction}:${i.amount_cents}`)
    if (lines.join('|') !== 'Lodgement Byrne:credit:2500000|Cheque 101:debit:123456') throw new Error(lines.join('|'))
    return true
  })

  await h.check('a file with a signed column after its debit and credit columns is read from the debit and credit columns', async () => {
    const panel = hub.getByTestId('ca-bank-import')
    const csv = 'Date,Details,Debit Amount,Credit Amount,Local Currency Amount\n03/02/2025,Lodgement Byrne,,25000.00,\n'
    await panel.getByLabel('Upload file').setInputFiles({ name: 'currency.csv', mimeType: 'text/csv', buffer: Buffer.from(csv) })
    const columns = panel.getByTestId('ca-imp-columns')
    await columns.getByText('Amounts are read from separate columns: debit is money out, credit is money in.').waitFor()
    const chosen = async (label) => columns.getByLabel(label).evaluate((el) => el.options[el.selectedIndex].text)
    const shownMap = [await chosen('Amount (signed: minus is money out)'), await chosen('Money out (debit)'), await chosen('Money in (credit)')]
    if (shownMap.join('|') !== 'Not used|Debit Amount|Credit Amount') throw new Error(`columns shown: ${shownMap.join('|')}`)
    // Not imported: switching the format puts the preview away.
    await panel.getByLabel('Format').selectOption('pdf')
    await panel.getByLabel('Format').selectOption('csv')
    await columns.waitFor({ state: 'detached' })
    return true
  })

  await h.check('a reconciliation is started and shows its figures', async () => {
    const panel = hub.getByTestId('ca-reconciliation')
    await panel.getByLabel('Bank account').selectOption({ label: 'Client Account' })
    const today = userDay()
    await panel.getByLabel('Period start').fill('2024-01-01')
    await panel.getByLabel('Period end').fill(today)
    await panel.getByRole('button', { name: 'Start reconciliation' }).click()
    await h.toast('Reconciliation started').waitFor()
    const row = panel.getByTestId('ca-reconciliation-row').filter({ hasText: /Client Account.*Draft/ }).filter({ hasNotText: 'AIB' }).first()
    // Ledger 12.35 - 20.00 + the accepted fee estimate of 1,500.00 on the
    // other case; statement 12.35 - (2 + ... + 20 = 209.00); the fee and the
    // payment are not on the statement yet: adjusted -196.65 + 1,500.00 -
    // 20.00, and the 209.00 the ledger lacks is the difference.
    const figures = row.getByTestId('ca-rec-figures')
    await figures.waitFor()
    const want = ['Balance per bank statement\t−€196.65', 'Outstanding lodgements and unpresented cheques\t€1,480.00', 'Add outstanding lodgement: ', '€1,500.00', 'Less unpresented cheque: ', '−€20.00',
      'Adjusted bank balance\t€1,283.35', 'Balance per client ledger\t€1,492.35', 'Difference\t−€209.00']
    await waitFor(async () => {
      const text = (await figures.innerText()).replace(/\n/g, '\t')
      return want.every((w) => text.includes(w))
    }, 'the five figures with each outstanding item')
    await row.getByTestId('ca-rec-overdrawn').filter({ hasText: 'Overdrawn' }).waitFor()
    const def = (await accounts()).find((a) => a.is_default_client_account)
    const stored = ((await h.invoke('ca_list_reconciliations')).value ?? []).find((r) => r.bank_account_id === def.id && r.period_start === '2024-01-01')
    if (!stored || stored.ledger_balance_cents !== 149235 || stored.statement_balance_cents !== -19665 || stored.adjusted_balance_cents !== 128335 || !stored.overdrawn) throw new Error(JSON.stringify(stored))
    // The firm's accounts page flags the overdrawn client bank account in red.
    const flag = hub.getByTestId('ca-bank-flags').locator('li[data-severity="red"]').filter({ hasText: 'Client bank account overdrawn: Client Account' })
    await flag.waitFor()
    await noViolations(page, '[data-testid="ca-reconciliation"]')
    return true
  })

  await h.check('a balanced reconciliation is marked complete; one with a difference cannot be', async () => {
    await h.goto(`/tools/${TOOL}`)
    const panel = hub.getByTestId('ca-reconciliation')
    const unbalanced = panel.getByTestId('ca-reconciliation-row').filter({ hasText: '−€209.00' })
    await unbalanced.waitFor()
    if (await unbalanced.getByRole('button', { name: /Mark complete/ }).count()) throw new Error('an unbalanced reconciliation offers completion')
    await panel.getByLabel('Bank account').selectOption({ label: 'AIB Client Account' })
    await panel.getByLabel('Period start').fill('2024-01-01')
    await panel.getByLabel('Period end').fill('2024-12-31')
    await panel.getByRole('button', { name: 'Start reconciliation' }).click()
    const row = panel.getByTestId('ca-reconciliation-row').filter({ hasText: 'AIB Client Account' }).filter({ hasText: '01 Jan 2024 — 31 Dec 2024' })
    await row.getByText('Balanced', { exact: true }).waitFor()
    await row.getByText('Draft', { exact: true }).waitFor()
    await row.getByRole('button', { name: /Mark complete/ }).click()
    const ask = page.getByRole('dialog')
    await ask.getByText('Mark reconciliation complete?').waitFor()
    await noViolations(page, '[role="dialog"]')
    await ask.getByRole('button', { name: 'Mark complete' }).click()
    await h.toast('Reconciliation marked complete').waitFor()
    await row.getByText('Completed', { exact: true }).waitFor()
    await row.getByText(/Marked complete \d\d\/\d\d\/\d{4}/).waitFor()
    const aib = (await accounts()).find((a) => a.name === 'AIB Client Account')
    const stored = ((await h.invoke('ca_list_reconciliations')).value ?? []).find((r) => r.bank_account_id === aib.id && r.period_start === '2024-01-01')
    if (stored?.status !== 'completed' || stored.completed_by_profile_id !== me.profileId || !stored.completed_at) throw new Error(JSON.stringify(stored))
    await noViolations(page, '[data-testid="ca-reconciliation"]')
    return true
  })

  await h.check('the firm ledger\'s filters stand in a bordered box, at most four to a row', async () => {
    await h.goto(`/tools/${TOOL}`)
    const filters = hub.getByTestId('ca-firm-ledger').getByTestId('ca-ledger-filters')
    await filters.getByLabel('Bank account').waitFor()
    const layout = await filters.evaluate((box) => ({
      border: getComputedStyle(box).borderTopStyle,
      tops: [...box.children].map((c) => Math.round(c.getBoundingClientRect().top)),
    }))
    if (layout.border !== 'solid') throw new Error(`the filters' box has the border ${JSON.stringify(layout.border)}`)
    const perRow = new Map()
    for (const top of layout.tops) perRow.set(top, (perRow.get(top) ?? 0) + 1)
    const widest = Math.max(...perRow.values())
    if (widest > 4) throw new Error(`${widest} filters stand in one row at ${(await page.viewportSize()).width} px`)
    return true
  })

  await h.check('the firm ledger narrows by status, category, dates, bank account and unallocated money', async () => {
    const def = (await accounts()).find((a) => a.is_default_client_account)
    const loose = await h.invoke('ca_create_transaction', { transaction: { ...(await detail()).transactions[0], id: '', matter_id: null, bank_account_id: def.id, description: 'Unidentified lodgement', amount_cents: 300, direction: 'credit', transaction_type: 'receipt', status: 'pending', reference: null, bank_statement_line_id: null }, actorProfileId: null })
    if (!loose.ok) throw new Error(loose.error)
    // Read afresh: the entry was made behind the page's back.
    await h.goto(`/tools/${TOOL}`)
    await page.reload()
    const ledger = hub.getByTestId('ca-firm-ledger')
    const rows = ledger.getByTestId('ca-ledger-row')
    await ledger.getByLabel('Search').fill('')
    // waitFor throws, naming the rows awaited, when the ledger never shows exactly these.
    const shows = async (what, names) => {
      const awaited = names.length ? names.join(', ') : 'no rows'
      await waitFor(async () => {
        const texts = await rows.allInnerTexts()
        return texts.length === names.length && names.every((n) => texts.some((t) => t.includes(n)))
      }, `${what}: ${awaited}`)
      if (names.length === 0) await ledger.getByText('No transactions match the current filters.').waitFor()
    }
    await shows('everything', ['Booking deposit', 'Search fees', 'Unidentified lodgement', 'Professional fee estimate'])
    await ledger.getByLabel('Status').selectOption({ label: 'Reconciled' })
    await shows('reconciled', ['Booking deposit'])
    await ledger.getByLabel('Status').selectOption({ label: 'All statuses' })
    await ledger.getByLabel('Category').selectOption({ label: 'Professional fee' })
    await shows('professional fees', ['Professional fee estimate'])
    await ledger.getByLabel('Category').selectOption({ label: 'All categories' })
    await ledger.getByLabel('Date to').fill('2024-01-01')
    await shows('to 1 January 2024', [])
    await ledger.getByLabel('Date to').fill('')
    await ledger.getByLabel('Date from').fill(userDay())
    await shows('from today', ['Booking deposit', 'Search fees', 'Unidentified lodgement', 'Professional fee estimate'])
    await ledger.getByLabel('Date from').fill('')
    await ledger.getByLabel('Bank account').selectOption({ label: 'AIB Client Account' })
    await shows('the AIB account', [])
    await ledger.getByLabel('Bank account').selectOption({ label: 'All accounts' })
    await ledger.getByRole('switch', { name: 'Unallocated only' }).click()
    await shows('unallocated', ['Unidentified lodgement'])
    const row = rows.first()
    await row.getByText('Unallocated', { exact: true }).waitFor()
    if (await row.getByRole('link', { name: /Open case/ }).count()) throw new Error('an unallocated row offers a case')
    await noViolations(page, '[data-testid="ca-firm-ledger"]')
    return true
  })

  await h.check('a payment and a lodgement entered by hand, a statement line matched by hand, and the reconciliation completed on screen', async () => {
    const aib = (await accounts()).find((a) => a.name === 'AIB Client Account')
    const ledgerOf = async () => (await detail(caseId)).balance_cents
    const before = await ledgerOf()
    await h.goto(`/matters/${caseId}/transactions?tool=${TOOL}`)
    await workspace.getByTestId('ca-transactions').waitFor()
    const enter = async ({ date, amount, type, description }) => {
      await workspace.getByRole('button', { name: 'New transaction' }).click()
      await editor.getByLabel('Date').fill(date)
      await editor.getByLabel('Amount (€)').fill(amount)
      await editor.getByLabel('Type').selectOption(type)
      await editor.getByLabel('Bank account').selectOption({ label: 'AIB Client Account' })
      await editor.getByLabel('Description').fill(description)
      await editor.getByRole('button', { name: 'Save transaction' }).click()
      await h.toast('Transaction saved').waitFor()
      await h.dismissToasts()
    }
    await enter({ date: '2025-02-04', amount: '1234.56', type: 'payment', description: 'Cheque 101 to Kinsella' })
    await waitFor(async () => (await ledgerOf()) === before - 123456, 'the payment to lower the ledger by €1,234.56')
    await enter({ date: '2025-02-08', amount: '25000', type: 'receipt', description: 'Lodgement from Byrne' })
    await waitFor(async () => (await ledgerOf()) === before - 123456 + 2500000, 'the lodgement to raise it by €25,000.00')

    await h.goto(`/matters/${caseId}/reconciliation?tool=${TOOL}`)
    const panel = workspace.getByTestId('ca-reconciliation')
    await panel.getByLabel('Bank account').selectOption({ label: 'AIB Client Account' })
    await panel.getByLabel('Period start').fill('2025-02-01')
    await panel.getByLabel('Period end').fill('2025-02-28')
    await panel.getByRole('button', { name: 'Start reconciliation' }).click()
    // The period was worked out once already: its one draft is brought up to date.
    await h.toast('Reconciliation brought up to date').waitFor()
    const rows = panel.getByTestId('ca-reconciliation-row').filter({ hasText: 'AIB Client Account' }).filter({ hasText: '01 Feb 2025 — 28 Feb 2025' })
    // Both movements are on the statement and in the ledger: each counts once.
    const started = rows.filter({ has: page.getByTestId('ca-rec-not-matched').filter({ hasText: 'Cheque 101' }) }).first()
    const figures = (row) => row.getByTestId('ca-rec-figures').innerText().then((t) => t.replace(/\n/g, '\t'))
    const five = ['Balance per bank statement\t€23,765.44', 'Outstanding lodgements and unpresented cheques\tNone', 'Adjusted bank balance\t€23,765.44', 'Balance per client ledger\t€23,765.44', 'Difference\t€0.00']
    await started.getByTestId('ca-rec-figures').waitFor()
    const first = await figures(started)
    if (!five.every((w) => first.includes(w)) || first.includes('Less unpresented cheque')) throw new Error(`figures: ${first}`)
    await noViolations(page, '[data-testid="ca-reconciliation"]')

    await started.getByRole('button', { name: 'Match to the ledger: Cheque 101, −€1,234.56' }).click()
    const box = started.getByTestId('ca-match')
    await box.getByText('04 Feb 2025 · Cheque 101 · −€1,234.56').waitFor()
    await box.getByText('04 Feb 2025 · Cheque 101 to Kinsella · −€1,234.56').waitFor()
    await noViolations(page, '[data-testid="ca-match"]')
    await box.getByRole('button', { name: 'Match', exact: true }).click()
    await h.toast('Statement line matched to the ledger: 04 Feb 2025 · Cheque 101 · −€1,234.56').waitFor()
    const lines = (await h.invoke('ca_start_reconciliation', { bankAccountId: aib.id, periodStart: '2025-02-01', periodEnd: '2025-02-28' })).value
    const left = JSON.parse(lines.outstanding_items_json).map((i) => `${i.kind}:${i.description}`)
    if (left.join('|') !== 'not_matched:Lodgement Byrne') throw new Error(`after the match: ${left.join('|')}`)
    const payment = (await detail(caseId)).transactions.find((t) => t.description === 'Cheque 101 to Kinsella')
    if (payment?.status !== 'reconciled' || !payment.bank_statement_line_id) throw new Error(JSON.stringify(payment))

    // The reconciliation worked out again after the match completes on screen with its five figures.
    await page.reload()
    const rerun = rows.filter({ hasNotText: 'Cheque 101' }).filter({ hasText: 'Draft' }).first()
    await rerun.getByText('Balanced', { exact: true }).waitFor()
    const after = await figures(rerun)
    if (!five.every((w) => after.includes(w))) throw new Error(`figures after the match: ${after}`)
    await rerun.getByRole('button', { name: /Mark complete/ }).click()
    await page.getByRole('dialog').getByRole('button', { name: 'Mark complete' }).click()
    await h.toast('Reconciliation marked complete').waitFor()
    await waitFor(async () => ((await h.invoke('ca_list_reconciliations')).value ?? []).some((r) => r.bank_account_id === aib.id && r.period_start === '2025-02-01' && r.status === 'completed' && r.difference_cents === 0 && r.statement_balance_cents === 2376544), 'a completed February reconciliation')
    await panel.getByTestId('ca-reconciliation-row').filter({ hasText: 'Completed' }).filter({ hasText: '01 Feb 2025 — 28 Feb 2025' }).first().waitFor()
    await noViolations(page, '[data-testid="ca-reconciliation"]')
    // And at a phone's width.
    await page.setViewportSize({ width: 390, height: 844 })
    try {
      await panel.getByTestId('ca-reconciliation-row').first().waitFor()
      await noViolations(page, '[data-testid="ca-workspace"]')
    } finally {
      await page.setViewportSize({ width: 1280, height: 800 })
    }
    return true
  })

  await h.check('the export tab previews the matter\'s ledger', async () => {
    await h.goto(`/matters/${matterId}/export?tool=${TOOL}`)
    const frame = page.frameLocator('iframe[title="Client ledger preview"]')
    await frame.getByText('Booking deposit', { exact: false }).first().waitFor()
    // A client account document: its names as stored, its money plain, a
    // negative amount with the minus sign after the euro sign.
    await frame.getByRole('cell', { name: 'client_money', exact: true }).first().waitFor()
    if (await frame.getByRole('cell', { name: 'Client money', exact: true }).count()) throw new Error('the preview names a category in words')
    await frame.getByText('Balance: €-7.65', { exact: false }).first().waitFor()
    await workspace.getByTestId('ca-export').getByText('Matter exports — Purchase of 4 Rowan Close', { exact: true }).waitFor()
    await noViolations(page, '[data-testid="ca-workspace"]')
    return true
  })

  await h.check('every export and the package download the file written into the matter\'s folder', async () => {
    await h.goto(`/matters/${matterId}/export?tool=${TOOL}`)
    const card = workspace.getByTestId('ca-export')
    await card.waitFor()
    await noViolations(page, '[data-testid="ca-workspace"]')
    // The toast names the written file; the download is that file.
    const downloads = async (command, button, said) => {
      await h.dismissToasts()
      const [name] = sameAsWritten(await downloadsOf(page, command, () => button.click()), said)
      await h.toast(`${said}${name}`).waitFor()
      return name
    }
    // Two bank accounts: the report and the package wait for the one reconciled.
    const report = card.getByRole('button', { name: 'Export Reconciliation Report (PDF)', exact: true })
    const pack = workspace.getByRole('button', { name: 'Export ZIP package' })
    await card.getByText('Choose the bank account whose reconciliation the report and the package give.').waitFor()
    if (!(await report.isDisabled()) || !(await pack.isDisabled())) throw new Error('the report or the package can be exported before the account is chosen')
    await card.getByLabel('Bank account reconciled').selectOption({ label: 'AIB Client Account' })
    await noViolations(page, '[data-testid="ca-workspace"]')
    const names = []
    const buttons = card.getByRole('button', { name: /^Export / })
    const labels = await buttons.evaluateAll((bs) => bs.map((b) => b.getAttribute('aria-label')))
    if (labels.length !== 8) throw new Error(`export buttons: ${labels.join(', ')}`)
    for (const label of labels) names.push(await downloads('ca_export_document', card.getByRole('button', { name: label, exact: true }), 'Exported to '))
    const zip = await downloads('ca_export_zip', pack, 'Exported package to ')
    if (zip !== 'Client_Account_Export.zip') throw new Error(`the package came down as ${zip}`)
    // The report is on the account chosen and names it: its completed February.
    await h.dismissToasts()
    const [written] = await writtenBy(page, 'ca_export_document', () => report.click())
    const printed = execFileSync('pdftotext', ['-enc', 'UTF-8', written, '-']).toString()
    const want = ['Bank account: AIB Client Account', 'Bank: AIB', 'Period: 2025-02-01 to 2025-02-28', 'Status: Balanced', 'Marked complete: ']
    const lacking = want.filter((w) => !printed.includes(w))
    if (lacking.length || printed.includes('No reconciliation has been started')) throw new Error(`the report lacks ${lacking.length ? lacking.join(', ') : 'nothing'}: ${printed.slice(0, 600)}`)
    return { pass: true, detail: [...names, zip].join(', ') }
  })

  await h.check('the history lists the export and keeps a snapshot', async () => {
    await h.goto(`/matters/${matterId}/history?tool=${TOOL}`)
    const history = workspace.getByTestId('ca-history')
    await history.getByText(/Exported · .* · Client_Account_Export\.zip/).waitFor()
    await history.getByLabel('Version label (optional)').fill('After reconciliation')
    await history.getByRole('button', { name: 'Save snapshot' }).click()
    await history.getByText(/After reconciliation · /).waitFor()
    const versions = (await h.invoke('ca_list_versions', { matterId })).value ?? []
    if (!versions.some((v) => v.label === 'After reconciliation')) throw new Error('no stored snapshot')
    await noViolations(page, '[data-testid="ca-workspace"]')
    return true
  })

  // A list still being read is no empty list; and a snapshot is one row
  // however quickly its button is pressed twice.
  await h.check('saved versions still being read are not shown as none, and a double click saves one snapshot', async () => {
    let release
    const answered = new Promise((r) => { release = r })
    const held = []
    const hold = (r) => { const sent = answered.then(() => r.continue()); held.push(sent); return sent }
    await page.route('**/invoke/ca_list_versions', hold)
    const history = workspace.getByTestId('ca-history')
    try {
      await h.goto(`/matters/${matterId}/history?tool=${TOOL}`)
      // A fresh page, so the list is not answered from what is already held.
      await page.reload()
      await history.getByText(/Exported · /).first().waitFor()
      if (await history.getByText('No saved versions yet.').count()) throw new Error('"No saved versions yet." while the versions are read')
    } finally {
      release()
      await Promise.all(held)
      await page.unroute('**/invoke/ca_list_versions', hold)
    }
    await history.getByText(/After reconciliation · /).waitFor()
    await history.getByLabel('Version label (optional)').fill('Before completion')
    await h.dismissToasts()
    await history.getByRole('button', { name: 'Save snapshot' }).dblclick()
    await h.toast('Version saved').waitFor()
    await history.getByRole('button', { name: 'Save snapshot' }).waitFor()
    const labelled = async () => ((await h.invoke('ca_list_versions', { matterId })).value ?? []).filter((v) => v.label === 'Before completion').length
    await waitFor(async () => (await labelled()) > 0, 'the snapshot to be stored')
    if (!(await history.getByRole('button', { name: 'Save snapshot' }).isEnabled())) throw new Error('the button stays disabled')
    const stored = await labelled()
    if (stored !== 1) throw new Error(`a double click stored ${stored} snapshots`)
    if ((await history.getByText(/Before completion · /).count()) !== 1) throw new Error('the list does not show the one snapshot')
    return true
  })

  await h.check('the settings page saves every field it shows', async () => {
    await h.goto(`/tools/${TOOL}`)
    await hub.getByRole('link', { name: 'Settings' }).click()
    const s = page.getByTestId('ca-settings')
    await s.getByLabel('Recon overdue (days)').waitFor()
    const before = (await h.invoke('ca_get_settings')).value
    await s.getByRole('note').getByText(before.disclaimer_text).waitFor()
    await s.getByLabel('Default mode').selectOption({ label: 'Full' })
    await s.getByRole('switch', { name: 'Restrict ledger by profile' }).click()
    await s.getByRole('switch', { name: 'Auto-attach to new conveyancing cases' }).click()
    await s.getByLabel('Default VAT rate (%)').fill('13.5')
    await s.getByLabel('VAT registration number').fill('IE1234567T')
    await s.getByRole('switch', { name: 'Interest accrual enabled' }).click()
    await s.getByLabel('Annual interest rate (%)').fill('1.25')
    // A fraction of a cent is refused, and nothing of the page is saved.
    await s.getByLabel('Tolerance (cents)').fill('12.7')
    await s.getByRole('button', { name: 'Save settings' }).click()
    await h.toast('Tolerance (cents) must be a whole number of cents.').waitFor()
    const refused = (await h.invoke('ca_get_settings')).value
    if (refused.updated_at !== before.updated_at || refused.reconciliation_tolerance_cents !== before.reconciliation_tolerance_cents)
      throw new Error(`a refused tolerance saved the settings: ${refused.reconciliation_tolerance_cents} cents`)
    await s.getByLabel('Tolerance (cents)').fill('250')
    await s.getByLabel('Recon overdue (days)').fill('')
    await s.getByLabel('Disclaimer text').fill('Figures to be checked against the bank statements.')
    await s.getByLabel('Default exports path').fill('   ')
    await noViolations(page, '[data-testid="ca-settings"]')
    await s.getByRole('button', { name: 'Save settings' }).click()
    await h.toast('Settings saved').waitFor()
    const after = (await h.invoke('ca_get_settings')).value
    const want = {
      default_mode: 'full', restrict_accounts_by_profile: !before.restrict_accounts_by_profile, auto_attach_to_new_matters: !before.auto_attach_to_new_matters,
      default_vat_rate: 13.5, vat_registration_number: 'IE1234567T', interest_enabled: !before.interest_enabled, interest_rate_annual: 1.25,
      reconciliation_tolerance_cents: 250, recon_overdue_days: 30, disclaimer_text: 'Figures to be checked against the bank statements.',
      default_exports_path: null, reconciliation_template: before.reconciliation_template, permissions_json: before.permissions_json,
    }
    for (const [k, v] of Object.entries(want)) if (after[k] !== v) throw new Error(`${k}: ${JSON.stringify(after[k])}, wanted ${JSON.stringify(v)}`)
    await s.getByRole('note').getByText('Figures to be checked against the bank statements.', { exact: true }).waitFor()
    return true
  })

  await h.check('settings, the audit trail and saved versions that cannot be read say why in a toast', async () => {
    const cases = [
      { command: 'ca_get_settings', route: `/${TOOL}/settings`, reason: 'The settings could not be read: disk busy' },
      { command: 'ca_list_audit_log', route: `/matters/${matterId}/history?tool=${TOOL}`, reason: 'The audit trail could not be read: disk busy' },
      { command: 'ca_list_versions', route: `/matters/${matterId}/history?tool=${TOOL}`, reason: 'The versions could not be read: disk busy' },
    ]
    for (const c of cases) {
      const refuse = (r) => r.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify(c.reason) })
      await page.route(`**/invoke/${c.command}`, refuse)
      try {
        await h.goto(c.route)
        // A fresh page, so the read is not answered from what is already held.
        await page.reload()
        await h.toast(c.reason).waitFor()
      } finally {
        await page.unroute(`**/invoke/${c.command}`, refuse)
      }
    }
    return true
  })

  await h.check('the accounts page loads sample data into the first case once its name is confirmed', async () => {
    await h.goto(`/tools/${TOOL}`)
    const card = hub.getByTestId('ca-cases').getByRole('article').first()
    await card.waitFor()
    const first = (await card.getByRole('heading').innerText()).trim()
    const list = (await h.invoke('list_matters', { query: { include_all_profiles: true } })).value ?? []
    const target = list.find((m) => m.title === first)
    const count = async () => (await detail(target.id)).transactions.length
    const before = await count()
    await hub.getByRole('button', { name: 'Load sample data' }).click()
    const ask = page.getByRole('dialog')
    await ask.getByText(`Three sample ledger entries are added to “${first}”.`, { exact: false }).waitFor()
    await noViolations(page, '[role="dialog"]')
    await ask.getByRole('button', { name: 'Cancel' }).click()
    await ask.waitFor({ state: 'detached' })
    if ((await count()) !== before) throw new Error('sample entries went in before the confirmation')
    await hub.getByRole('button', { name: 'Load sample data' }).click()
    await page.getByRole('dialog').getByRole('button', { name: 'Add sample entries' }).click()
    await h.toast('Sample data loaded').waitFor()
    await waitFor(async () => (await count()) === before + 3, 'three sample entries')
    return true
  })

  // On a slow machine the user may begin the next entry before the last one's
  // save has answered: that answer must not close the form now being typed in.
  await h.check('a matter\'s entries list their status, type, date and reference, and one opens by Enter and stands out while open', async () => {
    const made = await h.invoke('create_matter', {
      input: { title: 'Purchase of 9 Quay Street', reference: 'CA-4', client_name: 'Eoin Walsh', profile_id: me?.profileId, matter_type: 'residential_purchase', tool_ids: [TOOL], primary_tool_id: TOOL },
    })
    if (!made.ok) throw new Error(made.error)
    const id = made.value.id
    const account = (await accounts())[0]
    const entry = {
      id: '', matter_id: id, bank_account_id: account.id, transaction_date: '2025-03-14', value_date: null, transaction_type: 'receipt', category: 'client_money',
      direction: 'credit', amount_cents: 150000, vat_amount_cents: 0, net_amount_cents: 150000, description: 'Deposit from Walsh', reference: 'DEP-9', payee_payer: null,
      status: 'cleared', source_type: 'manual', source_tool: 'manual', source_ref: null, source_key: null, reconciliation_id: null, bank_statement_line_id: null,
      matched_transaction_id: null, assigned_profile_id: null, notes: null, sort_order: 0, created_at: new Date().toISOString(), updated_at: new Date().toISOString(),
    }
    const saved = await h.invoke('ca_create_transaction', { transaction: entry, actorProfileId: null })
    if (!saved.ok) throw new Error(saved.error)
    await h.goto(`/matters/${id}/transactions?tool=${TOOL}`)
    const row = workspace.getByTestId('ca-transactions').getByTestId('ca-ledger-row')
    await row.getByText('Deposit from Walsh').waitFor()
    const text = await row.innerText()
    for (const part of ['Cleared', 'RECEIPT', '14 Mar 2025 · Ref DEP-9', '+€1,500.00'])
      if (!text.includes(part)) throw new Error(`the row reads ${JSON.stringify(text)}, without ${JSON.stringify(part)}`)
    if (text.includes('Balance')) throw new Error(`the plain list shows a balance: ${JSON.stringify(text)}`)
    const chosen = async () => (await row.getByRole('button').getAttribute('aria-pressed')) === 'true'
    if (await chosen()) throw new Error('the entry is marked chosen before it is opened')
    await row.getByRole('button').focus()
    await page.keyboard.press('Enter')
    await editor.getByRole('heading', { name: 'Edit transaction' }).waitFor()
    if ((await editor.getByLabel('Reference').inputValue()) !== 'DEP-9') throw new Error('Enter opened another entry')
    if (!(await chosen())) throw new Error('the entry open in the editor is not marked chosen in the list')
    await noViolations(page, '[data-testid="ca-workspace"]')
    await editor.getByRole('button', { name: 'Cancel' }).click()
    await waitFor(async () => !(await chosen()), 'the entry to be no longer marked chosen once its editor is closed')
    return true
  })

  await h.check('an entry begun while the one before is still saving keeps what was typed', async () => {
    const made = await h.invoke('create_matter', {
      input: { title: 'Purchase of 2 Mill Lane', reference: 'CA-3', client_name: 'Orla Kinsella', profile_id: me?.profileId, matter_type: 'residential_purchase', tool_ids: [TOOL], primary_tool_id: TOOL },
    })
    if (!made.ok) throw new Error(made.error)
    const id = made.value.id
    const stored = async () => (await detail(id)).transactions
    await h.goto(`/matters/${id}/transactions?tool=${TOOL}`)
    await workspace.getByTestId('ca-transactions').waitFor()
    await h.dismissToasts()
    const held = []
    await page.route('**/invoke/ca_create_transaction', (route) => { held.push(route) })
    try {
      await workspace.getByRole('button', { name: 'New transaction' }).click()
      await editor.getByLabel('Amount (€)').fill('40.00')
      await editor.getByLabel('Description').fill('Searches lodgement')
      await editor.getByRole('button', { name: 'Save transaction' }).click()
      await waitFor(() => held.length === 1, 'the first entry to be sent')
      await workspace.getByRole('button', { name: 'New transaction' }).click()
      await waitFor(async () => (await editor.getByLabel('Description').inputValue()) === '', 'a fresh form')
      await editor.getByLabel('Amount (€)').fill('60.00')
      await editor.getByLabel('Description').fill('Balance of deposit')
    } finally {
      for (const route of held.splice(0)) await route.fulfill({ response: await route.fetch() })
      await page.unroute('**/invoke/ca_create_transaction')
    }
    await h.toast('Transaction saved').waitFor()
    await waitFor(async () => (await stored()).length === 1, 'the first entry to be stored')
    await h.atRest()
    const left = await editor.getByLabel('Description').count() ? [await editor.getByLabel('Amount (€)').inputValue(), await editor.getByLabel('Description').inputValue()] : null
    if (left?.join('|') !== '60.00|Balance of deposit') throw new Error(`the second form holds ${JSON.stringify(left)}`)
    await editor.getByRole('button', { name: 'Save transaction' }).click()
    await waitFor(async () => { const t = await stored(); return t.length === 2 && t.some((x) => x.description === 'Balance of deposit' && x.amount_cents === 6000) }, 'the second entry to be stored')
    await h.goto(`/tools/${TOOL}`)
    await hub.getByTestId('ca-figures').waitFor()
    return true
  })

  await h.check('a bank account is removed only once the removal is confirmed', async () => {
    const row = hub.getByTestId('ca-bank-account-row').filter({ hasText: 'AIB Client Account' })
    await row.getByRole('button', { name: 'Delete AIB Client Account' }).click()
    const ask = page.getByRole('dialog')
    await ask.getByText('Remove bank account?').waitFor()
    await ask.getByText('“AIB Client Account” is removed', { exact: false }).waitFor()
    await noViolations(page, '[role="dialog"]')
    await ask.getByRole('button', { name: 'Cancel' }).click()
    await ask.waitFor({ state: 'detached' })
    if (!(await accounts()).some((a) => a.name === 'AIB Client Account')) throw new Error('removed before the confirmation')
    await row.getByRole('button', { name: 'Delete AIB Client Account' }).click()
    await page.getByRole('dialog').getByRole('button', { name: 'Remove' }).click()
    await h.toast('Bank account removed').waitFor()
    await waitFor(async () => !(await accounts()).some((a) => a.name === 'AIB Client Account'), 'the account to be gone')
    await row.waitFor({ state: 'detached' })
    return true
  })

  await h.check('the accounts page lists its cases as cards, and one is deleted only once its deletion is confirmed, leaving the list and the counter', async () => {
    // The cases are cards: each names its reference and client, and its actions are in its menu.
    const row = hub.getByTestId('ca-cases').getByRole('article', { name: 'Sale of 9 Elm Park' })
    const live = async () => (await h.invoke('get_matter', { id: caseId })).ok
    const counted = async () => Number(await hub.getByTestId('ca-case-count').innerText())
    const askToDelete = async () => {
      await row.getByRole('button', { name: 'Case actions' }).click()
      await page.getByRole('menuitem', { name: 'Delete' }).click()
    }
    await row.getByText('Ref: CA-2 · Ciarán Ó Sé', { exact: true }).waitFor()
    await row.getByRole('button', { name: 'Open case' }).waitFor()
    await noViolations(page, '[data-testid="ca-cases"]')
    await askToDelete()
    const ask = page.getByRole('dialog')
    await ask.getByText('Delete case?').waitFor()
    await ask.getByText(/^The case is removed from every list and search\./).waitFor()
    await noViolations(page, '[role="dialog"]')
    await ask.getByRole('button', { name: 'Cancel' }).click()
    await ask.waitFor({ state: 'detached' })
    if (!(await live())) throw new Error('deleted before the confirmation')
    const before = await counted()
    await askToDelete()
    await page.getByRole('dialog').getByRole('button', { name: 'Delete' }).click()
    await h.toast('Case deleted').waitFor()
    await row.waitFor({ state: 'detached' })
    await waitFor(async () => (await counted()) === before - 1, 'the deleted case to leave the counter')
    if (await live()) throw new Error('the case is still live')
    return true
  })

  h.recordPageErrors()
})
