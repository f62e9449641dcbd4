#!/usr/bin/env node
// Browser test of the requisitions on title tool on a fresh data folder: a
// solicitor opens the tool on a residential purchase (the case file's facts
// above its tabs), chooses the checklist
// mode, status, export mode and simple view by their words, fills in the matter's
// details and the vendor's solicitor, raises a requisition, records the
// vendor's reply from the library, adds a custom requisition and a rejoinder,
// logs a chase, picks a lender's pack, sees the preview, exports a letter and
// the ZIP bundle, and saves and restores a version; a document the back end
// answers as nothing opens blank and is stored with the first edit; two stored requisitions
// of one key stay two rows, each edited alone; a section and a search status
// another tool wrote read as words; the risk warnings count the
// high and critical risks and list them all; an action taken at once after
// an edit keeps both; a failed action or save, and a
// document that cannot be read, show the screen's own text alone; a lender
// status that cannot be read is said with its reason on the hub. Each step checks the back end too. Screenshots go to a temporary folder (printed at the end).
// Ends with `N passed, N failed`.
//
//   TOLLBRAE_BIN=/path/to/tollbrae node e2e/requisitions-on-title.mjs
import { existsSync } from 'node:fs'
import { axeViolations } from './support/axe.mjs'
import { writtenBy } from './support/downloads.mjs'
import { Harness, waitFor } from './support/harness.mjs'

const h = new Harness('requisitions', { totalLimitMs: 300_000 })
const TOOL = 'requisitions-on-title'

