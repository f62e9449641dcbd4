#!/usr/bin/env node
// Browser test of the undertakings register on a fresh data folder: a
// solicitor opens the practice register, loads the sample register into a
// new case, filters it with the counters, counts the Given and Received tabs
// and downloads the CSV; in the matter applies a template, marks one
// undertaking breached, logs a chase, exports a letter and the package, is
// offered the seven documents each by its own type, and
// restores a snapshot; the settings page shows the visibility switch to the
// master only. Each step checks the back end too. Ends with `N passed, N failed`.
//
//   TOLLBRAE_BIN=/path/to/tollbrae node e2e/undertakings-register.mjs
import { existsSync, readFileSync } from 'node:fs'
import path from 'node:path'
import { axeViolations } from './support/axe.mjs'
import { downloadsOf, sameAsWritten } from './support/downloads.mjs'
import { Harness, openMenuItems, pageAtRest, passPageTime, usePageClock, waitFor, watchCalls, whilePageClockHeld, withAnswerHeld } from './support/harness.mjs'

const h = new Harness('undertakings', { totalLimitMs: 300_000 })
const TOOL = 'undertakings-register'

await h.main(async () => {
  const page = await h.open()
  const calls = watchCalls(page)
  await h.skipFirstRun()
  await h.signInSolicitor()
  const me = (await h.invoke('get_current_session')).value
  const missing = await h.commandsMissing(['ur_get_detail', 'ur_list_register', 'ur_export_zip'])
  if (missing.length) {
    h.skip('undertakings register', `the back end lacks ${missing.join(', ')}`)
    return
  }
  const created = await h.invoke('create_matter', {
    input: { title: 'Sale of 7 Larchmere Court', reference: 'UR-1', client_name: 'Dana Whitfield', profile_id: me?.profileId, matter_type: 'residential_purchase', tool_ids: [TOOL], primary_tool_id: TOOL },
  })
  h.record('an undertakings case exists', created.ok, created.error ?? '')
  const matterId = created.value?.id
  const stored = async () => (await h.invoke('ur_get_detail', { matterId })).value
  const register = page.getByTestId('ur-register-page')
  const tabButton = (name) => register.getByRole('tab', { name })

  await h.check('the practice page loads the sample and its counters filter the register', async () => {
    await h.goto(`/tools/${TOOL}`)
    await register.waitFor()
    await register.getByText('No undertakings match the current filters.').waitFor()
    await register.getByRole('button', { name: 'Export filtered CSV' }).click()
    await h.toast('No rows to export for the current filters').waitFor()
    await register.getByRole('button', { name: 'Load sample data' }).click()
    await h.toast('Sample data loaded').waitFor()
    await tabButton('Received (5)').waitFor()
    await tabButton('Given (0)').waitFor()
    await register.getByTestId('ur-counter-total').getByText('5', { exact: true }).waitFor()
    await register.getByTestId('ur-counter-week').click()
    await tabButton('Received (3)').waitFor()
    await register.getByRole('button', { name: 'Clear filters' }).click()
    await tabButton('Received (5)').waitFor()
    await h.shot('ur-register')
    return true
  })

  await h.check('the Given tab counts its rows and downloads them as CSV', async () => {
    const u = (await stored()).undertakings[0]
    const given = await h.invoke('ur_update_undertaking', { undertaking: { ...u, direction: 'given', title: '=Keys handed over' }, actorProfileId: me?.profileId })
    if (!given.ok) throw new Error(given.error)
    await page.reload()
    await tabButton('Given (1)').click()
    const [download] = await Promise.all([
      page.waitForEvent('download'),
      register.getByRole('button', { name: 'Export filtered CSV' }).click(),
    ])
    const name = download.suggestedFilename()
    if (!/^undertakings-register-given-\d{4}-\d{2}-\d{2}\.csv$/.test(name)) throw new Error(`file name ${name}`)
    await h.toast('Exported 1 row').waitFor()
    // What a spreadsheet opens: the header as it is, then each value quoted,
    // the formula made inert, and every line, the last too, ended by CR LF.
    const text = readFileSync(await download.path(), 'utf8')
    const lines = text.split('\r\n')
    if (lines.length !== 3 || lines[2] !== '') throw new Error(`the CSV's lines: ${JSON.stringify(text)}`)
    if (lines[0] !== 'title,direction,status,due_date,counterparty,chase_required,matter_title,matter_reference,client_name,matter_id,undertaking_id') throw new Error(`the CSV's header: ${lines[0]}`)
    if (!lines[1].startsWith(`"'=Keys handed over","given","${u.status}",`) || !lines[1].endsWith(`,"${matterId}","${u.id}"`)) throw new Error(`the CSV's row: ${lines[1]}`)
    return true
  })

  // A register that cannot be read says why, as every failure on the page does.
  await h.check('a register that fails to load shows the reason under the tab', async () => {
    const reason = 'The register is held by an import that is still running.'
    await page.route('**/invoke/ur_list_register', (route) => route.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify(reason) }))
    try {
      await page.reload()
      // The line under the tab itself, not the failure toast that also carries the reason.
      await register.locator('p.text-red-700', { hasText: reason }).waitFor()
    } finally {
      await page.unroute('**/invoke/ur_list_register')
    }
    return true
  })

  await h.check('the cases are counted, searched and each can be duplicated, exported or deleted', async () => {
    await h.goto(`/tools/${TOOL}`)
    await register.waitFor()
    const counters = register.getByTestId('ur-case-counters')
    await counters.getByText('Undertakings cases', { exact: true }).waitFor()
    await counters.getByText('1', { exact: true }).first().waitFor()
    const card = register.getByRole('article', { name: 'Sale of 7 Larchmere Court', exact: true })
    await card.getByRole('button', { name: 'Open case' }).waitFor()
    await card.getByRole('button', { name: 'Case actions' }).click()
    const offered = await openMenuItems(page)
    if (offered.join('|') !== 'Open|Duplicate|Export|Delete') throw new Error(`the card offers ${offered.join(', ')}`)
    await page.keyboard.press('Escape')
    await page.getByRole('menu').waitFor({ state: 'detached' })
    const search = register.getByRole('searchbox', { name: 'Search cases' })
    await search.fill('no such case')
    await card.waitFor({ state: 'detached' })
    await register.getByText('No matching cases', { exact: true }).waitFor()
    await search.fill('larchmere')
    await card.waitFor()
    return true
  })

  const workspace = page.getByTestId('ur-workspace')
  const tab = (name) => workspace.getByRole('navigation', { name: 'Tool sections' }).getByRole('link', { name, exact: true })

  await h.check('a template is applied from the library', async () => {
    await h.goto(`/matters/${matterId}/library?tool=${TOOL}`)
    await workspace.getByTestId('ur-library').waitFor()
    // The card names the template's direction in words, never as its code.
    await workspace.getByTestId('ur-template').filter({ hasText: 'Retention pending fulfilment' }).getByText(/ · (Given|Received)( · System)?$/).waitFor()
    await workspace.getByTestId('ur-template').filter({ hasText: 'Retention pending fulfilment' }).getByRole('button', { name: 'Apply' }).click()
    await workspace.getByTestId('ur-entry').waitFor()
    await waitFor(async () => (await stored())?.undertakings.some((x) => x.template_key === 'hold_retention'), 'the applied template to be stored')
    return true
  })

  await h.check('a note typed just before leaving the entry form is there when the form is opened again', async () => {
    const form = workspace.getByTestId('ur-entry')
    const id = new URL(page.url().replace('#', '')).searchParams.get('id') ?? (await stored()).undertakings.find((x) => x.template_key === 'hold_retention')?.id
    if (!id) throw new Error(`no undertaking named in ${page.url()}`)
    // The page's clock stands still from the typing to the reading of the
    // page's word on it: on a slow machine the autosave's pause could run
    // out in between, and then the note is stored and the page rightly says so.
    await whilePageClockHeld(page, async () => {
      await form.getByLabel('Notes', { exact: true }).fill('Typed just before leaving the form')
      const said = await workspace.locator('p[role="status"]').first().innerText().catch(() => '')
      if (said.includes('All changes saved')) throw new Error('the page says "All changes saved" before the note is stored')
    })
    await tab('Undertakings').click()
    await waitFor(async () => (await stored())?.undertakings.find((x) => x.id === id)?.notes === 'Typed just before leaving the form', 'the note to be stored')
    await h.goto(`/matters/${matterId}/entry?tool=${TOOL}&id=${id}`)
    await waitFor(async () => (await form.getByLabel('Notes', { exact: true }).inputValue().catch(() => '')) === 'Typed just before leaving the form', 'the note back in the form')
    return true
  })

  await h.check('axe finds nothing on the entry form', async () => {
    const found = await axeViolations(page, '[data-testid="ur-entry"]')
    return { pass: found.length === 0, detail: found.join(' | ') }
  })

  await h.check('an undertaking is marked breached', async () => {
    await tab('Undertakings').click()
    await workspace.getByRole('tab', { name: 'Received' }).click()
    const row = workspace.getByTestId('ur-row').filter({ hasText: 'LPT clearance' })
    await row.getByRole('button', { name: 'Breach' }).click()
    await h.toast('Marked as breached').waitFor()
    await waitFor(async () => (await stored())?.undertakings.find((x) => x.title === 'LPT clearance')?.status === 'breached', 'the breach to be stored')
    await row.getByText('Breached').waitFor()
    return true
  })

  await h.check('a chase is logged', async () => {
    await tab('Chase').click()
    await workspace.getByLabel('Sent to').fill('Vendor & Co')
    await workspace.getByLabel('Notes').fill('Rang about LPT')
    await workspace.getByRole('button', { name: 'Log chase' }).click()
    await h.toast('Chase logged').waitFor()
    await workspace.getByTestId('ur-chase-entry').filter({ hasText: 'To Vendor & Co' }).waitFor()
    const log = (await h.invoke('ur_list_chase_log', { matterId })).value ?? []
    if (log.length !== 1 || log[0].chase_type !== 'chase') throw new Error(JSON.stringify(log))
    // The date it was sent shows in the Irish form, not as stored.
    const [y, m, d] = String(log[0].sent_at).split('-')
    await workspace.getByTestId('ur-chase-entry').filter({ hasText: `To Vendor & Co · ${d}/${m}/${y}` }).waitFor()
    return true
  })

  // A refused chase says the tab's own words with the reason beneath; a
  // refused export says the back end's reason alone.
  await h.check('a refused chase and a refused export each read as their screen words them', async () => {
    const reason = 'The matter is held by an import that is still running.'
    const cases = [
      { command: 'ur_log_chase', tab: 'Chase', press: 'Log chase', title: 'Failed to log chase', description: reason },
      { command: 'ur_export_document', tab: 'Export', press: 'Export Chase Letter (PDF)', title: reason, description: '' },
    ]
    for (const c of cases) {
      await h.dismissToasts()
      await page.route(`**/invoke/${c.command}`, (route) => route.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify(reason) }))
      try {
        await tab(c.tab).click()
        await workspace.getByRole('button', { name: c.press }).click()
        const shown = await h.toastWords(reason)
        if (shown.title !== c.title || shown.description !== c.description) throw new Error(`${c.press}: the toast reads ${JSON.stringify(shown)}`)
      } finally {
        await page.unroute(`**/invoke/${c.command}`)
      }
    }
    return true
  })

  await h.check('a letter and the package are exported and filed', async () => {
    await tab('Export').click()
    // Each comes down as a download of the file written; the toast names the file.
    const letter = await downloadsOf(page, 'ur_export_document', () => workspace.getByRole('button', { name: 'Export Chase Letter (PDF)' }).click())
    sameAsWritten(letter, 'the chase letter')
    const [path] = letter.written
    await h.toast('Exported to Undertaking_Chase_Letter.pdf').waitFor()
    if (!path?.endsWith('Undertaking_Chase_Letter.pdf') || !existsSync(path)) throw new Error(`no file at ${path}`)
    const pack = await downloadsOf(page, 'ur_export_zip', () => workspace.getByRole('button', { name: 'Export ZIP package' }).click())
    sameAsWritten(pack, 'the package')
    const [zip] = pack.written
    await h.toast('Exported package to Undertakings_Register_Export.zip').waitFor()
    if (!zip?.endsWith('Undertakings_Register_Export.zip') || !existsSync(zip)) throw new Error(`no package at ${zip}`)
    const files = (await h.invoke('list_matter_files', { matterId })).value ?? []
    if (!files.some((f) => f.source_tool === TOOL)) throw new Error(`not filed: ${JSON.stringify(files.map((f) => f.file_name))}`)
    await h.shot('ur-export')
    return true
  })

  await h.check('the Export tab offers the seven documents, each written under its own name by its own type, and axe finds nothing on it', async () => {
    const offered = [
      ['Undertakings Register (PDF)', 'register_pdf', 'Undertakings_Register.pdf'],
      ['Undertakings Register (Word)', 'register_docx', 'Undertakings_Register.docx'],
      ['Register table (PDF)', 'register_table_pdf', 'Undertakings_Register_Table.pdf'],
      ['Undertakings Register (Excel)', 'register_xlsx', 'Undertakings_Register.xlsx'],
      ['Chase Letter (PDF)', 'chase_letter_pdf', 'Undertaking_Chase_Letter.pdf'],
      ['Fulfilment Letter (PDF)', 'fulfilment_letter_pdf', 'Undertaking_Fulfilment_Letter.pdf'],
      ['Cover Letter (PDF)', 'cover_letter_pdf', 'Undertakings_Cover_Letter.pdf'],
    ]
    const exportTab = workspace.getByTestId('ur-export')
    const names = await exportTab.getByRole('button', { name: /^Export (?!ZIP)/ }).evaluateAll((bs) => bs.map((b) => b.getAttribute('aria-label')))
    if (names.join('|') !== offered.map(([label]) => `Export ${label}`).join('|')) throw new Error(`offered: ${JSON.stringify(names)}`)
    for (const [label, type, file] of offered) {
      const from = calls.sent.length
      const { written } = await downloadsOf(page, 'ur_export_document', () => exportTab.getByRole('button', { name: `Export ${label}`, exact: true }).click())
      const sent = calls.sentSince('ur_export_document', from).map((c) => JSON.parse(c.body).exportType)
      if (sent.join('|') !== type) throw new Error(`${label} sent ${JSON.stringify(sent)}`)
      // A name written before is numbered beside it ("Undertaking_Chase_Letter (2).pdf").
      const dot = file.lastIndexOf('.')
      const named = new RegExp(`^${file.slice(0, dot)}( \\(\\d+\\))?\\${file.slice(dot)}$`)
      if (written.length !== 1 || !named.test(path.basename(written[0]))) throw new Error(`${label} wrote ${JSON.stringify(written)}`)
    }
    const found = await axeViolations(page, '[data-testid="ur-export"]')
    return { pass: found.length === 0, detail: found.join(' | ') }
  })

  await h.check('a snapshot is saved and restored', async () => {
    await tab('History').click()
    await workspace.getByLabel('Version label').fill('Before clean-up')
    await workspace.getByRole('button', { name: 'Save snapshot' }).click()
    await h.toast('Version saved').waitFor()
    const before = (await stored()).undertakings.length
    const victim = (await stored()).undertakings.find((x) => x.title === 'NPPR clearance')
    await h.invoke('ur_delete_undertaking', { undertakingId: victim.id, actorProfileId: me?.profileId })
    await workspace.getByTestId('ur-version').filter({ hasText: 'Before clean-up' }).getByRole('button', { name: 'Restore' }).click()
    await h.toast('Version restored').waitFor()
    await waitFor(async () => (await stored())?.undertakings.length === before, 'the deleted undertaking to come back')
    await workspace.getByTestId('ur-audit').getByText('delete').first().waitFor()
    return true
  })

  // The restore answers the register it made, and the screen shows that:
  // a read of the register failing after it does not make it a failure, nor
  // leave the register from before it on screen to be saved over it.
  await h.check('a restore whose read of the register after it fails is told as made and shows the restored register', async () => {
    const victim = (await stored()).undertakings.find((x) => x.title === 'NPPR clearance')
    const direction = victim.direction === 'given' ? 'Given' : 'Received'
    await h.invoke('ur_delete_undertaking', { undertakingId: victim.id, actorProfileId: me?.profileId })
    // The workspace opened again shows the register without it.
    await page.reload()
    await tab('Undertakings').click()
    await workspace.getByRole('tab', { name: direction }).click()
    await workspace.getByTestId('ur-row').first().waitFor()
    if (await workspace.getByTestId('ur-row').filter({ hasText: 'NPPR clearance' }).count()) throw new Error('the deleted undertaking is still shown')
    await tab('History').click()
    await page.route('**/invoke/ur_get_detail', (route) => route.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify('Database error: disk I/O error') }))
    try {
      await workspace.getByTestId('ur-version').filter({ hasText: 'Before clean-up' }).getByRole('button', { name: 'Restore' }).click()
      await h.toast('Version restored').waitFor()
      if (await h.toast('Failed to restore version').count()) throw new Error('the restore made is also told as failed')
      await tab('Undertakings').click()
      await workspace.getByRole('tab', { name: direction }).click()
      await workspace.getByTestId('ur-row').filter({ hasText: 'NPPR clearance' }).waitFor()
    } finally {
      await page.unroute('**/invoke/ur_get_detail')
    }
    await page.reload()
    await tab('History').click()
    return true
  })

  await h.check('the History tab reads each audit row in words, never as JSON', async () => {
    const log = (await h.invoke('ur_list_audit_log', { matterId })).value ?? []
    const made = log.find((e) => e.action === 'create' && e.details_json)
    if (!made) throw new Error(`no creation with details in ${JSON.stringify(log.map((e) => e.action))}`)
    const title = JSON.parse(made.details_json).title
    const rows = workspace.getByTestId('ur-audit').getByRole('listitem')
    await rows.filter({ hasText: title }).first().getByText(title, { exact: true }).waitFor()
    const raw = (await rows.allInnerTexts()).filter((t) => /[{}]/.test(t))
    if (raw.length) throw new Error(`rows shown as JSON: ${raw.slice(0, 3).join(' | ')}`)
    // The breach's change of status reads in the register's own words, not its code.
    await workspace.getByTestId('ur-audit').getByText('Status: Breached', { exact: true }).first().waitFor()
    const coded = (await rows.allInnerTexts()).filter((t) => /Status: [a-z_]+\b/.test(t))
    if (coded.length) throw new Error(`a status shown as its code: ${coded.slice(0, 3).join(' | ')}`)
    return { pass: true, detail: `${log.length} rows` }
  })

  await h.check('the History tab names the undertaking of each update, and a deleted one by the title it was created with', async () => {
    const gone = await h.invoke('ur_create_undertaking', { undertaking: { ...(await stored()).undertakings[0], id: '', title: 'Keys to the side gate', template_key: null, source_tool: 'manual', source_ref: null } })
    if (!gone.ok) throw new Error(gone.error)
    await h.invoke('ur_delete_undertaking', { undertakingId: gone.value.id })
    const breached = (await stored()).undertakings.find((x) => x.status === 'breached')
    if (!breached) throw new Error('no breached undertaking')
    await tab('Chase').click()
    await tab('History').click()
    const rows = workspace.getByTestId('ur-audit').getByRole('listitem')
    const named = (action, title) => rows.filter({ hasText: action }).filter({ hasText: `Undertaking: ${title}` })
    await named('Delete', 'Keys to the side gate').first().waitFor()
    await rows.filter({ hasText: 'Status: Breached' }).filter({ hasText: `Undertaking: ${breached.title}` }).first().waitFor()
    return true
  })

  await h.check('axe finds nothing on the History tab', async () => {
    const found = await axeViolations(page, '[data-testid="ur-history"]')
    return { pass: found.length === 0, detail: found.join(' | ') }
  })

  await h.check('the settings page hides the visibility switch from a solicitor', async () => {
    await h.goto(`/${TOOL}/settings`)
    const settings = page.getByTestId('ur-settings')
    await settings.getByText('Register visibility is configured by the master profile.', { exact: false }).waitFor()
    if (await settings.getByRole('switch', { name: 'Restrict register by profile' }).count()) throw new Error('a solicitor sees the switch')
    return true
  })

  await h.check('the master sees and saves the visibility switch', async () => {
    await page.getByRole('button', { name: 'Switch profile' }).click()
    await h.signInMaster()
    await h.goto(`/${TOOL}/settings`)
    const settings = page.getByTestId('ur-settings')
    const sw = settings.getByRole('switch', { name: 'Restrict register by profile' })
    await sw.click()
    await settings.getByRole('button', { name: 'Save settings' }).click()
    await h.toast('Settings saved').waitFor()
    const s = (await h.invoke('ur_get_settings')).value
    if (s.restrict_register_by_profile !== false) throw new Error(JSON.stringify(s))
    await h.shot('ur-settings')
    return true
  })

  let secondMatterId = null
  await h.check('"Create undertaking" opens an empty form and stores only what is typed', async () => {
    const other = await h.invoke('create_matter', {
      input: { title: 'Purchase of 3 Elm Grove', reference: 'UR-2', client_name: 'Rory Keane', profile_id: me?.profileId, matter_type: 'residential_purchase', tool_ids: [TOOL], primary_tool_id: TOOL, case_profile: { vendor_solicitor: 'Vendor & Co' } },
    })
    if (!other.ok) throw new Error(other.error)
    const id = other.value.id
    secondMatterId = id
    const undertakings = async () => (await h.invoke('ur_get_detail', { matterId: id })).value?.undertakings ?? []
    await usePageClock(page)
    await h.goto(`/matters/${id}/entry?tool=${TOOL}`)
    const from = calls.sent.length
    await workspace.getByRole('button', { name: 'Create undertaking' }).click()
    const title = workspace.getByLabel('Title', { exact: true })
    await title.waitFor()
    if ((await title.inputValue()) !== '') throw new Error(`title "${await title.inputValue()}"`)
    if ((await workspace.getByLabel('Counterparty').inputValue()) !== '') throw new Error('the counterparty was filled in')
    // Well past the form's autosave pause on the page's clock: nothing is written.
    await passPageTime(page, calls, 5_000)
    const writes = calls.sent.slice(from).filter((c) => /^ur_(create|save|update|upsert)/.test(c.name)).map((c) => c.name)
    const stored = (await undertakings()).length
    if (writes.length > 0) throw new Error(`written before anything was typed: ${writes.join(', ')}`)
    if (stored !== 0) throw new Error(`written before anything was typed: ${stored} stored undertaking(s)`)
    await title.fill('To discharge the existing mortgage')
    await waitFor(async () => (await undertakings()).length === 1, 'the typed undertaking to be stored')
    const [u] = await undertakings()
    if (u.title !== 'To discharge the existing mortgage' || u.counterparty !== null) throw new Error(JSON.stringify({ title: u.title, counterparty: u.counterparty }))
    return true
  })

  await h.check('the undertaking text is rich text with bulleted and numbered lists, stored as HTML', async () => {
    if (!secondMatterId) throw new Error('the second case is missing')
    const first = async () => (await h.invoke('ur_get_detail', { matterId: secondMatterId })).value?.undertakings?.[0]
    await h.goto(`/matters/${secondMatterId}/entry?tool=${TOOL}`)
    const editor = workspace.getByRole('textbox', { name: 'Undertaking text' })
    await editor.waitFor()
    if ((await editor.getAttribute('aria-placeholder')) !== 'Enter undertaking text…') throw new Error('no placeholder on the text')
    await editor.click()
    await page.keyboard.type('Lodge the discharge')
    await workspace.getByRole('toolbar', { name: 'Undertaking text formatting' }).getByRole('button', { name: 'Bulleted list' }).click()
    await waitFor(async () => /<ul><li>Lodge the discharge(<br>)?<\/li><\/ul>/.test((await first())?.description ?? ''), 'the bulleted text to be stored as HTML')
    await workspace.getByRole('toolbar', { name: 'Undertaking text formatting' }).getByRole('button', { name: 'Numbered list' }).click()
    await waitFor(async () => /<ol><li>Lodge the discharge/.test((await first())?.description ?? ''), 'the numbered text to be stored as HTML')
    return true
  })

  await h.check('"New undertaking" beside a shown one proposes the vendor\'s solicitor as the other side', async () => {
    const d = (await h.invoke('ur_get_detail', { matterId: secondMatterId })).value
    const saved = await h.invoke('ur_save_detail', { detail: { ...d, parties: { ...d.parties, vendor_solicitor: 'Vendor & Co' } } })
    if (!saved.ok) throw new Error(saved.error)
    await page.reload()
    const form = workspace.getByTestId('ur-entry')
    await form.getByRole('button', { name: 'New undertaking' }).click()
    await waitFor(async () => (await form.getByLabel('Title', { exact: true }).inputValue()) === '', 'a new, empty form')
    await waitFor(async () => (await form.getByLabel('Counterparty').inputValue()) === 'Vendor & Co', 'the vendor\'s solicitor as counterparty')
    return true
  })

  await h.check('the parties and deadlines are edited as the register stores them: names split at commas, an emptied field null, an emptied address empty', async () => {
    const d = (await h.invoke('ur_get_detail', { matterId: secondMatterId })).value
    const seeded = await h.invoke('ur_save_detail', { detail: { ...d, property: { ...d.property, address: '3 Elm Grove, Galway' }, parties: { ...d.parties, vendor_solicitor: 'Vendor & Co', acting_for: 'purchaser' } } })
    if (!seeded.ok) throw new Error(seeded.error)
    await h.goto(`/matters/${secondMatterId}/overview?tool=${TOOL}`)
    await page.reload()  // the page's copy of the document is the one just saved
    const overview = workspace.getByTestId('ur-overview')
    await overview.getByText('Parties & property', { exact: true }).waitFor()
    await overview.getByText('Matter status & deadlines', { exact: true }).waitFor()
    const vendors = overview.getByLabel('Vendor name(s)')
    await vendors.fill('Ann Byrne,  Tom Byrne ')
    await vendors.blur()
    await overview.getByLabel('Purchaser name(s)').fill('Rory Keane')
    await overview.getByLabel('Purchaser name(s)').blur()
    await overview.getByLabel('Vendor solicitor').fill('')
    await overview.getByLabel('Property address').fill('')
    await overview.getByLabel('Contract date', { exact: true }).fill('02/03/2026')
    const saved = async () => (await h.invoke('ur_get_detail', { matterId: secondMatterId })).value
    await waitFor(async () => {
      const now = await saved()
      return JSON.stringify(now.parties.vendor_names) === '["Ann Byrne","Tom Byrne"]' && JSON.stringify(now.parties.purchaser_names) === '["Rory Keane"]' &&
        now.parties.vendor_solicitor === null && now.property.address === '' && now.meta.deadlines.contract_date === '2026-03-02'
    }, 'the names, the emptied solicitor and address and the contract date to be stored')
    const now = await saved()
    if (now.parties.acting_for !== 'purchaser') throw new Error(`acting_for ${JSON.stringify(now.parties.acting_for)}`)
    await page.reload()
    await waitFor(async () => (await overview.getByLabel('Vendor name(s)').inputValue()) === 'Ann Byrne, Tom Byrne', 'the names shown as one text again')
    return true
  })

  await h.check('the register\'s status and simple view are changed on screen; its mode and notes, which the screen never shows, are kept as stored', async () => {
    const d = (await h.invoke('ur_get_detail', { matterId: secondMatterId })).value
    const seeded = await h.invoke('ur_save_detail', { detail: { ...d, meta: { ...d.meta, mode: 'full', notes: 'Keep this note', status: 'active', simple_view: false } } })
    if (!seeded.ok) throw new Error(seeded.error)
    await h.goto(`/matters/${secondMatterId}/overview?tool=${TOOL}`)
    await page.reload()  // the page's copy of the document is the one just saved
    const overview = workspace.getByTestId('ur-overview')
    const status = overview.getByLabel('Status', { exact: true })
    await waitFor(async () => (await status.inputValue()) === 'active', 'the stored status shown')
    await status.selectOption({ label: 'Monitoring' })
    await overview.getByRole('switch', { name: 'Simple view (larger text, fewer fields)' }).click()
    let meta = null
    await waitFor(async () => {
      meta = (await h.invoke('ur_get_detail', { matterId: secondMatterId })).value.meta
      return meta.status === 'monitoring' && meta.simple_view === true
    }, 'the status and the simple view to be stored')
    if (meta.mode !== 'full' || meta.notes !== 'Keep this note') throw new Error(`mode ${JSON.stringify(meta.mode)} and notes ${JSON.stringify(meta.notes)} after the save`)
    if (await overview.getByText('Keep this note').count()) throw new Error('the notes are shown')
    return true
  })

  await h.check('a workspace opened again shows what was stored while it was closed, and its next save keeps it', async () => {
    const other = await h.invoke('create_matter', {
      input: { title: 'Purchase of 9 Ash Row', reference: 'UR-3', client_name: 'Orla Byrne', profile_id: me?.profileId, matter_type: 'residential_purchase', tool_ids: [TOOL], primary_tool_id: TOOL },
    })
    if (!other.ok) throw new Error(other.error)
    const id = other.value.id
    const detail = async () => (await h.invoke('ur_get_detail', { matterId: id })).value
    const overview = workspace.getByTestId('ur-overview')
    await h.goto(`/matters/${id}/overview?tool=${TOOL}`)
    await overview.getByLabel('Acting for', { exact: true }).waitFor()
    // Left for another page: the workspace closes, its copy stays cached.
    await h.goto('/matters')
    await overview.waitFor({ state: 'detached' })
    const d = await detail()
    const stored = await h.invoke('ur_save_detail', { detail: { ...d, parties: { ...d.parties, acting_for: 'Purchaser' } } })
    if (!stored.ok) throw new Error(stored.error)
    const vendor = overview.getByLabel('Vendor solicitor', { exact: true })
    await withAnswerHeld(page, 'ur_get_detail', async ({ asked, release }) => {
      await h.goto(`/matters/${id}/overview?tool=${TOOL}`)
      await waitFor(async () => asked() > 0, 'the workspace to read its document again')
      // The copy cached before is older than what is stored: typed on, it would be saved over it.
      if (await vendor.count()) throw new Error('the cached copy is offered for editing while the read travels')
      await release()
    })
    await vendor.fill('Hanlon & Co')
    await waitFor(async () => (await detail())?.parties?.vendor_solicitor === 'Hanlon & Co', 'the edit to be stored')
    await workspace.getByText('All changes saved', { exact: true }).waitFor()
    const parties = (await detail()).parties
    if (parties.acting_for !== 'Purchaser') throw new Error(`acting for "${parties.acting_for}" after the next save`)
    const shown = await overview.getByLabel('Acting for', { exact: true }).inputValue()
    if (shown !== 'Purchaser') throw new Error(`acting for shown as "${shown}"`)
    return true
  })

  // Two undertakings matters (`madeFirst` is told the first's id once made),
  // the second with its vendor solicitor stored, each opened once so the
  // matter page keeps the workspace on a turn between them; the first is
  // shown. Then "Quinn & Co" is typed on the first and the workspace turned
  // to the second within the pause before the save (the page's clock held
  // meanwhile).
  const vendor = workspace.getByTestId('ur-overview').getByLabel('Vendor solicitor', { exact: true })
  const urDetail = async (id) => (await h.invoke('ur_get_detail', { matterId: id })).value
  const typeAndTurn = async (titles, madeFirst = () => {}) => {
    const made = []
    for (const [title, reference] of titles) {
      const m = await h.invoke('create_matter', { input: { title, reference, client_name: 'Aoife Nolan', profile_id: me?.profileId, matter_type: 'residential_purchase', tool_ids: [TOOL], primary_tool_id: TOOL } })
      if (!m.ok) throw new Error(m.error)
      made.push(m.value.id)
    }
    const [typedOn, turnedTo] = made
    madeFirst(typedOn)
    const d = await urDetail(turnedTo)
    const seeded = await h.invoke('ur_save_detail', { detail: { ...d, parties: { ...d.parties, vendor_solicitor: 'Daly Solicitors' } } })
    if (!seeded.ok) throw new Error(seeded.error)
    await h.goto(`/matters/${turnedTo}/overview?tool=${TOOL}`)
    await waitFor(async () => (await vendor.inputValue()) === 'Daly Solicitors', 'the second matter\'s vendor solicitor shown')
    await h.goto(`/matters/${typedOn}/overview?tool=${TOOL}`)
    await waitFor(async () => (await vendor.inputValue()) === '', 'the first matter\'s empty vendor solicitor shown')
    await whilePageClockHeld(page, async () => {
      await vendor.fill('Quinn & Co')
      await h.goto(`/matters/${turnedTo}/overview?tool=${TOOL}`)
    })
    return { typedOn, turnedTo }
  }

  await h.check('an edit still waiting when the workspace turns to another matter is stored on its own matter, and the next matter shows and keeps its own', async () => {
    const { typedOn, turnedTo } = await typeAndTurn([['Sale of 2 Quay Street', 'UR-4'], ['Purchase of 5 Mill Lane', 'UR-5']])
    const detail = urDetail
    await waitFor(async () => (await detail(typedOn))?.parties?.vendor_solicitor === 'Quinn & Co', 'the edit to be stored on the matter it was typed on')
    let seen = ''
    await waitFor(async () => (seen = await vendor.inputValue()) === 'Daly Solicitors', () => `the second matter's own vendor solicitor shown (shown: "${seen}")`)
    await pageAtRest(page)
    const turned = (await detail(turnedTo)).parties.vendor_solicitor
    if (turned !== 'Daly Solicitors') throw new Error(`the second matter's vendor solicitor stored as "${turned}"`)
    // Its next edit is its own, saved to it.
    await vendor.fill('Daly & Partners')
    await waitFor(async () => (await detail(turnedTo))?.parties?.vendor_solicitor === 'Daly & Partners', 'the second matter\'s edit to be stored on it')
    const first = (await detail(typedOn)).parties.vendor_solicitor
    if (first !== 'Quinn & Co') throw new Error(`the first matter's vendor solicitor stored as "${first}" after the second's save`)
    return true
  })

  await h.check('an edit whose save fails after the workspace turned to another matter is shown again, unsaved, on its own matter, and its next save stores it there', async () => {
    // The first matter's saves are refused while the workspace shows the second.
    let typedOn = null
    const refuseFirst = (route) => {
      if (route.request().postDataJSON()?.detail?.matter_id === typedOn) return route.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify('Database is locked') })
      return route.continue()
    }
    await page.route('**/invoke/ur_save_detail', refuseFirst)
    let turnedTo
    try {
      ;({ turnedTo } = await typeAndTurn([['Sale of 9 Abbey Road', 'UR-6'], ['Purchase of 3 Ship Street', 'UR-7']], (first) => { typedOn = first }))
      await h.toast('Save failed').waitFor()
      await waitFor(async () => (await vendor.inputValue()) === 'Daly Solicitors', 'the second matter\'s own vendor solicitor shown')
    } finally {
      await page.unroute('**/invoke/ur_save_detail', refuseFirst)
    }
    const vendorOf = async (id) => (await urDetail(id)).parties.vendor_solicitor
    const refused = await vendorOf(typedOn)
    if (refused) throw new Error(`the refused edit was stored ("${refused}")`)
    await h.goto(`/matters/${typedOn}/overview?tool=${TOOL}`)
    let seen = ''
    await waitFor(async () => (seen = await vendor.inputValue()) === 'Quinn & Co', () => `what was typed shown again on its matter (shown: "${seen}")`)
    await workspace.getByRole('status').filter({ hasText: 'Save failed' }).waitFor()
    await vendor.fill('Quinn & Co Solicitors')
    await waitFor(async () => (await vendorOf(typedOn)) === 'Quinn & Co Solicitors', 'the next edit to be stored on the matter it was typed on')
    await pageAtRest(page)
    const second = await vendorOf(turnedTo)
    if (second !== 'Daly Solicitors') throw new Error(`the second matter's vendor solicitor stored as "${second}"`)
    return true
  })

  await h.check('an import clicked at once after an edit keeps the edit, on the screen and as stored', async () => {
    const other = await h.invoke('create_matter', { input: { title: 'Sale of 9 Weir Road', reference: 'UR-9', profile_id: me?.profileId, matter_type: 'residential_purchase', tool_ids: [TOOL, 'requisitions-on-title'], primary_tool_id: TOOL } })
    if (!other.ok) throw new Error(other.error)
    const requisitions = await h.invoke('rot_load_sample_data', { matterId: other.value.id })
    if (!requisitions.ok) throw new Error(requisitions.error)
    await h.goto(`/matters/${other.value.id}/overview?tool=${TOOL}`)
    const overview = workspace.getByTestId('ur-overview')
    const solicitor = overview.getByLabel('Vendor solicitor')
    await solicitor.waitFor()
    // The import is asked for while the typed solicitor still waits for its save.
    await solicitor.fill('Weir & Co')
    await overview.getByRole('button', { name: 'Import from ROT' }).click()
    await h.toast('from Requisitions on Title').waitFor()
    await waitFor(async () => (await urDetail(other.value.id))?.parties?.vendor_solicitor === 'Weir & Co', 'the typed solicitor to be stored')
    const shown = await solicitor.inputValue()
    if (shown !== 'Weir & Co') throw new Error(`the solicitor box holds "${shown}"`)
    return true
  })

  await h.check('a matter\'s calendar shows the firm register\'s month when it has events', async () => {
    const today = new Date().toISOString().slice(0, 10)
    const u = (await stored()).undertakings.find((x) => x.title === 'LPT clearance') ?? (await stored()).undertakings[0]
    const dated = await h.invoke('ur_update_undertaking', { undertaking: { ...u, title: 'Firm-dated undertaking', due_date: today, status: 'active' }, actorProfileId: me?.profileId })
    if (!dated.ok) throw new Error(dated.error)
    await h.goto(`/matters/${secondMatterId}/calendar?tool=${TOOL}`)
    await workspace.getByText('Due dates for undertakings on this matter and firm register.', { exact: true }).waitFor()
    await workspace.getByTestId('ur-calendar').getByRole('button', { name: /Firm-dated undertaking/ }).waitFor()
    return true
  })

  await h.check('the matter\'s calendar holds only the weeks of its month, its dots medium; the register\'s rows have small dots', async () => {
    // Still on the matter's calendar tab, on the current month.
    const now = new Date()
    const first = new Date(Date.UTC(now.getFullYear(), now.getMonth(), 1))
    const last = new Date(Date.UTC(now.getFullYear(), now.getMonth() + 1, 0))
    const lead = (first.getUTCDay() + 6) % 7
    const tail = (7 - last.getUTCDay()) % 7
    const weeks = (lead + last.getUTCDate() + tail) / 7
    const calendar = workspace.getByTestId('ur-calendar')
    let cells = 0
    await waitFor(async () => (cells = await calendar.getByTestId('ur-calendar-day').count()) === weeks * 7, () => `${weeks * 7} day cells (${weeks} weeks) on the matter's calendar, not ${cells}`)
    const width = async (dot) => (await dot.boundingBox())?.width
    const inCalendar = await width(calendar.getByRole('button', { name: /Firm-dated undertaking/ }).getByRole('img', { name: /Traffic light/ }))
    if (inCalendar !== 12) throw new Error(`the calendar's dot is ${inCalendar} px wide, not 12`)
    await h.goto(`/tools/${TOOL}`)
    const row = register.getByTestId('ur-row').first()
    await row.waitFor()
    const inRow = await width(row.getByRole('img', { name: /Traffic light/ }))
    if (inRow !== 10) throw new Error(`the register row's dot is ${inRow} px wide, not 10`)
    return true
  })

  await h.check('a traffic light\'s hover text names the light in words, not its code', async () => {
    const all = (await stored()).undertakings
    const others = all.filter((x) => x.title !== 'Firm-dated undertaking')
    // Each on the Given tab, the register's first.
    const cases = [
      ['Firm-dated undertaking', all.find((x) => x.title === 'Firm-dated undertaking'), 'Amber'],
      ['Breached for the light', { ...others[0], status: 'breached' }, 'Red'],
      ['Fulfilled for the light', { ...others[1], status: 'fulfilled' }, 'Green'],
    ]
    for (const [title, u] of cases) {
      const saved = await h.invoke('ur_update_undertaking', { undertaking: { ...u, title, direction: 'given' }, actorProfileId: me?.profileId })
      if (!saved.ok) throw new Error(saved.error)
    }
    await h.goto(`/tools/${TOOL}`)
    await page.reload()  // the register as just changed, not as the page last read it
    await register.getByTestId('ur-row').first().waitFor()
    for (const [title, , label] of cases) {
      const dot = register.getByTestId('ur-row').filter({ hasText: title }).getByRole('img', { name: /Traffic light/ })
      let shown = null
      await waitFor(async () => (shown = await dot.getAttribute('title', { timeout: 2000 }).catch((e) => e.message.split('\n')[0])) === label, () => `the light of "${title}" to read "${label}" on hover (it reads ${JSON.stringify(shown)})`)
    }
    return true
  })

  await h.check('the calendar tells an undertaking\'s reminder from its due date, on hover and by name', async () => {
    const today = new Date().toISOString().slice(0, 10)
    const u = (await stored()).undertakings.find((x) => x.title === 'Firm-dated undertaking')
    const reminded = await h.invoke('ur_update_undertaking', { undertaking: { ...u, reminder_date: today }, actorProfileId: me?.profileId })
    if (!reminded.ok) throw new Error(reminded.error)
    await h.goto(`/matters/${secondMatterId}/calendar?tool=${TOOL}`)
    await page.reload()  // the calendar as just changed
    const calendar = workspace.getByTestId('ur-calendar')
    for (const [kind, ringed] of [['Due', false], ['Reminder', true]]) {
      const event = calendar.getByRole('button', { name: new RegExp(`${kind}: Firm-dated undertaking`) })
      await event.waitFor()
      const hover = await event.getAttribute('title')
      if (!hover?.startsWith(`${kind}: `) || !hover.endsWith('Firm-dated undertaking')) throw new Error(`the ${kind.toLowerCase()} event's hover text reads "${hover}"`)
      const ring = await event.getByRole('img', { name: /Traffic light/ }).evaluate((dot) => getComputedStyle(dot).borderTopWidth)
      if ((ring !== '0px') !== ringed) throw new Error(`the ${kind.toLowerCase()} event's dot has a ${ring} ring`)
    }
    return true
  })

  // A second press while the undertaking is being made would store a second one.
  const doubleClicked = [
    ['"Add undertaking"', 'undertakings', (w) => w.getByTestId('ur-undertakings').getByRole('button', { name: 'Add undertaking' })],
    ['a template\'s "Apply"', 'library', (w) => w.getByTestId('ur-template').filter({ hasText: 'Retention pending fulfilment' }).getByRole('button', { name: 'Apply' })],
  ]
  for (const [what, section, button] of doubleClicked) {
    await h.check(`a double click on ${what} stores one undertaking`, async () => {
      const made = await h.invoke('create_matter', {
        input: { title: `Double click on ${section}`, client_name: 'Ciara Doyle', profile_id: me?.profileId, matter_type: 'residential_purchase', tool_ids: [TOOL], primary_tool_id: TOOL },
      })
      if (!made.ok) throw new Error(made.error)
      const undertakings = async () => (await h.invoke('ur_get_detail', { matterId: made.value.id })).value?.undertakings ?? []
      await h.goto(`/matters/${made.value.id}/${section}?tool=${TOOL}`)
      await h.dismissToasts()
      await button(workspace).dblclick()
      await workspace.getByTestId('ur-entry').waitFor()
      await h.atRest('every undertaking asked for to be stored')
      const stored = (await undertakings()).length
      if (stored !== 1) throw new Error(`${stored} undertakings stored`)
      return true
    })
  }

  // A second press while the delete is on its way would be refused after it.
  await h.check('a double click on a template\'s Delete deletes it once, with no refusal after it', async () => {
    await h.goto(`/matters/${matterId}/library?tool=${TOOL}`)
    const library = workspace.getByTestId('ur-library')
    await library.getByRole('button', { name: 'New template' }).click()
    await library.getByLabel('Title').fill('Template deleted by a double click')
    await library.getByRole('button', { name: 'Save template' }).click()
    const remove = library.getByRole('button', { name: 'Delete Template deleted by a double click' })
    await remove.waitFor()
    await h.dismissToasts()
    const from = calls.sent.length
    await remove.dblclick()
    await h.toast('Template deleted').waitFor()
    await remove.waitFor({ state: 'detached' })
    await h.atRest('the deletes asked for to be answered')
    const sent = calls.sentSince('ur_delete_template', from).length
    const refused = await page.locator('[data-sonner-toast]').filter({ hasText: 'Failed to delete template' }).count()
    const kept = ((await h.invoke('ur_list_templates')).value ?? []).some((t) => t.title === 'Template deleted by a double click')
    if (sent !== 1 || refused || kept) throw new Error(`${sent} deletes sent${refused ? ', a refusal shown' : ''}${kept ? ', the template still stored' : ''}`)
    return true
  })

  h.recordPageErrors()
})
