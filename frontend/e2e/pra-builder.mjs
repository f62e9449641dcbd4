#!/usr/bin/env node
// Browser test of the land registry builder on a fresh data folder, in a
// plain browser: a solicitor opens a matter's builder, names the matter's
// transfer, adds the parties (a party's county suggesting the counties), a property with its folio (a mistyped folio
// shows its message and the save is refused in words, nothing of it stored,
// until the folio is put right), ticks off a document, works the sections
// folded one at a time in a window narrowed below 768 px, sees every edit saved
// (the status beside the title reads "All changes saved" before any edit and
// "Saved" with the day and time after a save), previews the registration
// (the preview waiting for the firm's details, each party over its address;
// the preview's header leading to the export page, whose header leads back
// to the case; the export page's disclaimer shown while the matter is read), sees the save location the back end answers (and why, when it
// cannot be worked out), exports the PDF set and the package (filed with the matter's documents), sees a failed export
// reported with the old result cleared, and carries a cover-letter template
// out to a typed ".json" path and back in through the browser's file input.
// "Load sample" shows the sample stored, and a refused one says so in the tool's words. A matter
// left without applications is previewed under its own title and offers only the package. Each step checks the back end too. Ends with `N passed, N failed`.
//
//   TOLLBRAE_BIN=/path/to/tollbrae node e2e/pra-builder.mjs
import { existsSync, readFileSync } from 'node:fs'
import { downloadsOf, sameAsWritten, writtenBy } from './support/downloads.mjs'
import { axeViolations } from './support/axe.mjs'
import { Harness, waitFor } from './support/harness.mjs'

async function noViolations(page, selector) {
  const found = await axeViolations(page, selector)
  if (found.length) throw new Error(`axe: ${found.join('; ')}`)
}

const h = new Harness('pra-builder', { totalLimitMs: 300_000, pageLimitMs: 15_000 })

