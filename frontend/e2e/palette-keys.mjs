#!/usr/bin/env node
// The command palette (Ctrl+K) is driven from the keyboard: the arrow keys
// move through the rows, Enter opens the highlighted one, and two matters of
// one client are told apart by their references.
import { Harness } from './support/harness.mjs'

const h = new Harness('palette-keys', { totalLimitMs: 120_000, pageLimitMs: 15_000 })

await h.main(async () => {
  const page = await h.open()
  await h.skipFirstRun()
  await h.signInSolicitor('Niamh Brennan')
  const me = (await h.invoke('get_current_session')).value
  const make = async (title, reference) =>
    (await h.invoke('create_matter', { input: { title, reference, client_name: 'Aoife Byrne', profile_id: me.profileId, matter_type: 'residential_purchase', tool_ids: [] } })).value
  const sale = await make('Sale of 4 Ferry Lane', 'BYR-1')
  const purchase = await make('Purchase of 9 Strand Road', 'BYR-2')
  await page.reload({ waitUntil: 'domcontentloaded' })
  await page.getByRole('navigation', { name: 'Main' }).waitFor()

  const palette = page.getByTestId('command-palette')
  const rowOf = (m) => palette.getByRole('option').filter({ hasText: m.reference })
  await h.step('Ctrl+K opens the palette; each matter row shows its reference and client', async () => {
    await page.keyboard.press('Control+k')
    await palette.waitFor()
    await page.keyboard.type('byrne')
    for (const m of [sale, purchase]) {
      const text = await rowOf(m).innerText()
      if (!text.startsWith(`${m.reference} · Aoife Byrne`)) throw new Error(`the row of ${m.reference} reads "${text}"`)
    }
    return true
  })

  await h.step('the arrow keys move the highlight and wrap round', async () => {
    const selected = () => palette.locator('[role="option"][aria-selected="true"]').innerText()
    if (!(await selected()).includes('New client')) throw new Error(`the first highlight is on "${await selected()}"`)
    await page.keyboard.press('ArrowDown')
    await page.keyboard.press('ArrowDown')
    const second = await selected()
    const rows = await palette.getByRole('option').allInnerTexts()
    if (second !== rows[2]) throw new Error(`after two ArrowDown the highlight is on "${second}"`)
    await page.keyboard.press('ArrowUp')
    await page.keyboard.press('ArrowUp')
    await page.keyboard.press('ArrowUp')
    if ((await selected()) !== rows[rows.length - 1]) throw new Error('ArrowUp from the first row does not wrap to the last')
    await page.keyboard.press('ArrowDown')
    await page.keyboard.press('ArrowDown')
    await page.keyboard.press('ArrowDown')
    return true
  })

  await h.step('Enter opens the highlighted matter', async () => {
    const rows = await palette.getByRole('option').allInnerTexts()
    const highlighted = await palette.locator('[role="option"][aria-selected="true"]').innerText()
    const target = [sale, purchase].find((m) => highlighted.includes(m.reference))
    if (!target || rows[2] !== highlighted) throw new Error(`the highlight is on "${highlighted}"`)
    await page.keyboard.press('Enter')
    await palette.waitFor({ state: 'hidden' })
    await page.waitForURL(new RegExp(`#/matters/${target.id}`))
    await page.getByRole('heading', { level: 1, name: target.title }).waitFor()
    return true
  })
  h.recordPageErrors()
})
