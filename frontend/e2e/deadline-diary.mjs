#!/usr/bin/env node
// Browser test of the deadline diary on a fresh data folder: a solicitor
// opens a matter's diary (which syncs its automatic deadlines), turns on its
// simple view (kept for the matter with the blocks never shown), adds, edits
// and postpones a deadline, sees its source tool named, is alerted once to
// two due reminders and snoozes one, accepts the suggested deadlines,
// exports the case calendar, the spreadsheet (read back cell by cell) and
// the package, and restores a snapshot; the settings page shows the
// offsets, applies a court vacation preset and shows the restriction switch
// to the master only; the firm calendar syncs, shows
// the vacation days and writes the firm calendar file. Both calendar files
// are read back with an iCalendar library. Each step checks the back end
// too. Ends with `N passed, N failed`.
//
//   TOLLBRAE_BIN=/path/to/tollbrae node e2e/deadline-diary.mjs
import { existsSync, readFileSync } from 'node:fs'
import ICAL from 'ical.js'
import { axeViolations } from './support/axe.mjs'
import { writtenBy } from './support/downloads.mjs'
import { readWorkbook } from './support/xlsx.mjs'
import { Harness, openMenuItems, userDay, waitFor, watchCalls, withAnswerHeld } from './support/harness.mjs'

const h = new Harness('deadline-diary', { totalLimitMs: 300_000 })
const TOOL = 'deadline-diary'

// The events of a calendar file, read with a standard iCalendar parser.
function calendarEvents(path) {
  const text = readFileSync(path, 'utf8')
  if (!text.endsWith('END:VCALENDAR')) throw new Error('the file does not end with END:VCALENDAR')
  if (/[^\r]\n/.test(text)) throw new Error('a line ends without CR LF')
  const cal = new ICAL.Component(ICAL.parse(text))
  return { cal, events: cal.getAllSubcomponents('vevent').map((v) => new ICAL.Event(v)) }
}

