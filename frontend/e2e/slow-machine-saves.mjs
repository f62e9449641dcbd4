#!/usr/bin/env node
// Browser test of a user working quickly on a slow machine, on a fresh data
// folder, where the back end's answers come late and in their own order (as
// on a busy two-core machine): the answers are held and released by the
// script, never timed. Fields of the case profile saved one after another are
// all kept, and a closing statement line does not move away from the pointer
// when the recalculation answers, nor when the case-file row above it does.
// Ends with `N passed, N failed`.
//
//   TOLLBRAE_BIN=/path/to/tollbrae node e2e/slow-machine-saves.mjs
import { accessibilityFailures } from './support/axe.mjs'
import { Harness, waitFor } from './support/harness.mjs'

const h = new Harness('slow-machine-saves', { totalLimitMs: 300_000 })

await h.main(async () => {
  const page = await h.open()
  await h.skipFirstRun()
  await h.signInSolicitor()
  const me = (await h.invoke('get_current_session')).value
  const matterNow = async (id) => (await h.invoke('get_matter', { id })).value
  const create = async (title, tool) => (await h.invoke('create_matter', {
    input: { title, client_name: 'Aoife Brennan', profile_id: me?.profileId, matter_type: 'residential_purchase', ...(tool ? { primary_tool_id: tool } : {}) },
  })).value?.id

  // Answers the held requests in the order they were sent.
  const answerHeld = async (held) => {
    while (held.length) {
      const next = held.shift()
      await next.fulfill({ response: await next.fetch() })
    }
  }

  // Two saves in flight together may be served in either order (the back end
  // serves requests side by side): each save is answered only once a later
  // read has been, the newest first, so an older copy still travelling lands
  // after a newer one, as it may on a busy machine.
  const held = []
  await page.route('**/invoke/update_matter', (route) => { held.push(route) })
  await page.route('**/invoke/get_matter', async (route) => {
    const answer = await route.fetch()
    await route.fulfill({ response: answer })
    while (held.length) {
      const next = held.pop()
      await next.fulfill({ response: await next.fetch() })
    }
  })

  await h.step('case profile fields saved one after another are all kept', async () => {
    const id = await create('Purchase of 4 Harbour View')
    await h.goto(`/matters/${id}?tab=details`)
    const subject = page.getByLabel('Subject')
    await subject.waitFor()
    await subject.fill('Purchase of 4 Harbour View, Cobh')
    await subject.press('Tab')
    await waitFor(async () => (await matterNow(id)).case_profile?.case_subject === 'Purchase of 4 Harbour View, Cobh', 'the back end to hold the subject')
    const other = page.getByLabel('Other party', { exact: true })
    await other.fill('Declan Walsh')
    await other.press('Tab')
    await waitFor(async () => (await matterNow(id)).case_profile?.opposing_party === 'Declan Walsh', 'the back end to hold the other party')
    // Every save the page started has answered once it no longer says "Saving…".
    await waitFor(async () => (await matterNow(id)) && !held.length && !(await page.getByText('Saving…').count()), 'the page to finish saving')
    const failures = await accessibilityFailures(page, '[role="tabpanel"]')
    if (failures.length) throw new Error(failures.join('\n'))
    const m = await matterNow(id)
    return { pass: m.case_profile?.opposing_party === 'Declan Walsh' && m.case_profile?.case_subject === 'Purchase of 4 Harbour View, Cobh', detail: JSON.stringify({ subject: m.case_profile?.case_subject, other: m.case_profile?.opposing_party }) }
  })

  // On a slow machine the recalculation is still running when the user aims
  // at a line and has answered by the time the click lands: nothing above the
  // lines may move between the two, or the click falls beside the line.
  await h.step('the closing statement lines stay put while the statement is recalculated', async () => {
    const id = await create('Purchase of 9 Quay Street', 'closing-statement')
    const calculations = []
    await page.route('**/invoke/cs_calculate', (route) => { calculations.push(route) })
    const answerCalculations = () => answerHeld(calculations)
    await h.goto(`/matters/${id}/apportionments?tool=closing-statement`)
    await page.getByTestId('cs-workspace').waitFor()
    const row = page.getByTestId('cs-line-council_rates')
    await row.waitFor()
    await waitFor(async () => calculations.length > 0 && (await page.getByText('Recalculating…').isVisible()), 'the recalculation to start')
    const during = (await row.locator('summary').boundingBox())?.y
    await answerCalculations()
    await page.getByText('Recalculating…').waitFor({ state: 'hidden' })
    const after = (await row.locator('summary').boundingBox())?.y
    await page.unroute('**/invoke/cs_calculate')
    await answerCalculations()
    // The line the user aimed at opens where it was aimed at.
    await row.locator('summary').click()
    await row.getByLabel('Paid by').waitFor()
    const failures = await accessibilityFailures(page, '[data-testid="cs-workspace"]')
    if (failures.length) throw new Error(failures.join('\n'))
    return { pass: during !== undefined && during === after, detail: `line at ${during} while recalculating, ${after} after` }
  })

  // The case-file row above a workspace is read in two steps after the page
  // opens, so the workspace is often drawn first: the row's answer must not
  // move the workspace under the user's pointer (or under a row being dragged).
  await h.step('a workspace stays put when the case-file row above it answers', async () => {
    const id = await create('Purchase of 11 Quay Street', 'closing-statement')
    const facts = []
    await page.route('**/invoke/ft_list_available_fields', (route) => { facts.push(route) })
    const answerFacts = () => answerHeld(facts)
    try {
      await h.goto(`/matters/${id}/apportionments?tool=closing-statement`)
      const row = page.getByTestId('cs-line-council_rates')
      await row.waitFor()
      await waitFor(() => facts.length > 0, 'the case file to be read')
      const before = (await row.locator('summary').boundingBox())?.y
      await answerFacts()
      await page.getByTestId('matter-context-banner').getByText('Aoife Brennan').waitFor()
      const after = (await row.locator('summary').boundingBox())?.y
      return { pass: before !== undefined && before === after, detail: `line at ${before} before the case file answered, ${after} after` }
    } finally {
      await page.unroute('**/invoke/ft_list_available_fields')
      await answerFacts()
    }
  })

  h.recordPageErrors()
})
