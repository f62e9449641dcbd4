#!/usr/bin/env node
// Browser test of the searches and due diligence workspace on a fresh data
// folder: a solicitor opens a matter's searches, sees the quick checklist and
// the evaluation cards (and is told when the linked case data could not be
// read), switches to full mode (the answer brings the extra
// searches), works a search on the checklist (status fills its date, the
// autosave stores it; a negative cost or turnaround is pointed out and never
// stored; the costs recorded totalled on the readiness card), attaches a
// result, sees the reminders, adds findings
// by hand and from the common-issues library, copies one as a requisition,
// previews the summary, exports a document and the package, and saves and
// restores a version, copies a finding the moment it is added, and imports
// the contract's facts the moment after typing (both kept) and after a
// failed autosave (the edit stored first, the import held while it cannot be); on matters of
// their own, loads the sample once (a second load changes nothing) and
// switches searches out of the checklist (a catalogue search comes back, the
// firm's own stays out), and sees a search of the firm's own, with no
// turnaround, dated by the settings' reminder days, and types three details
// in quick succession (one save carries all three). Each step checks the back end too.
// Ends with `N passed, N failed`.
//
//   TOLLBRAE_BIN=/path/to/tollbrae node e2e/searches-due-diligence.mjs
import { existsSync, readFileSync, writeFileSync } from 'node:fs'
import path from 'node:path'
import { axeViolations } from './support/axe.mjs'
import { writtenBy } from './support/downloads.mjs'
import { expectDebounced, Harness, userDay, waitFor, watchCalls } from './support/harness.mjs'

const h = new Harness('searches', { totalLimitMs: 300_000 })
const TOOL = 'searches-due-diligence'

