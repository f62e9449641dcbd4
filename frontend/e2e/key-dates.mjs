#!/usr/bin/env node
// The matter's key dates: clearing "Target / closing date" on the Dates tab
// and leaving the field clears the stored date (the other dates stay), and
// the file's next step and progress on its overview follow the dates read
// back, so a closing statement counted done by its date is due again.
import { axeViolations } from './support/axe.mjs'
import { Harness, waitFor } from './support/harness.mjs'

const h = new Harness('key-dates', { totalLimitMs: 150_000, pageLimitMs: 15_000 })

await h.main(async () => {
  const page = await h.open()
  await h.skipFirstRun()
  await h.signInSolicitor('Niamh Brennan')
  const me = (await h.invoke('get_current_session')).value
  const created = await h.invoke('create_matter', { input: { title: 'Harbour View purchase', client_name: 'Niamh Walsh', profile_id: me.profileId, matter_type: 'residential_purchase', tool_ids: ['closing-statement'] } })
  if (!created.ok) throw new Error(created.error)
  const id = created.value.id
  const filled = await h.invoke('update_matter', { input: { id, case_profile: { property_address: '4 Harbour View, Cobh', purchase_price: 425000, folios: [] }, key_dates: { instruction_date: '2026-03-02', completion: '2026-06-30' } } })
  if (!filled.ok) throw new Error(filled.error)
  const datesNow = async () => (await h.invoke('get_matter', { id })).value.key_dates ?? {}
  const progress = page.getByTestId('file-progress')
  const nextStep = page.locator('#next-h')

  await h.goto(`/matters/${id}?tab=overview`)
  await waitFor(async () => (await progress.count()) && (await progress.innerText()) === '2/2', 'the file shown with both of its steps done')

  await h.check('a cleared "Target / closing date" is stored cleared, and the overview\'s next step and progress follow it', async () => {
    await page.getByRole('tab', { name: 'Dates' }).click()
    const target = page.getByLabel('Target / closing date')
    if ((await target.inputValue()) !== '30/06/2026') throw new Error(`the closing date shows "${await target.inputValue()}"`)
    const problems = await axeViolations(page, 'main')
    if (problems.length) throw new Error(problems.join('; '))
    await target.fill('')
    await target.blur()
    await waitFor(async () => !(await datesNow()).completion, 'the closing date stored cleared')
    if ((await datesNow()).instruction_date !== '2026-03-02') throw new Error('clearing the closing date lost the instruction date')
    await h.atRest('the save and the read after it')
    await page.getByRole('tab', { name: 'File' }).click()
    await waitFor(async () => (await progress.count()) && (await progress.innerText()) === '1/2', 'the progress to count the closing statement undone')
    const step = await nextStep.innerText()
    if (step !== 'Closing statement') throw new Error(`the next step reads "${step}"`)
    return true
  })
  h.recordPageErrors()
})
