#!/usr/bin/env node
// Browser test of the will drafter on a fresh data folder: a will matter's
// workspace opens on the default draft, and opened again untouched stores
// nothing; the wizard refuses "Continue" without
// the testator's name; an edit is stored once, 1.5 s after it was made (on
// the page's clock, which the script holds and moves);
// three completed steps show 38% on the overview; the assets, planning,
// intestacy and execution tabs show the draft; a version is saved and
// restored. Then the documents: a template is picked, its preview follows an
// edit 400 ms later, it is generated and saved as Word; a custom blank with an
// inserted field is generated; a firm Word file in a template's place shows
// the Document Hub notice and no upload of the card's own on the templates
// tab, a token is mapped, a document made from it and the template's own
// text restored; the ZIP
// bundle is saved; the Preview tab merges the draft into the chosen will and
// refreshes; History is the audit trail, read again at each opening; the
// guide has its workflow box, the review step links to Preview and
// Generate, and the guide's sample values follow a renamed testator; on a
// second will the
// residuary step's relationships give each beneficiary their own threshold
// in the tax estimate (two children in halves of €1,000,000, then the spouse
// alone), and the intestacy comparison of a married testator names the legal
// right share only as a will's; the tool page and the settings page show.
// The tool page: choosing a template opens its editor, whose footer asks for
// a case while there is none, with one case reads that case's fields and
// opens its Generate tab, and with two opens the chosen case's Generate tab
// with it; its guide has the will drafter's own heading and how-to. A
// settings save keeps the fields the page does not show. The
// workspace's previews are titled "Letter preview", the archive is the case
// document archive, the overview's suggestions and recent documents lead to
// Generate, and a path segment that is no tab shows the overview.
// Every screen is checked with axe. Ends with `N passed, N failed`.
//
//   TOLLBRAE_BIN=/path/to/tollbrae node e2e/will-drafter.mjs
import { existsSync, mkdirSync, readFileSync } from 'node:fs'
import path from 'node:path'
import { axeViolations } from './support/axe.mjs'
import { writtenBy } from './support/downloads.mjs'
import { writeDocx } from './support/docx.mjs'
import { expectDebounced, Harness, passPageTime, usePageClock, waitFor, watchCalls } from './support/harness.mjs'

const h = new Harness('will-drafter', { totalLimitMs: 420_000, pageLimitMs: 20_000 })
const TOOL = 'will-drafter'

