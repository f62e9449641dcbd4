#!/usr/bin/env node
// First run in "Exploring / demo" mode: setup loads the demonstration files,
// records onboarding, says in plain words what happened, and leaves the firm
// ready to use; the next sign-in does not start setup again. A demonstration
// pack that fails to load stops setup on its last step with the reason, and
// finishing again once it loads completes it.
import { Harness, waitFor } from './support/harness.mjs'

// Loading the pack generates the demonstration firm's documents through the
// office suite: a page wait allows for it.
const h = new Harness('firstrun-demo', { totalLimitMs: 400_000, pageLimitMs: 120_000, viewport: { width: 1280, height: 900 } })

async function walkSetupInExploreMode(page, firmName) {
  const setup = page.getByTestId('first-run-setup')
  await setup.getByText('Welcome — quick setup').waitFor()
  await setup.getByLabel('Firm name').fill(firmName)
  await setup.getByTestId('onboarding-disclaimer-accept').check()
  await setup.getByRole('button', { name: 'Continue' }).click()
  await setup.getByRole('button', { name: /Exploring \/ demo/ }).click()
  await setup.getByRole('button', { name: 'Continue' }).click()
  await setup.getByText('Export folder (Word / PDF / ZIP)').waitFor()
  await setup.getByRole('button', { name: 'Continue' }).click()
  await setup.getByText('LibreOffice for Word-quality PDFs').waitFor()
  await setup.getByRole('button', { name: /Continue|Skip for now/ }).click()
  await setup.getByText('and load the demo pack.').waitFor()
  await setup.getByRole('button', { name: 'Finish setup' }).click()
  return setup
}

// The firm is named: loading the pack into its folder is asked first.
async function answerYes(page, firmName) {
  const ask = page.getByRole('dialog').filter({ hasText: 'Load the demonstration data into this firm\'s folder?' })
  await ask.getByText(`This data folder holds ${firmName}.`, { exact: false }).waitFor()
  await ask.getByRole('button', { name: 'Load demonstration data' }).click()
}

