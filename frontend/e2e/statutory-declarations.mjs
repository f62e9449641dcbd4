#!/usr/bin/env node
// Browser test of the statutory declarations tool on a fresh data folder: in
// a probate sale the user picks a suggested template, edits its draft with
// the live preview, generates, saves the Word file through the save dialog
// (under the name the title gives), records the execution (its status shows
// on the overview; notes typed while a save answers stay) and finds the
// generation in History; the tool page stars a template and maps a firm Word
// template, a refused save there says its own words alone, and with the one
// case it opens that case's Generate tab;
// the settings page saves (a solicitor saves the jurat and the disclaimer,
// an emptied jurat comes back as the default sentence, only the master lifts
// the archive restriction). Each step checks the back end too. Ends with
// `N passed, N failed`.
//
//   TOLLBRAE_BIN=/path/to/tollbrae node e2e/statutory-declarations.mjs
import { existsSync } from 'node:fs'
import path from 'node:path'
import { writtenBy } from './support/downloads.mjs'
import { writeDocx } from './support/docx.mjs'
import { axeViolations } from './support/axe.mjs'
import { Harness, typeWhileSaveAnswers, waitFor } from './support/harness.mjs'

const h = new Harness('statutory-declarations', { totalLimitMs: 300_000, pageLimitMs: 20_000 })
const TOOL = 'statutory-declarations'
const DEFAULT_JURAT = 'Declared before me by the above-named declarant who is personally known to me.'

