#!/usr/bin/env node
// Ctrl+K opens the command palette, finds a matter by title and opens it.
import { Harness } from './support/harness.mjs'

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
  await h.goto('/matters')
  await page.getByRole('heading', { name: 'Clients', level: 1 }).waitFor()
  const palette = page.getByTestId('command-palette')

  await h.step('Ctrl+K opens the palette and Ctrl+K again closes it', async () => {
    await page.keyboard.press('Control+k')
    await palette.waitFor()
    await page.keyboard.press('Control+k')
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

  await h.step('a query that matches nothing shows "No results" under "New client"', async () => {
    await page.keyboard.press('Control+k')
    await palette.getByPlaceholder('Search cases, tools…').fill('zzzz-nothing')
    await palette.getByText('No results').waitFor()
    await palette.getByRole('option', { name: 'New client' }).waitFor()
    // Neither heading stands over an empty list.
    for (const heading of ['Clients', 'Tools']) {
      if ((await palette.getByText(heading, { exact: true }).count()) !== 0) throw new Error(`the "${heading}" heading shows with no results`)
    }
    await page.keyboard.press('Escape')
    return true
  })
  h.recordPageErrors()
})
