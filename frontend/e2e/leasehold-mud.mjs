#!/usr/bin/env node
// Browser test of the leasehold and multi-unit developments tool on a fresh
// data folder: a file opened and left alone is saved once; an address naming
// no tab shows the overview with its tab lit; a refused read says "Failed to
// load" and one answering nothing "Matter not found."; the overview's suggested
// documents come highest first and "Use" opens Generate on the one chosen; in
// a matter with the tool, the property tab fills the unit and offers the two
// modes by their labels, a lease date stored day first shows as its day and
// is kept through a save, the lease term and the
// apportionment are calculated (its amounts typed key by key stored as
// typed), a compliance step's status reaches that step
// alone when another shares its key, the closing checklist groups its
// sections and orders its items (axe walking it and the Compliance tab), a
// constitution is uploaded,
// a high and a medium risk flag carry their own signs, colours and grade words, a risk
// flag is marked mitigated and shown faded, execution steps (a completed one
// dated today, its date cleared stored as none) and a query reply are
// recorded, a query added starts open under "General" with nothing else set
// and its raised date cleared is stored as none, axe walks the Overview,
// Trackers and Queries tabs; autosave waits 1.5 s after the last edit and a reload loses
// nothing. Then documents: a template previewed (one preview for two quick
// edits) and generated, custom blanks (a blank title stored as "Custom
// document", a titled one offered under its safe file name), a preview
// showing "&" and "<" as typed, the ZIP;
// History and Export read again at each opening; a refused action (a
// calculation, a recompute, an upload, an export) says its own words alone; the tool
// page lists, stars and maps templates, searches the archive and lists the
// matters, edits a built-in text in place and opens the Generate tab of the
// case chosen there on the template chosen there; the settings page saves;
// axe walks the Execution tab, the document tabs, the tool page's tabs and
// the settings page. Ends with `N passed, N failed`.
//
//   TOLLBRAE_BIN=/path/to/tollbrae node e2e/leasehold-mud.mjs
import { existsSync, readFileSync, writeFileSync } from 'node:fs'
import path from 'node:path'
import { writeDocx } from './support/docx.mjs'
import { axeViolations } from './support/axe.mjs'
import { downloadsOf, sameAsWritten } from './support/downloads.mjs'
import { expectDebounced, Harness, retypeKeyByKey, userDay, waitFor, watchCalls } from './support/harness.mjs'

const h = new Harness('leasehold-mud', { totalLimitMs: 300_000, pageLimitMs: 20_000 })
const TOOL = 'leasehold-mud'