await h.main(async () => {
  const page = await h.open()
  await h.signInSolicitor('Niamh Brennan')
  const packMissing = (await h.commandsMissing(['showcase_load_pack'])).length > 0

  await h.step('finishing in demo mode completes setup and records onboarding', async () => {
    const setup = await walkSetupInExploreMode(page, 'Inver Solicitors')
    await answerYes(page, 'Inver Solicitors')
    await h.toast('Setup complete').waitFor()
    await setup.getByText('Setup saved for Inver Solicitors').waitFor()
    const status = await h.invoke('get_onboarding_status', {})
    if (!status.value?.complete) throw new Error('onboarding was not recorded')
    const text = await setup.innerText()
    if (/not found|showcase_|Setup failed/i.test(text)) throw new Error(`the setup shows a raw failure: ${text}`)
    return true
  })

  await h.step('the last panel says in plain words what became of the demonstration files', async () => {
    const panel = page.getByTestId('setup-saved')
    await panel.getByText('Demo client files are ready.', { exact: false }).waitFor()
    if (/this version/.test(await panel.innerText())) throw new Error('the panel says a feature is missing')
    return true
  })

  await h.step('the firm is ready to use: New client opens the new-client dialog on home', async () => {
    await page.getByRole('button', { name: /^New client/ }).click()
    await page.getByTestId('first-run-setup').waitFor({ state: 'hidden' })
    await page.getByRole('dialog').getByRole('heading', { name: 'New client', exact: true }).waitFor()
    await page.keyboard.press('Escape')
    if (await page.getByText(/Command \S+ not found/).count()) throw new Error('a "not found" message is on the page')
    return true
  })

  await h.step('signing in again does not start setup again', async () => {
    await page.getByRole('button', { name: 'Switch profile' }).click()
    await h.signInSolicitor('Niamh Brennan')
    await page.getByRole('navigation', { name: 'Main' }).waitFor()
    // Once the page is at rest, the onboarding status has been read and shown.
    await h.atRest()
    if (await page.getByTestId('first-run-setup').isVisible()) throw new Error('setup opened again')
    return true
  })

  if (!packMissing) {
    await h.step('the demonstration client files are on the register', async () => {
      await h.goto('/matters')
      await page.getByText('Gallagher — Will & estate planning').waitFor()
      await page.getByText('Firm admin — Time & billing showcase').waitFor()
      const s = (await h.invoke('showcase_get_status', {})).value
      if (s.demo_matter_count !== 11 || !s.demo_primary_matter_id) throw new Error(JSON.stringify(s))
      return true
    })

    await h.step('after a reset the home page offers the pack again and loads it', async () => {
      const archived = (await h.invoke('showcase_reset', {})).value
      if (archived !== 11) throw new Error(`reset archived ${archived}`)
      await h.goto('/')
      await page.reload()
      const start = page.getByTestId('start-card')
      await start.getByRole('button', { name: 'Optional: load demo pack' }).click()
      await answerYes(page, 'Inver Solicitors')
      await h.toast('Demonstration data loaded').waitFor()
      await waitFor(async () => (await page.getByTestId('figure-active-value').innerText()) === '11', 'the register to show eleven files', 10_000)
      await start.waitFor({ state: 'hidden' })
      const s = (await h.invoke('showcase_get_status', {})).value
      if (s.demo_matter_count !== 11) throw new Error(JSON.stringify(s))
      if (await page.getByText(/Command \S+ not found/).count()) throw new Error('a "not found" message is on the page')
      return true
    })
  }

  await h.step('a demonstration pack that fails stops setup on its last step with the reason, and a second try finishes', async () => {
    // A second installation whose pack load fails with a reason of its own.
    await h.stopServer()
    await h.context.close()
    h.context = null
    const p2 = await h.open()
    await p2.route('**/invoke/showcase_load_pack', (r) => r.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify('IO error: No space left on device') }))
    await h.signInSolicitor('Niamh Brennan')
    const setup = await walkSetupInExploreMode(p2, 'Quay Law')
    await answerYes(p2, 'Quay Law')
    await h.toast('IO error: No space left on device').waitFor()
    await setup.getByText('Step 5 of 5', { exact: false }).waitFor()
    const finish = setup.getByRole('button', { name: 'Finish setup' })
    await waitFor(() => finish.isEnabled(), 'Finish setup to be offered again')
    if (await h.toast('Setup complete').count()) throw new Error('setup was reported complete')
    if ((await h.invoke('get_onboarding_status', {})).value?.complete) throw new Error('onboarding was recorded after the failure')
    await p2.unroute('**/invoke/showcase_load_pack')
    await finish.click()
    await answerYes(p2, 'Quay Law')
    await h.toast('Setup complete').waitFor()
    await setup.getByText('Demo client files are ready.', { exact: false }).waitFor()
    if (!(await h.invoke('get_onboarding_status', {})).value?.complete) throw new Error('onboarding was not recorded')
    return true
  })

  await h.step('a firm name of blanks is saved as "Your firm name", and a pack that loads with warnings still completes setup, saying so', async () => {
    // A third installation, whose pack answers with two warnings.
    await h.stopServer()
    await h.context.close()
    h.context = null
    const p3 = await h.open()
    const report = { matters_created: 9, matters_updated: 0, samples_loaded: 9, firm_templates_installed: 0, demo_documents_generated: 0, errors: ['DEMO-04: the office suite is not installed', 'DEMO-07: the office suite is not installed'], matters: [] }
    await p3.route('**/invoke/showcase_load_pack', (r) => r.fulfill({ status: 200, contentType: 'application/json', body: JSON.stringify(report) }))
    await h.signInSolicitor('Niamh Brennan')
    const setup = await walkSetupInExploreMode(p3, '   ')
    await h.toast('Demo pack loaded with 2 warning(s)').waitFor()
    await h.toast('Setup complete').waitFor()
    await setup.getByText('Setup saved for Your firm name', { exact: true }).waitFor()
    if (!(await h.invoke('get_onboarding_status', {})).value?.complete) throw new Error('onboarding was not recorded')
    const name = (await h.invoke('get_settings', {})).value.firm.firm_name
    if (name !== 'Your firm name') throw new Error(`the firm name was saved as "${name}"`)
    return true
  })
  h.recordPageErrors()
})