await h.main(async () => {
  const page = await h.open()
  const calls = watchCalls(page)
  await h.skipFirstRun()
  await h.signInSolicitor()
  const me = (await h.invoke('get_current_session')).value
  const missing = await h.commandsMissing(['dd_get_detail', 'dd_export_ics', 'dd_export_zip', 'dd_export_firm_ics'])
  if (missing.length) {
    h.skip('deadline diary', `the back end lacks ${missing.join(', ')}`)
    return
  }
  const created = await h.invoke('create_matter', {
    input: { title: 'Sale of 4 Quarry Lane', reference: 'DD-1', client_name: 'Nora Quill', profile_id: me?.profileId, matter_type: 'residential_purchase', tool_ids: [TOOL], primary_tool_id: TOOL },
  })
  h.record('a diary case exists', created.ok, created.error ?? '')
  const matterId = created.value?.id
  await h.invoke('update_matter', { input: { id: matterId, key_dates: { completion: userDay(20) } } })
  const stored = async () => (await h.invoke('dd_get_detail', { matterId })).value
  const workspace = page.getByTestId('dd-workspace')
  const tab = (name) => workspace.getByRole('navigation', { name: 'Tool sections' }).getByRole('link', { name, exact: true })
  const editor = workspace.getByTestId('dd-editor')

  await h.check('opening the diary syncs and shows the automatic deadlines', async () => {
    await h.goto(`/matters/${matterId}/deadlines?tool=${TOOL}`)
    await workspace.getByTestId('dd-deadline-list').getByText('Auto-synced').first().waitFor()
    const d = await stored()
    if (!d.deadlines.some((x) => x.source_type === 'auto' && x.due_date === userDay(20))) throw new Error(JSON.stringify(d.deadlines.map((x) => [x.title, x.due_date])))
    return true
  })

  await h.check('the Overview says when the diary was last synced, after a re-sync too', async () => {
    await tab('Overview').click()
    const overview = workspace.getByTestId('dd-overview')
    const resync = overview.getByRole('button', { name: 'Re-sync', exact: true })
    await resync.click()
    await overview.getByRole('button', { name: 'Syncing…' }).waitFor({ state: 'detached' })
    await overview.getByText(/^Reference: DD-1 · Last synced \S/).waitFor()
    const d = await stored()
    if (!d.meta.last_synced_at) throw new Error(`the stored document gives no sync time: ${JSON.stringify(d.meta)}`)
    await tab('Deadlines').click()
    await workspace.getByTestId('dd-deadline-list').waitFor()
    return true
  })

  // The switch is the page's own state for the matter: the back end keeps
  // it, and the blocks the screen never shows travel through its saves.
  await h.check('the simple view switch is kept for the matter; the notes and catalogue version, never shown, stay as stored', async () => {
    const d = await stored()
    const seeded = await h.invoke('dd_save_detail', { detail: { ...d, meta: { ...d.meta, notes: 'Keep this note', catalog_version: '2025.9', simple_view: false } } })
    if (!seeded.ok) throw new Error(seeded.error)
    await h.goto(`/matters/${matterId}/deadlines?tool=${TOOL}`)
    await page.reload()  // the page's copy of the document is the one just saved
    await tab('Overview').click()
    const overview = workspace.getByTestId('dd-overview')
    const simple = overview.getByRole('switch', { name: 'Simple view (larger text, fewer fields)' })
    await waitFor(async () => (await simple.getAttribute('aria-checked')) === 'false', 'the switch shown off')
    await simple.click()
    let meta = null
    await waitFor(async () => {
      meta = (await stored()).meta
      return meta.simple_view === true
    }, 'the simple view to be stored')
    if (meta.notes !== 'Keep this note' || meta.catalog_version !== '2025.9') throw new Error(`notes ${JSON.stringify(meta.notes)} and catalogue version ${JSON.stringify(meta.catalog_version)} after the save`)
    if (await overview.getByText('Keep this note').count()) throw new Error('the notes are shown')
    await page.reload()
    await tab('Overview').click()
    await waitFor(async () => (await simple.getAttribute('aria-checked')) === 'true', 'the switch shown on after a reload')
    await tab('Deadlines').click()
    await workspace.getByTestId('dd-deadline-list').waitFor()
    return true
  })

  // The quick add's Voice tab sends the user to the tab that is there.
  await h.check('the quick add Voice tab points to its Form tab and records nothing itself', async () => {
    await page.getByRole('button', { name: 'Quick add deadline' }).click()
    const dialog = page.getByRole('dialog', { name: 'Quick add deadline' })
    try {
      const tabs = (await dialog.getByRole('tab').allInnerTexts()).map((t) => t.trim())
      if (tabs.join('|') !== 'Form|Voice') throw new Error(`the quick add's tabs: ${tabs.join(', ')}`)
      await dialog.getByRole('tab', { name: 'Voice' }).click()
      const words = dialog.getByText('Tollbrae does not record speech itself', { exact: false })
      await words.waitFor()
      const said = await words.innerText()
      const named = [...said.matchAll(/on the (\w+) tab/g)].map((m) => m[1])
      if (named.length === 0 || named.some((n) => !tabs.includes(n))) throw new Error(`the Voice tab says: ${said}`)
      return true
    } finally {
      await page.keyboard.press('Escape')
      await dialog.waitFor({ state: 'detached' })
    }
  })

  await h.check('a deadline is added, edited and postponed', async () => {
    await workspace.getByRole('button', { name: 'New deadline' }).click()
    await editor.getByLabel('Title').fill('Lodge stamp duty return')
    await editor.getByLabel('Due date').fill(userDay(10))
    await workspace.getByRole('button', { name: 'Save', exact: true }).click()
    await h.toast('Deadline saved').waitFor()
    const added = await waitFor(async () => (await stored()).deadlines.find((x) => x.title === 'Lodge stamp duty return'), 'the new deadline')
    await editor.getByLabel('Title').fill('Lodge stamp duty return (ST21)')
    await workspace.getByRole('button', { name: 'Save', exact: true }).click()
    await waitFor(async () => (await stored()).deadlines.find((x) => x.id === added.id)?.title === 'Lodge stamp duty return (ST21)', 'the edit to be stored')
    await editor.getByLabel('Status').selectOption('postponed')
    await editor.getByLabel('Postponed to').fill(userDay(14))
    await editor.getByLabel('Postpone reason').fill('Revenue online down')
    await workspace.getByRole('button', { name: 'Save', exact: true }).click()
    const moved = await waitFor(async () => { const x = (await stored()).deadlines.find((y) => y.id === added.id); return x?.status === 'postponed' && x }, 'the postponement')
    if (moved.postponed_to !== userDay(14) || moved.due_date !== userDay(10)) throw new Error(JSON.stringify(moved))
    await h.shot('dd-deadlines')
    return true
  })

  await h.check('an automatic deadline keeps its title and date', async () => {
    await workspace.getByTestId('dd-deadline-list').getByText('Auto-synced').first().click()
    await editor.getByText('This deadline was auto-synced from another tool.', { exact: false }).waitFor()
    if (!(await editor.getByLabel('Title').isDisabled()) || !(await editor.getByLabel('Due date').isDisabled())) throw new Error('editable')
    return true
  })

  // The deadlines from the case's key dates and the suggestions both come
  // from the case hub; the screens name it, never its stored id.
  await h.check('the editor and the suggestions name the source tool, not its id, date a suggestion the Irish way and name its key date in words', async () => {
    const auto = (await stored()).deadlines.find((x) => x.source_type === 'auto')
    if (auto?.source_tool !== 'case-hub') throw new Error(`the automatic deadline comes from ${auto?.source_tool}`)
    await editor.getByText('Source: Case Hub', { exact: true }).waitFor()
    await tab('Library').click()
    await workspace.getByRole('button', { name: 'Suggest for matter' }).click()
    const suggestions = workspace.getByTestId('dd-suggestions')
    await suggestions.getByText(/ · Case Hub( · |$)/).first().waitFor()
    const shown = `${await suggestions.innerText()}`
    if (/case-hub|deadline-diary/.test(shown)) throw new Error(`a tool id is shown: ${shown}`)
    // Each says which key date it counts from in words, not by its stored name.
    if (!shown.includes('Triggered by the completion date') || /Triggered by [a-z]+_|Triggered by completion/.test(shown)) throw new Error(`a reason names a key date by its stored name: ${shown}`)
    // A suggested date reads as the rest of the diary's dates do, never as stored.
    if (!/ · Suggested \d{2}\/\d{2}\/\d{4}/.test(shown) || /\d{4}-\d{2}-\d{2}/.test(shown)) throw new Error(`a suggested date is not in the Irish form: ${shown}`)
    return true
  })

  await h.check('two due reminders raise one toast, once per browser session', async () => {
    for (const title of ['Requisitions replies', 'Searches back']) {
      const r = await h.invoke('dd_create_deadline', {
        deadline: { id: '', matter_id: matterId, title, description: '', due_date: userDay(2), category: 'conveyancing', priority: 'normal', status: 'pending', source_type: 'manual', source_tool: 'manual', risk_level: 'medium', is_critical_path: false, visibility: 'internal', sort_order: 0, created_at: new Date().toISOString(), updated_at: new Date().toISOString() },
        actorProfileId: me?.profileId,
      })
      if (!r.ok) throw new Error(r.error)
    }
    await page.reload()
    await h.toast('2 deadline reminders due').waitFor()
    const read = page.waitForResponse((r) => r.url().includes('/invoke/dd_list_reminders'))
    await page.reload()
    await workspace.waitFor()
    // The watcher has read the reminders and the page shows what it made of them.
    await read
    await h.atRest()
    if (await h.toast('deadline reminders due').count()) throw new Error('the same batch was announced again')
    return true
  })

  // The watcher starts at sign-in whichever page opens first, the portal's
  // pages (outside the app frame) too.
  await h.check('due reminders are announced on a portal page as well', async () => {
    await h.goto('/portal/no-such-link')
    await page.evaluate(() => window.sessionStorage.removeItem('dd_alert_batch'))
    await page.reload()
    await h.toast('2 deadline reminders due').waitFor()
    await h.goto(`/matters/${matterId}/deadlines?tool=${TOOL}`)
    await workspace.waitFor()
    return true
  })

  await h.check('a reminder is snoozed', async () => {
    await tab('Reminders').click()
    const first = workspace.getByTestId('dd-reminder').first()
    await first.getByRole('button', { name: 'Snooze' }).click()
    await first.getByLabel('Snooze until').fill(userDay(5))
    await first.getByRole('button', { name: 'Confirm' }).click()
    await h.toast('Reminder snoozed').waitFor()
    await waitFor(async () => ((await h.invoke('dd_list_reminders', { viewerProfileId: me?.profileId, viewerIsMaster: false, pendingOnly: true })).value ?? []).length === 1, 'one reminder left pending')
    return true
  })

  // Every opening of the diary syncs it; a sync that finds an automatic
  // deadline as it was must not bring back a reminder the user dismissed.
  await h.check('a dismissed reminder of an automatic deadline stays dismissed when the diary opens again', async () => {
    const updated = await h.invoke('update_matter', { input: { id: matterId, key_dates: { completion: userDay(20), contract_signed: userDay(2) } } })
    if (!updated.ok) throw new Error(updated.error)
    const pendingFor = async (title) => ((await h.invoke('dd_list_reminders', { viewerProfileId: me?.profileId, viewerIsMaster: false, pendingOnly: true })).value ?? []).filter((r) => r.deadline_title === title)
    const opened = page.waitForResponse((r) => r.url().includes('/invoke/dd_sync_matter'))
    await page.reload()
    await opened
    await tab('Reminders').click()
    const signed = workspace.getByTestId('dd-reminder').filter({ hasText: 'Contract signed' })
    await signed.first().getByRole('button', { name: 'Dismiss' }).click()
    await h.toast('Reminder dismissed').waitFor()
    await signed.first().waitFor({ state: 'detached' })
    await waitFor(async () => (await pendingFor('Contract signed')).length === 0, 'the reminder dismissed')
    const again = page.waitForResponse((r) => r.url().includes('/invoke/dd_sync_matter'))
    await page.reload()
    await again
    await h.atRest()
    await tab('Reminders').click()
    await workspace.getByTestId('dd-reminder').first().waitFor()
    await h.atRest()
    const back = await pendingFor('Contract signed')
    if (back.length || (await signed.count())) throw new Error(`the dismissed reminder is back: ${JSON.stringify(back)}`)
    return true
  })

  await h.check('suggested deadlines are accepted', async () => {
    await tab('Library').click()
    await workspace.getByRole('button', { name: 'Suggest for matter' }).click()
    const accept = workspace.getByRole('button', { name: /^Accept all \(\d+\)$/ })
    await accept.waitFor()
    const before = (await stored()).deadlines.length
    await accept.click()
    await h.toast('Suggestions accepted').waitFor()
    await waitFor(async () => (await stored()).deadlines.filter((x) => x.source_type === 'suggested').length > 0 && (await stored()).deadlines.length > before, 'suggested deadlines stored')
    return true
  })

  // A second press while the delete is on its way would be refused after it.
  await h.check('a double click on a library issue\'s Delete deletes it once, with no refusal after it', async () => {
    const library = workspace.getByTestId('dd-library')
    await library.getByRole('button', { name: 'Add issue' }).click()
    const editorCard = library.getByTestId('dd-issue-editor')
    await editorCard.getByLabel('Issue key').fill('double_click_issue')
    await editorCard.getByLabel('Title').fill('Issue deleted by a double click')
    await editorCard.getByRole('button', { name: 'Save issue' }).click()
    const remove = library.getByRole('button', { name: 'Delete Issue deleted by a double click' })
    await remove.waitFor()
    await h.dismissToasts()
    const from = calls.sent.length
    await remove.dblclick()
    await h.toast('Issue deleted').waitFor()
    await remove.waitFor({ state: 'detached' })
    await h.atRest('the deletes asked for to be answered')
    const sent = calls.sentSince('dd_delete_issue', from).length
    const refused = await page.locator('[data-sonner-toast]').filter({ hasText: 'Failed to delete issue' }).count()
    const kept = ((await h.invoke('dd_list_issues')).value ?? []).some((i) => i.issue_key === 'double_click_issue')
    if (sent !== 1 || refused || kept) throw new Error(`${sent} deletes sent${refused ? ', a refusal shown' : ''}${kept ? ', the issue still stored' : ''}`)
    return true
  })

  await h.check('the case calendar and the package are exported and read back', async () => {
    await tab('Export').click()
    const [path] = await writtenBy(page, 'dd_export_ics', () => workspace.getByRole('button', { name: 'Export ICS calendar' }).click())
    await h.toast('Exported calendar to Deadline_Diary.ics').waitFor()
    if (!path?.endsWith('Deadline_Diary.ics') || !existsSync(path)) throw new Error(`no file at ${path}`)
    const { cal, events } = calendarEvents(path)
    if (cal.getFirstPropertyValue('x-wr-calname') !== 'Tollbrae — Case diary') throw new Error(cal.getFirstPropertyValue('x-wr-calname'))
    const postponed = events.find((e) => e.summary === 'Sale of 4 Quarry Lane (DD-1) — Lodge stamp duty return (ST21)')
    if (!postponed || postponed.startDate.toString() !== userDay(10) || postponed.component.getFirstPropertyValue('status') !== 'TENTATIVE') throw new Error('postponed event missing or wrong')
    const [zip] = await writtenBy(page, 'dd_export_zip', () => workspace.getByRole('button', { name: 'Export ZIP bundle' }).click())
    await h.toast('Exported package to Deadline_Diary_Export.zip').waitFor()
    if (!zip?.endsWith('Deadline_Diary_Export.zip') || !existsSync(zip)) throw new Error(`no package at ${zip}`)
    const files = (await h.invoke('list_matter_files', { matterId })).value ?? []
    if (!files.some((f) => f.source_tool === TOOL)) throw new Error(`not filed: ${JSON.stringify(files.map((f) => f.file_name))}`)
    await h.shot('dd-export')
    return true
  })

  // The spreadsheet as a solicitor opens it: the matter line, the headers and
  // one row a deadline in the diary's order, every cell text (the due date
  // as stored, a postponed deadline's too), no date cell where there is no date.
  await h.check('the diary spreadsheet holds the matter, the headers and each deadline in order, all as text', async () => {
    await tab('Export').click()
    const exportTab = workspace.getByTestId('dd-export')
    const [file] = await writtenBy(page, 'dd_export_document', () => exportTab.getByRole('button', { name: 'Export Diary Spreadsheet (Excel)', exact: true }).click())
    await h.toast('Exported to Deadline_Diary.xlsx').waitFor()
    if (!file?.endsWith('Deadline_Diary.xlsx') || !existsSync(file)) throw new Error(`no file at ${file}`)
    const { sheets, cells } = readWorkbook(file)
    const deadlines = (await stored()).deadlines
    if (!deadlines.some((d) => d.status === 'postponed' && d.postponed_to && d.postponed_to !== d.due_date)) throw new Error('no postponed deadline to read back')
    const want = { A1: 'Matter', B1: 'Sale of 4 Quarry Lane' }
    ;['Title', 'Due Date', 'Status', 'Category', 'Priority', 'Source', 'Critical Path'].forEach((head, i) => { want[`${'ABCDEFG'[i]}3`] = head })
    deadlines.forEach((d, i) => {
      const row = [d.title, d.due_date ?? '', d.status, d.category, d.priority, d.source_tool, d.is_critical_path ? 'Yes' : 'No']
      row.forEach((value, col) => { if (value !== '') want[`${'ABCDEFG'[col]}${i + 4}`] = value })
    })
    const wrong = Object.entries(want).filter(([ref, text]) => cells[ref]?.text !== text).map(([ref, text]) => `${ref}: ${cells[ref]?.text} for ${text}`)
    const extra = Object.keys(cells).filter((ref) => !(ref in want))
    const notText = Object.entries(cells).filter(([, c]) => c.type !== 's' && c.type !== 'inlineStr' && c.type !== 'str').map(([ref]) => ref)
    const problems = [...(sheets.join('|') === 'Deadlines' ? [] : [`sheets ${sheets}`]), ...wrong, ...extra.map((r) => `${r} not expected`), ...notText.map((r) => `${r} is not text`)]
    return { pass: problems.length === 0, detail: problems.join(' | ') }
  })

  // The trail tells a change of status in the words the editor shows it by.
  await h.check('the audit trail names the postponed deadline and its status as the editor shows it', async () => {
    await tab('History').click()
    const entry = workspace.getByTestId('dd-audit').getByRole('listitem')
      .filter({ hasText: 'Deadline: Lodge stamp duty return (ST21)' }).filter({ hasText: /Status: Postponed/ })
    await entry.first().waitFor()
    return true
  })

  await h.check('a snapshot is saved and restored', async () => {
    await tab('History').click()
    await workspace.getByLabel('Version label (optional)').fill('Before tidy-up')
    await workspace.getByRole('button', { name: 'Save snapshot' }).click()
    await h.toast('Version saved').waitFor()
    const victim = (await stored()).deadlines.find((x) => x.title === 'Searches back')
    const changed = await h.invoke('dd_update_deadline', { deadline: { ...victim, title: 'Searches chased' }, actorProfileId: me?.profileId })
    if (!changed.ok) throw new Error(changed.error)
    await workspace.getByTestId('dd-version').filter({ hasText: 'Before tidy-up' }).getByRole('button', { name: 'Restore' }).click()
    await h.toast('Version restored').waitFor()
    await waitFor(async () => (await stored()).deadlines.find((x) => x.id === victim.id)?.title === 'Searches back', 'the snapshot title to come back')
    return true
  })

  await h.check('axe finds nothing on the History tab', async () => {
    const found = await axeViolations(page, '[data-testid="dd-history"]')
    return { pass: found.length === 0, detail: found.join(' | ') }
  })

  // A deleted deadline is gone from the matter, but its trail still says which it was.
  await h.check('the audit trail names a deleted deadline by the title it was created with', async () => {
    const made = await h.invoke('dd_create_deadline', {
      deadline: { id: '', matter_id: matterId, title: 'Chase the bank for the loan cheque', description: '', due_date: userDay(30), category: 'conveyancing', priority: 'normal', status: 'pending', source_type: 'manual', source_tool: 'manual', risk_level: 'low', is_critical_path: false, visibility: 'internal', sort_order: 0, created_at: new Date().toISOString(), updated_at: new Date().toISOString() },
      actorProfileId: me?.profileId,
    })
    if (!made.ok) throw new Error(made.error)
    const gone = await h.invoke('dd_delete_deadline', { deadlineId: made.value.id, actorProfileId: me?.profileId })
    if (!gone.ok) throw new Error(gone.error)
    // Opened afresh, the matter's deadlines no longer hold it.
    await page.reload()
    await workspace.waitFor()
    await tab('History').click()
    const deleted = workspace.getByTestId('dd-audit').getByRole('listitem')
      .filter({ hasText: /^Delete — / }).filter({ hasText: 'Deadline: Chase the bank for the loan cheque' })
    await deleted.first().waitFor()
    return true
  })

  // The calendar and the critical path are read lists of their own: a
  // deadline saved on the Deadlines tab is on both at once, not only once
  // their earlier answers have aged.
  await h.check('a deadline saved on the Deadlines tab is on the Calendar and Critical path tabs at once', async () => {
    const now = new Date().toISOString()
    const anchor = await h.invoke('dd_create_deadline', {
      deadline: { id: '', matter_id: matterId, title: 'Book the closing meeting', description: '', due_date: userDay(0), category: 'conveyancing', priority: 'normal', status: 'pending', source_type: 'manual', source_tool: 'manual', risk_level: 'medium', is_critical_path: true, visibility: 'internal', sort_order: 0, created_at: now, updated_at: now },
      actorProfileId: me?.profileId,
    })
    if (!anchor.ok) throw new Error(anchor.error)
    const calendar = workspace.getByTestId('dd-calendar-tab')
    const critical = workspace.getByTestId('dd-critical-path-tab')
    await tab('Calendar').click()
    await calendar.getByText('Book the closing meeting').first().waitFor()
    await tab('Critical path').click()
    await critical.getByText('Book the closing meeting').first().waitFor()
    await tab('Deadlines').click()
    await workspace.getByRole('button', { name: 'New deadline' }).click()
    await editor.getByLabel('Title').fill('Hand over the keys')
    await editor.getByLabel('Due date').fill(userDay(0))
    await editor.getByRole('switch', { name: 'On critical path' }).click()
    await workspace.getByRole('button', { name: 'Save', exact: true }).click()
    await h.toast('Deadline saved').waitFor()
    await tab('Calendar').click()
    await calendar.getByText('Hand over the keys').first().waitFor()
    await tab('Critical path').click()
    await critical.getByText('Hand over the keys').first().waitFor()
    return true
  })

  const year = new Date().getFullYear()
  await h.check('the settings page shows the offsets, applies a preset and hides the switch from a solicitor', async () => {
    await h.goto(`/${TOOL}/settings`)
    const settings = page.getByTestId('dd-settings')
    if ((await settings.getByLabel('Default reminder offsets (days, comma-separated)').inputValue()) !== '7, 3, 1') throw new Error('offsets')
    await settings.getByText('Diary visibility is configured by the master profile.', { exact: false }).waitFor()
    if (await settings.getByRole('switch', { name: 'Restrict diary by profile' }).count()) throw new Error('a solicitor sees the switch')
    await settings.getByTestId('dd-preset-christmas').getByRole('button', { name: `Apply ${year}` }).click()
    await h.toast(`Applied christmas vacation preset for ${year}`).waitFor()
    await settings.getByTestId('dd-preset-christmas').getByRole('button', { name: 'Remove' }).waitFor()
    const s = (await h.invoke('dd_get_settings')).value
    if (!s.court_vacation_days.some((d) => d.preset_key === 'christmas')) throw new Error(JSON.stringify(s.court_vacation_days))
    return true
  })

  await h.check('the firm calendar syncs, shows vacation days and writes the firm file', async () => {
    const christmas = (await h.invoke('dd_get_settings')).value.court_vacation_days.find((d) => d.preset_key === 'christmas')
    const listed = page.waitForRequest((r) => r.url().includes('/invoke/dd_list_diary'))
    await h.goto(`/tools/${TOOL}`)
    // With no filter of the user's, the list asks with every key of the filter, its texts unset.
    const sent = (await listed).postDataJSON().filter
    const unset = { status: null, category: null, priority: null, source_type: null, due_before: null, due_after: null, search: null, matter_id: null, assigned_profile_id: null, include_completed: false }
    if (JSON.stringify(sent) !== JSON.stringify(unset)) throw new Error(`the firm list asks with ${JSON.stringify(sent)}`)
    const firm = page.getByTestId('dd-firm-calendar')
    await firm.getByRole('button', { name: 'Sync all' }).waitFor()
    // The Google merge card says what the file is and gives its three steps as written.
    const intro = (await firm.locator('p', { hasText: 'RFC 5545' }).innerText()).trim()
    if (intro !== 'Export produces a standard .ics file (RFC 5545) that Google Calendar, Outlook, and Apple Calendar all accept.') throw new Error(`merge card reads ${JSON.stringify(intro)}`)
    const steps = (await firm.getByTestId('dd-merge-steps').innerText()).split('\n').map((l) => l.trim()).filter(Boolean)
    const wanted = ['Click Export for Google — the file is saved to your firm export folder.', 'In Google Calendar: Settings → Import & export → Import', 'Choose the .ics file and the calendar to merge into.']
    if (JSON.stringify(steps) !== JSON.stringify(wanted)) throw new Error(`merge steps read ${JSON.stringify(steps)}`)
    // Move the grid to the month of the vacation day, then find it there.
    await firm.locator(`[data-day="${christmas.date}"]`).or(firm.getByRole('button', { name: 'Next' })).first().waitFor()
    // Each step waits for the next month to be drawn, so no click lands on the month before.
    const period = firm.getByTestId('dd-calendar-period')
    for (let i = 0; i < 12 && !(await firm.locator(`[data-day="${christmas.date}"]`).count()); i++) {
      const shown = await period.innerText()
      await firm.getByRole('button', { name: 'Next', exact: true }).click()
      await waitFor(async () => (await period.innerText()) !== shown, 'the next month to be drawn')
    }
    await firm.locator(`[data-day="${christmas.date}"] [data-kind="court_vacation"]`).first().waitFor()
    const [path] = await writtenBy(page, 'dd_export_firm_ics', () => firm.getByRole('button', { name: 'Export for Google' }).click())
    // The toast names the file, not the folder it lies in.
    await h.toast('Google-ready calendar saved').filter({ hasText: 'Tollbrae_Firm_Calendar.ics' }).waitFor()
    if (!path?.endsWith('deadline-diary_firm_calendar/Tollbrae_Firm_Calendar.ics') || !existsSync(path)) throw new Error(`no firm file at ${path}`)
    const { cal, events } = calendarEvents(path)
    if (cal.getFirstPropertyValue('x-wr-calname') !== 'Tollbrae — Firm calendar') throw new Error('calendar name')
    const uids = events.map((e) => e.uid)
    if (!uids.some((u) => u.endsWith('-postponed@tollbrae')) || !uids.some((u) => u.endsWith('-due@tollbrae'))) throw new Error(JSON.stringify(uids))
    if (!events.some((e) => e.summary.endsWith(' (postponed)'))) throw new Error('no postponed summary')
    await h.shot('dd-firm-calendar')
    return true
  })

  // Paging the months is looking ahead, not choosing a day: the day chosen,
  // and the two weeks counted from it, stay until another day is chosen.
  await h.check('paging the firm calendar keeps the selected day and its next two weeks; a day chosen in the month shown moves them', async () => {
    await page.reload()
    const firm = page.getByTestId('dd-firm-calendar')
    const period = firm.getByTestId('dd-calendar-period')
    const from = firm.locator('p', { hasText: /^From / })
    await from.waitFor()
    const fromBefore = await from.innerText()
    const agenda = firm.locator('p', { hasText: / · (Nothing scheduled|\d+ items?)$/ })
    const agendaDay = async () => (await agenda.innerText()).split(' · ')[0]
    const dayBefore = await agendaDay()
    const shownBefore = await period.innerText()
    await firm.getByRole('button', { name: 'Next', exact: true }).click()
    await waitFor(async () => (await period.innerText()) !== shownBefore, 'the next month to be drawn')
    if ((await from.innerText()) !== fromBefore) throw new Error(`paging moved "Next 2 weeks" to ${JSON.stringify(await from.innerText())} from ${JSON.stringify(fromBefore)}`)
    if ((await agendaDay()) !== dayBefore) throw new Error(`paging moved the day agenda to ${await agendaDay()} from ${dayBefore}`)
    // The 15th of the month now shown: always inside it.
    const fifteenth = await firm.locator('[data-day$="-15"]').first().getAttribute('data-day')
    // Its day number, the control that picks the day.
    await firm.locator(`[data-day="${fifteenth}"] button`).first().click()
    const [y, m] = fifteenth.split('-').map(Number)
    // The diary writes every month in three letters; the browser's own en-GB would give "Sept".
    const month = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'][m - 1]
    let reads = ''
    await waitFor(async () => (reads = await from.innerText()) === `From 15 ${month}`, () => `"Next 2 weeks" to count from the 15th chosen (it reads ${JSON.stringify(reads)})`)
    if ((await period.innerText()) === shownBefore) throw new Error('choosing a day of the month shown moved the month back')
    return true
  })

  await h.check('the firm search asks nothing for one character and lists what the diary finds from two', async () => {
    const firm = page.getByTestId('dd-firm-calendar')
    const toggle = firm.getByRole('button', { name: /^Lists, search & clients/ })
    await toggle.click()
    const box = firm.getByLabel('Search deadlines', { exact: true })
    try {
      const found = firm.getByTestId('dd-search')
      const from = calls.sent.length
      await box.fill('L')
      await calls.settled()
      if (calls.sentSince('dd_search_deadlines', from).length) throw new Error('one character was searched for')
      if ((await found.innerText()).trim() !== '') throw new Error(`one character shows ${JSON.stringify(await found.innerText())}`)
      await box.fill('Lodge')
      const answer = ((await h.invoke('dd_search_deadlines', { query: 'Lodge', viewerProfileId: me?.profileId, viewerIsMaster: false })).value ?? [])
      if (!answer.length) throw new Error('the diary holds no deadline to find')
      await waitFor(async () => (await found.getByTestId('dd-firm-list').locator(':scope > li').count()) === answer.length, 'the deadlines found to be listed')
      await found.getByText(answer[0].deadline.title, { exact: true }).first().waitFor()
    } finally {
      // Closed again, as the page opens, for the checks after this one.
      await box.fill('')
      if ((await toggle.getAttribute('aria-expanded')) === 'true') await toggle.click()
      await box.waitFor({ state: 'detached' })
    }
    return true
  })

  // A refused diary list is no empty diary: each card drawn from it says the
  // refusal with "Try again", and the list comes back once it reads.
  await h.check('a refused diary list is said in the cards that list it, never as no deadlines, and reads again on "Try again"', async () => {
    const reason = 'Database error: disk I/O error'
    const refuse = (r) => r.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify(reason) })
    const firm = page.getByTestId('dd-firm-calendar')
    const toggle = firm.getByRole('button', { name: /^Lists, search & clients/ })
    const said = `The diary items could not be read: ${reason}`
    await page.route('**/invoke/dd_list_diary', refuse)
    try {
      await page.reload()
      await toggle.click()
      const allItems = firm.getByTestId('dd-all-items-failed')
      for (const card of [allItems, firm.getByTestId('dd-queue-failed')]) await card.getByRole('alert').filter({ hasText: said }).waitFor()
      const empty = await firm.getByText('No deadlines match the current filters.').count()
      if (empty) throw new Error(`the refused list is shown as no deadlines ${empty} time(s)`)
      await page.unroute('**/invoke/dd_list_diary', refuse)
      await allItems.getByRole('button', { name: 'Try again' }).click()
      await allItems.waitFor({ state: 'detached' })
      await firm.getByTestId('dd-firm-list').locator(':scope > li').first().waitFor()
    } finally {
      await page.unroute('**/invoke/dd_list_diary', refuse)
      if ((await toggle.getAttribute('aria-expanded')) === 'true') await toggle.click()
    }
    return true
  })

  // A refused search is no search that found nothing: while it is asked the
  // card says "Loading…", then the refusal with "Try again", and it finds
  // again once it reads.
  await h.check('a refused firm search is said with "Try again", never as no deadlines, and finds once it reads', async () => {
    const reason = 'Database error: disk I/O error'
    let release = () => {}
    const held = new Promise((resolve) => { release = resolve })
    // A request still held when the route is taken away is answered by then.
    const refuse = async (r) => { await held; await r.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify(reason) }).catch(() => {}) }
    const firm = page.getByTestId('dd-firm-calendar')
    const toggle = firm.getByRole('button', { name: /^Lists, search & clients/ })
    const empty = 'No deadlines match the current filters.'
    await page.route('**/invoke/dd_search_deadlines', refuse)
    try {
      await toggle.click()
      const found = firm.getByTestId('dd-search')
      await firm.getByLabel('Search deadlines', { exact: true }).fill('Lodge')
      await found.getByRole('status').filter({ hasText: 'Loading…' }).waitFor()
      if (await found.getByText(empty).count()) throw new Error('a search still asked is shown as no deadlines')
      release()
      const failed = found.getByTestId('dd-search-failed')
      await failed.getByRole('alert').filter({ hasText: `The search could not be read: ${reason}` }).waitFor()
      if (await found.getByText(empty).count()) throw new Error('the refused search is shown as no deadlines')
      await page.unroute('**/invoke/dd_search_deadlines', refuse)
      await failed.getByRole('button', { name: 'Try again' }).click()
      await failed.waitFor({ state: 'detached' })
      await found.getByTestId('dd-firm-list').locator(':scope > li').first().waitFor()
    } finally {
      release()
      await page.unroute('**/invoke/dd_search_deadlines', refuse)
      const box = firm.getByLabel('Search deadlines', { exact: true })
      if (await box.count()) await box.fill('')
      if ((await toggle.getAttribute('aria-expanded')) === 'true') await toggle.click()
    }
    return true
  })

  await h.check('the firm calendar lists the diary cases as cards, each to open, duplicate, export or delete', async () => {
    const firm = page.getByTestId('dd-firm-calendar')
    await firm.getByRole('button', { name: /^Lists, search & clients/ }).click()
    const cards = firm.getByRole('article')
    const card = firm.getByRole('article', { name: 'Sale of 4 Quarry Lane', exact: true })
    await card.getByRole('button', { name: 'Open case' }).waitFor()
    // Counted before the menu opens: an open menu hides the page behind it.
    const before = await cards.count()
    await card.getByRole('button', { name: 'Case actions' }).click()
    const offered = await openMenuItems(page)
    if (offered.join('|') !== 'Open|Duplicate|Export|Delete') throw new Error(`the card offers ${offered.join(', ')}`)
    await page.getByRole('menuitem', { name: 'Duplicate' }).click()
    await h.toast('Case duplicated').waitFor()
    await waitFor(async () => (await cards.count()) === before + 1, 'the copy to be listed')
    const diaryCases = ((await h.invoke('list_matters', { query: { include_all_profiles: false } })).value ?? []).filter((m) => m.attached_tool_ids.includes(TOOL))
    if (diaryCases.length !== before + 1) throw new Error(`the back end holds ${diaryCases.length} diary cases`)
    return true
  })

  // A second press while the copy is being made would make a second copy:
  // the first copy is held back until the second press has been made.
  await h.check('a second Duplicate while a case\'s copy is being made makes one copy', async () => {
    const firm = page.getByTestId('dd-firm-calendar')
    const cards = firm.getByRole('article')
    const card = firm.getByRole('article', { name: 'Sale of 4 Quarry Lane', exact: true })
    const diaryCases = async () => ((await h.invoke('list_matters', { query: { include_all_profiles: false } })).value ?? []).filter((m) => m.attached_tool_ids.includes(TOOL)).length
    const before = await diaryCases()
    const listed = await cards.count()
    await h.dismissToasts()
    let asked = 0
    let release
    const held = new Promise((resolve) => { release = resolve })
    const hold = async (route) => { asked += 1; await held; await route.continue() }
    await page.route('**/invoke/duplicate_matter', hold)
    try {
      for (let press = 0; press < 2; press += 1) {
        await card.getByRole('button', { name: 'Case actions' }).click()
        await page.getByRole('menuitem', { name: 'Duplicate' }).click()
        await page.getByRole('menu').waitFor({ state: 'detached' })
      }
      await waitFor(async () => asked >= 1, 'the copy to be asked for')
    } finally {
      release()
    }
    await h.toast('Case duplicated').waitFor()
    await waitFor(async () => (await cards.count()) > listed, 'the copy to be listed')
    await h.atRest('every copy asked for to be made')
    await page.unroute('**/invoke/duplicate_matter', hold)
    const stored = await diaryCases()
    if (asked !== 1 || stored !== before + 1 || (await cards.count()) !== listed + 1) throw new Error(`${asked} asked, ${stored - before} copies stored, ${(await cards.count()) - listed} listed`)
    return true
  })

  await h.check('the master sees the restriction switch', async () => {
    await page.getByRole('button', { name: 'Switch profile' }).click()
    await h.signInMaster()
    await h.goto(`/${TOOL}/settings`)
    const settings = page.getByTestId('dd-settings')
    await settings.getByRole('switch', { name: 'Restrict diary by profile' }).waitFor()
    await settings.getByLabel('Default reminder offsets (days, comma-separated)').fill('14,7, x, 2d')
    await settings.getByRole('button', { name: 'Save settings' }).click()
    await h.toast('Settings saved').waitFor()
    if ((await settings.getByLabel('Default reminder offsets (days, comma-separated)').inputValue()) !== '14, 7, 2') throw new Error('offsets not rebuilt')
    await h.shot('dd-settings')
    return true
  })

  await h.check('axe finds nothing on the settings page, its preset tiles and disabled switches included', async () => {
    await page.getByTestId('dd-preset-summer').waitFor()
    const found = await axeViolations(page, '[data-testid="dd-settings"]')
    return { pass: found.length === 0, detail: found.join(' | ') }
  })

  // A preset is stored by its own command, beside the rest of the settings
  // the form saves whole.
  await h.check('a disclaimer typed before a preset is applied stays on the form, which waits for the preset, and its save keeps the preset\'s days', async () => {
    const settings = page.getByTestId('dd-settings')
    const disclaimer = settings.getByLabel('Disclaimer text')
    const saveButton = settings.getByRole('button', { name: 'Save settings' })
    const typed = 'Diary dates are to be checked against the court office list.'
    await h.dismissToasts()
    await disclaimer.fill(typed)
    await withAnswerHeld(page, 'dd_apply_vacation_preset', async ({ asked, release }) => {
      await settings.getByTestId('dd-preset-easter').getByRole('button', { name: `Apply ${year}` }).click()
      await waitFor(() => asked() === 1, 'the preset to be sent')
      if (await saveButton.isEnabled()) throw new Error('the form could be saved while the preset was being stored')
      await release()
    })
    await h.toast(`Applied easter vacation preset for ${year}`).waitFor()
    if ((await disclaimer.inputValue()) !== typed) throw new Error(`the preset put the disclaimer back to "${await disclaimer.inputValue()}"`)
    await saveButton.click()
    await h.toast('Settings saved').waitFor()
    const s = (await h.invoke('dd_get_settings')).value
    if (s.disclaimer_text !== typed) throw new Error(`stored disclaimer "${s.disclaimer_text}"`)
    const kept = ['christmas', 'easter'].filter((k) => s.court_vacation_days.some((d) => d.preset_key === k))
    if (kept.length !== 2) throw new Error(`the save kept only the presets ${kept.join(', ')}`)
    return true
  })

  await h.check('a refused settings save says "Failed to save settings" with the reason beneath; a refused preset its own words alone', async () => {
    const settings = page.getByTestId('dd-settings')
    const folder = settings.getByLabel('Default exports path')
    await folder.fill(h.dataDir)
    await settings.getByRole('button', { name: 'Save settings' }).click()
    const shown = await h.toastWords("inside the program's data folder")
    if (shown.title !== 'Failed to save settings' || !shown.description.includes("inside the program's data folder")) throw new Error(`the toast reads ${JSON.stringify(shown)}`)
    await h.expectOwnWordsOnFailure('dd_apply_vacation_preset',
      () => settings.getByTestId('dd-preset-easter').getByRole('button', { name: `Apply ${year}` }).click(), 'Failed to apply preset')
    const stored = (await h.invoke('dd_get_settings')).value
    if (stored.default_exports_path !== null) throw new Error(`stored ${JSON.stringify(stored.default_exports_path)}`)
    await folder.fill('')
    return true
  })

  await h.check('removing a preset takes its days and its Remove button away, and the count says the days left', async () => {
    const settings = page.getByTestId('dd-settings')
    const days = (await h.invoke('dd_get_settings')).value.court_vacation_days
    const easter = days.filter((d) => d.preset_key === 'easter').length
    if (!easter) throw new Error('no easter days to remove')
    await settings.getByText(`${days.length} court vacation day(s) configured.`, { exact: true }).waitFor()
    const tile = settings.getByTestId('dd-preset-easter')
    await h.dismissToasts()
    await tile.getByRole('button', { name: 'Remove' }).click()
    await h.toast('Removed easter vacation days').waitFor()
    await tile.getByRole('button', { name: 'Remove' }).waitFor({ state: 'detached' })
    await settings.getByText(`${days.length - easter} court vacation day(s) configured.`, { exact: true }).waitFor()
    await settings.getByTestId('dd-preset-christmas').getByRole('button', { name: 'Remove' }).waitFor()
    const left = (await h.invoke('dd_get_settings')).value.court_vacation_days
    if (left.length !== days.length - easter || left.some((d) => d.preset_key === 'easter')) throw new Error(JSON.stringify(left))
    return true
  })

  h.recordPageErrors()
})
