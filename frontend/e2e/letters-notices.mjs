#!/usr/bin/env node
// Browser test of the letters and notices tool on a fresh data folder:
// opening a matter's letters workspace writes nothing until something
// changes; the user previews a template live, generates the letter and saves
// its PDF through the save dialog; letter text typed just before leaving the
// Generate tab and the page is there on coming back (and the page never says
// "All changes saved" before the back end has it); a once-off letter is
// written, both are found in History; a refused field read, preview or
// generation says the tool's own words alone; a firm Word letter's mapper shows a
// field the case lacks as its own; the tool's home page (library,
// favourites, guide, archive, cases) and its settings page work; axe finds
// nothing on the Generate tab. No button reaches a command the back end
// lacks. Ends with `N passed, N failed`.
//
//   TOLLBRAE_BIN=/path/to/tollbrae node e2e/letters-notices.mjs
import { existsSync, readFileSync } from 'node:fs'
import path from 'node:path'
import { axeViolations } from './support/axe.mjs'
import { writeDocx } from './support/docx.mjs'
import { Harness, passPageTime, usePageClock, waitFor, watchCalls, typeWhileSaveAnswers, whilePageClockHeld } from './support/harness.mjs'

const h = new Harness('letters-notices', { totalLimitMs: 300_000, pageLimitMs: 20_000 })
const TOOL = 'letters-notices'

