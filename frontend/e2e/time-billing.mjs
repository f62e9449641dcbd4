#!/usr/bin/env node
// Browser test of time recording and billing on a fresh data folder: a
// the master switches the tool on, runs the timer on a matter (the chip in
// the sidebar runs with it), adds an entry, applies a fixed-fee template and
// stores the arrangement's notes on leaving their field (a refusal says
// the back end's reason, "Save failed" only when it gives none), records a
// disbursement typed with three decimals (its table's buttons' column headed
// Edit, the time table's named for screen readers only), generates an invoice
// from the two entries and sees them billed, exports it and the bundle, adds a fee earner
// (the form offers the six roles), issues the invoice and finds it in the
// hub's report beside the matter's work in progress, and changes a rate on
// the settings page (settings that cannot be read say why). It also edits a rate rule, puts an inactive one back
// into use, deletes a fee earner after confirming, picks the invoice's
// template, runs the profitability and
// report tabs, reads the guide, and sees the WIP badge follow the threshold
// set on the workspace's Settings tab. The firm hub has its four tabs (WIP by
// matter, at most twelve rows; Staff & rates; Cases with their cards; Guide),
// and the workspace's tab strip keeps one row that scrolls sideways, the open
// tab in view, every tab reached by Tab. A timer running on one matter holds
// back Start on another, a timer whose member was made inactive since names
// that member in its locked box, a running timer that cannot be read is said so with
// "Try again" and no Start, and a blank billing disclaimer gives the tool's own notice.
// An address naming no section shows the overview with its tab lit. Two
// billing choices made within the autosave's pause are saved once; choices
// put back as saved are not saved again. Every switch shows its name beside
// it, and an automatic entry's own category shows in the entry form. An entry
// and a disbursement stored as "2026-3-1" open on that day in their date
// boxes and keep the date as stored through a save of another change. With no
// billing case the hub's "Load sample" sends nothing, and an invoice sequence
// cleared to empty or 0 is sent as 1.
// Each step checks the back end too, and axe checks each screen. Ends with
// `N passed, N failed`.
//
//   TOLLBRAE_BIN=/path/to/tollbrae node e2e/time-billing.mjs
import { existsSync, readFileSync } from 'node:fs'
import { axeViolations } from './support/axe.mjs'
import { writtenBy } from './support/downloads.mjs'
import { Harness, activeId, expectDebounced, retypeKeyByKey, userDay, waitFor, watchCalls, whilePageClockHeld } from './support/harness.mjs'

const h = new Harness('time-billing', { totalLimitMs: 300_000 })
const TOOL = 'time-billing'

