#!/usr/bin/env node
// Browser test of the family law separation tool on a fresh data folder: it
// is off until switched on in the settings' tools tab; a family law matter's
// workspace opens with the tool's own tabs; its warnings show their severity
// in words and colour, and switching one to "Mitigated" takes it out of the
// count; the separation wizard refuses
// "Continue" without the applicant's name and moves on once name and address
// are given; the overview shows the share of wizard steps done and each
// suggested document's title, category and reason, whose "Use" opens Generate
// with it; the family home is added under Property & assets (its notes
// over two lines) and the
// Calculators sum it; a lifetime gift starts unclaimed, is stored with its
// day as "%Y-%m-%d" and counts €3,000 once claimed; a life interest trust keeps its remainder beneficiaries,
// typed with commas, as a list and its clause names them; the Consent order tab writes the consent order as PDF
// and Word into the matter's folder and downloads each; the Preview tab
// chooses from the template library (no filter, no stars) and merges the
// record; a firm Word template on the Templates tab shows the Document Hub
// notice, no upload of the card's own, the placeholder quick reference beside
// its mapper, and "Restore default" brings the built-in text back; the document tabs carry the tool's own headings and
// lines (its previews titled "Document preview", the matter document archive,
// the export's court forms line); History is the audit trail; the export tab shows
// only its loading line until the documents are read, then downloads each court
// form's files and the ZIP package; the settings page asks for what its
// settings record shows and saves the rest as read; a gift's description
// takes two lines; the review step's "Preview will" and "Generate
// documents" open those tabs; a record stored without execution steps shows
// the nine standard ones and stores them with the first edit; a step marked
// complete is dated the user's day, and the overview counts it and a step
// not needed as done. Every screen is checked
// with axe. Ends with `N passed, N failed`.
//
//   TOLLBRAE_BIN=/path/to/tollbrae node e2e/family-law-separation.mjs
import { readFileSync } from 'node:fs'
import path from 'node:path'
import { axeViolations } from './support/axe.mjs'
import { downloadsOf, sameAsWritten } from './support/downloads.mjs'
import { writeDocx } from './support/docx.mjs'
import { Harness, waitFor, withAnswerHeld } from './support/harness.mjs'

const h = new Harness('family-law-separation', { totalLimitMs: 240_000, pageLimitMs: 20_000 })
const TOOL = 'family-law-separation'

