#!/usr/bin/env node
// The frame around every signed-in page: at desktop width the 16 rem sidebar
// with its 4 rem brand bar and the entries lit by where the page lies; below
// 768 px the 3.5 rem header, the bottom bar above the page, and the page
// area keeping room at its foot so the bar does not cover the page.
import { Harness, waitFor } from './support/harness.mjs'

const h = new Harness('app-frame', { totalLimitMs: 150_000, pageLimitMs: 20_000, viewport: { width: 1280, height: 900 } })

const lit = (nav) => nav.getByRole('link').evaluateAll((links) => links.filter((a) => a.getAttribute('aria-current') === 'page').map((a) => a.textContent.trim()))

await h.main(async () => {
  const page = await h.open()
  await h.skipFirstRun()
  await h.signInSolicitor('Niamh Brennan')
  const sidebar = page.getByRole('navigation', { name: 'Main' })

  await h.step('at 1280 px the sidebar is 16 rem wide under a 4 rem brand bar, its entries in order, lit by the page\'s path', async () => {
    const problems = []
    for (const [route, want] of [['/', ['Home']], ['/tools/deadline-diary', ['Calendar', 'Tools']], ['/matters', ['Clients']], ['/settings', ['Settings']]]) {
      await h.goto(route)
      const got = await waitFor(async () => {
        const now = await lit(sidebar)
        return JSON.stringify(now) === JSON.stringify(want) ? now : null
      }, `the entries lit on ${route} to be ${want.join(', ')}`).catch(async () => lit(sidebar))
      if (JSON.stringify(got) !== JSON.stringify(want)) problems.push(`${route}: lit ${JSON.stringify(got)}`)
    }
    const labels = await sidebar.getByRole('link').allTextContents()
    if (labels.join('|') !== 'Home|Clients|Calendar|Tools|Settings') problems.push(`entries ${labels.join('|')}`)
    const box = await page.locator('aside').evaluate((a) => ({ width: a.getBoundingClientRect().width, bar: a.firstElementChild.getBoundingClientRect().height }))
    if (box.width !== 256 || box.bar !== 64) problems.push(`sidebar ${box.width} px, brand bar ${box.bar} px`)
    return { pass: problems.length === 0, detail: problems.join(' | ') }
  })

  await h.step('at 390 px a 3.5 rem header and a bottom bar of Clients, Calendar and Settings fixed above the page, with room kept under the page', async () => {
    await page.setViewportSize({ width: 390, height: 844 })
    await h.goto('/matters')
    const bottom = page.getByRole('navigation', { name: 'Bottom' })
    await bottom.getByRole('link', { name: 'Settings' }).waitFor()
    const problems = []
    const labels = await bottom.getByRole('link').allTextContents()
    if (labels.join('|') !== 'Clients|Calendar|Settings') problems.push(`entries ${labels.join('|')}`)
    const shape = await page.evaluate(() => {
      const bar = document.querySelector('nav[aria-label="Bottom"]')
      const style = getComputedStyle(bar)
      return {
        header: document.querySelector('header').getBoundingClientRect().height,
        position: style.position, z: style.zIndex, foot: Math.round(bar.getBoundingClientRect().bottom) === window.innerHeight,
        room: getComputedStyle(document.querySelector('main')).paddingBottom,
        sidebar: getComputedStyle(document.querySelector('aside')).display,
      }
    })
    if (shape.header !== 56) problems.push(`header ${shape.header} px`)
    if (shape.position !== 'fixed' || shape.z !== '40' || !shape.foot) problems.push(`bar ${shape.position}, level ${shape.z}, at the foot ${shape.foot}`)
    if (shape.room !== '80px') problems.push(`room under the page ${shape.room}`)
    if (shape.sidebar !== 'none') problems.push(`sidebar shown (${shape.sidebar})`)
    const now = await lit(bottom)
    if (now.join('|') !== 'Clients') problems.push(`lit ${now.join('|')}`)
    return { pass: problems.length === 0, detail: problems.join(' | ') }
  })

  h.recordPageErrors()
})