await h.main(async () => {
  const page = await h.open()
  await h.skipFirstRun()
  await h.signInSolicitor()
  const missing = await h.commandsMissing(['sda_get_settings', 'sda_save_settings'])
  if (missing.length) {
    h.skip('statutory declarations', `the back end lacks ${missing.join(', ')}`)
    return
  }
  const me = (await h.invoke('get_current_session')).value
  const created = await h.invoke('create_matter', {
    input: { title: 'Sale of Ivy Lodge', reference: 'SD-1', client_name: 'Nóra Ní Bhriain', profile_id: me?.profileId, matter_type: 'probate_estate_sale', tool_ids: [TOOL], primary_tool_id: TOOL },
  })
  h.record('a declarations matter exists', created.ok, created.error ?? '')
  const matterId = created.value?.id
  // The identity template under a title that is no file name as it stands.
  const templates = (await h.invoke('sda_list_templates', { profileId: null })).value
  const identity = templates.find((t) => t.template_key === 'identity_passport')
  await h.invoke('sda_upsert_template', { template: { ...identity, title: 'Stat dec: re/identity (2)' } })
  const workspace = page.getByTestId('sda-workspace')
  const tab = (name) => workspace.getByRole('navigation', { name: 'Tool sections' }).getByRole('link', { name, exact: true })
  const saved = path.join(h.workDir, 'saved', 'identity.docx')
  const dialogs = []
  const detailSaves = []
  page.on('request', (r) => {
    if (r.url().includes('dialog')) dialogs.push(r.postData() ?? '')
    if (r.url().includes('sda_save_detail')) detailSaves.push(r.url())
  })
  let declarationId = null

  await h.check('a suggested template is edited with the live preview and generated', async () => {
    await h.goto(`/matters/${matterId}/overview?tool=${TOOL}`)
    await workspace.getByTestId('sda-overview').waitFor()
    await workspace.getByText('No declarations generated yet.').waitFor()
    await workspace.getByTestId('sda-suggestion').filter({ hasText: 'Stat dec: re/identity (2)' }).getByRole('link', { name: 'Use' }).click()
    const generate = workspace.getByTestId('sda-generate')
    const editor = generate.getByRole('textbox', { name: 'Declaration draft' })
    await editor.getByText('STATUTORY DECLARATION').first().waitFor()
    const frame = generate.locator('iframe')
    await waitFor(async () => ((await frame.getAttribute('srcdoc').catch(() => '')) ?? '').includes('Nóra Ní Bhriain'), 'the preview of the template', 15_000)
    await editor.click()
    await page.keyboard.press('Control+End')
    await page.keyboard.type(' My passport number is PX1234567.')
    await waitFor(async () => ((await frame.getAttribute('srcdoc').catch(() => '')) ?? '').includes('PX1234567'), 'the preview to follow the draft', 15_000)
    await generate.getByRole('button', { name: 'Generate declaration' }).click()
    await h.toast('Declaration generated — export Word or PDF below').waitFor()
    const list = (await h.invoke('sda_list_generated', { matterId })).value
    if (list?.length !== 1 || !list[0].merged_text.includes('PX1234567') || list[0].merged_text.includes('<br>')) throw new Error(JSON.stringify(list))
    // The declarant signs above her own name, below the jurat.
    const text = list[0].merged_text
    const signature = text.indexOf('_________________________\nNóra Ní Bhriain\n')
    if (signature < 0 || text.indexOf(DEFAULT_JURAT) < 0 || text.indexOf(DEFAULT_JURAT) > signature) throw new Error(text)
    declarationId = list[0].id
    // The workspace changes no detail of its own, so it saves none.
    if (detailSaves.length) throw new Error(`the workspace saved its detail ${detailSaves.length} time(s)`)
    await h.shot('sda-generate')
    return true
  })

  await h.check('axe finds nothing on the Generate tab', async () => {
    const found = await axeViolations(page, '[data-testid="sda-generate"]')
    return { pass: found.length === 0, detail: found.join(' | ') }
  })

  await h.check('the Word file is saved under the name its title gives', async () => {
    // The save dialog is the desktop window's, answered by the test.
    await h.actAsWindow()
    await page.reload({ waitUntil: 'domcontentloaded' })
    const generate = workspace.getByTestId('sda-generate')
    await generate.getByRole('textbox', { name: 'Declaration draft' }).waitFor()
    await generate.getByRole('button', { name: 'Generate declaration' }).click()
    await h.toast('Declaration generated — export Word or PDF below').waitFor()
    const box = workspace.getByTestId('sda-generated')
    h.setDialogAnswers([saved])
    dialogs.length = 0
    await box.getByRole('button', { name: 'Save as Word document' }).click()
    await h.toast('Saved to').waitFor()
    if (!dialogs.some((d) => d.includes('Stat_dec_re_identity_2_.docx'))) throw new Error(`dialog asked with ${dialogs.join(' | ')}`)
    if (!existsSync(saved)) throw new Error('no file at the chosen path')
    // The box holds the declaration just generated, the newest of the matter.
    declarationId = (await h.invoke('sda_list_generated', { matterId })).value?.[0]?.id
    return true
  })

  await h.check('the execution is recorded; the declaration shows in History', async () => {
    const form = workspace.getByTestId('sda-generated').getByTestId('sda-execution')
    await form.getByText('Pending signature').first().waitFor()
    await form.getByLabel('Status').selectOption('signed')
    await form.getByLabel('Witness name').fill('Pádraig Ó Sé')
    await form.getByLabel('Date signed').fill('2026-03-05')
    await form.getByRole('button', { name: 'Save execution details' }).click()
    await h.toast('Execution details saved').waitFor()
    const e = (await h.invoke('sda_get_execution', { declarationId })).value
    if (e?.status !== 'signed' || e.witness_name !== 'Pádraig Ó Sé' || e.signed_at !== '2026-03-05T12:00:00Z') throw new Error(JSON.stringify(e))
    await tab('History').click()
    const history = workspace.getByTestId('sda-history')
    await history.getByText(/^Generate — /).first().waitFor()
    await tab('Overview').click()
    await workspace.getByTestId('sda-execution-compact').getByText('Signed by declarant').waitFor()
    return true
  })

  // On a slow machine the save's answer may come after the user has gone on
  // typing: it must not put back the notes they have just replaced.
  await h.check('execution details typed while the save is answering stay on the form and save next', async () => {
    await tab('Archive').click()
    const notes = page.locator(`#sda-x-${declarationId}-notes`)
    const form = workspace.getByTestId('sda-execution').filter({ has: notes })
    const save = form.getByRole('button', { name: 'Save execution details' })
    await h.dismissToasts()
    await typeWhileSaveAnswers(page, 'sda_save_execution', { field: notes, save, sent: 'First note.', typed: 'Second note, typed meanwhile.' })
    await h.toast('Execution details saved').waitFor()
    await waitFor(() => save.isEnabled(), 'the save to end')
    const shown = await notes.inputValue()
    if (shown !== 'Second note, typed meanwhile.') throw new Error(`the notes hold ${JSON.stringify(shown)}`)
    await h.dismissToasts()
    await save.click()
    await waitFor(async () => (await h.invoke('sda_get_execution', { declarationId })).value?.notes === 'Second note, typed meanwhile.', 'the second note to be stored')
    return true
  })

  await h.check('the tool page stars a template and maps a firm Word template', async () => {
    const bank = templates.find((t) => t.template_key === 'bank_mortgage')
    const docx = path.join(h.workDir, 'bank.docx')
    writeDocx(docx, ['Lender: [Lender Name]', 'Borrower: {{client_name}}'])
    const { readFileSync } = await import('node:fs')
    const up = await h.invoke('sda_replace_template_docx', { templateId: bank.id, fileName: 'bank.docx', contentBase64: readFileSync(docx).toString('base64') })
    if (!up.ok) throw new Error(up.error)
    await h.goto(`/tools/${TOOL}`)
    const hub = page.getByTestId('sda-hub')
    await hub.waitFor()
    const row = hub.getByTestId('template-row').filter({ hasText: 'Bank / mortgage lender declaration' })
    await row.getByRole('button', { name: 'Add Bank / mortgage lender declaration to favourites' }).click()
    await waitFor(async () => ((await h.invoke('sda_list_templates', { profileId: me?.profileId })).value ?? []).some((t) => t.id === bank.id && t.is_favourite), 'the star to be stored', 10_000)
    await row.getByRole('button', { name: /Bank \/ mortgage lender declaration/ }).first().click()
    const card = hub.getByTestId('template-editor-panel')
    await card.getByText(/^Firm file on disk:/).waitFor()
    await card.getByLabel('[Lender Name]').selectOption('matter_title')
    await card.getByRole('button', { name: 'Save mapping' }).click()
    await h.toast('Placeholder map saved').waitFor()
    const stored = (await h.invoke('sda_get_template', { templateId: bank.id })).value
    if (stored?.placeholder_map?.['[Lender Name]']?.field_key !== 'matter_title') throw new Error(JSON.stringify(stored?.placeholder_map))
    await h.shot('sda-hub')
    return true
  })

  // The tool page's card words a refused save in its own text alone: the
  // reason the back end answered is not shown.
  await h.check('on the tool page a refused mapping or text save says "Save failed" alone', async () => {
    await h.goto(`/tools/${TOOL}`)
    const hub = page.getByTestId('sda-hub')
    const card = hub.getByTestId('template-editor-panel')
    const open = async (title) => {
      await hub.getByTestId('template-row').filter({ hasText: title }).getByRole('button', { name: title }).first().click()
      await card.getByText(title, { exact: true }).waitFor()
    }
    await open('Bank / mortgage lender declaration')
    await h.expectOwnWordsOnFailure('sda_save_placeholder_map', () => card.getByRole('button', { name: 'Save mapping' }).click(), 'Save failed')
    await open(templates.find((t) => t.template_key === 'company_director').title)
    await h.expectOwnWordsOnFailure('sda_update_template_body', () => card.getByRole('button', { name: 'Save text' }).click(), 'Save failed')
    return true
  })

  // With one case using the tool there is no case to choose: the card opens
  // that case's Generate tab with the template it shows.
  await h.check('on the tool page with its one case, "Open generate workspace" opens that case\'s Generate tab with the template', async () => {
    await h.goto(`/tools/${TOOL}`)
    const hub = page.getByTestId('sda-hub')
    // The footer is judged once the page knows its cases.
    await hub.getByRole('tab', { name: 'Matters' }).click()
    await hub.getByTestId('sd-hub-matter').filter({ hasText: 'Sale of Ivy Lodge' }).waitFor()
    await hub.getByRole('tab', { name: 'Template library' }).click()
    const general = templates.find((t) => t.template_key === 'general_stat_dec')
    await hub.getByTestId('template-row').filter({ hasText: general.title }).getByRole('button', { name: general.title }).first().click()
    const card = hub.getByTestId('template-editor-panel')
    await card.getByText(general.title, { exact: true }).waitFor()
    const open = card.getByRole('button', { name: 'Open generate workspace' })
    await open.waitFor()
    const choices = await card.getByRole('combobox', { name: 'Generate in case' }).count()
    if (choices !== 0) throw new Error('a case to choose is offered beside the one case')
    await open.click()
    await workspace.getByTestId('sda-generate').getByRole('heading', { name: general.title, exact: true }).waitFor()
    const want = `#/matters/${matterId}/generate?tool=${TOOL}&template=${general.id}`
    if (!page.url().endsWith(want)) throw new Error(`opened ${page.url()}, not ${want}`)
    return true
  })

  await h.check('an unknown section opens the Overview; an address naming a template by its key selects it', async () => {
    await h.goto(`/matters/${matterId}/foo?tool=${TOOL}`)
    await workspace.getByTestId('sda-overview').waitFor()
    const general = templates.find((t) => t.template_key === 'general_stat_dec')
    await h.goto(`/matters/${matterId}/generate?tool=${TOOL}&template=general_stat_dec`)
    const generate = workspace.getByTestId('sda-generate')
    await generate.getByRole('heading', { name: general.title, exact: true }).waitFor()
    await generate.getByRole('textbox', { name: 'Declaration draft' }).waitFor()
    return true
  })

  // Emptied, the editor still holds a line break: that is no draft, so the
  // template's own text is used, not an empty declaration.
  await h.check('a draft emptied completely previews and generates the template\'s own text', async () => {
    await h.dismissToasts()
    await h.goto(`/matters/${matterId}/generate?tool=${TOOL}&template=general_stat_dec`)
    const generate = workspace.getByTestId('sda-generate')
    const editor = generate.getByRole('textbox', { name: 'Declaration draft' })
    await editor.getByText('STATUTORY DECLARATION').first().waitFor()
    const frame = generate.locator('iframe')
    await waitFor(async () => ((await frame.getAttribute('srcdoc').catch(() => '')) ?? '').includes('Nóra Ní Bhriain'), 'the preview of the template', 15_000)
    const sent = []
    page.on('request', (r) => { if (/\/invoke\/sda_(preview|generate)_declaration/.test(r.url())) sent.push(JSON.parse(r.postData() ?? '{}')) })
    await editor.click()
    await page.keyboard.press('Control+A')
    await page.keyboard.press('Backspace')
    await waitFor(async () => sent.length > 0, 'the preview of the emptied draft', 15_000)
    if (sent[0].draftHtml !== null) throw new Error(`the preview was sent ${JSON.stringify(sent[0].draftHtml)}`)
    await generate.getByRole('button', { name: 'Generate declaration' }).click()
    await h.toast('Declaration generated — export Word or PDF below').waitFor()
    const generated = sent.find((b) => b.input)
    if (generated?.input.draft_html !== null) throw new Error(`the generation was sent ${JSON.stringify(generated?.input.draft_html)}`)
    const newest = (await h.invoke('sda_list_generated', { matterId })).value?.[0]
    if (!newest?.merged_text.includes('SOLEMNLY AND SINCERELY DECLARE')) throw new Error(`generated: ${JSON.stringify(newest?.merged_text)}`)
    return true
  })

  await h.check('a custom blank titled with spaces alone and emptied is generated as "Custom declaration" from empty text, packed in the ZIP and listed in History', async () => {
    await h.dismissToasts()
    await h.goto(`/matters/${matterId}/generate?tool=${TOOL}`)
    const generate = workspace.getByTestId('sda-generate')
    const previewed = page.waitForResponse((r) => r.url().includes('/invoke/sda_preview_custom_blank'))
    await generate.getByRole('tab', { name: 'Custom blank' }).click()
    // The starting draft's declaration body is the user's to write: the preview warns of what is still open.
    const unresolved = (await (await previewed).json())?.unresolved_placeholders ?? []
    if (!unresolved.includes('{{declaration_body}}')) throw new Error(`unresolved: ${JSON.stringify(unresolved)}`)
    await h.toast(`${unresolved.length} unresolved placeholder(s)`).waitFor()
    await generate.getByLabel('Declaration title').fill('   ')
    // A custom blank has no template text to fall back on: emptied, it is sent as the empty text it holds.
    const sent = []
    page.on('request', (r) => { if (/\/invoke\/sda_(preview|generate)_custom_blank/.test(r.url())) sent.push(JSON.parse(r.postData() ?? '{}')) })
    await generate.getByRole('textbox', { name: 'Custom declaration draft' }).click()
    await page.keyboard.press('Control+A')
    await page.keyboard.press('Backspace')
    await waitFor(async () => sent.length > 0, 'the preview of the emptied draft', 15_000)
    const noText = (html) => typeof html === 'string' && html.replace(/<[^>]*>/g, '').trim() === ''
    if (!noText(sent[0].draftHtml)) throw new Error(`the preview was sent ${JSON.stringify(sent[0].draftHtml)}`)
    await generate.getByRole('button', { name: 'Generate custom declaration' }).click()
    await h.toast('Declaration generated — export Word or PDF below').waitFor()
    const input = sent.find((b) => b.input)?.input
    if (!noText(input?.draft_html) || input.title !== 'Custom declaration') throw new Error(`the generation was sent ${JSON.stringify(input)}`)
    const newest = (await h.invoke('sda_list_generated', { matterId })).value?.[0]
    if (newest?.title !== 'Custom declaration') throw new Error(`newest: ${newest?.title}`)
    await tab('Export').click()
    const exports = workspace.getByTestId('sda-export')
    await exports.getByRole('heading', { name: 'Custom declaration' }).waitFor()
    const [zip] = await writtenBy(page, 'sda_export_bundle', () => exports.getByRole('button', { name: 'Download ZIP bundle' }).click())
    await h.toast('ZIP saved to Declarations_Export.zip').waitFor()
    if (!zip?.endsWith('Declarations_Export.zip') || !existsSync(zip)) throw new Error(`no ZIP at ${zip}`)
    await tab('History').click()
    await workspace.getByTestId('sda-history').getByText(/^Generate Custom Blank — \d{2} [A-Z][a-z]{2,3} \d{4} \d{2}:\d{2}$/).waitFor()
    return true
  })

  await h.check('axe finds nothing on the Overview, Archive, Export, History and Guide tabs', async () => {
    // Each tab is checked once what it reads has been drawn.
    const tabs = [
      ['Overview', 'sda-overview', (t) => t.getByTestId('sda-execution-compact').first()],
      ['Archive', 'sda-archive', (t) => t.getByRole('button', { name: 'Save execution details' }).first()],
      ['Export', 'sda-export', (t) => t.getByRole('heading', { name: 'Custom declaration' }).first()],
      ['History', 'sda-history', (t) => t.locator('li').first()],
      ['Guide', 'sda-guide', (t) => t.locator('table').first()],
    ]
    const found = []
    for (const [name, id, drawn] of tabs) {
      await tab(name).click()
      await drawn(workspace.getByTestId(id)).waitFor()
      for (const v of await axeViolations(page, `[data-testid="${id}"]`)) found.push(`${name}: ${v}`)
    }
    return { pass: found.length === 0, detail: found.join(' | ') }
  })

  const settings = page.getByTestId('sda-settings')
  const stored = async () => (await h.invoke('sda_get_settings')).value

  await h.check('the settings page saves the jurat and the disclaimer', async () => {
    await h.goto(`/${TOOL}/settings`)
    await settings.waitFor()
    const jurat = settings.getByLabel('Default jurat text')
    if ((await jurat.inputValue()) !== DEFAULT_JURAT) throw new Error(`jurat ${await jurat.inputValue()}`)
    await settings.getByText('Affidavits are sworn and always use “Sworn before me by the above-named deponent who is personally known to me.”').waitFor()
    await jurat.fill('Declared before me at Galway.')
    await settings.getByLabel('Disclaimer text').fill('Review every declaration before it is sworn.')
    await settings.getByText('Review every declaration before it is sworn.').first().waitFor()
    await settings.getByRole('switch', { name: 'Auto-attach to new cases' }).click()
    await settings.getByRole('button', { name: 'Save settings' }).click()
    await h.toast('Settings saved').waitFor()
    const s = await stored()
    if (s.default_jurat_text !== 'Declared before me at Galway.' || s.disclaimer_text !== 'Review every declaration before it is sworn.' || s.auto_attach_to_new_matters !== false)
      throw new Error(JSON.stringify(s))
    await h.shot('sda-settings')
    return true
  })

  await h.check('an emptied jurat reads back as the default sentence', async () => {
    const jurat = settings.getByLabel('Default jurat text')
    await jurat.fill('')
    await settings.getByRole('button', { name: 'Save settings' }).click()
    await h.toast('Settings saved').waitFor()
    await page.waitForFunction((text) => document.querySelector('#sda-s-jurat')?.value === text, DEFAULT_JURAT)
    if ((await stored()).default_jurat_text !== DEFAULT_JURAT) throw new Error('the jurat did not fall back')
    return true
  })

  await h.check('a solicitor cannot lift the archive restriction, the master can', async () => {
    const sw = settings.getByRole('switch', { name: 'Restrict archive by profile' })
    if (!(await sw.isDisabled())) throw new Error('a solicitor may flip the restriction')
    const s = await stored()
    const refused = await h.invoke('sda_save_settings', { settings: { ...s, restrict_archive_by_profile: false } })
    if (refused.ok || !/Master access is required/.test(refused.error ?? '')) throw new Error(JSON.stringify(refused))
    await page.getByRole('button', { name: 'Switch profile' }).click()
    await h.signInMaster()
    await h.goto(`/${TOOL}/settings`)
    await settings.getByRole('switch', { name: 'Restrict archive by profile' }).click()
    await settings.getByRole('button', { name: 'Save settings' }).click()
    await h.toast('Settings saved').waitFor()
    if ((await stored()).restrict_archive_by_profile !== false) throw new Error('the restriction was not lifted')
    return true
  })

  h.recordPageErrors()
})