await h.main(async () => {
  const page = await h.open()
  await h.skipFirstRun()
  await h.signInMaster()
  const me = (await h.invoke('get_current_session')).value
  const missing = await h.commandsMissing(['trb_get_detail', 'trb_generate_invoice', 'trb_export_invoice', 'trb_export_bundle', 'trb_list_wip'])
  if (missing.length) {
    h.skip('time billing', `the back end lacks ${missing.join(', ')}`)
    return
  }
  // The tool is off until the firm switches it on.
  const settings = (await h.invoke('get_settings', {})).value
  const on = await h.invoke('save_settings', { settings: { ...settings, tools: { ...settings.tools, enabled: { ...(settings.tools?.enabled ?? {}), [TOOL]: true } } } })
  h.record('time billing is switched on', on.ok, on.error ?? '')
  await page.reload()
  await h.signInIfAsked()

  // Before any matter has the tool: the sample has nowhere to go, so the hub
  // says so and asks nothing of the back end.
  await h.check('with no billing case yet, "Load sample" says to create one and sends nothing', async () => {
    const calls = watchCalls(page)
    await h.goto(`/tools/${TOOL}`)
    const hub = page.getByTestId('trb-hub')
    await hub.getByText('No WIP recorded yet.').waitFor()
    await h.atRest('the hub')
    await hub.getByRole('button', { name: 'Load sample' }).click()
    await h.toast('Create a billing case first').waitFor()
    await calls.settled()
    const sent = calls.sentOf('trb_load_sample_data').length
    await h.dismissToasts()
    return { pass: sent === 0, detail: `${sent} sample loads sent` }
  })

  const created = await h.invoke('create_matter', {
    input: { title: 'Purchase of 12 Harbour View', reference: 'TB-1', client_name: 'Orla Keane', profile_id: me?.profileId, matter_type: 'residential_purchase', tool_ids: [TOOL], primary_tool_id: TOOL },
  })
  h.record('a matter with time billing exists', created.ok, created.error ?? '')
  const matterId = created.value?.id
  const stored = async () => (await h.invoke('trb_get_detail', { matterId })).value
  const workspace = page.getByTestId('trb-workspace')
  const tab = (name) => workspace.getByRole('navigation', { name: 'Tool sections' }).getByRole('link', { name, exact: true })
  const badge = page.getByTestId('trb-timer-badge')
  // Read when a report is asked for, as the page reads its own: a day fixed
  // at the start goes stale when the run passes midnight.
  const today = () => userDay()
  const money = (cents) => new Intl.NumberFormat('en-IE', { style: 'currency', currency: 'EUR' }).format(cents / 100)
  const duration = (m) => (m < 60 ? `${m}m` : m % 60 === 0 ? `${Math.floor(m / 60)}h` : `${Math.floor(m / 60)}h ${m % 60}m`)
  const axeOn = async (selector) => {
    await page.locator(selector).waitFor()
    const found = await axeViolations(page, selector)
    return { pass: found.length === 0, detail: found.join(' | ') }
  }

  await h.check('the timer starts, the badge runs, and stopping saves an entry', async () => {
    await h.goto(`/matters/${matterId}/timer?tool=${TOOL}`)
    await workspace.getByRole('heading', { name: 'Time recorder' }).waitFor()
    await workspace.getByLabel('Description (saved when you stop)').fill('Call with the vendor\'s solicitor')
    // Until the staff list answers nobody is chosen, and Start rightly says
    // "Select a staff member": press it once the first fee earner is chosen.
    const staff = workspace.getByLabel('Staff member')
    await waitFor(async () => (await staff.inputValue()) !== '', 'the first fee earner to be preselected')
    await workspace.getByRole('button', { name: 'Start' }).click()
    await h.toast('Timer started').waitFor()
    await badge.waitFor()
    // The chip sits in the sidebar, under the brand, not over the page.
    if ((await page.getByRole('complementary').getByTestId('trb-timer-badge').count()) !== 1) throw new Error('the running timer is not in the sidebar')
    const first = await page.getByTestId('trb-timer-badge-time').innerText()
    await waitFor(async () => (await page.getByTestId('trb-timer-badge-time').innerText()) !== first, 'the badge to tick')
    await badge.getByRole('link', { name: 'Open timer' }).waitFor()
    await workspace.getByRole('button', { name: 'Stop' }).click()
    await h.toast('Timer stopped — time entry saved').waitFor()
    await badge.waitFor({ state: 'detached' })
    const d = await stored()
    if (d.time_entries.length !== 1 || d.time_entries[0].source !== 'timer') throw new Error(JSON.stringify(d.time_entries))
    return true
  })

  await h.check('the timer tab passes axe', () => axeOn('[data-testid="trb-workspace"]'))

  await h.check('an entry is added on the Time tab', async () => {
    await tab('Time').click()
    await workspace.getByRole('button', { name: 'Add entry' }).click()
    await workspace.getByLabel('Description').fill('Drafting contract')
    await workspace.getByLabel('Minutes').fill('30')
    await workspace.getByRole('button', { name: 'Save entry' }).click()
    await h.toast('Time entry saved').waitFor()
    await workspace.getByTestId('trb-time-table').getByText('Drafting contract').waitFor()
    const d = await stored()
    const e = d.time_entries.find((x) => x.description === 'Drafting contract')
    if (!e || e.duration_minutes !== 30) throw new Error(JSON.stringify(e))
    return true
  })

  await h.check('the time tab passes axe', () => axeOn('[data-testid="trb-workspace"]'))

  await h.check('an entry edited on the Time tab is changed in place and stays its creator\'s', async () => {
    const before = (await stored()).time_entries.find((x) => x.source === 'timer')
    await workspace.getByRole('button', { name: 'Edit entry Call with the vendor\'s solicitor' }).click()
    await workspace.getByLabel('Minutes').fill('12')
    await workspace.getByRole('button', { name: 'Save entry' }).click()
    await h.toast('Time entry saved').waitFor()
    await workspace.getByTestId('trb-time-table').getByRole('row').filter({ hasText: 'Call with the vendor\'s solicitor' }).getByRole('cell', { name: '12m', exact: true }).waitFor()
    const d = await stored()
    const after = d.time_entries.filter((x) => x.description === 'Call with the vendor\'s solicitor')
    if (d.time_entries.length !== 2 || after.length !== 1 || after[0].id !== before.id || after[0].duration_minutes !== 12) throw new Error(JSON.stringify(d.time_entries))
    if (after[0].actor_profile_id !== before.actor_profile_id || after[0].actor_profile_id !== me?.profileId) throw new Error(`put down to ${after[0].actor_profile_id}, created by ${before.actor_profile_id}`)
    return true
  })

  await h.check('minutes typed key by key into an emptied box are stored as typed, and priced from them', async () => {
    await workspace.getByRole('button', { name: 'Edit entry Call with the vendor\'s solicitor' }).click()
    const shown = await retypeKeyByKey(workspace.getByLabel('Minutes'), '45')
    if (shown !== '45') throw new Error(`the box reads ${shown}`)
    await workspace.getByRole('button', { name: 'Save entry' }).click()
    await h.toast('Time entry saved').waitFor()
    await workspace.getByTestId('trb-time-table').getByRole('row').filter({ hasText: 'Call with the vendor\'s solicitor' }).getByRole('cell', { name: '45m', exact: true }).waitFor()
    const e = (await stored()).time_entries.find((x) => x.description === 'Call with the vendor\'s solicitor')
    if (e.duration_minutes !== 45 || e.amount_cents !== Math.round((e.hourly_rate_cents * 45) / 60)) throw new Error(JSON.stringify(e))
    return true
  })

  await h.check('an automatic entry\'s category not on the list is shown as its own in the form, and General can be chosen for it', async () => {
    const first = (await stored()).time_entries[0]
    const now = new Date().toISOString()
    const entry = {
      id: crypto.randomUUID(), matter_id: matterId, staff_id: first.staff_id, entry_date: first.entry_date, duration_minutes: 15, description: 'Letter generated',
      category: 'doc_generation', billable: true, billed: false, hourly_rate_cents: 25000, amount_cents: 6250, source: 'auto_log', source_tool_id: 'letters-notices', source_action: 'generate',
      created_at: now, updated_at: now,
    }
    const saved = await h.invoke('trb_save_time_entry', { entry, actorProfileId: me?.profileId })
    if (!saved.ok) throw new Error(saved.error)
    try {
      const listed = (await stored()).time_entries.map((x) => `${x.description}/${x.category}`)
      if (!listed.includes('Letter generated/doc_generation')) throw new Error(`stored: ${listed.join(', ')}`)
      // Recorded behind the page's back: it is read again.
      await page.reload()
      await workspace.getByRole('button', { name: 'Edit entry Letter generated' }).click()
      const category = workspace.getByLabel('Category', { exact: true })
      const shown = await category.evaluate((select) => select.options[select.selectedIndex]?.text)
      if (shown !== 'Doc generation') throw new Error(`the form shows the category "${shown}"`)
      await category.selectOption({ label: 'General' })
      await workspace.getByRole('button', { name: 'Save entry' }).click()
      await h.toast('Time entry saved').waitFor()
      await workspace.getByTestId('trb-time-table').getByRole('row').filter({ hasText: 'Letter generated' }).getByRole('cell', { name: 'General', exact: true }).waitFor()
      const after = (await stored()).time_entries.find((x) => x.id === entry.id)
      if (after?.category !== 'general') throw new Error(JSON.stringify(after))
    } finally {
      // The invoice below is made from the two entries recorded by hand.
      await h.invoke('trb_delete_time_entry', { id: entry.id, actorProfileId: me?.profileId })
      await page.reload()
    }
    await workspace.getByTestId('trb-time-table').getByText('Drafting contract').waitFor()
    if (await workspace.getByTestId('trb-time-table').getByText('Letter generated').count()) throw new Error('the entry is still listed')
    return true
  })

  await h.check('an entry of a member removed since shows that member in the form, as the table names it, not another', async () => {
    const first = (await stored()).time_entries[0]
    const now = new Date().toISOString()
    const member = (await h.invoke('trb_save_staff', { staff: { id: crypto.randomUUID(), display_name: 'Orla Quinn', role: 'trainee', default_hourly_rate_cents: 12000, is_active: true, sort_order: 98, created_at: now, updated_at: now } })).value
    const entry = {
      id: crypto.randomUUID(), matter_id: matterId, staff_id: member.id, entry_date: first.entry_date, duration_minutes: 12, description: 'Filing note by Orla',
      category: 'admin', billable: true, billed: false, hourly_rate_cents: 12000, amount_cents: 2400, source: 'manual', created_at: now, updated_at: now,
    }
    const saved = await h.invoke('trb_save_time_entry', { entry, actorProfileId: me?.profileId })
    if (!saved.ok) throw new Error(saved.error)
    try {
      const removed = await h.invoke('trb_delete_staff', { id: member.id })
      if (!removed.ok) throw new Error(removed.error)
      await page.reload()
      const row = workspace.getByTestId('trb-time-table').getByRole('row').filter({ hasText: 'Filing note by Orla' })
      await row.getByRole('cell', { name: member.id.slice(0, 8), exact: true }).waitFor()
      await workspace.getByRole('button', { name: 'Edit entry Filing note by Orla' }).click()
      const staffBox = workspace.getByRole('form', { name: 'Time entry' }).getByLabel('Staff', { exact: true })
      const shown = await staffBox.evaluate((select) => ({ value: select.value, text: select.options[select.selectedIndex]?.text }))
      if (shown.value !== member.id || shown.text !== member.id.slice(0, 8)) throw new Error(`the form shows ${JSON.stringify(shown)}`)
      await workspace.getByRole('button', { name: 'Cancel' }).click()
    } finally {
      await h.invoke('trb_delete_time_entry', { id: entry.id, actorProfileId: me?.profileId })
      await page.reload()
    }
    await workspace.getByTestId('trb-time-table').getByText('Drafting contract').waitFor()
    return true
  })

  await h.check('the time table and the overview give an entry\'s day with its month in letters', async () => {
    const d = await stored()
    const e = d.time_entries.find((x) => x.description === 'Drafting contract')
    const [y, m, day] = e.entry_date.split('-').map(Number)
    // The month in three letters, September too (the browser's en-IE gives "Sept").
    const shown = `${String(day).padStart(2, '0')} ${['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'][m - 1]} ${y}`
    await workspace.getByTestId('trb-time-table').getByRole('row').filter({ hasText: 'Drafting contract' }).getByRole('cell', { name: shown, exact: true }).waitFor()
    await tab('Overview').click()
    await workspace.getByTestId('trb-recent-entries').getByRole('listitem').filter({ hasText: 'Drafting contract' }).getByText(`${shown} · 30m`, { exact: true }).waitFor()
    await tab('Time').click()
    return true
  })

  await h.check('the overview lists the recent time and passes axe', async () => {
    await tab('Overview').click()
    const recent = workspace.getByTestId('trb-recent-entries')
    await recent.getByText('Drafting contract').waitFor()
    await recent.getByText('Call with the vendor\'s solicitor').waitFor()
    const verdict = await axeOn('[data-testid="trb-workspace"]')
    await workspace.getByRole('link', { name: 'View all time entries' }).click()
    await workspace.getByTestId('trb-time-table').waitFor()
    return verdict
  })

  await h.check('an address naming no section shows the overview, its tab the one lit', async () => {
    await h.goto(`/matters/${matterId}/nonsense?tool=${TOOL}`)
    await workspace.getByRole('heading', { name: 'Billing overview' }).waitFor()
    const nav = workspace.getByRole('navigation', { name: 'Tool sections' })
    await nav.getByRole('link', { name: 'Overview', exact: true }).and(page.locator('[aria-current="page"]')).waitFor()
    const lit = await nav.locator('a[aria-current="page"]').allTextContents()
    if (lit.join('|') !== 'Overview') throw new Error(`lit tabs: ${JSON.stringify(lit)}`)
    return true
  })

  await h.check('a fixed-fee template is applied to the matter', async () => {
    await tab('Billing').click()
    await workspace.getByRole('heading', { name: 'Fixed-fee templates' }).waitFor()
    await workspace.getByRole('button', { name: /^Apply to matter: / }).first().click()
    await h.toast('Fixed-fee template applied').waitFor()
    await waitFor(async () => (await stored())?.billing.fixed_fee_cents > 0, 'the fixed fee to be stored')
    return true
  })

  await h.check('the billing tab passes axe', () => axeOn('[data-testid="trb-workspace"]'))

  await h.check('the billing tab names its choices, and its notes are stored with the arrangement on leaving the field', async () => {
    const models = await workspace.getByLabel('Billing model').locator('option').allInnerTexts()
    const offered = ['Hourly', 'Fixed fee', 'Capped', 'Blended rate', 'Staged / milestone']
    if (JSON.stringify(models) !== JSON.stringify(offered)) throw new Error(`the models offered: ${models.join(', ')}`)
    const modes = await workspace.getByLabel('Default narrative mode').locator('option').allInnerTexts()
    if (JSON.stringify(modes) !== JSON.stringify(['Detailed', 'Summary', 'Block charge'])) throw new Error(`the narrative modes offered: ${modes.join(', ')}`)
    const notes = workspace.getByLabel('Notes', { exact: true })
    const typed = 'Fixed fee quoted; Land Registry fees billed at cost.'
    await notes.fill(typed)
    const sent = page.waitForRequest((r) => r.url().includes('/invoke/trb_save_matter_billing'))
    sent.catch(() => {})
    await notes.press('Tab')
    await h.toast('Billing arrangement saved').waitFor()
    const body = JSON.parse((await sent).postData() ?? '{}')
    if (body.billing?.notes !== typed || body.billing?.matter_id !== matterId) throw new Error(`sent ${JSON.stringify(body)}`)
    await waitFor(async () => (await stored())?.billing.notes === typed, 'the notes to be stored')
    await page.reload()
    await waitFor(async () => (await workspace.getByLabel('Notes', { exact: true }).inputValue()) === typed, 'the stored notes to show after a reload')
    return true
  })

  await h.check("a refused notes save shows the back end's reason as its toast and stores nothing", async () => {
    await h.dismissToasts()
    const reason = 'The matter is held by an import that is still running.'
    await page.route('**/invoke/trb_save_matter_billing', (route) => route.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify(reason) }))
    const notes = workspace.getByLabel('Notes', { exact: true })
    await notes.fill('Not to be kept')
    await notes.press('Tab')
    const shown = await h.toastWords(reason)
    await page.unroute('**/invoke/trb_save_matter_billing')
    if (shown.title !== reason || shown.description) throw new Error(`the toast reads ${JSON.stringify(shown)}`)
    const kept = (await stored())?.billing.notes
    if (kept !== 'Fixed fee quoted; Land Registry fees billed at cost.') throw new Error(`the stored notes are now ${JSON.stringify(kept)}`)
    return true
  })

  await h.check('a disbursement typed 12.345 is stored as 1235 cents', async () => {
    await tab('Disbursements').click()
    await workspace.getByText('Record out-of-pocket expenses and third-party costs for this matter.', { exact: true }).waitFor()
    await workspace.getByRole('button', { name: 'Add', exact: true }).click()
    await workspace.getByLabel('Description').fill('Land Registry search')
    await workspace.getByLabel('Amount (€)').fill('12.345')
    await workspace.getByRole('button', { name: 'Save', exact: true }).click()
    await h.toast('Disbursement saved').waitFor()
    await workspace.getByTestId('trb-disbursement-table').getByText('€12.35').waitFor()
    const d = await stored()
    if (d.disbursements[0]?.amount_cents !== 1235) throw new Error(JSON.stringify(d.disbursements))
    return true
  })

  await h.check('the disbursements tab passes axe', () => axeOn('[data-testid="trb-workspace"]'))

  // A day stored without its leading zeros, as an import may write it, is the
  // day the back end reads in it: the form's date box shows that day, and a
  // save of another change leaves the date as it was stored.
  await h.check('a time entry and a disbursement stored as "2026-3-1" open on 01/03/2026, and saving another change keeps the date as stored', async () => {
    const now = new Date().toISOString()
    const staffId = (await stored()).time_entries[0].staff_id
    const entry = {
      id: crypto.randomUUID(), matter_id: matterId, staff_id: staffId, entry_date: '2026-3-1', duration_minutes: 18, description: 'Attendance dated without zeros',
      category: 'attendance', billable: true, billed: false, hourly_rate_cents: 25000, amount_cents: 7500, source: 'manual', created_at: now, updated_at: now,
    }
    const outlay = {
      id: crypto.randomUUID(), matter_id: matterId, description: 'Outlay dated without zeros', amount_cents: 900, vat_applicable: false, disbursement_date: '2026-3-1',
      billed: false, created_at: now, updated_at: now,
    }
    const cases = [
      { tab: 'Time', edit: `Edit entry ${entry.description}`, form: 'Time entry', change: 'Minutes', to: '24', save: 'Save entry',
        read: async () => (await stored()).time_entries.find((x) => x.id === entry.id), changed: (x) => x?.duration_minutes === 24, date: (x) => x?.entry_date },
      { tab: 'Disbursements', edit: `Edit ${outlay.description}`, form: 'Disbursement', change: 'Supplier', to: 'Property Registration Authority', save: 'Save',
        read: async () => (await stored()).disbursements.find((x) => x.id === outlay.id), changed: (x) => x?.supplier === 'Property Registration Authority', date: (x) => x?.disbursement_date },
    ]
    try {
      for (const saved of [await h.invoke('trb_save_time_entry', { entry, actorProfileId: me?.profileId }), await h.invoke('trb_save_disbursement', { disbursement: outlay, actorProfileId: me?.profileId })]) {
        if (!saved.ok) throw new Error(saved.error)
      }
      // Recorded behind the page's back: it is read again.
      await page.reload()
      for (const c of cases) {
        await tab(c.tab).click()
        await workspace.getByRole('button', { name: c.edit, exact: true }).click()
        const form = workspace.getByRole('form', { name: c.form })
        const box = form.getByLabel('Date', { exact: true })
        let shown
        await waitFor(async () => (shown = await box.inputValue()) === '01/03/2026', () => `the ${c.form} date box to read 01/03/2026 (it reads "${shown}")`)
        if (await box.getAttribute('aria-invalid')) throw new Error(`the ${c.form} date box is marked invalid`)
        if (await form.getByText('which is not a day', { exact: false }).count()) throw new Error(`the ${c.form} form calls the date no day`)
        await form.getByLabel(c.change, { exact: true }).fill(c.to)
        await form.getByRole('button', { name: c.save, exact: true }).click()
        let after
        await waitFor(async () => c.changed(after = await c.read()), () => `the ${c.form} to be saved with its ${c.change} (it holds ${JSON.stringify(after)})`)
        if (c.date(after) !== '2026-3-1') throw new Error(`the ${c.form} date is now ${JSON.stringify(c.date(after))}`)
      }
    } finally {
      // The invoice below is made from the entries and the disbursement recorded by hand.
      await h.invoke('trb_delete_time_entry', { id: entry.id, actorProfileId: me?.profileId })
      await h.invoke('trb_delete_disbursement', { id: outlay.id, actorProfileId: me?.profileId })
      await page.reload()
    }
    await workspace.getByTestId('trb-disbursement-table').getByText('Land Registry search').waitFor()
    return true
  })

  await h.check('the time and disbursement tables head their columns as the screen names them, the disbursement buttons\' column "Edit"', async () => {
    // The time table's buttons' column has no heading to read; screen readers hear it named.
    const tables = [
      ['Time', 'trb-time-table', ['Date', 'Staff', 'Description', 'Category', 'Duration', 'Amount', 'Status', '']],
      ['Disbursements', 'trb-disbursement-table', ['Date', 'Description', 'Supplier', 'Amount', 'VAT', 'Status', 'Edit']],
    ]
    for (const [name, id, want] of tables) {
      await tab(name).click()
      const table = workspace.getByTestId(id)
      await table.waitFor()
      const shown = await table.locator('thead th').evaluateAll((heads) => heads.map((th) => {
        const copy = th.cloneNode(true)
        for (const hidden of copy.querySelectorAll('.sr-only')) hidden.remove()
        return copy.textContent.trim()
      }))
      if (JSON.stringify(shown) !== JSON.stringify(want)) throw new Error(`${name} columns read ${JSON.stringify(shown)}`)
      const named = await table.getByRole('columnheader').allInnerTexts()
      if (named.length !== want.length || named.some((n) => !n.trim())) throw new Error(`${name} columns named ${JSON.stringify(named)}`)
    }
    return true
  })

  await h.check('each switch shows its name beside it on screen, and pressing the name flips it', async () => {
    // [tab, the button that opens its form (none: the tab's own), switch id, name]
    const switches = [
      ['Time', null, 'trb-entry-unbilled', 'Unbilled only'],
      ['Time', 'Add entry', 'trb-entry-billable', 'Billable'],
      ['Disbursements', 'Add', 'trb-disb-vat', 'VAT applicable'],
      ['Staff & Rates', 'Add', 'trb-staff-active', 'Active'],
      ['Staff & Rates', 'Add rule', 'trb-rule-active', 'Active'],
      ['Settings', null, 'trb-set-autolog', 'Auto-log activity from other tools'],
      ['Settings', null, 'trb-set-attach', 'Auto-attach to new cases'],
      ['Settings', null, 'trb-set-restrict', 'Restrict reports by profile'],
    ]
    for (const [name, opens, id, words] of switches) {
      await tab(name).click()
      if (opens) await workspace.getByRole('button', { name: opens, exact: true }).click()
      const control = workspace.locator(`[role="switch"][id="${id}"]`)
      const shown = workspace.locator(`label[for="${id}"]`)
      await control.waitFor()
      if (!(await shown.count()) || !(await shown.isVisible())) throw new Error(`${words}: no name on screen beside the switch`)
      const text = (await shown.innerText()).trim()
      if (text !== words) throw new Error(`${id} is named "${text}" on screen, not "${words}"`)
      const named = workspace.getByRole('switch', { name: words, exact: true })
      if ((await named.getAttribute('id')) !== id) throw new Error(`${words} names another control`)
      const before = await control.getAttribute('aria-checked')
      await shown.click()
      await workspace.locator(`[role="switch"][id="${id}"][aria-checked="${before === 'true' ? 'false' : 'true'}"]`).waitFor()
      // Put back: the settings are stored only on "Save settings", the filter and the forms never leave the page.
      await shown.click()
      await workspace.locator(`[role="switch"][id="${id}"][aria-checked="${before}"]`).waitFor()
      if (opens) await workspace.getByRole('button', { name: 'Cancel', exact: true }).click()
    }
    return true
  })

  let invoice = null
  await h.check('an invoice from the two entries marks them billed', async () => {
    await tab('Invoices').click()
    await workspace.getByRole('heading', { name: 'Invoice options' }).waitFor()
    await workspace.getByRole('checkbox', { name: /Land Registry search/ }).uncheck()
    const picker = workspace.getByLabel('Template')
    // The firm's templates are read after the form draws ("Default" alone
    // until then): the list is judged once they have come.
    await waitFor(async () => (await picker.locator('option').count()) > 1, 'the firm\'s invoice templates to be offered')
    const offered = await picker.locator('option').allInnerTexts()
    if (offered[0] !== 'Default' || !offered.includes('Standard invoice')) throw new Error(`templates offered: ${offered.join(', ')}`)
    await picker.selectOption({ label: 'Standard invoice' })
    await workspace.getByText('VAT (23%)', { exact: true }).waitFor()
    await workspace.getByRole('button', { name: 'Preview narrative' }).click()
    const narrative = workspace.getByTestId('trb-narrative')
    await narrative.getByText(/Drafting contract \(0\.50 hrs @ EUR \d+\.\d\d\)/).waitFor()
    // A preview tells what this invoice would say: another mode hides it
    // until it is asked for again, and it then reads in that mode.
    const mode = workspace.getByLabel('Narrative mode', { exact: true })
    for (const [label, line] of [['Summary', /: \d+\.\d hours — EUR \d+\.\d\d/], ['Detailed', /Drafting contract \(0\.50 hrs @ EUR/]]) {
      await mode.selectOption({ label })
      await narrative.waitFor({ state: 'detached' })
      await workspace.getByRole('button', { name: 'Preview narrative' }).click()
      await narrative.getByText(line).waitFor()
    }
    await workspace.getByRole('button', { name: 'Generate invoice' }).click()
    await h.toast(/Invoice INV-\d{4}-0001 created/).waitFor()
    const d = await stored()
    invoice = d.invoices[0]
    if (!invoice || invoice.time_entry_ids.length !== 2 || invoice.disbursement_ids.length !== 0) throw new Error(JSON.stringify(invoice))
    const templates = (await h.invoke('trb_list_templates', { profileId: me?.profileId })).value ?? []
    const standard = templates.find((t) => t.title === 'Standard invoice')
    if (!standard || invoice.template_id !== standard.id) throw new Error(`template ${invoice.template_id} stored, not ${standard?.id}`)
    if (!d.time_entries.every((e) => e.billed && e.invoice_id === invoice.id)) throw new Error('entries not billed')
    await tab('Time').click()
    const rows = workspace.getByTestId('trb-time-table').getByRole('row')
    await waitFor(async () => (await rows.filter({ hasText: 'Billed' }).count()) === 2, 'both entries to read Billed')
    return true
  })

  await h.check('the invoices tab passes axe', async () => {
    await tab('Invoices').click()
    await workspace.getByRole('heading', { name: 'Invoice options' }).waitFor()
    return axeOn('[data-testid="trb-workspace"]')
  })

  await h.check('the invoice is exported as Word, PDF and Excel, and the bundle', async () => {
    await tab('Export').click()
    // Each format's file, told by its name and its first bytes (a Word and an
    // Excel file are zip packages).
    for (const [format, ending, start] of [['DOCX', '.docx', 'PK'], ['PDF', '.pdf', '%PDF'], ['XLSX', '.xlsx', 'PK']]) {
      const [written] = await writtenBy(page, 'trb_export_invoice', () => workspace.getByRole('button', { name: `Export ${invoice.invoice_number} as ${format}` }).click())
      // The toast names the file, not the folder it lies in.
      await h.toast(`Exported to ${written.split('/').pop()}`).waitFor()
      if (!written.endsWith(ending) || !existsSync(written)) throw new Error(`no ${format} at ${written}`)
      if (readFileSync(written).subarray(0, start.length).toString('latin1') !== start) throw new Error(`${written} is no ${format} file`)
    }
    const [zipPath] = await writtenBy(page, 'trb_export_bundle', () => workspace.getByRole('button', { name: 'Export ZIP bundle' }).click())
    await h.toast(`ZIP saved to ${zipPath.split('/').pop()}`).waitFor()
    if (!zipPath.endsWith('.zip')) throw new Error(`the bundle is at ${zipPath}`)
    if (!existsSync(zipPath)) throw new Error(`no ZIP at ${zipPath}`)
    return true
  })

  await h.check('the export tab opens on the full disclaimer, above its heading', async () => {
    await tab('Export').click()
    const heading = workspace.getByRole('heading', { name: 'Export invoices' })
    await heading.waitFor()
    const note = workspace.getByTestId('legal-disclaimer-full')
    await note.waitFor()
    const [n, top] = [await note.boundingBox(), await heading.boundingBox()]
    if (!n || !top || n.y + n.height > top.y) throw new Error(`the disclaimer at ${JSON.stringify(n)}, the heading at ${JSON.stringify(top)}`)
    return true
  })

  await h.check('the export tab passes axe', () => axeOn('[data-testid="trb-workspace"]'))

  await h.check('the staff form offers exactly the six roles the back end accepts', async () => {
    await tab('Staff & Rates').click()
    await workspace.getByRole('button', { name: 'Add', exact: true }).click()
    const role = workspace.getByLabel('Role')
    const labels = await role.locator('option').allInnerTexts()
    const want = ['Solicitor', 'Partner', 'Trainee', 'Legal executive', 'Secretary', 'Other']
    if (JSON.stringify(labels) !== JSON.stringify(want)) throw new Error(labels.join(', '))
    await workspace.getByLabel('Display name').fill('Ciara Walsh')
    await role.selectOption({ label: 'Legal executive' })
    await workspace.getByLabel('Default hourly rate (€)').fill('120.5')
    await workspace.getByRole('button', { name: 'Save', exact: true }).click()
    await h.toast('Staff member saved').waitFor()
    const staff = (await h.invoke('trb_list_staff', {})).value ?? []
    const c = staff.find((s) => s.display_name === 'Ciara Walsh')
    if (c?.role !== 'legal_executive' || c?.default_hourly_rate_cents !== 12050 || c?.sort_order !== 0) throw new Error(JSON.stringify(c))
    await workspace.getByTestId('trb-staff-table').getByText('Ciara Walsh').waitFor()
    return true
  })

  await h.check('a stored member\u2019s form carries Delete, which asks first; a new member\u2019s form has none', async () => {
    const form = workspace.getByRole('form', { name: 'Staff member' })
    await workspace.getByRole('button', { name: 'Edit Ciara Walsh' }).click()
    await form.getByRole('button', { name: 'Delete', exact: true }).click()
    const dialog = page.getByRole('dialog', { name: 'Delete staff member?' })
    await dialog.getByText('Ciara Walsh will no longer be offered for new time.', { exact: false }).waitFor()
    await dialog.getByRole('button', { name: 'Cancel' }).click()
    await dialog.waitFor({ state: 'detached' })
    await form.getByRole('button', { name: 'Cancel', exact: true }).click()
    await form.waitFor({ state: 'detached' })
    await workspace.getByRole('button', { name: 'Add', exact: true }).click()
    await form.getByLabel('Display name').waitFor()
    const deletes = await form.getByRole('button', { name: 'Delete', exact: true }).count()
    await form.getByRole('button', { name: 'Cancel', exact: true }).click()
    return { pass: deletes === 0, detail: `a new member's form shows ${deletes} Delete buttons` }
  })

  await h.check('the staff tab passes axe', () => axeOn('[data-testid="trb-workspace"]'))

  await h.check('a rate rule is added for a fee earner, edited, and deleted', async () => {
    const rules = workspace.getByTestId('trb-rate-rules')
    await workspace.getByRole('button', { name: 'Ciara Walsh', exact: true }).click()
    await rules.getByText('Showing rules for Ciara Walsh and firm-wide rules.').waitFor()
    await rules.getByRole('button', { name: 'Add rule' }).click()
    await rules.getByRole('button', { name: 'Save', exact: true }).click()
    await h.toast('Rule label is required').waitFor()
    await rules.getByLabel('Label').fill('Conveyancing rate')
    const staffPick = rules.getByLabel('Staff (optional)')
    if ((await staffPick.locator('option:checked').innerText()) !== 'Ciara Walsh') throw new Error('the new rule is not for the chosen member')
    await rules.getByLabel('Hourly rate (€)').fill('95.5')
    await rules.getByRole('button', { name: 'Save', exact: true }).click()
    await h.toast('Rate rule saved').waitFor()
    await rules.getByText('Hourly · €95.50/hr').waitFor()
    const staff = (await h.invoke('trb_list_staff', {})).value ?? []
    const ciara = staff.find((x) => x.display_name === 'Ciara Walsh')
    const find = async () => ((await h.invoke('trb_list_rate_rules', {})).value ?? []).find((r) => r.label.startsWith('Conveyancing rate'))
    let rule = await find()
    if (rule?.hourly_rate_cents !== 9550 || rule?.staff_id !== ciara?.id) throw new Error(JSON.stringify(rule))
    await rules.getByRole('button', { name: 'Edit rule Conveyancing rate' }).click()
    await rules.getByLabel('Label').fill('Conveyancing rate (firm)')
    await staffPick.selectOption({ label: 'Firm-wide' })
    // The first save's toast may still be up: the one waited for is this save's.
    await h.dismissToasts()
    // Firm-wide rules are reached only by the matter's type: one for any type
    // would price nothing, and is refused until a type is chosen.
    await rules.getByRole('button', { name: 'Save', exact: true }).click()
    await h.toast('A firm-wide rule needs a matter type: without one it prices no time entry.').waitFor()
    if ((await find())?.staff_id !== ciara?.id) throw new Error('the refused rule was stored')
    await rules.getByLabel('Matter type (optional)').selectOption({ label: 'Residential purchase' })
    await h.dismissToasts()
    await rules.getByRole('button', { name: 'Save', exact: true }).click()
    await h.toast('Rate rule saved').waitFor()
    rule = await find()
    if (rule?.label !== 'Conveyancing rate (firm)' || rule?.staff_id !== null || rule?.matter_type !== 'residential_purchase' || rule?.hourly_rate_cents !== 9550) throw new Error(JSON.stringify(rule))
    await rules.getByRole('button', { name: 'Delete rule Conveyancing rate (firm)' }).click()
    await h.toast('Rate rule deleted').waitFor()
    await rules.getByText('Conveyancing rate (firm)').waitFor({ state: 'detached' })
    if (await find()) throw new Error('the rule is still listed')
    return true
  })

  await h.check('a rule stored inactive reads "Inactive" with the blended rate it holds, and its form\'s "Active" switch puts it back into use', async () => {
    const now = new Date().toISOString()
    const id = crypto.randomUUID()
    const made = await h.invoke('trb_save_rate_rule', { rule: { id, label: 'Rule kept for later', staff_id: null, matter_type: 'probate', rate_type: 'blended', hourly_rate_cents: null, fixed_fee_cents: null, cap_cents: null, blended_rate_cents: 18000, staged_milestones: [], is_active: false, sort_order: 0, created_at: now, updated_at: now } })
    if (!made.ok) throw new Error(made.error)
    try {
      await page.reload()
      await tab('Staff & Rates').click()
      const rules = workspace.getByTestId('trb-rate-rules')
      const row = rules.getByRole('listitem').filter({ hasText: 'Rule kept for later' })
      await row.getByText('Blended rate · €180.00/hr · Probate', { exact: true }).waitFor()
      await row.getByText('Inactive', { exact: true }).waitFor()
      await rules.getByRole('button', { name: 'Edit rule Rule kept for later' }).click()
      const active = rules.getByRole('switch', { name: 'Active', exact: true })
      if ((await active.getAttribute('aria-checked')) !== 'false') throw new Error('the form shows the inactive rule as active')
      await active.click()
      await rules.locator('[role="switch"][id="trb-rule-active"][aria-checked="true"]').waitFor()
      await h.dismissToasts()
      await rules.getByRole('button', { name: 'Save', exact: true }).click()
      await h.toast('Rate rule saved').waitFor()
      await row.getByText('Inactive', { exact: true }).waitFor({ state: 'detached' })
      const stored = ((await h.invoke('trb_list_rate_rules', {})).value ?? []).find((r) => r.id === id)
      if (stored?.is_active !== true || stored?.blended_rate_cents !== 18000 || stored?.rate_type !== 'blended') throw new Error(JSON.stringify(stored))
    } finally {
      await h.invoke('trb_delete_rate_rule', { id })
    }
    return true
  })

  // A second press while a delete is on its way would be refused after it.
  await h.check('a double click on a time entry\'s, a disbursement\'s or a rate rule\'s delete button deletes it once, with no refusal after it', async () => {
    const now = new Date().toISOString()
    const staffId = ((await h.invoke('trb_list_staff', {})).value ?? [])[0]?.id
    const seeded = [
      ['a time entry', 'Time', 'trb_delete_time_entry', 'Delete entry Entry deleted by a double click',
        h.invoke('trb_save_time_entry', { entry: { id: crypto.randomUUID(), matter_id: matterId, staff_id: staffId, entry_date: today(), duration_minutes: 6, description: 'Entry deleted by a double click', category: 'general', billable: true, billed: false, hourly_rate_cents: 25000, amount_cents: 2500, source: 'manual', created_at: now, updated_at: now }, actorProfileId: me?.profileId })],
      ['a disbursement', 'Disbursements', 'trb_delete_disbursement', 'Delete Disbursement deleted by a double click',
        h.invoke('trb_save_disbursement', { disbursement: { id: crypto.randomUUID(), matter_id: matterId, description: 'Disbursement deleted by a double click', amount_cents: 500, vat_applicable: false, disbursement_date: today(), billed: false, created_at: now, updated_at: now }, actorProfileId: me?.profileId })],
      ['a rate rule', 'Staff & Rates', 'trb_delete_rate_rule', 'Delete rule Rule deleted by a double click',
        h.invoke('trb_save_rate_rule', { rule: { id: crypto.randomUUID(), label: 'Rule deleted by a double click', staff_id: null, matter_type: null, rate_type: 'hourly', hourly_rate_cents: 15000, staged_milestones: [], is_active: true, sort_order: 0, created_at: now, updated_at: now } })],
    ]
    const problems = []
    for (const [, , , , made] of seeded) {
      const answer = await made
      if (!answer.ok) throw new Error(answer.error)
    }
    const watched = watchCalls(page)
    await page.reload()
    for (const [what, section, command, button] of seeded) {
      await tab(section).click()
      const remove = workspace.getByRole('button', { name: button, exact: true })
      await remove.waitFor()
      await h.dismissToasts()
      const from = watched.sent.length
      await remove.dblclick()
      await remove.waitFor({ state: 'detached' })
      await h.atRest(`the deletes of ${what} to be answered`)
      const sent = watched.sentSince(command, from).length
      const refused = await page.locator('[data-sonner-toast]').filter({ hasText: 'Delete failed' }).count()
      if (sent !== 1 || refused) problems.push(`${what}: ${sent} deletes sent${refused ? ', "Delete failed" shown' : ''}`)
    }
    return { pass: problems.length === 0, detail: problems.join(' | ') }
  })

  await h.check('a fee earner is deleted only after confirming', async () => {
    const listed = async () => ((await h.invoke('trb_list_staff', {})).value ?? []).some((x) => x.display_name === 'Ciara Walsh')
    await workspace.getByRole('button', { name: 'Delete Ciara Walsh' }).click()
    const dialog = page.getByRole('dialog', { name: 'Delete staff member?' })
    await dialog.waitFor()
    await dialog.getByRole('button', { name: 'Cancel' }).click()
    await dialog.waitFor({ state: 'detached' })
    if (!(await listed())) throw new Error('deleted without confirming')
    await workspace.getByRole('button', { name: 'Delete Ciara Walsh' }).click()
    await dialog.getByRole('button', { name: 'Delete', exact: true }).click()
    await h.toast('Staff member deleted').waitFor()
    await workspace.getByTestId('trb-staff-table').getByText('Ciara Walsh').waitFor({ state: 'detached' })
    if (await listed()) throw new Error('still on the staff list')
    return true
  })

  await h.check('the rules shown follow the selected fee earner: the first at opening, every rule once nobody is selected', async () => {
    const now = new Date().toISOString()
    const member = async (display_name, sort_order) => (await h.invoke('trb_save_staff', { staff: { id: crypto.randomUUID(), display_name, role: 'solicitor', default_hourly_rate_cents: 20000, is_active: true, sort_order, created_at: now, updated_at: now } })).value
    const rule = (label, staff_id) => h.invoke('trb_save_rate_rule', { rule: { id: crypto.randomUUID(), label, staff_id, matter_type: null, rate_type: 'hourly', hourly_rate_cents: 15000, staged_milestones: [], is_active: true, sort_order: 0, created_at: now, updated_at: now } })
    const eoin = await member('Eoin Daly', 98)
    const orla = await member('Orla Nolan', 99)
    await rule('Rate for Eoin', eoin.id)
    await rule('Rate for Orla', orla.id)
    await rule('Rate for the firm', null)
    const first = ((await h.invoke('trb_list_staff', {})).value ?? [])[0]
    await page.reload()
    await tab('Staff & Rates').click()
    const rules = workspace.getByTestId('trb-rate-rules')
    const listed = async () => (await rules.getByRole('list', { name: 'Rate rules shown' }).locator('li p.font-medium').allInnerTexts()).map((t) => t.split(' · ')[0]).filter((t) => t.startsWith('Rate for')).sort().join('|')
    await rules.getByText(`Showing rules for ${first.display_name} and firm-wide rules.`).waitFor()
    await workspace.getByRole('button', { name: 'Orla Nolan', exact: true }).click()
    await rules.getByText('Showing rules for Orla Nolan and firm-wide rules.').waitFor()
    await waitFor(async () => (await listed()) === 'Rate for Orla|Rate for the firm', "Orla's and the firm's rules only")
    // Stored firm-wide for any matter type, it prices nothing, and its row says so.
    await rules.getByRole('listitem').filter({ hasText: 'Rate for the firm' }).getByText('Applies to no time entry: a firm-wide rule needs a matter type.').waitFor()
    await workspace.getByRole('button', { name: 'Delete Orla Nolan' }).click()
    await page.getByRole('dialog', { name: 'Delete staff member?' }).getByRole('button', { name: 'Delete', exact: true }).click()
    await rules.getByText('Select a staff member to filter rules.').waitFor()
    await waitFor(async () => (await listed()) === 'Rate for Eoin|Rate for Orla|Rate for the firm', 'every rule to be listed')
    return true
  })

  await h.check('narrower than 768 px the staff are a list of buttons with role and rate, each choosing its member', async () => {
    // Each opening of a section decides whether the window is a phone's, and
    // a phone is offered a notice instead of this tool: the tab is opened and
    // drawn while the window is wide, and only then narrowed. (A click on the
    // tab already open is an opening too, drawn a moment later; narrowed
    // before that, the window got the notice.) Coming from another section,
    // the panel's heading shows only once this opening is drawn.
    const heading = workspace.getByRole('heading', { name: 'Staff & rate management' })
    await tab('Overview').click()
    await heading.waitFor({ state: 'detached' })
    await tab('Staff & Rates').click()
    await heading.waitFor()
    await page.setViewportSize({ width: 600, height: 900 })
    try {
      const eoin = workspace.getByRole('list', { name: 'Staff members' }).getByRole('button', { name: /^Eoin Daly/ })
      await eoin.getByText('Solicitor · €200.00/hr', { exact: true }).waitFor()
      if (await workspace.getByTestId('trb-staff-table').isVisible()) throw new Error('the table shows below 768 px')
      await eoin.click()
      await workspace.getByTestId('trb-rate-rules').getByText('Showing rules for Eoin Daly and firm-wide rules.').waitFor()
    } finally {
      await page.setViewportSize({ width: 1280, height: 800 })
    }
    return true
  })

  await h.check('a click on a member\u2019s row, away from the name, chooses that member', async () => {
    await tab('Staff & Rates').click()
    const rules = workspace.getByTestId('trb-rate-rules')
    const now = new Date().toISOString()
    await h.invoke('trb_save_staff', { staff: { id: crypto.randomUUID(), display_name: 'Aoife Byrne', role: 'partner', default_hourly_rate_cents: 30000, is_active: true, sort_order: 97, created_at: now, updated_at: now } })
    await page.reload()
    await tab('Staff & Rates').click()
    const row = workspace.getByTestId('trb-staff-table').getByRole('row').filter({ hasText: 'Aoife Byrne' })
    await row.getByRole('cell', { name: 'Partner', exact: true }).click()
    await rules.getByText('Showing rules for Aoife Byrne and firm-wide rules.').waitFor()
    await workspace.getByTestId('trb-staff-table').getByRole('row').filter({ hasText: 'Eoin Daly' }).getByRole('cell', { name: '€200.00/hr', exact: true }).click()
    await rules.getByText('Showing rules for Eoin Daly and firm-wide rules.').waitFor()
    return true
  })

  await h.check('the staff tab with its rules passes axe', () => axeOn('[data-testid="trb-workspace"]'))

  const invoiceRow = () => workspace.getByTestId('trb-invoice-list').getByRole('listitem').filter({ hasText: invoice.invoice_number })

  await h.check('the Existing tab lists an invoice by its number, its status in words, its day and its gross', async () => {
    await tab('Invoices').click()
    await workspace.getByRole('tab', { name: /^Existing/ }).click()
    await invoiceRow().waitFor()
    const day = await page.evaluate((at) => new Date(at).toLocaleDateString('en-IE', { day: '2-digit', month: '2-digit', year: 'numeric' }), invoice.created_at)
    const text = await invoiceRow().innerText()
    for (const want of [invoice.invoice_number, 'Draft', day, `${money(invoice.gross_cents)} gross`])
      if (!text.includes(want)) throw new Error(`"${want}" missing from the row: ${text}`)
    if (/\bdraft\b|\d{4}-\d{2}-\d{2}/.test(text)) throw new Error(`a code or a stored date on the row: ${text}`)
    return true
  })

  await h.check('an issued invoice counts in the hub\'s billing report', async () => {
    await tab('Invoices').click()
    await workspace.getByRole('tab', { name: /^Existing/ }).click()
    await workspace.getByRole('button', { name: `Mark issued: ${invoice.invoice_number}` }).click()
    await h.toast(`Invoice ${invoice.invoice_number} issued`).waitFor()
    await invoiceRow().getByText('Issued', { exact: true }).waitFor()
    await h.goto(`/tools/${TOOL}`)
    const report = page.getByTestId('trb-reports')
    await report.getByRole('region', { name: 'Invoices issued' }).getByRole('row').filter({ hasText: 'Purchase of 12 Harbour View' }).waitFor()
    const issued = (await stored()).invoices[0]
    if (issued.status !== 'issued' || !issued.issued_at) throw new Error(JSON.stringify(issued))
    return true
  })

  await h.check('the Profitability tab totals the net fees billed in the period', async () => {
    await h.goto(`/matters/${matterId}/profitability?tool=${TOOL}`)
    const p = workspace.getByTestId('trb-profitability')
    await p.getByRole('button', { name: 'Run report' }).click()
    const net = money(invoice.net_fees_cents)
    await p.getByTestId('trb-profit-totals').getByText(`Billed: ${net}`).waitFor()
    const row = p.getByTestId('trb-profit-table').getByRole('row').filter({ hasText: 'Purchase of 12 Harbour View' })
    const cells = row.getByRole('cell')
    await waitFor(async () => (await cells.nth(1).innerText()) === net, `the matter's billed cell to read ${net}`)
    if (!/^-?\d+\.\d%$/.test(await cells.nth(4).innerText())) throw new Error(`margin percent ${await cells.nth(4).innerText()}`)
    return true
  })

  await h.check('on a phone each profitability row reads "Margin <amount> (<percent>%)"', async () => {
    await page.setViewportSize({ width: 390, height: 800 })
    try {
      const p = workspace.getByTestId('trb-profitability')
      const report = (await h.invoke('trb_get_profitability_report', { periodFrom: `${today().slice(0, 4)}-01-01`, periodTo: today(), viewerProfileId: me?.profileId, viewerIsMaster: true })).value
      const mine = report.rows.find((r) => r.matter_id === matterId)
      const line = `Margin ${money(mine.margin_cents)} (${mine.margin_percent.toFixed(1)}%)`
      await p.getByTestId('trb-profit-rows').getByText(line, { exact: true }).waitFor()
      if (await p.getByTestId('trb-profit-table').isVisible()) throw new Error('the five-column table shows on a phone')
    } finally {
      await page.setViewportSize({ width: 1280, height: 800 })
    }
    return true
  })

  await h.check('the profitability tab passes axe', () => axeOn('[data-testid="trb-workspace"]'))

  await h.check('the Reports tab runs the time and billing reports', async () => {
    await tab('Reports').click()
    const r = workspace.getByTestId('trb-reports-tab')
    await r.getByRole('button', { name: 'Run time report' }).click()
    const time = (await h.invoke('trb_get_time_report', { periodFrom: `${today().slice(0, 7)}-01`, periodTo: today(), viewerProfileId: me?.profileId, viewerIsMaster: true })).value
    await r.getByRole('heading', { name: `Total billable ${duration(time.total_billable_minutes)} · ${money(time.total_amount_cents)}` }).waitFor()
    await r.getByRole('tab', { name: 'Billing summary' }).click()
    await r.getByRole('button', { name: 'Run billing report' }).click()
    await r.getByRole('heading', { name: `Gross ${money(invoice.gross_cents)} · Outstanding ${money(invoice.gross_cents)}` }).waitFor()
    await r.getByRole('list', { name: 'Gross by matter' }).getByText('Purchase of 12 Harbour View').waitFor()
    return true
  })

  await h.check('the reports tab passes axe', () => axeOn('[data-testid="trb-workspace"]'))

  await h.check('the WIP badge follows the threshold set on the Settings tab', async () => {
    const setThreshold = async (euro, cents) => {
      await h.goto(`/matters/${matterId}/settings?tool=${TOOL}`)
      const s = workspace.getByTestId('trb-settings-tab')
      await s.getByLabel('WIP alert threshold (€)').fill(euro)
      await s.getByRole('button', { name: 'Save settings' }).click()
      await h.toast('Settings saved').waitFor()
      await waitFor(async () => (await h.invoke('trb_get_settings', {})).value?.wip_alert_threshold_cents === cents, `the threshold to be stored as ${cents}`)
      await h.dismissToasts()
    }
    // The hub may first show what it read before, then what it reads again.
    const badgeShows = async (over, why) => {
      await h.goto(`/tools/${TOOL}`)
      const row = page.getByTestId('trb-hub-wip').getByRole('row').filter({ hasText: 'Purchase of 12 Harbour View' })
      const b = row.getByTestId('trb-wip-badge')
      await b.getByText('WIP €12.35').waitFor()
      await waitFor(async () => (await b.innerText()).includes('over the alert threshold') === over, why)
    }
    await setThreshold('12.34', 1234)
    await badgeShows(true, '€12.35 to show over a €12.34 threshold')
    await setThreshold('12.35', 1235)
    await badgeShows(false, '€12.35 to show within a €12.35 threshold')
    return true
  })

  await h.check('the settings tab passes axe', async () => {
    await h.goto(`/matters/${matterId}/settings?tool=${TOOL}`)
    await workspace.getByTestId('trb-settings-tab').getByLabel('Invoice prefix').waitFor()
    return axeOn('[data-testid="trb-workspace"]')
  })

  await h.check('the Guide tab walks through the five steps and passes axe', async () => {
    await tab('Guide').click()
    const g = workspace.getByTestId('trb-guide')
    await g.getByRole('heading', { name: 'How to use Time Recording & Billing' }).waitFor()
    for (const t of ['1. Set up staff & rates', '2. Record time', '3. Add disbursements', '4. Build invoices', '5. Monitor WIP'])
      await g.getByRole('heading', { name: t, exact: true }).waitFor()
    return axeOn('[data-testid="trb-workspace"]')
  })

  await h.check('the Archive tab finds the invoice by its number and its client', async () => {
    await h.goto(`/matters/${matterId}/archive?tool=${TOOL}`)
    const box = workspace.getByLabel('Search', { exact: true })
    const list = workspace.getByTestId('trb-archive')
    for (const q of [invoice.invoice_number.toLowerCase(), 'orla keane']) {
      await box.fill(q)
      await list.getByText(invoice.invoice_number).waitFor()
    }
    await box.fill('no such invoice')
    await workspace.getByText('No invoices in archive.').waitFor()
    return true
  })

  await h.check('the archive tab passes axe', () => axeOn('[data-testid="trb-workspace"]'))

  await h.check('the templates tab lists the firm\'s texts and passes axe', async () => {
    await tab('Templates').click()
    const t = workspace.getByTestId('trb-templates')
    await t.getByText('Standard invoice', { exact: true }).waitFor()
    await t.getByRole('button', { name: 'Show text of Standard invoice' }).click()
    await t.getByRole('button', { name: 'Hide text of Standard invoice' }).waitFor()
    // A category filter keeps to its own templates; "All" brings every one back.
    const labels = { invoice: 'Invoice', fee_note: 'Fee Note', report: 'Report' }
    const all = (await h.invoke('trb_list_templates', { profileId: me?.profileId })).value ?? []
    const other = all.find((x) => x.category in labels && x.category !== all.find((y) => y.title === 'Standard invoice')?.category)
    if (!other) throw new Error('the templates are all of one category')
    await t.getByRole('tab', { name: labels[other.category], exact: true }).click()
    await t.getByText(other.title, { exact: true }).waitFor()
    await t.getByText('Standard invoice', { exact: true }).waitFor({ state: 'detached' })
    await t.getByRole('tab', { name: 'All', exact: true }).click()
    await t.getByText('Standard invoice', { exact: true }).waitFor()
    return axeOn('[data-testid="trb-workspace"]')
  })

  await h.check('the templates tab offers the four kinds a template can be, each filter finding its own', async () => {
    const t = workspace.getByTestId('trb-templates')
    const filters = t.getByRole('tablist', { name: 'Template category' }).getByRole('tab')
    await t.getByRole('tab', { name: 'Report', exact: true }).waitFor()
    const names = await filters.allTextContents()
    if (names.join('|') !== 'All|Invoice|Fee Note|Credit Note|Report') throw new Error(`filters: ${names.join(', ')}`)
    await t.getByText('Credit note', { exact: true }).waitFor()
    await t.getByRole('tab', { name: 'Credit Note', exact: true }).click()
    await t.getByText('Standard invoice', { exact: true }).waitFor({ state: 'detached' })
    await t.getByText('Credit note', { exact: true }).waitFor()
    await t.getByRole('tab', { name: 'All', exact: true }).click()
    await t.getByText('Standard invoice', { exact: true }).waitFor()
    return true
  })

  await h.check('the templates tab reads its own words and its star asks the back end', async () => {
    const t = workspace.getByTestId('trb-templates')
    await t.getByText('Invoice, fee note and narrative templates for billing documents.', { exact: true }).waitFor()
    await t.getByText('Template library', { exact: true }).waitFor()
    const asked = page.waitForRequest((r) => r.url().endsWith('/invoke/trb_toggle_favourite'))
    await t.getByRole('button', { name: 'Favourite Standard invoice' }).click()
    const body = (await asked).postDataJSON()
    const standard = (await h.invoke('trb_list_templates', { profileId: me?.profileId })).value.find((x) => x.title === 'Standard invoice')
    if (body?.profileId !== me?.profileId || body?.templateId !== standard?.id) throw new Error(JSON.stringify(body))
    return true
  })

  await h.check('the firm hub shows the matter\'s work in progress', async () => {
    await h.goto(`/tools/${TOOL}`)
    const hub = page.getByTestId('trb-hub')
    const hubTabs = await hub.getByRole('tablist', { name: 'Billing hub' }).getByRole('tab').allInnerTexts()
    if (JSON.stringify(hubTabs) !== JSON.stringify(['WIP by matter', 'Staff & rates', 'Cases', 'Guide'])) throw new Error(`hub tabs: ${hubTabs.join(', ')}`)
    for (const card of ['Total WIP', 'Active timers', 'Draft invoices', 'Unbilled hours']) await hub.getByText(card, { exact: true }).waitFor()
    await hub.getByTestId('trb-hub-wip').getByRole('link', { name: 'Start timer on Purchase of 12 Harbour View' }).waitFor()
    const row = hub.getByTestId('trb-hub-wip').getByRole('row').filter({ hasText: 'Purchase of 12 Harbour View' })
    await row.getByText('€12.35').waitFor()
    await hub.getByTestId('trb-archive').getByText(invoice.invoice_number).waitFor()
    return true
  })

  await h.check('the firm hub passes axe', () => axeOn('[data-testid="trb-hub"]'))

  await h.check('the hub\'s four figures read "—" when the dashboard gives none, and a refused read is told', async () => {
    let refused = 0
    await page.route('**/invoke/trb_get_dashboard_stats', (route) => {
      refused += 1
      return route.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify('Database error: disk I/O error') })
    })
    try {
      // A fresh page, so no figures are left from an earlier answer.
      await h.goto(`/tools/${TOOL}`)
      await page.reload()
      const hub = page.getByTestId('trb-hub')
      await hub.getByTestId('trb-hub-wip').waitFor()
      // The first call and its one retry have both been refused.
      await waitFor(async () => refused >= 2, 'the dashboard to be refused twice')
      for (const id of ['trb-hub-total', 'trb-hub-timers', 'trb-hub-drafts', 'trb-hub-hours']) {
        await hub.getByTestId(id).filter({ hasText: /^—$/ }).waitFor()
      }
      await hub.getByRole('alert').filter({ hasText: 'The billing figures could not be read: Database error: disk I/O error' }).waitFor()
    } finally {
      await page.unroute('**/invoke/trb_get_dashboard_stats')
    }
    return true
  })


  await h.check('the hub\'s staff table heads its buttons\' column "Edit" and the Cases tab gives each of its three figures a card', async () => {
    await h.goto(`/tools/${TOOL}`)
    const hub = page.getByTestId('trb-hub')
    await hub.getByRole('tab', { name: 'Staff & rates' }).click()
    await hub.getByTestId('trb-staff-table').waitFor()
    const heads = await hub.getByTestId('trb-staff-table').getByRole('columnheader').allInnerTexts()
    if (JSON.stringify(heads) !== JSON.stringify(['Name', 'Role', 'Rate', 'Active', 'Edit'])) throw new Error(`staff columns: ${heads.join(', ')}`)
    const scope = me?.isMaster ? { include_all_profiles: true } : { profile_id: me?.profileId, include_all_profiles: false }
    const cases = ((await h.invoke('list_matters', { query: scope })).value ?? []).filter((m) => m.primary_tool_id === TOOL || m.attached_tool_ids?.includes(TOOL))
    const wip = (await h.invoke('trb_list_wip', { viewerProfileId: me?.profileId, viewerIsMaster: me?.isMaster ?? false })).value ?? []
    const want = [['Billing cases', cases.length], ['Active', cases.filter((m) => m.status === 'active').length], ['Over WIP threshold', wip.filter((w) => w.over_threshold).length]]
    await hub.getByRole('tab', { name: 'Cases' }).click()
    const figures = hub.getByTestId('trb-hub-cases').getByTestId('trb-hub-case-figure')
    const shown = async () => JSON.stringify(await figures.evaluateAll((cards) => cards.map((c) => [c.querySelector('h2')?.textContent ?? '', Number(c.textContent?.slice((c.querySelector('h2')?.textContent ?? '').length))])))
    await waitFor(async () => (await shown()) === JSON.stringify(want), `three cards reading ${JSON.stringify(want)}`)
    return true
  })

  await h.check('the hub finds its billing cases, loads the sample into the first and opens a new one', async () => {
    const hub = page.getByTestId('trb-hub')
    await hub.getByRole('button', { name: 'Load sample' }).click()
    await h.toast('Sample data loaded').waitFor()
    await waitFor(async () => (await stored()).time_entries.some((e) => e.description === 'Initial attendance on client'), 'the sample entry to be stored')
    await hub.getByRole('tab', { name: 'Staff & rates' }).click()
    await hub.getByTestId('trb-staff-table').waitFor()
    await hub.getByRole('tab', { name: 'Guide' }).click()
    await hub.getByText('Use this hub to monitor firm-wide WIP, manage staff and rates, and open matter workspaces.').waitFor()
    await hub.getByRole('tab', { name: 'Cases' }).click()
    const cases = hub.getByTestId('trb-hub-cases')
    await cases.getByLabel('Search cases').fill('harbour')
    await cases.getByRole('article', { name: 'Purchase of 12 Harbour View' }).getByRole('button', { name: 'Open case' }).waitFor()
    await cases.getByLabel('Search cases').fill('no such case')
    await cases.getByText('No matching cases').waitFor()
    const axeCases = await axeViolations(page, '[data-testid="trb-hub"]')
    if (axeCases.length) throw new Error(`axe on the cases tab: ${axeCases.join(' | ')}`)
    // "New billing case" works from any tab: without a title it says one is
    // needed and opens the Cases tab at its title box; with one it creates the case.
    await h.dismissToasts()
    await hub.getByRole('tab', { name: 'Guide' }).click()
    await hub.getByRole('button', { name: 'New billing case' }).click()
    await h.toast('Case title is required').waitFor()
    await waitFor(async () => (await activeId(page)) === 'trb-hub-new-case', "the Cases tab's title box to take the focus")
    await h.dismissToasts()
    await hub.getByRole('button', { name: 'Create case' }).click()
    await h.toast('Case title is required').waitFor()
    await hub.getByLabel('Quick new case').fill('Billing for Kavanagh estate')
    await hub.getByRole('tab', { name: 'WIP by matter' }).click()
    await hub.getByRole('button', { name: 'New billing case' }).click()
    await page.waitForURL(/\/matters\/[^/]+\/overview\?tool=time-billing/)
    await workspace.getByRole('heading', { name: 'Billing overview' }).waitFor()
    const id = /\/matters\/([^/?#]+)\/overview/.exec(page.url())?.[1]
    const got = await h.invoke('get_matter', { id })
    const m = got.value
    if (m?.title !== 'Billing for Kavanagh estate' || m?.primary_tool_id !== TOOL || m?.matter_type !== 'other') throw new Error(`matter ${id}: ${JSON.stringify(m ?? null)} ${got.error ?? ''}`)
    return true
  })

  await h.check('the hub lists at most twelve matters by work in progress', async () => {
    // Thirteen more matters, each with an unbilled half hour shaped like one already stored.
    const model = (await stored()).time_entries[0]
    for (let i = 1; i <= 13; i++) {
      const m = await h.invoke('create_matter', { input: { title: `Billing file ${i}`, profile_id: me?.profileId, matter_type: 'other', tool_ids: [TOOL], primary_tool_id: TOOL } })
      const entry = { ...model, id: `e2e-entry-${i}`, matter_id: m.value.id, billed: false, billable: true, invoice_id: null, duration_minutes: 30, amount_cents: 5000 }
      const saved = await h.invoke('trb_save_time_entry', { entry, actorProfileId: me?.profileId })
      if (!saved.ok) throw new Error(`trb_save_time_entry: ${saved.error}`)
    }
    const all = (await h.invoke('trb_list_wip', { viewerProfileId: me?.profileId, viewerIsMaster: me?.isMaster ?? false })).value ?? []
    if (all.length <= 12) throw new Error(`only ${all.length} matters have work in progress`)
    await h.goto(`/tools/${TOOL}`)
    await page.reload()
    const rows = page.getByTestId('trb-hub-wip').locator('tbody tr')
    // The list read before these matters existed may show first; the fresh one follows.
    await waitFor(async () => (await rows.count()) >= 12, 'the fresh list to show')
    const n = await rows.count()
    return { pass: n === 12, detail: `${n} rows of ${all.length}` }
  })

  await h.check('the workspace tab strip keeps one row and scrolls sideways at 1280 and 768 px, opens with its tab in view, and Tab reaches every tab in view', async () => {
    const nav = workspace.getByRole('navigation', { name: 'Tool sections' })
    const shape = () => nav.evaluate((el) => {
      const box = el.getBoundingClientRect()
      const links = [...el.querySelectorAll('a')]
      const open = links.find((a) => a.getAttribute('aria-current') === 'page')?.getBoundingClientRect()
      return {
        rows: new Set(links.map((a) => Math.round(a.getBoundingClientRect().top))).size,
        scrolls: el.scrollWidth > el.clientWidth + 1,
        overflowX: getComputedStyle(el).overflowX,
        openInView: !!open && open.left >= box.left - 1 && open.right <= box.right + 1,
      }
    })
    const wrong = []
    try {
      for (const width of [1280, 768]) {
        await page.setViewportSize({ width, height: 844 })
        // The last section, opened straight from its address.
        await h.goto(`/matters/${matterId}/export?tool=${TOOL}`)
        await waitFor(async () => (await tab('Export').getAttribute('aria-current')) === 'page', 'the Export tab to be the open one')
        const s = await waitFor(async () => { const f = await shape(); return f.openInView ? f : null }, `the open tab in view at ${width} px`).catch(() => shape())
        if (s.rows !== 1 || !s.scrolls || s.overflowX !== 'auto' || !s.openInView) wrong.push(`at ${width} px: ${JSON.stringify(s)}`)
      }
      // From the first tab, Tab walks the strip in order and each tab it reaches is shown.
      await page.setViewportSize({ width: 1280, height: 800 })
      await h.goto(`/matters/${matterId}/overview?tool=${TOOL}`)
      await tab('Overview').waitFor()
      const names = (await nav.getByRole('link').allInnerTexts()).map((t) => t.trim())
      await tab(names[0]).focus()
      const focused = () => nav.evaluate((el) => {
        const a = document.activeElement
        if (!a || !el.contains(a)) return { name: a?.textContent?.trim() ?? '', inView: false }
        const box = el.getBoundingClientRect(), f = a.getBoundingClientRect()
        return { name: a.textContent.trim(), inView: f.left >= box.left - 1 && f.right <= box.right + 1 }
      })
      for (const name of names.slice(1)) {
        await page.keyboard.press('Tab')
        const reached = await waitFor(async () => { const f = await focused(); return f.name === name && f.inView ? f : null }, `"${name}" to be focused and in view`).catch(() => focused())
        if (reached.name !== name || !reached.inView) { wrong.push(`Tab to "${name}" reached ${JSON.stringify(reached)}`); break }
      }
    } finally {
      await page.setViewportSize({ width: 1280, height: 800 })
    }
    return { pass: wrong.length === 0, detail: wrong.join(' | ') }
  })

  await h.check('settings that cannot be read say why in place of the form, never "Loading…" for good, and "Try again" shows them', async () => {
    const reason = 'Database error: disk I/O error'
    const s = page.getByTestId('trb-settings')
    const unread = s.getByTestId('trb-settings-unread')
    await page.route('**/invoke/trb_get_settings', (r) => r.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify(reason) }))
    try {
      await h.goto(`/${TOOL}/settings`)
      await unread.getByRole('alert').filter({ hasText: `The billing settings could not be read: ${reason}` }).waitFor()
      if (await s.getByText('Loading…').count()) throw new Error('"Loading…" shown beside the failure')
    } finally {
      await page.unroute('**/invoke/trb_get_settings')
    }
    await unread.getByRole('button', { name: 'Try again' }).click()
    const stored = (await h.invoke('trb_get_settings', {})).value
    await waitFor(async () => (await s.getByLabel('Invoice prefix').inputValue()) === stored.invoice_prefix, 'the form to show the stored invoice prefix')
    if (await unread.count()) throw new Error('the failure still shown once read')
    return true
  })

  await h.check('a rate typed 80.5 is stored as 8050 and the change is saved', async () => {
    await h.goto(`/${TOOL}/settings`)
    const s = page.getByTestId('trb-settings')
    await s.getByLabel('Default hourly rate (€)').fill('80.5')
    await s.getByRole('button', { name: 'Save settings' }).click()
    await h.toast('Settings saved').waitFor()
    await waitFor(async () => (await h.invoke('trb_get_settings', {})).value?.default_hourly_rate_cents === 8050, 'the rate to be stored as 8050')
    return true
  })

  await h.check('figures typed key by key into emptied settings boxes are stored as typed', async () => {
    await h.goto(`/${TOOL}/settings`)
    const s = page.getByTestId('trb-settings')
    await s.getByText('Time Recording & Billing settings', { exact: true }).waitFor()
    const before = (await h.invoke('trb_get_settings', {})).value
    const typed = [
      ['Default VAT rate (%)', '13.5', 'default_vat_rate', 13.5],
      ['Next invoice sequence', '25', 'invoice_next_sequence', 25],
      ['Payment terms (days)', '14', 'payment_terms_days', 14],
    ]
    const wrong = []
    for (const [label, keys] of typed) {
      const shown = await retypeKeyByKey(s.getByLabel(label), keys)
      if (shown !== keys) wrong.push(`${label} reads ${shown}`)
    }
    await h.dismissToasts()
    await s.getByRole('button', { name: 'Save settings' }).click()
    await h.toast('Settings saved').waitFor()
    const after = (await h.invoke('trb_get_settings', {})).value
    for (const [label, , key, want] of typed) if (after[key] !== want) wrong.push(`${label} stored ${after[key]}`)
    // The later checks read the figures the run began with.
    const back = await h.invoke('trb_save_settings', { settings: { ...after, default_vat_rate: before.default_vat_rate, invoice_next_sequence: before.invoice_next_sequence, payment_terms_days: before.payment_terms_days } })
    if (!back.ok) throw new Error(back.error)
    await h.dismissToasts()
    return { pass: wrong.length === 0, detail: wrong.join(' | ') }
  })

  // The page sends 1 for an emptied or 0 box; the store then keeps the larger
  // of that and the sequence already reached, so numbers are never reused.
  await h.check('a "Next invoice sequence" cleared to empty, or typed 0, is sent as 1', async () => {
    const calls = watchCalls(page)
    const wrong = []
    for (const typed of ['', '0']) {
      // A fresh page, so the form holds the stored record and not what an
      // earlier check typed.
      await h.goto(`/${TOOL}/settings`)
      await page.reload()
      const s = page.getByTestId('trb-settings')
      await s.getByText('Time Recording & Billing settings', { exact: true }).waitFor()
      const shown = await retypeKeyByKey(s.getByLabel('Next invoice sequence'), typed)
      if (shown !== typed) wrong.push(`"${typed}" reads "${shown}"`)
      await h.dismissToasts()
      const from = calls.sent.length
      await s.getByRole('button', { name: 'Save settings' }).click()
      await h.toast('Settings saved').waitFor()
      const saves = calls.sentSince('trb_save_settings', from)
      const sent = saves.length === 1 ? JSON.parse(saves[0].body).settings?.invoice_next_sequence : `${saves.length} saves`
      if (sent !== 1) wrong.push(`"${typed}" sent ${sent}`)
    }
    await h.dismissToasts()
    return { pass: wrong.length === 0, detail: wrong.join(' | ') }
  })

  await h.check('the settings card names its switches and stores the whole record only on "Save settings"', async () => {
    await h.goto(`/${TOOL}/settings`)
    const card = page.getByTestId('trb-settings')
    await card.getByText('Time Recording & Billing settings', { exact: true }).waitFor()
    const before = (await h.invoke('trb_get_settings', {})).value
    await card.getByRole('switch', { name: 'Auto-log activity from other tools' }).click()
    await card.getByRole('switch', { name: 'Auto-attach to new cases' }).click()
    await card.getByRole('switch', { name: 'Restrict reports by profile' }).waitFor()
    await card.getByLabel('Invoice prefix').fill('FN')
    if ((await card.getByLabel('Default VAT rate (%)').getAttribute('step')) !== '0.1') throw new Error('the VAT rate does not step by 0.1')
    const untouched = (await h.invoke('trb_get_settings', {})).value
    if (untouched.invoice_prefix !== before.invoice_prefix || untouched.auto_log_enabled !== before.auto_log_enabled) throw new Error(`stored before the save: ${JSON.stringify(untouched)}`)
    // The last check's "Settings saved" may still be up: the one waited for is this save's.
    await h.dismissToasts()
    await card.getByRole('button', { name: 'Save settings' }).click()
    await h.toast('Settings saved').waitFor()
    const after = (await h.invoke('trb_get_settings', {})).value
    if (after.invoice_prefix !== 'FN' || after.auto_log_enabled === before.auto_log_enabled || after.auto_attach_to_new_matters === before.auto_attach_to_new_matters) throw new Error(JSON.stringify(after))
    await h.dismissToasts()
    return true
  })

  await h.check('the settings page passes axe', () => axeOn('[data-testid="trb-settings"]'))

  await h.check('a timer started on a matter counts at once on the firm hub read just before', async () => {
    const timers = page.getByTestId('trb-hub').getByTestId('trb-hub-timers')
    await h.goto(`/tools/${TOOL}`)
    await timers.filter({ hasText: /^0$/ }).waitFor()
    await h.goto(`/matters/${matterId}/timer?tool=${TOOL}`)
    const staff = workspace.getByLabel('Staff member')
    await waitFor(async () => (await staff.inputValue()) !== '', 'the first fee earner to be preselected')
    await h.dismissToasts()
    await workspace.getByRole('button', { name: 'Start' }).click()
    await h.toast('Timer started').waitFor()
    // Within the half minute the hub's figures count as fresh.
    await h.goto(`/tools/${TOOL}`)
    await timers.filter({ hasText: /^1$/ }).waitFor()
    await h.goto(`/matters/${matterId}/timer?tool=${TOOL}`)
    await workspace.getByRole('button', { name: 'Stop' }).click()
    await h.toast('Timer stopped — time entry saved').waitFor()
    await h.goto(`/tools/${TOOL}`)
    await timers.filter({ hasText: /^0$/ }).waitFor()
    return true
  })

  await h.check('a disbursement recorded in the workspace counts at once on the matter hub\'s card read just before', async () => {
    const card = page.getByTestId('hub-tool-cards').getByTestId('trb-hub-wip-card')
    const wipText = async () => `WIP ${money((await stored()).wip.unbilled_total_cents)}`
    await h.goto(`/matters/${matterId}`)
    await card.getByText(await wipText(), { exact: false }).waitFor()
    await h.goto(`/matters/${matterId}/disbursements?tool=${TOOL}`)
    await workspace.getByRole('button', { name: 'Add', exact: true }).click()
    await workspace.getByLabel('Description').fill('Hub card courier')
    await workspace.getByLabel('Amount (€)').fill('40')
    await h.dismissToasts()
    await workspace.getByRole('button', { name: 'Save', exact: true }).click()
    await h.toast('Disbursement saved').waitFor()
    // Within the half minute the card's figure counts as fresh.
    await h.goto(`/matters/${matterId}`)
    await card.getByText(await wipText(), { exact: false }).waitFor()
    return true
  })

  await h.check('with a timer running on one matter, another matter\'s timer warns and cannot start, and the first shows Stop', async () => {
    const other = await h.invoke('create_matter', { input: { title: 'Sale of 4 Quay Street', profile_id: me?.profileId, matter_type: 'residential_sale', tool_ids: [TOOL], primary_tool_id: TOOL } })
    if (!other.ok) throw new Error(`create_matter: ${other.error}`)
    const fee = ((await h.invoke('trb_list_staff', {})).value ?? []).find((s) => s.is_active)
    const started = await h.invoke('trb_start_timer', { input: { profile_id: me?.profileId, matter_id: matterId, staff_id: fee?.id, description_draft: 'Reading the title', category_draft: 'research' } })
    if (!started.ok) throw new Error(`trb_start_timer: ${started.error}`)
    try {
      await h.goto(`/matters/${other.value.id}/timer?tool=${TOOL}`)
      await workspace.getByText('A timer is running on another matter. Stop it before starting here.').waitFor()
      if (!(await workspace.getByRole('button', { name: 'Start' }).isDisabled())) throw new Error('Start can be pressed on the other matter')
      await h.goto(`/matters/${matterId}/timer?tool=${TOOL}`)
      const stop = workspace.getByRole('button', { name: 'Stop' })
      await stop.waitFor()
      if (await stop.isDisabled()) throw new Error('Stop cannot be pressed on the timer\'s own matter')
      if ((await workspace.getByText('A timer is running on another matter.', { exact: false }).count()) !== 0) throw new Error('the timer\'s own matter warns of another')
      await waitFor(async () => (await workspace.getByLabel('Description (saved when you stop)').inputValue()) === 'Reading the title', 'the running timer\'s draft to fill the form')
    } finally {
      await h.invoke('trb_stop_timer', { input: { profile_id: me?.profileId, description: 'Reading the title', category: 'research', actor_profile_id: me?.profileId } })
    }
    return true
  })

  await h.check('a running timer whose member was made inactive since names that member in its locked box, stops as theirs, and the next start takes an active member', async () => {
    const now = new Date().toISOString()
    const member = { id: crypto.randomUUID(), display_name: 'Eimear Nolan', role: 'trainee', default_hourly_rate_cents: 11000, is_active: true, sort_order: 96, created_at: now, updated_at: now }
    const made = await h.invoke('trb_save_staff', { staff: member })
    if (!made.ok) throw new Error(`trb_save_staff: ${made.error}`)
    const started = await h.invoke('trb_start_timer', { input: { profile_id: me?.profileId, matter_id: matterId, staff_id: member.id, description_draft: 'Reading the folio', category_draft: 'research' } })
    if (!started.ok) throw new Error(`trb_start_timer: ${started.error}`)
    let entryId = null
    try {
      const retired = await h.invoke('trb_save_staff', { staff: { ...made.value, is_active: false } })
      if (!retired.ok) throw new Error(`trb_save_staff: ${retired.error}`)
      await h.goto(`/matters/${matterId}/timer?tool=${TOOL}`)
      // Read afresh: the staff the page holds are those from before the member was added.
      await page.reload()
      const stop = workspace.getByRole('button', { name: 'Stop' })
      await stop.waitFor()
      const staffBox = workspace.getByLabel('Staff member')
      const shownOf = () => staffBox.evaluate((select) => ({ value: select.value, text: select.options[select.selectedIndex]?.text, locked: select.disabled }))
      await waitFor(async () => (await shownOf()).value === member.id, 'the timer\'s member to fill the box')
      const shown = await shownOf()
      await stop.click()
      await h.toast('Timer stopped — time entry saved').waitFor()
      const entry = (await stored()).time_entries.find((e) => e.description === 'Reading the folio')
      entryId = entry?.id ?? null
      const actives = ((await h.invoke('trb_list_staff', {})).value ?? []).filter((s) => s.is_active).map((s) => s.id)
      await waitFor(async () => actives.includes(await staffBox.inputValue()), 'an active member to be chosen for the next start')
      return {
        pass: shown.text === 'Eimear Nolan' && shown.locked && entry?.staff_id === member.id,
        detail: `the box showed ${JSON.stringify(shown)}, the entry's member ${entry?.staff_id}`,
      }
    } finally {
      await h.invoke('trb_stop_timer', { input: { profile_id: me?.profileId, description: 'Reading the folio', category: 'research', actor_profile_id: me?.profileId } })
      if (entryId) await h.invoke('trb_delete_time_entry', { id: entryId, actorProfileId: me?.profileId })
      await h.invoke('trb_delete_staff', { id: member.id })
    }
  })

  await h.check('a running timer that cannot be read is said so with "Try again" and no Start that would put it away; "Try again" shows it with Stop', async () => {
    const fee = ((await h.invoke('trb_list_staff', {})).value ?? []).find((s) => s.is_active)
    const started = await h.invoke('trb_start_timer', { input: { profile_id: me?.profileId, matter_id: matterId, staff_id: fee?.id, description_draft: 'Reading the lease', category_draft: 'research' } })
    if (!started.ok) throw new Error(`trb_start_timer: ${started.error}`)
    let failing = true
    await page.route('**/invoke/trb_get_active_timer', (r) => (failing
      ? r.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify('Database error: disk I/O error') })
      : r.continue()))
    try {
      await h.goto(`/matters/${matterId}/timer?tool=${TOOL}`)
      const unread = workspace.getByTestId('trb-timer-unread')
      await unread.waitFor()
      const said = (await unread.getByRole('alert').innerText()).trim()
      const offered = (await workspace.getByRole('button', { name: 'Start' }).count()) + (await workspace.getByRole('button', { name: 'Stop' }).count())
      failing = false
      await unread.getByRole('button', { name: 'Try again' }).click()
      await workspace.getByRole('button', { name: 'Stop' }).waitFor()
      const after = (await h.invoke('trb_get_active_timer', { profileId: me?.profileId })).value
      const kept = after?.id === started.value.id && after?.started_at === started.value.started_at
      return {
        pass: said === 'The running timer could not be read: Database error: disk I/O error' && offered === 0 && kept,
        detail: `says ${JSON.stringify(said)}, Start or Stop offered ${offered} times, running timer kept ${kept}`,
      }
    } finally {
      await page.unroute('**/invoke/trb_get_active_timer')
      await h.invoke('trb_stop_timer', { input: { profile_id: me?.profileId, description: 'Reading the lease', category: 'research', actor_profile_id: me?.profileId } })
    }
  })

  await h.check('with the billing settings\' disclaimer blank, the overview shows the tool\'s own notice, not the firm\'s general one', async () => {
    const was = (await h.invoke('trb_get_settings', {})).value
    const blank = await h.invoke('trb_save_settings', { settings: { ...was, disclaimer_text: '' } })
    if (!blank.ok) throw new Error(`trb_save_settings: ${blank.error}`)
    try {
      await h.goto(`/matters/${matterId}/overview?tool=${TOOL}`)
      // Read afresh: the settings the page holds are those from before.
      await page.reload()
      await h.signInIfAsked()
      await workspace.getByRole('heading', { name: 'Billing overview' }).waitFor()
      const stored = (await h.invoke('trb_get_settings', {})).value
      if (stored.disclaimer_text !== '') throw new Error(`the blank disclaimer is stored as ${JSON.stringify(stored.disclaimer_text)}`)
      await page.getByTestId('legal-disclaimer-full').filter({ hasText: 'This tool assists with time recording and billing only.' }).waitFor()
    } finally {
      await h.invoke('trb_save_settings', { settings: was })
    }
    return true
  })

  // Last: it puts the page on a clock of its own (let go again afterwards).
  await h.check('two billing choices made within the pause are saved once, and choices put back as saved are not saved again', async () => {
    const calls = watchCalls(page)
    await h.goto(`/matters/${matterId}/billing?tool=${TOOL}`)
    const model = workspace.getByLabel('Billing model')
    const mode = workspace.getByLabel('Default narrative mode')
    await model.waitFor()
    await h.atRest('the billing tab')
    const was = (await stored()).billing
    const nextModel = was.billing_model === 'capped' ? 'blended' : 'capped'
    const nextMode = was.narrative_mode === 'block' ? 'detailed' : 'block'
    const sent = await expectDebounced(page, calls, 'trb_save_detail', async () => {
      await model.selectOption(nextModel)
      await page.clock.runFor(1_000)
      await mode.selectOption(nextMode)
    }, { quietMs: 1_400, dueMs: 1_600 })
    const billing = JSON.parse(sent.body).detail?.billing
    if (billing?.billing_model !== nextModel || billing?.narrative_mode !== nextMode) throw new Error(`saved ${JSON.stringify(billing)}`)
    await waitFor(async () => (await stored()).billing.billing_model === nextModel, 'the choices to be stored')
    await workspace.getByRole('status').filter({ hasText: 'All changes saved' }).waitFor()
    const from = calls.sent.length
    await whilePageClockHeld(page, async () => {
      await model.selectOption('hourly')
      await model.selectOption(nextModel)
      await page.clock.runFor(5_000)
      await calls.settled()
    })
    const again = calls.sentSince('trb_save_detail', from).length
    if (again !== 0) throw new Error(`${again} saves for choices put back as saved`)
    return true
  })

  h.recordPageErrors()
})
