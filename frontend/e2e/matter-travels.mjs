#!/usr/bin/env node
// A matter handed to a colleague's installation arrives with its tools' work:
// the matter is worked in one data folder (closing statement, undertakings,
// deadline diary), handed off from its hub, imported into a second, fresh
// data folder through the register's "Import handoff", and its three tools
// there show what was entered in the first.
import { readFileSync, writeFileSync, existsSync } from 'node:fs'
import path from 'node:path'
import { writtenBy } from './support/downloads.mjs'
import { Harness } from './support/harness.mjs'
import { axeViolations } from './support/axe.mjs'

const h = new Harness('matter-travels', { totalLimitMs: 240_000, pageLimitMs: 15_000 })

await h.main(async () => {
  let page = await h.open()
  await h.skipFirstRun()
  await h.signInSolicitor()
  const me = (await h.invoke('get_current_session')).value
  const title = 'Purchase of 9 Harbour Row'
  const tools = ['closing-statement', 'undertakings-register', 'deadline-diary']
  const created = await h.invoke('create_matter', { input: { title, profile_id: me.profileId, matter_type: 'residential_purchase', tool_ids: tools } })
  if (!created.ok) throw new Error(created.error)
  const id = created.value.id
  for (const cmd of ['dd_load_sample_data', 'cs_load_sample_data', 'ur_load_sample_data']) {
    const r = await h.invoke(cmd, { matterId: id })
    if (!r.ok) throw new Error(`${cmd}: ${r.error}`)
  }
  const price = (await h.invoke('cs_get_detail', { matterId: id })).value.purchase.price
  const undertakings = (await h.invoke('ur_list_for_matter', { matterId: id })).value ?? []
  const undertaking = undertakings.find((u) => u.direction === 'received')?.title
  const deadlines = await h.invoke('dd_list_for_matter', { matterId: id })
  const deadline = deadlines.value?.find((d) => d.source_type === 'manual')?.title
  if (!price || !undertaking || !deadline) throw new Error(`the samples hold too little: ${price} / ${undertaking} / ${JSON.stringify(deadlines).slice(0, 300)}`)
  const carried = path.join(h.workDir, 'carried.zip')
  const noAxe = async (selector) => {
    const found = await axeViolations(h.page, selector)
    if (found.length) throw new Error(found.join('\n'))
    return true
  }

  await h.step("the hub's Export handoff writes the package", async () => {
    await h.goto(`/matters/${id}`)
    const [shown] = await writtenBy(page, 'export_matter_handoff', () => page.getByRole('button', { name: 'Export handoff' }).click())
    await h.toast(`Handoff bundle saved to ${path.basename(shown)}`).waitFor()
    if (!shown || !existsSync(shown)) throw new Error(`no package at "${shown}"`)
    writeFileSync(carried, readFileSync(shown))
    return noAxe('main')
  })

  // The second installation: a fresh data folder behind a server of its own.
  await h.context.close()
  h.context = null
  await h.stopServer()
  h.dataDir = h.freshDir('tollbrae-e2e-data-b-')
  h.address = await h.startServer(h.dataDir, { env: { TOLLBRAE_DIALOG_SCRIPT: h.dialogScript } })
  page = await h.openBrowser()
  await page.goto(h.address, { waitUntil: 'domcontentloaded' })
  await h.skipFirstRun()
  await h.signInSolicitor()

  await h.step('Import handoff in the second folder brings the matter with its tools', async () => {
    await h.goto('/matters')
    await h.chooseFiles(() => page.getByRole('button', { name: 'Import handoff' }).click(), [carried])
    const toast = h.toast(`Imported ${title}`)
    await toast.waitFor()
    await page.waitForURL(new RegExp(`/matters/${id}`))
    // Each of the three tools took its own work in.
    const taken = Number((await toast.textContent()).match(/— (\d+) tools/)?.[1])
    if (!(taken >= tools.length)) throw new Error(await toast.textContent())
    return noAxe('main')
  })

  const euro = new Intl.NumberFormat('en-IE', { style: 'currency', currency: 'EUR' })

  await h.step('the closing statement there shows the price entered in the first', async () => {
    await h.goto(`/matters/${id}/overview?tool=closing-statement`)
    await page.getByTestId('cs-workspace').waitFor()
    const field = page.getByLabel('Purchase price (€)', { exact: true })
    await waitForValue(field, String(price))
    await page.getByTestId('cs-workspace').getByText(euro.format(price)).first().waitFor()
    return noAxe('[data-testid="cs-workspace"]')
  })

  await h.step('the undertakings there list the undertakings received in the first', async () => {
    await h.goto(`/matters/${id}/undertakings?tool=undertakings-register`)
    await page.getByRole('tab', { name: 'Received' }).click()
    await page.getByText(undertaking, { exact: true }).first().waitFor()
    return noAxe('main')
  })

  await h.step('the deadline diary there lists the deadline entered in the first', async () => {
    await h.goto(`/matters/${id}/deadlines?tool=deadline-diary`)
    await page.getByTestId('dd-deadline-list').getByText(deadline).first().waitFor()
    return noAxe('main')
  })
  h.recordPageErrors()
})

// Waits until the input holds `value` (a number field may be formatted later).
async function waitForValue(field, value) {
  await field.waitFor()
  await field.page().waitForFunction(
    ([el, v]) => el && Number(String(el.value).replace(/[^0-9.]/g, '')) === Number(v),
    [await field.elementHandle(), value],
  )
}
