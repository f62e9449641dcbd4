#!/usr/bin/env node
// Browser test of the matter screens: starts `tollbrae --serve` on a fresh
// data folder, signs in, creates a matter through the new-client dialog, finds
// it in the client list, opens its hub, changes a detail and checks that the
// change survives a reload. Steps whose back-end commands are missing are
// skipped with the reason printed (a skip is neither a pass nor a failure).
// Exits 0 when every check passed, 1 otherwise; never runs longer than two
// minutes. Ends with `N passed, N failed`.
//
//   npm run e2e:matters                    uses <repo>/build/tollbrae
//   TOLLBRAE_BIN=/path npm run e2e:matters uses another build
//   CHROMIUM_BIN=/path                     uses another Chromium
import { Harness, openMenuItems, routeUrl } from './support/harness.mjs'

const h = new Harness('matters', { totalLimitMs: 120_000, pageLimitMs: 30_000 })

await h.main(async () => {
  const dataDir = h.freshDir('tollbrae-e2e-data-')
  const address = await h.startServer(dataDir)
  h.record('server prints its page address', true)
  const page = await h.openBrowser({ width: 1280, height: 800 })

  const response = await page.goto(address, { waitUntil: 'domcontentloaded' })
  h.record('page loads', response?.ok() === true, `HTTP ${response?.status()}`)

  const needed = ['list_profiles', 'get_settings', 'get_branding', 'list_matters', 'create_matter', 'create_client', 'get_matter', 'get_matter_hub', 'update_matter']
  const missing = await h.commandsMissing(needed)
  if (missing.length) h.log(`back end lacks: ${missing.join(', ')}`)

  // The firm's first-run setup is tested on its own; here it would cover the screens.
  if (!(await h.commandsMissing(['complete_onboarding'])).length) await h.invoke('complete_onboarding', {})

  const signedIn = await h.signInIfAsked()
  if (!signedIn.ok) {
    h.skip('sign in', signedIn.reason)
    h.skip('create, list, open and edit a matter', 'no one can sign in')
    h.recordPageErrors()
    return
  }
  h.record('signed in as a solicitor profile', true)

  await page.goto(routeUrl(address, '/matters'))
  await page.getByRole('heading', { name: 'Clients', level: 1 }).waitFor()
  h.record('client list opens', true)

  const createMissing = ['create_matter', 'create_client', 'list_matters', 'get_matter'].filter((c) => missing.includes(c))
  if (createMissing.length) {
    h.skip('create a matter through the dialog', `back end lacks ${createMissing.join(', ')}`)
  } else {
    const title = `E2E purchase ${Date.now()}`
    await page.getByRole('button', { name: 'New client' }).first().click()
    const dialog = page.getByRole('dialog')
    await dialog.getByRole('heading', { name: 'New client', exact: true }).waitFor()
    await h.check('the dialog says what each mode does and Cancel closes it', async () => {
      await dialog.getByText('Open a file in under a minute — type, client, reference.').waitFor()
      await dialog.getByRole('button', { name: 'Advanced' }).click()
      await dialog.getByText('Advanced intake with conflict check and AML/KYC steps.').waitFor()
      await dialog.getByRole('button', { name: 'Cancel' }).click()
      await dialog.waitFor({ state: 'hidden' })
      // Opened again, it starts afresh in simple mode.
      await page.getByRole('button', { name: 'New client' }).first().click()
      await dialog.getByText('Open a file in under a minute — type, client, reference.').waitFor()
      return true
    })
    await dialog.getByLabel('File type').selectOption('residential_purchase')
    await dialog.getByRole('button', { name: 'Next' }).click()
    await dialog.getByLabel('Client name').fill('Aoife Murphy')
    await dialog.getByRole('button', { name: 'Next' }).click()
    await dialog.getByLabel('Short title').fill(title)
    await dialog.getByRole('button', { name: 'Next' }).click()
    await dialog.getByRole('button', { name: 'Create matter' }).click()
    try {
      await page.waitForURL(/#\/matters\/[^/?]+\?tab=overview&setup=1/)
      h.record('the dialog creates the matter and opens its hub', true)
    } catch {
      const toasts = await page.locator('[data-sonner-toast]').allInnerTexts().catch(() => [])
      h.record('the dialog creates the matter and opens its hub', false, toasts.join(' / '))
      return
    }
    const hubUrl = page.url()
    await page.getByRole('heading', { name: title, level: 1 }).waitFor()

    await page.goto(routeUrl(address, '/matters'))
    const row = page.getByTestId('matter-row').filter({ hasText: title })
    try {
      await row.first().waitFor()
      h.record('the new matter is in the client list', true)
    } catch (err) {
      h.record('the new matter is in the client list', false, err.message.split('\n')[0])
    }

    // The register's own row action is the case export (the hand-off is the
    // hub's): named so, it writes the case package and says so.
    await h.check('a row\'s Export case writes the case package, not a hand-off, and says so', async () => {
      await row.first().getByRole('button', { name: 'Actions' }).click()
      const items = await openMenuItems(page)
      if (!items.includes('Export case') || items.some((t) => /handoff/i.test(t))) {
        await page.keyboard.press('Escape')
        throw new Error(`actions: ${items.join(', ')}`)
      }
      const written = page.waitForResponse((r) => r.url().includes('/invoke/export_matter') && r.status() === 200)
      written.catch(() => {})
      const [d] = await Promise.all([page.waitForEvent('download'), page.getByRole('menuitem', { name: 'Export case' }).click()])
      await h.toast('Case exported').waitFor()
      const response = await written
      if (!response.url().endsWith('/invoke/export_matter')) throw new Error(`called ${response.url()}`)
      const target = await response.json()
      if (!/^matter-.+\.zip$/.test(d.suggestedFilename()) || !target.endsWith(d.suggestedFilename())) throw new Error(`downloaded ${d.suggestedFilename()} for ${target}`)
      return true
    })

    // A refused archive is no archive: the question stays open for another
    // try, the case stays listed, and the reason is told.
    await h.check('a refused archive keeps the question open and the case listed, and says why', async () => {
      await page.route('**/invoke/update_matter', (r) => r.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify('Database error: database is locked') }))
      try {
        await row.first().getByRole('button', { name: 'Actions' }).click()
        await page.getByRole('menuitem', { name: 'Archive' }).click()
        const question = page.getByRole('dialog', { name: 'Archive case?' })
        await question.getByRole('button', { name: 'Archive' }).click()
        await h.toast('Failed to archive case').filter({ hasText: 'Database error: database is locked' }).waitFor()
        // Its buttons come back once the answer is in; the question is still there.
        await question.getByRole('button', { name: 'Archive' }).and(page.locator(':enabled')).waitFor()
        await row.first().waitFor()
        await question.getByRole('button', { name: 'Cancel' }).click()
        await question.waitFor({ state: 'detached' })
        return true
      } finally {
        await page.unroute('**/invoke/update_matter')
      }
    })

    await row.first().click()
    await page.waitForURL(/#\/matters\/[^/?]+$/)
    h.record('clicking the row opens the hub', true)

    const hubMissing = ['get_matter_hub', 'update_matter'].filter((c) => missing.includes(c))
    if (hubMissing.length) {
      h.skip('change a detail and keep it after reload', `back end lacks ${hubMissing.join(', ')}`)
    } else {
      await page.getByRole('tab', { name: 'More details' }).click()
      const subject = page.getByLabel('Subject')
      await subject.fill('Purchase of 12 Main Street')
      await subject.press('Tab')
      await page.locator('[data-sonner-toast]').filter({ hasText: 'Saved' }).first().waitFor()
      await page.reload({ waitUntil: 'domcontentloaded' })
      await page.getByRole('tab', { name: 'More details' }).click()
      const kept = await page.getByLabel('Subject').inputValue()
      h.record('a changed detail is kept after reload', kept === 'Purchase of 12 Main Street', `got "${kept}"`)
    }
    h.log(`hub was ${hubUrl.replace(/\?.*/, '')}`)
  }

  await h.shot('matters-1280x800')
  await page.setViewportSize({ width: 390, height: 844 })
  await page.goto(routeUrl(address, '/matters'))
  await page.getByRole('navigation', { name: 'Bottom' }).waitFor()
  h.record('phone width shows the bottom navigation', true)
  await h.check('at phone width the register is a list of cards whose actions are Open, Duplicate, Export and Delete', async () => {
    const { axeViolations } = await import('./support/axe.mjs')
    const card = page.getByRole('article').first()
    await card.waitFor()
    if (await page.locator('table').count()) throw new Error('a table shows at phone width')
    await card.getByRole('button', { name: 'Case actions' }).click()
    const items = await openMenuItems(page)
    await page.keyboard.press('Escape')
    const found = await axeViolations(page, 'main')
    const problems = []
    if (JSON.stringify(items) !== JSON.stringify(['Open', 'Duplicate', 'Export', 'Delete'])) problems.push(`actions: ${items.join(', ')}`)
    problems.push(...found)
    return { pass: problems.length === 0, detail: problems.join(' | ') }
  })
  // A phone keeps the register to reading: no imports and no new file from the
  // header, and the frame mounts no new-file dialog, so the empty list's
  // "New client" opens nothing.
  await h.check('at phone width the register has no header actions, and its empty list\'s New client opens nothing', async () => {
    await page.getByRole('article').first().waitFor()
    const problems = []
    for (const name of ['Import handoff', 'Import web intake', 'New client']) {
      if (await page.getByRole('button', { name, exact: true }).count()) problems.push(`"${name}" is offered`)
    }
    await page.getByRole('searchbox').fill('no such case anywhere')
    const empty = page.getByRole('heading', { name: 'Create your first case' })
    await empty.waitFor()
    await empty.locator('..').getByRole('button', { name: 'New client', exact: true }).click()
    await h.atRest('the page to settle after New client')
    if (await page.getByRole('dialog').count()) {
      problems.push('a dialog opened')
      await page.keyboard.press('Escape')
    }
    await page.getByRole('searchbox').fill('')
    return { pass: problems.length === 0, detail: problems.join('; ') }
  })
  await h.shot('matters-390x844')
  h.recordPageErrors()
})
