#!/usr/bin/env node
// Date fields in a browser that speaks American English, as a user's own
// browser may: a matter's key dates show day first ("30/12/2026"), a typed
// "03/04/2026" is stored as 3 April, an impossible date is pointed out and
// leaves the stored date alone, and the calendar beside the field picks a day
// from the keyboard, weeks starting on Monday, and passes axe while open.
// Ends with `N passed, N failed`.
//
//   TOLLBRAE_BIN=/path/to/tollbrae node e2e/date-fields.mjs
import { axeViolations } from './support/axe.mjs'
import { Harness, waitFor } from './support/harness.mjs'

const h = new Harness('date-fields', { totalLimitMs: 240_000 })

await h.main(async () => {
  const page = await h.open({ locale: 'en-US' })
  const language = await page.evaluate(() => [navigator.language, new Date(2026, 11, 30).toLocaleDateString()])
  h.record('the browser writes dates the American way', language[0] === 'en-US' && language[1] === '12/30/2026', language.join(' '))
  await h.skipFirstRun()
  await h.signInMaster()
  const made = await h.invoke('create_matter', { input: { title: 'Purchase of 4 Quay Street', client_name: 'Orla Hayes', profile_id: 'profile-master', matter_type: 'residential_purchase' } })
  if (!h.record('a matter is made', made.ok, made.error ?? '')) return
  const id = made.value.id
  const dated = await h.invoke('update_matter', { input: { id, key_dates: { completion: '2026-12-30' } } })
  if (!h.record('its completion date is stored', dated.ok, dated.error ?? '')) return
  const keyDates = async () => (await h.invoke('get_matter', { id })).value?.key_dates ?? {}
  const held = (what, test) => waitFor(async () => test(await keyDates()), `the back end to hold ${what}`)

  await h.goto(`/matters/${id}?tab=dates`)
  const opened = page.getByLabel('Instruction / opened', { exact: true })
  const target = page.getByLabel('Target / closing date', { exact: true })

  await h.check('a stored date reads day first', async () => {
    await waitFor(async () => (await target.inputValue()) === '30/12/2026', 'the closing date to show as 30/12/2026')
    return true
  })

  await h.check('a date typed day first is stored as that day', async () => {
    await opened.click()
    await opened.pressSequentially('03/04/2026')
    await opened.blur()
    await held('3 April 2026 as the instruction date', (d) => d.instruction_date === '2026-04-03')
    const shown = await opened.inputValue()
    return { pass: shown === '03/04/2026', detail: `the field reads "${shown}"` }
  })

  await h.check('an impossible date is pointed out and the stored date stays', async () => {
    await target.fill('31/02/2026')
    await target.blur()
    await waitFor(async () => (await target.getAttribute('aria-invalid')) === 'true', 'the field to be marked invalid')
    await page.getByText('Enter the date as dd/mm/yyyy').waitFor()
    await h.atRest('the blur to be saved')
    const d = await keyDates()
    return { pass: d.completion === '2026-12-30', detail: `completion is ${d.completion}` }
  })

  await h.check('the calendar opens from the keyboard, starts on Monday, passes axe and picks a day', async () => {
    await target.focus()
    await page.keyboard.press('Tab')
    // The field's own button, beside it.
    const button = target.locator('xpath=..').getByRole('button', { name: 'Choose date' })
    if (!(await button.evaluate((b) => b === document.activeElement))) throw new Error('Tab from the field does not reach "Choose date"')
    await page.keyboard.press('Enter')
    const calendar = page.getByRole('dialog', { name: 'Choose date' })
    await calendar.waitFor()
    const weekdays = (await calendar.locator('th').allInnerTexts()).join(' ')
    if (weekdays !== 'Mo Tu We Th Fr Sa Su') throw new Error(`the weeks read "${weekdays}"`)
    // The stored day has the focus; the day after it is picked.
    await waitFor(async () => (await page.evaluate(() => document.activeElement?.getAttribute('aria-label'))) === '30 December 2026', 'the stored day to have the focus')
    const problems = await axeViolations(page)
    if (problems.length) throw new Error(problems.join(' | '))
    await page.keyboard.press('ArrowRight')
    await page.keyboard.press('Enter')
    await calendar.waitFor({ state: 'detached' })
    await target.blur()
    await held('31 December 2026 as the completion date', (d) => d.completion === '2026-12-31')
    const shown = await target.inputValue()
    return { pass: shown === '31/12/2026' && (await target.getAttribute('aria-invalid')) === null, detail: `the field reads "${shown}"` }
  })

  await h.check('a deadline\'s time is typed and shown on the 24-hour clock', async () => {
    const diary = await h.invoke('create_matter', { input: { title: 'Sale of 9 Mill Road', client_name: 'Orla Hayes', profile_id: 'profile-master', matter_type: 'residential_sale', tool_ids: ['deadline-diary'], primary_tool_id: 'deadline-diary' } })
    if (!diary.ok) throw new Error(diary.error)
    await h.goto(`/matters/${diary.value.id}/deadlines?tool=deadline-diary`)
    const workspace = page.getByTestId('dd-workspace')
    const editor = workspace.getByTestId('dd-editor')
    await workspace.getByRole('button', { name: 'New deadline' }).click()
    await editor.getByLabel('Title').fill('Sign the contract')
    await editor.getByLabel('Due date').fill('03/04/2026')
    const time = editor.getByLabel('Due time')
    await time.click()
    await time.pressSequentially('9:05')
    await workspace.getByRole('button', { name: 'Save', exact: true }).click()
    await h.toast('Deadline saved').waitFor()
    const saved = await waitFor(async () => ((await h.invoke('dd_get_detail', { matterId: diary.value.id })).value?.deadlines ?? []).find((x) => x.title === 'Sign the contract'), 'the deadline to be stored')
    await time.blur()
    const shown = await time.inputValue()
    return { pass: saved.due_date === '2026-04-03' && saved.due_time === '09:05' && shown === '09:05', detail: `stored ${saved.due_date} ${saved.due_time}, the field reads "${shown}"` }
  })

  h.recordPageErrors()
})
