#!/usr/bin/env node
// Browser test of a month's bank reconciliation on a fresh data folder: two
// receipts the bank shows six days later (each proposed by its reference
// alone, at one confidence) and a bank charge the ledger lacks. The
// reconciliation screen shows the five figures the reconciliation report
// prints, its negative difference in the ledger's one money form; "Match to
// the ledger" on one line matches that line alone and says which; the
// period keeps one draft, brought up to date after the match; and the
// regulator's report counts one open reconciliation. axe runs on each
// screen; each step checks the back end too. Ends with `N passed, N failed`.
//
//   TOLLBRAE_BIN=/path/to/tollbrae node e2e/client-account-reconciliation.mjs
import { execFileSync } from 'node:child_process'
import { axeViolations } from './support/axe.mjs'
import { Harness, waitFor } from './support/harness.mjs'

const h = new Harness('client-account-reconciliation', { totalLimitMs: 300_000 })
const TOOL = 'client-account'
const MINUS = '\u2212'

async function noViolations(page, selector) {
  const found = await axeViolations(page, selector)
  if (found.length) throw new Error(`axe: ${found.join('; ')}`)
}

// "€1,250.50" or "−€1,250.50" on screen, "€1250.50" or "€-1250.50" in the
// report, as cents.
function cents(text) {
  const m = /^([-\u2212]?)€(-?)([\d,]+)\.(\d\d)$/.exec(text.trim())
  if (!m) return null
  return (m[1] || m[2] ? -1 : 1) * (Number(m[3].replace(/,/g, '')) * 100 + Number(m[4]))
}

