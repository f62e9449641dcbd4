#!/usr/bin/env node
// Browser test of the matter intake tool on a fresh data folder: a solicitor
// picks a template on the intake page, walks the wizard in quick mode (a
// residential purchase) and in full mode (a litigation matter, switching the
// mode on the scope step), sees the risk card and the possible duplicates on
// the review step, is stopped by the screen's checks, finalises and lands on
// the new matter's hub with the template's tools attached, then works in the
// matter's intake workspace (overview, preview, one export filed with the
// matter, a version saved in the history and restored). Each step checks
// the back end too, and axe checks the intake page, each wizard step and each
// tab of the workspace. Screenshots go to a temporary folder (printed at the end).
// Ends with `N passed, N failed`.
//
//   TOLLBRAE_BIN=/path/to/tollbrae node e2e/intake.mjs
import { existsSync } from 'node:fs'
import { axeVerdict } from './support/axe.mjs'
import { downloadsOf, sameAsWritten } from './support/downloads.mjs'
import { Harness, waitFor } from './support/harness.mjs'

const h = new Harness('intake', { totalLimitMs: 300_000 })
const CLIENT = 'Aoife Murphy'
const ADDRESS = '12 Main Street, Dublin 4'

await h.main(async () => {
  const page = await h.open()
  await h.skipFirstRun()
  await h.signInSolicitor()
  const me = (await h.invoke('get_current_session')).value
  h.record('signed in as a solicitor', !!me && !me.isMaster, JSON.stringify(me))
  const profileId = me?.profileId

  const missing = await h.commandsMissing(['intake_list_templates', 'intake_create_draft', 'intake_finalize'])
  if (missing.length) {
    h.skip('intake wizard', `the back end lacks ${missing.join(', ')}`)
    return
  }

  // An existing matter of the same client at the same address, so the review step has a duplicate to show.
  const existing = await h.invoke('create_matter', {
    input: { title: 'Earlier Murphy purchase', client_name: CLIENT, profile_id: profileId, matter_type: 'residential_purchase', tool_ids: ['contract-for-sale'] },
  })
  h.record('an earlier matter of the same client exists', existing.ok, existing.error ?? '')
  if (existing.ok) {
    const m = existing.value
    const upd = await h.invoke('update_matter', { input: { id: m.id, case_profile: { ...m.case_profile, property_address: ADDRESS } } })
    h.record('the earlier matter has the same property address', upd.ok, upd.error ?? '')
  }
  const templates = (await h.invoke('intake_list_templates')).value ?? []

  const field = (label) => page.getByLabel(label, { exact: true })
  const counter = page.getByTestId('intake-step-counter')
  const stepTitle = async (title) => page.getByText(title, { exact: true }).last().waitFor()
  const cont = () => page.getByRole('button', { name: 'Continue' }).click()
  const draftNow = async (id) => (await h.invoke('intake_get_draft', { draftId: id })).value
  const saved = () => page.getByTestId('intake-save-status').filter({ hasText: 'Draft saved' }).waitFor()
  // The tool page sometimes sees a phone-width window for a moment on a fresh
  // load and sends the user to the diary; that is the tool hub's guard, not
  // the intake's, so one more visit is allowed (and logged).
  const openIntakeHub = async () => {
    const heading = page.getByRole('heading', { name: 'Start a new matter' })
    await h.goto('/tools/matter-intake')
    // Either the page opens or the guard moves away from it.
    await waitFor(async () => (await heading.isVisible()) || !page.url().includes('/tools/matter-intake'), 'the intake page to open or be left')
    if (!(await heading.isVisible())) {
      h.log(`the intake page did not open (at ${page.url()}); opening it again`)
      await h.goto('/tools/matter-intake')
      await heading.waitFor()
    }
  }

  const axeOn = (selector) => axeVerdict(page, selector)

  // Every answer the page receives while it is read: none may be a refusal.
  const refusals = []
  page.on('response', (r) => { if (r.status() === 400) refusals.push(`${new URL(r.url()).pathname} 400`) })

  await h.check("Case Intake's first open, and a matter's intake screen before any intake, make no request answered 400", async () => {
    const bare = await h.invoke('create_matter', { input: { title: 'Walk-in enquiry', client_name: 'Seamus Doyle', profile_id: profileId, matter_type: 'other', tool_ids: ['matter-intake'] } })
    if (!bare.ok) throw new Error(bare.error)
    refusals.length = 0
    await openIntakeHub()
    await page.getByText('This tool assists with matter intake').first().waitFor()
    await h.goto(`/matters/${bare.value.id}/overview?tool=matter-intake`)
    const none = page.getByTestId('intake-none')
    await none.waitFor()
    await h.atRest('the intake screen to settle')
    const said = (await none.innerText()).trim()
    const problems = [...refusals]
    if (!/^Matter intake data not found\. This case may not have been opened through intake\./.test(said)) problems.push(`it reads "${said}"`)
    return { pass: problems.length === 0, detail: problems.join(' | ') || said }
  })

  await h.check("a matter's intake screen before any intake passes axe", () => axeOn('[data-testid="intake-workspace"]'))

  await h.check('the intake page with its templates passes axe', async () => {
    await openIntakeHub()
    await waitFor(async () => (await page.getByTestId('intake-template').count()) === 11, 'eleven template cards')
    return axeOn('main')
  })

  let quickDraft = null
  await h.check('the intake page lists the eleven templates by label and primary tool name and starts a quick draft', async () => {
    await openIntakeHub()
    await page.getByText('This tool assists with matter intake').first().waitFor()
    const cards = page.getByTestId('intake-template')
    await waitFor(async () => (await cards.count()) === 11, 'eleven template cards')
    const labels = await cards.locator('span.font-medium').allTextContents()
    const expected = templates.map((t) => t.label)
    if (JSON.stringify(labels) !== JSON.stringify(expected)) throw new Error(`cards ${JSON.stringify(labels)}`)
    // Each card names its primary tool as the sidebar does, never by its stored id.
    const toolNames = { 'contract-for-sale': 'Contract for Sale', 'pra-builder': 'Land Registry Application Builder', 'matter-intake': 'Case Intake' }
    const tools = await cards.locator('span.text-muted-foreground').allTextContents()
    const expectedTools = templates.map((t) => `Primary tool: ${toolNames[t.primary_tool_id] ?? t.primary_tool_id}`)
    if (JSON.stringify(tools) !== JSON.stringify(expectedTools)) throw new Error(`the cards' tool lines read ${JSON.stringify(tools)}`)
    await h.shot('intake-hub')
    await cards.filter({ hasText: 'Residential Purchase' }).click()
    if ((await page.getByRole('button', { name: 'Quick mode' }).getAttribute('aria-pressed')) !== 'true') throw new Error('quick mode not preselected')
    await page.getByRole('button', { name: 'Start intake wizard' }).click()
    await page.waitForURL(/#\/tools\/matter-intake\/wizard\//)
    quickDraft = decodeURIComponent(page.url().split('/wizard/')[1])
    const d = await draftNow(quickDraft)
    if (d?.meta?.mode !== 'quick' || d?.meta?.template_id !== 'residential_purchase') throw new Error(JSON.stringify(d?.meta))
    return true
  })

  await h.check('quick mode: ten steps, typing is saved after a pause', async () => {
    await counter.filter({ hasText: 'Step 1 of 10' }).waitFor()
    const chips = await page.getByTestId('intake-step-chip').allTextContents()
    if (chips.includes('Opposing Party / Solicitors') || !chips.includes('Property / Transaction')) throw new Error(chips.join(', '))
    if (!(await page.getByRole('button', { name: 'Back' }).isDisabled())) throw new Error('Back is enabled on the first step')
    await field('Display name').pressSequentially(CLIENT, { delay: 15 })
    await field('Email').fill('aoife@example.ie')
    await saved()
    const d = await draftNow(quickDraft)
    if (d.clients[0]?.display_name !== CLIENT || d.clients[0]?.email !== 'aoife@example.ie') throw new Error(JSON.stringify(d.clients))
    return true
  })

  await h.check("a refused client search says the back end's reason, the step's words only when it gives none", async () => {
    const reason = 'The matter is held by an import that is still running.'
    await page.route('**/invoke/intake_search_clients', (route) => route.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify(reason) }))
    try {
      await field('Search repeat clients').fill('Sorcha')
      await page.getByRole('button', { name: 'Search', exact: true }).click()
      const shown = await h.toastWords(reason)
      if (shown.title !== reason || shown.description) throw new Error(`the toast reads ${JSON.stringify(shown)}`)
    } finally {
      await page.unroute('**/invoke/intake_search_clients')
    }
    await field('Search repeat clients').fill('')
    return true
  })

  await h.check('quick mode: walking the steps stores each field and the completed steps', async () => {
    await cont()
    await counter.filter({ hasText: 'Step 2 of 10' }).waitFor()
    await field('Matter description').fill('Purchase of family home')
    await cont()
    await counter.filter({ hasText: 'Step 3 of 10' }).waitFor()
    await field('Property address').fill(ADDRESS)
    await field('Purchase price (€)').fill('350000')
    await field('Folios (comma-separated)').fill('DN1234F, , DN99L')
    await cont()
    await counter.filter({ hasText: 'Step 4 of 10' }).waitFor()
    await field('Mortgage involved').check()
    await field('Lender').fill('Bank of Ireland')
    await cont() // conflicts
    await cont() // aml
    await counter.filter({ hasText: 'Step 6 of 10' }).waitFor()
    await page.getByLabel('Client ID verified status').selectOption('complete')
    await cont()
    await field('Fee estimate (€)').fill('2500')
    await field('Terms of business will be issued').check()
    await cont()
    await field('Instruction date').fill('2026-12-01')
    await cont() // notes
    await field('Additional notes').fill('Keys by end of month')
    await cont()
    await counter.filter({ hasText: 'Step 10 of 10' }).waitFor()
    await page.getByText('100% complete').waitFor()
    await saved()
    const d = await draftNow(quickDraft)
    const want = { step: 'review', address: ADDRESS, price: 350000, folios: 'DN1234F,DN99L', lender: 'Bank of Ireland', fee: 2500, date: '2026-12-01', aml: 'complete', notes: 'Keys by end of month' }
    const got = { step: d.meta.current_step, address: d.property?.address, price: d.property?.purchase_price_eur, folios: d.property?.folios.join(','), lender: d.funding.lender, fee: d.fees.fee_estimate_eur, date: d.dates.instruction_date, aml: d.aml.items[0].status, notes: d.notes }
    if (JSON.stringify(want) !== JSON.stringify(got)) throw new Error(JSON.stringify(got))
    if (d.meta.completed_steps.length !== 9) throw new Error(`completed ${d.meta.completed_steps.join(',')}`)
    return true
  })

  await h.check('review shows the risk card and the possible duplicate', async () => {
    const risk = page.getByTestId('intake-risk-card')
    await risk.getByText('Risk assessment').waitFor()
    await risk.getByText(/\(\d+\/100\)/).waitFor()
    const dups = page.getByTestId('intake-duplicates')
    await dups.getByText('Earlier Murphy purchase (Similar client name; Similar property address) — score 90').waitFor()
    await page.getByText('Client:').locator('..').filter({ hasText: CLIENT }).waitFor()
    await h.shot('intake-review-quick')
    return true
  })

  // Each step as the walk left it, from the review back to the client step,
  // then forward to the review again.
  for (let step = 10; step >= 1; step--) {
    await h.check(`wizard step ${step} of the quick intake passes axe`, async () => {
      await counter.filter({ hasText: `Step ${step} of 10` }).waitFor()
      const verdict = await axeOn('main')
      if (step > 1) await page.getByRole('button', { name: 'Back' }).click()
      else {
        for (let i = 0; i < 9; i++) await cont()
        await counter.filter({ hasText: 'Step 10 of 10' }).waitFor()
      }
      return verdict
    })
  }

  await h.check('a duplicate check that cannot be made is said on the review step and stops finalising', async () => {
    const reason = 'Database error: disk I/O error'
    const dups = page.getByTestId('intake-duplicates')
    const unread = page.getByTestId('intake-duplicates-unread')
    await page.route('**/invoke/intake_check_duplicates', (r) => r.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify(reason) }))
    try {
      await dups.getByRole('button', { name: 'Re-check duplicates' }).click()
      await unread.getByText(`Possible duplicate matters could not be read: ${reason}`, { exact: true }).waitFor()
      if (await dups.count()) throw new Error('the earlier list still shown beside the failure')
      // Reviewed, the draft changes and is checked again, and fails again.
      const reviewed = field('I confirm this intake has been reviewed before finalizing')
      await reviewed.check()
      await page.getByRole('button', { name: 'Finalize matter' }).click()
      await h.toast(`Possible duplicate matters could not be checked: ${reason}. Try again before finalizing`).waitFor()
      if (!page.url().includes('/wizard/') || (await draftNow(quickDraft)).meta.status === 'finalized') throw new Error('finalised over a failed duplicate check')
      await reviewed.uncheck()
      await unread.waitFor()
    } finally {
      await page.unroute('**/invoke/intake_check_duplicates')
    }
    await unread.getByRole('button', { name: 'Try again' }).click()
    await dups.getByText('Earlier Murphy purchase (Similar client name; Similar property address) — score 90').waitFor()
    if (await unread.count()) throw new Error('the failure still shown once the check answered')
    return true
  })

  let quickMatter = null
  await h.check('finalising is stopped until the review and the duplicates are acknowledged', async () => {
    const fin = page.getByRole('button', { name: 'Finalize matter' })
    await fin.click()
    await h.toast('Please confirm you have reviewed the intake').waitFor()
    await field('I confirm this intake has been reviewed before finalizing').check()
    await fin.click()
    await h.toast('Acknowledge possible duplicate matters before finalizing').waitFor()
    if (!page.url().includes('/wizard/') || (await draftNow(quickDraft)).meta.status === 'finalized') throw new Error('finalised despite the refusal')
    await field('I have reviewed possible duplicate matters and wish to proceed').check()
    await fin.click()
    // A conveyancing matter answers once its engagement notice is made, through the office suite when one is installed.
    await h.toast('Matter created').waitFor()
    await page.waitForURL(/#\/matters\/[^/?]+/)
    quickMatter = decodeURIComponent(page.url().split('#/matters/')[1].split(/[/?]/)[0])
    return true
  })

  const hubShowsTools = async (matterId, templateId, names) => {
    const m = (await h.invoke('get_matter', { id: matterId })).value
    const tpl = templates.find((t) => t.id === templateId)
    if (m.stage !== 'instruction') throw new Error(`stage ${m.stage}`)
    const absent = tpl.default_tool_ids.filter((t) => !m.attached_tool_ids.includes(t))
    if (absent.length) throw new Error(`tools ${m.attached_tool_ids.join(',')} lack ${absent.join(',')}`)
    await page.getByRole('tab', { name: /Tools/ }).click()
    for (const n of names) await page.getByTestId('attached-tool').filter({ hasText: n }).first().waitFor()
    return { pass: true, detail: `${m.reference ?? m.title}: ${m.attached_tool_ids.join(', ')}` }
  }

  await h.check('the quick intake lands on the new matter hub with the template tools attached', async () => {
    if (!quickMatter) throw new Error('no matter')
    const detail = await h.invoke('intake_get_detail', { matterId: quickMatter })
    if (!detail.ok || detail.value.clients[0]?.display_name !== CLIENT) throw new Error(detail.error ?? 'intake not filed with the matter')
    const out = await hubShowsTools(quickMatter, 'residential_purchase', ['Case Intake', 'Contract for Sale', 'Stamp Duty Calculator'])
    await h.shot('intake-hub-quick')
    return out
  })

  let fullDraft = null
  await h.check('full mode: a litigation template preselects full mode; switching the mode changes the steps at once', async () => {
    await openIntakeHub()
    await page.getByTestId('intake-template').filter({ hasText: 'Litigation (General)' }).click()
    if ((await page.getByRole('button', { name: 'Full mode' }).getAttribute('aria-pressed')) !== 'true') throw new Error('full mode not preselected')
    await page.getByRole('button', { name: 'Start intake wizard' }).click()
    await page.waitForURL(/#\/tools\/matter-intake\/wizard\//)
    fullDraft = decodeURIComponent(page.url().split('/wizard/')[1])
    await counter.filter({ hasText: 'Step 1 of 10' }).waitFor()
    await field('Client type').selectOption('company')
    await field('Display name').fill('Quayside Traders')
    await field('Company name').fill('Quayside Traders Limited')
    await field('CRO number').fill('654321')
    await cont()
    await counter.filter({ hasText: 'Step 2 of 10' }).waitFor()
    await page.getByRole('group', { name: 'Intake mode' }).getByRole('button', { name: 'Quick mode' }).click()
    await counter.filter({ hasText: 'Step 2 of 9' }).waitFor()
    await page.getByRole('group', { name: 'Intake mode' }).getByRole('button', { name: 'Full mode' }).click()
    await counter.filter({ hasText: 'Step 2 of 10' }).waitFor()
    await field('Matter description').fill('Debt recovery against supplier')
    await cont()
    await stepTitle('Opposing Party / Solicitors')
    await field('Party name').fill('Harbour Supplies Ltd')
    await field('Solicitor firm').fill('Byrne & Co')
    await saved()
    const d = await draftNow(fullDraft)
    if (d.meta.mode !== 'full' || d.opposing_parties[0]?.name !== 'Harbour Supplies Ltd' || d.clients[0]?.company_number !== '654321') throw new Error(JSON.stringify({ mode: d.meta.mode, parties: d.opposing_parties, client: d.clients[0] }))
    return true
  })

  await h.check("the full intake's opposing party step, with a company client, passes axe", () => axeOn('main'))

  let fullMatter = null
  await h.check('full mode: missing fields are named on review and stop finalising; filled in, it finalises', async () => {
    for (let i = 0; i < 7; i++) await cont()
    await counter.filter({ hasText: 'Step 10 of 10' }).waitFor()
    const risk = page.getByTestId('intake-risk-card')
    await risk.getByText('Missing required fields:').waitFor()
    await risk.getByText('Fee estimate is required').waitFor()
    // Once the page is at rest, the duplicate search has been answered and shown.
    await h.atRest()
    if (await page.getByTestId('intake-duplicates').isVisible()) throw new Error('a duplicate shown for an unrelated client')
    await field('I confirm this intake has been reviewed before finalizing').check()
    await risk.getByText('Fee estimate is required').waitFor()
    await page.getByRole('button', { name: 'Finalize matter' }).click()
    await h.toast('Complete required fields before finalizing').waitFor()
    await h.shot('intake-review-full')
    // Back to the fees and dates steps.
    for (let i = 0; i < 3; i++) await page.getByRole('button', { name: 'Back' }).click()
    await stepTitle('Fees & Terms')
    await field('Fee estimate (€)').fill('4000')
    await field('Terms of business will be issued').check()
    await cont()
    await field('Instruction date').fill('2026-12-02')
    await cont()
    await cont()
    await counter.filter({ hasText: 'Step 10 of 10' }).waitFor()
    await waitFor(async () => !(await risk.getByText('Missing required fields:').isVisible()), 'the missing fields to clear')
    await page.getByRole('button', { name: 'Finalize matter' }).click()
    // A conveyancing matter answers once its engagement notice is made, through the office suite when one is installed.
    await h.toast('Matter created').waitFor()
    await page.waitForURL(/#\/matters\/[^/?]+/)
    fullMatter = decodeURIComponent(page.url().split('#/matters/')[1].split(/[/?]/)[0])
    if (fullMatter === quickMatter) throw new Error('the same matter again')
    return await hubShowsTools(fullMatter, 'litigation', ['Case Intake'])
  })

  await h.check('finalised drafts leave the resume list', async () => {
    const drafts = (await h.invoke('intake_list_drafts', { profileId })).value ?? []
    if (drafts.some((d) => d.id === quickDraft || d.id === fullDraft)) throw new Error(JSON.stringify(drafts.map((d) => [d.id, d.status])))
    await openIntakeHub()
    await page.getByRole('heading', { name: 'Finalized matters' }).waitFor()
    await page.getByRole('heading', { name: 'Resume drafts' }).waitFor({ state: 'detached' })
    return true
  })

  await h.check('the intake page with its finalised matters passes axe', () => axeOn('main'))

  await h.check('a phone typed just before a remembered client is chosen is kept, and the quick-fill adds the name not yet typed', async () => {
    const made = await h.invoke('intake_create_draft', { profileId, templateId: 'other', mode: 'quick' })
    const draftId = made.value?.draft_id
    if (!draftId) throw new Error(made.error ?? 'no draft')
    try {
      await h.goto(`/tools/matter-intake/wizard/${draftId}`)
      await counter.filter({ hasText: 'Step 1 of' }).waitFor()
      await field('Search repeat clients').fill('Murphy')
      await page.getByRole('button', { name: 'Search', exact: true }).click()
      const remembered = page.getByRole('button', { name: new RegExp(`^${CLIENT}`) })
      await remembered.waitFor()
      // Chosen while the phone still waits for the pause before its save.
      await field('Phone').fill('01 555 0142')
      await remembered.click()
      let d = null
      await waitFor(async () => {
        d = await draftNow(draftId)
        return d?.clients?.[0]?.display_name === CLIENT && d.clients[0].phone === '01 555 0142'
      }, () => `the typed phone and the remembered name stored; stored ${JSON.stringify(d?.clients)}`)
      let shown = []
      await waitFor(async () => {
        shown = [await field('Phone').inputValue(), await field('Display name').inputValue()]
        return shown[0] === '01 555 0142' && shown[1] === CLIENT
      }, () => `the screen to show the typed phone and the remembered name; it shows ${JSON.stringify(shown)}`)
      return true
    } finally {
      // The next check expects its own draft to be the only one unfinished.
      await h.invoke('intake_delete_draft', { draftId })
    }
  })

  await h.check('the intake page with a draft to resume, and the question before deleting it, passes axe', async () => {
    const made = await h.invoke('intake_create_draft', { profileId, templateId: templates[0]?.id, mode: 'quick' })
    const draftId = made.value?.draft_id
    if (!draftId) throw new Error(made.error ?? 'no draft')
    try {
      await h.goto('/')
      await openIntakeHub()
      await page.getByTestId('intake-draft').getByText(/^Step: Client Details · Updated /).waitFor()
      const listed = await axeOn('main')
      const dialog = page.getByRole('alertdialog').or(page.getByRole('dialog'))
      await page.getByTestId('intake-draft').getByRole('button', { name: /^Delete draft / }).click()
      await dialog.getByText('This draft will be permanently removed.').waitFor()
      const asked = await axeOn('[role="alertdialog"], [role="dialog"]')
      await dialog.getByRole('button', { name: 'Cancel', exact: true }).click()
      await dialog.waitFor({ state: 'detached' })
      return { pass: listed.pass && asked.pass, detail: [listed.detail && `the page: ${listed.detail}`, asked.detail && `the question: ${asked.detail}`].filter(Boolean).join(' | ') }
    } finally {
      // The next check expects its own draft to be the only one unfinished.
      await h.invoke('intake_delete_draft', { draftId })
    }
  })

  await h.check('deleting a draft asks first: Cancel keeps it, Delete removes it', async () => {
    const made = await h.invoke('intake_create_draft', { profileId, templateId: templates[0]?.id, mode: 'quick' })
    const draftId = made.value?.draft_id
    if (!draftId) throw new Error(made.error ?? 'no draft')
    const stillThere = async () => ((await h.invoke('intake_list_drafts', { profileId })).value ?? []).some((d) => d.id === draftId)
    // Opened afresh, the page reads the drafts again.
    await h.goto('/')
    await openIntakeHub()
    // The only draft left unfinished is this one.
    const remove = page.getByTestId('intake-draft').getByRole('button', { name: /^Delete draft / })
    // The list of drafts is headed by the clock mark.
    await page.getByRole('heading', { name: 'Resume drafts' }).getByTestId('resume-drafts-clock').waitFor()
    // Its card names the step it stopped at by the step's label.
    await page.getByTestId('intake-draft').getByText(/^Step: Client Details · Updated /).waitFor()
    const dialog = page.getByRole('alertdialog').or(page.getByRole('dialog'))
    await remove.click()
    await dialog.getByText('This draft will be permanently removed.').waitFor()
    await dialog.getByRole('button', { name: 'Cancel', exact: true }).click()
    await dialog.waitFor({ state: 'detached' })
    if (!(await stillThere()) || !(await remove.isVisible())) throw new Error('cancelling removed the draft')
    await remove.click()
    await dialog.getByRole('button', { name: 'Delete', exact: true }).click()
    await page.getByText('Draft deleted', { exact: true }).first().waitFor()
    await remove.waitFor({ state: 'detached' })
    if (await stillThere()) throw new Error('the draft is still stored')
    return true
  })

  const workspace = page.getByTestId('intake-workspace')
  const wsTab = (name) => workspace.getByRole('navigation', { name: 'Tool sections' }).getByRole('link', { name, exact: true })

  await h.check('the matter\'s intake workspace shows the intake on its overview', async () => {
    if (!fullMatter) throw new Error('no matter')
    await h.goto(`/matters/${fullMatter}/overview?tool=matter-intake`)
    await workspace.getByTestId('intake-overview-client').getByText('Quayside Traders').first().waitFor()
    // The client's type in words, not its stored code.
    await workspace.getByTestId('intake-overview-client').getByText('Type: Company', { exact: true }).waitFor()
    await workspace.getByTestId('intake-overview-scope').getByText('Debt recovery against supplier').waitFor()
    await workspace.getByText(/€4,000|€4\.000|€4 000/).first().waitFor()
    await workspace.getByTestId('intake-risk-card').waitFor()
    await workspace.getByLabel('Internal notes').fill('Chase company ID documents')
    await workspace.getByText('All changes saved').waitFor()
    await waitFor(async () => (await h.invoke('intake_get_detail', { matterId: fullMatter })).value?.notes === 'Chase company ID documents', 'the notes to be saved')
    await h.shot('intake-workspace-overview')
    return true
  })

  await h.check('the workspace overview passes axe', () => axeOn('[data-testid="intake-workspace"]'))

  await h.check('Preview shows the documents\' HTML from the back end', async () => {
    await wsTab('Preview').click()
    await page.waitForURL(/\/preview\?tool=matter-intake/)
    const frame = workspace.locator('iframe[title="Intake document preview"]')
    await frame.waitFor()
    const html = await frame.getAttribute('srcdoc')
    if (!html || !html.includes('Quayside Traders')) throw new Error(`preview lacks the client: ${String(html).slice(0, 200)}`)
    await h.shot('intake-workspace-preview')
    return true
  })

  await h.check('the workspace preview passes axe', () => axeOn('[data-testid="intake-workspace"]'))

  await h.check('a checklist status chosen on the overview just before Preview is opened is in the preview\'s risk', async () => {
    await wsTab('Overview').click()
    const status = workspace.getByLabel('Client ID verified', { exact: true })
    const before = (await h.invoke('intake_get_detail', { matterId: fullMatter })).value
    if (before?.aml?.items?.[0]?.status !== 'not_started') throw new Error(`the first item is ${before?.aml?.items?.[0]?.status}`)
    // Opened while the change still waits for the pause before its save.
    await status.selectOption('complete')
    await wsTab('Preview').click()
    let stored = null
    await waitFor(async () => (stored = (await h.invoke('intake_get_detail', { matterId: fullMatter })).value)?.aml?.items?.[0]?.status === 'complete', 'the status to be stored')
    const want = (await h.invoke('intake_evaluate', { detail: stored })).value?.numeric_score
    const card = workspace.getByTestId('intake-risk-card')
    const frame = workspace.locator('iframe[title="Intake document preview"]')
    let shown = []
    await waitFor(async () => {
      shown = [await card.innerText().catch(() => ''), (await frame.getAttribute('srcdoc').catch(() => null)) ?? '']
      return shown[0].includes(`(${want}/100)`) && shown[1].includes(` (${want})</h2>`)
    }, () => `the preview to show the score ${want}; it shows ${JSON.stringify(shown.map((t) => t.slice(0, 120)))}`)
    return true
  })

  await h.check('Export files the engagement letter PDF with the matter', async () => {
    await wsTab('Export').click()
    // Written into the matter's folder and, in a plain browser, downloaded; the toast names the file.
    const made = await downloadsOf(page, 'intake_export_document', () => workspace.getByRole('button', { name: 'Export Engagement Letter PDF' }).click())
    sameAsWritten(made, 'the engagement letter')
    const [path] = made.written
    await h.toast('Exported to Engagement_Letter.pdf').waitFor()
    if (!path || !path.endsWith('Engagement_Letter.pdf') || !existsSync(path)) throw new Error(`no file at ${path}`)
    const files = await h.invoke('list_matter_files', { matterId: fullMatter })
    const filed = (files.value ?? []).find((f) => f.file_name.includes('Engagement_Letter') && f.source_tool === 'matter-intake')
    if (!files.ok || !filed) throw new Error(files.error ?? `not filed: ${JSON.stringify((files.value ?? []).map((f) => [f.file_name, f.source_tool]))}`)
    return { pass: true, detail: `${path}; filed as ${filed.file_name}` }
  })

  await h.check('the workspace export tab passes axe', () => axeOn('[data-testid="intake-workspace"]'))

  await h.check('History saves a labelled version and lists it', async () => {
    await wsTab('History').click()
    await workspace.getByText('No saved versions yet.').waitFor()
    await workspace.getByRole('button', { name: 'Save version' }).click()
    await h.toast('Version label is required').waitFor()
    await workspace.getByLabel('Version label').fill('  Before AML review  ')
    await workspace.getByRole('button', { name: 'Save version' }).click()
    await h.toast('Version snapshot saved').waitFor()
    await workspace.getByTestId('intake-version').filter({ hasText: 'Before AML review' }).waitFor()
    const versions = await h.invoke('intake_list_versions', { matterId: fullMatter, draftId: null })
    if (!versions.ok || versions.value.map((v) => v.label).join() !== 'Before AML review') throw new Error(versions.error ?? JSON.stringify(versions.value))
    await h.shot('intake-workspace-history')
    return true
  })

  await h.check('the workspace history tab, with a version listed, passes axe', () => axeOn('[data-testid="intake-workspace"]'))

  await h.check('restoring the version brings back the intake as it was saved', async () => {
    await wsTab('Overview').click()
    await workspace.getByLabel('Internal notes').fill('Changed after the snapshot')
    await waitFor(async () => (await h.invoke('intake_get_detail', { matterId: fullMatter })).value?.notes === 'Changed after the snapshot', 'the change to be saved')
    await wsTab('History').click()
    await workspace.getByTestId('intake-version').filter({ hasText: 'Before AML review' }).getByRole('button', { name: 'Restore' }).click()
    await h.toast('Version restored').waitFor()
    const d = await h.invoke('intake_get_detail', { matterId: fullMatter })
    if (d.value?.notes !== 'Chase company ID documents') throw new Error(d.error ?? `notes ${d.value?.notes}`)
    await wsTab('Overview').click()
    await waitFor(async () => (await workspace.getByLabel('Internal notes').inputValue()) === 'Chase company ID documents', 'the restored notes on screen')
    return true
  })
})
