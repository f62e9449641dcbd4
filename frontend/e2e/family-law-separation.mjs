#!/usr/bin/env node
// Browser test of the family law separation tool on a fresh data folder: it
// is off until switched on in the settings' tools tab; a family law matter's
// workspace opens; the wizard refuses "Continue" without the applicant's name
// and moves on once name and address are given; the family home is added on
// the assets tab and the planning tab's calculators sum it; the export tab
// writes the consent order as a PDF into the matter's folder and saves the
// ZIP package. Every screen is checked with axe. Ends with `N passed, N failed`.
//
//   TOLLBRAE_BIN=/path/to/tollbrae node e2e/family-law-separation.mjs
import { existsSync } from 'node:fs'
import path from 'node:path'
import { axeViolations } from './support/axe.mjs'
import { Harness, waitFor } from './support/harness.mjs'

const h = new Harness('family-law-separation', { totalLimitMs: 240_000, pageLimitMs: 20_000 })
const TOOL = 'family-law-separation'

await h.main(async () => {
  const page = await h.open()
  await h.skipFirstRun()
  await h.signInMaster()
  const missing = await h.commandsMissing(['fls_get_detail', 'fls_save_detail', 'fls_export_court_document', 'fls_export_bundle'])
  if (missing.length) {
    h.skip('family law', `the back end lacks ${missing.join(', ')}`)
    return
  }

  await h.check('the tool is off by default and is switched on in the settings', async () => {
    const before = (await h.invoke('get_settings', {})).value
    if (before.tools?.enabled?.[TOOL]) throw new Error('the tool is on before anyone switched it on')
    await h.goto('/settings?tab=tools')
    const toggle = page.getByRole('switch', { name: /Family Law \(coming soon\)/ })
    await toggle.waitFor()
    if ((await toggle.getAttribute('aria-checked')) !== 'false') throw new Error('the switch shows the tool on before anyone switched it on')
    await toggle.click()
    await waitFor(async () => (await h.invoke('get_settings', {})).value.tools?.enabled?.[TOOL] === true, 'the switch to be saved', 15_000)
    return true
  })
  // The page reads the settings when it starts.
  await page.reload()
  await h.signInIfAsked()

  const me = (await h.invoke('get_current_session')).value
  const created = await h.invoke('create_matter', {
    input: { title: 'Tessary separation', reference: 'FL-1', profile_id: me?.profileId, matter_type: 'family_law', tool_ids: [TOOL], primary_tool_id: TOOL },
  })
  h.record('a family law matter exists', created.ok, created.error ?? '')
  const matterId = created.value?.id
  const stored = async () => (await h.invoke('fls_get_detail', { matterId })).value

  const workspace = page.getByTestId('wd-workspace')
  const tab = (name) => workspace.getByRole('navigation', { name: 'Tool sections' }).getByRole('link', { name, exact: true })
  const noAxeFailures = async (where) => {
    const failures = await axeViolations(page, '[data-testid="wd-workspace"]')
    if (failures.length) throw new Error(`axe on ${where}: ${failures.join(' | ')}`)
  }

  await h.check('the matter opens the separation record\'s workspace', async () => {
    await h.goto(`/matters/${matterId}/overview?tool=${TOOL}`)
    await workspace.getByTestId('wd-overview').waitFor()
    await workspace.getByText('drafting separation agreements and consent orders', { exact: false }).first().waitFor()
    await noAxeFailures('the overview')
    return true
  })

  await h.check('the wizard refuses "Continue" without a name and moves on with name and address', async () => {
    await tab('Wizard').click()
    await workspace.getByTestId('wd-wizard').waitFor()
    await workspace.getByRole('button', { name: 'Continue' }).click()
    await workspace.getByText('Step 1 of 8').waitFor()
    await workspace.getByLabel('Full name').fill('Ellen Tierney')
    await workspace.getByLabel('Address').fill('8 Birch Lane, Clontarf, Dublin 3')
    await workspace.getByRole('button', { name: 'Continue' }).click()
    await workspace.getByText('Step 2 of 8').waitFor()
    await waitFor(async () => (await stored()).wizard_state.completed_steps.includes('testator'), 'the step to be stored', 15_000)
    if ((await stored()).testator.full_name !== 'Ellen Tierney') throw new Error('the name is not stored')
    await noAxeFailures('the wizard')
    return true
  })

  await h.check('the family home is added on the assets tab', async () => {
    await tab('Assets').click()
    await workspace.getByRole('button', { name: 'Add asset' }).click()
    await workspace.getByLabel('Description').fill('Family home')
    await workspace.getByLabel('Estimated value (€)').fill('350,000')
    await workspace.getByTestId('wd-assets-total').filter({ hasText: '€350,000.00' }).waitFor()
    await waitFor(async () => (await stored()).assets[0]?.estimated_value === 350000, 'the asset to be stored', 15_000)
    await noAxeFailures('the assets tab')
    return true
  })

  await h.check('the planning tab\'s calculators sum the property', async () => {
    await tab('Planning').click()
    await workspace.getByTestId('wd-summary-total-assets').filter({ hasText: '€350,000.00' }).waitFor()
    await workspace.getByTestId('wd-cat').getByText('Estate value: €350,000.00').waitFor()
    await noAxeFailures('the planning tab')
    return true
  })

  await h.check('the export tab writes the consent order as a PDF into the matter\'s folder', async () => {
    await tab('Export').click()
    await workspace.getByTestId('fls-court-documents').waitFor()
    await workspace.getByRole('button', { name: 'Consent order — PDF' }).click()
    const toast = h.toast('Consent order PDF saved to ')
    await toast.waitFor()
    const file = (await toast.innerText()).split('saved to ')[1]?.trim()
    if (!file || path.basename(file) !== 'Consent_Order.pdf' || !existsSync(file)) throw new Error(`no consent order at ${file}`)
    if (!path.basename(path.dirname(file)).startsWith(`family-law-separation_Tessary_separation_`)) throw new Error(`written to ${file}`)
    await noAxeFailures('the export tab')
    return true
  })

  await h.check('"Download ZIP bundle" saves the package and says where', async () => {
    await workspace.getByRole('button', { name: 'Download ZIP bundle' }).click()
    const toast = h.toast('ZIP saved to ')
    await toast.waitFor()
    const file = (await toast.innerText()).split('ZIP saved to ')[1]?.trim()
    if (!file?.endsWith('FamilyLawSeparation_Export.zip') || !existsSync(file)) throw new Error(`no ZIP at ${file}`)
    return true
  })

  await h.check('the tool page and the settings page show', async () => {
    // The tool page is the release notice: no cases listed, even this one,
    // and the shared tools a family matter can use today.
    await h.goto(`/tools/${TOOL}`)
    const landing = page.getByTestId('fls-landing')
    await landing.getByRole('heading', { name: 'Coming soon', exact: true }).waitFor()
    await landing.getByText('Family matters still work with the shared practice tools below.').waitFor()
    if (await landing.getByText('Tessary separation').count()) throw new Error('the tool page lists a case')
    const hub = await axeViolations(page, '[data-testid="fls-landing"]')
    if (hub.length) throw new Error(`axe on the tool page: ${hub.join(' | ')}`)
    await landing.getByRole('button', { name: 'Letters & Notices', exact: true }).click()
    await waitFor(async () => page.url().includes('/tools/letters-notices'), 'the letters tool page', 10_000)
    await h.goto(`/${TOOL}/settings`)
    await page.getByTestId('wd-settings').getByText('Family Law settings').waitFor()
    const found = await axeViolations(page, '[data-testid="wd-settings"]')
    if (found.length) throw new Error(`axe on the settings page: ${found.join(' | ')}`)
    return true
  })

  h.recordPageErrors()
})
