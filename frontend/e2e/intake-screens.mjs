#!/usr/bin/env node
// The intake wizard's step cards and the workspace's conflict status: each
// step's card carries its own heading (the chips above keep the step names),
// the conflicts card shows the screening's status as a badge beside its
// heading and follows the boxes ticked (Clear once the step is left, Flagged,
// Clear again), emptied notes and fee boxes store none, the longer answers
// are typed in text areas, the client step shows the accessibility notes only for a vulnerable
// client (unticking keeps them) and the company fields only for a company,
// the wizard opened again shows the draft as stored since (renamed in another
// window, or deleted from the hub), a matter's intake overview names the conflict status with its
// badge styled by the status, a checklist naming one key twice keeps each
// item's own fields on the AML step, and the overview opened again shows the intake
// as stored since (a sample loaded from the hub), and edits that one; a
// double click on the hub's "Delete draft?" question deletes once. Axe checks
// the client step with every box it can show. The step list follows the
// template and mode chosen on the case-type step; a stored step that is not
// in it shows as step 0, and Back and Continue record the step they leave.
import { axeVerdict } from './support/axe.mjs'
import { Harness, waitFor, watchCalls } from './support/harness.mjs'

const h = new Harness('intake-screens', { totalLimitMs: 150_000, pageLimitMs: 15_000 })

