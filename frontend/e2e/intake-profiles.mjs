#!/usr/bin/env node
// A solicitor sees only their own intakes. The master starts an intake draft
// on the intake page and signs out; a solicitor signs in, finds only their
// own drafts on the intake page, and every intake command that names the
// master's profile or draft is refused from the page — while the master,
// signed in again, still works on the draft and lists the solicitor's.
import { Harness } from './support/harness.mjs'

const h = new Harness('intake-profiles', { totalLimitMs: 150_000, pageLimitMs: 15_000 })
const REFUSED = 'Validation error: Signed in as a different profile.'

await h.main(async () => {
  const page = await h.open()
  await h.skipFirstRun()
  await h.signInMaster()
  const master = (await h.invoke('get_current_session')).value
  const missing = await h.commandsMissing(['intake_create_draft', 'intake_list_drafts'])
  if (missing.length) {
    h.skip('intake profile checks', `the back end lacks ${missing.join(', ')}`)
    return
  }

  const openHub = async () => {
    await h.goto('/tools/matter-intake')
    await page.getByRole('heading', { name: 'Start a new matter' }).waitFor()
  }
  let masterDraft = null
  await h.step('the master starts an intake draft and names the client', async () => {
    await openHub()
    await page.getByTestId('intake-template').filter({ hasText: 'Residential Purchase' }).click()
    await page.getByRole('button', { name: 'Start intake wizard' }).click()
    await page.waitForURL(/#\/tools\/matter-intake\/wizard\//)
    masterDraft = decodeURIComponent(page.url().split('/wizard/')[1])
    await page.getByLabel('Display name', { exact: true }).fill('Sorcha Master-Client')
    await page.getByTestId('intake-save-status').filter({ hasText: 'Draft saved' }).waitFor()
    return true
  })

  await h.step('a solicitor signing in sees no draft of the master on the intake page', async () => {
    await page.getByRole('button', { name: 'Switch profile' }).click()
    await h.signInSolicitor('Niamh Brennan')
    // Signed in on the page the master left (the master's draft), the
    // solicitor lands on the intake hub without a refusal.
    await page.getByRole('heading', { name: 'Start a new matter' }).waitFor()
    if (await page.getByText(REFUSED.replace('Validation error: ', '')).count()) throw new Error('the sign-in met a refusal')
    await openHub()
    await page.getByRole('button', { name: 'Start intake wizard' }).waitFor()
    if (await page.getByText('Sorcha Master-Client').count()) throw new Error("the master's draft is listed for the solicitor")
    return true
  })

  await h.step("the master's drafts, draft and client directory are refused to the solicitor", async () => {
    const me = (await h.invoke('get_current_session')).value
    if (me?.isMaster) throw new Error('still signed in as the master')
    const tries = [
      ['intake_list_drafts', { profileId: master.profileId }],
      ['intake_search_clients', { profileId: master.profileId, query: 'Sorcha' }],
      ['intake_create_draft', { profileId: master.profileId, templateId: 'other', mode: 'quick' }],
      ['intake_get_draft', { draftId: masterDraft }],
      ['intake_delete_draft', { draftId: masterDraft }],
    ]
    for (const [name, args] of tries) {
      const r = await h.invoke(name, args)
      if (r.ok || r.error !== REFUSED) throw new Error(`${name} answered ${r.ok ? JSON.stringify(r.value).slice(0, 120) : r.error}`)
    }
    const own = await h.invoke('intake_list_drafts', { profileId: me.profileId })
    if (!own.ok) throw new Error(`the solicitor's own drafts: ${own.error}`)
    return true
  })

  await h.step('the master, signed in again, still has the draft and may list the solicitor\'s', async () => {
    await page.getByRole('button', { name: 'Switch profile' }).click()
    await h.signInMaster()
    await openHub()
    await page.getByText('Sorcha Master-Client').first().waitFor()
    const velmor = (await h.invoke('list_profiles')).value.find((p) => !p.is_master)
    const r = await h.invoke('intake_list_drafts', { profileId: velmor.id })
    if (!r.ok) throw new Error(r.error)
    return true
  })
  h.recordPageErrors()
})
