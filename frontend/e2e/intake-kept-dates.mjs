#!/usr/bin/env node
// An intake draft that holds a key date with a time after the day
// ("2026-01-05T09:00", as an import may write it) would be refused when the
// matter is opened. The dates step shows that text as it is in the date's own
// field, passes axe with it, and choosing the same day from the calendar
// stores the plain day, so the draft is mended from the screen.
// Ends with `N passed, N failed`.
//
//   TOLLBRAE_BIN=/path/to/tollbrae node e2e/intake-kept-dates.mjs
import { axeVerdict } from './support/axe.mjs'
import { Harness, waitFor } from './support/harness.mjs'

const h = new Harness('intake-kept-dates', { totalLimitMs: 150_000, pageLimitMs: 15_000 })
const KEPT = '2026-01-05T09:00'

await h.main(async () => {
  const page = await h.open()
  await h.skipFirstRun()
  await h.signInMaster()
  if ((await h.commandsMissing(['intake_create_draft', 'intake_save_draft'])).length) {
    h.skip('intake kept dates', 'the back end has no intake commands')
    return
  }

  let draftId = null
  const draftNow = async () => (await h.invoke('intake_get_draft', { draftId })).value
  await h.step('a draft holding a contract date with a time is open on its dates step', async () => {
    // The draft is made and given its dates before the wizard opens it, so no
    // autosave of the wizard's own can land after this save and undo it.
    const session = (await h.invoke('get_current_session')).value
    const made = await h.invoke('intake_create_draft', { profileId: session.profileId, templateId: 'residential_purchase', mode: 'quick' })
    if (!made.ok) throw new Error(made.error)
    const d = made.value
    draftId = d.draft_id
    d.dates = { instruction_date: '2026-01-02', contract_signed: KEPT }
    d.meta.completed_steps = ['clients', 'matter_scope', 'property', 'funding', 'conflicts', 'aml', 'fees']
    d.meta.current_step = 'dates'
    const saved = await h.invoke('intake_save_draft', { detail: d })
    if (!saved.ok) throw new Error(saved.error)
    await h.goto(`/tools/matter-intake/wizard/${encodeURIComponent(draftId)}`)
    await page.getByTestId('intake-step-counter').filter({ hasText: 'Step 8 of 10' }).waitFor()
    return true
  })

  const field = page.getByLabel('Contract signed', { exact: true })
  await h.check('the contract date shows as it is kept, with a way to mend it', async () => {
    await waitFor(async () => (await field.count()) === 1 && (await field.inputValue()) === KEPT, `the field to read "${KEPT}"`)
    await page.getByText(`Kept as “${KEPT}”, which is not a day.`, { exact: false }).waitFor()
    return { pass: (await field.getAttribute('aria-invalid')) === 'true', detail: `aria-invalid is ${await field.getAttribute('aria-invalid')}` }
  })

  await h.check('the dates step with the kept text passes axe', () => axeVerdict(page, 'main'))

  await h.check('choosing the same day stores the plain day', async () => {
    await field.locator('xpath=..').getByRole('button', { name: 'Choose date' }).click()
    const calendar = page.getByRole('dialog', { name: 'Choose date' })
    await calendar.getByRole('button', { name: '5 January 2026', exact: true }).click()
    await calendar.waitFor({ state: 'detached' })
    let stored
    await waitFor(async () => (stored = (await draftNow()).dates?.contract_signed) === '2026-01-05',
      () => `the draft to hold 2026-01-05 (it holds ${JSON.stringify(stored)})`)
    await field.blur()
    const shown = await field.inputValue()
    return { pass: shown === '05/01/2026' && (await field.getAttribute('aria-invalid')) === null, detail: `the field reads "${shown}"` }
  })

  await h.recordRefusedCalls()
  h.recordPageErrors()
})