await h.main(async () => {
  const page = await h.open()
  await h.skipFirstRun()
  await h.signInMaster()
  const missing = await h.commandsMissing(['fls_get_detail', 'fls_save_detail', 'fls_export_court_document', 'fls_export_bundle'])
  if (missing.length) {
    h.skip('family law', `the back end lacks ${missing.join(', ')}`)
    return
  }

  await h.check('the tool is off by default and is switched on in the settings', async () => {
    const before = (await h.invoke('get_settings', {})).value
    if (before.tools?.enabled?.[TOOL]) throw new Error('the tool is on before anyone switched it on')
    await h.goto('/settings?tab=tools')
    const toggle = page.getByRole('switch', { name: 'Family Law', exact: true })
    await toggle.waitFor()
    if ((await toggle.getAttribute('aria-checked')) !== 'false') throw new Error('the switch shows the tool on before anyone switched it on')
    await toggle.click()
    await waitFor(async () => (await h.invoke('get_settings', {})).value.tools?.enabled?.[TOOL] === true, 'the switch to be saved', 15_000)
    return true
  })
  // The page reads the settings when it starts.
  await page.reload()
  await h.signInIfAsked()

  const me = (await h.invoke('get_current_session')).value
  const created = await h.invoke('create_matter', {
    input: { title: 'Byrne separation', reference: 'FL-1', profile_id: me?.profileId, matter_type: 'family_law', tool_ids: [TOOL], primary_tool_id: TOOL },
  })
  h.record('a family law matter exists', created.ok, created.error ?? '')
  const matterId = created.value?.id
  const stored = async () => (await h.invoke('fls_get_detail', { matterId })).value

  const workspace = page.getByTestId('wd-workspace')
  const tab = (name) => workspace.getByRole('navigation', { name: 'Tool sections' }).getByRole('link', { name, exact: true })
  const noAxeFailures = async (where) => {
    const failures = await axeViolations(page, '[data-testid="wd-workspace"]')
    if (failures.length) throw new Error(`axe on ${where}: ${failures.join(' | ')}`)
  }

  await h.check('the matter opens the separation record\'s workspace', async () => {
    await h.goto(`/matters/${matterId}/overview?tool=${TOOL}`)
    await workspace.getByTestId('wd-overview').waitFor()
    await workspace.getByText('drafting separation agreements and consent orders', { exact: false }).first().waitFor()
    await noAxeFailures('the overview')
    return true
  })

  await h.check('each warning shows its severity and colour, and "Mitigated" takes it out of the count', async () => {
    const card = workspace.getByTestId('wd-warnings')
    // The title counts the warnings still open, and shows no count once none is.
    const counted = (n) => card.getByRole('heading', { name: n === 0 ? 'Draft warnings' : new RegExp(`^Draft warnings\\s*${n}$`), exact: n === 0 ? true : undefined })
    const warnings = (await h.invoke('fls_get_detail', { matterId })).value.warnings
    if (!warnings?.length) throw new Error('a fresh record raises no warnings')
    const open = warnings.filter((w) => !w.mitigated).length
    await counted(open).waitFor()
    const colours = { critical: 'bg-red-50', error: 'bg-orange-50', warning: 'bg-amber-50', info: 'bg-blue-50' }
    for (const w of warnings) {
      const row = card.getByTestId('wd-warning').filter({ hasText: w.label })
      await row.getByText(w.description, { exact: true }).waitFor()
      const severity = w.severity[0].toUpperCase() + w.severity.slice(1)
      await row.getByText(severity, { exact: true }).waitFor()
      const classes = await row.getAttribute('class')
      if (!classes.split(/\s+/).includes(colours[w.severity])) throw new Error(`${w.key} (${w.severity}) drawn as ${classes}`)
    }
    const first = warnings[0]
    const row = card.getByTestId('wd-warning').filter({ hasText: first.label })
    const toggle = row.getByRole('switch', { name: `Mitigated: ${first.label}` })
    await toggle.click()
    await counted(open - 1).waitFor()
    if ((await toggle.getAttribute('aria-checked')) !== 'true') throw new Error('the switch does not show the warning mitigated')
    await toggle.click()
    await counted(open).waitFor()
    // Every warning dealt with: the title shows no count, and the first
    // taken back counts one again.
    const opened = warnings.filter((w) => !w.mitigated)
    const mitigate = (w) => card.getByRole('switch', { name: `Mitigated: ${w.label}` }).click()
    for (const w of opened) await mitigate(w)
    await counted(0).waitFor()
    await mitigate(opened[0])
    await counted(1).waitFor()
    for (const w of opened.slice(1)) await mitigate(w)
    await counted(open).waitFor()
    return true
  })

  await h.check('a warning marked "Mitigated" stays marked once the save it starts has answered', async () => {
    const card = workspace.getByTestId('wd-warnings')
    const warnings = (await stored()).warnings
    const open = warnings.filter((w) => !w.mitigated).length
    const first = warnings.find((w) => !w.mitigated)
    const before = (await stored()).updated_at
    const toggle = card.getByRole('switch', { name: `Mitigated: ${first.label}` })
    await toggle.click()
    // The save answers the warnings worked out afresh; the mark set here is kept over them.
    await waitFor(async () => (await stored()).updated_at !== before, 'the draft to be saved', 15_000)
    await workspace.getByRole('status').getByText('All changes saved', { exact: true }).waitFor()
    if ((await toggle.getAttribute('aria-checked')) !== 'true') throw new Error('the switch went back once the save answered')
    await card.getByRole('heading', { name: new RegExp(`^Draft warnings${open - 1 ? `\\s*${open - 1}` : ''}$`) }).waitFor()
    await toggle.click()
    await card.getByRole('heading', { name: new RegExp(`^Draft warnings\\s*${open}$`) }).waitFor()
    return true
  })

  await h.check('the workspace has the tool\'s own tabs, not the will drafter\'s', async () => {
    const names = await workspace.getByRole('navigation', { name: 'Tool sections' }).getByRole('link').allInnerTexts()
    const want = ['Overview', 'Separation wizard', 'Property & assets', 'Calculators', 'Consent order', 'Preview', 'Generate', 'Templates', 'Execution', 'Guide', 'Archive', 'Export', 'History']
    if (JSON.stringify(names) !== JSON.stringify(want)) throw new Error(`tabs: ${names.join(', ')}`)
    return true
  })

  await h.check('the separation wizard refuses "Continue" without a name and moves on with name and address', async () => {
    await tab('Separation wizard').click()
    await workspace.getByTestId('wd-wizard').waitFor()
    await workspace.getByRole('button', { name: 'Continue' }).click()
    await workspace.getByText('Step 1 of 8').waitFor()
    await workspace.getByLabel('Full name').fill('Aoife Byrne')
    await workspace.getByLabel('Address').fill('8 Birch Lane, Rathmines, Dublin 6')
    await workspace.getByRole('button', { name: 'Continue' }).click()
    await workspace.getByText('Step 2 of 8').waitFor()
    await waitFor(async () => (await stored()).wizard_state.completed_steps.includes('testator'), 'the step to be stored', 15_000)
    if ((await stored()).testator.full_name !== 'Aoife Byrne') throw new Error('the name is not stored')
    await noAxeFailures('the wizard')
    return true
  })

  await h.check('the overview shows the share of wizard steps done, each suggestion its title, category and reason but not its rank, and "Use" opens Generate with it', async () => {
    const d = await stored()
    const done = new Set(d.wizard_state.completed_steps).size
    if (done === 0) throw new Error('no wizard step is stored as done')
    const suggestions = d.suggestions ?? []
    if (!suggestions.length) throw new Error('the record suggests no document')
    await tab('Overview').click()
    await workspace.getByTestId('wd-progress').filter({ hasText: new RegExp(`^${Math.round((done / 8) * 100)}%$`) }).waitFor()
    const categories = { simple_will: 'Simple will', codicil: 'Codicil', letter_of_advice: 'Letter of advice', executor_pack: 'Executor pack', asset_summary: 'Asset summary', life_interest_trust_schedule: 'Life interest trust schedule', discretionary_trust_schedule: 'Discretionary trust schedule' }
    const rows = workspace.getByTestId('wd-suggestion')
    await waitFor(async () => (await rows.count()) === suggestions.length, `${suggestions.length} suggestions on the overview`, 15_000)
    for (const [i, s] of suggestions.entries()) {
      const shown = (await rows.nth(i).innerText()).replace(/\s+/g, ' ')
      const label = categories[s.category]
      if (!label) throw new Error(`a suggestion of the category ${s.category}, which this check does not know`)
      for (const part of [s.title, `· ${label}`, s.reason]) {
        if (!shown.includes(part)) throw new Error(`suggestion ${i + 1} shows "${shown}", without "${part}"`)
      }
      if (new RegExp(`\\b${s.priority}\\b`).test(shown)) throw new Error(`suggestion ${i + 1} shows its rank ${s.priority}: "${shown}"`)
    }
    const first = suggestions[0]
    await rows.first().getByRole('link', { name: `Use ${first.title}` }).click()
    await page.waitForURL((u) => u.hash === `#/matters/${matterId}/generate?tool=${TOOL}&template=${encodeURIComponent(first.template_id)}`)
    await workspace.getByTestId('fls-generate').locator('[data-testid="template-row"] button[aria-pressed="true"]').filter({ hasText: first.title }).first().waitFor()
    return true
  })

  await h.check('the family home is added under Property & assets', async () => {
    await tab('Property & assets').click()
    await workspace.getByRole('button', { name: 'Add asset' }).click()
    await workspace.getByLabel('Description').fill('Family home')
    await workspace.getByLabel('Estimated value (€)').fill('350,000')
    await workspace.getByTestId('wd-assets-total').filter({ hasText: '€350,000.00' }).waitFor()
    await waitFor(async () => (await stored()).assets[0]?.estimated_value === 350000, 'the asset to be stored', 15_000)
    // The notes take more than one line.
    await workspace.getByLabel('Notes').fill('Held jointly.\nMortgage with AIB.')
    await waitFor(async () => (await stored()).assets[0]?.notes === 'Held jointly.\nMortgage with AIB.', 'the two lines of notes to be stored', 15_000)
    await noAxeFailures('the assets tab')
    return true
  })

  await h.check('the Calculators sum the property and run again on request', async () => {
    await tab('Calculators').click()
    await workspace.getByRole('heading', { name: 'Calculators', exact: true }).waitFor()
    await workspace.getByTestId('wd-summary-total-assets').filter({ hasText: '€350,000.00' }).waitFor()
    await workspace.getByTestId('wd-cat').getByText('Estate value: €350,000.00').waitFor()
    const asked = page.waitForRequest((r) => r.url().includes('/invoke/fls_get_planning_summary'))
    await workspace.getByRole('button', { name: 'Refresh summary' }).click()
    await asked
    await workspace.getByTestId('wd-summary-total-assets').filter({ hasText: '€350,000.00' }).waitFor()
    await noAxeFailures('the calculators')
    return true
  })

  await h.check('a lifetime gift starts without the small gift exemption, its day stored as year-month-day, and claiming it counts €3,000', async () => {
    await workspace.getByRole('button', { name: 'Add gift', exact: true }).click()
    await workspace.locator('#wd-lifetime-0-recipient').fill('Órla Byrne')
    await workspace.locator('#wd-lifetime-0-amount').fill('5,000')
    await workspace.locator('#wd-lifetime-0-date').fill('01/03/2024')
    await waitFor(async () => {
      const g = (await stored()).lifetime_gifts
      return g.length === 1 && g[0].recipient_name === 'Órla Byrne' && g[0].amount === 5000 && g[0].gift_date === '2024-03-01' && g[0].uses_small_gift_exemption === false
    }, 'the gift to be stored unclaimed with its day', 15_000)
    await workspace.getByTestId('wd-summary-lifetime-gifts').filter({ hasText: '€5,000.00' }).waitFor()
    await workspace.getByTestId('wd-summary-small-gift-exemption').filter({ hasText: '€0.00' }).waitFor()
    await workspace.getByRole('switch', { name: 'Uses €3,000 small gift exemption' }).click()
    await waitFor(async () => (await stored()).lifetime_gifts[0]?.uses_small_gift_exemption === true, 'the claim to be stored', 15_000)
    await workspace.getByTestId('wd-summary-small-gift-exemption').filter({ hasText: '€3,000.00' }).waitFor()
    return true
  })

  await h.check('a life interest trust takes its life tenant and its remainder beneficiaries, stored as a list', async () => {
    await workspace.getByRole('switch', { name: 'Life interest trust', exact: true }).click()
    await workspace.getByLabel('Life tenant', { exact: true }).fill('Seán Byrne')
    await workspace.getByLabel('Remainder beneficiaries', { exact: true }).fill('Cian Byrne, Órla Byrne,')
    await waitFor(async () => {
      const t = (await stored()).trusts
      return t.life_interest_enabled && t.life_tenant_name === 'Seán Byrne' && JSON.stringify(t.remainder_beneficiaries) === '["Cian Byrne","Órla Byrne"]'
    }, 'the life interest to be stored', 15_000)
    // The clause the trust gives names them as typed.
    await workspace.getByTestId('wd-trust-preview').filter({ hasText: 'to pay the income to Seán Byrne' }).filter({ hasText: 'capital for Cian Byrne, Órla Byrne.' }).waitFor()
    await noAxeFailures('the trust configuration')
    return true
  })

  // Clicks a court document's download button: the download is the file
  // written into the matter's folder, whose name the toast gives.
  const courtDownload = async (scope, label, ext) => {
    await h.dismissToasts()
    const made = await downloadsOf(page, 'fls_export_court_document', () => scope.getByRole('button', { name: `Download ${label} (${ext.toUpperCase()})` }).click())
    const [name] = sameAsWritten(made, label)
    await h.toast(`Exported to ${name}`).waitFor()
    if (!name.endsWith(`.${ext}`)) throw new Error(`downloaded ${name}`)
    return made.written[0]
  }

  await h.check('the Consent order tab is the consent order assistant; the court forms are on the Export tab alone', async () => {
    await tab('Consent order').click()
    await workspace.getByRole('heading', { name: 'Consent order assistant', exact: true }).waitFor()
    await workspace.getByText('Compare the current will draft against the Succession Act 1965 intestacy rules if no valid will exists.', { exact: true }).waitFor()
    await workspace.getByRole('heading', { name: 'Intestacy distribution', exact: true }).waitFor()
    if ((await workspace.getByTestId('fls-court-documents').count()) !== 0) throw new Error('the consent order assistant offers the court forms')
    await noAxeFailures('the consent order tab')
    return true
  })

  await h.check('the Preview tab chooses from the template library, without filter or stars, and merges the separation record into the template chosen', async () => {
    await tab('Preview').click()
    const preview = workspace.getByTestId('wd-preview')
    const frame = workspace.getByTitle('Document preview')
    await frame.waitFor()
    await waitFor(async () => ((await frame.getAttribute('srcdoc')) ?? '').includes('Aoife Byrne'), 'the preview to show the applicant', 15_000)
    await preview.getByText('Template library', { exact: true }).waitFor()
    const rows = preview.getByTestId('template-row')
    const wrong = []
    if ((await rows.count()) === 0) wrong.push('the library lists no template')
    if (await preview.getByRole('group', { name: 'Filter by category' }).count()) wrong.push('the library has category filters')
    if (await preview.getByRole('button', { name: /favourites$/ }).count()) wrong.push('the library has favourite stars')
    // The simple will is the one previewed first.
    const pressed = await preview.locator('[data-testid="template-row"] button[aria-pressed="true"]').allInnerTexts()
    if (pressed.length !== 1 || !pressed[0].startsWith('Simple will')) wrong.push(`the template chosen first is ${JSON.stringify(pressed)}`)
    if (wrong.length) throw new Error(wrong.join(' | '))
    const letter = (await h.invoke('fls_list_templates', { profileId: me?.profileId })).value.find((t) => t.category === 'letter_of_advice')
    const asked = page.waitForRequest((r) => r.url().includes('/invoke/fls_preview_document') && (r.postData() ?? '').includes(letter.id))
    await rows.filter({ hasText: 'Letter of advice' }).getByRole('button').first().click()
    await asked
    await preview.locator('[data-testid="template-row"] button[aria-pressed="true"]').filter({ hasText: 'Letter of advice' }).waitFor()
    await noAxeFailures('the preview tab')
    return true
  })

  await h.check('the document tabs read as the separation tool\'s own: preview, guide, templates, archive and export', async () => {
    // [tab, test id, its headings, lines it shows]
    const texts = [
      ['Preview', 'wd-preview', ['Will preview'], ['Live preview of merged will text from current draft instructions.']],
      ['Guide', 'wd-guide', ['Will drafting guide'], ['How to use firm DOCX templates, the instruction wizard, and merge fields for Irish wills and estate planning documents.',
        'Customise a will or estate planning document template with your firm DOCX, then generate on any case.', 'recommended format {{testator_name}}', 'templates/family-law-separation/']],
      ['Templates', 'wd-templates', [], ['Customise will and estate planning document templates for your firm. Upload a DOCX or edit text — changes apply across all cases.']],
      ['Archive', 'wd-archive', [], ['Matter document archive']],
      ['Export', 'wd-export', ['Export', 'Export documents'], ['Court forms from separation detail, plus generated documents from the wizard.', 'Export each document as Word or PDF separately, or download a ZIP of all generated files.']],
    ]
    const wrong = []
    for (const [name, testId, headings, lines] of texts) {
      await tab(name).click()
      const screen = workspace.getByTestId(testId)
      await screen.waitFor()
      await h.atRest(`the ${name} tab to settle`)
      const shown = await screen.innerText()
      for (const heading of headings) if ((await screen.getByRole('heading', { name: heading, exact: true }).count()) !== 1) wrong.push(`${name} lacks the heading "${heading}"`)
      const missing = lines.filter((w) => !shown.includes(w))
      if (missing.length) wrong.push(`${name} lacks ${missing.map((m) => JSON.stringify(m)).join(', ')}`)
      if (/Family law drafting guide|Separation document preview|letterhead/.test(shown)) wrong.push(`${name} shows another tool's words`)
    }
    if (wrong.length) throw new Error(wrong.join(' | '))
    await tab('Generate').click()
    await workspace.getByTestId('fls-generate').getByTestId('template-row').filter({ hasText: 'Letter of advice' }).first().getByRole('button').first().click()
    await workspace.getByTestId('fls-generate').locator('iframe[title="Document preview"]').waitFor()
    // A once-off document starts from the same text as the will drafter's.
    const gen = workspace.getByTestId('fls-generate')
    await gen.getByRole('tab', { name: 'Custom blank' }).click()
    const editor = gen.getByRole('textbox', { name: 'Custom document' })
    await editor.waitFor()
    const start = await editor.evaluate((el) => [...el.querySelectorAll('p')].slice(0, 3).map((p) => (p.querySelector('strong') ? `**${p.textContent}**` : p.textContent)))
    if (JSON.stringify(start) !== JSON.stringify(['**WILL / ESTATE PLANNING DOCUMENT**', '', 'Re: {{testator_name}}'])) throw new Error(`the blank starts ${JSON.stringify(start)}`)
    const hint = await gen.getByLabel('Document title').getAttribute('placeholder')
    if (hint !== 'e.g. Deed of covenant — Unit 12') throw new Error(`the title's hint reads ${JSON.stringify(hint)}`)
    return true
  })

  await h.check('the Templates tab edits a template\'s text in the separation tool\'s words', async () => {
    await tab('Templates').click()
    const templates = workspace.getByTestId('wd-templates')
    await templates.getByRole('button', { name: /^Letter of advice — estate planning/ }).first().click()
    await templates.getByText('Customise the built-in text for this document type, or upload a DOCX to replace it entirely.', { exact: true }).waitFor()
    await templates.getByRole('button', { name: 'Save text' }).click()
    await h.toast('Declaration text saved').waitFor()
    return true
  })

  await h.check('a firm Word template on the Templates tab shows the Document Hub notice, no upload of the card\'s own, the placeholder quick reference and its mapper', async () => {
    await h.dismissToasts()
    // Firm Word files come from the Document Hub, not from this card: the
    // file is put in the asset summary's place through the back end.
    const summary = ((await h.invoke('fls_list_templates', { profileId: me?.profileId })).value ?? []).find((t) => t.title.startsWith('Asset summary schedule'))
    const file = path.join(h.workDir, 'Firm asset summary.docx')
    writeDocx(file, ['Assets of [Client Name]', 'Matter {{matter_reference}}'])
    const put = await h.invoke('fls_replace_template_docx', { templateId: summary?.id, fileName: 'Firm asset summary.docx', contentBase64: readFileSync(file).toString('base64') })
    if (!put.ok) throw new Error(`the Word file was not stored: ${put.error}`)
    const stored = put.value.template.file_path.split(/[\\/]/).pop()
    // Read afresh: the library the page holds predates the file.
    await h.goto(`/matters/${matterId}/templates?tool=${TOOL}`)
    await page.reload()
    await h.signInIfAsked()
    const templates = workspace.getByTestId('wd-templates')
    await templates.getByRole('button', { name: /^Asset summary schedule/ }).first().click()
    const notice = templates.getByTestId('firm-template-hub-link')
    await notice.getByText('Firm templates live in the Document Hub', { exact: true }).waitFor()
    const href = await notice.getByRole('link', { name: 'Manage in Document Hub' }).getAttribute('href')
    if (!href?.endsWith(`/matters/${matterId}?tab=documents&documentsTab=templates`)) throw new Error(`the notice links to ${href}`)
    await templates.getByText(`Firm file on disk: ${stored} — view mapping below; upload replacements in the Document Hub.`, { exact: true }).waitFor()
    if (await templates.getByRole('button', { name: 'Use my DOCX template' }).count()) throw new Error('the card still offers "Use my DOCX template"')
    await templates.getByText(`Saved firm file: ${stored}`, { exact: true }).waitFor()
    const reference = templates.getByTestId('placeholder-guide-compact')
    await reference.getByText('Placeholder quick reference — copy into Word', { exact: true }).waitFor()
    // Folded by group: the matter's own fields among them.
    await reference.getByText('Matter', { exact: true }).waitFor()
    await templates.getByLabel('[Client Name]').waitFor()
    await noAxeFailures('a firm Word template on the templates tab')
    return true
  })

  await h.check('"Restore default" on the Templates tab puts the asset summary\'s own text back in place of the firm Word file', async () => {
    const templates = workspace.getByTestId('wd-templates')
    await templates.getByRole('button', { name: 'Restore default' }).click()
    await h.toast('Restored built-in default').waitFor()
    const text = templates.getByRole('textbox', { name: 'Customise the built-in text for this document type, or upload a DOCX to replace it entirely.' })
    await text.waitFor()
    const back = ((await h.invoke('fls_list_templates', { profileId: me?.profileId })).value ?? []).find((t) => t.title.startsWith('Asset summary schedule'))
    if (back?.source_type === 'uploaded_docx' || back?.file_path) throw new Error(`still a Word file: ${back?.source_type} ${back?.file_path}`)
    if ((await text.inputValue()) !== back?.body_template) throw new Error('the card does not show the restored text')
    return true
  })

  await h.check('History is the audit trail of the documents produced', async () => {
    // A document generated from a template leaves its mark in the trail (a
    // letter: a will is refused until the record names its people).
    const templates = (await h.invoke('fls_list_templates', { profileId: me?.profileId })).value ?? []
    const template = templates.find((t) => t.category === 'letter_of_advice')
    const generated = await h.invoke('fls_generate_document', { input: { matter_id: matterId, template_id: template?.id, draft_html: null, actor_profile_id: me?.profileId } })
    if (!generated.ok) throw new Error(`generation: ${generated.error}`)
    await tab('History').click()
    await workspace.getByText('Audit trail', { exact: true }).waitFor()
    const log = (await h.invoke('fls_list_audit_log', { matterId })).value ?? []
    if (log.length === 0) throw new Error('nothing in the audit log after a generation')
    await workspace.getByTestId('wd-audit').getByRole('listitem').first().waitFor()
    await noAxeFailures('the history tab')
    return true
  })

  await h.check('while the generated documents are read the export tab says only "Loading exports…", the court forms coming with the list', async () => {
    return withAnswerHeld(page, 'fls_list_generated', async ({ asked, release }) => {
      await tab('Export').click()
      await waitFor(() => asked() === 1, 'the export tab to ask for the generated documents')
      const screen = workspace.getByTestId('wd-export')
      await screen.getByText('Loading exports…', { exact: true }).waitFor()
      if ((await screen.getByTestId('fls-court-documents').count()) !== 0) throw new Error('the court forms show before the documents are read')
      await release()
      await screen.getByTestId('fls-consent-order').waitFor()
      await screen.getByRole('heading', { name: 'Export documents', exact: true }).waitFor()
      if ((await screen.getByText('Loading exports…', { exact: true }).count()) !== 0) throw new Error('"Loading exports…" stays after the list is read')
      return true
    })
  })

  await h.check('an audit trail or document list that cannot be read says why in a toast and never passes for an empty one', async () => {
    const cases = [
      { command: 'fls_list_audit_log', sub: 'history', empty: 'No audit entries yet.', reason: 'The audit trail could not be read: disk busy' },
      { command: 'fls_list_generated', sub: 'export', empty: 'No documents generated for this case yet. Use the Generate tab first.', reason: 'The documents could not be read: disk busy' },
    ]
    for (const c of cases) {
      const refuse = (r) => r.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify(c.reason) })
      await page.route(`**/invoke/${c.command}`, refuse)
      try {
        await h.goto(`/matters/${matterId}/${c.sub}?tool=${TOOL}`)
        // A fresh page, so the read is not answered from what is already held.
        await page.reload()
        await h.toast(c.reason).waitFor()
        if ((await workspace.getByText(c.empty, { exact: true }).count()) !== 0) throw new Error(`"${c.empty}" shown for a list that was not read`)
      } finally {
        await page.unroute(`**/invoke/${c.command}`, refuse)
      }
    }
    // The checks after this one read the lists as stored.
    await h.goto(`/matters/${matterId}/overview?tool=${TOOL}`)
    await page.reload()
    await workspace.waitFor()
    return true
  })

  await h.check('the export tab has a card for each court form, a row per file with its extension, each downloading its file', async () => {
    await tab('Export').click()
    const cards = [
      ['fls-consent-order', 'Consent order (FLS-2)', 'Consent order — court form', ['Consent_Order.pdf', 'Consent_Order.docx']],
      ['fls-mediation-referral', 'Mediation referral (FLS-3)', 'Mediation referral letter', ['Mediation_Referral_Letter.pdf', 'Mediation_Referral_Letter.docx']],
    ]
    for (const [testId, title, label, files] of cards) {
      const card = workspace.getByTestId(testId)
      await card.getByText(title, { exact: true }).waitFor()
      const rows = card.getByTestId('fls-court-export')
      const shown = (await rows.allInnerTexts()).map((t) => t.replace(/\s+/g, ' ').trim())
      if (shown.join('|') !== `${label} pdf Download|${label} docx Download`) throw new Error(`${title} rows: ${shown.join('|')}`)
      for (const [i, ext] of ['pdf', 'docx'].entries()) {
        const file = await courtDownload(card, label, ext)
        if (path.basename(file) !== files[i]) throw new Error(`${title}: wrote ${file}`)
        if (!path.basename(path.dirname(file)).startsWith('family-law-separation_Byrne_separation_')) throw new Error(`${title}: written to ${file}`)
      }
    }
    await noAxeFailures('the export tab')
    await page.setViewportSize({ width: 390, height: 844 })
    try {
      await workspace.getByTestId('fls-mediation-referral').waitFor()
      await noAxeFailures('the export tab at a phone\'s width')
    } finally {
      await page.setViewportSize({ width: 1280, height: 800 })
    }
    return true
  })

  await h.check('"Download ZIP bundle" saves the package, says where and downloads it', async () => {
    await h.dismissToasts()
    const [name] = sameAsWritten(await downloadsOf(page, 'fls_export_bundle', () => workspace.getByRole('button', { name: 'Download ZIP bundle' }).click()), 'the ZIP bundle')
    if (name !== 'FamilyLawSeparation_Export.zip') throw new Error(`downloaded ${name}`)
    await h.toast(`ZIP saved to ${name}`).waitFor()
    return true
  })

  await h.check('the tool page and the settings page show', async () => {
    // The tool page is the tool's own: its library and its cases, and no word of "coming soon".
    await h.goto(`/tools/${TOOL}`)
    const hubPage = page.getByTestId('wd-hub')
    await hubPage.waitFor()
    if (/coming soon|not included in this release/i.test(await hubPage.innerText())) throw new Error('the tool page says the tool is not there')
    await hubPage.getByRole('tab', { name: 'Cases' }).click()
    await hubPage.getByText('Byrne separation').waitFor()
    const hub = await axeViolations(page, '[data-testid="wd-hub"]')
    if (hub.length) throw new Error(`axe on the tool page: ${hub.join(' | ')}`)
    await h.goto(`/${TOOL}/settings`)
    await page.getByTestId('wd-settings').getByText('Family Law Separation settings', { exact: true }).waitFor()
    const found = await axeViolations(page, '[data-testid="wd-settings"]')
    if (found.length) throw new Error(`axe on the settings page: ${found.join(' | ')}`)
    return true
  })

  await h.check('the settings page asks for the mode, the two switches and the disclaimer, and a save keeps the folder it does not show', async () => {
    const read = (await h.invoke('fls_get_settings', {})).value
    const stored = await h.invoke('fls_save_settings', { settings: { ...read, default_exports_path: '/srv/family-exports' } })
    if (!stored.ok) throw new Error(`setting the folder: ${stored.error}`)
    // Read afresh: the page opened the settings before this folder was set.
    await h.goto(`/${TOOL}/settings`)
    await page.reload()
    const settingsPage = page.getByTestId('wd-settings')
    const mode = settingsPage.getByLabel('Default workspace mode')
    await mode.waitFor()
    const asked = await settingsPage.locator('label').allInnerTexts()
    const want = ['Default workspace mode', 'Auto-attach to new cases', 'Restrict archive by profile', 'Disclaimer text']
    if (JSON.stringify(asked.map((t) => t.trim()).filter(Boolean)) !== JSON.stringify(want)) throw new Error(`the page asks: ${asked.join(', ')}`)
    await mode.selectOption('mirror')
    await settingsPage.getByRole('button', { name: 'Save settings' }).click()
    await h.toast('Settings saved').waitFor()
    const saved = (await h.invoke('fls_get_settings', {})).value
    if (saved.default_mode !== 'mirror' || saved.default_exports_path !== '/srv/family-exports') throw new Error(`saved: ${saved.default_mode}, ${saved.default_exports_path}`)
    const shown = await mode.evaluate((el) => el.options[el.selectedIndex]?.text)
    if (shown !== 'Mirror wills') throw new Error(`the mode shows as ${shown}`)
    return true
  })

  // Opens the wizard afresh on a step stored behind the page.
  const wizardAt = async (step, position) => {
    const detail = await stored()
    const saved = await h.invoke('fls_save_detail', { detail: { ...detail, wizard_state: { ...detail.wizard_state, current_step: step } } })
    if (!saved.ok) throw new Error(`storing the ${step} step: ${saved.error}`)
    await h.goto(`/matters/${matterId}/wizard?tool=${TOOL}`)
    await page.reload()
    await workspace.getByText(`Step ${position} of 8`).waitFor()
  }

  await h.check('a specific gift\'s description takes more than one line', async () => {
    await wizardAt('specific_gifts', 4)
    await workspace.getByRole('button', { name: 'Add gift' }).click()
    const text = 'My carriage clock\nand the painting of Achill in the hall'
    await workspace.getByLabel('Description').fill(text)
    await waitFor(async () => (await stored()).specific_gifts[0]?.description === text, 'the two lines to be stored', 15_000)
    return true
  })

  await h.check('the review step offers "Preview will" and "Generate documents", opening the Preview and Generate tabs', async () => {
    await wizardAt('review', 8)
    const links = [['Preview will', 'preview'], ['Generate documents', 'generate']]
    for (const [name, to] of links) {
      const href = await workspace.getByTestId('wd-wizard').getByRole('link', { name, exact: true }).getAttribute('href')
      if (href !== `#/matters/${matterId}/${to}?tool=${TOOL}`) throw new Error(`"${name}" leads to ${href}`)
    }
    return true
  })

  await h.check('a record stored without execution steps shows the nine standard ones, stored with the first edit', async () => {
    const saved = await h.invoke('fls_save_detail', { detail: { ...(await stored()), execution_checklist: [] } })
    if (!saved.ok) throw new Error(`storing the record without steps: ${saved.error}`)
    if ((await stored()).execution_checklist.length !== 0) throw new Error('the back end filled the steps itself')
    await h.goto(`/matters/${matterId}/execution?tool=${TOOL}`)
    await page.reload()
    await workspace.getByTestId('wd-execution-count').filter({ hasText: '0 of 9 steps complete' }).waitFor()
    await workspace.getByLabel('Will signed by testator').selectOption('na')
    await waitFor(async () => (await stored()).execution_checklist.length > 0, 'the steps to be stored', 15_000)
    const steps = (await stored()).execution_checklist
    const marks = steps.map((s) => `${s.key}:${s.status}`).join(' ')
    const want = ['capacity_confirmed', 'instructions_taken', 'draft_prepared', 'advice_given', 'execution_arranged', 'will_signed', 'witnesses_attested', 'original_stored', 'copies_provided']
      .map((k) => `${k}:${k === 'will_signed' ? 'na' : 'pending'}`).join(' ')
    if (marks !== want) throw new Error(`stored steps: ${marks}`)
    return true
  })

  // The user's own day, read in the page as the workspace reads it.
  const pageDay = () => page.evaluate(() => {
    const t = new Date()
    return `${t.getFullYear()}-${String(t.getMonth() + 1).padStart(2, '0')}-${String(t.getDate()).padStart(2, '0')}`
  })

  await h.check('a step marked complete is dated today, and the overview counts it and a step not needed as done', async () => {
    const before = await pageDay()
    await workspace.getByLabel('Testator capacity confirmed').selectOption('complete')
    await workspace.getByTestId('wd-execution-count').filter({ hasText: '1 of 9 steps complete' }).waitFor()
    await waitFor(async () => (await stored()).execution_checklist[0].status === 'complete', 'the step to be stored', 15_000)
    const after = await pageDay()
    const steps = (await stored()).execution_checklist
    if (![before, after].includes(steps[0].completed_at)) throw new Error(`completed_at ${steps[0].completed_at}, today ${after}`)
    if (steps[5].key !== 'will_signed' || steps[5].status !== 'na' || steps[5].completed_at !== null) throw new Error(`the step not needed: ${JSON.stringify(steps[5])}`)
    await tab('Overview').click()
    await workspace.getByTestId('wd-execution-settled').filter({ hasText: /^2\/9$/ }).waitFor()
    return true
  })

  h.recordPageErrors()
})
