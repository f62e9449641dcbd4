#!/usr/bin/env node
// Ctrl+K opens the command palette, finds a matter by title and opens it.
import { Harness, waitFor } from './support/harness.mjs'

const h = new Harness('palette', { totalLimitMs: 150_000, pageLimitMs: 20_000, viewport: { width: 1280, height: 900 } })

await h.main(async () => {
  const page = await h.open()
  await h.skipFirstRun()
  await h.signInSolicitor('Niamh Brennan')
  for (const [title, ref] of [['Harbour View purchase', 'HV-1'], ['Mill Lane sale', 'ML-2']]) {
    const r = await h.invoke('create_matter', { input: { title, reference: ref, client_name: 'Sean Kelly', profile_id: 'profile-velmor', matter_type: 'residential_purchase', tool_ids: [] } })
    if (!r.ok) throw new Error(`create_matter: ${r.error}`)
  }
  // Closed files are found too: one completed, one marked archived.
  for (const [title, ref, status] of [['Quay Street lease', 'QS-3', 'completed'], ['Quay Road probate', 'QR-4', 'archived']]) {
    const r = await h.invoke('create_matter', { input: { title, reference: ref, client_name: 'Aine Walsh', profile_id: 'profile-velmor', matter_type: 'other', tool_ids: [] } })
    if (!r.ok) throw new Error(`create_matter: ${r.error}`)
    const u = await h.invoke('update_matter', { input: { id: r.value.id, status } })
    if (!u.ok) throw new Error(`update_matter: ${u.error}`)
  }
  // Enough files for the empty palette to show only the first eight.
  for (let i = 1; i <= 16; i++) {
    const r = await h.invoke('create_matter', { input: { title: `Ballast Row ${i}`, reference: `BR-${i}`, client_name: 'Orla Keane', profile_id: 'profile-velmor', matter_type: 'other', tool_ids: [] } })
    if (!r.ok) throw new Error(`create_matter: ${r.error}`)
  }
  await h.goto('/matters')
  await page.getByRole('heading', { name: 'Clients', level: 1 }).waitFor()
  const palette = page.getByTestId('command-palette')

  await h.step('Ctrl+K opens the palette, over the dialogs\' own 80 % black, and Ctrl+K again closes it', async () => {
    await page.keyboard.press('Control+k')
    await palette.waitFor()
    const overlay = palette.locator('xpath=preceding-sibling::*[1]')
    let shade = ''
    // Black at 80 %, however the browser writes it: "rgba(0, 0, 0, 0.8)" or "oklab(0 0 0 / 0.8)".
    const black80 = (c) => /^(rgba\(0, 0, 0, 0\.8\)|oklab\(0 0 0 \/ 0\.8\))$/.test(c)
    await waitFor(async () => black80((shade = await overlay.evaluate((el) => getComputedStyle(el).backgroundColor))), 'the overlay to settle').catch(() => {
      throw new Error(`the palette's overlay is ${shade}`)
    })
    await page.keyboard.press('Control+k')
    await palette.waitFor({ state: 'hidden' })
    return true
  })

  await h.step('with nothing typed the palette lists the first 8 of 20 matters and the first 6 tools in their groups\' order', async () => {
    await page.keyboard.press('Control+k')
    await palette.waitFor()
    const rows = (name) => palette.getByRole('group', { name }).getByRole('option').allInnerTexts()
    let shown = { matters: [], tools: [] }
    try {
      await waitFor(async () => {
        shown = { matters: await rows('Clients'), tools: await rows('Tools') }
        return shown.matters.length === 8
      }, 'eight matter rows')
    } catch {
      throw new Error(`the palette lists ${shown.matters.length} matters`)
    }
    const tools = ['Case Intake', 'Contract for Sale', 'Searches & Due Diligence', 'Requisitions on Title', 'Stamp Duty Calculator', 'Closing Statement']
    if (shown.tools.join('|') !== tools.join('|')) throw new Error(`the tool rows read ${shown.tools.join(', ')}`)
    await page.keyboard.press('Escape')
    await palette.waitFor({ state: 'hidden' })
    return true
  })

  await h.step('typing part of a title finds only that matter', async () => {
    await page.keyboard.press('Control+k')
    await palette.getByPlaceholder('Search cases, tools…').fill('  mill LANE ')
    await palette.getByRole('option', { name: /ML-2/ }).waitFor()
    if ((await palette.getByRole('option', { name: /HV-1/ }).count()) !== 0) throw new Error('the other matter is listed too')
    // The row is the reference and the client, and the footer names only the toggle.
    const row = (await palette.getByRole('option', { name: /ML-2/ }).innerText()).trim()
    if (row !== 'ML-2 · Sean Kelly') throw new Error(`the matter row reads ${JSON.stringify(row)}`)
    const footer = (await palette.getByText(/to toggle/).innerText()).trim()
    if (footer !== 'Ctrl+K to toggle') throw new Error(`the footer reads ${JSON.stringify(footer)}`)
    return true
  })

  await h.step('completed and archived files are found as well as active ones', async () => {
    await palette.getByPlaceholder('Search cases, tools…').fill('quay')
    for (const ref of ['QS-3', 'QR-4']) await palette.getByRole('option', { name: new RegExp(ref) }).waitFor()
    await palette.getByPlaceholder('Search cases, tools…').fill('  mill LANE ')
    await palette.getByRole('option', { name: /ML-2/ }).waitFor()
    return true
  })

  await h.step('choosing the matter opens its hub', async () => {
    await palette.getByRole('option', { name: /ML-2/ }).click()
    await palette.waitFor({ state: 'hidden' })
    await page.waitForURL(/#\/matters\/[^/?]+$/)
    await page.getByRole('heading', { name: 'Mill Lane sale', level: 1 }).waitFor()
    return true
  })

  await h.step('after a choice the palette opens with its search cleared; a query that matches nothing shows "No results" under "New client"', async () => {
    await page.keyboard.press('Control+k')
    const left = await palette.getByPlaceholder('Search cases, tools…').inputValue()
    if (left !== '') throw new Error(`the search still reads ${JSON.stringify(left)} after a row was chosen`)
    await palette.getByPlaceholder('Search cases, tools…').fill('zzzz-nothing')
    await palette.getByText('No results').waitFor()
    await palette.getByRole('option', { name: 'New client' }).waitFor()
    // Neither heading stands over an empty list.
    for (const heading of ['Clients', 'Tools']) {
      if ((await palette.getByText(heading, { exact: true }).count()) !== 0) throw new Error(`the "${heading}" heading shows with no results`)
    }
    await page.keyboard.press('Escape')
    await palette.waitFor({ state: 'hidden' })
    return true
  })

  await h.step('Ctrl+Shift+K toggles too, and the palette reopens with the text it was closed with', async () => {
    await page.keyboard.press('Control+Shift+K')
    await palette.waitFor()
    const kept = await palette.getByPlaceholder('Search cases, tools…').inputValue()
    if (kept !== 'zzzz-nothing') throw new Error(`the search reads ${JSON.stringify(kept)} after Escape`)
    await page.keyboard.press('Control+Shift+K')
    await palette.waitFor({ state: 'hidden' })
    return true
  })

  await h.step('Cmd+K opens the palette while another field holds the focus, focuses its own search, and sizes it to 32 rem by 60 % of the window', async () => {
    await h.goto('/matters')
    const pageSearch = page.getByPlaceholder('Search ref, client, title…')
    await pageSearch.fill('Ballast')
    await pageSearch.focus()
    await page.keyboard.press('Meta+k')
    await palette.waitFor()
    const field = palette.getByPlaceholder('Search cases, tools…')
    await waitFor(() => field.evaluate((el) => el === document.activeElement), 'the palette\'s search to take the focus').catch(() => {
      throw new Error('the palette opened without focusing its search')
    })
    const sizes = await palette.evaluate((el) => {
      const css = getComputedStyle(el)
      return { maxWidth: css.maxWidth, padding: css.padding, results: getComputedStyle(el.querySelector('[role="listbox"]')).maxHeight }
    })
    const want = { maxWidth: '512px', padding: '0px', results: `${0.6 * page.viewportSize().height}px` }
    if (JSON.stringify(sizes) !== JSON.stringify(want)) throw new Error(`the palette measures ${JSON.stringify(sizes)}`)
    await page.keyboard.press('Meta+k')
    await palette.waitFor({ state: 'hidden' })
    return true
  })

  await h.step('a tool the settings leave off is never listed, one left on is', async () => {
    await page.keyboard.press('Control+k')
    await palette.waitFor()
    const field = palette.getByPlaceholder('Search cases, tools…')
    // Off unless the firm switches them on; the calculator is on unless switched off.
    for (const [label, listed] of [['Inheritance Tax', false], ['Will Drafter', false], ['Stamp Duty Calculator', true]]) {
      await field.fill(label)
      const tools = palette.getByRole('group', { name: 'Tools' })
      if (listed) {
        await tools.getByRole('option', { name: label }).waitFor()
      } else {
        // Settled either way: "No results", or the tool listed after all.
        const none = palette.getByText('No results')
        await waitFor(async () => (await none.count()) + (await tools.count()) > 0, `the search for ${label}`)
        if ((await tools.count()) !== 0) throw new Error(`"${label}" is listed though it is switched off`)
      }
    }
    await page.keyboard.press('Escape')
    await palette.waitFor({ state: 'hidden' })
    return true
  })

  await h.step('a file without a reference is shown by its title, a tool row opens its tool, and "New client" opens the new client dialog', async () => {
    // A new file is given a reference; one cleared afterwards has none.
    const r = await h.invoke('create_matter', { input: { title: 'Tideway remortgage', reference: null, client_name: null, profile_id: 'profile-velmor', matter_type: 'other', tool_ids: [] } })
    if (!r.ok) throw new Error(`create_matter: ${r.error}`)
    const u = await h.invoke('update_matter', { input: { id: r.value.id, reference: '' } })
    if (!u.ok) throw new Error(`update_matter: ${u.error}`)
    await page.keyboard.press('Control+k')
    const field = palette.getByPlaceholder('Search cases, tools…')
    await field.fill('tideway')
    const found = palette.getByRole('group', { name: 'Clients' }).getByRole('option')
    await found.first().waitFor()
    const rows = (await found.allInnerTexts()).map((t) => t.trim())
    if (rows.join('|') !== 'Tideway remortgage') throw new Error(`the rows read ${JSON.stringify(rows)}`)
    await field.fill('stamp duty')
    await palette.getByRole('group', { name: 'Tools' }).getByRole('option', { name: 'Stamp Duty Calculator' }).click()
    await palette.waitFor({ state: 'hidden' })
    await page.waitForURL(/#\/tools\/stamp-duty$/)
    await page.keyboard.press('Control+k')
    await palette.getByRole('option', { name: 'New client' }).click()
    await palette.waitFor({ state: 'hidden' })
    await page.getByRole('dialog', { name: 'New client' }).waitFor()
    await page.keyboard.press('Escape')
    await page.getByRole('dialog', { name: 'New client' }).waitFor({ state: 'hidden' })
    return true
  })

  await h.step('in a window narrower than 768 px Ctrl+K opens nothing', async () => {
    await page.setViewportSize({ width: 700, height: 900 })
    const menu = page.getByRole('button', { name: 'Open menu' })
    await menu.waitFor()
    await page.keyboard.press('Control+k')
    // The menu opens after the key press is handled: by then a palette would show.
    await menu.click()
    await page.getByRole('dialog', { name: 'Menu' }).waitFor()
    const open = await palette.count()
    await page.keyboard.press('Escape')
    await page.setViewportSize({ width: 1280, height: 900 })
    if (open !== 0) throw new Error('the palette opened in a narrow window')
    return true
  })
  h.recordPageErrors()
})
