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
    await page.keyboard.press('Escape')
    return true
  })
  h.recordPageErrors()
})
