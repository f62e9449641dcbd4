#!/usr/bin/env node
// Browser test of a tool workspace's tab strip on a fresh data folder, as a
// finger meets it: on a phone and on a desktop window every tab is a touch
// target of at least 44 by 44 pixels whose label stays on one line, and the
// save status stands beside the strip on a wide window and under it on a
// narrow one. Ends with `N passed, N failed`.
//
//   TOLLBRAE_BIN=/path/to/tollbrae node e2e/tool-tab-strip.mjs
import { Harness, waitFor } from './support/harness.mjs'

const h = new Harness('tool-tab-strip', { totalLimitMs: 180_000 })
const TOOL = 'closing-statement'

await h.main(async () => {
  const page = await h.open()
  await h.skipFirstRun()
  await h.signInSolicitor()
  const me = (await h.invoke('get_current_session')).value
  const created = await h.invoke('create_matter', {
    input: { title: 'Purchase of 9 Mill Road', reference: 'TS-1', client_name: 'Ciara Dunne', profile_id: me?.profileId, matter_type: 'residential_purchase', tool_ids: [TOOL], primary_tool_id: TOOL },
  })
  h.record('a purchase matter exists', created.ok, created.error ?? '')
  const matterId = created.value?.id
  const workspace = page.getByTestId('cs-workspace')
  const nav = workspace.getByRole('navigation', { name: 'Tool sections' })
  const status = nav.locator('xpath=..').getByRole('status')

  // Each tab's box and whether its label runs to a second line, and where the status stands.
  const shape = () => nav.evaluate((el) => {
    const links = [...el.querySelectorAll('a')].map((a) => {
      const r = a.getBoundingClientRect()
      const line = parseFloat(getComputedStyle(a).lineHeight) || 20
      const text = document.createRange()
      text.selectNodeContents(a)
      return { label: a.textContent.trim(), width: Math.round(r.width), height: Math.round(r.height), lines: Math.round(text.getBoundingClientRect().height / line) }
    })
    const strip = el.getBoundingClientRect()
    const s = el.parentElement.querySelector('[role="status"]')?.getBoundingClientRect()
    return { links, status: s && { beside: s.left >= strip.right - 1 && s.top < strip.bottom, under: s.top >= strip.bottom - 1 } }
  })

  await h.check('the status shows once an edit is stored', async () => {
    await h.goto(`/matters/${matterId}/overview?tool=${TOOL}`)
    await workspace.getByLabel('Purchase price (€)', { exact: true }).fill('485000')
    await status.filter({ hasText: 'All changes saved' }).waitFor()
    return true
  })

  // [width, where the status stands]
  for (const [width, where] of [[390, 'under'], [1280, 'beside']]) {
    await h.check(`at ${width} px every tab is at least 44 by 44 px on one line, and the status stands ${where} the strip`, async () => {
      await page.setViewportSize({ width, height: 844 })
      const s = await waitFor(async () => { const f = await shape(); return f.status?.[where] ? f : null }, `the status ${where} the strip`).catch(() => shape())
      const small = s.links.filter((l) => l.width < 44 || l.height < 44 || l.lines !== 1)
      if (s.links.length < 3 || small.length || !s.status?.[where]) throw new Error(JSON.stringify({ small, status: s.status, tabs: s.links.length }))
      return true
    })
  }
})