await h.main(async () => {
  const page = await h.open()
  await h.skipFirstRun()
  await h.signInSolicitor()
  const me = (await h.invoke('get_current_session')).value
  const missing = await h.commandsMissing(['sdd_get_detail', 'sdd_save_detail', 'sdd_evaluate'])
  if (missing.length) {
    h.skip('searches workspace', `the back end lacks ${missing.join(', ')}`)
    return
  }
  const created = await h.invoke('create_matter', {
    input: { title: 'Purchase of 4 Elm Row', profile_id: me?.profileId, matter_type: 'residential_purchase', tool_ids: [TOOL] },
  })
  h.record('a matter with the searches tool exists', created.ok, created.error ?? '')
  const matterId = created.value?.id
  const stored = async () => (await h.invoke('sdd_get_detail', { matterId })).value
  const ws = page.getByTestId('sdd-workspace')
  const tab = (name) => ws.getByRole('navigation', { name: 'Tool sections' }).getByRole('link', { name, exact: true })
  const card = (key) => ws.locator(`[data-testid="sdd-search-card"][data-key="${key}"]`)

  await h.check('the overview shows the evaluation cards of a new matter', async () => {
    await h.goto(`/matters/${matterId}/overview?tool=${TOOL}`)
    await ws.getByRole('heading', { name: 'Purchase of 4 Elm Row' }).waitFor()
    await ws.getByTestId('sdd-progress-card').getByText('Total visible').waitFor()
    await ws.getByTestId('sdd-readiness-card').getByText('100%').waitFor()
    await ws.getByTestId('sdd-action-card').getByText('No immediate actions required').waitFor()
    await ws.getByText('Essential searches for straightforward residential transactions.').waitFor()
    const rot = await ws.getByRole('link', { name: 'Requisitions → Search Results' }).getAttribute('href')
    if (!rot?.endsWith(`/matters/${matterId}/searches?tool=requisitions-on-title`)) throw new Error(`link to ${rot}`)
    await h.shot('sdd-overview')
    return true
  })

  await h.check('linked case data that could not be read is told, never shown as nothing to import', async () => {
    const noContext = ws.getByText(/^No linked case data available\./)
    await noContext.waitFor()
    await h.dismissToasts()
    const route = '**/invoke/sdd_get_matter_context'
    await page.route(route, (r) => r.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify('Database error: disk I/O error') }))
    try {
      await page.reload({ waitUntil: 'domcontentloaded' })
      await ws.getByTestId('sdd-context-unread').filter({ hasText: 'Linked case data could not be read: Database error: disk I/O error' }).waitFor()
      await h.toast('Database error: disk I/O error').waitFor()
      if (await noContext.count()) throw new Error('the failed read is shown as no linked case data')
    } finally {
      await page.unroute(route)
    }
    await h.dismissToasts()
    await page.reload({ waitUntil: 'domcontentloaded' })
    await noContext.waitFor()
    return true
  })

  await h.check('a chase letter with no search ordered is refused in words, and nothing is written', async () => {
    await tab('Export').click()
    await h.dismissToasts()
    const refusal = page.waitForResponse((r) => r.url().includes('/invoke/sdd_export_document'))
    await ws.getByRole('button', { name: 'Export Chase Letter (PDF)' }).click()
    if ((await refusal).status() === 200) throw new Error('the empty chase letter was written')
    await h.toast('Nothing to chase: no search on this matter is ordered and awaiting its results.').waitFor()
    const files = (await h.invoke('list_matter_files', { matterId })).value ?? []
    if (files.some((f) => f.file_name.includes('Chase_Letter'))) throw new Error('a chase letter was filed')
    const found = await axeViolations(page, '[data-testid="sdd-workspace"]')
    return { pass: found.length === 0, detail: found.join(' | ') }
  })

  await h.check('switching to Full saves and brings the full-mode searches', async () => {
    await tab('Overview').click()
    await ws.getByRole('button', { name: 'Full', exact: true }).click()
    await ws.getByText('All changes saved').waitFor()
    await waitFor(async () => (await stored())?.searches.filter((s) => s.visible).length === 29, 'twenty-nine visible searches')
    await tab('Checklist').click()
    await ws.getByText(/Full mode · 0 of 29 searches in progress/).waitFor()
    return true
  })

  await h.check('the checklist orders a search: its date is filled and autosaved', async () => {
    const folio = card('land_registry_folio')
    await folio.getByLabel('Status of Land Registry / Folio Search').selectOption('ordered')
    await folio.getByRole('button', { name: 'Expand Land Registry / Folio Search' }).click()
    await folio.getByLabel('Provider', { exact: true }).fill('Land Registry')
    await folio.getByLabel('Cost (EUR)').fill('40')
    await ws.getByText('All changes saved').waitFor()
    const today = userDay()
    await waitFor(async () => {
      const s = (await stored())?.searches.find((x) => x.key === 'land_registry_folio')
      return s?.status === 'ordered' && s.ordered_date === today && s.provider === 'Land Registry' && s.cost_eur === 40
    }, 'the ordered search to be stored')
    await ws.getByText(/Full mode · 1 of 29 searches in progress/).waitFor()
    return true
  })

  await h.check('a negative cost or turnaround stays in its box with the reason and is never stored', async () => {
    const folio = card('land_registry_folio')
    const cost = folio.getByLabel('Cost (EUR)')
    const days = folio.getByLabel('Expected turnaround (days)')
    const figures = async () => {
      const s = (await stored())?.searches.find((x) => x.key === 'land_registry_folio')
      return s && [s.cost_eur, s.expected_turnaround_days]
    }
    await cost.fill('-5')
    await days.fill('-3')
    await cost.focus()
    await folio.getByText('Enter an amount of zero or more.').waitFor()
    await folio.getByText('Enter a number of days of zero or more.').waitFor()
    // A change beside them is saved with the figures as they were.
    await days.fill('4')
    await waitFor(async () => String(await figures()) === '40,4', 'the valid turnaround stored beside the earlier cost')
    await cost.fill('40')
    await days.fill('3')
    await waitFor(async () => String(await figures()) === '40,3', 'the figures back as they were')
    if (await folio.getByRole('alert').count()) throw new Error(`still pointed out: ${await folio.getByRole('alert').allTextContents()}`)
    return true
  })

  // The record holds the days as a 32-bit number: a larger one typed is held
  // at its top, so this save and the ones after it are not refused.
  await h.check('a turnaround of 3,000,000,000 days still saves, and the edit after it is kept', async () => {
    const folio = card('land_registry_folio')
    const days = folio.getByLabel('Expected turnaround (days)')
    const provider = folio.getByLabel('Provider', { exact: true })
    const folioStored = async () => (await stored())?.searches.find((x) => x.key === 'land_registry_folio')
    await days.fill('3000000000')
    await waitFor(async () => (await folioStored())?.expected_turnaround_days === 2147483647, 'the turnaround to be stored')
    await provider.fill('Land Registry Dublin')
    await waitFor(async () => (await folioStored())?.provider === 'Land Registry Dublin', 'the later provider to be stored')
    if ((await days.inputValue()) !== '3000000000') throw new Error(`the box shows ${await days.inputValue()}`)
    await days.fill('3')
    await provider.fill('Land Registry')
    await waitFor(async () => {
      const s = await folioStored()
      return s?.expected_turnaround_days === 3 && s.provider === 'Land Registry'
    }, 'the search back as it was')
    await ws.getByText('All changes saved').waitFor()
    return true
  })

  await h.check('a result file attaches to the search and is filed with the matter', async () => {
    const file = path.join(h.workDir, 'Folio DN1.pdf')
    writeFileSync(file, '%PDF-1.4 folio result')
    const folio = card('land_registry_folio')
    // A plain browser: the browser's own file input, the bytes through the bridge.
    await h.chooseFiles(() => folio.getByRole('button', { name: 'Attach file' }).click(), [file])
    await h.toast('File attached and saved to document room').waitFor()
    await folio.getByTestId('sdd-attachments').getByText('In document room').waitFor()
    const files = (await h.invoke('list_matter_files', { matterId })).value ?? []
    const filed = files.find((f) => f.category === 'searches')
    if (!filed || filed.file_name !== 'Folio DN1.pdf') throw new Error(JSON.stringify(files.map((f) => [f.file_name, f.category])))
    if (readFileSync(filed.file_path, 'utf8') !== '%PDF-1.4 folio result') throw new Error('the filed copy differs from the chosen file')
    if (await page.getByText('No dialog is available in this mode').count()) throw new Error('the native dialog was asked for')
    return true
  })

  await h.check('simple view keeps a search card\'s provider, reference, cost and side, in larger text', async () => {
    const folio = card('land_registry_folio')
    const folioStored = async () => (await stored())?.searches.find((x) => x.key === 'land_registry_folio')
    await folio.getByLabel('Ordered by').selectOption('purchaser')
    await folio.getByLabel('Order reference').fill('LR-77')
    await waitFor(async () => (await folioStored())?.order_reference === 'LR-77' && (await folioStored())?.ordered_by === 'purchaser', 'the side and reference stored')
    const lineSize = async () => parseFloat(await folio.getByText('Provider: Land Registry').evaluate((e) => getComputedStyle(e.closest('p')).fontSize))
    const plain = await lineSize()
    const simpleView = async (on) => {
      await tab('Overview').click()
      await ws.getByLabel('Simple view (larger text, fewer fields)').click()
      await waitFor(async () => (await stored())?.meta.simple_view === on, `simple view ${on ? 'on' : 'off'} stored`)
      await tab('Checklist').click()
    }
    await simpleView(true)
    for (const text of ['Provider: Land Registry', 'Ref: LR-77', '€40.00', 'Ordered by Purchaser']) await folio.getByText(text).waitFor()
    const simple = await lineSize()
    await simpleView(false)
    await folio.getByRole('button', { name: 'Expand Land Registry / Folio Search' }).click()
    return { pass: simple > plain, detail: `the line at ${plain}px, in simple view ${simple}px` }
  })

  // The back end writes the total plainly ("€1234.50"); the screen writes
  // money as every screen does, its thousands separated.
  await h.check('the readiness card gives the recorded search costs with their thousands separated', async () => {
    const ldi = card('land_direct_ldi')
    const ldiCost = async () => (await stored())?.searches.find((x) => x.key === 'land_direct_ldi')?.cost_eur
    await ldi.getByRole('button', { name: 'Expand Land Direct / LDI Search' }).click()
    await ldi.getByLabel('Cost (EUR)').fill('1194.50')
    await waitFor(async () => (await ldiCost()) === 1194.5, 'the cost to be stored')
    await ws.getByText('All changes saved').waitFor()
    await tab('Overview').click()
    await ws.getByTestId('sdd-readiness-card').getByText('Total recorded search costs: €1,234.50', { exact: true }).waitFor()
    await tab('Checklist').click()
    await ldi.getByRole('button', { name: 'Expand Land Direct / LDI Search' }).click()
    await ldi.getByLabel('Cost (EUR)').fill('')
    await waitFor(async () => (await ldiCost()) == null, 'the cost to be cleared')
    await ws.getByText('All changes saved').waitFor()
    await card('land_registry_folio').getByRole('button', { name: 'Expand Land Registry / Folio Search' }).click()
    return true
  })

  await h.check('an old order date shows as an overdue reminder', async () => {
    const folio = card('land_registry_folio')
    await folio.getByLabel('Ordered date').fill('2025-01-02')
    await ws.getByText('All changes saved').waitFor()
    await waitFor(async () => (await stored())?.searches.find((x) => x.key === 'land_registry_folio')?.ordered_date === '2025-01-02', 'the date stored')
    await tab('Reminders').click()
    await ws.getByText('1 overdue').waitFor()
    const item = ws.getByTestId('sdd-reminder').filter({ hasText: 'Land Registry / Folio Search' })
    await item.getByText('Due 05/01/2025 · Overdue').waitFor()
    await item.getByText('Overdue search').waitFor()
    await item.getByText('Warning', { exact: true }).waitFor()  // the severity as a word, not its code
    await h.shot('sdd-reminders')
    return true
  })

  await h.check('a finding is added by hand and another from the library', async () => {
    await tab('Findings').click()
    await ws.getByRole('button', { name: 'Add finding' }).click()
    await ws.getByLabel('Title', { exact: true }).fill('   ')
    await ws.getByRole('button', { name: 'Save finding' }).click()
    await ws.getByTestId('sdd-finding-form').waitFor()  // a blank title adds nothing
    await ws.getByLabel('Title', { exact: true }).fill('Boundary differs from folio plan')
    await ws.getByLabel('Risk level').selectOption('red')
    await ws.getByLabel('Description').fill('Rear wall stands 2 m inside the mapped line.')
    await ws.getByRole('button', { name: 'Save finding' }).click()
    await ws.getByTestId('sdd-finding').filter({ hasText: 'Boundary differs from folio plan' }).waitFor()
    await ws.getByLabel('Search issues').fill('LIS')
    await ws.getByLabel('Link to search').selectOption('lis_pendens')
    await ws.getByRole('button', { name: 'Add Lis pendens registered' }).click()
    const added = ws.getByTestId('sdd-finding').filter({ hasText: 'Lis pendens registered' })
    await added.waitFor()
    // The risk in words, as the choices beside it name it, not its stored code.
    await added.getByTestId('sdd-risk-badge').filter({ hasText: /^Red$/ }).waitFor()
    await ws.getByTestId('sdd-library-issue').first().getByTestId('sdd-risk-badge').filter({ hasText: /^Red$/ }).waitFor()
    await ws.getByText('All changes saved').waitFor()
    await waitFor(async () => {
      const f = (await stored())?.findings ?? []
      return f.length === 2 && f[1].common_issue_id === 'seed_lis_pendens' && f[1].search_key === 'lis_pendens' && f[0].risk === 'red'
    }, 'both findings stored')
    await h.shot('sdd-findings')
    return true
  })

  await h.check('an open finding is copied as a requisition', async () => {
    await page.context().grantPermissions(['clipboard-read', 'clipboard-write']).catch(() => {})
    await ws.getByTestId('sdd-finding').filter({ hasText: 'Lis pendens registered' }).getByRole('button', { name: 'Raise as requisition' }).click()
    await h.toast('Requisition text copied to clipboard').waitFor()
    await ws.getByRole('button', { name: 'Copied!' }).waitFor()
    return true
  })

  await h.check('the overview shows the red finding among the risks and actions', async () => {
    await tab('Overview').click()
    await ws.getByTestId('sdd-risk-summary').getByText('Boundary differs from folio plan').waitFor()
    await ws.getByTestId('sdd-action-card').getByText('2 red findings').waitFor()
    await ws.getByTestId('sdd-action-card').getByText('1 overdue search').waitFor()
    return true
  })

  await h.check('the preview shows the summary from the back end', async () => {
    await tab('Preview').click()
    const frame = ws.locator('iframe[title="Due diligence preview"]')
    await frame.waitFor()
    const html = await frame.getAttribute('srcdoc')
    if (!html || !html.includes('Land Registry / Folio Search') || !html.includes('Boundary differs from folio plan')) throw new Error(String(html).slice(0, 200))
    return true
  })

  await h.check('the preview\'s findings table gives each finding its title, description and risk in words', async () => {
    const frame = ws.frameLocator('iframe[title="Due diligence preview"]')
    const table = frame.locator('h2:text-is("Findings") + table')
    await table.locator('thead th').nth(2).filter({ hasText: /^Risk$/ }).waitFor()
    const rows = table.locator('tbody tr')
    await rows.nth(1).waitFor()
    const cells = await rows.evaluateAll((trs) => trs.map((tr) => [...tr.cells].map((td) => td.textContent)))
    const want = [
      ['Boundary differs from folio plan', 'Rear wall stands 2 m inside the mapped line.', 'Red'],
      ['Lis pendens registered', 'A lis pendens or pending action is registered against the folio.', 'Red'],
    ]
    if (JSON.stringify(cells) !== JSON.stringify(want)) throw new Error(JSON.stringify(cells))
    return true
  })

  await h.check('export writes the chase letter and the package and files them', async () => {
    await tab('Export').click()
    const [file] = await writtenBy(page, 'sdd_export_document', () => ws.getByRole('button', { name: 'Export Chase Letter (PDF)' }).click())
    await h.toast('Exported to Chase_Letter.pdf').waitFor()
    if (!file || !file.endsWith('Chase_Letter.pdf') || !existsSync(file)) throw new Error(`no file at ${file}`)
    const [zip] = await writtenBy(page, 'sdd_export_zip', () => ws.getByRole('button', { name: 'Export ZIP' }).click())
    await h.toast('Exported bundle to Searches_Due_Diligence_Export.zip').waitFor()
    if (!zip || !zip.endsWith('Searches_Due_Diligence_Export.zip') || !existsSync(zip)) throw new Error(`no package at ${zip}`)
    const files = (await h.invoke('list_matter_files', { matterId })).value ?? []
    if (!files.some((f) => f.file_name.includes('Chase_Letter'))) throw new Error('the chase letter was not filed')
    return { pass: true, detail: zip }
  })

  await h.check('a saved version is restored', async () => {
    await tab('History').click()
    await ws.getByText('No saved versions yet.').waitFor()
    await ws.getByRole('button', { name: 'Save version' }).click()
    await h.toast('Version label is required').waitFor()
    await ws.getByLabel('Version label').fill('Before completion searches')
    await ws.getByRole('button', { name: 'Save version' }).click()
    await h.toast('Version snapshot saved').waitFor()
    await tab('Findings').click()
    await ws.getByRole('button', { name: 'Remove Boundary differs from folio plan' }).click()
    await ws.getByText('All changes saved').waitFor()
    await waitFor(async () => (await stored())?.findings.length === 1, 'the finding removed')
    await tab('History').click()
    await ws.getByTestId('sdd-version').filter({ hasText: 'Before completion searches' }).getByRole('button', { name: 'Restore' }).click()
    await h.toast('Version restored').waitFor()
    if ((await stored())?.findings.length !== 2) throw new Error('the findings did not come back')
    await tab('Findings').click()
    await ws.getByTestId('sdd-finding').filter({ hasText: 'Boundary differs from folio plan' }).waitFor()
    return true
  })

  await h.check('a finding raised as a requisition at once, before its autosave, is copied', async () => {
    await ws.getByRole('button', { name: 'Add finding' }).click()
    await ws.getByLabel('Title', { exact: true }).fill('Septic tank outside the boundary')
    await ws.getByRole('button', { name: 'Save finding' }).click()
    const septic = ws.getByTestId('sdd-finding').filter({ hasText: 'Septic tank outside the boundary' })
    await septic.getByRole('button', { name: 'Raise as requisition' }).click()
    await septic.getByRole('button', { name: 'Copied!' }).waitFor()
    const copied = await page.evaluate(() => navigator.clipboard.readText()).catch(() => null)
    if (copied !== null && !copied.includes('Septic tank outside the boundary')) throw new Error(`copied: ${copied.slice(0, 200)}`)
    return true
  })

  await h.check('an export made at once after an edit is made from the saved edit', async () => {
    await tab('Findings').click()
    await ws.getByRole('button', { name: 'Add finding' }).click()
    await ws.getByLabel('Title', { exact: true }).fill('Radon survey outstanding')
    // Whether a save carrying the edit had been answered when the export was
    // sent. Only such a save counts: on a busy machine an earlier check's
    // autosave can still be answered inside this window.
    let editSaved = false
    let savedWhenSent = null
    const onFinished = (r) => { if (r.url().includes('/invoke/sdd_save_detail') && (r.postData() ?? '').includes('Radon survey outstanding')) editSaved = true }
    const onRequest = (r) => { if (r.url().includes('/invoke/sdd_export_document') && savedWhenSent === null) savedWhenSent = editSaved }
    page.on('requestfinished', onFinished)
    page.on('request', onRequest)
    try {
      await ws.getByRole('button', { name: 'Save finding' }).click()
      await tab('Export').click()
      const [file] = await writtenBy(page, 'sdd_export_document', () => ws.getByRole('button', { name: 'Export Chase Letter (PDF)' }).click())
      if (!file) throw new Error('nothing written')
    } finally {
      page.off('requestfinished', onFinished)
      page.off('request', onRequest)
    }
    if (savedWhenSent !== true) throw new Error(savedWhenSent === null ? 'no export was sent' : 'the export was sent before the save carrying the edit was answered')
    return true
  })

  await h.check('a waived finding moves to the resolved list, marked, and can no longer be raised', async () => {
    await tab('Findings').click()
    const lis = ws.getByTestId('sdd-finding').filter({ hasText: 'Lis pendens registered' })
    await lis.getByRole('button', { name: 'Raise as requisition' }).waitFor()
    await lis.getByLabel('Status').selectOption('waived')
    await ws.getByRole('heading', { name: 'Resolved / waived (1)' }).waitFor()
    await lis.getByRole('heading').getByText('Waived', { exact: true }).waitFor()
    if (await ws.getByTestId('sdd-open-findings').getByText('Lis pendens registered').count()) throw new Error('still among the open findings')
    if (await lis.getByRole('button', { name: 'Raise as requisition' }).count()) throw new Error('a waived finding offers to be raised')
    await ws.getByText('All changes saved').waitFor()
    await waitFor(async () => (await stored())?.findings.find((f) => f.common_issue_id === 'seed_lis_pendens')?.status === 'waived', 'the waiver stored')
    return true
  })

  await h.check('an import made at once after an edit keeps the edit and the imported facts', async () => {
    const contract = (await h.invoke('cfs_get_matter', { matterId })).value
    if (!contract?.data) throw new Error('no contract record to start from')
    contract.data.property = { ...contract.data.property, tenure: 'leasehold', propertyType: 'apartment' }
    const placed = await h.invoke('cfs_save_matter', { matterId, data: contract.data, referenceNumber: null, status: null })
    if (!placed.ok) throw new Error(placed.error)
    await tab('Overview').click()
    await page.reload({ waitUntil: 'domcontentloaded' })
    const importButton = ws.getByRole('button', { name: 'Import from Contract for Sale' })
    await importButton.waitFor()
    await ws.getByLabel('Eircode', { exact: true }).fill('C15 X2Y3')
    await importButton.click()
    await h.toast('Imported from Contract for Sale').waitFor()
    await waitFor(async () => (await ws.getByLabel('Tenure', { exact: true }).inputValue()) === 'leasehold', 'the imported tenure shown')
    await waitFor(async () => {
      const d = await stored()
      return d?.property.eircode === 'C15 X2Y3' && d?.property.tenure === 'leasehold' && d?.property.is_apartment
    }, 'the typed eircode and the imported facts stored together')
    if ((await ws.getByLabel('Eircode', { exact: true }).inputValue()) !== 'C15 X2Y3') throw new Error('the typed eircode is gone from the page')
    return true
  })

  // An edit whose autosave failed is still to be stored: an import sends it
  // again first, and while it cannot be stored the import waits, so the
  // import's answer never takes the place of what was typed.
  await h.check('an import after a failed autosave stores the edit first, and waits while it cannot', async () => {
    const importButton = ws.getByRole('button', { name: 'Import from Contract for Sale' })
    await importButton.waitFor()
    await h.dismissToasts()
    const route = '**/invoke/sdd_save_detail'
    await page.route(route, (r) => r.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify('Database error: disk I/O error') }))
    const calls = watchCalls(page)
    try {
      await ws.getByLabel('Eircode', { exact: true }).fill('D04 K7P2')
      await ws.getByText('Save failed').waitFor()
      const savesBefore = calls.sentOf('sdd_save_detail').length
      await importButton.click()
      await waitFor(async () => calls.sentOf('sdd_save_detail').length > savesBefore, 'the failed edit sent again')
      await importButton.waitFor()
      await waitFor(async () => (await importButton.isEnabled()), 'the import over')
      if (calls.sentOf('sdd_apply_context').length) throw new Error('imported while the edit could not be stored')
    } finally {
      await page.unroute(route)
    }
    await h.dismissToasts()
    await importButton.click()
    await h.toast('Imported from Contract for Sale').waitFor()
    await ws.getByText('All changes saved').waitFor()
    await waitFor(async () => (await stored())?.property.eircode === 'D04 K7P2', 'the typed eircode stored')
    if ((await ws.getByLabel('Eircode', { exact: true }).inputValue()) !== 'D04 K7P2') throw new Error('the typed eircode is gone from the page')
    return true
  })

  // A matter of its own with nothing in its case profile: the built-in sample.
  const fresh = async (title) => {
    const made = await h.invoke('create_matter', { input: { title, profile_id: me?.profileId, matter_type: 'residential_purchase', tool_ids: [TOOL] } })
    if (!made.ok) throw new Error(made.error)
    return made.value.id
  }
  const storedOf = async (id) => (await h.invoke('sdd_get_detail', { matterId: id })).value

  await h.check('"Load sample" fills a matter with no address and shows it; a second load leaves the document as it is and says no sample was loaded', async () => {
    const id = await fresh('Purchase of 9 Quay Street')
    await h.goto(`/matters/${id}/overview?tool=${TOOL}`)
    await ws.getByRole('heading', { name: 'Purchase of 9 Quay Street' }).waitFor()
    // The load answers the document as stored, with the time of its last write.
    const loaded = () => {
      const answer = page.waitForResponse((r) => r.url().includes('/invoke/sdd_load_sample_data'))
      return ws.getByRole('button', { name: 'Load sample' }).click().then(async () => (await answer).json())
    }
    const first = await loaded()
    await h.toast('Sample search data loaded').waitFor()
    const address = ws.getByLabel('Property address', { exact: true })
    await waitFor(async () => (await address.inputValue()) === '12 Oak Avenue, Ranelagh, Dublin 6', 'the sample address shown')
    if ((await ws.getByLabel('Vendor name(s)').inputValue()) !== 'Colm & Sarah Vaughan') throw new Error('the sample vendors are not shown')
    const shown = await storedOf(id)
    if (shown?.findings.length !== 1 || shown.meta.status !== 'in_progress') throw new Error(JSON.stringify(shown?.findings))
    const again = await loaded()
    await h.toast('No sample loaded: the searches of this matter already have a property address').waitFor()
    await ws.getByRole('button', { name: 'Load sample' }).waitFor()
    if (again?.updated_at !== first.updated_at || again.findings[0]?.id !== first.findings[0].id) throw new Error(`the second load wrote the document again: ${first.updated_at} ${again?.updated_at}`)
    await tab('Checklist').click()
    await card('local_authority_search').getByText('Search Bureau', { exact: false }).waitFor()
    return true
  })

  // A search of the firm's own has no turnaround from the catalogue: it is
  // chased by the settings' reminder days, and its order date is read as the
  // evaluation reads it, so the tab's date agrees with the evaluation's.
  await h.check("a search with no turnaround of its own is due by the settings' reminder days", async () => {
    const settings = (await h.invoke('sdd_get_settings')).value
    const saved = await h.invoke('sdd_save_settings', { settings: { ...settings, default_reminder_days: 30 } })
    if (!saved.ok) throw new Error(saved.error)
    try {
      const id = await fresh('Purchase of 5 Weir View')
      const d = await storedOf(id)
      const own = { ...d.searches[0], key: 'septic_tank_survey', title: 'Septic tank survey', status: 'ordered', ordered_date: '2025-1-9', expected_turnaround_days: null, visible: true }
      const placed = await h.invoke('sdd_save_detail', { detail: { ...d, searches: [...d.searches, own] } })
      if (!placed.ok) throw new Error(placed.error)
      // The workspace closed and opened again reads the settings just saved.
      await h.goto('/')
      await ws.waitFor({ state: 'detached' })
      await h.goto(`/matters/${id}/reminders?tool=${TOOL}`)
      const item = ws.getByTestId('sdd-reminder').filter({ hasText: 'Septic tank survey' })
      await item.getByText('expected within 30 days').waitFor()
      await item.getByText('Due 08/02/2025 · Overdue').waitFor()
    } finally {
      await h.invoke('sdd_save_settings', { settings })
    }
    return true
  })

  await h.check('"Include in checklist" switched off comes back on a catalogue search with the save\'s answer, and stays off on a search of the firm\'s own', async () => {
    const id = await fresh('Purchase of 3 Mill Lane')
    const d = await storedOf(id)
    const own = { ...d.searches[0], key: 'septic_tank_survey', title: 'Septic tank survey', visible: true }
    const placed = await h.invoke('sdd_save_detail', { detail: { ...d, searches: [...d.searches, own] } })
    if (!placed.ok) throw new Error(placed.error)
    await h.goto(`/matters/${id}/checklist?tool=${TOOL}`)
    const include = (key) => card(key).getByRole('switch', { name: 'Include in checklist' })
    await include('septic_tank_survey').click()
    await include('land_registry_folio').click()
    await ws.getByText('All changes saved').waitFor()
    await waitFor(async () => (await include('land_registry_folio').getAttribute('aria-checked')) === 'true', 'the catalogue search shown included again')
    if ((await include('septic_tank_survey').getAttribute('aria-checked')) !== 'false') throw new Error('the firm\'s own search came back included')
    const saved = await storedOf(id)
    const visible = (key) => saved.searches.find((s) => s.key === key)?.visible
    if (visible('land_registry_folio') !== true || visible('septic_tank_survey') !== false) throw new Error(`stored: ${visible('land_registry_folio')}, ${visible('septic_tank_survey')}`)
    return true
  })

  // Three fields typed 200 ms apart on the page's clock: the save waits for
  // 600 ms after the last of them and sends the three changes together.
  await h.check('three details typed within 600 ms of each other go out in one save carrying all three', async () => {
    const id = await fresh('Purchase of 2 Strand Road')
    await h.goto(`/matters/${id}/overview?tool=${TOOL}`)
    const details = ws.getByTestId('sdd-matter-details')
    await details.getByLabel('County').waitFor()
    const calls = watchCalls(page)
    const save = await expectDebounced(page, calls, 'sdd_save_detail', async () => {
      await details.getByLabel('County').fill('Kerry')
      await page.clock.runFor(200)
      await details.getByLabel('Eircode').fill('V92 X2Y3')
      await page.clock.runFor(200)
      await details.getByLabel('Vendor name(s)').fill(' Ann Walsh, ,Tom Walsh , ')
    }, { quietMs: 500, dueMs: 700 })
    const sent = JSON.parse(save.body).detail
    const got = [sent.property.county, sent.property.eircode, sent.parties.vendor_names]
    if (JSON.stringify(got) !== JSON.stringify(['Kerry', 'V92 X2Y3', ['Ann Walsh', 'Tom Walsh']])) throw new Error(`the save sent ${JSON.stringify(got)}`)
    await ws.getByText('All changes saved').waitFor()
    const kept = await storedOf(id)
    if (kept.property.county !== 'Kerry' || kept.parties.vendor_names.join('|') !== 'Ann Walsh|Tom Walsh') throw new Error('the three details were not stored')
    return true
  })

  h.recordPageErrors()
})
