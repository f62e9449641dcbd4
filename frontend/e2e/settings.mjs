#!/usr/bin/env node
// Settings: the master changes the firm name, the accent colour and the theme (the
// theme kept locally paints only until the stored one arrives), has a
// file that only calls itself a PNG refused in the back end's words, uploads
// a logo and sees the letterhead preview, reloads and finds them kept, switches
// a tool off and sees it leave the tools page; an export folder or a footer
// the back end refuses is shown in its words and kept as typed; a solicitor
// cannot switch tools, yet saves the firm details over a short tool map.
// Along the way: the update card, the office suite's card, an emptied export
// folder, the always-on diary row, an accent applied once its save answers.
import { writeFileSync } from 'node:fs'
import path from 'node:path'
import { expectDebounced, Harness, usePageClock, waitFor, watchCalls, whilePageClockHeld, withAnswerHeld } from './support/harness.mjs'

const h = new Harness('settings', { totalLimitMs: 240_000, pageLimitMs: 20_000, viewport: { width: 1280, height: 900 } })
// A 2x2 PNG, navy and white squares (a whole file: its checksums hold, as a logo's must).
const PNG = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAE0lEQVR42mOQs4r///8/AxADWQAzZAdpirDqEwAAAABJRU5ErkJggg==', 'base64')