await h.main(async () => {
  const page = await h.open()
  await h.skipFirstRun()
  await h.signInSolicitor()
  const me = (await h.invoke('get_current_session')).value
  const missing = await h.commandsMissing(['lmud_get_detail', 'lmud_preview_document', 'lmud_generate_custom_blank', 'lmud_export_bundle'])
  if (missing.length) {
    h.skip('leasehold and MUD', `the back end lacks ${missing.join(', ')}`)
    return
  }

  // Every command the page sends, by name, in order.
  const calls = watchCalls(page)
  const { sentOf } = calls

  const created = await h.invoke('create_matter', {
    input: { title: 'Purchase of Apt 12 Riverside', reference: 'LM-12', client_name: 'Siobhán Ní Dhuibhir', profile_id: me?.profileId, matter_type: 'residential_purchase', tool_ids: [TOOL], primary_tool_id: TOOL },
  })
  h.record('a leasehold matter exists', created.ok, created.error ?? '')
  const matterId = created.value?.id
  const stored = async () => (await h.invoke('lmud_get_detail', { matterId })).value
  // Three execution steps, so the share shown is a known one.
  const base = await stored()
  await h.invoke('lmud_save_detail', { detail: { ...base, execution_checklist: base.execution_checklist.slice(0, 3) } })

  const workspace = page.getByTestId('lmud-workspace')
  const tab = (name) => workspace.getByRole('navigation', { name: 'Tool sections' }).getByRole('link', { name, exact: true })

  await h.check('a file opened and left alone is saved once, leaving the tool record', async () => {
    const fresh = await h.invoke('create_matter', {
      input: { title: 'Sale of Apt 3 Riverside', reference: 'LM-13', client_name: 'Ciarán Ó Dálaigh', profile_id: me?.profileId, matter_type: 'residential_sale', tool_ids: [TOOL], primary_tool_id: TOOL },
    })
    if (!fresh.ok) throw new Error(fresh.error)
    const from = calls.sent.length
    await h.goto(`/matters/${fresh.value.id}/overview?tool=${TOOL}`)
    await workspace.getByTestId('lmud-overview').waitFor()
    await workspace.getByText('All changes saved', { exact: true }).waitFor()
    const saves = calls.sentSince('lmud_save_detail', from).length
    if (saves !== 1) throw new Error(`${saves} saves of a file left alone`)
    const record = await h.invoke('get_tool_data', { matterId: fresh.value.id, toolId: TOOL })
    if (!record.ok || !record.value) throw new Error(`no tool record: ${JSON.stringify(record)}`)
    return true
  })

  await h.check('an address naming no tab shows the overview, its tab the one lit', async () => {
    await h.goto(`/matters/${matterId}/nonsense?tool=${TOOL}`)
    await workspace.getByTestId('lmud-overview').waitFor()
    const nav = workspace.getByRole('navigation', { name: 'Tool sections' })
    await nav.getByRole('link', { name: 'Overview', exact: true }).and(page.locator('[aria-current="page"]')).waitFor()
    const lit = await nav.locator('a[aria-current="page"]').allTextContents()
    if (lit.join('|') !== 'Overview') throw new Error(`lit tabs: ${JSON.stringify(lit)}`)
    return true
  })

  await h.check('a refused read shows "Failed to load" in the error colour in place of the open tab, and a read answering nothing "Matter not found."', async () => {
    const route = '**/invoke/lmud_get_detail'
    const placeOf = async (answer, words) => {
      await page.route(route, (r) => r.fulfill(answer))
      try {
        // The address changes by its hash alone: a reload reads the file afresh.
        await h.goto(`/matters/${matterId}/checklist?tool=${TOOL}`)
        await page.reload()
        const line = workspace.getByRole('alert').filter({ hasText: new RegExp(`^${words.replace('.', '\\.')}$`) })
        await line.waitFor()
        const seen = await line.evaluate((p) => {
          const probe = document.createElement('p')
          probe.style.color = 'var(--destructive)'
          document.body.append(probe)
          const error = getComputedStyle(probe).color
          probe.remove()
          return { text: p.textContent, red: getComputedStyle(p).color === error }
        })
        if (seen.text !== words) throw new Error(`the workspace reads ${JSON.stringify(seen.text)}`)
        if ((await workspace.getByTestId('lmud-checklist').count()) !== 0) throw new Error(`"${words}": the tab is shown`)
        return seen.red
      } finally {
        await page.unroute(route)
        await page.reload()
        await workspace.getByTestId('lmud-checklist').waitFor()
      }
    }
    const refused = await placeOf({ status: 400, contentType: 'application/json', body: JSON.stringify('The matter is held by an import that is still running.') }, 'Failed to load')
    if (!refused) throw new Error('"Failed to load" is not in the error colour')
    await placeOf({ status: 200, contentType: 'application/json', body: 'null' }, 'Matter not found.')
    return true
  })

  await h.check('the suggested documents show title, reason and category label, highest first, and "Use" opens Generate on that template', async () => {
    const wanted = (await h.invoke('lmud_suggest_documents', { matterId })).value ?? []
    if (wanted.length < 2 || wanted[0].template_key !== 'requisitions_leasehold') throw new Error(`suggested: ${JSON.stringify(wanted.map((s) => s.template_key))}`)
    await h.goto(`/matters/${matterId}/overview?tool=${TOOL}`)
    const card = workspace.getByTestId('lmud-suggestions')
    await card.getByText('Suggested documents', { exact: true }).waitFor()
    const rows = card.getByRole('listitem')
    await waitFor(async () => (await rows.count()) === wanted.length, () => `${wanted.length} suggestions listed`)
    const first = rows.first()
    for (const text of [wanted[0].title, wanted[0].reason, 'Requisitions — leasehold']) await first.getByText(text, { exact: true }).waitFor()
    const shown = await rows.evaluateAll((items) => items.map((i) => i.querySelector('p')?.textContent ?? ''))
    if (shown.join('|') !== wanted.map((s) => s.title).join('|')) throw new Error(`listed in the order ${JSON.stringify(shown)}`)
    const from = calls.sent.length
    await first.getByRole('button', { name: 'Use', exact: true }).click()
    await workspace.getByTestId('lmud-generate').waitFor()
    const route = new URL(page.url()).hash
    const query = new URLSearchParams(route.slice(route.indexOf('?') + 1))
    if (!route.includes('/generate') || query.get('template') !== wanted[0].template_id) throw new Error(`opened ${route}`)
    await waitFor(async () => calls.sentSince('lmud_preview_document', from).some((c) => c.body.includes(wanted[0].template_id)), 'a preview of the suggested template')
    return true
  })

  await h.check('the property tab fills the unit', async () => {
    await h.goto(`/matters/${matterId}/property?tool=${TOOL}`)
    await workspace.getByTestId('lmud-property').waitFor()
    await workspace.getByLabel('Unit number').fill('12')
    await workspace.getByLabel('Development name').fill('Riverside Quay')
    await waitFor(async () => (await stored()).property.unit_number === '12', 'the unit to be saved', 15_000)
    return true
  })

  await h.check('the mode is offered as "Leasehold" and "Full MUD", stored by its name, and the overview names it', async () => {
    const mode = workspace.getByLabel('Mode', { exact: true })
    const offered = await mode.locator('option').evaluateAll((os) => os.map((o) => `${o.value}=${o.textContent}`))
    if (JSON.stringify(offered) !== JSON.stringify(['leasehold=Leasehold', 'full_mud=Full MUD'])) throw new Error(`offered ${offered}`)
    await mode.selectOption({ label: 'Full MUD' })
    await waitFor(async () => (await stored()).meta.mode === 'full_mud', 'full MUD mode to be saved', 15_000)
    await tab('Overview').click()
    await waitFor(async () => (await workspace.getByTestId('lmud-figure-mode').textContent()) === 'Full MUD', 'the overview to name the mode "Full MUD"')
    // Back to a plain leasehold for the checks that follow.
    await tab('Property').click()
    await workspace.getByLabel('Mode', { exact: true }).selectOption({ label: 'Leasehold' })
    await waitFor(async () => (await stored()).meta.mode === 'leasehold', 'leasehold mode to be saved', 15_000)
    return true
  })

  await h.check('a compliance step whose key repeats: a status set on one reaches it alone, and each keeps its own label, notes and evidence', async () => {
    // A matter the page has not opened yet, so no copy of it is on screen.
    const made = await h.invoke('create_matter', {
      input: { title: 'Purchase of Apt 7 Riverside', reference: 'LM-14', client_name: 'Áine Ní Bhriain', profile_id: me?.profileId, matter_type: 'residential_purchase', tool_ids: [TOOL], primary_tool_id: TOOL },
    })
    if (!made.ok) throw new Error(made.error)
    const id = made.value.id
    const read = async () => (await h.invoke('lmud_get_detail', { matterId: id })).value
    const now = await read()
    const step = (key, label, notes, evidence_refs) => ({ key, label, status: 'not_started', notes, evidence_refs })
    const steps = [step('omc', 'OMC accounts', 'Seen 2025', ['a.pdf']), step('mud', 'MUD registration', null, []), step('omc', 'OMC minutes', null, ['b.pdf'])]
    const saved = await h.invoke('lmud_save_detail', { detail: { ...now, compliance: { ...now.compliance, steps } } })
    if (!saved.ok) throw new Error(saved.error)
    await h.goto(`/matters/${id}/compliance?tool=${TOOL}`)
    try {
      const tabBody = workspace.getByTestId('lmud-compliance')
      await tabBody.getByText('OMC minutes', { exact: true }).waitFor()
      await tabBody.locator('#lmud-s-0-omc-status').selectOption('verified')
      const want = JSON.stringify([
        { ...steps[0], status: 'verified' }, steps[1], steps[2],
      ].map((s) => [s.key, s.label, s.status, s.notes, s.evidence_refs]))
      await waitFor(async () => JSON.stringify((await read()).compliance.steps.map((s) => [s.key, s.label, s.status, s.notes, s.evidence_refs])) === want,
        'the first omc step verified, the second not, each with its own label, notes and evidence', 15_000)
    } finally {
      // Back to the file the checks below work on.
      await h.goto(`/matters/${matterId}/property?tool=${TOOL}`)
      await workspace.getByTestId('lmud-property').waitFor()
    }
    return true
  })

  await h.check('the closing checklist groups each section once, in order of first appearance, its items by order with statuses in words; done counts complete and N/A; a due date cleared is stored as none; axe finds nothing on it or on Compliance', async () => {
    const made = await h.invoke('create_matter', {
      input: { title: 'Purchase of Apt 9 Riverside', reference: 'LM-15', client_name: 'Ciarán Ó Dálaigh', profile_id: me?.profileId, matter_type: 'residential_purchase', tool_ids: [TOOL], primary_tool_id: TOOL },
    })
    if (!made.ok) throw new Error(made.error)
    const id = made.value.id
    const read = async () => (await h.invoke('lmud_get_detail', { matterId: id })).value
    const now = await read()
    const item = (key, section, label, status, sort_order, due_date = null) => ({ key, section, label, status, notes: null, due_date, document_refs: [], sort_order })
    const checklist = [
      item('keys', 'Completion', 'Keys released', 'pending', 20),
      item('lease', 'Pre-contract', 'Lease read', 'complete', 10),
      item('omc', 'Completion', 'OMC letter', 'na', 10),
      item('cert', 'Pre-contract', 'Certificate of compliance', 'blocked', 5),
      item('deed', 'Post-completion', 'Deed of covenant stamped', 'in_progress', 1, '2026-05-01'),
    ]
    const saved = await h.invoke('lmud_save_detail', { detail: { ...now, checklist } })
    if (!saved.ok) throw new Error(saved.error)
    await h.goto(`/matters/${id}/checklist?tool=${TOOL}`)
    try {
      const body = workspace.getByTestId('lmud-checklist')
      await body.getByText('Deed of covenant stamped', { exact: true }).waitFor()
      const cards = body.locator(':scope > div:not(:first-child)')
      const shown = await cards.evaluateAll((all) => all.map((card) => [
        card.querySelector('h2')?.textContent,
        [...card.querySelectorAll('[data-testid^="lmud-check-"]')].map((row) => `${row.querySelector('p')?.textContent}: ${row.querySelector('select')?.selectedOptions[0]?.textContent}`),
      ]))
      const want = [
        ['Completion', ['OMC letter: N/A', 'Keys released: Pending']],
        ['Pre-contract', ['Certificate of compliance: Blocked', 'Lease read: Complete']],
        ['Post-completion', ['Deed of covenant stamped: In progress']],
      ]
      if (JSON.stringify(shown) !== JSON.stringify(want)) throw new Error(`shown: ${JSON.stringify(shown)}`)
      await body.getByText('2 / 5 complete', { exact: true }).waitFor()
      const keys = body.getByTestId('lmud-check-keys')
      const due = keys.getByLabel('Due date')
      await due.fill('15/04/2026')
      await waitFor(async () => (await read()).checklist[0].due_date === '2026-04-15', 'the due date to be saved', 15_000)
      await due.fill('')
      await waitFor(async () => (await read()).checklist[0].due_date === null, 'the cleared due date to be saved as none', 15_000)
      await keys.getByLabel('Status').selectOption('complete')
      await body.getByText('3 / 5 complete', { exact: true }).waitFor()
      await waitFor(async () => (await read()).checklist[0].status === 'complete', 'the status to be saved', 15_000)
      const found = (await axeViolations(page, '[data-testid="lmud-checklist"]')).map((v) => `Checklist: ${v}`)
      await tab('Compliance').click()
      await workspace.getByTestId('lmud-compliance').waitFor()
      for (const v of await axeViolations(page, '[data-testid="lmud-compliance"]')) found.push(`Compliance: ${v}`)
      return { pass: found.length === 0, detail: found.join(' | ') }
    } finally {
      await h.goto(`/matters/${matterId}/property?tool=${TOOL}`)
      await workspace.getByTestId('lmud-property').waitFor()
    }
  })

  await h.check('a lease date stored day first (an older build, an import) shows as that day, is kept as stored through a save, and cleared is stored as none', async () => {
    const made = await h.invoke('create_matter', {
      input: { title: 'Purchase of Apt 5 Riverside', reference: 'LM-16', client_name: 'Nóirín de Búrca', profile_id: me?.profileId, matter_type: 'residential_purchase', tool_ids: [TOOL], primary_tool_id: TOOL },
    })
    if (!made.ok) throw new Error(made.error)
    const id = made.value.id
    const read = async () => (await h.invoke('lmud_get_detail', { matterId: id })).value
    const now = await read()
    const saved = await h.invoke('lmud_save_detail', { detail: { ...now, lease_review: { ...now.lease_review, lease_date: '01/06/2001' } } })
    if (!saved.ok) throw new Error(saved.error)
    await h.goto(`/matters/${id}/lease-review?tool=${TOOL}`)
    try {
      const body = workspace.getByTestId('lmud-lease-review')
      const date = body.getByLabel('Lease date')
      await waitFor(async () => (await date.inputValue()) === '01/06/2001', 'the stored day to show in the lease date box')
      await body.getByLabel('Review notes').fill('Lease read')
      await waitFor(async () => (await read()).lease_review.review_notes === 'Lease read', 'the notes to be saved', 15_000)
      const kept = (await read()).lease_review.lease_date
      if (kept !== '01/06/2001') throw new Error(`the lease date after the save: ${JSON.stringify(kept)}`)
      await date.fill('')
      await waitFor(async () => (await read()).lease_review.lease_date === null, 'the cleared lease date to be saved as none', 15_000)
    } finally {
      await h.goto(`/matters/${matterId}/property?tool=${TOOL}`)
      await workspace.getByTestId('lmud-property').waitFor()
    }
    return true
  })

  await h.check('"Calculate" writes the unexpired term in calendar years', async () => {
    await tab('Lease review').click()
    // Granted 27 years ago today for 999 years: 972 calendar years are left
    // to the day (365-day years would leave months over).
    const now = new Date()
    const granted = `${now.getUTCFullYear() - 27}-${String(now.getUTCMonth() + 1).padStart(2, '0')}-${String(now.getUTCDate()).padStart(2, '0')}`
    await workspace.getByLabel('Lease date').fill(granted)
    await workspace.getByLabel('Term (years)').fill('999')
    await workspace.getByRole('button', { name: 'Calculate', exact: true }).click()
    await h.toast('Unexpired term calculated').waitFor()
    const term = await workspace.getByLabel('Unexpired term').inputValue()
    if (term !== '972 years') throw new Error(`unexpired term: ${term}`)
    await waitFor(async () => (await stored()).lease_review.unexpired_term === term, 'the term to be saved', 15_000)
    return true
  })

  await h.check('the calculators tab runs the apportionment and shows its schedule', async () => {
    await tab('Calculators').click()
    await workspace.getByLabel('Completion date').fill('2026-03-14')
    await workspace.getByLabel('Service charge year end').fill('2026-12-31')
    await workspace.getByLabel('Annual service charge (€)').fill('1200')
    await workspace.getByRole('button', { name: 'Calculate apportionment' }).click()
    await h.toast('Apportionment calculated').waitFor()
    const schedule = workspace.getByTestId('lmud-apportionment-schedule')
    await schedule.getByRole('cell', { name: 'Service charge' }).waitFor()
    await schedule.getByText('€963.29').waitFor()
    await waitFor(async () => (await stored()).apportionment.lines.length === 1, 'the schedule to be saved', 15_000)
    return true
  })

  await h.check('amounts typed key by key into emptied boxes are stored as typed, through a 0 on the way', async () => {
    const typed = [['Annual insurance (€)', '100.05', 'insurance_annual', 100.05], ['Annual management fee (€)', '0.05', 'management_fee_annual', 0.05]]
    for (const [label, keys, key, figure] of typed) {
      const shown = await retypeKeyByKey(workspace.getByLabel(label), keys)
      if (shown !== keys) throw new Error(`the ${label} box reads "${shown}" after ${keys} was typed`)
      await waitFor(async () => (await stored()).apportionment[key] === figure, `${label} ${keys} to be stored`, 15_000)
    }
    return true
  })

  await h.check('an uploaded constitution shows the clauses found', async () => {
    await tab('Overview').click()
    const file = path.join(h.workDir, 'constitution.txt')
    writeFileSync(file, 'The service charge is payable quarterly in advance to the management company.\nThe company shall keep the building insured under a block insurance policy.\n')
    await h.chooseFiles(() => workspace.getByRole('button', { name: 'Upload constitution' }).click(), [file])
    await h.toast('Extracted 2 clause(s) from constitution').waitFor()
    const card = workspace.getByTestId('lmud-constitution')
    await card.getByText('constitution.txt').waitFor()
    // The kind of file in capitals, each clause with its category's label and
    // its confidence, and the text taken from the file.
    await card.getByText(/^PLAIN TEXT · /).waitFor()
    const insurance = card.getByRole('listitem').filter({ hasText: 'keep the building insured' })
    await insurance.getByText('Insurance', { exact: true }).waitFor()
    await insurance.getByText('Confidence 75%', { exact: true }).waitFor()
    await card.getByText('Text preview', { exact: true }).waitFor()
    return true
  })

  await h.check('a later constitution takes the place of the earlier, and one without key clauses says so', async () => {
    const file = path.join(h.workDir, 'house-rules.txt')
    // An empty file: any other text, blank lines too, gives at least its general provisions.
    writeFileSync(file, '')
    await h.chooseFiles(() => workspace.getByRole('button', { name: 'Replace file' }).click(), [file])
    const card = workspace.getByTestId('lmud-constitution')
    await card.getByText('house-rules.txt', { exact: true }).waitFor()
    await card.getByText('No key clauses detected — review the uploaded document manually.', { exact: true }).waitFor()
    const left = { earlier: await card.getByText('constitution.txt', { exact: true }).count(), clauses: await card.getByRole('listitem').count() }
    if (left.earlier !== 0 || left.clauses !== 0) throw new Error(`the earlier upload is still shown: ${JSON.stringify(left)}`)
    await waitFor(async () => (await stored()).mud_constitution?.file_name === 'house-rules.txt', 'the new upload to be stored', 15_000)
    return true
  })

  await h.check('a high risk flag carries the circled exclamation sign in orange and the word "High", a medium one the warning triangle in amber and "Medium"', async () => {
    // The sign is told by its drawing: a circle with the exclamation's two strokes, or the triangle's outline.
    const marks = async (key) => {
      const flag = workspace.getByTestId(`lmud-risk-${key}`)
      await flag.waitFor()
      return flag.evaluate((li) => ({
        box: li.className,
        sign: [...li.querySelector('svg').children].map((n) => n.tagName + (n.tagName === 'path' ? n.getAttribute('d').slice(0, 6) : '')).join(' '),
        // The grade beside the label, as a solicitor reads it.
        grade: li.querySelector('p > span')?.textContent,
      }))
    }
    const high = await marks('mud_act_unregistered')
    const medium = await marks('sinking_fund')
    if (high.sign !== 'circle line line') throw new Error(`the high flag's sign is drawn as ${high.sign}`)
    if (!/\bborder-orange-300\b/.test(high.box)) throw new Error(`the high flag's box: ${high.box}`)
    if (!medium.sign.startsWith('pathm21.73')) throw new Error(`the medium flag's sign is drawn as ${medium.sign}`)
    if (!/\bborder-amber-300\b/.test(medium.box)) throw new Error(`the medium flag's box: ${medium.box}`)
    if (high.grade !== 'High' || medium.grade !== 'Medium') throw new Error(`the grades read ${high.grade} and ${medium.grade}`)
    return true
  })

  await h.check('a risk flag marked mitigated stays so after a reload', async () => {
    const flag = workspace.getByTestId('lmud-risk-mud_act_unregistered')
    await flag.getByRole('switch').click()
    await waitFor(async () => (await stored()).risks.find((r) => r.key === 'mud_act_unregistered')?.mitigated === true, 'the mark to be saved', 15_000)
    await page.reload()
    await workspace.getByTestId('lmud-overview').waitFor()
    const checked = await workspace.getByTestId('lmud-risk-mud_act_unregistered').getByRole('switch').getAttribute('aria-checked')
    if (checked !== 'true') throw new Error(`mitigated after reload: ${checked}`)
    return true
  })

  await h.check('a flag marked mitigated is shown faded: the muted grey in place of its severity\'s colours, its sign dimmed; one not marked keeps its own', async () => {
    const look = (key) => workspace.getByTestId(`lmud-risk-${key}`).evaluate((li) => {
      // The page's own muted colours, as the browser computes them.
      const probe = document.createElement('div')
      probe.style.backgroundColor = 'var(--muted)'
      probe.style.color = 'var(--muted-foreground)'
      document.body.append(probe)
      const muted = getComputedStyle(probe)
      const want = { background: muted.backgroundColor, text: muted.color }
      probe.remove()
      const box = getComputedStyle(li)
      return { background: box.backgroundColor, text: box.color, sign: getComputedStyle(li.querySelector('svg')).opacity, want }
    })
    await workspace.getByTestId('lmud-risk-mud_act_unregistered').getByText('Mitigated', { exact: true }).first().waitFor()
    const marked = await look('mud_act_unregistered')
    const open = await look('sinking_fund')
    if (marked.background !== marked.want.background || marked.text !== marked.want.text) throw new Error(`the mitigated flag is drawn ${JSON.stringify(marked)}`)
    if (!(Number(marked.sign) < 1)) throw new Error(`the mitigated flag's sign has opacity ${marked.sign}`)
    if (open.background === open.want.background || open.sign !== '1') throw new Error(`the flag not marked is drawn ${JSON.stringify(open)}`)
    return true
  })

  await h.check('two of three execution steps complete shows 67%', async () => {
    await tab('Execution').click()
    const steps = (await stored()).execution_checklist
    for (const s of steps.slice(0, 2)) await workspace.getByTestId(`lmud-exec-${s.key}`).getByLabel('Status').selectOption('complete')
    await workspace.getByText('2 of 3 steps complete').waitFor()
    await workspace.getByTestId('lmud-execution-pct').getByText('67%').waitFor()
    await waitFor(async () => (await stored()).execution_checklist.filter((s) => s.status === 'complete').length === 2, 'the steps to be saved', 15_000)
    return true
  })

  await h.check('a step completed on the tab is dated today; its completed date cleared is stored as none; set back to pending it keeps its date', async () => {
    const [first, second] = (await stored()).execution_checklist
    if (first.completed_at !== userDay() || second.completed_at !== userDay()) throw new Error(`completed steps dated ${first.completed_at}, ${second.completed_at}`)
    await workspace.getByTestId(`lmud-exec-${first.key}`).getByLabel('Completed date').fill('')
    await waitFor(async () => (await stored()).execution_checklist[0].completed_at === null, 'the cleared completed date to be saved as none', 15_000)
    await workspace.getByTestId(`lmud-exec-${second.key}`).getByLabel('Status').selectOption('pending')
    await waitFor(async () => (await stored()).execution_checklist[1].status === 'pending', 'the step set back to be saved', 15_000)
    const back = (await stored()).execution_checklist
    if (back[1].completed_at !== userDay() || back[0].status !== 'complete') throw new Error(`after the changes: ${JSON.stringify(back.slice(0, 2))}`)
    return true
  })

  await h.check('a query gets a reply, dated today', async () => {
    await tab('Queries').click()
    await workspace.getByTestId('lmud-query-0').getByLabel('Reply').fill('Consent letter enclosed.')
    await waitFor(async () => {
      const q = (await stored()).queries[0]
      return q.reply_text === 'Consent letter enclosed.' && q.replied_at === userDay()
    }, 'the reply to be saved', 15_000)
    return true
  })

  await h.check('"Add query" stores an open "General" query named "custom_" and the time, with no dates, reply or assignee; a raised date cleared is stored as none', async () => {
    const before = (await stored()).queries.length
    const from = Date.now()
    await workspace.getByRole('button', { name: 'Add query', exact: true }).click()
    const row = workspace.getByTestId(`lmud-query-${before}`)
    await row.waitFor()
    if ((await row.getByLabel('Category').inputValue()) !== 'General') throw new Error('the new query is not under "General"')
    const status = await row.getByLabel('Status').evaluate((s) => s.selectedOptions[0]?.textContent)
    if (status !== 'Open') throw new Error(`the new query's status reads ${status}`)
    await row.getByLabel('Query text').fill('Is the sinking fund certificate to hand?')
    let added
    await waitFor(async () => {
      added = (await stored()).queries[before]
      return added?.text === 'Is the sinking fund certificate to hand?'
    }, 'the new query to be saved', 15_000)
    const at = Number(/^custom_(\d+)$/.exec(added.id)?.[1])
    if (!(at >= from - 1_000 && at <= Date.now())) throw new Error(`the new query's id: ${added.id}`)
    const rest = { category: added.category, status: added.status, raised_at: added.raised_at, reply_text: added.reply_text, replied_at: added.replied_at, assignee: added.assignee }
    if (JSON.stringify(rest) !== JSON.stringify({ category: 'General', status: 'open', raised_at: null, reply_text: null, replied_at: null, assignee: null })) throw new Error(JSON.stringify(added))
    const raised = row.getByLabel('Raised date')
    await raised.fill('02/03/2026')
    await waitFor(async () => (await stored()).queries[before]?.raised_at === '2026-03-02', 'the raised date to be saved', 15_000)
    await raised.fill('')
    await waitFor(async () => (await stored()).queries[before]?.raised_at === null, 'the cleared raised date to be saved as none', 15_000)
    return true
  })

  await h.check('axe finds nothing on the Overview, Trackers and Queries tabs', async () => {
    const found = []
    for (const [name, id] of [['Overview', 'lmud-overview'], ['Trackers', 'lmud-trackers'], ['Queries', 'lmud-queries']]) {
      await tab(name).click()
      await workspace.getByTestId(id).waitFor()
      for (const v of await axeViolations(page, `[data-testid="${id}"]`)) found.push(`${name}: ${v}`)
    }
    return { pass: found.length === 0, detail: found.join(' | ') }
  })

  await h.check('autosave goes out 1.5 s after the last edit and a reload loses nothing', async () => {
    await tab('Trackers').click()
    const box = workspace.getByLabel('Share transfer')
    // Each key a moment after the last on the page's clock; the save 1.5 s after the last key.
    await expectDebounced(page, calls, 'lmud_save_detail', async () => {
      await box.fill('Stock transfer form')
      for (const key of ' sent') {
        await page.clock.runFor(100)
        await box.pressSequentially(key)
      }
    }, { quietMs: 1_400, dueMs: 1_600 })
    await waitFor(async () => (await stored()).trackers.share_transfer_tracker === 'Stock transfer form sent', 'the tracker to be saved')
    await page.reload()
    await workspace.getByTestId('lmud-trackers').waitFor()
    if ((await workspace.getByLabel('Share transfer').inputValue()) !== 'Stock transfer form sent') throw new Error('the tracker was lost')
    await tab('Property').click()
    if ((await workspace.getByLabel('Unit number').inputValue()) !== '12') throw new Error('the unit was lost')
    return true
  })

  await h.check('a template is previewed once for two quick edits and generated', async () => {
    await tab('Generate').click()
    const gen = workspace.getByTestId('lmud-generate')
    await gen.getByRole('button', { name: /^Deed of covenant — purchaser to management company/ }).first().click()
    const frame = gen.frameLocator('iframe')
    await frame.getByText('DEED OF COVENANT').waitFor()
    const draft = gen.getByRole('textbox', { name: 'Draft' })
    await draft.click()
    await page.keyboard.press('End')
    // Two edits 150 ms apart on the page's clock, then its 400 ms pause: one preview.
    await expectDebounced(page, calls, 'lmud_preview_document', async () => {
      await page.keyboard.type('A', { delay: 0 })
      await page.clock.runFor(150)
      await page.keyboard.type('B', { delay: 0 })
    }, { quietMs: 350, dueMs: 450 })
    await gen.getByRole('button', { name: 'Generate document' }).click()
    await h.toast('Document generated — export Word or PDF below').waitFor()
    await gen.getByTestId('lmud-generated').waitFor()
    const docs = (await h.invoke('lmud_list_generated', { matterId })).value
    if (docs.length !== 1 || !existsSync(docs[0].output_docx_path) || !existsSync(docs[0].output_pdf_path)) throw new Error(JSON.stringify(docs))
    await h.shot('lmud-generate')
    return true
  })

  await h.check('axe finds nothing on the Generate tab', async () => {
    const found = await axeViolations(page, '[data-testid="lmud-generate"]')
    return { pass: found.length === 0, detail: found.join(' | ') }
  })

  await h.check('custom blanks: a blank title is stored as "Custom document", a titled one is offered under its file name', async () => {
    const gen = workspace.getByTestId('lmud-generate')
    await gen.getByRole('tab', { name: 'Custom blank' }).click()
    await gen.getByRole('button', { name: 'Generate custom document' }).click()
    // The document itself, not a toast: the template's generation just before may still show one.
    await waitFor(async () => (await h.invoke('lmud_list_generated', { matterId })).value.some((d) => d.title === 'Custom document' && d.category === 'custom_blank'), 'the blank custom document')
    await gen.getByLabel('Document title').fill('Deed of covenant — Unit 12')
    await gen.getByRole('button', { name: 'Generate custom document' }).click()
    await waitFor(async () => (await h.invoke('lmud_list_generated', { matterId })).value.some((d) => d.title === 'Deed of covenant — Unit 12'), 'the titled document', 15_000)
    // The back end holds it before the page has its answer: the export box
    // offers it once the button is back from "Generating…".
    await gen.getByRole('button', { name: 'Generate custom document' }).waitFor()
    // A plain browser has no save dialog: "Save as" downloads the stored file under the document's title.
    const stored = (await h.invoke('lmud_list_generated', { matterId })).value.find((d) => d.title === 'Deed of covenant — Unit 12')
    const [saved] = await Promise.all([page.waitForEvent('download'), gen.getByTestId('lmud-generated').getByRole('button', { name: 'Save as Word document' }).click()])
    if (saved.suggestedFilename() !== 'Deed_of_covenant_Unit_12.docx') throw new Error(`downloaded as ${saved.suggestedFilename()}`)
    const target = path.join(h.workDir, 'chosen', 'Covenant.docx')
    await saved.saveAs(target)
    if (!readFileSync(target).equals(readFileSync(stored.output_docx_path))) throw new Error('the download is not the generated file')
    return true
  })

  // The preview page is built from the merged text, so a client's "&" or "<"
  // must reach it escaped: shown as typed, never read as markup.
  await h.check('a custom blank preview shows its heading bold, "&" and "<" as typed', async () => {
    const gen = workspace.getByTestId('lmud-generate')
    await gen.getByRole('tab', { name: 'Custom blank' }).click()
    const editor = gen.getByRole('textbox', { name: 'Custom document' })
    const typed = 'Byrne & Sons <Ltd> owe 2 < 3'
    await editor.fill(typed)
    // The blank starts as a bold heading: the line shows bold, as typed and
    // without the marks its text carries.
    const preview = gen.frameLocator('iframe')
    await preview.getByText(typed, { exact: true }).and(preview.locator('strong')).waitFor()
    await editor.fill('')
    return true
  })

  await h.check('the export tab builds the ZIP and downloads it', async () => {
    // The step before leaves the page scrolled down to the export box, the
    // Export tab out of view and the preview's frame under the point the tab
    // is scrolled to. A click made there before the page is drawn again goes
    // by the last frame drawn to the preview's own document, and the tab
    // never hears it (nor does the click's own hit check see it), so the
    // tab is brought on screen and drawn whole first.
    await h.dismissToasts()
    await h.atRest('the Generate tab to settle after the download')
    const exportTab = tab('Export')
    await exportTab.scrollIntoViewIfNeeded()
    // An observer's first answer comes with the next frame drawn.
    const drawnShare = () => exportTab.evaluate((el) => new Promise((answer) => {
      const seen = new IntersectionObserver(([entry]) => {
        seen.disconnect()
        answer(entry.intersectionRatio)
      })
      seen.observe(el)
    }))
    await waitFor(async () => (await drawnShare()) === 1, 'the Export tab drawn whole on screen')
    await exportTab.click()
    await tab('Export').and(page.locator('[aria-current="page"]')).waitFor()
    const [name] = sameAsWritten(await downloadsOf(page, 'lmud_export_bundle', () => workspace.getByRole('button', { name: 'Download ZIP bundle' }).click()), 'the ZIP bundle')
    if (name !== 'LeaseholdMud_Export.zip') throw new Error(`downloaded ${name}`)
    await h.toast(`ZIP saved to ${name}`).waitFor()
    await tab('History').click()
    await workspace.getByText(/^Generate custom blank — /).first().waitFor()
    return true
  })

  await h.check('History and Export are read again at each opening: a document generated since they were last shown is listed', async () => {
    const history = workspace.getByTestId('lmud-history')
    const blanks = () => history.locator('li').filter({ hasText: /^Generate custom blank — / }).count()
    await h.dismissToasts()
    await tab('History').click()
    await history.locator('li').first().waitFor()
    const before = await blanks()
    await tab('Export').click()
    await workspace.getByTestId('lmud-export-doc').first().waitFor()
    const listed = await workspace.getByTestId('lmud-export-doc').count()
    await tab('Generate').click()
    const gen = workspace.getByTestId('lmud-generate')
    await gen.getByRole('tab', { name: 'Custom blank' }).click()
    await gen.getByLabel('Document title').fill('Letter to the management company')
    await gen.getByRole('button', { name: 'Generate custom document' }).click()
    await waitFor(async () => (await h.invoke('lmud_list_generated', { matterId })).value.some((d) => d.title === 'Letter to the management company'), 'the letter generated', 15_000)
    await h.dismissToasts()
    await tab('History').click()
    await waitFor(async () => (await blanks()) === before + 1, () => `History listing ${before + 1} custom blank generations`)
    await tab('Export').click()
    await workspace.getByTestId('lmud-export-doc').filter({ hasText: 'Letter to the management company' }).waitFor()
    const now = await workspace.getByTestId('lmud-export-doc').count()
    if (now !== listed + 1) throw new Error(`Export lists ${now} documents, ${listed + 1} expected`)
    return true
  })

  // The leasehold screens give a failed action's own words: the reason the
  // back end answered is not shown, and what was typed stays on the page.
  await h.check('a refused ZIP, generation, text save and settings save each say their own words alone, and the typed settings stay', async () => {
    await tab('Export').click()
    await h.expectOwnWordsOnFailure('lmud_export_bundle', () => workspace.getByRole('button', { name: 'Download ZIP bundle' }).click(), 'Export failed')
    await tab('Generate').click()
    const gen = workspace.getByTestId('lmud-generate')
    await gen.getByRole('tab', { name: 'From template' }).click()
    await gen.getByRole('button', { name: /^Deed of covenant — purchaser to management company/ }).first().click()
    await h.expectOwnWordsOnFailure('lmud_generate_document', () => gen.getByRole('button', { name: 'Generate document' }).click(), 'Generate failed')
    await tab('Templates').click()
    const library = workspace.getByTestId('lmud-templates')
    await library.getByRole('button', { name: /^House rules acknowledgement letter/ }).first().click()
    await h.expectOwnWordsOnFailure('lmud_update_template_body', () => library.getByRole('button', { name: 'Save text' }).click(), 'Save failed')
    await h.goto(`/${TOOL}/settings`)
    const s = page.getByTestId('lmud-settings')
    const box = s.getByLabel('Disclaimer text')
    await box.fill('Wording kept after a refused save.')
    await h.expectOwnWordsOnFailure('lmud_save_settings', () => s.getByRole('button', { name: 'Save settings' }).click(), 'Save failed')
    await s.getByRole('button', { name: 'Save settings' }).waitFor()
    const shown = await box.inputValue()
    if (shown !== 'Wording kept after a refused save.') throw new Error(`the box holds ${JSON.stringify(shown)}`)
    return true
  })

  await h.check('a refused calculation, recompute, upload and document export each say their own words alone', async () => {
    await h.goto(`/matters/${matterId}/lease-review?tool=${TOOL}`)
    await workspace.getByTestId('lmud-lease-review').waitFor()
    await h.expectOwnWordsOnFailure('lmud_calculate_lease_term', () => workspace.getByRole('button', { name: 'Calculate', exact: true }).click(), 'Calculation failed')
    await tab('Calculators').click()
    await h.expectOwnWordsOnFailure('lmud_calculate_apportionment', () => workspace.getByRole('button', { name: 'Calculate apportionment' }).click(), 'Calculation failed')
    await tab('Overview').click()
    await h.expectOwnWordsOnFailure('lmud_recompute_risks', () => workspace.getByRole('button', { name: 'Recompute', exact: true }).click(), 'Could not recompute risks')
    const file = path.join(h.workDir, 'constitution.txt')
    await h.expectOwnWordsOnFailure('lmud_upload_constitution', () => h.chooseFiles(() => workspace.getByRole('button', { name: 'Replace file' }).click(), [file]), 'Upload failed')
    // In a plain browser a document's Word file comes down from the bridge's file route.
    await tab('Export').click()
    const exported = workspace.getByTestId('lmud-export-doc').first()
    for (const [button, text] of [['Save as Word document', 'Export failed'], ['Open Word document', 'Could not open file'], ['Show Word document in folder', 'Could not open folder']]) {
      await h.expectOwnWordsOnFailure(/\/asset\?path=/, () => exported.getByRole('button', { name: button }).click(), text, 'File not found')
    }
    return true
  })

  await h.check('the tool page lists, stars and maps templates, searches the archive and lists the matters', async () => {
    // A firm Word file in place of a built-in text.
    const docx = path.join(h.workDir, 'Firm correspondence.docx')
    writeDocx(docx, ['Letter to {{Lessee}} about unit {{unit_number}}'])
    const general = (await h.invoke('lmud_list_templates', { profileId: null })).value.find((t) => t.template_key === 'general_leasehold')
    const up = await h.invoke('lmud_replace_template_docx', { templateId: general.id, fileName: 'Firm correspondence.docx', contentBase64: readFileSync(docx).toString('base64') })
    if (!up.ok) throw new Error(up.error)
    await h.goto(`/tools/${TOOL}`)
    const hub = page.getByTestId('lmud-hub')
    await hub.getByRole('button', { name: 'Add House rules acknowledgement letter to favourites' }).click()
    await hub.getByRole('button', { name: 'Remove House rules acknowledgement letter from favourites' }).waitFor()
    await hub.getByRole('tab', { name: 'Favourites' }).click()
    await hub.getByRole('button', { name: /House rules acknowledgement letter/ }).first().waitFor()
    await hub.getByRole('tab', { name: 'Template library' }).click()
    await hub.getByRole('button', { name: /General leasehold \/ MUD correspondence/ }).first().click()
    await hub.getByLabel('{{Lessee}}').selectOption('client_name')
    await hub.getByRole('button', { name: 'Save mapping' }).click()
    await h.toast('Placeholder map saved').waitFor()
    const mapped = (await h.invoke('lmud_get_template', { templateId: general.id })).value
    if (mapped.placeholder_map['{{Lessee}}']?.field_key !== 'client_name') throw new Error(JSON.stringify(mapped.placeholder_map))
    await hub.getByRole('tab', { name: 'Archive' }).click()
    await hub.getByLabel('Search documents').fill('Unit 12')
    await hub.getByTestId('lmud-archive-hit').filter({ hasText: 'Deed of covenant — Unit 12' }).waitFor()
    await hub.getByRole('tab', { name: 'Matters' }).click()
    await hub.getByTestId('lmud-hub-matter').filter({ hasText: 'Purchase of Apt 12 Riverside' }).click()
    await page.waitForURL(new RegExp(`/matters/${matterId}`))
    return true
  })

  await h.check('on the tool page a built-in text is edited in place, and "Open generate workspace" opens the Generate tab of the case chosen under "Generate in case" on that template', async () => {
    await h.goto(`/tools/${TOOL}`)
    const hub = page.getByTestId('lmud-hub')
    const title = 'Deed of assignment — leasehold interest'
    const deed = (await h.invoke('lmud_list_templates', { profileId: null })).value.find((t) => t.template_key === 'deed_of_assignment')
    // The page may still show the hub as the last check left it, on another tab.
    await hub.getByRole('tab', { name: 'Template library' }).click()
    await hub.getByRole('button', { name: new RegExp(`^${title}`) }).first().click()
    const editor = hub.getByTestId('template-editor-panel')
    await editor.getByText('Customise the built-in text for this document type, or upload a DOCX to replace it entirely.').waitFor()
    const text = await editor.getByLabel(`Text of ${title}`).inputValue()
    if (text !== deed.body_template) throw new Error(`the editor holds ${JSON.stringify(text.slice(0, 80))}`)
    // The tool is on five cases, each offered by its title and reference;
    // the last offered is chosen, so that the first is not opened by default.
    const cases = editor.getByLabel('Generate in case')
    const offered = await cases.locator('option').evaluateAll((os) => os.map((o) => ({ value: o.value, label: o.textContent })))
    const labels = offered.map((o) => o.label).sort()
    const expected = ['Purchase of Apt 12 Riverside (LM-12)', 'Purchase of Apt 5 Riverside (LM-16)', 'Purchase of Apt 7 Riverside (LM-14)', 'Purchase of Apt 9 Riverside (LM-15)', 'Sale of Apt 3 Riverside (LM-13)', 'Select a case…']
    if (JSON.stringify(labels) !== JSON.stringify(expected)) throw new Error(`cases offered: ${labels.join(' | ')}`)
    const chosen = offered[offered.length - 1].value
    await cases.selectOption(chosen)
    await editor.getByRole('button', { name: 'Open generate workspace' }).click()
    await waitFor(() => {
      const route = new URL(new URL(page.url()).hash.slice(1), 'http://route')
      return route.pathname === `/matters/${chosen}/generate` && route.searchParams.get('template') === deed.id
    }, () => `the chosen case's Generate tab on the deed (at ${page.url()})`)
    const gen = workspace.getByTestId('lmud-generate')
    await gen.getByRole('heading', { name: title }).waitFor()
    await gen.frameLocator('iframe').getByText('DEED OF ASSIGNMENT OF LEASEHOLD INTEREST').waitFor()
    return true
  })

  await h.check('axe finds nothing on the Execution tab and the settings page', async () => {
    const found = []
    await h.goto(`/matters/${matterId}/overview?tool=${TOOL}`)
    await tab('Execution').click()
    await workspace.getByTestId('lmud-execution').waitFor()
    for (const v of await axeViolations(page, '[data-testid="lmud-execution"]')) found.push(`Execution: ${v}`)
    await h.goto(`/${TOOL}/settings`)
    await page.getByTestId('lmud-settings').getByLabel('Disclaimer text').waitFor()
    for (const v of await axeViolations(page, '[data-testid="lmud-settings"]')) found.push(`Settings: ${v}`)
    return { pass: found.length === 0, detail: found.join(' | ') }
  })

  await h.check('the settings page saves', async () => {
    await h.goto(`/${TOOL}/settings`)
    const s = page.getByTestId('lmud-settings')
    await s.getByLabel('Disclaimer text').fill('Checked by a solicitor before issue.')
    await s.getByLabel('Default workspace mode').selectOption('full_mud')
    await s.getByRole('button', { name: 'Save settings' }).click()
    await h.toast('Settings saved').waitFor()
    const saved = (await h.invoke('lmud_get_settings')).value
    if (saved.disclaimer_text !== 'Checked by a solicitor before issue.' || saved.default_mode !== 'full_mud') throw new Error(JSON.stringify(saved))
    return true
  })

  // On a slow machine the save's answer may come after the user has gone on
  // typing: it must not put back the text they have just replaced.
  await h.check('settings typed while the save is answering stay on the page and save next', async () => {
    await h.goto(`/${TOOL}/settings`)
    const s = page.getByTestId('lmud-settings')
    const box = s.getByLabel('Disclaimer text')
    await h.dismissToasts()
    await box.fill('First wording.')
    const held = []
    await page.route('**/invoke/lmud_save_settings', (route) => { held.push(route) })
    try {
      await s.getByRole('button', { name: 'Save settings' }).click()
      await waitFor(() => held.length === 1, 'the save to be sent')
      await box.fill('Second wording, typed meanwhile.')
    } finally {
      for (const route of held.splice(0)) await route.fulfill({ response: await route.fetch() })
      await page.unroute('**/invoke/lmud_save_settings')
    }
    await h.toast('Settings saved').waitFor()
    await waitFor(() => s.getByRole('button', { name: 'Save settings' }).isEnabled(), 'the save to end')
    const shown = await box.inputValue()
    if (shown !== 'Second wording, typed meanwhile.') throw new Error(`the box holds ${JSON.stringify(shown)}`)
    await h.dismissToasts()
    await s.getByRole('button', { name: 'Save settings' }).click()
    await waitFor(async () => (await h.invoke('lmud_get_settings')).value?.disclaimer_text === 'Second wording, typed meanwhile.', 'the second wording to be stored')
    return true
  })

  // The form sends its whole record: opened again on a copy cached from the
  // visit before, it would send back what another window has changed since.
  await h.check('the settings page opened again shows what another window stored meanwhile, and its save keeps it', async () => {
    await h.goto(`/${TOOL}/settings`)
    const s = page.getByTestId('lmud-settings')
    const box = s.getByLabel('Disclaimer text')
    await box.waitFor()
    await h.goto(`/tools/${TOOL}`)
    await s.waitFor({ state: 'detached' })
    const now = (await h.invoke('lmud_get_settings')).value
    const elsewhere = await h.invoke('lmud_save_settings', { settings: { ...now, disclaimer_text: 'Wording stored from the other window.', default_mode: 'full_mud' } })
    if (!elsewhere.ok) throw new Error(elsewhere.error)
    await h.goto(`/${TOOL}/settings`)
    let seen = ''
    await waitFor(async () => (seen = await box.inputValue()) === 'Wording stored from the other window.', () => `the other window's wording shown (shown: ${JSON.stringify(seen)})`)
    await s.getByLabel('Default workspace mode').selectOption('leasehold')
    await h.dismissToasts()
    await s.getByRole('button', { name: 'Save settings' }).click()
    await h.toast('Settings saved').waitFor()
    const saved = (await h.invoke('lmud_get_settings')).value
    if (saved.disclaimer_text !== 'Wording stored from the other window.' || saved.default_mode !== 'leasehold') throw new Error(JSON.stringify(saved))
    return true
  })

  await h.check('axe finds nothing on the Templates, Guide, Archive, Export and History tabs, the tool page\'s tabs or the settings page', async () => {
    const found = []
    const judge = async (where, selector) => { for (const v of await axeViolations(page, selector)) found.push(`${where}: ${v}`) }
    await h.goto(`/matters/${matterId}/overview?tool=${TOOL}`)
    await workspace.getByTestId('lmud-overview').waitFor()
    await h.dismissToasts()
    await tab('Templates').click()
    const templates = workspace.getByTestId('lmud-templates')
    await templates.getByRole('button', { name: /^House rules acknowledgement letter/ }).first().click()
    await templates.getByRole('button', { name: 'Save text' }).waitFor()
    await judge('Templates', '[data-testid="lmud-templates"]')
    for (const [name, id, ready] of [['Guide', 'lmud-guide', '{{firm_name}}'], ['Archive', 'lmud-archive', 'Matter document archive'], ['Export', 'lmud-export', 'Export documents'], ['History', 'lmud-history', 'Audit trail']]) {
      await tab(name).click()
      await workspace.getByTestId(id).getByText(ready, { exact: true }).first().waitFor()
      await judge(name, `[data-testid="${id}"]`)
    }
    await h.goto(`/tools/${TOOL}`)
    const hub = page.getByTestId('lmud-hub')
    await hub.getByRole('button', { name: /^House rules acknowledgement letter/ }).first().click()
    await hub.getByRole('button', { name: 'Open generate workspace' }).waitFor()
    await judge('tool page, Template library', '[data-testid="lmud-hub"]')
    for (const [name, ready] of [['Favourites', /House rules acknowledgement letter/], ['Guide', '{{firm_name}}'], ['Archive', 'Search documents'], ['Matters', 'Purchase of Apt 12 Riverside']]) {
      await hub.getByRole('tab', { name }).click()
      await (name === 'Archive' ? hub.getByLabel(ready) : hub.getByText(ready).first()).waitFor()
      await judge(`tool page, ${name}`, '[data-testid="lmud-hub"]')
    }
    await h.goto(`/${TOOL}/settings`)
    await page.getByTestId('lmud-settings').getByLabel('Disclaimer text').waitFor()
    await judge('settings page', '[data-testid="lmud-settings"]')
    return { pass: found.length === 0, detail: found.join(' | ') }
  })

  h.recordPageErrors()
})