await h.main(async () => {
  const page = await h.open()
  await h.skipFirstRun()
  await h.signInMaster()
  const missing = await h.commandsMissing(['wd_get_detail', 'wd_save_detail', 'wd_save_draft_version', 'wd_restore_draft_version'])
  if (missing.length) {
    h.skip('will drafter', `the back end lacks ${missing.join(', ')}`)
    return
  }
  // The will drafter is off until the firm switches it on.
  const settings = (await h.invoke('get_settings', {})).value
  const on = await h.invoke('save_settings', { settings: { ...settings, tools: { ...settings.tools, enabled: { ...(settings.tools?.enabled ?? {}), [TOOL]: true } } } })
  h.record('the will drafter is switched on', on.ok, on.error ?? '')
  // The page reads the settings when it starts.
  await page.reload()
  await h.signInIfAsked()

  const hubPage = page.getByTestId('wd-hub')
  await h.check('choosing a template on the tool page opens its editor; with no will case its footer asks for one', async () => {
    await h.goto(`/tools/${TOOL}`)
    await hubPage.getByText('Select a document type to upload your firm DOCX or edit the default text.').waitFor()
    const head = hubPage.getByTestId('template-hub-header')
    await head.getByRole('heading', { name: 'Will Drafter', exact: true }).waitFor()
    const tint = await head.getByTestId('template-hub-icon').evaluate((el) => getComputedStyle(el).backgroundColor)
    if (/^rgba\(0, 0, 0, 0\)$|transparent/.test(tint)) throw new Error('the hub icon stands on no tint')
    await hubPage.getByRole('button', { name: /^Codicil to existing will/ }).first().click()
    const editor = hubPage.getByTestId('template-editor-panel')
    await editor.getByText('Codicil to existing will', { exact: true }).first().waitFor()
    await editor.getByText('Customise the tollbrae text for this document type, or upload a DOCX to replace it entirely.').waitFor()
    await editor.getByRole('textbox', { name: 'Text of Codicil to existing will' }).waitFor()
    const footer = editor.getByTestId('hub-generate-footer')
    if ((await footer.getByLabel('Generate in case').count()) !== 0) throw new Error('a case select with no case to choose')
    await footer.getByRole('button', { name: 'Open generate workspace' }).click()
    await h.toast('Attach Will Drafter to a case first, then generate from that case.').waitFor()
    if (!page.url().includes(`/tools/${TOOL}`)) throw new Error(`left for ${page.url()}`)
    const found = await axeViolations(page, '[data-testid="wd-hub"]')
    if (found.length) throw new Error(`axe on the tool page's editor: ${found.join(' | ')}`)
    return true
  })

  await h.check('the tool page\'s guide opens with its getting-started heading and the will drafter\'s own how-to', async () => {
    await hubPage.getByRole('tab', { name: 'Guide' }).click()
    await hubPage.getByRole('heading', { name: 'Will Drafter — getting started' }).waitFor()
    await hubPage.getByText('Attach Will Drafter to an estate planning case, complete the instruction wizard, and generate wills, codicils, letters of advice and executor packs from firm templates.').waitFor()
    await hubPage.getByText('Customise a will or estate planning document template with your firm DOCX, then generate on any case.').waitFor()
    const steps = (await hubPage.getByTestId('placeholder-guide-steps').locator('li').allInnerTexts()).map((t) => t.trim())
    const want = [
      'Open Template library and select a document type (e.g. simple will, mirror will, letter of advice, executor pack).',
      'Click Use my DOCX template and upload your firm template file.',
      'In Word, type placeholders as plain text — recommended format {{testator_name}}. Type each placeholder in one go (do not stop mid-token).',
      'After upload, use Template mapper to confirm each token maps to the right case field. Save mapping.',
      'On a case, go to Generate → choose the template → generate. Complete the execution checklist, then open the DOCX export for your formatted document.',
    ]
    if (JSON.stringify(steps) !== JSON.stringify(want)) throw new Error(`the steps read ${JSON.stringify(steps)}`)
    if (await hubPage.getByText('Sample value (this case)').count()) throw new Error('the tool page\'s guide shows a case\'s values')
    return true
  })

  // Every command the page sends, by name, in order.
  const calls = watchCalls(page)
  const me = (await h.invoke('get_current_session')).value
  const created = await h.invoke('create_matter', {
    input: { title: 'Will and estate planning', reference: 'WD-1', profile_id: me?.profileId, matter_type: 'will_estate_planning', tool_ids: [TOOL], primary_tool_id: TOOL },
  })
  h.record('a will matter exists', created.ok, created.error ?? '')
  const matterId = created.value?.id
  const stored = async () => (await h.invoke('wd_get_detail', { matterId })).value

  const workspace = page.getByTestId('wd-workspace')
  const tab = (name) => workspace.getByRole('navigation', { name: 'Tool sections' }).getByRole('link', { name, exact: true })
  const noAxeFailures = async (where) => {
    const failures = await axeViolations(page, '[data-testid="wd-workspace"]')
    if (failures.length) throw new Error(`axe on ${where}: ${failures.join(' | ')}`)
  }

  await h.check('with one will case, a template chosen on the tool page reads that case\'s fields and opens its Generate tab with the template chosen', async () => {
    const chosen = (await h.invoke('wd_list_templates', { profileId: me?.profileId })).value.find((t) => t.category === 'codicil')
    // Away and back, so the tool page opens afresh and lists the new case.
    await h.goto('/')
    await h.goto(`/tools/${TOOL}`)
    const from = calls.sent.length
    await hubPage.getByRole('button', { name: /^Codicil to existing will/ }).first().click()
    await waitFor(() => calls.sentSince('wd_list_available_fields', from).some((s) => JSON.parse(s.body).matterId === matterId), 'the case\'s fields read for the editor')
    const footer = hubPage.getByTestId('hub-generate-footer')
    if ((await footer.getByLabel('Generate in case').count()) !== 0) throw new Error('a case select with only one case to choose')
    await footer.getByRole('button', { name: 'Open generate workspace' }).click()
    await page.waitForURL((u) => u.hash === `#/matters/${matterId}/generate?tool=${TOOL}&template=${encodeURIComponent(chosen.id)}`)
    await workspace.getByTestId('wd-generate').locator('[data-testid="template-row"] button[aria-pressed="true"]').filter({ hasText: chosen.title }).first().waitFor()
    return true
  })

  await h.check('the overview opens on the default draft', async () => {
    await h.goto(`/matters/${matterId}/overview?tool=${TOOL}`)
    await workspace.getByTestId('wd-overview').waitFor()
    const progress = await workspace.getByTestId('wd-progress').innerText()
    if (progress !== '0%') throw new Error(`progress ${progress}`)
    const warnings = await workspace.getByTestId('wd-warning').count()
    if (warnings !== 4) throw new Error(`${warnings} warnings`)
    await noAxeFailures('the overview')
    return true
  })

  await h.check('an untouched draft opened again is not stored again', async () => {
    await usePageClock(page)
    const from = calls.sent.length
    // A fresh page, so the draft is read from the back end, not the cache.
    await page.reload()
    await h.signInIfAsked()
    await workspace.getByTestId('wd-overview').waitFor()
    // Past the autosave's pause on the page's clock: a save started by the load itself would have gone out.
    await passPageTime(page, calls, 5_000)
    if (calls.sentSince('wd_get_detail', from).length === 0) throw new Error('the draft was not read')
    const saves = calls.sentSince('wd_save_detail', from).length
    if (saves !== 0) throw new Error(`the untouched draft was stored ${saves} time(s) on opening`)
    return true
  })

  await h.check('"Continue" is refused without the testator\'s full name', async () => {
    await tab('Wizard').click()
    await workspace.getByTestId('wd-wizard').waitFor()
    await workspace.getByRole('button', { name: 'Continue' }).click()
    await h.toast("Enter the testator's full name").waitFor()
    await workspace.getByText('Step 1 of 8').waitFor()
    await noAxeFailures('the wizard')
    return true
  })

  await h.check('an edit is stored once, 1.5 s after it was made', async () => {
    const save = await expectDebounced(page, calls, 'wd_save_detail', () => workspace.getByLabel('Full name').fill('Seán Byrne'), { quietMs: 1_400, dueMs: 1_600 })
    if (!save.body.includes('Seán Byrne')) throw new Error('the save did not carry the name')
    await waitFor(async () => (await stored()).testator.full_name === 'Seán Byrne', 'the name stored')
    return true
  })

  await h.check('the wizard shows its save status, nothing before the first save and "Saved" after one', async () => {
    const status = workspace.getByTestId('wd-wizard-status')
    await status.filter({ hasText: /^Saved$/ }).waitFor()
    await page.reload()
    await workspace.getByTestId('wd-wizard').waitFor()
    if (await status.count() !== 0) throw new Error(`an idle wizard shows "${await status.innerText()}"`)
    return true
  })

  await h.check('three completed steps show 38% on the overview', async () => {
    await workspace.getByLabel('Address').fill('14 Glenageary Road, Co. Dublin')
    await workspace.getByRole('button', { name: 'Continue' }).click()
    await workspace.getByText('Step 2 of 8').waitFor()
    await workspace.getByRole('button', { name: 'Primary', exact: true }).click()
    await workspace.getByTestId('wd-executor').getByLabel('Full name').fill('Mary Byrne')
    await noAxeFailures('the executors step')
    await workspace.getByRole('button', { name: 'Continue' }).click()
    await workspace.getByText('Step 3 of 8').waitFor()
    await workspace.getByRole('button', { name: 'Continue' }).click()
    await workspace.getByText('Step 4 of 8').waitFor()
    await waitFor(async () => (await stored()).wizard_state.completed_steps.length === 3, 'the steps to be stored', 15_000)
    await tab('Overview').click()
    const progress = await workspace.getByTestId('wd-progress').innerText()
    if (progress !== '38%') throw new Error(`progress ${progress}`)
    const d = await stored()
    if (d.wizard_state.current_step !== 'specific_gifts') throw new Error(`stored at ${d.wizard_state.current_step}`)
    if (d.executors[0]?.full_name !== 'Mary Byrne') throw new Error('the executor is not stored')
    return true
  })

  await h.check('the assets tab adds an asset and totals it', async () => {
    await tab('Assets').click()
    await workspace.getByRole('button', { name: 'Add asset' }).click()
    await workspace.getByLabel('Description').fill('Family home')
    await workspace.getByLabel('Estimated value (€)').fill('650,000')
    await workspace.getByTestId('wd-assets-total').filter({ hasText: '€650,000.00' }).waitFor()
    await waitFor(async () => (await stored()).assets[0]?.estimated_value === 650000, 'the asset to be stored', 15_000)
    await noAxeFailures('the assets tab')
    return true
  })

  await h.check('the planning tab sums the estate and shows the tax estimate', async () => {
    await tab('Planning').click()
    await workspace.getByTestId('wd-summary-total-assets').filter({ hasText: '€650,000.00' }).waitFor()
    await workspace.getByTestId('wd-cat').getByText('Estate value: €650,000.00').waitFor()
    await workspace.getByRole('switch', { name: 'Discretionary trust' }).click()
    await workspace.getByLabel('Trustees (comma-separated)').fill('Mary Byrne, Ciarán Byrne')
    await workspace.getByTestId('wd-trust-preview').filter({ hasText: 'The Trustees appointed shall be Mary Byrne, Ciarán Byrne.' }).waitFor()
    await noAxeFailures('the planning tab')
    return true
  })

  await h.check('the intestacy tab shows the shares for the marital status', async () => {
    await tab('Intestacy').click()
    await workspace.getByTestId('wd-intestacy-table').getByText('Parents (where no issue survive)').waitFor()
    await workspace.getByTestId('wd-intestacy-table').getByText('100.0%').waitFor()
    await noAxeFailures('the intestacy tab')
    return true
  })

  await h.check('the execution tab records a step', async () => {
    await tab('Execution').click()
    await workspace.getByLabel('Testator capacity confirmed').selectOption('complete')
    await workspace.getByTestId('wd-execution-count').filter({ hasText: '1 of 9 steps complete' }).waitFor()
    await waitFor(async () => (await stored()).execution_checklist[0].status === 'complete', 'the step to be stored', 15_000)
    const d = await stored()
    if (!/^\d{4}-\d{2}-\d{2}$/.test(d.execution_checklist[0].completed_at ?? '')) throw new Error(`completed_at ${d.execution_checklist[0].completed_at}`)
    await noAxeFailures('the execution tab')
    return true
  })

  await h.check('a version is saved and restored', async () => {
    await tab('Versions').click()
    await workspace.getByLabel('Version label').fill('After first meeting')
    await workspace.getByRole('button', { name: 'Save version' }).click()
    await h.toast('Version snapshot saved').waitFor()
    await workspace.getByTestId('wd-version').filter({ hasText: 'After first meeting' }).waitFor()
    await noAxeFailures('the versions tab')
    // The name changes after the version was saved...
    await tab('Wizard').click()
    await workspace.getByRole('button', { name: 'Back' }).click()
    await workspace.getByRole('button', { name: 'Back' }).click()
    await workspace.getByRole('button', { name: 'Back' }).click()
    await workspace.getByText('Step 1 of 8').waitFor()
    await workspace.getByLabel('Full name').fill('Someone Else')
    await waitFor(async () => (await stored()).testator.full_name === 'Someone Else', 'the change to be stored', 15_000)
    // ...and the version brings it back.
    await tab('Versions').click()
    await workspace.getByTestId('wd-version').filter({ hasText: 'After first meeting' }).getByRole('button', { name: 'Restore' }).click()
    await h.toast('Version restored').waitFor()
    await waitFor(async () => (await stored()).testator.full_name === 'Seán Byrne', 'the restored name to be stored', 15_000)
    await tab('Overview').click()
    await workspace.getByText('Seán Byrne', { exact: true }).waitFor()
    return true
  })

  const generated = async () => (await h.invoke('wd_list_generated', { matterId })).value ?? []

  await h.check('a template is picked, its preview follows an edit 400 ms later, it is generated and saved as Word', async () => {
    // A will is written only once it names who takes the residue.
    const d = await stored()
    const withResidue = await h.invoke('wd_save_detail', { detail: { ...d, residuary: { ...d.residuary, primary_beneficiaries: ['Mary Byrne'], shares: ['100%'] } } })
    if (!withResidue.ok) throw new Error(`wd_save_detail: ${withResidue.error}`)
    await page.reload({ waitUntil: 'domcontentloaded' })
    await h.signInIfAsked()
    await tab('Generate').click()
    const gen = workspace.getByTestId('wd-generate')
    await gen.getByRole('button', { name: /^Simple will — single testator/ }).first().click()
    const frame = gen.frameLocator('iframe')
    await frame.getByText('LAST WILL AND TESTAMENT OF Seán Byrne').waitFor()
    const draft = gen.getByRole('textbox', { name: 'Draft' })
    await draft.click()
    await page.keyboard.press('Control+End')
    await expectDebounced(page, calls, 'wd_preview_document', () => page.keyboard.type(' Codicil QZX', { delay: 0 }), { quietMs: 350, dueMs: 450 })
    await frame.getByText(/Codicil QZX/).waitFor()
    await gen.getByRole('button', { name: 'Generate document' }).click()
    await h.toast('Document generated — export Word or PDF below').waitFor()
    const docs = await generated()
    if (docs.length !== 1 || !existsSync(docs[0].output_docx_path) || !existsSync(docs[0].output_pdf_path)) throw new Error(JSON.stringify(docs))
    if (!docs[0].merged_text.includes('Codicil QZX')) throw new Error('the edited draft was not generated')
    // A plain browser has no save dialog: "Save as" downloads the stored file.
    const [saved] = await Promise.all([page.waitForEvent('download'), gen.getByTestId('wd-generated').getByRole('button', { name: 'Save as Word document' }).click()])
    const target = path.join(h.workDir, 'chosen', 'Will.docx')
    await saved.saveAs(target)
    await h.toast(`Downloading ${saved.suggestedFilename()}`).waitFor()
    if (!readFileSync(target).equals(readFileSync(docs[0].output_docx_path))) throw new Error('the download is not the generated file')
    return true
  })

  await h.check('axe finds nothing on the Generate tab', async () => {
    const found = await axeViolations(page, '[data-testid="wd-generate"]')
    return { pass: found.length === 0, detail: found.join(' | ') }
  })

  await h.check('a custom blank with an inserted field is generated', async () => {
    const gen = workspace.getByTestId('wd-generate')
    await gen.getByRole('tab', { name: 'Custom blank' }).click()
    // The blank starts as the workspace gives it: heading, parties, body, signatures.
    const editor = gen.getByRole('textbox', { name: 'Custom document' })
    await editor.waitFor()
    const start = await editor.evaluate((el) => [...el.querySelectorAll('p')].map((p) => (p.querySelector('strong') ? `**${p.textContent}**` : p.textContent)))
    const want = ['**WILL / ESTATE PLANNING DOCUMENT**', '', 'Re: {{testator_name}}', 'Address: {{testator_address}}', 'Matter: {{matter_reference}}', '', '{{document_body}}', '', '{{signature_block}}', '', '{{authorised_signatory}}']
    if (JSON.stringify(start) !== JSON.stringify(want)) throw new Error(`the blank starts ${JSON.stringify(start)}`)
    await gen.getByLabel('Document title').fill('Letter to executors')
    await gen.getByLabel('Insert field').selectOption('executor_names')
    await gen.getByRole('button', { name: 'Generate custom document' }).click()
    // The document itself, not a toast: the template's generation just before may still show one.
    const doc = await waitFor(async () => (await generated()).find((d) => d.title === 'Letter to executors'), 'the custom document generated')
    if (doc.category !== 'custom_blank') throw new Error(`the custom document is filed as ${doc.category}`)
    if (!doc.merged_text.includes('Mary Byrne')) throw new Error(`the inserted field was not filled: ${doc.merged_text}`)
    return true
  })

  await h.check('a firm Word file in a template\'s place shows the Document Hub notice and no upload of its own on the Templates tab, a token is mapped and a document made from it', async () => {
    // Firm Word files come from the Document Hub, not from this card: the
    // file is put in the codicil's place through the back end.
    const codicil = (await h.invoke('wd_list_templates', { profileId: me?.profileId })).value.find((t) => t.category === 'codicil')
    const file = path.join(h.workDir, 'Firm codicil.docx')
    writeDocx(file, ['Codicil of [Deceased Person]', 'Executors: {{executors}}'])
    const put = await h.invoke('wd_replace_template_docx', { templateId: codicil.id, fileName: 'Firm codicil.docx', contentBase64: readFileSync(file).toString('base64') })
    if (!put.ok) throw new Error(`the Word file was not stored: ${put.error}`)
    const stored = put.value.template.file_path.split(/[\\/]/).pop()
    // Read afresh: the library the page holds predates the file.
    await h.goto(`/matters/${matterId}/templates?tool=${TOOL}`)
    await page.reload()
    await h.signInIfAsked()
    const templates = workspace.getByTestId('wd-templates')
    await templates.getByRole('button', { name: /^Codicil to existing will/ }).first().click()
    const notice = templates.getByTestId('firm-template-hub-link')
    await notice.getByText('Firm templates live in the Document Hub', { exact: true }).waitFor()
    await notice.getByText('Upload DOCX, map placeholders, and generate Word/PDF — Case Hub → Documents → Templates.', { exact: true }).waitFor()
    const href = await notice.getByRole('link', { name: 'Manage in Document Hub' }).getAttribute('href')
    if (!href?.endsWith(`/matters/${matterId}?tab=documents&documentsTab=templates`)) throw new Error(`the notice links to ${href}`)
    await templates.getByText(`Firm file on disk: ${stored} — view mapping below; upload replacements in the Document Hub.`, { exact: true }).waitFor()
    if (await templates.getByRole('button', { name: 'Use my DOCX template' }).count()) throw new Error('the card still offers "Use my DOCX template"')
    if (await templates.getByText('Uploaded DOCX files are saved on this computer', { exact: false }).count()) throw new Error('the card still speaks of its own uploads')
    await templates.getByLabel('[Deceased Person]').selectOption('testator_name')
    await templates.getByRole('button', { name: 'Save mapping' }).click()
    await h.toast('Placeholder map saved').waitFor()
    await noAxeFailures('the templates tab')
    await h.dismissToasts()
    await tab('Generate').click()
    const gen = workspace.getByTestId('wd-generate')
    await gen.getByRole('tab', { name: 'From template' }).click().catch(() => {})
    await gen.getByRole('button', { name: /^Codicil to existing will/ }).first().click()
    await gen.getByRole('button', { name: 'Generate document' }).click()
    // The document itself, not a toast: an earlier generation's toast may still show.
    const doc = await waitFor(async () => (await generated()).find((d) => d.title === 'Codicil to existing will'), 'the codicil generated')
    if (!doc?.merged_text.includes('Codicil of Seán Byrne') || !doc.merged_text.includes('Executors: Mary Byrne')) throw new Error(`filled: ${doc?.merged_text}`)
    return true
  })

  await h.check('"Restore default" on the Templates tab puts the codicil\'s own text back in place of the firm Word file', async () => {
    await h.dismissToasts()
    await tab('Templates').click()
    const templates = workspace.getByTestId('wd-templates')
    await templates.getByRole('button', { name: /^Codicil to existing will/ }).first().click()
    await templates.getByText('Saved firm file: ', { exact: false }).waitFor()
    await templates.getByRole('button', { name: 'Restore default' }).click()
    await h.toast('Restored tollbrae default').waitFor()
    const text = templates.getByRole('textbox', { name: 'Customise the tollbrae text for this document type, or upload a DOCX to replace it entirely.' })
    await text.waitFor()
    const back = (await h.invoke('wd_list_templates', { profileId: me?.profileId })).value.find((t) => t.category === 'codicil')
    if (back.source_type === 'uploaded_docx' || back.file_path) throw new Error(`still a Word file: ${back.source_type} ${back.file_path}`)
    if ((await text.inputValue()) !== back.body_template) throw new Error('the card does not show the restored text')
    return true
  })

  await h.check('"Download ZIP bundle" saves the ZIP and says where', async () => {
    await h.dismissToasts()
    await tab('Export').click()
    await workspace.getByTestId('wd-export-doc').first().waitFor()
    const [file] = await writtenBy(page, 'wd_export_bundle', () => workspace.getByRole('button', { name: 'Download ZIP bundle' }).click())
    await h.toast('ZIP saved to WillDrafter_Export.zip').waitFor()
    if (!file?.endsWith('WillDrafter_Export.zip') || !existsSync(file)) throw new Error(`no ZIP at ${file}`)
    await noAxeFailures('the export tab')
    return true
  })

  await h.check('the audit trail lists the generations', async () => {
    // The tab sits under the toasts at this width: the address opens it.
    await h.goto(`/matters/${matterId}/audit?tool=${TOOL}`)
    await workspace.getByTestId('wd-audit').getByText('Generate custom blank', { exact: true }).waitFor()
    // Each row reads "<action> — <time>".
    const rows = (await workspace.getByTestId('wd-audit').locator('li').allInnerTexts()).map((t) => t.trim())
    const odd = rows.filter((t) => !/^[A-Z][a-z ]+ — \d{2}\/\d{2}\/\d{4}, \d{2}:\d{2}/.test(t))
    if (!rows.some((t) => t.startsWith('Generate — ')) || odd.length) throw new Error(`audit rows: ${rows.join(' / ')}`)
    await noAxeFailures('the audit trail')
    return true
  })

  await h.check('the Preview tab merges the draft into the simple will and refreshes on request', async () => {
    await tab('Preview').click()
    const preview = workspace.getByTestId('wd-preview')
    await preview.getByRole('heading', { name: 'Will preview' }).waitFor()
    const chosen = await preview.locator('[data-testid="template-row"] button[aria-pressed="true"]').innerText()
    if (!/^Simple will/.test(chosen)) throw new Error(`the preview starts on ${chosen}`)
    await preview.frameLocator('iframe').getByText('LAST WILL AND TESTAMENT OF Seán Byrne').waitFor()
    const asked = page.waitForRequest((r) => r.url().includes('/invoke/wd_preview_document'))
    await preview.getByRole('button', { name: 'Refresh' }).click()
    await asked
    await preview.frameLocator('iframe').getByText('LAST WILL AND TESTAMENT OF Seán Byrne').waitFor()
    await noAxeFailures('the preview tab')
    return true
  })

  await h.check('the will drafter\'s live previews are titled "Letter preview", on the Preview and the Generate tab', async () => {
    await workspace.getByTestId('wd-preview').locator('iframe[title="Letter preview"]').waitFor()
    await tab('Generate').click()
    const gen = workspace.getByTestId('wd-generate')
    await gen.getByRole('tab', { name: 'From template' }).click()
    await gen.getByRole('button', { name: /^Simple will — single testator/ }).first().click()
    await gen.locator('iframe[title="Letter preview"]').waitFor()
    if (await workspace.locator('iframe[title="Document preview"]').count()) throw new Error('a preview frame is titled "Document preview"')
    return true
  })

  await h.check('the Archive tab is the case document archive, each document with its Word and PDF buttons', async () => {
    await tab('Archive').click()
    const archive = workspace.getByTestId('wd-archive')
    await archive.getByText('Case document archive', { exact: true }).waitFor()
    if (await archive.getByText('Matter document archive').count()) throw new Error('the archive is headed for a matter')
    const doc = archive.getByTestId('wd-archive-doc').filter({ hasText: 'Letter to executors' })
    await doc.getByText('Word document').waitFor()
    await noAxeFailures('the archive tab')
    return true
  })

  await h.check('the overview\'s suggestions open Generate with their template, and its recent documents carry their files and the Generate link', async () => {
    const d = await stored()
    const suggestion = d.suggestions?.[0]
    if (!suggestion) throw new Error('the draft suggests no document')
    await tab('Overview').click()
    const recent = workspace.getByTestId('wd-recent-document').filter({ hasText: 'Letter to executors' })
    // The overview lists the recent documents once their files are read.
    await recent.getByRole('button', { name: 'Open Word', exact: true }).first().waitFor()
    for (const name of ['Word', 'PDF', 'Open Word']) {
      if ((await recent.getByRole('button', { name, exact: true }).count()) !== 1) throw new Error(`a recent document lacks "${name}"`)
    }
    const generateLink = await workspace.getByRole('link', { name: 'Generate document', exact: true }).getAttribute('href')
    if (generateLink !== `#/matters/${matterId}/generate?tool=${TOOL}`) throw new Error(`"Generate document" goes to ${generateLink}`)
    await noAxeFailures('the overview with documents')
    await workspace.getByTestId('wd-suggestion').filter({ hasText: suggestion.title }).getByRole('link', { name: `Use ${suggestion.title}` }).click()
    await page.waitForURL((u) => u.hash === `#/matters/${matterId}/generate?tool=${TOOL}&template=${encodeURIComponent(suggestion.template_id)}`)
    await workspace.getByTestId('wd-generate').locator('[data-testid="template-row"] button[aria-pressed="true"]').filter({ hasText: suggestion.title }).first().waitFor()
    return true
  })

  await h.check('a path segment that is no tab shows the overview', async () => {
    await h.goto(`/matters/${matterId}/no-such-tab?tool=${TOOL}`)
    await workspace.getByTestId('wd-overview').waitFor()
    if (await page.getByText('Page not found').count()) throw new Error('"Page not found" is shown')
    if (!page.url().includes('/no-such-tab')) throw new Error(`sent to ${page.url()}`)
    return true
  })

  await h.check('History is the audit trail, and the saved drafts are under Versions', async () => {
    await tab('History').click()
    await workspace.getByTestId('wd-audit').getByText('Generate custom blank', { exact: true }).waitFor()
    await noAxeFailures('the history tab')
    await tab('Versions').click()
    await workspace.getByTestId('wd-version').filter({ hasText: 'After first meeting' }).waitFor()
    return true
  })

  await h.check('History is read again at each opening: a document generated since it was last shown is listed', async () => {
    const audit = workspace.getByTestId('wd-audit')
    const generations = () => audit.locator('li').filter({ hasText: /^Generate — / }).count()
    await tab('History').click()
    await audit.getByText('Generate custom blank', { exact: true }).waitFor()
    const before = await generations()
    await tab('Generate').click()
    const gen = workspace.getByTestId('wd-generate')
    await gen.getByRole('tab', { name: 'From template' }).click()
    await gen.getByRole('button', { name: /^Simple will — single testator/ }).first().click()
    const made = (await generated()).length
    await gen.getByRole('button', { name: 'Generate document' }).click()
    await waitFor(async () => (await generated()).length > made, 'the will generated')
    await h.dismissToasts()
    await tab('History').click()
    await waitFor(async () => (await generations()) === before + 1, () => `History listing ${before + 1} generations (it lists ${before})`)
    return true
  })

  await h.check('the guide has its heading and workflow, and the review step links to Preview and Generate', async () => {
    await h.dismissToasts()
    await tab('Guide').click()
    const guide = workspace.getByTestId('wd-guide')
    await guide.getByRole('heading', { name: 'Will drafting guide' }).waitFor()
    await guide.getByRole('heading', { name: 'Recommended workflow' }).waitFor()
    // The workflow's own steps (the placeholder guide below has steps of its own).
    if ((await guide.getByRole('region', { name: 'Recommended workflow' }).getByRole('listitem').filter({ hasText: 'Execution checklist' }).count()) !== 1) throw new Error('the workflow lacks its last step')
    await noAxeFailures('the guide')
    // The review step, as stored: the page reads the draft afresh.
    const saved = await stored()
    const moved = await h.invoke('wd_save_detail', { detail: { ...saved, wizard_state: { ...saved.wizard_state, current_step: 'review' } } })
    if (!moved.ok) throw new Error(`wd_save_detail: ${moved.error}`)
    await h.goto(`/matters/${matterId}/wizard?tool=${TOOL}`)
    await page.reload()
    await workspace.getByText('Step 8 of 8').waitFor()
    const links = { 'Preview will': `/matters/${matterId}/preview?tool=${TOOL}`, 'Generate documents': `/matters/${matterId}/generate?tool=${TOOL}` }
    for (const [name, to] of Object.entries(links)) {
      const href = await workspace.getByRole('link', { name }).getAttribute('href')
      if (href !== `#${to}`) throw new Error(`${name} goes to ${href}`)
    }
    await workspace.getByRole('link', { name: 'Preview will' }).click()
    await workspace.getByTestId('wd-preview').waitFor()
    return true
  })

  await h.check('"Save draft" on the review step says so and leaves the draft as it was', async () => {
    const before = await stored()
    await tab('Wizard').click()
    await workspace.getByText('Step 8 of 8').waitFor()
    await workspace.getByRole('button', { name: 'Save draft' }).click()
    await h.toast('Draft saved — proceed to Preview or Generate').waitFor()
    await workspace.getByText('Step 8 of 8').waitFor()
    // The overview reads the draft as the page holds it: the review step is not marked completed.
    await tab('Overview').click()
    const progress = await workspace.getByTestId('wd-progress').innerText()
    const want = `${Math.round((before.wizard_state.completed_steps.length / 8) * 100)}%`
    if (progress !== want) throw new Error(`progress ${progress}, not ${want}`)
    return true
  })

  await h.check('the merge fields are read again at each opening: the guide shows a testator renamed since it was last shown', async () => {
    const guide = workspace.getByTestId('wd-guide')
    let shown = ''
    const sampleShows = (name) => waitFor(async () => {
      const cell = guide.locator('tr').filter({ hasText: '{{testator_name}}' }).locator('td').nth(3)
      shown = (await cell.count()) ? (await cell.innerText()).trim() : ''
      return shown === name
    }, () => `the guide's sample testator name "${name}" (it shows "${shown}")`)
    const name = (await stored()).testator.full_name
    await tab('Guide').click()
    await sampleShows(name)
    await tab('Wizard').click()
    for (let n = 8; n > 1; n--) {
      await workspace.getByText(`Step ${n} of 8`).waitFor()
      await workspace.getByRole('button', { name: 'Back' }).click()
    }
    await workspace.getByText('Step 1 of 8').waitFor()
    const rename = async (to) => {
      await workspace.getByLabel('Full name').fill(to)
      await waitFor(async () => (await stored()).testator.full_name === to, `the name ${to} to be stored`)
    }
    await rename('Seán Óg Byrne')
    await tab('Guide').click()
    await sampleShows('Seán Óg Byrne')
    await tab('Wizard').click()
    await rename(name)
    return true
  })

  // A second will: the estate of €1,000,000 left by its residuary clause,
  // whose relationships are chosen on the wizard's residuary step.
  const estate = await h.invoke('create_matter', {
    input: { title: 'Will of Síle Byrne', reference: 'WD-2', profile_id: me?.profileId, matter_type: 'will_estate_planning', tool_ids: [TOOL], primary_tool_id: TOOL },
  })
  const willId = estate.value?.id
  const storedWill = async () => (await h.invoke('wd_get_detail', { matterId: willId })).value
  const residueRows = workspace.getByTestId('wd-residue-row')
  const catCard = workspace.getByTestId('wd-cat')

  await h.check('a residue of €1,000,000 in halves to two children is estimated at €66,000.00, each on their own threshold', async () => {
    if (!estate.ok) throw new Error(estate.error)
    // The draft starts at the residuary step with the testator and the estate entered.
    const d = await storedWill()
    const ready = await h.invoke('wd_save_detail', {
      detail: {
        ...d, testator: { ...d.testator, full_name: 'Síle Byrne', address: '2 Strand Road, Sligo' }, marital_status: 'widowed',
        assets: [{ id: 'farmhouse', description: 'House and lands at Strandhill', asset_type: 'property', estimated_value: 1000000 }],
        wizard_state: { ...d.wizard_state, current_step: 'residuary' },
      },
    })
    if (!ready.ok) throw new Error(ready.error)
    await h.goto(`/matters/${willId}/wizard?tool=${TOOL}`)
    await workspace.getByText('Step 5 of 8').waitFor()
    for (const [i, name] of ['Cian Byrne', 'Aoife Byrne'].entries()) {
      await workspace.getByRole('button', { name: 'Add beneficiary' }).click()
      const row = residueRows.nth(i)
      await row.getByLabel(`Beneficiary ${i + 1}`, { exact: true }).fill(name)
      await row.getByLabel('Share').fill('50%')
      await row.getByLabel('Relationship for CAT').selectOption({ label: 'Child, or a child of a deceased child (Group A)' })
    }
    await noAxeFailures('the residuary step')
    await waitFor(async () => (await storedWill()).residuary.tax_groups?.filter((g) => g === 'group_a').length === 2, 'the relationships to be stored', 15_000)
    await tab('Planning').click()
    await catCard.getByTestId('wd-cat-liability').filter({ hasText: /^€66,000\.00$/ }).waitFor()
    for (const name of ['Cian Byrne', 'Aoife Byrne'])
      await catCard.getByTestId('wd-cat-share').filter({ hasText: name }).filter({ hasText: 'Group A' }).filter({ hasText: '€400,000.00' }).locator('td').last().filter({ hasText: /^€33,000\.00$/ }).waitFor()
    await noAxeFailures('the planning tab with the estimate by beneficiary')
    return true
  })

  await h.check('the whole estate left to the spouse is estimated at €0.00', async () => {
    await tab('Wizard').click()
    await workspace.getByText('Step 5 of 8').waitFor()
    await workspace.getByRole('button', { name: 'Remove beneficiary 2' }).click()
    const row = residueRows.first()
    await row.getByLabel('Beneficiary 1', { exact: true }).fill('Tomás Byrne')
    await row.getByLabel('Share').fill('100%')
    await row.getByLabel('Relationship for CAT').selectOption({ label: 'Spouse or civil partner (exempt)' })
    await waitFor(async () => {
      const r = (await storedWill()).residuary
      return r.primary_beneficiaries.length === 1 && r.tax_groups?.[0] === 'spouse_or_civil_partner'
    }, 'the spouse to be stored', 15_000)
    await tab('Planning').click()
    await catCard.getByTestId('wd-cat-liability').filter({ hasText: /^€0\.00$/ }).waitFor()
    await catCard.getByTestId('wd-cat-share').filter({ hasText: 'Tomás Byrne' }).filter({ hasText: 'Exempt' }).waitFor()
    return true
  })

  await h.check('the intestacy comparison names the legal right share only as a will\'s, with its fractions', async () => {
    await tab('Wizard').click()
    for (let step = 5; step > 1; step--) await workspace.getByRole('button', { name: 'Back' }).click()
    await workspace.getByText('Step 1 of 8').waitFor()
    await workspace.getByLabel('Marital status').selectOption('married')
    await workspace.getByRole('switch', { name: 'Married / civil partnership' }).click()
    await workspace.getByLabel('Spouse / partner name').fill('Tomás Byrne')
    await waitFor(async () => (await storedWill()).marital_status === 'married', 'the marital status to be stored', 15_000)
    await tab('Intestacy').click()
    await workspace.getByRole('button', { name: 'Recompute' }).click()
    const table = workspace.getByTestId('wd-intestacy-table')
    await table.getByText('On an intestacy the spouse takes two-thirds where there are children and the whole estate where there are none (Succession Act 1965, s.67). Where there is a will, the spouse has instead a legal right share, which the will cannot take away: one-third of the estate where there are children, one-half where there are none (s.111).').waitFor()
    if (await table.getByText(/may alter this simplified split/).count() !== 0) throw new Error('the legal right share is said to alter an intestacy')
    await noAxeFailures('the intestacy tab of a married testator')
    return true
  })

  await h.check('with two will cases the editor\'s footer generates in the case chosen, with the template chosen', async () => {
    const chosen = (await h.invoke('wd_list_templates', { profileId: me?.profileId })).value.find((t) => t.category === 'letter_of_advice')
    await h.goto(`/tools/${TOOL}`)
    await hubPage.getByTestId('template-row').filter({ hasText: chosen.title }).first().getByRole('button', { pressed: false }).first().click()
    const footer = hubPage.getByTestId('hub-generate-footer')
    await footer.getByLabel('Generate in case').waitFor()
    const cases = await footer.getByLabel('Generate in case').locator('option').allInnerTexts()
    if (JSON.stringify([...cases].sort()) !== JSON.stringify(['Select a case…', 'Will and estate planning (WD-1)', 'Will of Síle Byrne (WD-2)'].sort())) throw new Error(`the cases offered: ${cases.join(', ')}`)
    // The case the list does not put first, so a footer that went to the first case would show.
    const pick = cases[1] === 'Will of Síle Byrne (WD-2)' ? { label: cases[2], id: matterId } : { label: 'Will of Síle Byrne (WD-2)', id: willId }
    await footer.getByLabel('Generate in case').selectOption({ label: pick.label })
    await footer.getByRole('button', { name: 'Open generate workspace' }).click()
    await page.waitForURL((u) => u.hash === `#/matters/${pick.id}/generate?tool=${TOOL}&template=${encodeURIComponent(chosen.id)}`)
    await workspace.getByTestId('wd-generate').locator('[data-testid="template-row"] button[aria-pressed="true"]').filter({ hasText: chosen.title }).first().waitFor()
    return true
  })

  await h.check('the tool page\'s archive finds a document by its text, under its case and time, asked as the signed-in profile', async () => {
    await h.goto(`/tools/${TOOL}`)
    await hubPage.getByRole('tab', { name: 'Archive' }).click()
    const from = calls.sent.length
    await hubPage.getByLabel('Search documents').fill('Codicil QZX')
    const hit = hubPage.getByTestId('wd-archive-hit')
    await hit.filter({ hasText: 'Will and estate planning · ' }).first().waitFor()
    await waitFor(async () => (await hit.count()) === 1, 'the search to narrow the archive to the edited will')
    const asked = calls.sentSince('wd_search_archive', from).map((s) => JSON.parse(s.body)).find((b) => b.filter?.search === 'Codicil QZX')
    if (!asked || asked.viewerProfileId !== me.profileId || asked.viewerIsMaster !== me.isMaster) throw new Error(`the search was asked as ${JSON.stringify(asked)}`)
    return true
  })

  await h.check('the tool page and the settings page show, and the settings save', async () => {
    await h.goto(`/tools/${TOOL}`)
    await page.getByTestId('wd-hub').getByText('Simple will — single testator').first().waitFor()
    const hub = await axeViolations(page, '[data-testid="wd-hub"]')
    if (hub.length) throw new Error(`axe on the tool page: ${hub.join(' | ')}`)
    await h.goto(`/${TOOL}/settings`)
    const settingsPage = page.getByTestId('wd-settings')
    await settingsPage.getByLabel('Default workspace mode').selectOption('mirror')
    await settingsPage.getByRole('button', { name: 'Save settings' }).click()
    await h.toast('Settings saved').waitFor()
    if ((await h.invoke('wd_get_settings', {})).value.default_mode !== 'mirror') throw new Error('the mode was not saved')
    const found = await axeViolations(page, '[data-testid="wd-settings"]')
    if (found.length) throw new Error(`axe on the settings page: ${found.join(' | ')}`)
    return true
  })

  await h.check('a settings save keeps what the page does not show as it was read: the folder, checklist, letterhead and permissions', async () => {
    const before = (await h.invoke('wd_get_settings', {})).value
    const unshown = {
      default_exports_path: path.join(h.workDir, 'will-exports'),
      default_closing_checklist_json: '[{"key":"firm_own_step"}]',
      default_letterhead_mode: 'plain',
      permissions_json: '{"fee_earner":"read"}',
    }
    mkdirSync(unshown.default_exports_path, { recursive: true })
    const put = await h.invoke('wd_save_settings', { settings: { ...before, ...unshown } })
    if (!put.ok) throw new Error(`wd_save_settings: ${put.error}`)
    // Away and back, so the page reads the settings stored just now.
    await h.goto(`/tools/${TOOL}`)
    await h.goto(`/${TOOL}/settings`)
    const settingsPage = page.getByTestId('wd-settings')
    await settingsPage.getByRole('switch', { name: 'Auto-attach to new cases' }).click()
    await settingsPage.getByRole('button', { name: 'Save settings' }).click()
    const after = await waitFor(async () => {
      const s = (await h.invoke('wd_get_settings', {})).value
      return s.auto_attach_to_new_matters !== before.auto_attach_to_new_matters && s
    }, 'the switch saved')
    const changed = Object.keys(unshown).filter((k) => after[k] !== unshown[k])
    if (changed.length) throw new Error(`the save changed ${changed.map((k) => `${k} to ${JSON.stringify(after[k])}`).join(', ')}`)
    return true
  })

  h.recordPageErrors()
})
