#!/usr/bin/env node
// Browser test of the statutory declarations tool's settings page on a fresh
// data folder: a solicitor saves the jurat and the disclaimer (an emptied
// jurat comes back as the default sentence) and cannot lift the archive
// restriction; the master can. Each step checks the back end too. Ends with
// `N passed, N failed`.
//
//   TOLLBRAE_BIN=/path/to/tollbrae node e2e/statutory-declarations.mjs
import { Harness } from './support/harness.mjs'

const h = new Harness('statutory-declarations', { totalLimitMs: 180_000 })
const TOOL = 'statutory-declarations'
const DEFAULT_JURAT = 'Declared before me by the above-named declarant who is personally known to me.'

await h.main(async () => {
  const page = await h.open()
  await h.skipFirstRun()
  await h.signInSolicitor()
  const missing = await h.commandsMissing(['sda_get_settings', 'sda_save_settings'])
  if (missing.length) {
    h.skip('statutory declarations', `the back end lacks ${missing.join(', ')}`)
    return
  }
  const settings = page.getByTestId('sda-settings')
  const stored = async () => (await h.invoke('sda_get_settings')).value

  await h.check('the settings page saves the jurat and the disclaimer', async () => {
    await h.goto(`/${TOOL}/settings`)
    await settings.waitFor()
    const jurat = settings.getByLabel('Default jurat text')
    if ((await jurat.inputValue()) !== DEFAULT_JURAT) throw new Error(`jurat ${await jurat.inputValue()}`)
    await jurat.fill('Declared before me at Galway.')
    await settings.getByLabel('Disclaimer text').fill('Review every declaration before it is sworn.')
    await settings.getByText('Review every declaration before it is sworn.').first().waitFor()
    await settings.getByRole('switch', { name: 'Auto-attach to new cases' }).click()
    await settings.getByRole('button', { name: 'Save settings' }).click()
    await h.toast('Settings saved').waitFor()
    const s = await stored()
    if (s.default_jurat_text !== 'Declared before me at Galway.' || s.disclaimer_text !== 'Review every declaration before it is sworn.' || s.auto_attach_to_new_matters !== false)
      throw new Error(JSON.stringify(s))
    await h.shot('sda-settings')
  })

  await h.check('an emptied jurat reads back as the default sentence', async () => {
    const jurat = settings.getByLabel('Default jurat text')
    await jurat.fill('')
    await settings.getByRole('button', { name: 'Save settings' }).click()
    await h.toast('Settings saved').waitFor()
    await page.waitForFunction((text) => document.querySelector('#sda-s-jurat')?.value === text, DEFAULT_JURAT)
    if ((await stored()).default_jurat_text !== DEFAULT_JURAT) throw new Error('the jurat did not fall back')
  })

  await h.check('a solicitor cannot lift the archive restriction, the master can', async () => {
    const sw = settings.getByRole('switch', { name: 'Restrict archive by profile' })
    if (!(await sw.isDisabled())) throw new Error('a solicitor may flip the restriction')
    const s = await stored()
    const refused = await h.invoke('sda_save_settings', { settings: { ...s, restrict_archive_by_profile: false } })
    if (refused.ok || !/Master access is required/.test(refused.error ?? '')) throw new Error(JSON.stringify(refused))
    await page.getByRole('button', { name: 'Switch profile' }).click()
    await h.signInMaster()
    await h.goto(`/${TOOL}/settings`)
    await settings.getByRole('switch', { name: 'Restrict archive by profile' }).click()
    await settings.getByRole('button', { name: 'Save settings' }).click()
    await h.toast('Settings saved').waitFor()
    if ((await stored()).restrict_archive_by_profile !== false) throw new Error('the restriction was not lifted')
  })

  h.recordPageErrors()
})
