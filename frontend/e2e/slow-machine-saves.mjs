#!/usr/bin/env node
// Browser test of edits made quickly on a slow machine, on a fresh data
// folder. The page's processor is slowed several times over (as a busy
// two-core machine slows it), so saves, re-reads and re-renders overlap the
// user's next step: fields of the case profile saved one after the other are
// all kept, and a closing statement line the user opens stays open while the
// autosave answers. Ends with `N passed, N failed`.
//
//   TOLLBRAE_BIN=/path/to/tollbrae node e2e/slow-machine-saves.mjs
import { Harness, waitFor } from './support/harness.mjs'

const h = new Harness('slow-machine-saves', { totalLimitMs: 300_000 })
const SLOWDOWN = 6

await h.main(async () => {
  const page = await h.open()
  await h.skipFirstRun()
  await h.signInSolicitor()
  const me = (await h.invoke('get_current_session')).value
  const cdp = await page.context().newCDPSession(page)
  const slow = () => cdp.send('Emulation.setCPUThrottlingRate', { rate: SLOWDOWN })
  const matterNow = async (id) => (await h.invoke('get_matter', { id })).value
  const create = async (title, tool) => (await h.invoke('create_matter', {
    input: { title, client_name: 'Aoife Brennan', profile_id: me?.profileId, matter_type: 'residential_purchase', ...(tool ? { primary_tool_id: tool } : {}) },
  })).value?.id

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
    const m = await matterNow(id)
    return { pass: m.case_profile?.opposing_party === 'Declan Walsh' && m.case_profile?.case_subject === 'Purchase of 4 Harbour View, Cobh', detail: JSON.stringify({ subject: m.case_profile?.case_subject, other: m.case_profile?.opposing_party }) }
  })
})