await h.main(async () => {
  const page = await h.open()
  await h.skipFirstRun()
  await h.signInMaster()
  await h.goto('/settings')
  await h.step('the settings page opens on Firm Details', async () => {
    await page.getByRole('heading', { name: 'Settings', level: 1 }).waitFor()
    return true
  })

  // While the firm names no export folder, the field and the line under it
  // name where exports go as the back end answers it (the user's own
  // Documents/Tollbrae/Exports), not the words shown before the answer.
  await h.check('with no export folder set, the field and "Default when empty" name the user\'s own Documents/Tollbrae/Exports', async () => {
    const answer = (await h.invoke('get_default_exports_path', {})).value
    const field = page.locator('#export_folder')
    await field.waitFor()
    const line = page.getByText(/^Default when empty: /)
    await waitFor(async () => (await line.innerText()) === `Default when empty: ${answer}`, 'the line to name the folder answered')
    const placeholder = await field.getAttribute('placeholder')
    const problems = []
    if (typeof answer !== 'string' || !path.isAbsolute(answer) || !answer.endsWith(path.join('Documents', 'Tollbrae', 'Exports'))) problems.push(`the back end answered ${JSON.stringify(answer)}`)
    if (placeholder !== answer) problems.push(`the field's placeholder reads "${placeholder}"`)
    if ((await field.inputValue()) !== '') problems.push(`the field holds "${await field.inputValue()}"`)
    return { pass: problems.length === 0, detail: problems.join(' | ') }
  })

  // A default folder the back end could not work out (no home folder known,
  // say) is not named as the usual place: the line gives the reason.
  await h.step('a default export folder that cannot be read is not named, and the line gives the reason', async () => {
    const reason = 'Validation error: Export folder has no default: no home folder is known'
    await page.route('**/invoke/get_default_exports_path', (route) =>
      route.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify(reason) }))
    try {
      await page.reload()
      const line = page.getByTestId('default-exports')
      // The page's failure words leave out the kind of error.
      const want = 'Default when empty: the folder could not be read (Export folder has no default: no home folder is known)'
      await waitFor(async () => (await line.innerText()) === want, () => `the line to read "${want}"`)
        .catch(async (e) => { throw new Error(`${e.message}; it reads "${await line.innerText()}"`) })
    } finally {
      await page.unroute('**/invoke/get_default_exports_path')
      await page.reload()
    }
    const answer = (await h.invoke('get_default_exports_path', {})).value
    await page.getByTestId('default-exports').filter({ hasText: `Default when empty: ${answer}` }).waitFor()
    return true
  })

  // The office suite's status that could not be asked for is said so, with
  // its reason, never left as "Checking LibreOffice…"; "Try again" asks anew.
  await h.step('an office-suite status that cannot be read gives the reason and "Try again" shows the status', async () => {
    const card = page.locator('#document-production')
    await page.route('**/invoke/get_libreoffice_status', (route) =>
      route.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify('the program did not answer') }))
    try {
      await page.reload()
      const want = "LibreOffice's status could not be read: the program did not answer"
      await waitFor(async () => (await card.getByRole('alert').count()) === 1 && (await card.getByRole('alert').innerText()) === want,
        () => `the card to say "${want}"`)
        .catch(async (e) => { throw new Error(`${e.message}; it reads "${await card.innerText()}"`) })
    } finally {
      await page.unroute('**/invoke/get_libreoffice_status')
    }
    await card.getByRole('button', { name: 'Try again' }).click()
    const status = (await h.invoke('get_libreoffice_status', {})).value
    await card.getByText(status?.installed ? 'LibreOffice installed' : 'LibreOffice not found', { exact: true }).waitFor()
    if (await card.getByRole('alert').count()) throw new Error('the failure is still shown after the status was read')
    return true
  })

  // The office suite's card says what the back end found: where it is, or
  // that it is missing, where to get it and a command that installs it.
  await h.check('the document production card names the office suite found and its path, or says it is missing and where to get it', async () => {
    const card = page.locator('#document-production')
    const wrong = []
    const cases = [
      [{ installed: true, path: '/opt/libreoffice/program/soffice' }, ['LibreOffice installed', '/opt/libreoffice/program/soffice']],
      [{ installed: true, path: null }, ['LibreOffice installed']],
      [{ installed: false, path: null }, ['LibreOffice not found', 'Install LibreOffice to convert legacy Word forms and export PDFs that match your firm letterhead.']],
    ]
    try {
      for (const [answer, lines] of cases) {
        await page.unroute('**/invoke/get_libreoffice_status')
        await page.route('**/invoke/get_libreoffice_status', (route) => route.fulfill({ status: 200, contentType: 'application/json', body: JSON.stringify(answer) }))
        await page.reload()
        await card.getByText(lines[0], { exact: true }).waitFor()
        const shown = (await card.locator('p').allInnerTexts()).map((t) => t.trim())
        const panel = shown.slice(shown.indexOf(lines[0]))
        const link = card.getByRole('link', { name: 'libreoffice.org', exact: true })
        if (answer.installed) {
          if (panel.join('|') !== lines.join('|')) wrong.push(`${JSON.stringify(answer)}: the panel reads ${JSON.stringify(panel)}`)
          if (await link.count()) wrong.push(`${JSON.stringify(answer)}: a download link is offered`)
          continue
        }
        const help = panel[2] ?? ''
        const command = ((await card.locator('code').allInnerTexts())[0] ?? '').trim()
        if (panel.slice(0, 2).join('|') !== lines.join('|')) wrong.push(`the missing panel reads ${JSON.stringify(panel)}`)
        if (!command || help !== `Download free from libreoffice.org, install, then restart this app. Optional: ${command}`) wrong.push(`the help line reads "${help}"`)
        const href = await link.getAttribute('href')
        if (!/^https:\/\/www\.libreoffice\.org\/download\//.test(href ?? '') || (await link.getAttribute('target')) !== '_blank') wrong.push(`the link goes to ${href} in ${await link.getAttribute('target')}`)
      }
    } finally {
      await page.unroute('**/invoke/get_libreoffice_status')
      await page.reload()
      await page.locator('#firm_name').waitFor()
    }
    return { pass: wrong.length === 0, detail: wrong.join(' | ') }
  })

  // Other screens link to a tab, or to the office-suite card: the page follows
  // the link while it is shown, and the card's link lands with the card at the
  // top of the view.
  await h.check('a link naming a tab opens that tab, an unknown one Firm Details, and the document production link scrolls to its card', async () => {
    const wrong = []
    const selectedTab = page.locator('[role="tab"][aria-selected="true"]')
    for (const [route, tab] of [['/settings?tab=branding', 'Branding'], ['/settings?tab=nonsense', 'Firm Details'], ['/settings?section=document-production', 'Firm Details']]) {
      await h.goto(route)
      await page.waitForFunction((label) => document.querySelector('[role="tab"][aria-selected="true"]')?.textContent?.trim() === label, tab, { timeout: 10_000 }).catch(() => {})
      const label = (await selectedTab.innerText()).trim()
      if (label !== tab) wrong.push(`${route} opened on "${label}"`)
    }
    const atTop = await page.waitForFunction(() => {
      const card = document.getElementById('document-production')
      return !!card && Math.abs(card.getBoundingClientRect().top) <= 2
    }, null, { timeout: 10_000 }).then(() => true, () => false)
    if (!atTop) wrong.push(`the document production card's top is at ${await page.locator('#document-production').evaluate((e) => Math.round(e.getBoundingClientRect().top))} px`)
    await page.evaluate(() => window.scrollTo(0, 0))
    await h.goto('/settings')
    await page.locator('#firm_name').waitFor()
    return { pass: wrong.length === 0, detail: wrong.join(' | ') }
  })

  // The update card shows what the back end answered: the version, a note
  // while no update check is set up, its message, and a download link only
  // for an update there is.
  await h.check('"Check for updates" shows the running version and the back end\'s message, with no download link when there is no update', async () => {
    const answer = (await h.invoke('check_for_updates', {})).value
    await page.getByRole('button', { name: 'Check for updates' }).click()
    const box = page.locator('div', { has: page.getByText('Version:', { exact: true }) }).last()
    await box.getByText(answer.message, { exact: true }).waitFor()
    const wrong = []
    // The note is set off by a margin, not a blank, so blanks are not compared.
    const version = (await box.locator('p').first().innerText()).replace(/\s+/g, '')
    const expected = `Version:${answer.current_version}${answer.stub ? '(noupdatecheckissetup)' : ''}`
    if (version !== expected) wrong.push(`the version line reads "${version}", not "${expected}"`)
    const links = await box.getByRole('link', { name: 'Download update' }).count()
    if (links !== (answer.update_available && answer.download_url ? 1 : 0)) wrong.push(`${links} download links for update_available ${answer.update_available}`)
    if (!(await page.getByRole('button', { name: 'Check for updates' }).isEnabled())) wrong.push('the button stays disabled after the answer')
    return { pass: wrong.length === 0, detail: wrong.join(' | ') }
  })

  // An update there is offers its download in a new window, but only when the
  // answer gives an address; a check that fails says so in the card's words.
  await h.check('an available update with an address offers "Download update" in a new window, one without none, and a refused check says "Update check failed" alone', async () => {
    const url = 'https://updates.example.ie/tollbrae-1.1.0.msi'
    const base = { current_version: '1.0.2', latest_version: '1.1.0', release_notes: null, channel: 'stable', stub: false }
    const cases = [
      [{ ...base, update_available: true, download_url: url, message: 'Version 1.1.0 is ready.' }, url],
      [{ ...base, update_available: true, download_url: null, message: 'Version 1.1.0 is on its way.' }, null],
      [{ ...base, update_available: false, download_url: url, message: 'You have the latest version.' }, null],
    ]
    const wrong = []
    const button = page.getByRole('button', { name: 'Check for updates' })
    try {
      for (const [answer, href] of cases) {
        await page.unroute('**/invoke/check_for_updates')
        await page.route('**/invoke/check_for_updates', (route) => route.fulfill({ status: 200, contentType: 'application/json', body: JSON.stringify(answer) }))
        await button.click()
        const box = page.locator('div', { has: page.getByText('Version:', { exact: true }) }).last()
        await box.getByText(answer.message, { exact: true }).waitFor()
        const version = (await box.locator('p').first().innerText()).replace(/\s+/g, '')
        if (version !== 'Version:1.0.2') wrong.push(`${answer.message}: the version line reads "${version}"`)
        // By its words, not its role: a link with no address would be no link at all.
        const link = box.getByText('Download update', { exact: true })
        const got = (await link.count()) ? `${await link.getAttribute('href')} in ${await link.getAttribute('target')}` : null
        const want = href && `${href} in _blank`
        if (got !== want) wrong.push(`${answer.message}: the download link is ${got ?? 'missing'}, not ${want ?? 'missing'}`)
      }
      await page.unroute('**/invoke/check_for_updates')
      await h.expectOwnWordsOnFailure('check_for_updates', () => button.click(), 'Update check failed', 'Validation error: The release channel could not be reached')
      await waitFor(() => button.isEnabled(), 'the button to be enabled again after the failure')
    } finally {
      await page.unroute('**/invoke/check_for_updates')
      await h.dismissToasts()
    }
    return { pass: wrong.length === 0, detail: wrong.join(' | ') }
  })

  // The firm's own record and its tokens are said as they are: kept on this
  // computer, shared with no other, accepted by nothing; and a firm that has
  // not yet given its name is told so, not shown the demonstration firm's.
  await h.step('Firm & roles and API tokens say only what the program does, and a blank firm name is not given another', async () => {
    const firmName = (await h.invoke('get_settings', {})).value?.firm?.firm_name ?? ''
    if (firmName.trim() !== '') throw new Error(`a fresh installation has the firm name "${firmName}"`)
    await h.goto('/settings?tab=sync')
    try {
      const roles = page.locator('div', { has: page.getByText('Firm & roles', { exact: true }) }).filter({ has: page.getByTestId('firm-record-name') }).last()
      await roles.getByTestId('firm-record-name').filter({ hasText: 'No firm name yet: enter it under Firm Details.' }).waitFor()
      const rolesText = await roles.innerText()
      if (/Kesterby/.test(rolesText)) throw new Error(`the card names another firm: ${rolesText}`)
      if (/multi-user sync/i.test(rolesText)) throw new Error(`the card claims a sync: ${rolesText}`)
      await page.getByText('Nothing in this program accepts a token, so no other system can connect with one.', { exact: false }).waitFor()
      if ((await page.getByText('for another system to connect with', { exact: false }).count()) !== 0) throw new Error('the API tokens card says another system connects with a token')
      return true
    } finally {
      // The steps after this one begin on Firm Details.
      await h.goto('/settings')
      await page.locator('#firm_name').waitFor()
    }
  })

  // Each profile is a member of the firm: the panel names it as the solicitor
  // knows it, with its role in words, the master first.
  await h.check('the Firm & roles panel lists each profile by name with its role in words, the master first', async () => {
    const profiles = (await h.invoke('list_profiles', {})).value ?? []
    const expected = [...profiles]
      .sort((a, b) => Number(b.is_master) - Number(a.is_master) || (a.display_name < b.display_name ? -1 : a.display_name > b.display_name ? 1 : 0))
      .map((p) => `${p.display_name} | ${p.is_master ? 'Master' : 'Solicitor'}`)
    await h.goto('/settings?tab=sync')
    try {
      const members = page.getByTestId('firm-record-name').locator('xpath=..').locator('li')
      const shown = async () => (await members.evaluateAll((items) => items.map((li) => Array.from(li.children, (c) => c.textContent.trim()).join(' | '))))
      let got = []
      await waitFor(async () => (got = await shown()).length >= expected.length, 'the members to be listed').catch(() => {})
      const pass = expected.length >= 2 && JSON.stringify(got) === JSON.stringify(expected)
      return { pass, detail: `expected ${JSON.stringify(expected)}, shown ${JSON.stringify(got)}` }
    } finally {
      await h.goto('/settings')
      await page.locator('#firm_name').waitFor()
    }
  })

  await h.step('the firm name is typed and autosaved', async () => {
    await page.locator('#firm_name').fill('Harbour & Quay Solicitors')
    await page.locator('#city').fill('Cork')
    // Waits for the stored copy itself: the steps after this one load the
    // page afresh, and a save still in its pause would be lost with the page.
    await waitFor(async () => {
      const firm = (await h.invoke('get_settings', {})).value?.firm
      return firm?.firm_name === 'Harbour & Quay Solicitors' && firm?.city === 'Cork'
    }, 'the firm name and city to be stored')
    return true
  })

  // A page reloaded or closed within the pause after an edit sends the edit
  // as it goes: the page is reloaded at once after the key, with no wait.
  await h.step('a firm detail typed and the page reloaded within the pause is stored', async () => {
    await page.locator('#address_line2').fill('Merchants Quay')
    await page.reload()
    await h.signInIfAsked()
    await waitFor(async () => (await h.invoke('get_settings', {})).value?.firm?.address_line2 === 'Merchants Quay', 'the address typed before the reload to be stored')
    return true
  })

  // The page reloaded while the save of one edit still reads the stored copy
  // and a second edit waits: the second goes as the page goes, not behind
  // the save the unloading page never sees answered.
  await h.step('a firm detail typed again while its save reads the stored copy, and the page reloaded, is stored as typed last', async () => {
    const field = page.locator('#address_line2')
    await withAnswerHeld(page, 'get_settings', async ({ asked }) => {
      await field.fill('Custom House Quay')
      await waitFor(() => asked() >= 1, 'the save to read the stored copy')
      await field.fill('Custom House Quay, Cork')
      await page.reload()
    })
    await h.signInIfAsked()
    await waitFor(async () => (await h.invoke('get_settings', {})).value?.firm?.address_line2 === 'Custom House Quay, Cork', 'the address typed last to be stored')
    return true
  })

  // Another window stores the phone number after this page read the
  // document; a detail typed here and the page hidden (another tab) within
  // the pause is saved without sending this page's older phone back.
  await h.step('a firm detail typed and the page hidden within the pause is stored, and a phone another window stored meanwhile is kept', async () => {
    await page.locator('#address_line2').waitFor()
    const before = (await h.invoke('get_settings', {})).value
    await h.invoke('save_settings', { settings: { ...before, firm: { ...before.firm, phone: '021 490 1234' } } })
    await page.locator('#address_line2').fill('Lapps Quay')
    await page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' })
      document.dispatchEvent(new Event('visibilitychange'))
    })
    try {
      await waitFor(async () => (await h.invoke('get_settings', {})).value?.firm?.address_line2 === 'Lapps Quay', 'the address typed before the page was hidden to be stored')
      const firm = (await h.invoke('get_settings', {})).value?.firm
      return { pass: firm?.phone === '021 490 1234', detail: `the phone stored reads ${JSON.stringify(firm?.phone)}` }
    } finally {
      await page.evaluate(() => delete document.visibilityState)
      const now = (await h.invoke('get_settings', {})).value
      await h.invoke('save_settings', { settings: { ...now, firm: { ...now.firm, phone: before.firm.phone } } })
      await page.reload()
      await h.signInIfAsked()
    }
  })

  // A burst of keys is one save, a second after the last key; the stored
  // copy it answers is no edit, so it sends nothing again.
  await h.step('ten keys typed within a second into the firm details are saved once, a second after the last, and the answer saves nothing more', async () => {
    // The page's timers go on the script's clock from a fresh load: a pause
    // the page set on the machine's timers before the clock was put in would
    // still run, and no clearTimeout on the new clock could stop it.
    // (A goto to the route already shown only moves the hash: the document
    // and its timers stay, so the page is reloaded.)
    await usePageClock(page)
    await page.reload()
    await h.signInIfAsked()
    await h.goto('/settings')
    await page.locator('#address_line1').waitFor()
    // The keys go into the form once it shows the stored copy, not the blank one shown while it loads.
    await waitFor(async () => (await page.locator('#firm_name').inputValue()) === 'Harbour & Quay Solicitors', 'the reloaded form to show the stored firm name')
    const calls = watchCalls(page)
    const field = page.locator('#address_line1')
    await field.click()
    await expectDebounced(page, calls, 'save_settings', async () => {
      for (const key of '12 Quay St') {
        await page.clock.runFor(50)
        await field.pressSequentially(key)
      }
    }, { quietMs: 950, dueMs: 1_050 })
    await waitFor(async () => (await h.invoke('get_settings', {})).value?.firm?.address_line1 === '12 Quay St', 'the address stored')
    return true
  })

  // The form beside the data safety card saves the same document a second
  // after the last key; a card's change made within that second stays.
  await h.step('a data safety change made while a typed firm detail waits for its save is kept beside it', async () => {
    const phone = '021 455 0142'
    const stored = async () => (await h.invoke('get_settings', {})).value
    // The page's clock is held, so the typed number waits while the card saves.
    await whilePageClockHeld(page, async () => {
      await page.locator('#phone').fill(phone)
      await page.locator('#keep-versions').fill('12')
      await waitFor(async () => (await stored())?.data_safety?.keep_versions === 12, 'the versions kept to be stored')
      if ((await stored())?.firm?.phone === phone) throw new Error('the phone number was saved before its pause ended')
    })
    await waitFor(async () => (await stored())?.firm?.phone === phone, 'the typed phone number to be stored')
    const kept = (await stored())?.data_safety?.keep_versions
    if (kept !== 12) throw new Error(`the firm details' save put the versions kept back to ${kept}`)
    await h.toast('Version retention updated').waitFor()
    if ((await page.locator('#keep-versions').inputValue()) !== '12') throw new Error('the card no longer shows 12 versions kept')
    return true
  })

  await h.step('choosing the Emerald accent marks it and is saved', async () => {
    await page.getByRole('tab', { name: 'Appearance' }).click()
    await page.getByRole('button', { name: 'Emerald' }).click()
    await page.getByRole('button', { name: 'Emerald', pressed: true }).waitFor()
    await waitFor(async () => (await h.invoke('get_settings', {})).value?.appearance?.accent_preset === 'emerald', 'the accent stored')
    return true
  })

  // The button is marked at once; the application takes the accent from the
  // stored settings, so its colours change only once the save is answered.
  await h.check('a chosen accent is marked at once and colours the application only once its save is answered', async () => {
    const colours = () => page.evaluate(() => document.documentElement.getAttribute('style') ?? '')
    const before = await colours()
    const wrong = []
    await withAnswerHeld(page, 'save_settings', async ({ asked, release }) => {
      await page.getByRole('button', { name: 'Burgundy' }).click()
      await page.getByRole('button', { name: 'Burgundy', pressed: true }).waitFor()
      await waitFor(() => asked() === 1, 'the accent\'s save to be sent')
      if ((await colours()) !== before) wrong.push('the colours changed before the save was answered')
      await release()
    })
    await waitFor(async () => (await h.invoke('get_settings', {})).value?.appearance?.accent_preset === 'burgundy', 'the accent stored')
    const changed = await waitFor(async () => (await colours()) !== before, 'the colours to change').then(() => true, () => false)
    if (!changed) wrong.push('the colours did not change once the save was answered')
    // The steps after this one find Emerald chosen.
    await page.getByRole('button', { name: 'Emerald' }).click()
    await waitFor(async () => (await h.invoke('get_settings', {})).value?.appearance?.accent_preset === 'emerald', 'Emerald stored again')
    await waitFor(async () => (await colours()) === before, 'the Emerald colours again')
    return { pass: wrong.length === 0, detail: wrong.join(' | ') }
  })

  // The page paints with the theme it keeps locally before the settings
  // arrive, then with the stored one; "System" follows the machine's choice.
  await h.step('a chosen theme is applied, kept locally and stored; a stored one is applied on load; System follows the machine', async () => {
    const painted = () => page.evaluate(() => ({ cls: document.documentElement.className, kept: localStorage.getItem('qbr-theme') }))
    const paints = (theme, kept) => page.waitForFunction(([t, k]) => document.documentElement.classList.contains(t) && localStorage.getItem('qbr-theme') === k, [theme, kept], { timeout: 10_000 }).then(() => true, () => false)
    const problems = []
    const offered = await page.locator('#theme option').allInnerTexts()
    if (offered.join('|') !== 'Light|Dark|System') problems.push(`themes offered ${offered.join('|')}`)
    await page.locator('#theme').selectOption('dark')
    await waitFor(async () => (await h.invoke('get_settings', {})).value?.appearance?.theme === 'dark', 'the dark theme stored')
    if (!(await paints('dark', 'dark'))) problems.push(`chosen dark painted ${JSON.stringify(await painted())}`)
    const settings = (await h.invoke('get_settings', {})).value
    const saved = await h.invoke('save_settings', { settings: { ...settings, appearance: { ...settings.appearance, theme: 'light' } } })
    if (!saved.ok) throw new Error(`save_settings: ${saved.error}`)
    await page.reload({ waitUntil: 'domcontentloaded' })
    await h.goto('/settings?tab=appearance')
    await page.locator('#theme').waitFor()
    if (!(await paints('light', 'light'))) problems.push(`stored light painted ${JSON.stringify(await painted())}`)
    await page.locator('#theme').selectOption('system')
    await waitFor(async () => (await h.invoke('get_settings', {})).value?.appearance?.theme === 'system', 'the system theme stored')
    await page.emulateMedia({ colorScheme: 'dark' })
    if (!(await paints('dark', 'system'))) problems.push(`system with a dark machine painted ${JSON.stringify(await painted())}`)
    await page.emulateMedia({ colorScheme: 'light' })
    if (!(await paints('light', 'system'))) problems.push(`system with a light machine painted ${JSON.stringify(await painted())}`)
    // The steps after this one start from Firm Details.
    await h.goto('/settings')
    if (problems.length > 0) throw new Error(problems.join(' | '))
    return true
  })

  // The theme kept locally is only for the first paint: the stored one wins
  // once the settings arrive, and is then kept locally in its place.
  await h.step('with "dark" kept locally and "light" stored, the page paints dark until the settings arrive, then light, and keeps "light"', async () => {
    const rootIs = (theme, kept) => page.waitForFunction(([t, k]) => document.documentElement.classList.contains(t) && localStorage.getItem('qbr-theme') === k, [theme, kept])
    const storeTheme = async (theme) => {
      const settings = (await h.invoke('get_settings', {})).value
      const saved = await h.invoke('save_settings', { settings: { ...settings, appearance: { ...settings.appearance, theme } } })
      if (!saved.ok) throw new Error(`save_settings: ${saved.error}`)
    }
    await storeTheme('light')
    try {
      await page.evaluate(() => localStorage.setItem('qbr-theme', 'dark'))
      await withAnswerHeld(page, 'get_settings', async ({ asked, release }) => {
        await page.reload({ waitUntil: 'domcontentloaded' })
        await waitFor(async () => asked() > 0, 'the page to ask for the settings')
        await rootIs('dark', 'dark')
        await release()
        await rootIs('light', 'light')
      })
      if (await page.evaluate(() => document.documentElement.classList.contains('dark'))) throw new Error('the page is painted light and dark at once')
      return true
    } finally {
      // The steps after this one start from Firm Details with the theme following the machine.
      await storeTheme('system')
      await page.reload({ waitUntil: 'domcontentloaded' })
      await rootIs('light', 'system')
      await h.goto('/settings')
    }
  })

  const logo = path.join(h.workDir, 'firm-logo.png')
  writeFileSync(logo, PNG)
  const notALogo = path.join(h.workDir, 'not-a-logo.png')
  writeFileSync(notALogo, '<html>not png</html>')
  await h.step('a file named as a PNG whose bytes are none is refused in the back end\'s words, kept off the screen and not stored', async () => {
    await page.getByRole('tab', { name: 'Branding' }).click()
    await page.getByRole('button', { name: 'Upload Logo' }).click()
    const dialog = page.getByRole('dialog')
    await h.chooseFiles(() => dialog.getByRole('button', { name: 'Choose File' }).click(), [notALogo])
    await h.toast('Logo must be a whole PNG image: its bytes are not a PNG file').waitFor()
    await page.getByAltText('Firm logo preview').waitFor({ state: 'detached' })
    await h.atRest('the branding tab to settle after the refusal')
    if (await h.toast('Logo uploaded').count()) throw new Error('a refused logo was reported as uploaded')
    const b = (await h.invoke('get_branding', {})).value
    if (b?.logo_data_url || b?.logo_path) throw new Error(`the refused logo was stored: ${b?.logo_path}`)
    await dialog.getByRole('button', { name: 'Cancel' }).click()
    await dialog.waitFor({ state: 'hidden' })
    return true
  })
  await h.step('uploading a logo shows it in the letterhead preview', async () => {
    await page.getByRole('tab', { name: 'Branding' }).click()
    await page.getByRole('button', { name: 'Upload Logo' }).click()
    const dialog = page.getByRole('dialog')
    // A cancelled choice leaves the dialog open.
    await h.chooseFiles(() => dialog.getByRole('button', { name: 'Choose File' }).click(), [])
    // The page's file input goes once its choice is answered.
    await page.locator('body > input[type="file"]').waitFor({ state: 'detached' })
    await h.atRest()
    if (!(await dialog.isVisible())) throw new Error('a cancelled picker closed the logo dialog')
    await h.chooseFiles(() => dialog.getByRole('button', { name: 'Choose File' }).click(), [logo])
    await h.toast('Logo uploaded').waitFor()
    await page.getByAltText('Firm logo preview').waitFor()
    const name = await page.getByTestId('letterhead-firm-name').innerText()
    if (name !== 'Harbour & Quay Solicitors') throw new Error(`preview firm name "${name}"`)
    await page.getByTestId('letterhead-preview').getByText('Cork').waitFor()
    // The logo is saved before the page is reloaded.
    await waitFor(async () => {
      const b = (await h.invoke('get_branding', {})).value
      return !!(b?.logo_data_url || b?.logo_path)
    }, 'the logo to be stored')
    return true
  })

  await h.step('after a reload the firm name, accent and logo are kept', async () => {
    await page.reload({ waitUntil: 'domcontentloaded' })
    await page.locator('#firm_name').waitFor()
    const v = await page.locator('#firm_name').inputValue()
    if (v !== 'Harbour & Quay Solicitors') throw new Error(`firm name after reload "${v}"`)
    await h.goto('/settings?tab=sync')
    await page.getByTestId('firm-record-name').filter({ hasText: /^Harbour & Quay Solicitors$/ }).waitFor()
    await h.goto('/settings?tab=branding')
    await page.getByAltText('Firm logo preview').waitFor()
    await h.goto('/settings?tab=appearance')
    await page.getByRole('button', { name: 'Emerald', pressed: true }).waitFor()
    return true
  })

  await h.step('switching Stamp Duty off removes it from the tools page', async () => {
    await h.goto('/tools')
    await page.getByRole('heading', { name: 'Stamp Duty', exact: false }).first().waitFor()
    await h.goto('/settings?tab=tools')
    await page.getByRole('switch', { name: /Stamp Duty/ }).click()
    await waitFor(async () => (await h.invoke('get_settings', {})).value?.tools?.enabled?.['stamp-duty'] === false, 'the switch stored')
    await h.goto('/tools')
    await page.getByRole('heading', { name: 'Tools', level: 1 }).waitFor()
    await page.getByRole('heading', { name: 'Conveyancing' }).waitFor()
    if ((await page.getByRole('heading', { name: /Stamp Duty/ }).count()) !== 0) throw new Error('Stamp Duty is still listed')
    return true
  })

  // The diary is always on: its row says so and its switch cannot be moved,
  // whatever the stored tool map says of it.
  await h.check('the diary row reads "Calendar (Deadline & Diary)", always available, its switch on and disabled though the stored map says off', async () => {
    const stored = (await h.invoke('get_settings', {})).value
    const off = await h.invoke('save_settings', { settings: { ...stored, tools: { ...stored.tools, enabled: { ...stored.tools?.enabled, 'deadline-diary': false } } } })
    if (!off.ok) throw new Error(`the map could not be stored: ${off.error}`)
    if ((await h.invoke('get_settings', {})).value?.tools?.enabled?.['deadline-diary'] !== false) throw new Error('the stored map does not say off')
    try {
      await page.reload({ waitUntil: 'domcontentloaded' })
      await h.goto('/settings?tab=tools')
      const row = page.getByTestId('tool-row-deadline-diary')
      await row.getByText('Always available from the left menu — cannot be disabled.', { exact: true }).waitFor()
      const wrong = []
      if ((await row.getByText('Calendar (Deadline & Diary)', { exact: true }).count()) !== 1) wrong.push(`the row reads "${await row.innerText()}"`)
      const toggle = row.getByRole('switch', { name: 'Calendar (Deadline & Diary)' })
      if ((await toggle.getAttribute('aria-checked')) !== 'true') wrong.push('its switch is off')
      if (!(await toggle.isDisabled())) wrong.push('its switch can be moved')
      return { pass: wrong.length === 0, detail: wrong.join(' | ') }
    } finally {
      const now = (await h.invoke('get_settings', {})).value
      await h.invoke('save_settings', { settings: { ...now, tools: { ...now.tools, enabled: { ...now.tools?.enabled, 'deadline-diary': true } } } })
      await page.reload({ waitUntil: 'domcontentloaded' })
    }
  })

  // Screens say what the program does, never that a part is a stand-in, waits
  // for a later version, or what the source tree calls its folders.
  const unfinished = /\(stub\)|\bstub\b|free ship|free release|later release|future release|coming soon|no live upload|future sync server|qbr-[a-z]+\/|on their PC/i
  await h.step('Settings → Tools and Cloud Sync and the Tools page speak of what the program does', async () => {
    const problems = []
    for (const [route, ready] of [
      ['/settings?tab=tools', () => page.getByText('Conveyancing core').waitFor()],
      // The sync tab holds the API tokens card too.
      ['/settings?tab=sync', () => page.getByText('API tokens', { exact: true }).first().waitFor()],
      ['/tools', () => page.getByRole('heading', { name: 'Tools', level: 1 }).waitFor()],
    ]) {
      await h.goto(route)
      try {
        await ready()
      } catch {
        problems.push(`${route} did not open`)
        continue
      }
      await h.atRest(`${route} to settle`)
      const text = await page.locator('main').innerText()
      const m = text.match(unfinished)
      if (m) problems.push(`${route}: "${m[0]}"`)
    }
    await h.goto('/settings?tab=sync')
    await page.getByTestId('remote-backup-card').getByText('copies it into the sync folder', { exact: false }).waitFor()
    return { pass: problems.length === 0, detail: problems.join(' | ') }
  })

  await h.step('at phone width the settings tabs control panels that exist, and axe finds nothing', async () => {
    const { axeViolations } = await import('./support/axe.mjs')
    await page.setViewportSize({ width: 390, height: 844 })
    await h.goto('/settings')
    await page.locator('#settings-tab-sync').waitFor()
    await h.atRest('the companion settings to settle')
    const dangling = await page.locator('[role="tab"][aria-selected="true"]').evaluateAll((tabs) => tabs.map((t) => t.getAttribute('aria-controls')).filter((id) => id && !document.getElementById(id)))
    const found = await axeViolations(page)
    await page.setViewportSize({ width: 1280, height: 900 })
    return { pass: dangling.length === 0 && found.length === 0, detail: [...dangling.map((id) => `no #${id}`), ...found].join(' | ') }
  })

  // The companion form has only Sync and Appearance and always opens on Sync:
  // a desktop link naming a tab does not choose one for it.
  await h.check('at phone width the companion settings open on Sync whatever the link asks', async () => {
    await page.setViewportSize({ width: 390, height: 844 })
    try {
      const wrong = []
      for (const route of ['/settings?tab=appearance', '/settings?tab=demo', '/settings?section=document-production']) {
        await h.goto(route)
        const selected = page.locator('[role="tab"][aria-selected="true"]')
        await page.getByText('Companion mode — sync matters from your firm mirror and adjust appearance.').waitFor()
        await selected.waitFor()
        const label = (await selected.innerText()).trim()
        if (label !== 'Sync') wrong.push(`${route} opened on "${label}"`)
      }
      return { pass: wrong.length === 0, detail: wrong.join(' | ') }
    } finally {
      await page.setViewportSize({ width: 1280, height: 900 })
    }
  })

  // A settings save keeps a folder as typed (exports read it trimmed) and
  // refuses only what is unsafe: the page shows the back end's words and
  // keeps what was typed, and the stored folder stays as it was until a
  // usable one is typed.
  await h.step('an export folder ending in a space is stored as typed; one that turns its text around is refused in a toast, kept as typed and not stored', async () => {
    const { axeViolations } = await import('./support/axe.mjs')
    await h.goto('/settings')
    await page.locator('#export_folder').waitFor()
    await h.dismissToasts()
    const storedFolder = async () => (await h.invoke('get_settings', {})).value?.export?.folder_path ?? null
    const plain = path.join(h.workDir, 'Firm Exports')
    await page.locator('#export_folder').fill(`${plain} `)
    await waitFor(async () => (await storedFolder()) === `${plain} `, 'the folder to be stored as typed')
    await waitFor(async () => (await page.locator('#export_folder').inputValue()) === `${plain} `, 'the field to show the folder stored')
    const typed = `${plain}\u202Eexe.txt`
    await page.locator('#export_folder').fill(typed)
    await h.toast('Export folder cannot be used: it contains a character that turns the text around').waitFor()
    const kept = await page.locator('#export_folder').inputValue()
    const refusedStored = await storedFolder()
    const found = await axeViolations(page, '#settings-panel-firm')
    await page.locator('#export_folder').fill(plain)
    const problems = []
    if (kept !== typed) problems.push(`the field holds "${kept}"`)
    if (refusedStored !== `${plain} `) problems.push(`"${refusedStored}" was stored`)
    return { pass: problems.length === 0 && found.length === 0, detail: [...problems, ...found].join(' | ') }
  })

  // A set folder is the one exports use, and the line names it; emptied, the
  // field stores no folder and the line names the back end's default again.
  await h.check('an emptied export folder is stored as none, and "Default when empty" names the back end\'s default once the save is answered', async () => {
    const storedFolder = async () => (await h.invoke('get_settings', {})).value?.export?.folder_path
    const line = page.getByText(/^Default when empty: /)
    const field = page.locator('#export_folder')
    const plain = path.join(h.workDir, 'Firm Exports')
    await waitFor(async () => (await storedFolder()) === plain, 'the folder to be stored')
    await waitFor(async () => (await line.innerText()) === `Default when empty: ${plain}`, 'the line to name the folder set')
    await field.fill('')
    await waitFor(async () => (await storedFolder()) !== plain, 'the emptied folder to be saved')
    const stored = await storedFolder()
    const answer = (await h.invoke('get_default_exports_path', {})).value
    const wrong = []
    if (stored !== null) wrong.push(`${JSON.stringify(stored)} was stored`)
    if (!answer.endsWith(path.join('Documents', 'Tollbrae', 'Exports'))) wrong.push(`the back end's default is "${answer}"`)
    const named = await waitFor(async () => (await line.innerText()) === `Default when empty: ${answer}`, 'the line to name the default').then(() => true, () => false)
    if (!named) wrong.push(`the line reads "${await line.innerText()}"`)
    if ((await field.getAttribute('placeholder')) !== answer) wrong.push(`the placeholder reads "${await field.getAttribute('placeholder')}"`)
    return { pass: wrong.length === 0, detail: wrong.join(' | ') }
  })

  await h.step('a tool\'s settings page refuses a folder inside the data folder in a toast and keeps it as typed; one with a space before it is stored as typed (exports read it trimmed)', async () => {
    await h.goto('/deadline-diary/settings')
    const field = page.locator('#dd-s-exports')
    await field.waitFor()
    await h.dismissToasts()
    const stored = async () => (await h.invoke('dd_get_settings', {})).value?.default_exports_path ?? null
    const before = await stored()
    const typed = path.join(h.dataDir, 'matters')
    await field.fill(typed)
    await page.getByRole('button', { name: 'Save settings' }).click()
    await h.toast(`Export folder cannot be used: ${typed} is inside the program's data folder`).waitFor()
    const kept = await field.inputValue()
    const refusedStored = await stored()
    const plain = path.join(h.workDir, 'Diary Exports')
    await field.fill(` ${plain}`)
    await page.getByRole('button', { name: 'Save settings' }).click()
    await waitFor(async () => (await stored()) === ` ${plain}`, 'the folder to be stored as typed')
    return { pass: kept === typed && refusedStored === before, detail: `field "${kept}", stored "${refusedStored}"` }
  })

  await h.step('a letterhead footer with a control character is refused in a toast, kept as typed and not stored', async () => {
    await h.goto('/settings?tab=branding')
    const footer = page.locator('#letterhead_footer')
    await footer.waitFor()
    await h.dismissToasts()
    const storedFooter = async () => (await h.invoke('get_branding', {})).value?.letterhead_footer
    const before = await storedFooter()
    const typed = 'Harbour & Quay\u0002 Solicitors'
    await footer.fill(typed)
    await h.toast('Letterhead footer must not contain control characters').waitFor()
    const kept = await footer.inputValue()
    const refusedStored = await storedFooter()
    await footer.fill('Harbour & Quay Solicitors, Cork')
    await waitFor(async () => (await storedFooter()) === 'Harbour & Quay Solicitors, Cork', 'the plain footer to be stored')
    return { pass: kept === typed && refusedStored === before, detail: `field ${JSON.stringify(kept)}, stored ${JSON.stringify(refusedStored)}` }
  })

  // The footer comes filled from the firm details and is edited as filled.
  // Firm details changed on this page, a colour changed after them must not
  // send back a footer filled from the details as they were: that would store
  // the old firm's words in place of the placeholders.
  await h.step('a footer of placeholders follows the firm details typed on the page, and a colour changed after them keeps the placeholders', async () => {
    const settings = (await h.invoke('get_settings', {})).value
    const branding = (await h.invoke('get_branding', {})).value
    const firm = { ...settings.firm, firm_name: 'Harbour & Quay Solicitors', phone: '021 555 0101' }
    for (const [name, args] of [['save_settings', { settings: { ...settings, firm } }], ['save_branding', { branding: { ...branding, letterhead_footer: '{{firm_name}} · {{phone}}' } }]]) {
      const r = await h.invoke(name, args)
      if (!r.ok) throw new Error(`${name}: ${r.error}`)
    }
    try {
      // Read afresh: the page holds both documents from its first reading.
      await page.reload({ waitUntil: 'domcontentloaded' })
      await h.goto('/settings')
      await page.locator('#firm_name').fill('Ó Briain & Quay')
      await waitFor(async () => (await h.invoke('get_settings', {})).value?.firm?.firm_name === 'Ó Briain & Quay', 'the firm name to be stored')
      await page.locator('#settings-tab-branding').click()
      const footer = page.locator('#letterhead_footer')
      const problems = []
      try {
        await waitFor(async () => (await footer.inputValue()) === 'Ó Briain & Quay · 021 555 0101', 'the footer to show the firm name typed')
      } catch {
        problems.push(`the footer shows ${JSON.stringify(await footer.inputValue())}`)
      }
      await page.locator('#secondary_color').fill('#aa3300')
      await waitFor(async () => (await h.invoke('get_branding', {})).value?.secondary_color === '#aa3300', 'the colour to be stored')
      const later = (await h.invoke('get_settings', {})).value
      await h.invoke('save_settings', { settings: { ...later, firm: { ...later.firm, firm_name: 'Lane Solicitors' } } })
      const filled = (await h.invoke('get_branding', {})).value?.letterhead_footer
      if (filled !== 'Lane Solicitors · 021 555 0101') problems.push(`after a rename the footer reads ${JSON.stringify(filled)}`)
      return { pass: problems.length === 0, detail: problems.join(' | ') }
    } finally {
      const now = (await h.invoke('get_settings', {})).value
      await h.invoke('save_settings', { settings: { ...now, firm: { ...now.firm, firm_name: settings.firm.firm_name, phone: settings.firm.phone } } })
      await h.invoke('save_branding', { branding: { ...(await h.invoke('get_branding', {})).value, secondary_color: branding.secondary_color, letterhead_footer: branding.letterhead_footer } })
    }
  })

  await h.step('a colour the firm keeps as #rgb colours the page as its six digits would, shows in full in its field, and axe finds nothing on the branding tab', async () => {
    const { axeViolations } = await import('./support/axe.mjs')
    const settings = (await h.invoke('get_settings', {})).value
    const chose = await h.invoke('save_settings', { settings: { ...settings, appearance: { ...settings.appearance, accent_preset: 'firm' } } })
    if (!chose.ok) throw new Error(`save_settings: ${chose.error}`)
    const branding = (await h.invoke('get_branding', {})).value
    const saved = await h.invoke('save_branding', { branding: { ...branding, primary_color: '#345' } })
    if (!saved.ok) throw new Error(`save_branding: ${saved.error}`)
    await page.reload({ waitUntil: 'domcontentloaded' })
    await h.goto('/settings?tab=branding')
    const field = page.locator('#primary_color')
    await field.waitFor()
    await h.atRest('the branding tab to settle')
    // The sidebar's accent is mixed from the primary colour: "#345" read as
    // no colour would leave it "#345".
    const accent = await page.evaluate(() => document.documentElement.style.getPropertyValue('--sidebar-accent'))
    const shown = await field.inputValue()
    const found = await axeViolations(page, '#settings-panel-branding')
    const problems = []
    if (!/^#[0-9a-f]{6}$/.test(accent) || accent === '#334455') problems.push(`the sidebar accent is "${accent}"`)
    if (shown !== '#334455') problems.push(`the field shows ${shown}`)
    return { pass: problems.length === 0 && found.length === 0, detail: problems.length + found.length ? [...problems, ...found].join(' | ') : `accent ${accent}` }
  })

  // Under the firm colours the palette is the branding's: a colour typed on
  // the branding tab recolours the application once it is stored, in the
  // same page.
  await h.check('under the firm colours, a primary colour typed on the branding tab recolours the application once stored, without a reload', async () => {
    const before = (await h.invoke('get_branding', {})).value
    await page.evaluate(() => { window.__sameLoad = true })
    const rootColour = (name) => page.evaluate((n) => document.documentElement.style.getPropertyValue(n), name)
    const problems = []
    try {
      await page.locator('#primary_color').fill('#aa3300')
      await waitFor(async () => (await h.invoke('get_branding', {})).value?.primary_color === '#aa3300', 'the colour to be stored')
      // #aa3300 mixed with 15 % white, as the sidebar's accent is made.
      const want = { '--primary': '#aa3300', '--ring': '#aa3300', '--sidebar': '#aa3300', '--sidebar-accent': '#b75226' }
      await waitFor(async () => (await rootColour('--primary')) === want['--primary'], 'the primary colour on the page').catch(() => {})
      for (const [name, colour] of Object.entries(want)) {
        const shown = await rootColour(name)
        if (shown !== colour) problems.push(`${name} is "${shown}", not ${colour}`)
      }
      if (!(await page.evaluate(() => window.__sameLoad === true))) problems.push('the page was loaded again')
    } finally {
      await h.invoke('save_branding', { branding: { ...(await h.invoke('get_branding', {})).value, primary_color: before.primary_color } })
    }
    return { pass: problems.length === 0, detail: problems.join(' | ') }
  })

  // The master keeps the tool map short: only the tool switched from its default.
  const shortMap = await h.invoke('save_settings', { settings: { ...(await h.invoke('get_settings', {})).value, tools: { enabled: { 'stamp-duty': false } } } })
  if (!shortMap.ok) throw new Error(`save_settings with a short tool map: ${shortMap.error}`)

  await h.step('a solicitor sees the tool switches disabled and no Profiles tab', async () => {
    await page.getByRole('button', { name: 'Switch profile' }).click()
    await h.signInSolicitor('Niamh Brennan')
    await h.goto('/settings?tab=tools')
    await page.getByText('Tool toggles require the master profile.', { exact: false }).waitFor()
    const enabled = await page.getByRole('switch', { disabled: false }).count()
    if (enabled !== 0) throw new Error(`${enabled} switches are usable`)
    if ((await page.getByRole('tab', { name: 'Profiles' }).count()) !== 0) throw new Error('the Profiles tab is shown')
    const refused = await h.invoke('save_settings', { settings: { ...(await h.invoke('get_settings', {})).value, tools: { enabled: { 'stamp-duty': true } } } })
    if (refused.ok) throw new Error('the back end let a solicitor switch a tool on')
    return true
  })
  // A solicitor has six tabs; a link asking for the master's Profiles tab
  // shows the strip and nothing under it.
  await h.check('a solicitor sees six tabs in order, and a link to the Profiles tab shows no profiles', async () => {
    await h.goto('/settings?tab=profiles')
    await page.getByRole('tab', { name: 'Cloud Sync' }).waitFor()
    await h.atRest('the settings page to settle')
    const wrong = []
    const labels = (await page.getByRole('tab').allInnerTexts()).map((t) => t.trim())
    const six = ['Firm Details', 'Branding', 'Tools', 'Appearance', 'Demo Data', 'Cloud Sync']
    if (labels.join('|') !== six.join('|')) wrong.push(`the tabs are ${labels.join(', ')}`)
    const panel = (await page.getByRole('tabpanel').innerText()).trim()
    if (panel !== '') wrong.push(`under the tabs: "${panel.slice(0, 80)}"`)
    return { pass: wrong.length === 0, detail: wrong.join(' | ') }
  })
  // The page fills the tool map out with the defaults before it saves; a
  // stored map that names only the tools switched from their defaults is the
  // same switching, so a solicitor's change elsewhere is saved.
  await h.step('a solicitor\'s firm details are saved while the stored tool map names only the tool switched from its default', async () => {
    await page.reload({ waitUntil: 'domcontentloaded' })
    await h.goto('/settings')
    await page.locator('#phone').waitFor()
    await page.locator('#phone').fill('021 496 0000')
    await waitFor(async () => (await h.invoke('get_settings', {})).value?.firm?.phone === '021 496 0000', 'the phone number to be stored')
    return true
  })
  h.record('settings path complete', true)
  h.recordPageErrors()
})