await h.main(async () => {
  const page = await h.open()
  await h.skipFirstRun()
  await h.signInMaster()
  if ((await h.commandsMissing(['intake_create_draft', 'intake_load_sample_data'])).length) {
    h.skip('intake screens', 'the back end has no intake commands')
    return
  }
  const session = (await h.invoke('get_current_session')).value
  const card = page.locator('h2')
  const badge = page.getByTestId('intake-conflict-status')

  let draftId = null
  await h.step('a draft opened on its funding step shows the step card heading and a text area for the source of funds', async () => {
    const made = await h.invoke('intake_create_draft', { profileId: session.profileId, templateId: 'litigation', mode: 'quick' })
    if (!made.ok) throw new Error(made.error)
    const d = made.value
    draftId = d.draft_id
    d.meta.current_step = 'funding'
    d.meta.completed_steps = ['clients', 'matter_scope']
    const saved = await h.invoke('intake_save_draft', { detail: d })
    if (!saved.ok) throw new Error(saved.error)
    await h.goto(`/tools/matter-intake/wizard/${draftId}`)
    await card.filter({ hasText: 'Funding / mortgage / source of funds' }).waitFor()
    const tag = await page.getByLabel('Source of funds summary', { exact: true }).evaluate((e) => e.tagName)
    const terms = await page.getByTestId('intake-step-chip').filter({ hasText: 'Funding / SOF' }).count()
    return { pass: tag === 'TEXTAREA' && terms === 1, detail: `field ${tag}, chip ${terms}` }
  })

  await h.step('the conflicts card shows its status beside its heading and follows the boxes ticked', async () => {
    await page.getByRole('button', { name: 'Continue' }).click()
    const heading = card.filter({ hasText: 'Conflicts screening' })
    await heading.getByTestId('intake-conflict-status').filter({ hasText: 'Pending' }).waitFor()
    await page.getByLabel('Acting for both sides', { exact: true }).check()
    await heading.getByTestId('intake-conflict-status').filter({ hasText: 'Confirmed conflict' }).waitFor()
    const cls = await badge.getAttribute('class')
    const stored = (await h.invoke('intake_get_draft', { draftId })).value?.conflicts?.status
    return { pass: /\bbg-destructive\b/.test(cls ?? '') && stored === 'confirmed', detail: `${cls} | stored ${stored}` }
  })

  await h.step('the client step: the notes box shows only while the vulnerable box is ticked and unticking keeps the notes; the company fields only for a company; an emptied box stores none', async () => {
    const made = await h.invoke('intake_create_draft', { profileId: session.profileId, templateId: 'litigation', mode: 'quick' })
    if (!made.ok) throw new Error(made.error)
    const id = made.value.draft_id
    const stored = async () => (await h.invoke('intake_get_draft', { draftId: id })).value
    const until = async (what, test) => {
      let d = null
      await waitFor(async () => test(d = await stored()), () => `${what}; stored ${JSON.stringify({ client: d?.clients?.[0], meta: d?.meta })}`)
    }
    await h.goto(`/tools/matter-intake/wizard/${id}`)
    await card.filter({ hasText: 'Client details' }).waitFor()
    const notesBox = page.getByLabel('Accessibility or capacity notes', { exact: true })
    const vulnerable = page.getByLabel('Vulnerable client / accessibility needs', { exact: true })
    const companyFields = () => page.getByLabel('Company name', { exact: true }).or(page.getByLabel('CRO number', { exact: true })).count()
    const seen = { notesBoxAtFirst: await notesBox.count(), companyFieldsAtFirst: await companyFields() }

    await page.getByLabel('Email', { exact: true }).fill('niamh@example.ie')
    await until('the e-mail stored', (d) => d?.clients?.[0]?.email === 'niamh@example.ie')
    await page.getByLabel('Email', { exact: true }).fill('')
    await until('the emptied e-mail stored as none', (d) => d?.clients?.[0]?.email === null)

    await vulnerable.check()
    await notesBox.fill('Needs a ground-floor room')
    await until('the notes stored', (d) => d?.meta?.vulnerable_client === true && d.meta.accessibility_needs === 'Needs a ground-floor room')
    await vulnerable.uncheck()
    await waitFor(async () => (await notesBox.count()) === 0, 'the notes box hidden once unticked')
    await until('unticked, with the notes kept', (d) => d?.meta?.vulnerable_client === false && d.meta.accessibility_needs === 'Needs a ground-floor room')
    await vulnerable.check()
    seen.notesShownAgain = await notesBox.inputValue()
    await notesBox.fill('')
    await until('the emptied notes stored as none', (d) => d?.meta?.vulnerable_client === true && d.meta.accessibility_needs === null)

    await page.getByLabel('Client type', { exact: true }).selectOption('company')
    await waitFor(async () => (await companyFields()) === 2, 'the company name and CRO number shown for a company')
    await page.getByLabel('Client type', { exact: true }).selectOption('joint')
    await waitFor(async () => (await companyFields()) === 0, 'the company fields hidden for joint clients')
    await until('the type stored by its name', (d) => d?.clients?.[0]?.client_type === 'joint')
    return {
      pass: seen.notesBoxAtFirst === 0 && seen.companyFieldsAtFirst === 0 && seen.notesShownAgain === 'Needs a ground-floor room',
      detail: JSON.stringify(seen),
    }
  })

  await h.check("the client step of a vulnerable company client, its notes box and company fields shown, passes axe", async () => {
    await page.getByLabel('Client type', { exact: true }).selectOption('company')
    await page.getByLabel('CRO number', { exact: true }).waitFor()
    await page.getByLabel('Accessibility or capacity notes', { exact: true }).waitFor()
    return axeVerdict(page, 'main')
  })

  await h.step('the wizard opened again shows the draft as stored since, and a draft deleted from the hub meanwhile is not offered for editing', async () => {
    const made = await h.invoke('intake_create_draft', { profileId: session.profileId, templateId: 'litigation', mode: 'quick' })
    if (!made.ok) throw new Error(made.error)
    const id = made.value.draft_id
    const stored = async () => (await h.invoke('intake_get_draft', { draftId: id })).value
    const name = page.getByLabel('Display name', { exact: true })
    await h.goto(`/tools/matter-intake/wizard/${id}`)
    await name.fill('Aoife')
    await waitFor(async () => (await stored())?.clients?.[0]?.display_name === 'Aoife', 'the typed name stored')
    await page.getByRole('link', { name: 'Back to intake hub' }).click()
    // The hub has read its list before the rename, so the hub opened again
    // below reads the renamed draft afresh however fast either answers.
    await page.getByTestId('intake-draft').filter({ hasText: 'Aoife' }).first().waitFor()
    // Another window renames the client meanwhile.
    const other = await stored()
    other.clients[0].display_name = 'Aoife Ní Bhriain'
    const renamed = await h.invoke('intake_save_draft', { detail: other })
    if (!renamed.ok) throw new Error(renamed.error)
    await h.goto('/tools')
    await h.goto('/tools/matter-intake')
    const card = page.getByTestId('intake-draft').filter({ hasText: 'Aoife Ní Bhriain' })
    await card.getByRole('button', { name: 'Resume' }).click()
    let shown = ''
    await waitFor(async () => (shown = await name.inputValue()) === 'Aoife Ní Bhriain', () => `the name shown to be the stored one, not "${shown}"`)
    await page.getByLabel('Phone', { exact: true }).fill('+353 1 555 0199')
    await waitFor(async () => (await stored())?.clients?.[0]?.phone === '+353 1 555 0199', 'the phone stored')
    const kept = (await stored()).clients[0].display_name

    await page.getByRole('link', { name: 'Back to intake hub' }).click()
    await page.getByRole('button', { name: 'Delete draft Aoife Ní Bhriain' }).click()
    await page.getByRole('dialog').getByRole('button', { name: 'Delete' }).click()
    await h.toastWords('Draft deleted')
    await page.goBack()
    await h.toastWords('Draft not found')
    await waitFor(async () => new URL(page.url()).hash === '#/tools/matter-intake', () => `back on the hub, not at ${page.url()}`)
    return { pass: kept === 'Aoife Ní Bhriain', detail: `the name kept after the edit: ${kept}` }
  })

  await h.step('a stored checklist naming one key twice shows each item on the AML step with its own fields, and a status reaches that item only', async () => {
    const made = await h.invoke('intake_create_draft', { profileId: session.profileId, templateId: 'litigation', mode: 'quick' })
    if (!made.ok) throw new Error(made.error)
    const d = made.value
    d.meta.current_step = 'aml'
    d.meta.completed_steps = ['clients', 'matter_scope', 'conflicts']
    const item = (key, label) => ({ key, label, status: 'not_started', notes: null })
    d.aml.items = [item('id_verified', 'Client ID verified'), item('id_verified', 'Second ID verified'), item('source_of_funds', 'Source of funds documented')]
    const saved = await h.invoke('intake_save_draft', { detail: d })
    if (!saved.ok) throw new Error(saved.error)
    await h.goto(`/tools/matter-intake/wizard/${d.draft_id}`)
    await card.filter({ hasText: 'AML / KYC checklist' }).waitFor()
    const rows = page.getByTestId('intake-aml-item')
    await waitFor(async () => (await rows.count()) === 3, 'three checklist rows')
    // Each row's labels name the fields of that row.
    const own = await rows.evaluateAll((all) => all.map((row) =>
      [...row.querySelectorAll('label[for]')].every((l) => document.getElementById(l.htmlFor)?.closest('fieldset') === row)))
    await page.getByLabel('Second ID verified status', { exact: true }).selectOption('complete')
    let statuses = []
    await waitFor(async () => (statuses = (await h.invoke('intake_get_draft', { draftId: d.draft_id })).value?.aml?.items?.map((i) => i.status) ?? []).join() === 'not_started,complete,not_started',
      () => `the statuses stored ${statuses.join(', ')}`)
    return { pass: own.every(Boolean), detail: `labels naming their own row's fields: ${own.join(', ')}` }
  })

  await h.step('the lender shows only while a mortgage is ticked and unticking keeps it; emptied checklist notes and pathway store none; a screening box stores what is ticked', async () => {
    const made = await h.invoke('intake_create_draft', { profileId: session.profileId, templateId: 'litigation', mode: 'quick' })
    if (!made.ok) throw new Error(made.error)
    const d = made.value
    d.meta.current_step = 'funding'
    d.meta.completed_steps = ['clients', 'matter_scope']
    const saved = await h.invoke('intake_save_draft', { detail: d })
    if (!saved.ok) throw new Error(saved.error)
    let now = null
    const until = async (what, test) => {
      await waitFor(async () => test(now = (await h.invoke('intake_get_draft', { draftId: d.draft_id })).value),
        () => `${what}; stored ${JSON.stringify({ funding: now?.funding, aml: { ...now?.aml, items: now?.aml?.items?.slice(0, 1) } })}`)
    }
    await h.goto(`/tools/matter-intake/wizard/${d.draft_id}`)
    await card.filter({ hasText: 'Funding / mortgage / source of funds' }).waitFor()
    const lender = page.getByLabel('Lender', { exact: true })
    const mortgage = page.getByLabel('Mortgage involved', { exact: true })
    const seen = { lenderAtFirst: await lender.count() }
    await mortgage.check()
    await lender.fill('Harbour Bank')
    await until('the lender stored', (x) => x?.funding?.has_mortgage === true && x.funding.lender === 'Harbour Bank')
    await mortgage.uncheck()
    await lender.waitFor({ state: 'detached' })
    await until('the mortgage unticked with the lender kept', (x) => x?.funding?.has_mortgage === false && x.funding.lender === 'Harbour Bank')

    await page.getByRole('button', { name: 'Continue' }).click()
    await page.getByRole('button', { name: 'Continue' }).click()
    await card.filter({ hasText: 'AML / KYC checklist' }).waitFor()
    const notes = page.locator('#intake-aml-notes-0')
    const pathway = page.getByLabel('CDD pathway', { exact: true })
    seen.pathwayHint = await pathway.getAttribute('placeholder')
    await notes.fill('Passport seen')
    await pathway.fill('Standard CDD')
    await page.getByLabel('Sanctions screening completed', { exact: true }).check()
    await until('the notes, pathway and screening stored', (x) => x?.aml?.items?.[0]?.notes === 'Passport seen' && x.aml.cdd_pathway === 'Standard CDD' && x.aml.sanctions_screening === true && x.aml.pep_screening === false)
    await notes.fill('')
    await pathway.fill('')
    await until('the emptied notes and pathway stored as none', (x) => x?.aml?.items?.[0]?.notes === null && x.aml.cdd_pathway === null)
    return { pass: seen.lenderAtFirst === 0 && seen.pathwayHint === 'Standard / simplified / enhanced CDD', detail: JSON.stringify(seen) }
  })

  await h.step('the conflicts badge: Clear once the step has been left, Flagged and outlined while a box other than both sides is ticked, Clear again when none is; emptied conflict notes, fee estimate and payment terms store none', async () => {
    const made = await h.invoke('intake_create_draft', { profileId: session.profileId, templateId: 'litigation', mode: 'quick' })
    if (!made.ok) throw new Error(made.error)
    const d = made.value
    d.meta.current_step = 'conflicts'
    d.meta.completed_steps = ['clients', 'matter_scope', 'funding']
    const saved = await h.invoke('intake_save_draft', { detail: d })
    if (!saved.ok) throw new Error(saved.error)
    let now = null
    const until = async (what, test) => {
      await waitFor(async () => test(now = (await h.invoke('intake_get_draft', { draftId: d.draft_id })).value),
        () => `${what}; stored ${JSON.stringify({ conflicts: now?.conflicts, fees: now?.fees })}`)
    }
    await h.goto(`/tools/matter-intake/wizard/${d.draft_id}`)
    const heading = card.filter({ hasText: 'Conflicts screening' })
    const shows = (label) => heading.getByTestId('intake-conflict-status').filter({ hasText: new RegExp(`^${label}$`) }).waitFor()
    await shows('Pending')
    await page.getByRole('button', { name: 'Continue' }).click()
    await card.filter({ hasText: 'AML / KYC checklist' }).waitFor()
    await page.getByRole('button', { name: 'Back' }).click()
    await shows('Clear')
    const seen = { clear: await badge.getAttribute('class') }
    const prior = page.getByLabel('Prior matter with opposing party', { exact: true })
    await prior.check()
    await shows('Flagged')
    seen.flagged = await badge.getAttribute('class')
    await until('the flag stored', (x) => x?.conflicts?.status === 'flagged' && x.conflicts.prior_matter_opposing === true)
    await prior.uncheck()
    await shows('Clear')
    const notes = page.getByLabel('Conflict notes', { exact: true })
    await notes.fill('Checked the register')
    await until('the notes stored, the screening clear', (x) => x?.conflicts?.notes === 'Checked the register' && x.conflicts.status === 'clear')
    await notes.fill('')
    await until('the emptied notes stored as none', (x) => x?.conflicts?.notes === null)

    await page.getByRole('button', { name: 'Continue' }).click()
    await card.filter({ hasText: 'AML / KYC checklist' }).waitFor()
    await page.getByRole('button', { name: 'Continue' }).click()
    await card.filter({ hasText: 'Fees & terms of business' }).waitFor()
    const fee = page.getByLabel('Fee estimate (€)', { exact: true })
    const terms = page.getByLabel('Payment terms', { exact: true })
    await fee.fill('1,200')
    await terms.fill('On completion')
    await until('the fee and terms stored', (x) => x?.fees?.fee_estimate_eur === 1200 && x.fees.payment_terms === 'On completion')
    await fee.fill('')
    await terms.fill('')
    await until('the emptied fee and terms stored as none', (x) => x?.fees?.fee_estimate_eur === null && x.fees.payment_terms === null)
    seen.termsTag = await terms.evaluate((e) => e.tagName)
    const plain = (cls) => !/\bbg-(primary|secondary|destructive)\b/.test(cls ?? '')
    return { pass: /\bbg-primary\b/.test(seen.clear ?? '') && plain(seen.flagged) && seen.termsTag === 'TEXTAREA', detail: JSON.stringify(seen) }
  })

  let matterId = null
  await h.step("a matter's intake overview names the conflict status beside its badge", async () => {
    const m = await h.invoke('create_matter', { input: { title: 'Sample intake file', client_name: 'Niamh Walsh', profile_id: session.profileId, matter_type: 'other', tool_ids: ['matter-intake'] } })
    if (!m.ok) throw new Error(m.error)
    const sample = await h.invoke('intake_load_sample_data', { matterId: m.value.id })
    if (!sample.ok) throw new Error(sample.error)
    matterId = m.value.id
    await h.goto(`/matters/${m.value.id}/overview?tool=matter-intake`)
    const status = page.getByTestId('intake-overview-conflict')
    await status.filter({ hasText: 'Clear' }).waitFor()
    const line = await status.locator('..').innerText()
    const cls = (await status.getAttribute('class')) ?? ''
    await waitFor(async () => (await page.getByTestId('intake-risk-card').count()) > 0, 'the risk card')
    return { pass: /^Conflict status:\s*Clear$/.test(line.trim()) && /\bbg-primary\b/.test(cls), detail: `${line.trim()} | ${cls}` }
  })

  await h.step('the overview opened again shows the sample loaded from the hub meanwhile, and an edit there keeps it', async () => {
    const stored = async () => (await h.invoke('intake_get_detail', { matterId })).value
    const notes = page.locator('#ws-intake-notes')
    await notes.fill('Call the bank first')
    await waitFor(async () => (await stored())?.notes === 'Call the bank first', 'the typed note stored')
    await h.goto('/tools/matter-intake')
    await page.getByRole('button', { name: 'Load sample on first case' }).click()
    await h.toastWords('Sample intake data loaded')
    const sample = await stored()
    if (sample?.notes !== 'Sample intake data loaded for demonstration.') throw new Error(`the hub stored the notes "${sample?.notes}"`)
    await h.goto(`/matters/${matterId}/overview?tool=matter-intake`)
    let shown = ''
    await waitFor(async () => (shown = await notes.inputValue()) === sample.notes, () => `the notes shown to be the sample's, not "${shown}"`)
    await notes.fill('Sample checked')
    await waitFor(async () => (await stored())?.notes === 'Sample checked', 'the edit stored')
    const after = await stored()
    return { pass: after.clients[0]?.id === sample.clients[0].id, detail: `the edit stored client ${after.clients[0]?.id}, the sample's is ${sample.clients[0].id}` }
  })
  await h.step('the steps follow the template and mode chosen on the case-type step; a stored step its template has not is step 0 at 0 %, Back off and Continue to the first; Back records the step it leaves', async () => {
    const counter = page.getByTestId('intake-step-counter')
    const at = (n, of) => counter.filter({ hasText: new RegExp(`^Step ${n} of ${of}$`) }).waitFor()
    const chips = async () => (await page.getByTestId('intake-step-chip').allInnerTexts()).join(' | ')
    const stored = async (id) => (await h.invoke('intake_get_draft', { draftId: id })).value?.meta
    const until = async (id, what, test) => {
      let m = null
      await waitFor(async () => test(m = await stored(id)), () => `${what}; stored ${JSON.stringify(m && { current: m.current_step, completed: m.completed_steps, template: m.template_id, mode: m.mode })}`)
    }
    const always = ['Funding / SOF', 'Conflicts Screening', 'AML / KYC Checklist', 'Fees & Terms', 'Important Dates', 'Additional Notes', 'Review & Finalize']
    const steps = (...between) => ['Client Details', 'Case type & scope', ...between, ...always].join(' | ')
    const mode = (name) => page.getByRole('group', { name: 'Intake mode' }).getByRole('button', { name, exact: true }).click()
    const back = page.getByRole('button', { name: 'Back', exact: true })
    const forward = page.getByRole('button', { name: 'Continue', exact: true })

    const made = await h.invoke('intake_create_draft', { profileId: session.profileId, templateId: 'residential_purchase', mode: 'quick' })
    if (!made.ok) throw new Error(made.error)
    const d = made.value
    d.meta.current_step = 'matter_scope'
    d.meta.completed_steps = ['clients']
    const saved = await h.invoke('intake_save_draft', { detail: d })
    if (!saved.ok) throw new Error(saved.error)
    await h.goto(`/tools/matter-intake/wizard/${d.draft_id}`)
    await at(2, 10)
    const seen = { quickProperty: await chips() }
    const template = page.getByLabel('Template', { exact: true })
    await template.selectOption('litigation')
    await at(2, 9)
    seen.quickLitigation = await chips()
    await mode('Full mode')
    await at(2, 10)
    seen.fullLitigation = await chips()
    await template.selectOption('residential_purchase')
    await at(2, 11)
    seen.fullProperty = await chips()
    await template.selectOption('litigation')
    await mode('Quick mode')
    await at(2, 9)
    await until(d.draft_id, 'the quick litigation intake stored', (m) => m?.template_id === 'litigation' && m.mode === 'quick')
    // Quick litigation: Back on funding goes to the case-type step and
    // records funding as left.
    await forward.click()
    await card.filter({ hasText: 'Funding / mortgage / source of funds' }).waitFor()
    await at(3, 9)
    await back.click()
    await at(2, 9)
    await until(d.draft_id, 'funding left by Back', (m) => m?.current_step === 'matter_scope' && m.completed_steps.join() === 'clients,matter_scope,funding')
    // Full: the step before funding is the opposing party's.
    await mode('Full mode')
    await forward.click()
    await card.filter({ hasText: 'Opposing party / solicitors' }).waitFor()
    await forward.click()
    await at(4, 10)
    await back.click()
    await card.filter({ hasText: 'Opposing party / solicitors' }).waitFor()
    await until(d.draft_id, 'the opposing party step reached by Back', (m) => m?.current_step === 'opposing_parties' && m.completed_steps.join() === 'clients,matter_scope,funding,opposing_parties')

    // A litigation draft kept on the property step (its template changed
    // since): shown as it is, as step 0.
    const lost = await h.invoke('intake_create_draft', { profileId: session.profileId, templateId: 'litigation', mode: 'quick' })
    if (!lost.ok) throw new Error(lost.error)
    const l = lost.value
    l.meta.current_step = 'property'
    l.meta.completed_steps = ['clients', 'matter_scope']
    const kept = await h.invoke('intake_save_draft', { detail: l })
    if (!kept.ok) throw new Error(kept.error)
    await h.goto(`/tools/matter-intake/wizard/${l.draft_id}`)
    await card.filter({ hasText: 'Property / transaction' }).waitFor()
    await at(0, 9)
    await page.getByText('0% complete', { exact: true }).waitFor()
    seen.lostBackDisabled = await back.isDisabled()
    seen.lostChipsCurrent = await page.locator('[data-testid="intake-step-chip"][aria-current="step"]').count()
    await forward.click()
    await card.filter({ hasText: 'Client details' }).waitFor()
    await at(1, 9)
    await until(l.draft_id, 'the step left kept among the completed ones though not in the list', (m) => m?.current_step === 'clients' && m.completed_steps.join() === 'clients,matter_scope,property')
    const pass = seen.quickProperty === steps('Property / Transaction') && seen.quickLitigation === steps()
      && seen.fullLitigation === steps('Opposing Party / Solicitors') && seen.fullProperty === steps('Property / Transaction', 'Opposing Party / Solicitors')
      && seen.lostBackDisabled === true && seen.lostChipsCurrent === 0
    return { pass, detail: JSON.stringify(seen) }
  })

  await h.step('a double click on the question\'s "Delete" deletes the draft once and says so once', async () => {
    const made = await h.invoke('intake_create_draft', { profileId: session.profileId, templateId: 'litigation', mode: 'quick' })
    if (!made.ok) throw new Error(made.error)
    const d = made.value
    d.matter_scope.description = 'Boundary wall dispute'
    const saved = await h.invoke('intake_save_draft', { detail: d })
    if (!saved.ok) throw new Error(saved.error)
    await h.goto('/tools/matter-intake')
    await h.dismissToasts()
    const calls = watchCalls(page)
    await page.getByRole('button', { name: 'Delete draft Boundary wall dispute' }).click()
    await page.getByRole('dialog').getByRole('button', { name: 'Delete', exact: true }).dblclick()
    await h.toastWords('Draft deleted')
    await page.getByRole('dialog').waitFor({ state: 'detached' })
    await page.getByRole('button', { name: 'Delete draft Boundary wall dispute' }).waitFor({ state: 'detached' })
    await h.atRest('the intake hub to settle')
    const sent = calls.sentOf('intake_delete_draft').length
    const said = await page.locator('[data-sonner-toast]').filter({ hasText: /draft/i }).allInnerTexts()
    return { pass: sent === 1 && said.length === 1, detail: `the delete sent ${sent} times; toasts ${JSON.stringify(said)}` }
  })
  // The wizard reading the draft deleted from the hub is refused, as the
  // step above means it to be.
  await h.recordRefusedCalls([['intake_get_draft', /Draft not found/]])
  h.recordPageErrors()
})
