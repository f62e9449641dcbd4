#!/usr/bin/env node
// Browser test of the client account on a fresh data folder: the master
// (who switches the tool on) is asked before sample entries go into a
// matter, sees the matter's notes autosaved, adds a bank account on the accounts page,
// records a receipt typed as "12.345" (1235 cents), is stopped by the breach warning before an
// overdrawing payment and confirms it, imports a 20-row statement (preview of
// 8, then the auto-matched count), starts a reconciliation and reads its
// figures, exports the package and finds it in the history. axe runs on each screen; each step checks
// the back end too. Ends with `N passed, N failed`.
//
//   TOLLBRAE_BIN=/path/to/tollbrae node e2e/client-account.mjs
import { existsSync } from 'node:fs'
import { axeViolations } from './support/axe.mjs'
import { Harness, waitFor } from './support/harness.mjs'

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
  const detail = async () => (await h.invoke('ca_get_detail', { matterId })).value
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
    await hub.getByText('AIB Client Account').first().waitFor()
    await waitFor(async () => (await accounts()).some((a) => a.name === 'AIB Client Account' && a.bank_name === 'AIB'), 'the account to be stored')
    await noViolations(page, '[data-testid="ca-hub"]')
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

  await h.check('an overdrawing payment waits for the breach warning to be confirmed', async () => {
    await workspace.getByRole('button', { name: 'New transaction' }).click()
    await editor.getByLabel('Amount (€)').fill('20.00')
    await editor.getByLabel('Type').selectOption('payment')
    await editor.getByLabel('Direction').selectOption('debit')
    await editor.getByLabel('Description').fill('Search fees')
    await editor.getByRole('button', { name: 'Save transaction' }).click()
    const breach = editor.getByTestId('ca-breach')
    await breach.getByText('Resulting balance: -€7.65').waitFor()
    await breach.getByText('This payment overdraws the matter\'s client ledger').waitFor()
    if ((await detail()).transactions.length !== 1) throw new Error('the payment was saved before it was confirmed')
    await noViolations(page, '[data-testid="ca-transaction-editor"]')
    await breach.getByRole('button', { name: 'Confirm payment' }).click()
    await h.toast('Transaction saved').waitFor()
    await waitFor(async () => (await detail())?.balance_cents === -765, 'the balance of -765 cents')
    return true
  })

  await h.check('the firm ledger finds the payment by its description', async () => {
    await h.goto(`/tools/${TOOL}`)
    const ledger = hub.getByTestId('ca-firm-ledger')
    await ledger.getByLabel('Search').fill('search fees')
    await waitFor(async () => (await ledger.getByTestId('ca-ledger-row').count()) === 1, 'one row to match')
    const row = ledger.getByTestId('ca-ledger-row')
    await row.getByText('−€20.00').waitFor()
    await row.getByText('Purchase of 4 Rowan Close (CA-1) · Niamh Doyle', { exact: false }).waitFor()
    await noViolations(page, '[data-testid="ca-firm-ledger"]')
    return true
  })

  await h.check('a 20-row statement previews 8 rows and imports with its matches', async () => {
    const lines = ['Date,Details,Debit,Credit,Balance']
    const today = new Date().toISOString().slice(0, 10)
    const [y, m, d] = today.split('-')
    lines.push(`${d}/${m}/${y},Booking deposit,,12.35,12.35`)
    for (let i = 2; i <= 20; i++) lines.push(`0${(i % 9) + 1}/01/2024,"Line ${i}, misc",${i}.00,,0.00`)
    await h.goto(`/tools/${TOOL}`)
    await hub.waitFor()
    const panel = hub.getByTestId('ca-bank-import')
    await panel.getByLabel('Bank account').selectOption({ label: 'Client Account' })
    await panel.getByLabel('Statement file').setInputFiles({ name: 'statement.csv', mimeType: 'text/csv', buffer: Buffer.from(lines.join('\n')) })
    await panel.getByText('20 rows detected').waitFor()
    await panel.getByText('Showing first 8 of 20 rows').waitFor()
    const shown = await panel.locator('tbody tr').count()
    if (shown !== 8) throw new Error(`${shown} preview rows`)
    await noViolations(page, '[data-testid="ca-bank-import"]')
    await panel.getByRole('button', { name: 'Import statement lines' }).click()
    await panel.getByText('Imported 20 lines — 1 auto-matched to ledger').waitFor()
    await waitFor(async () => (await detail())?.transactions.some((t) => t.status === 'reconciled'), 'the receipt to be reconciled')
    return true
  })

  await h.check('a reconciliation is started and shows its figures', async () => {
    const panel = hub.getByTestId('ca-reconciliation')
    await panel.getByLabel('Bank account').selectOption({ label: 'Client Account' })
    const today = new Date().toISOString().slice(0, 10)
    await panel.getByLabel('Period start').fill('2024-01-01')
    await panel.getByLabel('Period end').fill(today)
    await panel.getByRole('button', { name: 'Start reconciliation' }).click()
    await h.toast('Reconciliation started').waitFor()
    const row = panel.getByTestId('ca-reconciliation-row').first()
    // Ledger 12.35 - 20.00; statement 12.35 - (2 + ... + 20 = 209.00).
    await row.getByText('Ledger -€7.65 · Statement -€196.65 · Diff -€189.00').waitFor()
    await row.getByText('Difference', { exact: true }).waitFor()
    const stored = (await h.invoke('ca_list_reconciliations')).value[0]
    if (stored.ledger_balance_cents !== -765 || stored.statement_balance_cents !== -19665) throw new Error(JSON.stringify(stored))
    await noViolations(page, '[data-testid="ca-reconciliation"]')
    return true
  })

  await h.check('the package is exported from the matter', async () => {
    await h.goto(`/matters/${matterId}/export?tool=${TOOL}`)
    await workspace.getByTestId('ca-export').waitFor()
    await noViolations(page, '[data-testid="ca-workspace"]')
    await workspace.getByRole('button', { name: 'Export ZIP package' }).click()
    const toast = h.toast('Client_Account_Export.zip')
    await toast.waitFor()
    const text = await toast.innerText()
    const path = text.slice(text.indexOf('/'))
    if (!existsSync(path.trim())) throw new Error(`no package at ${path}`)
    return true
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

  await h.check('the settings page opens from the accounts page', async () => {
    await h.goto(`/tools/${TOOL}`)
    await hub.getByRole('link', { name: 'Settings' }).click()
    const s = page.getByTestId('ca-settings')
    await s.getByLabel('Reconciliation overdue after (days)').waitFor()
    await noViolations(page, '[data-testid="ca-settings"]')
    return true
  })

  h.recordPageErrors()
})
