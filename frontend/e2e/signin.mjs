#!/usr/bin/env node
// Browser test of signing in, on a fresh data folder: a profile list that
// cannot be read is said, not shown as no profiles; the master sets a PIN
// and signs in; master-only controls show for the master and not for a
// solicitor, and the back end refuses master-only work from a solicitor
// anyway; after a restart a solicitor comes back at once while the master is
// asked for the PIN again. Ends with `N passed, N failed`.
//
//   TOLLBRAE_BIN=/path/to/tollbrae node e2e/signin.mjs
import { Harness, freePort, invoke, routeUrl, waitFor } from './support/harness.mjs'

const PIN = '4826'
const h = new Harness('signin')

await h.main(async () => {
  const dataDir = h.freshDir('tollbrae-e2e-data-')
  const port = await freePort()
  let address = await h.startServer(dataDir, { port })
  const page = await h.openBrowser()
  await page.goto(address, { waitUntil: 'domcontentloaded' })
  // The firm's first-run setup is tested elsewhere; here it would cover the screens.
  await invoke(page, 'complete_onboarding', {})

  const whoHeading = page.getByRole('heading', { name: 'Who is working today?' })
  const mainNav = page.getByRole('navigation', { name: 'Main' })
  const masterCard = page.getByRole('button', { name: /^Master/ })
  const solicitorCard = page.getByRole('button', { name: /Solicitor profile/ }).first()
  const chip = page.getByTestId('profile-name')
  const session = async () => (await invoke(page, 'get_current_session')).value

  await h.check('a fresh install asks who is working, offering a solicitor and the master without a PIN yet', async () => {
    await whoHeading.waitFor()
    await solicitorCard.waitFor()
    await masterCard.getByText('Set up PIN on first use').waitFor()
    const held = await session()
    return { pass: held === null, detail: held === null ? '' : `the back end holds a session already: ${JSON.stringify(held)}` }
  })

  await h.check('a profile list that cannot be read is said in place of the cards, and "Try again" shows them', async () => {
    const route = '**/invoke/list_profiles'
    const failed = page.getByTestId('signin-profiles-read-failed')
    await page.route(route, (r) => r.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify('Database error: disk I/O error') }))
    try {
      await page.reload({ waitUntil: 'domcontentloaded' })
      await failed.getByText('The profiles could not be read: Database error: disk I/O error', { exact: true }).waitFor()
      if ((await masterCard.count()) || (await solicitorCard.count())) throw new Error('a card is offered beside the failure')
    } finally {
      await page.unroute(route)
    }
    await failed.getByRole('button', { name: 'Try again' }).click()
    await solicitorCard.waitFor()
    await masterCard.getByText('Set up PIN on first use').waitFor()
    if (await failed.count()) throw new Error('the failure is still shown beside the cards')
    return true
  })

  await h.check('the set-PIN fields take at most 12 characters: a 13th keystroke is ignored', async () => {
    await masterCard.click()
    const dialog = page.getByRole('dialog', { name: 'Set master PIN' })
    const kept = []
    for (const label of ['New PIN', 'Confirm PIN']) {
      const field = dialog.getByLabel(label)
      await field.pressSequentially('1234567890123')
      const value = await field.inputValue()
      if (value !== '123456789012') kept.push(`${label} holds "${value}"`)
    }
    await dialog.getByRole('button', { name: 'Cancel' }).click()
    await dialog.waitFor({ state: 'hidden' })
    return { pass: kept.length === 0, detail: kept.join('; ') }
  })

  await h.check('PINs that differ send nothing; a PIN the back end refuses keeps the dialog open with both fields as typed', async () => {
    const sent = []
    const watch = (r) => r.url().includes('/invoke/set_master_pin') && sent.push(r.url())
    page.on('request', watch)
    try {
      await masterCard.click()
      const dialog = page.getByRole('dialog', { name: 'Set master PIN' })
      const toast = (text) => page.locator('[data-sonner-toast]').filter({ hasText: text }).first()
      await dialog.getByLabel('New PIN').fill('1234')
      await dialog.getByLabel('Confirm PIN').fill('4321')
      await dialog.getByRole('button', { name: 'Save & continue' }).click()
      await toast('PINs do not match').waitFor()
      if (sent.length) throw new Error('differing PINs were sent')
      for (const label of ['New PIN', 'Confirm PIN']) await dialog.getByLabel(label).fill('12ab')
      await dialog.getByRole('button', { name: 'Save & continue' }).click()
      await toast('Failed to set PIN').waitFor()
      const problems = []
      const open = await dialog.isVisible()
      if (!open) problems.push('the dialog closed')
      for (const label of open ? ['New PIN', 'Confirm PIN'] : []) {
        const value = await dialog.getByLabel(label).inputValue()
        if (value !== '12ab') problems.push(`${label} holds "${value}"`)
      }
      if ((await session()) !== null) problems.push('a session was opened')
      const master = (await invoke(page, 'list_profiles')).value.find((p) => p.is_master)
      if (master?.has_pin) problems.push('a PIN was stored')
      if (open) await dialog.getByRole('button', { name: 'Cancel' }).click()
      await dialog.waitFor({ state: 'hidden' })
      // The next check waits for its own "PINs do not match".
      await toast('PINs do not match').waitFor({ state: 'detached' })
      return { pass: problems.length === 0, detail: problems.join('; ') }
    } finally {
      page.off('request', watch)
    }
  })

  await h.check('the master sets a PIN in the set-PIN dialog and lands in the application as Master', async () => {
    await masterCard.click()
    const dialog = page.getByRole('dialog', { name: 'Set master PIN' })
    await dialog.getByLabel('New PIN').fill(PIN)
    await dialog.getByLabel('Confirm PIN').fill('9999')
    await dialog.getByRole('button', { name: 'Save & continue' }).click()
    await page.locator('[data-sonner-toast]').filter({ hasText: 'PINs do not match' }).first().waitFor()
    await dialog.getByLabel('Confirm PIN').fill(PIN)
    await dialog.getByRole('button', { name: 'Save & continue' }).click()
    await mainNav.waitFor()
    await page.getByText('Master · all clients').waitFor()
    const s = await session()
    if (!s?.isMaster || s.profileId !== 'profile-master') throw new Error(`back-end session ${JSON.stringify(s)}`)
    return true
  })

  await h.check('the master sees master-only controls (fee-earner filter, fee earner in the new-client dialog, the master chosen)', async () => {
    await page.goto(routeUrl(address, '/matters'))
    await page.getByRole('heading', { name: 'Clients', level: 1 }).waitFor()
    await page.getByLabel('Fee earner').waitFor()
    await page.getByRole('button', { name: 'New client' }).first().click()
    const dialog = page.getByRole('dialog')
    await dialog.getByRole('button', { name: 'Next' }).click()
    await dialog.getByLabel('Client name').fill('Test Client')
    await dialog.getByRole('button', { name: 'Next' }).click()
    await dialog.getByLabel('Fee earner').waitFor()
    // The signed-in profile is the default fee earner, not the seeded demonstration profile.
    const chosen = await dialog.getByLabel('Fee earner').inputValue()
    await page.keyboard.press('Escape')
    await dialog.waitFor({ state: 'detached' })
    if (chosen !== 'profile-master') throw new Error(`the fee earner defaults to ${chosen}`)
    return true
  })

  await h.check('the back end accepts master-only work from the master', async () => {
    const r = await invoke(page, 'create_profile', { input: { name: 'ciara', display_name: 'Ciara Byrne' } })
    return { pass: r.ok, detail: r.ok ? '' : r.error }
  })

  await h.check('signing out ends the back-end session too', async () => {
    await page.getByRole('button', { name: 'Switch profile' }).click()
    await whoHeading.waitFor()
    const held = await session()
    return { pass: held === null, detail: held === null ? '' : `the back end still holds a session: ${JSON.stringify(held)}` }
  })

  await h.check('a solicitor signs in with one click and the back end holds that session', async () => {
    const card = page.getByRole('button', { name: /Ciara Byrne/ })
    await card.click()
    await mainNav.waitFor()
    await page.getByText('Solicitor profile').waitFor()
    const s = await session()
    const profiles = (await invoke(page, 'list_profiles')).value
    const ciara = profiles.find((p) => p.display_name === 'Ciara Byrne')
    if (!s || s.isMaster || s.profileId !== ciara?.id) throw new Error(`back-end session ${JSON.stringify(s)}`)
    return true
  })

  await h.check('a solicitor does not see master-only controls', async () => {
    await page.goto(routeUrl(address, '/matters'))
    await page.getByRole('heading', { name: 'Clients', level: 1 }).waitFor()
    await page.getByLabel('Status').waitFor()
    if (await page.getByLabel('Fee earner').count()) throw new Error('the fee-earner filter is shown')
    await page.getByRole('button', { name: 'New client' }).first().click()
    const dialog = page.getByRole('dialog')
    await dialog.getByRole('button', { name: 'Next' }).click()
    await dialog.getByLabel('Client name').fill('Test Client')
    await dialog.getByRole('button', { name: 'Next' }).click()
    await dialog.getByLabel('Short title').waitFor()
    const shown = await dialog.getByLabel('Fee earner').count()
    await page.keyboard.press('Escape')
    if (shown) throw new Error('the dialog offers a fee earner')
    return true
  })

  await h.check('the back end refuses master-only work from a solicitor anyway', async () => {
    const create = await invoke(page, 'create_profile', { input: { name: 'intruder', display_name: 'Intruder' } })
    const tools = await invoke(page, 'list_api_tokens')
    const profiles = (await invoke(page, 'list_profiles')).value
    if (create.ok) throw new Error('create_profile was accepted')
    if (!/Master access is required/.test(create.error)) throw new Error(`refused with "${create.error}"`)
    if (profiles.some((p) => p.display_name === 'Intruder')) throw new Error('the profile was written')
    return { pass: true, detail: tools.ok ? 'create_profile refused; list_api_tokens open to all' : 'create_profile and list_api_tokens refused' }
  })

  await h.check('a solicitor is signed in again at once after a restart', async () => {
    await h.stopServer()
    address = await h.startServer(dataDir, { port })
    await page.goto(address, { waitUntil: 'domcontentloaded' })
    await mainNav.waitFor()
    await waitFor(async () => (await chip.textContent()) === 'Ciara Byrne', 'the chip to name the solicitor')
    const s = await session()
    if (!s || s.isMaster) throw new Error(`back-end session ${JSON.stringify(s)}`)
    return true
  })

  await h.check('once a PIN is set the master card reads "PIN required", and its PIN field takes at most 12 characters', async () => {
    await page.getByRole('button', { name: 'Switch profile' }).click()
    await masterCard.getByText('PIN required', { exact: true }).waitFor()
    await masterCard.click()
    const dialog = page.getByRole('dialog', { name: 'Master PIN' })
    const field = dialog.getByLabel('PIN')
    await field.pressSequentially('1234567890123')
    const value = await field.inputValue()
    await dialog.getByRole('button', { name: 'Cancel' }).click()
    await dialog.waitFor({ state: 'hidden' })
    await page.getByRole('button', { name: /Ciara Byrne/ }).click()
    await mainNav.waitFor()
    return { pass: value === '123456789012', detail: value === '123456789012' ? '' : `the PIN field holds "${value}"` }
  })

  await h.check('Enter in the empty PIN field is answered "Incorrect PIN" and the dialog stays open', async () => {
    await page.getByRole('button', { name: 'Switch profile' }).click()
    await masterCard.click()
    const dialog = page.getByRole('dialog', { name: 'Master PIN' })
    await dialog.getByLabel('PIN').press('Enter')
    const toast = page.locator('[data-sonner-toast]').filter({ hasText: 'Incorrect PIN' })
    await toast.first().waitFor()
    if (!(await dialog.isVisible())) throw new Error('the dialog closed')
    if ((await session()) !== null) throw new Error('an empty PIN opened a session')
    // Back as the solicitor, with the toast gone, for the next check's own toast.
    await dialog.getByRole('button', { name: 'Cancel' }).click()
    await toast.first().waitFor({ state: 'detached' })
    await page.getByRole('button', { name: /Ciara Byrne/ }).click()
    await mainNav.waitFor()
    return true
  })

  await h.check('a wrong PIN is refused with "Incorrect PIN"; the right one signs the master in', async () => {
    await page.getByRole('button', { name: 'Switch profile' }).click()
    await masterCard.click()
    const dialog = page.getByRole('dialog', { name: 'Master PIN' })
    await dialog.getByLabel('PIN').fill('0000')
    await dialog.getByRole('button', { name: 'Unlock' }).click()
    await page.locator('[data-sonner-toast]').filter({ hasText: 'Incorrect PIN' }).first().waitFor()
    if ((await session()) !== null) throw new Error('a wrong PIN opened a session')
    await dialog.getByLabel('PIN').fill(PIN)
    await page.keyboard.press('Enter')
    await mainNav.waitFor()
    if (!(await session())?.isMaster) throw new Error('no master session')
    return true
  })

  await h.check('a reload keeps the master while the back end still holds the master session', async () => {
    await page.reload({ waitUntil: 'domcontentloaded' })
    await mainNav.waitFor()
    await page.getByText('Master · all clients').waitFor()
    return true
  })

  await h.check('after a restart the stored master session is not restored without the PIN', async () => {
    await h.stopServer()
    address = await h.startServer(dataDir, { port })
    await page.goto(address, { waitUntil: 'domcontentloaded' })
    const dialog = page.getByRole('dialog', { name: 'Master PIN' })
    await dialog.waitFor()
    if (await mainNav.isVisible()) throw new Error('the application is shown behind the PIN dialog')
    if ((await session()) !== null) throw new Error('the back end holds a session before the PIN')
    await dialog.getByLabel('PIN').fill(PIN)
    await dialog.getByRole('button', { name: 'Unlock' }).click()
    await mainNav.waitFor()
    if (!(await session())?.isMaster) throw new Error('no master session after the PIN')
    return true
  })

  h.recordPageErrors()
})
