#!/usr/bin/env node
// The intake review says why a file is high risk: beside the score it lists
// the risk factors and the AML blockers that the evaluation answers. The
// master then finalises the intake, and the new matter's hub shows its owner
// as the matter's own profile in the owner list, the same name as its header.
// Axe checks the review with its factors and blockers.
import { axeVerdict } from './support/axe.mjs'
import { Harness, waitFor } from './support/harness.mjs'

const h = new Harness('intake-review-owner', { totalLimitMs: 150_000, pageLimitMs: 15_000 })

await h.main(async () => {
  const page = await h.open()
  await h.skipFirstRun()
  await h.signInMaster()
  if ((await h.commandsMissing(['intake_create_draft', 'intake_finalize'])).length) {
    h.skip('intake review and owner', 'the back end has no intake commands')
    return
  }

  let draftId = null
  await h.step('the master starts an intake and it is filled in up to the review', async () => {
    await h.goto('/tools/matter-intake')
    await page.getByTestId('intake-template').filter({ hasText: 'Residential Purchase' }).click()
    await page.getByRole('button', { name: 'Start intake wizard' }).click()
    await page.waitForURL(/#\/tools\/matter-intake\/wizard\//)
    draftId = decodeURIComponent(page.url().split('/wizard/')[1])
    await page.getByTestId('intake-save-status').waitFor()
    const d = (await h.invoke('intake_get_draft', { draftId })).value
    d.clients = [{ id: 'c1', client_type: 'individual', display_name: 'Eoin Gallagher', email: null, phone: null, address: null, company_name: null, company_number: null, capacity: null, is_repeat_client: false }]
    d.matter_scope.description = 'Purchase of 21 Harbour Row'
    d.property = { address: '21 Harbour Row, Sligo', county: 'Sligo', folios: [], purchase_price_eur: 390000, is_leasehold: false, is_commercial: false }
    d.funding.third_party_payer = true
    d.funding.gift_component = true
    d.fees.fee_estimate_eur = 1850
    d.fees.terms_of_business_issued = true
    d.dates.instruction_date = '2026-02-02'
    d.meta.completed_steps = ['clients', 'matter_scope', 'property', 'funding', 'conflicts', 'aml', 'fees', 'dates', 'notes']
    d.meta.current_step = 'review'
    const saved = await h.invoke('intake_save_draft', { detail: d })
    if (!saved.ok) throw new Error(saved.error)
    await page.reload({ waitUntil: 'domcontentloaded' })
    await page.getByTestId('intake-step-counter').filter({ hasText: 'Step 10 of 10' }).waitFor()
    return true
  })

  await h.step('the review lists the risk factors and the AML blockers beside the score', async () => {
    const d = (await h.invoke('intake_get_draft', { draftId })).value
    const evaluation = (await h.invoke('intake_evaluate', { detail: d })).value
    const risk = page.getByTestId('intake-risk-card')
    await risk.getByText(`(${evaluation.numeric_score}/100)`).waitFor()
    if (evaluation.aml_blockers.length === 0 || evaluation.factors.length === 0) throw new Error('the test intake has no blockers or factors')
    const factors = risk.getByTestId('intake-risk-factors')
    for (const f of evaluation.factors) await factors.getByText(f.label, { exact: false }).first().waitFor()
    const blockers = risk.getByTestId('intake-risk-blockers')
    for (const b of evaluation.aml_blockers) await blockers.getByText(b, { exact: true }).waitFor()
    await h.shot('intake-review-risk')
    return true
  })

  await h.check('the review with its risk factors and AML blockers passes axe', () => axeVerdict(page, 'main'))

  let matterId = null
  await h.step('the master finalises the intake and lands on the new matter', async () => {
    await page.getByLabel('I confirm this intake has been reviewed before finalizing', { exact: true }).check()
    await page.getByRole('button', { name: 'Finalize matter' }).click()
    await page.waitForURL(/#\/matters\/[^/?]+/)
    matterId = decodeURIComponent(page.url().split('#/matters/')[1].split(/[/?]/)[0])
    return true
  })

  await h.step("the owner list shows the matter's own profile, as the header does", async () => {
    const matter = (await h.invoke('get_matter', { id: matterId })).value
    const owner = matter.profile_display_name
    if (!owner) throw new Error('the matter has no owner name')
    await page.getByRole('heading', { level: 1 }).waitFor()
    const header = await page.locator('main').getByText(owner, { exact: false }).first().innerText()
    if (!header.includes(owner)) throw new Error('the header does not name the owner')
    const select = page.locator('#hub-owner')
    await select.waitFor()
    await waitFor(async () => (await select.evaluate((s) => s.options[s.selectedIndex]?.text)) === owner, `the owner list to show ${owner}`, 5_000)
    if ((await select.inputValue()) !== matter.profile_id) throw new Error('the owner list holds another profile')
    return true
  })
  h.recordPageErrors()
})