await h.main(async () => {
  const page = await h.open()
  await h.skipFirstRun()
  await h.signInMaster()
  const me = (await h.invoke('get_current_session')).value
  const missing = await h.commandsMissing(['ca_match_statement_line', 'ca_start_reconciliation', 'ca_export_document'])
  if (missing.length) {
    h.skip('reconciliation', `the back end lacks ${missing.join(', ')}`)
    return
  }
  const settings = (await h.invoke('get_settings')).value
  settings.tools = { ...(settings.tools ?? {}), enabled: { ...(settings.tools?.enabled ?? {}), [TOOL]: true } }
  await h.invoke('save_settings', { settings })
  await page.reload()

  // The ledger and the bank's statement of March.
  const created = await h.invoke('create_matter', {
    input: { title: 'Purchase of 7 Harbour View', reference: 'HV-7', client_name: 'Orla Nic Giolla', profile_id: me?.profileId, matter_type: 'residential_purchase', tool_ids: [TOOL], primary_tool_id: TOOL },
  })
  const matterId = created.value?.id
  const account = ((await h.invoke('ca_list_bank_accounts')).value ?? [])[0]
  const detail = (await h.invoke('ca_get_detail', { matterId })).value
  const saved = await h.invoke('ca_save_detail', { detail: { ...detail, meta: { ...detail.meta, default_bank_account_id: account.id } } })
  const receipt = async (cents, date, reference) => {
    const t = { id: '', matter_id: matterId, bank_account_id: account.id, transaction_date: date, value_date: null, transaction_type: 'receipt', category: 'client_money', direction: 'credit', amount_cents: cents, vat_amount_cents: 0, net_amount_cents: cents, description: `Deposit ${reference}`, reference, payee_payer: null, status: 'cleared', source_type: 'manual', source_tool: 'manual', source_ref: null, source_key: null, reconciliation_id: null, bank_statement_line_id: null, matched_transaction_id: null, assigned_profile_id: null, notes: null, sort_order: 0, created_at: '2026-03-01T00:00:00Z', updated_at: '2026-03-01T00:00:00Z' }
    return (await h.invoke('ca_create_transaction', { transaction: t, actorProfileId: null })).value
  }
  const first = await receipt(6000, '2026-03-02', 'INV-911')
  const second = await receipt(9000, '2026-03-03', 'INV-912')
  const csv = 'Date,Description,Amount,Reference\n08/03/2026,Lodgement,60.00,INV-911\n09/03/2026,Lodgement,90.00,INV-912\n10/03/2026,Bank charge,-12.00,\n'
  const columns = { date_col: null, description_col: null, amount_col: null, reference_col: null, debit_col: null, credit_col: null }
  const imported = (await h.invoke('ca_import_csv', { bankAccountId: account.id, content: csv, columnMap: columns })).value
  const auto = (await h.invoke('ca_auto_reconcile_import', { importId: imported?.id, minConfidence: null })).value
  const proposed = (await h.invoke('ca_suggest_matches', { importId: imported?.id })).value ?? []
  h.record('the month is set up: two lines proposed at one confidence, none matched yet',
    saved.ok && first && second && auto?.applied === 0 && proposed.length === 2 && proposed.every((p) => p.confidence === 70),
    JSON.stringify({ saved: saved.error, auto, proposed }))

  const workspace = page.getByTestId('ca-workspace')
  const panel = workspace.getByTestId('ca-reconciliation')
  const march = panel.getByTestId('ca-reconciliation-row').filter({ hasText: '01 Mar 2026 — 31 Mar 2026' })
  const figures = async () => {
    // Each figure's label and its value, as the list pairs them.
    return Object.fromEntries(await march.getByTestId('ca-rec-figures').evaluate((dl) =>
      [...dl.querySelectorAll('dt')].map((dt) => [dt.textContent.trim(), dt.nextElementSibling?.textContent.trim() ?? ''])))
  }
  const report = async (exportType) => {
    const r = await h.invoke('ca_export_document', { matterId, exportType, viewerProfileId: me?.profileId, viewerIsMaster: true })
    if (!r.ok) throw new Error(r.error)
    return execFileSync('pdftotext', ['-layout', r.value.path, '-']).toString()
  }
  const drafts = async () => ((await h.invoke('ca_list_reconciliations')).value ?? [])
    .filter((r) => r.bank_account_id === account.id && r.period_start === '2026-03-01' && r.period_end === '2026-03-31')

  await h.check('the reconciliation screen shows the five figures the report prints, a negative written −€12.00 on screen and €-12.00 in the report', async () => {
    await h.goto(`/matters/${matterId}/reconciliation?tool=${TOOL}`)
    await panel.getByLabel('Bank account').selectOption({ label: account.name })
    await panel.getByLabel('Period start').fill('2026-03-01')
    await panel.getByLabel('Period end').fill('2026-03-31')
    await panel.getByRole('button', { name: 'Start reconciliation' }).click()
    await h.toast('Reconciliation started').waitFor()
    await march.getByTestId('ca-rec-figures').waitFor()
    const shown = await figures()
    const want = {
      'Balance per bank statement': '€138.00',
      'Outstanding lodgements and unpresented cheques': 'None',
      'Adjusted bank balance': '€138.00',
      'Balance per client ledger': '€150.00',
      Difference: `${MINUS}€12.00`,
    }
    for (const [label, value] of Object.entries(want))
      if (shown[label] !== value) throw new Error(`${label}: ${shown[label]} on screen, ${value} wanted (${JSON.stringify(shown)})`)
    // The report prints the same five, in the same order.
    const printed = await report('reconciliation_report_pdf')
    const labels = Object.keys(want)
    let at = -1
    for (const label of labels) {
      const m = new RegExp(`${label}: (\\S+)`).exec(printed)
      if (!m) throw new Error(`the report prints no "${label}": ${printed}`)
      const value = want[label] === 'None' ? (m[1] === 'none' ? 'None' : m[1]) : m[1]
      if (want[label] !== 'None' && cents(value) !== cents(shown[label])) throw new Error(`${label}: ${value} printed, ${shown[label]} shown`)
      if (want[label] === 'None' && value !== 'None') throw new Error(`${label}: ${value} printed`)
      if (m.index < at) throw new Error(`"${label}" is printed out of order`)
      at = m.index
    }
    // The report writes money as the client account's documents do.
    if (!printed.includes('Difference: €-12.00')) throw new Error(`the report's difference: ${(/Difference: \S+/.exec(printed) ?? ['none'])[0]}`)
    // No amount on the panel is written with a hyphen for its minus.
    const words = await panel.innerText()
    if (/-€/.test(words)) throw new Error(`a hyphen minus on screen: ${words.match(/.{0,30}-€.{0,10}/)[0]}`)
    await march.getByText(`10 Mar 2026 · On the statement, not in the ledger · Bank charge · ${MINUS}€12.00`).waitFor()
    await noViolations(page, '[data-testid="ca-reconciliation"]')
    return true
  })

  await h.check('Match to the ledger on one line matches that line alone, says which, and the period keeps one draft', async () => {
    const open = march.getByTestId('ca-rec-not-matched')
    await open.getByRole('button', { name: 'Match to the ledger: Lodgement, €60.00' }).waitFor()
    await open.getByRole('button', { name: 'Match to the ledger: Lodgement, €90.00' }).waitFor()
    await open.getByRole('button', { name: 'Match to the ledger: Lodgement, €60.00' }).click()
    const box = march.getByTestId('ca-match')
    await box.getByText('08 Mar 2026 · Lodgement · €60.00').waitFor()
    await box.getByText('02 Mar 2026 · Deposit INV-911 · €60.00').waitFor()
    await box.getByText('Proposed with 70% confidence. Match ties this statement line alone to this ledger entry.').waitFor()
    await noViolations(page, '[data-testid="ca-match"]')
    await box.getByRole('button', { name: 'Match', exact: true }).click()
    await h.toast('Statement line matched to the ledger: 08 Mar 2026 · Lodgement · €60.00').waitFor()
    // In the back end: the €60 line and its entry, and nothing else.
    const rows = (await h.invoke('ca_get_detail', { matterId })).value.transactions
    const status = Object.fromEntries(rows.map((t) => [t.reference, t.status]))
    if (status['INV-911'] !== 'reconciled' || status['INV-912'] === 'reconciled') throw new Error(`after the match: ${JSON.stringify(status)}`)
    const left = ((await h.invoke('ca_suggest_matches', { importId: imported.id })).value ?? []).map((p) => p.transaction_id)
    if (left.length !== 1 || left[0] !== second.id) throw new Error(`still proposed: ${JSON.stringify(left)}`)
    // The one draft is brought up to date: only the €90 line is left to match.
    await waitFor(async () => (await open.getByRole('button', { name: /^Match to the ledger: / }).count()) === 1, 'the €60 line to leave the list')
    await open.getByRole('button', { name: 'Match to the ledger: Lodgement, €90.00' }).waitFor()
    if ((await panel.getByTestId('ca-reconciliation-row').count()) !== 1) throw new Error(`${await panel.getByTestId('ca-reconciliation-row').count()} reconciliations on screen`)
    const stored = await drafts()
    if (stored.length !== 1 || stored[0].status !== 'draft') throw new Error(`stored: ${JSON.stringify(stored.map((r) => [r.id, r.status]))}`)
    const items = JSON.parse(stored[0].outstanding_items_json).map((i) => `${i.kind}:${i.amount_cents}`)
    if (items.join('|') !== 'not_matched:9000|not_in_ledger:1200') throw new Error(items.join('|'))
    await noViolations(page, '[data-testid="ca-reconciliation"]')
    return true
  })

  await h.check('started again, the period keeps its one draft, and the regulator\'s report counts one open reconciliation', async () => {
    const before = (await drafts())[0]
    await panel.getByRole('button', { name: 'Start reconciliation' }).click()
    await h.toast('Reconciliation brought up to date').waitFor()
    const after = await drafts()
    if (after.length !== 1 || after[0].id !== before.id) throw new Error(`drafts: ${JSON.stringify(after.map((r) => r.id))}, was ${before.id}`)
    if ((await panel.getByTestId('ca-reconciliation-row').count()) !== 1) throw new Error('a second reconciliation shows')
    const printed = await report('law_society_report_pdf')
    const line = printed.split('\n').find((l) => l.includes('Open reconciliations'))
    if (!line || !/Open reconciliations\s+1\s*$/.test(line)) throw new Error(`the report reads: ${line}`)
    return { pass: true, detail: line.trim().replace(/\s+/g, ' ') }
  })

  await h.check('at a phone\'s width the reconciliation and its figures pass axe', async () => {
    await page.setViewportSize({ width: 390, height: 844 })
    try {
      await march.getByTestId('ca-rec-figures').waitFor()
      await noViolations(page, '[data-testid="ca-workspace"]')
    } finally {
      await page.setViewportSize({ width: 1280, height: 800 })
    }
    return true
  })
  h.recordPageErrors()
})