await h.main(async () => {
  const page = await h.open()
  await h.skipFirstRun()
  await h.signInSolicitor()
  const me = (await h.invoke('get_current_session')).value
  const missing = await h.commandsMissing(['lng_get_detail', 'lng_generate_letter', 'lng_generate_once_off', 'lng_export_letter_file', 'lng_list_audit_log'])
  if (missing.length) {
    h.skip('letters and notices', `the back end lacks ${missing.join(', ')}`)
    return
  }

  // Every command the page sends, in order; any answered as unknown is a fault.
  const calls = []
  const unknown = []
  page.on('request', (r) => {
    const m = /\/invoke\/([^/?#]+)/.exec(r.url())
    if (m) calls.push({ name: decodeURIComponent(m[1]) })
  })
  const watched = watchCalls(page)
  page.on('response', (r) => {
    const m = /\/invoke\/([^/?#]+)/.exec(r.url())
    if (m && r.status() === 404) unknown.push(decodeURIComponent(m[1]))
  })

  const created = await h.invoke('create_matter', {
    input: { title: 'Smith & Sons / Sale', reference: 'LN-1', client_name: 'Nóra Ní Bhriain', profile_id: me?.profileId, matter_type: 'residential_sale', tool_ids: [TOOL], primary_tool_id: TOOL },
  })
  h.record('a letters matter exists', created.ok, created.error ?? '')
  const matterId = created.value?.id
  const workspace = page.getByTestId('lng-workspace')
  const row = (scope, title) => scope.getByTestId('template-row').filter({ hasText: title }).first()
  const tab = (name) => workspace.getByRole('navigation', { name: 'Tool sections' }).getByRole('link', { name, exact: true })

  await h.check('opening the workspace reads the detail and writes nothing until something changes', async () => {
    calls.length = 0
    await usePageClock(page)
    await h.goto(`/matters/${matterId}/overview?tool=${TOOL}`)
    await workspace.getByText('Recent letters').waitFor()
    await workspace.getByText('No letters generated yet.').waitFor()
    // Opened and untouched, the tab bar says nothing of saving.
    await h.atRest('the opened workspace to settle')
    const said = await workspace.getByRole('status').allInnerTexts()
    if (said.some((t) => /saved|saving|unsaved|save failed/i.test(t))) throw new Error(`on opening the workspace says: ${said.join(' / ')}`)
    // Past the autosave's pause on the page's clock: a save started by the
    // load itself would have gone out.
    await passPageTime(page, watched, 3_500)
    const loaded = calls.some((c) => c.name === 'lng_get_detail')
    const writes = calls.filter((c) => c.name === 'lng_save_detail' || c.name === 'upsert_tool_data')
    return { pass: loaded && writes.length === 0, detail: `read: ${loaded}; writes: ${writes.map((c) => c.name).join(', ') || 'none'}` }
  })

  let letterPdf = null
  await h.check('a template is previewed live and generated', async () => {
    await tab('Generate').click()
    await row(workspace, 'Client progress update').getByRole('button').first().click()
    if (!/template=/.test(page.url())) throw new Error(`the address does not name the template: ${page.url()}`)
    const editor = workspace.getByRole('textbox', { name: 'Letter text', exact: true })
    await editor.click()
    await page.keyboard.press('Control+End')
    await page.keyboard.type(' Kind regards to {{client_name}}.')
    const frame = workspace.frameLocator('iframe[title="Letter preview"]')
    await frame.getByText('Kind regards to Nóra Ní Bhriain.').waitFor()
    await workspace.getByRole('button', { name: 'Generate letter', exact: true }).click()
    await h.toast('Letter generated — export Word or PDF below').waitFor()
    await workspace.getByTestId('lng-generated').waitFor()
    const letters = (await h.invoke('lng_list_generated', { matterId })).value
    const letter = letters?.find((l) => l.title === 'Client progress update')
    if (!letter || !existsSync(letter.output_docx_path) || !letter.merged_text.includes('Kind regards to Nóra Ní Bhriain.')) throw new Error(JSON.stringify(letters))
    if (!/letters-notices_Smith_+Sons_+Sale_/.test(letter.output_docx_path)) throw new Error(`folder: ${letter.output_docx_path}`)
    letterPdf = letter.output_pdf_path
    await h.shot('lng-generate')
    return true
  })

  const storedDrafts = async () => {
    const r = await h.invoke('get_tool_data', { matterId, toolId: `${TOOL}.drafts` })
    return r.ok && r.value ? JSON.parse(r.value.data_json) : null
  }

  await h.check('letter text typed just before leaving the Generate tab and the page is there on coming back', async () => {
    const editor = workspace.getByRole('textbox', { name: 'Letter text', exact: true })
    // The page's clock stands still while the text is typed and the page's
    // word on it read: on a slow machine the autosave's pause would otherwise
    // run out while typing, and then the text is stored and the page rightly
    // says so.
    await whilePageClockHeld(page, async () => {
      await editor.click()
      await page.keyboard.press('Control+End')
      await page.keyboard.type(' Typed just before leaving.')
      // Nothing is stored yet, so the page must not say it is.
      const said = await workspace.locator('p[role="status"]').first().innerText().catch(() => '')
      if (said.includes('All changes saved')) throw new Error('the page says "All changes saved" before the typed text is stored')
    })
    await tab('Overview').click()
    await h.goto('/matters')
    await waitFor(async () => Object.values((await storedDrafts())?.templates ?? {}).some((t) => t.includes('Typed just before leaving.')), 'the typed letter text to be stored')
    await h.goto(`/matters/${matterId}/generate?tool=${TOOL}`)
    await waitFor(async () => (await editor.innerText().catch(() => '')).includes('Typed just before leaving.'), 'the typed text back in the editor')
    await page.reload({ waitUntil: 'domcontentloaded' })
    await waitFor(async () => (await editor.innerText().catch(() => '')).includes('Typed just before leaving.'), 'the typed text in the editor after a reload')
    // Read back as stored, nothing waits to be saved.
    await h.atRest('the reloaded workspace to settle')
    if (await workspace.getByText('Unsaved changes').count()) throw new Error('the reloaded text waits to be saved again')
    return true
  })

  await h.check('axe finds nothing on the Generate tab', async () => {
    const found = await axeViolations(page, '[data-testid="lng-generate"]')
    return { pass: found.length === 0, detail: found.join(' | ') }
  })

  await h.check('the PDF is saved through the save dialog', async () => {
    if (!letterPdf) throw new Error('the letter has no PDF')
    await h.actAsWindow()
    await page.reload({ waitUntil: 'domcontentloaded' })
    await workspace.getByTestId('template-row').first().waitFor()
    // The generated box goes with the reload; the Overview's recent letter has the same buttons.
    await tab('Archive').click()
    const target = path.join(h.workDir, 'progress-update.pdf')
    h.setDialogAnswers([target])
    const card = workspace.getByTestId('lng-archive-letter').filter({ hasText: 'Client progress update' })
    await card.getByRole('button', { name: 'Save as PDF' }).click()
    await h.toast('Saved to ').waitFor()
    if (!existsSync(target) || !readFileSync(target).subarray(0, 5).toString().startsWith('%PDF')) throw new Error(`no PDF at ${target}`)
    await h.actAsWindow(false)
    return true
  })

  await h.check('a once-off letter is written and generated', async () => {
    await h.goto(`/matters/${matterId}/generate?tool=${TOOL}`)
    await workspace.getByRole('tab', { name: 'Once-off letter' }).click()
    await workspace.getByLabel('Letter title').fill('Letter to vendor re access')
    await workspace.getByLabel('Insert field').selectOption('client_name')
    await waitFor(async () => (await workspace.getByRole('textbox', { name: 'Once-off letter text' }).innerHTML()).endsWith('<p>{{client_name}}</p>'), 'the field to be appended to the draft')
    const frame = workspace.frameLocator('iframe[title="Letter preview"]')
    await frame.getByText('Dear Nóra Ní Bhriain,').waitFor()
    await workspace.getByRole('button', { name: 'Generate once-off letter' }).click()
    await h.toast('Letter generated — export Word or PDF below').waitFor()
    const letters = (await h.invoke('lng_list_generated', { matterId })).value
    if (!letters.some((l) => l.title === 'Letter to vendor re access')) throw new Error(JSON.stringify(letters.map((l) => l.title)))
    return true
  })

  // The inserter's hint stands beside the select itself, in the panel's own words.
  await h.check('the once-off merge-field inserter says "Inserts merge field at cursor" beside its select', async () => {
    const hint = workspace.getByLabel('Insert field').locator('xpath=..').getByText('Inserts merge field at cursor', { exact: true })
    await hint.waitFor()
    return true
  })

  // The back end's refusal is told in the tool's own words alone, never with
  // its reason beneath them.
  await h.check('a refused field read, preview or generation on the Generate tab says its own words alone', async () => {
    await h.goto(`/matters/${matterId}/generate?tool=${TOOL}`)
    // Each opening of the tab reads the fields; it opens on the letter last
    // worked on, and previews it.
    const reopen = () => page.reload({ waitUntil: 'domcontentloaded' })
    await h.expectOwnWordsOnFailure('lng_list_available_fields', reopen, 'Failed to load fields')
    await h.expectOwnWordsOnFailure('lng_preview_letter', reopen, 'Preview failed')
    await h.expectOwnWordsOnFailure('lng_generate_letter', () => workspace.getByRole('button', { name: 'Generate letter', exact: true }).click(), 'Generate failed')
    return true
  })

  await h.check('both letters are in History, and in the Export and Archive tabs', async () => {
    await tab('History').click()
    const entries = workspace.getByTestId('lng-audit-entry')
    await entries.filter({ hasText: /^Generate — / }).first().waitFor()
    await entries.filter({ hasText: /^Generate_once_off — / }).first().waitFor()
    await tab('Export').click()
    await workspace.getByTestId('lng-export-letter').filter({ hasText: 'Letter to vendor re access' }).waitFor()
    await workspace.getByTestId('lng-export-letter').filter({ hasText: 'Client progress update' }).waitFor()
    await workspace.getByRole('button', { name: 'Export ZIP bundle' }).click()
    await h.toast('ZIP saved to ').waitFor()
    await tab('Overview').click()
    await workspace.getByTestId('lng-recent-letter').filter({ hasText: 'Letter to vendor re access' }).waitFor()
    await h.shot('lng-history')
    return true
  })

  await h.check('the Templates and Guide tabs edit a letter text and list the fields', async () => {
    await tab('Templates').click()
    await row(workspace, 'General chase letter').getByRole('button').first().click()
    const panel = workspace.getByTestId('template-editor-panel')
    await panel.getByRole('link', { name: 'Manage in Document Hub' }).waitFor()
    const text = panel.getByRole('textbox')
    await text.fill(`${await text.inputValue()}\nWith thanks.`)
    await panel.getByRole('button', { name: 'Save text' }).click()
    await h.toast('Letter text saved').waitFor()
    await panel.getByText('Custom text').waitFor()
    await tab('Guide').click()
    await workspace.getByText('Template guide').waitFor()
    await workspace.getByText('Sample value (this case)').first().waitFor()
    await workspace.getByRole('cell', { name: 'Nóra Ní Bhriain' }).first().waitFor()
    return true
  })

  // The case has no property, so its fields offer no property address: the
  // token proposed for it must show that field, never the first one offered.
  await h.check('a firm Word letter\'s token mapped to a field the case lacks shows that field in the mapper', async () => {
    const library = (await h.invoke('lng_list_templates', { profileId: me?.profileId })).value ?? []
    const ber = library.find((t) => t.title === 'BER certificate reminder')
    const docx = path.join(h.workDir, 'ber.docx')
    writeDocx(docx, ['Dear {{client_name}},', 'Re: [Property]'])
    const up = await h.invoke('lng_replace_template_docx', { templateId: ber.id, fileName: 'ber.docx', contentBase64: readFileSync(docx).toString('base64') })
    if (!up.ok) throw new Error(up.error)
    await h.goto(`/matters/${matterId}/templates?tool=${TOOL}`)
    // The library was read before the Word file came: read it afresh.
    await page.reload({ waitUntil: 'domcontentloaded' })
    await row(workspace, 'BER certificate reminder').getByRole('button').first().click()
    const box = workspace.getByTestId('template-mapper').getByLabel('[Property]')
    await box.waitFor()
    const shown = await box.evaluate((select) => select.selectedOptions[0]?.textContent ?? '')
    return { pass: shown === 'property address (not listed here)', detail: `the box shows "${shown}"` }
  })

  // Each of the other tabs, with letters in it, drawn whole before axe reads it.
  await h.check('axe finds nothing on the Overview, Templates, Guide, Archive, Export and History tabs', async () => {
    const drawn = [
      ['Overview', () => workspace.getByTestId('lng-recent-letter').first()],
      ['Templates', () => row(workspace, 'General chase letter')],
      ['Guide', () => workspace.getByRole('cell', { name: 'Nóra Ní Bhriain' }).first()],
      ['Archive', () => workspace.getByTestId('lng-archive-letter').first()],
      ['Export', () => workspace.getByTestId('lng-export-letter').first()],
      ['History', () => workspace.getByTestId('lng-audit-entry').first()],
    ]
    const found = []
    for (const [name, shown] of drawn) {
      await tab(name).click()
      await shown().waitFor()
      for (const line of await axeViolations(page, '[data-testid="lng-workspace"]')) found.push(`${name}: ${line}`)
    }
    return { pass: found.length === 0, detail: found.join(' | ') }
  })

  await h.check('the home page lists the library, stars a favourite, searches the archive and opens a case', async () => {
    await h.goto(`/tools/${TOOL}`)
    const home = page.getByTestId('lng-home')
    await home.getByRole('heading', { name: 'Letters & Notices Generator' }).waitFor()
    // With no case chosen, the firm templates link opens the tool's first case's templates.
    await waitFor(async () => (await home.getByRole('link', { name: 'Open firm templates' }).getAttribute('href')) === `#/matters/${matterId}?tab=documents&documentsTab=templates`, 'the firm templates link to name the case')
    await home.getByRole('button', { name: 'Add Client progress update to favourites' }).click()
    await home.getByRole('button', { name: 'Remove Client progress update from favourites' }).waitFor()
    await home.getByRole('tab', { name: 'Favourites' }).click()
    await row(home, 'Client progress update').getByRole('button').first().click()
    await home.getByTestId('template-editor-panel').getByText('Open a client file first').waitFor()
    await home.getByRole('tab', { name: 'Guide' }).click()
    await home.getByText('All placeholders').waitFor()
    await home.getByRole('tab', { name: 'Archive' }).click()
    await home.getByTestId('lng-archive-hit').filter({ hasText: 'Letter to vendor re access' }).waitFor()
    await home.getByLabel('Search letters').fill('vendor')
    await waitFor(async () => (await home.getByTestId('lng-archive-hit').count()) === 1, 'the search to narrow the archive')
    await home.getByRole('tab', { name: 'Cases' }).click()
    await home.getByTestId('lng-case').filter({ hasText: 'Smith & Sons / Sale' }).click()
    await page.waitForURL(new RegExp(`/matters/${matterId}`))
    await h.goto(`/tools/${TOOL}`)
    await home.getByRole('tab', { name: 'Archive' }).click()
    await home.getByTestId('lng-archive-hit').first().click()
    await workspace.getByRole('tab', { name: 'From template' }).waitFor()
    if (!page.url().includes(`/matters/${matterId}/generate`)) throw new Error(page.url())
    return true
  })

  await h.check('each letters, declarations and leasehold hub opens on one card with its tinted icon, heading and settings with its gear, a starred Favourites tab, and the chosen template\'s editor under the library', async () => {
    const hubs = [
      [TOOL, 'Letters & Notices Generator'],
      ['statutory-declarations', 'Statutory Declarations & Affidavits Generator'],
      ['leasehold-mud', 'Leasehold & Multi-Unit Developments'],
    ]
    for (const [toolId, heading] of hubs) {
      await h.goto(`/tools/${toolId}`)
      const card = page.getByTestId('template-hub-header')
      await card.getByRole('heading', { name: heading, exact: true }).waitFor()
      await card.getByTestId('template-hub-icon').locator('svg').waitFor()
      const tinted = await card.getByTestId('template-hub-icon').evaluate((el) => getComputedStyle(el).backgroundColor)
      if (/^rgba\(0, 0, 0, 0\)$|transparent/.test(tinted)) throw new Error(`${toolId}: the icon stands on no tint`)
      const settings = card.getByRole('link', { name: 'Settings' })
      const href = await settings.getAttribute('href')
      if (href !== `#/${toolId}/settings`) throw new Error(`${toolId}: Settings goes to ${href}`)
      if ((await settings.locator('svg').count()) !== 1) throw new Error(`${toolId}: Settings carries no gear`)
      await page.getByRole('tab', { name: 'Favourites' }).locator('svg').waitFor()
      // On a wide window too, the editor stands under the whole library, not beside it.
      const pair = page.getByTestId('template-library-editor')
      await pair.getByTestId('template-row').first().getByRole('button').first().click()
      const editor = await pair.getByTestId('template-editor-panel').boundingBox()
      const library = await pair.locator(':scope > *').first().boundingBox()
      if (!editor || !library || editor.y < library.y + library.height) throw new Error(`${toolId}: the editor stands beside the library at ${page.viewportSize().width} px`)
    }
    return true
  })

  await h.check('the home page keeps its category filter while the other tabs are visited', async () => {
    await h.goto(`/tools/${TOOL}`)
    const home = page.getByTestId('lng-home')
    const filters = home.getByRole('group', { name: 'Filter by category' })
    const chase = filters.getByRole('button', { name: 'Chase / Reminder' })
    await row(home, 'Client progress update').waitFor()
    await chase.click()
    await row(home, 'Client progress update').waitFor({ state: 'detached' })
    await home.getByRole('tab', { name: 'Guide' }).click()
    await home.getByText('All placeholders').waitFor()
    await home.getByRole('tab', { name: 'Template library' }).click()
    await home.getByTestId('template-row').first().waitFor()
    if ((await chase.getAttribute('aria-pressed')) !== 'true') throw new Error('the filter was dropped')
    if ((await row(home, 'Client progress update').count()) !== 0) throw new Error('a letter of another category shows')
    await filters.getByRole('button', { name: 'All' }).click()
    await row(home, 'Client progress update').waitFor()
    return true
  })

  await h.check('the settings page saves only when asked', async () => {
    await h.goto(`/${TOOL}/settings`)
    const settings = page.getByTestId('lng-settings')
    // The earlier checks' toasts stand over the switches' corner of the page.
    await h.dismissToasts()
    const before = (await h.invoke('lng_get_settings')).value
    await settings.getByLabel('Disclaimer text').fill('')
    if ((await settings.locator('[data-testid="legal-disclaimer-full"]').innerText()).trim() !== '') throw new Error('the banner did not empty')
    await settings.getByLabel('Disclaimer text').fill('Reviewed by a solicitor before issue.')
    const restrict = settings.getByRole('switch', { name: 'Restrict archive by profile' })
    await restrict.click()
    await waitFor(async () => (await restrict.getAttribute('aria-checked')) === String(!before.restrict_archive_by_profile), 'the switch to turn')
    const untouched = (await h.invoke('lng_get_settings')).value
    if (untouched.restrict_archive_by_profile !== before.restrict_archive_by_profile) throw new Error('saved before the button')
    // Who sees whose letters is the master's to decide: a fee earner's save
    // of the switch is refused in words and stores nothing.
    await settings.getByRole('button', { name: 'Save settings' }).click()
    await h.toast('Master access is required to change "restrict archive by profile"').waitFor()
    const refused = (await h.invoke('lng_get_settings')).value
    if (refused.restrict_archive_by_profile !== before.restrict_archive_by_profile || refused.disclaimer_text !== before.disclaimer_text) throw new Error(`stored though refused: ${JSON.stringify(refused)}`)
    await h.dismissToasts()
    await settings.getByRole('button', { name: 'Save settings' }).waitFor()
    await restrict.click()
    await waitFor(async () => (await restrict.getAttribute('aria-checked')) === String(before.restrict_archive_by_profile), 'the switch to turn back')
    await settings.getByRole('button', { name: 'Save settings' }).click()
    await h.toast('Settings saved').waitFor()
    const s = (await h.invoke('lng_get_settings')).value
    if (s.disclaimer_text !== 'Reviewed by a solicitor before issue.' || s.restrict_archive_by_profile !== before.restrict_archive_by_profile || s.default_mode !== before.default_mode || s.default_letterhead_mode !== before.default_letterhead_mode) throw new Error(JSON.stringify(s))
    return true
  })

  // On a slow machine the save's answer may come after the user has gone on
  // typing: it must not put back the text they have just replaced.
  await h.check('a disclaimer typed while the settings save is answering stays on the form and saves next', async () => {
    await h.goto(`/${TOOL}/settings`)
    const settings = page.getByTestId('lng-settings')
    const text = settings.getByLabel('Disclaimer text')
    const save = settings.getByRole('button', { name: 'Save settings' })
    await h.dismissToasts()
    await typeWhileSaveAnswers(page, 'lng_save_settings', { field: text, save, sent: 'Checked by the supervising solicitor.', typed: 'Checked by the supervising solicitor before it issues.' })
    await h.toast('Settings saved').waitFor()
    await save.waitFor()
    const shown = await text.inputValue()
    if (shown !== 'Checked by the supervising solicitor before it issues.') throw new Error(`the disclaimer holds ${JSON.stringify(shown)}`)
    await h.dismissToasts()
    await save.click()
    await waitFor(async () => (await h.invoke('lng_get_settings')).value?.disclaimer_text === 'Checked by the supervising solicitor before it issues.', 'the newer disclaimer to be stored')
    return true
  })

  await h.check('axe finds nothing on the settings page', async () => {
    await h.goto(`/${TOOL}/settings`)
    await page.getByTestId('lng-settings').getByRole('button', { name: 'Save settings' }).waitFor()
    const found = await axeViolations(page, '[data-testid="lng-settings"]')
    return { pass: found.length === 0, detail: found.join(' | ') }
  })

  h.record('no button reached a command the back end lacks', unknown.length === 0, unknown.join(', '))
  h.recordPageErrors()
})