await h.main(async () => {
  const page = await h.open()
  await h.skipFirstRun()
  await h.signInSolicitor()
  const me = (await h.invoke('get_current_session')).value
  const missing = await h.commandsMissing(['pra_get_detail', 'pra_save_detail', 'pra_export_pdf', 'pra_export_zip', 'pra_import_custom_template'])
  if (missing.length) {
    h.skip('land registry builder', `the back end lacks ${missing.join(', ')}`)
    return
  }
  const created = await h.invoke('create_matter', {
    input: { title: 'Purchase of 4 Elm Row', reference: 'KB-0042', client_name: 'Aoife Murphy', profile_id: me?.profileId, matter_type: 'residential_purchase', primary_tool_id: 'pra-builder', tool_ids: ['pra-builder'] },
  })
  h.record('a matter with the land registry builder exists', created.ok, created.error ?? '')
  if (!created.ok) return
  const matterId = created.value.id
  const ws = page.getByTestId('pra-workspace')
  const detail = async () => (await h.invoke('pra_get_detail', { matterId })).value
  const section = (name) => ws.getByRole('tab', { name, exact: true })
  // After a save the status beside the title names its day and time ("Saved 30 Dec 2026 14:05").
  const saveStatus = ws.getByTestId('pra-save-status')
  const SAVED = /^Saved \d{2} [A-Z][a-z]{2,3} \d{4} \d{2}:\d{2}$/
  const saved = () => saveStatus.filter({ hasText: SAVED }).waitFor()

  await h.check('the builder opens with its first LR Form 17 application', async () => {
    await h.goto(`/matters/${matterId}/overview?tool=pra-builder`)
    await ws.getByText('How this app works').waitFor()
    await ws.getByRole('heading', { name: 'Purchase of 4 Elm Row' }).waitFor()
    await section('Applications').click()
    await ws.getByText('Application 1: LR Form 17 – Registration of Ownership or Other Entries – Transfer — LR Form 17 – Transfer').waitFor()
    await h.shot('pra-workspace')
    return true
  })

  // A refused "Load sample" says the tool's own words, not the command's.
  await h.check('a failed "Load sample" says "Failed to load sample data" and changes nothing', async () => {
    const before = JSON.stringify(await detail())
    const reason = 'Database error: database is locked'
    await page.route('**/invoke/pra_load_sample_data', (route) => route.fulfill({ status: 500, contentType: 'application/json', body: JSON.stringify(reason) }))
    try {
      await ws.getByRole('button', { name: 'Load sample' }).click()
      await h.toast('Failed to load sample data').waitFor()
    } finally {
      await page.unroute('**/invoke/pra_load_sample_data')
    }
    if (await page.getByText(reason).count()) throw new Error('the command\'s own error is shown')
    if (JSON.stringify(await detail()) !== before) throw new Error('the record changed')
    return true
  })

  await h.check('the status beside the title reads "All changes saved" before any edit and "Saved" with the time after a save', async () => {
    await h.atRest('the opened builder to settle')
    const before = (await saveStatus.innerText()).trim()
    if (before !== 'All changes saved') throw new Error(`before any edit the status reads "${before}"`)
    // The time the page would show now, read before and after the save (a minute may turn between).
    const nowShown = () => page.evaluate(() => {
      const at = new Date()
      // The month in three letters, September too (the browser's en-IE gives "Sept").
      const month = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'][at.getMonth()]
      const two = (n) => String(n).padStart(2, '0')
      return `Saved ${two(at.getDate())} ${month} ${at.getFullYear()} ${two(at.getHours())}:${two(at.getMinutes())}`
    })
    const early = await nowShown()
    await ws.getByTestId('pra-application').first().getByLabel('Application Notes').fill('Lodged with the stamp certificate')
    await saved()
    const late = await nowShown()
    const after = (await saveStatus.innerText()).trim()
    if (after !== early && after !== late) throw new Error(`after the save the status reads "${after}", not "${late}"`)
    await waitFor(async () => (await detail()).applications[0]?.application.notes === 'Lodged with the stamp certificate', 'the notes to be stored')
    if (await ws.getByRole('navigation', { name: 'Tool sections' }).locator('..').getByText('All changes saved').count()) throw new Error('the tab bar also claims "All changes saved"')
    return true
  })

  await h.check('the application gets its title, consideration and two parties', async () => {
    const app = ws.getByTestId('pra-application').first()
    await app.getByLabel('Application Title').fill('Transfer of 4 Elm Row')
    await app.getByLabel('Consideration (€)').fill('350000.00')
    for (const [i, name] of [[1, 'Sean Byrne'], [2, 'Aoife Murphy']]) {
      await app.getByRole('button', { name: 'Add Party' }).click()
      await app.getByTestId('pra-party').nth(i - 1).getByLabel('Name').fill(name)
    }
    await app.getByTestId('pra-party').nth(1).getByLabel('Role').selectOption('transferee')
    // A party's county suggests the counties while only the Applications section is open.
    const suggested = await app.getByTestId('pra-party').first().getByLabel('County').evaluate((el) => [...(el.list?.options ?? [])].map((o) => o.value))
    if (suggested.length !== 26 || suggested[0] !== 'Carlow' || suggested[25] !== 'Wicklow') throw new Error(`a party's county suggests ${JSON.stringify(suggested)}`)
    await saved()
    await waitFor(async () => {
      const a = (await detail()).applications[0]
      return a.application.title === 'Transfer of 4 Elm Row' && a.application.consideration === '350000.00' &&
        a.parties.map((p) => `${p.party_type}:${p.name}`).join() === 'transferor:Sean Byrne,transferee:Aoife Murphy'
    }, 'the application and its parties to be stored')
    return true
  })

  await h.check('a property with its folio; a mistyped folio is flagged, the save refused in words and nothing stored until it is put right', async () => {
    await section('Property').click()
    await ws.getByText('No properties added. Click "Add Property" to begin.').waitFor()
    await ws.getByRole('button', { name: 'Add Property' }).click()
    const prop = ws.getByTestId('pra-property').first()
    await prop.getByRole('button', { name: 'Add Folio' }).click()
    const number = prop.getByTestId('pra-folio').first().getByLabel('Folio Number')
    await number.fill('d1')
    await prop.getByText('Invalid folio format. Expected format: XX123456 (e.g. DN123456F)').waitFor()
    await prop.getByLabel('Property Address').fill('4 Elm Row, Dublin 8')
    await h.toast('Invalid folio format. Expected format: XX123456 (e.g. DN12345F)').waitFor()
    await ws.getByRole('status').filter({ hasText: 'Save failed' }).waitFor()
    const stored = (await detail()).properties
    if (stored.some((p) => p.property.address === '4 Elm Row, Dublin 8' || p.folios.length > 0)) throw new Error('a save with a bad folio stored its property or a folio')
    if ((await prop.getByLabel('Property Address').inputValue()) !== '4 Elm Row, Dublin 8') throw new Error('the typed address was dropped')
    await number.fill('dn12345f')
    if ((await number.inputValue()) !== 'DN12345F') throw new Error('the folio is not upper-cased')
    await waitFor(async () => (await detail()).properties[0]?.folios[0]?.folio_number === 'DN12345F', 'the corrected folio to be stored')
    return true
  })

  await h.check('ticking a lodged document updates the count and is stored', async () => {
    await section('Documents Lodged').click()
    await ws.getByTestId('pra-checklist-count').filter({ hasText: '0 of 8 documents completed (0/8 required)' }).waitFor()
    await ws.getByLabel('Completed: Deed / Transfer Document').check()
    await ws.getByTestId('pra-checklist-count').filter({ hasText: '1 of 8 documents completed (1/8 required)' }).waitFor()
    await saved()
    await waitFor(async () => (await detail()).checklist_items.find((i) => i.item_key === 'deed')?.completed, 'the tick to be stored')
    return true
  })

  await h.check('a window narrowed below 768 px with the builder open folds the sections, "Case details" open first and one open at a time', async () => {
    // Opened wide, as a phone is not offered the builder; then the window is
    // narrowed. The builder is closed first so the tab waited for is the newly
    // drawn one: a window narrowed before a navigation is drawn gets the
    // desktop-only notice.
    await h.goto('/tools')
    await section('Case details').waitFor({ state: 'detached' })
    await h.goto(`/matters/${matterId}/overview?tool=pra-builder`)
    await section('Case details').waitFor()
    await page.setViewportSize({ width: 700, height: 800 })
    try {
      const folds = ws.getByTestId('pra-sections-accordion')
      const fold = (name) => folds.getByRole('button', { name, exact: true })
      await fold('Case details').waitFor()
      if (await ws.getByRole('tablist', { name: 'Registration sections' }).count()) throw new Error('the sections are still tabs')
      const expanded = async () => {
        const open = []
        for (const name of ['Case details', 'Applications', 'Property', 'Documents Lodged', 'Notes'])
          if ((await fold(name).getAttribute('aria-expanded')) === 'true') open.push(name)
        return open.join(', ')
      }
      await waitFor(async () => (await expanded()) === 'Case details', 'only "Case details" to be open')
      await ws.getByLabel('Matter Title').waitFor()
      await fold('Notes').click()
      await waitFor(async () => (await expanded()) === 'Notes', 'only "Notes" to be open')
      if (await ws.getByLabel('Matter Title').count()) throw new Error('"Case details" stayed open beside "Notes"')
      await ws.getByLabel('Matter Description').fill('Transfer on sale')
      await saved()
      await waitFor(async () => (await detail()).matter.description === 'Transfer on sale', 'the description to be stored')
      await noViolations(page, '[data-testid="pra-sections-accordion"]')
    } finally {
      await page.setViewportSize({ width: 1280, height: 800 })
    }
    return true
  })

  await h.check('the preview shows the application, parties and folio', async () => {
    await h.goto(`/matters/${matterId}/preview?tool=pra-builder`)
    const preview = page.getByTestId('pra-preview')
    await preview.getByText('Transferee: Aoife Murphy').waitFor()
    await preview.getByText('Folios: DN12345F').waitFor()
    await preview.getByText('Consideration: €350000.00').waitFor()
    // The title block's line: "Ref:" and the reference, the status and the day of the last change.
    await preview.getByText(/^Ref: KB-0042 · [A-Z][A-Za-z ]+ · \d{1,2} [A-Z][a-z]{2} \d{4}$/).waitFor()
    return true
  })

  // The solicitor's details come from the firm's settings: a preview drawn
  // before they are read would print the defaults.
  await h.check('the preview waits for the firm\'s details, then shows them, and each party over its address', async () => {
    const settings = (await h.invoke('get_settings', {})).value
    const named = await h.invoke('save_settings', { settings: { ...settings, firm: { ...settings.firm, firm_name: 'Kelly Byrne Solicitors', address_line1: '2 Quay Street', city: 'Galway' } } })
    if (!named.ok) throw new Error(named.error)
    const d = await detail()
    d.applications[0].parties[1] = { ...d.applications[0].parties[1], address_line1: '9 Harbour Road', city: 'Howth' }
    const put = await h.invoke('pra_save_detail', { detail: d })
    if (!put.ok) throw new Error(put.error)
    let held
    await page.route('**/invoke/get_settings', (route) => { held = route })
    const preview = page.getByTestId('pra-preview')
    try {
      // Read afresh: only a new load of the page reads the settings again.
      await h.goto(`/matters/${matterId}/preview?tool=pra-builder`)
      await page.reload()
      await waitFor(() => held, 'the settings to be asked for')
      await ws.getByTestId('pra-preview-loading').waitFor()
      if (await preview.count()) throw new Error('the preview is drawn before the firm\'s details are read')
    } finally {
      await held?.continue()
      await page.unroute('**/invoke/get_settings')
    }
    await preview.getByText('Kelly Byrne Solicitors', { exact: true }).waitFor()
    await preview.getByText('2 Quay Street, Galway', { exact: true }).waitFor()
    const party = await preview.getByText('Transferee: Aoife Murphy', { exact: true }).boundingBox()
    const address = await preview.getByText('9 Harbour Road, Howth', { exact: true }).boundingBox()
    if (!party || !address || address.y < party.y + party.height - 1) throw new Error('the party\'s address is not under its name')
    return true
  })

  // The export page's full disclaimer stands above it while the matter is read.
  await h.check('the export page shows its disclaimer over the spinner while the matter is read', async () => {
    let held
    await page.route('**/invoke/pra_get_detail', (route) => { held = route })
    try {
      // Read afresh: the open builder does not read the matter again when it turns to its export page.
      await h.goto(`/matters/${matterId}/export?tool=pra-builder`)
      await page.reload()
      await waitFor(() => held, 'the matter to be asked for')
      await ws.getByTestId('legal-disclaimer-full').waitFor()
      if (await ws.getByTestId('pra-export').count()) throw new Error('the export page is drawn before the matter is read')
    } finally {
      await held?.continue()
      await page.unroute('**/invoke/pra_get_detail')
    }
    await ws.getByTestId('pra-export').waitFor()
    return true
  })

  await h.check('the preview\'s header leads to the export page, and the export page\'s back to the case', async () => {
    await h.goto(`/matters/${matterId}/preview?tool=pra-builder`)
    await page.getByTestId('pra-preview').getByRole('link', { name: 'Export', exact: true }).click()
    const exportPage = page.getByTestId('pra-export')
    await exportPage.getByText('Applications in this export').waitFor()
    await waitFor(async () => new URL(page.url()).hash === `#/matters/${matterId}/export?tool=pra-builder`, 'the export page of the builder')
    await exportPage.getByRole('link', { name: 'Back to case overview' }).click()
    await waitFor(async () => new URL(page.url()).hash === `#/matters/${matterId}`, 'the case overview')
    return true
  })

  const exp = page.getByTestId('pra-export')
  await h.check('exporting the PDF set and the package, filed with the matter', async () => {
    await h.goto(`/matters/${matterId}/export?tool=pra-builder`)
    await exp.getByText('Export Purchase of 4 Elm Row (KB-0042) with all 1 application.').waitFor()
    await exp.getByLabel('Cover Letter Template').waitFor()
    await exp.getByRole('button', { name: 'Export PDF' }).click()
    await exp.getByTestId('pra-export-result').getByText('Purchase_of_4_Elm_Row_forms.pdf', { exact: true }).waitFor()
    const [shown] = await writtenBy(page, 'pra_export_zip', () => exp.getByRole('button', { name: 'Export ZIP' }).click())
    const result = exp.getByTestId('pra-export-result')
    await result.getByText('Purchase_of_4_Elm_Row_export.zip', { exact: true }).waitFor()
    if (!shown || !existsSync(shown)) throw new Error(`no package at ${shown}`)
    const files = (await h.invoke('list_matter_files', { matterId })).value
    if (!files.some((f) => f.category === 'pra' && f.source_tool === 'pra-builder')) throw new Error(`not filed: ${JSON.stringify(files)}`)
    await h.shot('pra-export')
    return true
  })

  await h.check('the save location is the folder the back end answers, and one that cannot be worked out says why', async () => {
    const answered = (await h.invoke('pra_get_default_exports_path')).value
    const location = exp.getByTestId('pra-save-location')
    await location.filter({ hasText: answered }).waitFor()
    const reason = 'Export folder: there is no home folder to hold it. Choose an export folder in Settings.'
    await page.route('**/invoke/pra_get_default_exports_path', (route) => route.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify(reason) }))
    try {
      await page.reload()
      await location.filter({ hasText: `The save location could not be read: ${reason}` }).waitFor()
      const said = (await location.innerText()).trim()
      if (said.includes('Default folder') || said.includes(answered)) throw new Error(`the save location reads ${JSON.stringify(said)}`)
    } finally {
      await page.unroute('**/invoke/pra_get_default_exports_path')
    }
    await page.reload()
    await location.filter({ hasText: answered }).waitFor()
    return true
  })

  await h.check('cover letter templates that cannot be read are said so, and "Try again" offers them', async () => {
    const reason = 'database is locked'
    await page.route('**/invoke/pra_list_custom_templates', (route) => route.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify(reason) }))
    const failed = exp.getByTestId('pra-cover-letters-failed')
    try {
      await page.reload()
      await failed.getByText(`The cover letter templates could not be read: ${reason}`, { exact: true }).waitFor()
      if (await exp.getByLabel('Cover Letter Template').count()) throw new Error('a template choice is offered from a list that was not read')
      await noViolations(page, '[data-testid="pra-export"]')
    } finally {
      await page.unroute('**/invoke/pra_list_custom_templates')
    }
    await failed.getByRole('button', { name: 'Try again' }).click()
    await exp.getByLabel('Cover Letter Template').getByRole('option', { name: 'Standard PRA Cover Letter (Default)' }).waitFor({ state: 'attached' })
    await failed.waitFor({ state: 'detached' })
    return true
  })

  await h.check('while one export runs all three export buttons turn, and none can be pressed', async () => {
    // The Word export is held back until the buttons have been seen turning.
    let held
    const reached = new Promise((resolve) => {
      void page.route('**/invoke/pra_export_docx', (route) => {
        held = route
        resolve()
      })
    })
    await exp.getByRole('button', { name: 'Export DOCX' }).click()
    await reached
    const buttons = exp.getByRole('button', { name: /^(Export (PDF|DOCX|ZIP)|Exporting…)$/ })
    await waitFor(async () => (await buttons.count()) === 3 && (await exp.getByTestId('pra-export-spinner').count()) === 3,
      'a spinner on each of the three export buttons')
    for (const b of await buttons.all()) {
      if (!(await b.isDisabled())) throw new Error(`${await b.textContent()} can be pressed while an export runs`)
      if ((await b.getByTestId('pra-export-spinner').count()) !== 1) throw new Error(`${await b.textContent()} shows no spinner`)
    }
    await held.continue()
    await exp.getByTestId('pra-export-result').getByText('Purchase_of_4_Elm_Row_lr_form_17.docx', { exact: true }).waitFor()
    await page.unroute('**/invoke/pra_export_docx')
    // The result is drawn as the answer arrives; the buttons turn back as the export settles.
    await waitFor(async () => (await exp.getByTestId('pra-export-spinner').count()) === 0, 'the spinners gone once the export answers')
    return true
  })

  // With no cover letters there is nothing to choose: no template select, and
  // the package is asked for with a null template, which the back end refuses.
  await h.check('a failed export shows its error and clears the old result', async () => {
    for (const t of (await h.invoke('pra_list_custom_templates', { templateType: null })).value)
      await h.invoke('pra_delete_custom_template', { templateId: t.id })
    const listed = page.waitForResponse((r) => r.url().includes('/invoke/pra_list_custom_templates'))
    await page.reload()
    await listed
    await exp.getByText('Export Matter', { exact: true }).first().waitFor()
    const asked = page.waitForRequest((r) => r.url().includes('/invoke/pra_export_zip'))
    await exp.getByRole('button', { name: 'Export ZIP' }).click()
    const sent = (await asked).postDataJSON()
    if (sent.coverLetterTemplateId !== null) throw new Error(`the package was asked with the template ${JSON.stringify(sent.coverLetterTemplateId)}`)
    await exp.getByTestId('pra-export-error').filter({ hasText: 'No cover letter template found' }).waitFor()
    if ((await exp.getByTestId('pra-export-result').count()) !== 0) throw new Error('the old result is still shown')
    if (await exp.getByLabel('Cover Letter Template').count()) throw new Error('a template select is shown with no templates')
    return true
  })

  await h.check('a template goes out into the export folder as a download, with no path asked, and comes back in through the file input', async () => {
    const created = await h.invoke('pra_create_custom_template', { input: { name: 'Quay letter', template_type: 'cover_letter', content: 'Re: {{matter_title}}', is_default: true } })
    if (!created.ok) throw new Error(created.error)
    await page.reload()
    await exp.getByLabel('Cover Letter Template').waitFor()
    const made = await downloadsOf(page, 'pra_export_custom_template', () => exp.getByRole('button', { name: 'Export selected template' }).click())
    const [name] = sameAsWritten(made, 'the template')
    const [target] = made.written
    await h.toast(`Template exported to ${name}`).waitFor()
    if (await page.getByTestId('path-prompt').count()) throw new Error('a path was asked for')
    if (!readFileSync(target, 'utf8').startsWith('{\n  "format": "pra-template-pack"')) throw new Error('not a template pack')
    await h.chooseFiles(() => exp.getByRole('button', { name: 'Import template' }).click(), [target])
    await h.toast('Imported "Quay letter"').waitFor()
    const list = (await h.invoke('pra_list_custom_templates', { templateType: 'cover_letter' })).value
    if (list.filter((t) => t.name === 'Quay letter').length !== 2) throw new Error(JSON.stringify(list.map((t) => t.name)))
    return true
  })

  // The sample the back end stores is what the screen then shows, with no
  // save of its own after it.
  await h.check('"Load sample" says "Sample PRA data loaded" and shows the stored sample: its parties, property, folio and lodged documents', async () => {
    const other = await h.invoke('create_matter', {
      input: { title: 'Sale of 9 Dock Road', reference: 'KB-0043', client_name: 'Niamh Walsh', profile_id: me?.profileId, matter_type: 'residential_purchase', primary_tool_id: 'pra-builder', tool_ids: ['pra-builder'] },
    })
    if (!other.ok) throw new Error(other.error)
    const otherId = other.value.id
    await h.goto(`/matters/${otherId}/overview?tool=pra-builder`)
    await ws.getByRole('heading', { name: 'Sale of 9 Dock Road' }).waitFor()
    await ws.getByRole('button', { name: 'Load sample' }).click()
    await h.toast('Sample PRA data loaded').waitFor()
    const stored = (await h.invoke('pra_get_detail', { matterId: otherId })).value
    const [property] = stored.properties
    const names = stored.applications[0]?.parties.map((p) => p.name) ?? []
    if (!property || property.folios.length !== 1 || names.length !== 2 || names[1] !== 'Niamh Walsh') throw new Error(`stored ${JSON.stringify({ properties: stored.properties.length, names })}`)
    await section('Applications').click()
    const parties = ws.getByTestId('pra-application').first().getByTestId('pra-party')
    await waitFor(async () => (await parties.count()) === 2, 'the two sample parties to be shown')
    for (const [i, name] of names.entries()) {
      const shown = await parties.nth(i).getByLabel('Name').inputValue()
      if (shown !== name) throw new Error(`party ${i + 1} shows "${shown}", not "${name}"`)
    }
    await section('Property').click()
    const prop = ws.getByTestId('pra-property').first()
    if ((await prop.getByLabel('Property Address').inputValue()) !== property.property.address) throw new Error('the sample address is not shown')
    if ((await prop.getByTestId('pra-folio').first().getByLabel('Folio Number').inputValue()) !== property.folios[0].folio_number) throw new Error('the sample folio is not shown')
    await section('Documents Lodged').click()
    await ws.getByTestId('pra-checklist-count').filter({ hasText: '3 of 8 documents completed (3/8 required)' }).waitFor()
    await h.atRest('the sample to settle')
    if ((await saveStatus.innerText()).trim() !== 'All changes saved') throw new Error(`after the sample the status reads "${(await saveStatus.innerText()).trim()}"`)
    const after = (await h.invoke('pra_get_detail', { matterId: otherId })).value
    if (after.matter.updated_at !== stored.matter.updated_at) throw new Error('the page saved the sample again')
    return true
  })

  // A matter whose only application is deleted: the preview's title block
  // falls back to the matter's title, and of the exports only the package
  // (which still carries the properties and the checklist) can be asked for.
  await h.check('a matter without applications: the preview is titled by the matter, and the export page offers only "Export ZIP"', async () => {
    const bare = await h.invoke('create_matter', {
      input: { title: 'Charge on 3 Mill Lane', reference: 'KB-0044', client_name: 'Ciara Byrne', profile_id: me?.profileId, matter_type: 'residential_purchase', primary_tool_id: 'pra-builder', tool_ids: ['pra-builder'] },
    })
    if (!bare.ok) throw new Error(bare.error)
    const bareId = bare.value.id
    await h.goto(`/matters/${bareId}/overview?tool=pra-builder`)
    await section('Applications').click()
    await ws.getByRole('button', { name: 'Delete application 1' }).click()
    await ws.getByText('No applications yet — click "Add Application" to create a form.').waitFor()
    await waitFor(async () => (await h.invoke('pra_get_detail', { matterId: bareId })).value.applications.length === 0, 'the deletion to be stored')
    await h.goto(`/matters/${bareId}/preview?tool=pra-builder`)
    await page.getByTestId('pra-preview').getByRole('heading', { name: 'Charge on 3 Mill Lane', exact: true }).waitFor()
    await h.goto(`/matters/${bareId}/export?tool=pra-builder`)
    await exp.getByText('No applications in this matter. Add at least one application before exporting.').waitFor()
    await exp.getByText('Export Charge on 3 Mill Lane (KB-0044) with all 0 applications.').waitFor()
    for (const [name, off] of [['Export PDF', true], ['Export DOCX', true], ['Export ZIP', false]])
      if ((await exp.getByRole('button', { name }).isDisabled()) !== off) throw new Error(`"${name}" is ${off ? 'offered' : 'held back'} with no applications`)
    return true
  })
})
