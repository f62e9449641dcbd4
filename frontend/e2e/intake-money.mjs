#!/usr/bin/env node
// The intake wizard's money fields take what an Irish user types: "€485,000"
// for the price and "1,850" for the fee are stored as those amounts, and the
// review does not claim the fee is missing. A text that is not an amount is
// refused at the field, and the step is not left while it stands, so nothing
// typed is dropped unnoticed; the refused amount's step passes axe.
import { axeVerdict } from './support/axe.mjs'
import { Harness, waitFor } from './support/harness.mjs'

const h = new Harness('intake-money', { totalLimitMs: 150_000, pageLimitMs: 15_000 })

await h.main(async () => {
  const page = await h.open()
  await h.skipFirstRun()
  await h.signInSolicitor('Niamh Brennan')
  if ((await h.commandsMissing(['intake_create_draft'])).length) {
    h.skip('intake money fields', 'the back end has no intake commands')
    return
  }
  const field = (label) => page.getByLabel(label, { exact: true })
  const counter = page.getByTestId('intake-step-counter')
  const cont = () => page.getByRole('button', { name: 'Continue' }).click()
  let draftId = null
  const draftNow = async () => (await h.invoke('intake_get_draft', { draftId })).value

  await h.step('a residential purchase intake is started', async () => {
    await h.goto('/tools/matter-intake')
    await page.getByTestId('intake-template').filter({ hasText: 'Residential Purchase' }).click()
    await page.getByRole('button', { name: 'Start intake wizard' }).click()
    await page.waitForURL(/#\/tools\/matter-intake\/wizard\//)
    draftId = decodeURIComponent(page.url().split('/wizard/')[1])
    await field('Display name').fill('Ciara Dunne')
    await cont()
    await counter.filter({ hasText: 'Step 2 of 10' }).waitFor()
    await field('Matter description').fill('Purchase of 3 Mill Lane')
    await cont()
    await counter.filter({ hasText: 'Step 3 of 10' }).waitFor()
    return true
  })

  await h.step('"€485,000" is stored as the purchase price', async () => {
    await field('Property address').fill('3 Mill Lane, Kilkenny')
    await field('Purchase price (€)').fill('€485,000')
    await cont()
    await counter.filter({ hasText: 'Step 4 of 10' }).waitFor()
    // The step shows as soon as it is chosen; its save lands after.
    let stored
    await waitFor(async () => (stored = (await draftNow()).property?.purchase_price_eur) === 485000,
      () => `the price stored as 485000 (stored: ${stored})`)
    return true
  })

  await h.step('"1,85" is refused at the fee field and the step is not left', async () => {
    for (let i = 0; i < 3; i++) await cont()
    await counter.filter({ hasText: 'Step 7 of 10' }).waitFor()
    await field('Fee estimate (€)').fill('1,85')
    await field('Fee estimate (€)').blur()
    await page.locator('#intake-fee-message').filter({ hasText: 'Enter an amount in euro' }).waitFor()
    await cont()
    await h.toast('Correct the amount').waitFor()
    await counter.filter({ hasText: 'Step 7 of 10' }).waitFor()
    if ((await field('Fee estimate (€)').inputValue()) !== '1,85') throw new Error('the typed fee was changed')
    return true
  })

  await h.check('the fees step with its refused amount passes axe', () => axeVerdict(page, 'main'))

  await h.step('"1,850" is stored as the fee and the review does not call it missing', async () => {
    await field('Fee estimate (€)').fill('1,850')
    await page.locator('#intake-fee-message').waitFor({ state: 'detached' })
    await field('Terms of business will be issued').check()
    await cont()
    await counter.filter({ hasText: 'Step 8 of 10' }).waitFor()
    await waitFor(async () => (await draftNow()).fees?.fee_estimate_eur === 1850, 'the fee stored as 1850')
    await field('Instruction date').fill('2026-03-02')
    await cont()
    await cont()
    await counter.filter({ hasText: 'Step 10 of 10' }).waitFor()
    const risk = page.getByTestId('intake-risk-card')
    await risk.getByText('Risk assessment').waitFor()
    if (await risk.getByText('Fee estimate is required').count()) throw new Error('the review says the fee is missing')
    return true
  })

  await h.step('going back shows the amounts as stored', async () => {
    for (let i = 0; i < 3; i++) await page.getByRole('button', { name: 'Back' }).click()
    await counter.filter({ hasText: 'Step 7 of 10' }).waitFor()
    const shown = await field('Fee estimate (€)').inputValue()
    if (shown !== '1,850') throw new Error(`the fee shows "${shown}"`)
    return true
  })
  await h.recordRefusedCalls()
  h.recordPageErrors()
})