await h.main(async () => {
  const page = await h.open()
  await h.skipFirstRun()
  await h.signInSolicitor()
  const me = (await h.invoke('get_current_session')).value
  const missing = await h.commandsMissing(['rot_get_detail', 'rot_save_detail', 'rot_export_zip'])
  if (missing.length) {
    h.skip('requisitions workspace', `the back end lacks ${missing.join(', ')}`)
    return
  }
  const created = await h.invoke('create_matter', {
    input: { title: 'Purchase of 4 Elm Row', reference: 'KB-2026-7', client_name: 'Aoife Brennan', profile_id: me?.profileId, matter_type: 'residential_purchase' },
  })
  h.record('a residential purchase exists', created.ok, created.error ?? '')
  const matterId = created.value?.id
  const stored = async () => (await h.invoke('rot_get_detail', { matterId })).value
  const workspace = page.getByTestId('rot-workspace')
  const tab = (name) => workspace.getByRole('navigation', { name: 'Tool sections' }).getByRole('link', { name, exact: true })
  const saved = () => workspace.getByText('All changes saved').waitFor()

  await h.check('the overview opens with the quick checklist and its blockers', async () => {
    await h.goto(`/matters/${matterId}/overview?tool=${TOOL}`)
    await workspace.getByTestId('rot-overview').waitFor()
    await workspace.getByTestId('rot-blockers').getByText('Property address is required').waitFor()
    await workspace.getByTestId('rot-progress').getByText('0.0%').waitFor()
    await h.shot('rot-overview')
    return true
  })

  await h.check("the case file's facts stand at the top of the workspace, above its tabs and the save status", async () => {
    const banner = workspace.getByTestId('matter-context-banner')
    await banner.getByText('Aoife Brennan').waitFor()
    const bannerBox = await banner.boundingBox()
    const tabsBox = await workspace.getByRole('navigation', { name: 'Tool sections' }).boundingBox()
    if (!bannerBox || !tabsBox || bannerBox.y + bannerBox.height > tabsBox.y)
      throw new Error(`the banner is at ${JSON.stringify(bannerBox)}, the tabs at ${JSON.stringify(tabsBox)}`)
    return true
  })

  await h.check('the checklist mode, the status, the export mode and the simple view are chosen by their words and stored as their values', async () => {
    const overview = workspace.getByTestId('rot-overview')
    const options = (name) => overview.getByLabel(name, { exact: true }).locator('option').allTextContents()
    const statuses = await options('Matter status')
    if (statuses.join('|') !== 'Draft|Requisitions sent|Replies received|Rejoinders sent|Complete') throw new Error(`statuses ${statuses.join('|')}`)
    const exportModes = await options('Export mode')
    if (exportModes.join('|') !== 'First requisitions|Supplemental|Rejoinders only') throw new Error(`export modes ${exportModes.join('|')}`)
    const simpleView = overview.getByRole('switch', { name: 'Simple view (larger text, fewer fields)', exact: true })
    const choose = async ({ mode, status, exportMode, simple }) => {
      await overview.getByRole('button', { name: mode, exact: true }).click()
      await overview.getByLabel('Matter status', { exact: true }).selectOption({ label: status })
      await overview.getByLabel('Export mode', { exact: true }).selectOption({ label: exportMode })
      if ((await simpleView.getAttribute('aria-checked')) !== String(simple)) await simpleView.click()
    }
    const storedAs = (meta) => waitFor(async () => {
      const m = (await stored())?.meta
      return m?.mode === meta.mode && m.status === meta.status && m.export_mode === meta.export_mode && m.simple_view === meta.simple_view
    }, `the choices ${JSON.stringify(meta)} to be stored`)

    await overview.getByText('Essential requisitions for straightforward residential transactions.', { exact: true }).waitFor()
    await choose({ mode: 'Full', status: 'Requisitions sent', exportMode: 'Rejoinders only', simple: true })
    await overview.getByText('Full Law Society requisitions including planning, boundaries and management company.', { exact: true }).waitFor()
    await storedAs({ mode: 'full', status: 'requisitions_sent', export_mode: 'rejoinders', simple_view: true })
    // Back to a new document's choices for the steps that follow.
    await choose({ mode: 'Quick', status: 'Draft', exportMode: 'First requisitions', simple: false })
    await storedAs({ mode: 'quick', status: 'draft', export_mode: 'first', simple_view: false })
    return true
  })

  await h.check('the matter details and the vendor solicitor are saved as typed', async () => {
    await workspace.getByLabel('Property address', { exact: true }).fill('4 Elm Row, Dublin 4')
    await workspace.getByLabel('Folio number(s)').fill('DN1, , DN2F')
    await workspace.getByLabel('Firm name', { exact: true }).fill('Vendor & Co Solicitors')
    await saved()
    await waitFor(async () => (await stored())?.parties.vendor_solicitor.firm_name === 'Vendor & Co Solicitors', 'the firm name to be stored')
    const d = await stored()
    if (d.property.address !== '4 Elm Row, Dublin 4') throw new Error(`address ${d.property.address}`)
    if (JSON.stringify(d.property.folios.map((f) => f.folio_number)) !== '["DN1","DN2F"]') throw new Error(JSON.stringify(d.property.folios))
    await workspace.getByTestId('rot-blockers').getByText('Ready to proceed').waitFor()
    return true
  })

  await h.check('the vendor solicitor card asks for the firm, its address, the contact, phone and email in that order', async () => {
    const card = workspace.getByTestId('rot-vendor-solicitor')
    await card.getByLabel('Email').waitFor()
    const labels = await card.locator('label').allInnerTexts()
    if (labels.join('|') !== 'Firm name|Address|Contact name|Phone|Email') throw new Error(`fields read: ${labels.join('|')}`)
    return true
  })

  await h.check('the checklist raises one requisition and answers another', async () => {
    await tab('Checklist').click()
    await workspace.getByText('37 visible items', { exact: false }).waitFor()
    const folio = workspace.locator('[data-key="folio_copy"]')
    await folio.getByLabel('Status').selectOption('raised')
    await folio.getByLabel('Vendor reply').fill('Folio to follow')
    const vp = workspace.locator('[data-key="vacant_possession"]')
    await vp.getByLabel('Status').selectOption('answered')
    await saved()
    await waitFor(async () => (await stored())?.checklist_items.find((i) => i.key === 'folio_copy')?.status === 'raised', 'the raised status to be stored')
    await h.shot('rot-checklist')
    return true
  })

  await h.check('a custom requisition is added to the checklist', async () => {
    await workspace.getByRole('button', { name: 'Add custom requisition' }).click()
    const dialog = page.getByRole('dialog')
    await dialog.getByLabel('Section').selectOption('planning')
    await dialog.getByLabel('Requisition text').fill('  Please confirm the extension was built before 1964.  ')
    await dialog.getByRole('button', { name: 'Add', exact: true }).click()
    await workspace.getByText('Please confirm the extension was built before 1964.').waitFor()
    await saved()
    await waitFor(async () => (await stored())?.checklist_items.some((i) => i.key.startsWith('custom_') && i.section === 'planning'), 'the custom item to be stored')
    return true
  })

  await h.check('a chase is logged for a pending requisition', async () => {
    const item = workspace.locator('[data-key="root_of_title"]')
    await item.getByRole('button', { name: /Log chase/ }).click()
    const dialog = page.getByRole('dialog')
    await dialog.getByLabel('Method').selectOption('phone')
    await dialog.getByLabel('Sent to').fill('  J. Byrne  ')
    await dialog.getByLabel('Notes').fill('Rang the clerk')
    await dialog.getByRole('button', { name: 'Save chase' }).click()
    await h.toast('Chase logged').waitFor()
    const log = (await h.invoke('rot_list_chase_log', { matterId })).value ?? []
    if (log.length !== 1 || log[0].chase_type !== 'phone' || log[0].sent_to !== 'J. Byrne' || !log[0].notes.startsWith('Item: root_of_title\nRequisition: ') || !log[0].notes.endsWith('\nRang the clerk'))
      throw new Error(JSON.stringify(log))
    return true
  })

  await h.check('the replies tab answers from the library', async () => {
    await tab('Replies').click()
    await workspace.getByLabel('Select requisition').selectOption('lis_pendens')
    await workspace.getByRole('button', { name: 'Insert No lis pendens' }).click()
    await workspace.getByRole('button', { name: 'So far as vendor aware' }).click()
    await saved()
    await waitFor(async () => {
      const i = (await stored())?.checklist_items.find((x) => x.key === 'lis_pendens')
      return i?.status === 'answered' && i.reply_text === 'There are no lis pendens, cautions, or inhibitions registered against the folio. So far as the Vendor is aware.'
    }, 'the reply to be stored')
    await h.shot('rot-replies')
    return true
  })

  await h.check('a rejoinder is drafted for the raised requisition', async () => {
    await tab('Rejoinders').click()
    await workspace.getByRole('button', { name: /Add rejoinder: Please furnish an up-to-date/ }).click()
    await workspace.getByLabel('Rejoinder text').fill('Re: folio — please furnish it now.')
    await saved()
    await waitFor(async () => (await stored())?.checklist_items.some((i) => i.key.startsWith('rejoinder_') && i.notes === 'folio_copy' && i.text === 'Re: folio — please furnish it now.'), 'the rejoinder to be stored')
    return true
  })

  await h.check('choosing a lender adds its pack', async () => {
    await tab('Overview').click()
    await workspace.getByLabel('Mortgage lender').selectOption('boi')
    await h.toast('Lender requisitions applied').waitFor()
    await waitFor(async () => ((await stored())?.checklist_items ?? []).filter((i) => i.key.startsWith('lender_boi_')).length === 6, 'six Bank of Ireland items')
    await workspace.getByTestId('rot-lender-card').getByText('Bank of Ireland', { exact: true }).waitFor()
    return true
  })

  await h.check('the preview shows the requisitions letter', async () => {
    await tab('Preview').click()
    const frame = workspace.locator('iframe[title="Requisitions preview"]')
    await frame.waitFor()
    await waitFor(async () => (await frame.getAttribute('srcdoc'))?.includes('4 Elm Row, Dublin 4'), 'the address in the preview')
    await h.shot('rot-preview')
    return true
  })

  await h.check('a letter and the ZIP bundle are exported, logged and filed', async () => {
    await tab('Export').click()
    const [path] = await writtenBy(page, 'rot_export_document', () => workspace.getByRole('button', { name: 'Export Requisitions on Title (PDF)' }).click())
    await h.toast('Exported to Requisitions_on_Title.pdf').waitFor()
    if (!path?.endsWith('Requisitions_on_Title.pdf') || !existsSync(path)) throw new Error(`no file at ${path}`)
    const [zip] = await writtenBy(page, 'rot_export_zip', () => workspace.getByRole('button', { name: 'Export ZIP' }).click())
    // Named by the matter's reference and title, never its id.
    await h.toast('Exported bundle to KB_2026_7_Purchase_of_4_Elm_Row_requisitions_package.zip').waitFor()
    if (!zip?.endsWith('KB_2026_7_Purchase_of_4_Elm_Row_requisitions_package.zip') || !existsSync(zip)) throw new Error(`no package at ${zip}`)
    const files = (await h.invoke('list_matter_files', { matterId })).value ?? []
    if (!files.some((f) => f.source_tool === TOOL)) throw new Error(`not filed: ${JSON.stringify(files.map((f) => f.file_name))}`)
    await h.shot('rot-export')
    return { pass: true, detail: zip }
  })

  await h.check('a version is saved and restored, and the chase log is listed', async () => {
    await tab('History').click()
    await workspace.getByTestId('rot-chase-entry').filter({ hasText: 'To: J. Byrne' }).waitFor()
    await workspace.getByLabel('Version label').fill('Before changes')
    await workspace.getByRole('button', { name: 'Save version' }).click()
    await h.toast('Version snapshot saved').waitFor()
    await tab('Overview').click()
    await workspace.getByLabel('Property address', { exact: true }).fill('Changed address')
    await saved()
    await waitFor(async () => (await stored())?.property.address === 'Changed address', 'the change to be stored')
    await tab('History').click()
    await workspace.getByTestId('rot-version').filter({ hasText: 'Before changes' }).getByRole('button', { name: 'Restore' }).click()
    await h.toast('Version restored').waitFor()
    await tab('Overview').click()
    await waitFor(async () => (await workspace.getByLabel('Property address', { exact: true }).inputValue()) === '4 Elm Row, Dublin 4', 'the restored address on screen')
    await tab('History').click()
    await workspace.getByTestId('rot-history').waitFor()
    return true
  })

  await h.check('axe finds nothing on the History tab', async () => {
    const found = await axeViolations(page, '[data-testid="rot-history"]')
    return { pass: found.length === 0, detail: found.join(' | ') }
  })

  await h.check('the standard searches show their kind and linked requisitions in words, never as codes', async () => {
    await tab('Searches').click()
    const searches = workspace.getByTestId('rot-searches')
    await searches.getByRole('button', { name: 'Add standard searches' }).click()
    const planning = searches.getByTestId('rot-search').filter({ hasText: 'Planning search' })
    await planning.getByTestId('rot-search-links').getByText('Please furnish copies of all planning permissions', { exact: false }).waitFor()
    await saved()
    await waitFor(async () => (await stored())?.search_results.length === 5, 'the five standard searches to be stored')
    const folio = searches.getByTestId('rot-search').filter({ hasText: 'Land Registry / Folio search' })
    await folio.getByText('Land registry', { exact: true }).waitFor()
    await folio.getByTestId('rot-search-links').getByText('Title folio', { exact: true }).waitFor()
    const shown = await searches.innerText()
    const codes = shown.match(/\b[a-z]+(?:_[a-z]+)+\b/g)
    if (codes) throw new Error(`the searches tab shows the codes ${codes.join(', ')}`)
    return true
  })

  await h.check("a failed action shows its own text alone, never the back end's reason", async () => {
    const reason = 'The matter is held by an import that is still running.'
    const actions = [
      ['Overview', 'rot_load_sample_data', () => workspace.getByRole('button', { name: 'Load sample' }).click(), 'Failed to load sample data'],
      ['History', 'rot_save_version', async () => {
        await workspace.getByLabel('Version label').fill('Not to be kept')
        await workspace.getByRole('button', { name: 'Save version' }).click()
      }, 'Failed to save version'],
      ['Overview', 'rot_save_detail', () => workspace.getByLabel('Tenure', { exact: true }).fill('Freehold'), 'Save failed'],
    ]
    for (const [name, command, act, text] of actions) {
      await tab(name).click()
      await h.expectOwnWordsOnFailure(command, act, text, reason)
    }
    return true
  })

  await h.check("a requisitions document that cannot be read shows the workspace's own words alone", async () => {
    const other = await h.invoke('create_matter', { input: { title: 'Purchase of 9 Ash Row', profile_id: me?.profileId, matter_type: 'residential_purchase' } })
    if (!other.ok) throw new Error(other.error)
    const route = '**/invoke/rot_get_detail'
    await page.route(route, (r) => r.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify('The matter is held by an import that is still running.') }))
    try {
      await h.goto(`/matters/${other.value.id}/overview?tool=${TOOL}`)
      const shown = workspace.getByRole('alert').filter({ hasText: /Failed to load matter|still running/ })
      await shown.waitFor()
      const words = (await shown.innerText()).trim()
      if (words !== 'Failed to load matter') throw new Error(`the workspace reads ${JSON.stringify(words)}`)
    } finally {
      await page.unroute(route)
    }
    return true
  })

  // An evaluation that could not be worked out is said so, in the
  // workspace's own words, never left as a matter with no progress or
  // blockers to show; "Try again" works it out.
  await h.check('an evaluation that cannot be read says so on the overview, and "Try again" shows the progress and blockers', async () => {
    const other = await h.invoke('create_matter', { input: { title: 'Purchase of 7 Birch Row', profile_id: me?.profileId, matter_type: 'residential_purchase' } })
    if (!other.ok) throw new Error(other.error)
    const route = '**/invoke/rot_evaluate_checklist'
    const unread = workspace.getByTestId('rot-evaluation-unread')
    await page.route(route, (r) => r.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify('The matter is held by an import that is still running.') }))
    try {
      await h.goto(`/matters/${other.value.id}/overview?tool=${TOOL}`)
      await unread.waitFor()
      const words = (await unread.getByRole('alert').innerText()).trim()
      if (words !== "The requisitions' progress, blockers and risks could not be read") throw new Error(`the overview reads ${JSON.stringify(words)}`)
      if (await workspace.getByTestId('rot-progress').count()) throw new Error('a progress card is shown with no evaluation read')
    } finally {
      await page.unroute(route)
    }
    await unread.getByRole('button', { name: 'Try again' }).click()
    await workspace.getByTestId('rot-progress').getByText('0.0%').waitFor()
    await workspace.getByTestId('rot-blockers').getByText('Property address is required').waitFor()
    await unread.waitFor({ state: 'detached' })
    return true
  })

  await h.check('a document the back end answers as nothing opens as the blank document, stored with the first edit', async () => {
    const other = await h.invoke('create_matter', { input: { title: 'Purchase of 11 Oak Row', profile_id: me?.profileId, matter_type: 'residential_purchase' } })
    if (!other.ok) throw new Error(other.error)
    const route = '**/invoke/rot_get_detail'
    const saves = []
    const onRequest = (r) => { if (r.url().includes('/invoke/rot_save_detail')) saves.push(r.postDataJSON()) }
    await page.route(route, (r) => r.fulfill({ status: 200, contentType: 'application/json', body: 'null' }))
    page.on('request', onRequest)
    try {
      await h.goto(`/matters/${other.value.id}/overview?tool=${TOOL}`)
      await workspace.getByTestId('rot-overview').waitFor()
      const quick = workspace.getByRole('button', { name: 'Quick', exact: true })
      if ((await quick.getAttribute('aria-pressed')) !== 'true') throw new Error('the blank document is not in quick mode')
      const status = await workspace.getByLabel('Matter status').inputValue()
      if (status !== 'draft') throw new Error(`the blank document's status reads ${status}`)
      if (saves.length) throw new Error('the blank document was saved before any edit')
      await workspace.getByLabel('Property type').fill('Apartment')
      await saved()
      const sent = saves.at(-1)?.detail
      if (sent?.matter_id !== other.value.id || sent?.meta.mode !== 'quick' || sent?.property.property_type !== 'Apartment')
        throw new Error(`the first save sent ${JSON.stringify(sent)}`)
    } finally {
      page.off('request', onRequest)
      await page.unroute(route)
    }
    return true
  })

  await h.check('two stored requisitions of one key are two rows, and an edit of one leaves the other alone', async () => {
    const twin = await h.invoke('create_matter', { input: { title: 'Purchase of 6 Ash Court', profile_id: me?.profileId, matter_type: 'residential_purchase' } })
    if (!twin.ok) throw new Error(twin.error)
    const twinId = twin.value.id
    const doc = (await h.invoke('rot_get_detail', { matterId: twinId })).value
    const custom = (text) => ({ key: 'custom_twin', section: 'general', text, status: 'pending', reply_text: null, notes: null, document_refs: [], risk_level: 'medium', visible: true, raised: false })
    doc.checklist_items.push(custom('Please confirm the first twin matter.'), custom('Please confirm the second twin matter.'))
    const put = await h.invoke('rot_save_detail', { detail: doc })
    if (!put.ok) throw new Error(put.error)
    await h.goto(`/matters/${twinId}/checklist?tool=${TOOL}`)
    const rows = workspace.locator('[data-key="custom_twin"]')
    await rows.nth(1).getByText('Please confirm the second twin matter.').waitFor()
    await rows.nth(0).getByText('Please confirm the first twin matter.').waitFor()
    await rows.nth(1).getByLabel('Notes').fill('Asked on the phone')
    await saved()
    let twins = []
    await waitFor(async () => {
      twins = ((await h.invoke('rot_get_detail', { matterId: twinId })).value?.checklist_items ?? []).filter((i) => i.key === 'custom_twin')
      return twins[1]?.notes === 'Asked on the phone'
    }, 'the second row\'s notes to be stored')
    if (twins.length !== 2 || twins[0].notes || twins[0].text !== 'Please confirm the first twin matter.')
      throw new Error(`stored: ${JSON.stringify(twins.map((i) => [i.text, i.notes]))}`)
    if ((await rows.nth(0).getByLabel('Notes').inputValue()) !== '') throw new Error('the first row shows the second row\'s notes')
    return true
  })

  await h.check('a section and a search status written by another tool read as words, never as codes', async () => {
    const made = await h.invoke('create_matter', { input: { title: 'Purchase of Gort na Móna', profile_id: me?.profileId, matter_type: 'residential_purchase' } })
    if (!made.ok) throw new Error(made.error)
    const farmId = made.value.id
    const doc = (await h.invoke('rot_get_detail', { matterId: farmId })).value
    doc.checklist_items.push({ key: 'aft_water_rights', section: 'farm_transs', text: 'Please confirm the water rights serving the lands.', status: 'raised', reply_text: null, notes: null, document_refs: [], risk_level: 'high', visible: true, raised: true })
    doc.search_results.push({ id: crypto.randomUUID(), search_type: 'search', title: 'Bog rights search', status: 'in_progress', ordered_date: null, received_date: null, result_summary: null, linked_item_keys: [], notes: null, sort_order: 0 })
    const put = await h.invoke('rot_save_detail', { detail: doc })
    if (!put.ok) throw new Error(put.error)
    await h.goto(`/matters/${farmId}/checklist?tool=${TOOL}`)
    const farmRow = workspace.locator('[data-key="aft_water_rights"]')
    await farmRow.waitFor()
    await workspace.getByText('Farm Transaction', { exact: true }).waitFor()
    await workspace.getByText('Pre-contract', { exact: true }).waitFor()
    await tab('Searches').click()
    const bog = workspace.getByTestId('rot-searches').getByTestId('rot-search').filter({ hasText: 'Bog rights search' })
    const status = bog.getByLabel('Status', { exact: true })
    await status.waitFor()
    const shownStatus = await status.evaluate((el) => el.options[el.selectedIndex]?.text ?? '')
    if (shownStatus !== 'In progress') throw new Error(`the status reads ${JSON.stringify(shownStatus)}`)
    const stored = (await h.invoke('rot_get_detail', { matterId: farmId })).value
    if (stored?.search_results.find((r) => r.title === 'Bog rights search')?.status !== 'in_progress') throw new Error('the stored status changed')
    return true
  })

  await h.check('the risk warnings count the high and critical risks and list every risk with its reason', async () => {
    const other = await h.invoke('create_matter', { input: { title: 'Purchase of 8 Ash Court', profile_id: me?.profileId, matter_type: 'residential_purchase' } })
    if (!other.ok) throw new Error(other.error)
    const otherId = other.value.id
    const doc = (await h.invoke('rot_get_detail', { matterId: otherId })).value
    // A raised requisition of medium risk is a risk, but not a high one.
    doc.checklist_items.push({ key: 'custom_wall', section: 'general', text: 'Please confirm who owns the boundary wall.', status: 'raised', reply_text: null, notes: null, document_refs: [], risk_level: 'medium', visible: true, raised: true })
    const put = await h.invoke('rot_save_detail', { detail: doc })
    if (!put.ok) throw new Error(put.error)
    const risks = (await h.invoke('rot_evaluate_checklist', { matterId: otherId })).value?.risks ?? []
    const serious = risks.filter((r) => r.risk_level === 'high' || r.risk_level === 'critical').length
    if (!serious || serious === risks.length) throw new Error(`the case needs high and lesser risks: ${JSON.stringify(risks.map((r) => r.risk_level))}`)
    await h.goto(`/matters/${otherId}/overview?tool=${TOOL}`)
    const card = workspace.getByTestId('rot-risks')
    await card.getByText(`Risk warnings (${serious} high-risk)`, { exact: true }).waitFor()
    const shown = await card.locator('li').count()
    if (shown !== risks.length) throw new Error(`${shown} risks shown of ${risks.length}`)
    const wall = card.locator('li').filter({ hasText: 'Please confirm who owns the boundary wall.' })
    await wall.getByText('Rejoinder raised — vendor reply outstanding', { exact: true }).waitFor()
    await wall.getByText('medium', { exact: true }).waitFor()
    return true
  })

  await h.check("an action taken at once after an edit keeps the edit and the action's own changes", async () => {
    const other = await h.invoke('create_matter', { input: { title: 'Purchase of 3 Birch Row', profile_id: me?.profileId, matter_type: 'residential_purchase' } })
    if (!other.ok) throw new Error(other.error)
    const otherId = other.value.id
    const storedOther = async () => (await h.invoke('rot_get_detail', { matterId: otherId })).value
    await h.goto(`/matters/${otherId}/overview?tool=${TOOL}`)
    const lender = workspace.getByLabel('Mortgage lender')
    await lender.waitFor()
    // The bank is chosen while the typed county still waits for its save.
    await workspace.getByLabel('County', { exact: true }).fill('Cork')
    await lender.selectOption('boi')
    await h.toast('Lender requisitions applied').waitFor()
    await waitFor(async () => {
      const d = await storedOther()
      return d?.property.county === 'Cork' && d?.meta.mortgage_lender === 'Bank of Ireland'
    }, 'the typed county and the chosen lender stored together')
    if ((await workspace.getByLabel('County', { exact: true }).inputValue()) !== 'Cork') throw new Error('the typed county is gone from the page')
    return true
  })

  await h.check('the matter hub shows the lender panel', async () => {
    await h.goto(`/matters/${matterId}`)
    const panel = page.getByTestId('rot-lender-panel')
    await panel.waitFor()
    await panel.getByText('Bank of Ireland').first().waitFor()
    return true
  })

  await h.check("the lender panel's choices wait for its read, and a matter without a pack is marked in amber", async () => {
    const bare = await h.invoke('create_matter', { input: { title: 'Purchase of 2 Birch Lane', profile_id: me?.profileId, matter_type: 'residential_purchase' } })
    if (!bare.ok) throw new Error(bare.error)
    const attach = await h.invoke('attach_matter_tool', { input: { matter_id: bare.value.id, tool_id: TOOL } })
    if (!attach.ok) throw new Error(attach.error)
    let release
    const held = new Promise((r) => { release = r })
    const route = '**/invoke/rot_lender_status'
    await page.route(route, async (r) => { await held; await r.continue() })
    const panel = page.getByTestId('rot-lender-panel')
    try {
      await h.goto(`/matters/${bare.value.id}`)
      await panel.waitFor()
      const problems = []
      if (await panel.getByLabel('Lender bank').isEnabled()) problems.push('the bank choice is open before the status is read')
      if (await panel.getByRole('button', { name: 'Sync from hub' }).isEnabled()) problems.push('"Sync from hub" is open before the status is read')
      if (problems.length) throw new Error(problems.join('; '))
    } finally {
      release()
    }
    await waitFor(async () => panel.getByLabel('Lender bank').isEnabled(), 'the bank choice to open once read')
    await page.unroute(route)
    const none = panel.getByText('No lender pack applied', { exact: true })
    await none.waitFor()
    // The drawn colour as red, green and blue, whatever notation the style sheet uses.
    const [r, g, b, colour] = await none.evaluate((e) => {
      const ctx = document.createElement('canvas').getContext('2d')
      ctx.fillStyle = getComputedStyle(e).color
      ctx.fillRect(0, 0, 1, 1)
      return [...ctx.getImageData(0, 0, 1, 1).data.slice(0, 3), getComputedStyle(e).color]
    })
    if (!(r > g && g > b && r - b > 60)) throw new Error(`"No lender pack applied" is drawn in ${colour}, not amber`)
    return true
  })

  await h.check('a lender status that cannot be read says why in place of "No lender pack applied", and "Try again" reads it', async () => {
    const reason = 'Database error: disk I/O error'
    const panel = page.getByTestId('rot-lender-panel')
    const unread = panel.getByTestId('rot-lender-unread')
    await page.route('**/invoke/rot_lender_status', (r) => r.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify(reason) }))
    try {
      await panel.getByRole('button', { name: 'Refresh lender templates' }).click()
      await unread.getByRole('alert').filter({ hasText: `The lender banks and this matter's lender pack could not be read: ${reason}` }).waitFor()
      if (await panel.getByText('No lender pack applied', { exact: true }).count()) throw new Error('"No lender pack applied" shown for a failed read')
      if (await panel.getByLabel('Lender bank').isEnabled()) throw new Error('the bank choice is open over a failed read')
    } finally {
      await page.unroute('**/invoke/rot_lender_status')
    }
    await unread.getByRole('button', { name: 'Try again' }).click()
    await panel.getByText('No lender pack applied', { exact: true }).waitFor()
    await waitFor(async () => panel.getByLabel('Lender bank').isEnabled(), 'the bank choice to open once read')
    if (await unread.count()) throw new Error('the failure still shown once read')
    return true
  })

  h.recordPageErrors()
})
