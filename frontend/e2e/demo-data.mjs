#!/usr/bin/env node
// Settings → Demo Data on a real firm's fresh data folder: nothing is loaded,
// the master loads the demonstration pack there and reads what it made, the
// banner above every page points back to the tab, the prompts can be turned
// off and on, and the reset archives the demonstration matters (real ones
// stay). Each step checks the back end's own status. Ends with
// `N passed, N failed`.
//
//   TOLLBRAE_BIN=/path/to/tollbrae node e2e/demo-data.mjs
import { accessibilityFailures } from './support/axe.mjs'
import { Harness, waitFor } from './support/harness.mjs'

// Loading the pack generates documents through the office suite: a page wait allows for it.
const h = new Harness('demo-data', { totalLimitMs: 400_000, pageLimitMs: 120_000 })

await h.main(async () => {
  const page = await h.open()
  await h.skipFirstRun()
  await h.signInMaster()
  const missing = await h.commandsMissing(['showcase_load_pack', 'showcase_get_status', 'showcase_reset'])
  if (missing.length) {
    h.skip('demo data', `the back end lacks ${missing.join(', ')}`)
    return
  }
  const status = async () => (await h.invoke('showcase_get_status')).value
  const real = await h.invoke('create_matter', { input: { title: 'Purchase of 2 Mill Lane', client_name: 'Niamh Daly', profile_id: 'profile-master', matter_type: 'residential_purchase', tool_ids: [] } })
  h.record('a real matter exists', real.ok, real.error ?? '')
  const panel = page.getByTestId('demo-data-panel')

  await h.check('the tab says nothing is loaded and passes axe', async () => {
    await h.goto('/settings?tab=demo')
    await panel.getByTestId('demo-data-status').filter({ hasText: 'No demonstration data is loaded.' }).waitFor()
    const failures = await accessibilityFailures(page, '[data-testid="demo-data-panel"]')
    if (failures.length) throw new Error(failures.join(' | '))
    return true
  })

  await h.check('the pack loads there and the tab counts what it made', async () => {
    await panel.getByRole('button', { name: 'Load the demonstration pack' }).click()
    const toast = h.toast('Demonstration pack loaded')
    await toast.waitFor({ timeout: 60_000 })
    const text = await toast.innerText()
    if (!text.includes('11 matters created')) throw new Error(text)
    await panel.getByTestId('demo-data-status').filter({ hasText: '11 demonstration matters loaded' }).waitFor()
    if ((await status())?.demo_matter_count !== 11) throw new Error(`status ${JSON.stringify(await status())}`)
    return true
  })

  await h.check('the banner points to Settings → Demo Data', async () => {
    await h.goto('/matters')
    const banner = page.getByTestId('demo-banner')
    await banner.waitFor()
    await banner.getByRole('link', { name: 'Settings → Demo Data' }).click()
    await panel.getByTestId('demo-data-status').filter({ hasText: '11 demonstration matters loaded' }).waitFor()
    return true
  })

  await h.check('the demonstration prompts turn off and on', async () => {
    const prompts = panel.getByRole('switch', { name: 'Show demonstration prompts' })
    await prompts.click()
    await page.getByTestId('demo-banner').waitFor({ state: 'detached' })
    await waitFor(async () => (await h.invoke('get_settings')).value?.demo?.hide_demo_ui === true, 'the choice to be stored')
    await prompts.click()
    await page.getByTestId('demo-banner').waitFor()
    return true
  })

  await h.check('the reset archives the demonstration matters and keeps the real one', async () => {
    await panel.getByRole('button', { name: 'Reset demonstration data' }).click()
    await panel.getByRole('button', { name: 'Archive demonstration matters' }).click()
    await h.toast('Demonstration data reset: 11 matters archived').waitFor({ timeout: 30_000 })
    await panel.getByTestId('demo-data-status').filter({ hasText: 'No demonstration data is loaded.' }).waitFor()
    if ((await status())?.demo_matter_count !== 0) throw new Error(`status ${JSON.stringify(await status())}`)
    const kept = await h.invoke('get_matter', { id: real.value?.id })
    if (!kept.ok || kept.value?.status === 'archived') throw new Error(`the real matter: ${kept.error ?? kept.value?.status}`)
    return true
  })

  h.recordPageErrors()
})
