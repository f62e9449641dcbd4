#!/usr/bin/env node
// Settings → Demo Data on a real firm's fresh data folder: nothing is loaded,
// the tab asks before it loads into the firm's folder (naming what the load
// adds; a no writes nothing, and the back end refuses a load not confirmed),
// the master loads the demonstration pack there and reads what it made, the
// banner above every page (in the phone layout too) points back to the tab, the prompts can be turned
// off and on, the tour's main button reads "Loading…" while the files are
// refreshed, coming back to the tab reads its status afresh, and the reset archives the demonstration matters (real ones
// stay) after a question that passes axe. Each step checks the back end's own status. Ends with
// `N passed, N failed`.
//
//   TOLLBRAE_BIN=/path/to/tollbrae node e2e/demo-data.mjs
import { accessibilityFailures } from './support/axe.mjs'
import { Harness, pageAtRest, waitFor } from './support/harness.mjs'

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
  const real = await h.invoke('create_matter', { input: { title: 'Purchase of 2 Mill Lane', reference: 'DEMO-99', client_name: 'Niamh Daly', profile_id: 'profile-master', matter_type: 'residential_purchase', tool_ids: [] } })
  h.record('a real matter exists', real.ok, real.error ?? '')
  const panel = page.getByTestId('demo-data-panel')

  await h.check('the tab says nothing is loaded and passes axe', async () => {
    await h.goto('/settings?tab=demo')
    await panel.getByTestId('demo-data-status').filter({ hasText: '0 demonstration matters loaded' }).waitFor()
    if (await panel.getByTestId('demo-matters').count()) throw new Error('a matter list shows with nothing loaded')
    if (!(await panel.getByRole('button', { name: 'Remove demonstration matters' }).isDisabled())) throw new Error('removal is offered with nothing loaded')
    const failures = await accessibilityFailures(page, '[data-testid="demo-data-panel"]')
    if (failures.length) throw new Error(failures.join(' | '))
    return true
  })

  await h.check('a DEMO- matter\'s hub carries the guided demo panel, at its first step while nothing is loaded', async () => {
    await h.goto(`/matters/${real.value?.id}?tab=overview`)
    const coach = page.locator('[data-testid="demo-coach"][data-variant="panel"]')
    await coach.filter({ hasText: 'Step 1 of 11' }).filter({ hasText: 'Load the Kesterby demo pack' }).waitFor()
    // Nothing loaded yet: skipping ahead is refused in words and the step stays.
    await coach.getByRole('button', { name: 'Skip' }).click()
    await h.toast('Load the demo pack first, or hide the coach for now.').waitFor()
    if ((await coach.getAttribute('data-step')) !== 'load') throw new Error(`step ${await coach.getAttribute('data-step')}`)
    await coach.getByRole('button', { name: 'Hide coach for now' }).click()
    await coach.waitFor({ state: 'detached' })
    await page.evaluate(() => window.sessionStorage.removeItem('qbr-demo-coach'))
    await h.goto('/settings?tab=demo')
    await panel.getByTestId('demo-data-status').filter({ hasText: '0 demonstration matters loaded' }).waitFor()
    return true
  })

  await h.check('in a folder that holds the firm\'s own matter the tab asks first, naming what the load adds, and a no writes nothing', async () => {
    const before = await status()
    if (!before?.real_firm || before.real_firm.matter_count !== 1) throw new Error(`status ${JSON.stringify(before)}`)
    // The back end refuses a load nobody confirmed.
    const refused = await h.invoke('showcase_load_pack', {})
    if (refused.ok || !/^Validation error: This data folder holds .*1 matter of its own\. Loading the demonstration data adds eleven demonstration matters/.test(refused.error)) throw new Error(`unconfirmed: ${JSON.stringify(refused)}`)
    await panel.getByRole('button', { name: 'Load demonstration data' }).click()
    const ask = page.getByRole('dialog').filter({ hasText: 'Load the demonstration data into this firm\'s folder?' })
    await ask.waitFor()
    const words = await ask.innerText()
    for (const said of ['1 matter of its own', 'adds eleven demonstration matters (DEMO-01 to DEMO-11)', "the demonstration firm's templates, whose letterhead (Kesterby & Partners Solicitors) would then head this firm's letters"])
      if (!words.includes(said)) throw new Error(`the question does not say "${said}": ${words}`)
    const failures = await accessibilityFailures(page, '[role="dialog"]')
    if (failures.length) throw new Error(failures.join(' | '))
    await ask.getByRole('button', { name: 'Cancel' }).click()
    await ask.waitFor({ state: 'hidden' })
    await h.atRest()
    const after = await status()
    if (after?.demo_matter_count !== 0) throw new Error(`loaded without a yes: ${JSON.stringify(after)}`)
    await panel.getByTestId('demo-data-status').filter({ hasText: '0 demonstration matters loaded' }).waitFor()
    return true
  })

  await h.check('the pack loads there once the question is answered yes, and the tab counts what it made', async () => {
    await panel.getByRole('button', { name: 'Load demonstration data' }).click()
    await page.getByRole('dialog').getByRole('button', { name: 'Load demonstration data' }).click()
    const toast = h.toast('Demonstration data loaded')
    await toast.waitFor()
    const text = await toast.innerText()
    if (!/^Demonstration data loaded (—|with warnings:) 11 created, \d+ sample datasets loaded/.test(text)) throw new Error(text)
    await panel.getByTestId('demo-data-status').filter({ hasText: '11 demonstration matters loaded' }).waitFor()
    const listed = await panel.getByTestId('demo-matters').locator('li').allInnerTexts()
    if (listed.length !== 11 || !listed.every((t) => t.startsWith('DEMO-'))) throw new Error(`listed ${JSON.stringify(listed)}`)
    if (listed.some((t) => /[a-z]+-[a-z]+-[a-z]+/.test(t))) throw new Error(`a tool id shows instead of its name: ${listed.join(' | ')}`)
    if ((await status())?.demo_matter_count !== 11) throw new Error(`status ${JSON.stringify(await status())}`)
    return true
  })

  await h.check('with the pack loaded, opening a DEMO- hub completes the panel\'s first steps, the next follow the address, and another matter\'s hub has no panel', async () => {
    await h.goto(`/matters/${real.value?.id}?tab=overview`)
    const coach = page.locator('[data-testid="demo-coach"][data-variant="panel"]')
    await coach.filter({ hasText: 'Step 3 of 11' }).filter({ hasText: 'Tools tab — everything on this file' }).waitFor()
    await coach.getByText('Tools attached to this file. Tour opens three flagship tools next').waitFor()
    await coach.getByText('2 of 11 steps done').waitFor()
    await coach.getByRole('button', { name: 'Open Tools tab' }).click()
    await coach.filter({ hasText: 'Step 4 of 11' }).filter({ hasText: 'Contract for Sale' }).waitFor()
    if (!page.url().includes('tab=tools')) throw new Error(`at ${page.url()}`)
    // A matter whose reference is no demonstration file's has no panel.
    const other = await h.invoke('create_matter', { input: { title: 'Sale of 4 Quay Street', client_name: 'Aoife Byrne', profile_id: 'profile-master', matter_type: 'residential_sale', tool_ids: [] } })
    await h.goto(`/matters/${other.value?.id}?tab=overview`)
    await page.getByRole('heading', { name: 'Sale of 4 Quay Street' }).waitFor()
    await page.getByTestId('demo-banner').waitFor()
    await h.atRest()
    if (await page.getByTestId('demo-coach').count()) throw new Error('a panel shows on a matter that is no demonstration file')
    return true
  })

  // Refreshing the files is the tour's own work in progress: its main button
  // says so until the pack has answered, as it does while the pack loads.
  await h.check('while the demonstration files are refreshed the tour\'s main button reads "Loading…"', async () => {
    await page.evaluate(() => sessionStorage.setItem('qbr-demo-coach', JSON.stringify({ stepId: 'documents', dismissed: false, completed: ['load', 'meet', 'tools', 'tool_cfs', 'tool_rot', 'tool_sd'] })))
    await h.goto(`/matters/${real.value?.id}?tab=overview`)
    const coach = page.locator('[data-testid="demo-coach"][data-variant="panel"][data-step="documents"]')
    await coach.getByRole('button', { name: 'Open Documents (Files)' }).waitFor()
    const held = []
    const hold = (route) => { held.push(route) }
    await page.route('**/invoke/showcase_load_pack', hold)
    try {
      await coach.getByRole('button', { name: 'Refresh demo files' }).click()
      // A firm's own folder may be asked about first.
      const question = page.getByRole('dialog').getByRole('button', { name: 'Load demonstration data' })
      await waitFor(async () => {
        if (held.length === 0 && (await question.count())) await question.click()
        return held.length === 1
      }, 'the refresh to reach the back end')
      await coach.getByRole('button', { name: 'Loading…' }).waitFor()
      const refreshing = await coach.getByRole('button', { name: 'Refresh demo files' }).isDisabled()
      await held[0].continue()
      await coach.getByRole('button', { name: 'Open Documents (Files)' }).waitFor()
      return { pass: refreshing, detail: 'Refresh demo files stayed usable while it ran' }
    } finally {
      await page.unroute('**/invoke/showcase_load_pack', hold).catch(() => {})
      for (const r of held) await r.continue().catch(() => {})
    }
  })

  await h.check('a contract workspace open under the tour shows the contract the refreshed demonstration files stored', async () => {
    const loaded = await h.invoke('showcase_load_pack', { confirmRealFirm: true })
    if (!loaded.ok) throw new Error(loaded.error)
    const matterId = loaded.value.matters.find((m) => m.reference === 'DEMO-01')?.matter_id
    const contract = async () => (await h.invoke('cfs_get_matter', { matterId })).value.data
    const sample = (await contract()).property.address
    // Changed since the pack stored it (another window's save).
    const changed = await h.invoke('cfs_save_matter', { matterId, data: { ...(await contract()), property: { ...(await contract()).property, address: '1 Hand Edited Lane' } } })
    if (!changed.ok) throw new Error(changed.error)
    await page.evaluate(() => sessionStorage.setItem('qbr-demo-coach', JSON.stringify({ stepId: 'documents', dismissed: false, completed: ['load', 'meet', 'tools', 'tool_cfs', 'tool_rot', 'tool_sd'] })))
    await h.goto(`/matters/${matterId}/form?tool=contract-for-sale`)
    await page.getByRole('tab', { name: 'Property', exact: true }).click()
    const address = page.getByLabel('Property address', { exact: true })
    await waitFor(async () => (await address.inputValue()) === '1 Hand Edited Lane', 'the changed address shown')
    const coach = page.locator('[data-testid="demo-coach"][data-variant="panel"][data-step="documents"]')
    await coach.getByRole('button', { name: 'Refresh demo files' }).click()
    const question = page.getByRole('dialog').getByRole('button', { name: 'Load demonstration data' })
    await waitFor(async () => {
      if (await question.count()) await question.click()
      return (await contract()).property.address === sample
    }, 'the refresh to store the sample contract again')
    let seen = ''
    await waitFor(async () => (seen = await address.inputValue()) === sample, () => `the stored address shown (shown: "${seen}")`)
    await pageAtRest(page)
    if ((await contract()).property.address !== sample) throw new Error('the workspace saved the address it showed before over the refreshed one')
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

  await h.check('the banner shows in the phone layout too, fitting the screen', async () => {
    await page.setViewportSize({ width: 390, height: 844 })
    await h.goto('/matters')
    await page.getByRole('navigation', { name: 'Bottom' }).waitFor()
    const banner = page.getByTestId('demo-banner')
    await banner.waitFor()
    await banner.getByRole('button', { name: 'Turn off demo prompts' }).waitFor()
    const box = await banner.boundingBox()
    const found = await accessibilityFailures(page, '[data-testid="demo-banner"]')
    await page.setViewportSize({ width: 1280, height: 800 })
    await h.goto('/settings?tab=demo')
    const fits = box !== null && box.x >= 0 && box.x + box.width <= 390
    return { pass: fits && found.length === 0, detail: `${JSON.stringify(box)} ${found.join(' | ')}` }
  })

  await h.check('the demonstration prompts turn off and on', async () => {
    const prompts = panel.getByRole('switch', { name: 'Show demo banner and guided coach' })
    await prompts.click()
    await h.toast('Demo prompts hidden').waitFor()
    await page.getByTestId('demo-banner').waitFor({ state: 'detached' })
    await waitFor(async () => (await h.invoke('get_settings')).value?.demo?.hide_demo_ui === true, 'the choice to be stored')
    await prompts.click()
    await page.getByTestId('demo-banner').waitFor()
    return true
  })

  await h.check('coming back to the tab reads the status afresh, however recent the last read', async () => {
    const first = (await status())?.matters?.[0]
    if (!first) throw new Error(`status ${JSON.stringify(await status())}`)
    // A read just made, so the page's last answer is still fresh on return.
    await panel.getByRole('button', { name: 'Refresh status' }).click()
    await panel.getByTestId('demo-data-status').filter({ hasText: '11 demonstration matters loaded' }).waitFor()
    await page.getByRole('tab', { name: 'Appearance' }).click()
    await panel.waitFor({ state: 'detached' })
    // Renamed behind the page's back, as another window would.
    const renamed = await h.invoke('update_matter', { input: { id: first.matter_id, title: `${first.title} (renamed)` } })
    if (!renamed.ok) throw new Error(renamed.error)
    await page.getByRole('tab', { name: 'Demo Data' }).click()
    await panel.getByTestId('demo-matters').filter({ hasText: `${first.title} (renamed)` }).waitFor()
    return true
  })

  await h.check('the reset, asked in a question that passes axe, archives the demonstration matters and keeps the real one', async () => {
    await panel.getByRole('button', { name: 'Remove demonstration matters' }).click()
    const dialog = page.getByRole('dialog', { name: 'Remove demonstration matters?' })
    await dialog.waitFor()
    // The confirmation names the matters the back end marks, not every "DEMO-" reference.
    const named = await dialog.getByTestId('demo-reset-matters').locator('li').allInnerTexts()
    if (named.length !== 11 || !named.every((t) => /^DEMO-\d\d — /.test(t))) throw new Error(`named ${JSON.stringify(named)}`)
    if (named.some((t) => t.includes('Purchase of 2 Mill Lane') || t.includes('DEMO-99'))) throw new Error('the real DEMO-99 matter is named')
    // The list of eleven scrolls: a keyboard reaches it, and axe finds nothing in the question.
    const failures = await accessibilityFailures(page, '[role="dialog"]')
    if (failures.length) throw new Error(failures.join(' | '))
    await dialog.getByRole('button', { name: 'Remove demonstration matters' }).click()
    await h.toast('Removed 11 demonstration matters').waitFor()
    await panel.getByTestId('demo-data-status').filter({ hasText: '0 demonstration matters loaded' }).waitFor()
    if ((await status())?.demo_matter_count !== 0) throw new Error(`status ${JSON.stringify(await status())}`)
    const kept = await h.invoke('get_matter', { id: real.value?.id })
    if (!kept.ok || kept.value?.status === 'archived') throw new Error(`the real matter: ${kept.error ?? kept.value?.status}`)
    return true
  })

  h.recordPageErrors()
})
