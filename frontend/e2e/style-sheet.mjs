#!/usr/bin/env node
// The global style sheet as the screens meet it: the phone menu's place and width, the
// compact density, the dark theme's colours, the inputs' text size either
// side of 768 px, a disabled field's dimmed label and what a touch screen
// hides. Each is read from the
// computed style of the real page, after it has come to rest.
import { Harness, invoke, waitFor } from './support/harness.mjs'

const h = new Harness('style-sheet', { totalLimitMs: 180_000, pageLimitMs: 15_000, viewport: { width: 390, height: 800 } })

await h.main(async () => {
  const page = await h.open()
  await h.signInMaster()
  await h.skipFirstRun()
  await page.reload({ waitUntil: 'domcontentloaded' })
  await h.goto('/matters')
  const heading = page.locator('main h1.text-2xl').first()
  await heading.waitFor()
  await h.atRest()

  const rootClass = (add, remove = []) =>
    page.evaluate(([a, r]) => {
      r.forEach((c) => document.documentElement.classList.remove(c))
      a.forEach((c) => document.documentElement.classList.add(c))
    }, [add, remove])
  const style = (locator, props) =>
    locator.evaluate((el, ps) => {
      const s = getComputedStyle(el)
      return Object.fromEntries(ps.map((p) => [p, s.getPropertyValue(p)]))
    }, props)
  // Colours change through their transitions: the style is awaited, not read once.
  const expectStyle = async (what, locator, expected) => {
    let wrong = []
    await waitFor(async () => {
      const shown = await style(locator, Object.keys(expected))
      wrong = Object.entries(expected).filter(([p, v]) => shown[p] !== v).map(([p, v]) => `${p} ${shown[p]}, not ${v}`)
      return wrong.length === 0
    }, what).catch(() => {
      throw new Error(`${what}: ${wrong.join('; ')}`)
    })
  }

  await h.step('the phone menu comes from the left and takes three quarters of a narrow window, at most 24 rem from 640 px, sliding in over 500 ms and out over 300 ms', async () => {
    for (const [width, expected] of [[390, 292.5], [700, 384]]) {
      await page.setViewportSize({ width, height: 800 })
      await page.getByRole('button', { name: 'Open menu' }).click()
      const menu = page.getByRole('dialog', { name: 'Menu' })
      await menu.waitFor()
      let shown = { left: NaN, width: 0 }
      try {
        await waitFor(async () => {
          shown = await menu.evaluate((el) => { const r = el.getBoundingClientRect(); return { left: r.left, width: r.width } })
          return Math.abs(shown.width - expected) < 0.5 && Math.abs(shown.left) < 0.5
        }, 'the menu to take its place').catch(() => {
          throw new Error(`at ${width} px the menu is ${shown.width} px wide from ${shown.left} px, not ${expected} px from the left edge`)
        })
        await expectStyle('the opening menu', menu, { 'animation-duration': '0.5s' })
      } finally {
        await page.keyboard.press('Escape')
        await menu.waitFor({ state: 'hidden' })
      }
    }
    // A closing menu is gone before it can be read: its rule is read from a stand-in.
    await page.evaluate(() => {
      const s = document.createElement('div')
      s.id = 'closing-menu-probe'
      s.setAttribute('data-vaul-drawer', '')
      s.setAttribute('data-state', 'closed')
      document.body.append(s)
    })
    const probe = page.locator('#closing-menu-probe')
    try {
      await expectStyle('a closing menu', probe, { 'animation-duration': '0.3s' })
    } finally {
      await probe.evaluate((el) => el.remove())
    }
    return true
  })

  await h.step('compact mode tightens the page area and the page heading', async () => {
    await page.setViewportSize({ width: 390, height: 800 })
    const main = page.locator('main')
    await expectStyle('a normal heading', heading, { 'font-size': '24px' })
    await rootClass(['compact'])
    try {
      // The bottom navigation bar covers nothing: 5 rem stay free below the page.
      await expectStyle('the narrow compact page area', main, { 'padding-top': '12px', 'padding-left': '12px', 'padding-right': '12px', 'padding-bottom': '80px' })
      await expectStyle('a compact heading', heading, { 'font-size': '20px', 'line-height': '28px' })
      await page.setViewportSize({ width: 1000, height: 800 })
      await expectStyle('the wide compact page area', main, { 'padding-top': '16px', 'padding-left': '16px', 'padding-right': '16px', 'padding-bottom': '24px' })
    } finally {
      await rootClass([], ['compact'])
    }
    return true
  })

  await h.step('compact mode tightens stacks, gaps, bordered boxes and the sidebar rows', async () => {
    await page.setViewportSize({ width: 1000, height: 800 })
    // [classes of a box placed in the page area, what is read (the box or its first child), property, normal, compact]
    const cases = [
      ['space-y-6', 'child', 'margin-bottom', '24px', '16px'],
      ['space-y-4', 'child', 'margin-bottom', '16px', '12px'],
      ['grid gap-6', 'box', 'row-gap', '24px', '16px'],
      ['flex gap-4', 'box', 'column-gap', '16px', '12px'],
      ['rounded-md border p-4', 'box', 'padding-top', '16px', '12px'],
    ]
    await page.evaluate((list) => {
      list.forEach(([classes], i) => {
        const box = document.createElement('div')
        box.id = `compact-probe-${i}`
        box.className = classes
        box.append(document.createElement('div'), document.createElement('div'))
        document.querySelector('main').append(box)
      })
    }, cases)
    const read = (i, what) => page.locator(what === 'child' ? `#compact-probe-${i} > div:first-child` : `#compact-probe-${i}`)
    const navRow = page.getByRole('navigation', { name: 'Main' }).getByRole('link').first()
    try {
      for (const [compact, at] of [[false, 3], [true, 4]]) {
        if (compact) await rootClass(['compact'])
        for (const [i, c] of cases.entries()) await expectStyle(`${c[0]}${compact ? ', compact' : ''}`, read(i, c[1]), { [c[2]]: c[at] })
        await expectStyle(`a sidebar row${compact ? ', compact' : ''}`, navRow, compact ? { 'padding-top': '6px', 'padding-bottom': '6px' } : { 'padding-top': '8px', 'padding-bottom': '8px' })
      }
    } finally {
      await rootClass([], ['compact'])
      await page.evaluate((n) => { for (let i = 0; i < n; i++) document.getElementById(`compact-probe-${i}`)?.remove() }, cases.length)
    }
    return true
  })

  await h.step('inputs show 1 rem text at 700 px and 0.875 rem at 1000 px', async () => {
    const search = page.getByPlaceholder('Search ref, client, title…')
    for (const [width, size] of [[700, '16px'], [1000, '14px']]) {
      await page.setViewportSize({ width, height: 800 })
      await expectStyle(`the search box at ${width} px`, search, { 'font-size': size })
    }
    return true
  })

  await h.step('the dark theme draws a card #1e293b on a #0f172a page and a primary button #3b82f6 with #0f172a text', async () => {
    await page.setViewportSize({ width: 1280, height: 800 })
    const light = await page.evaluate(() => document.documentElement.classList.contains('light'))
    await rootClass(['dark'], ['light'])
    try {
      await expectStyle('the page', page.locator('body'), { 'background-color': 'rgb(15, 23, 42)', color: 'rgb(226, 232, 240)' })
      await expectStyle('a primary button', page.locator('main').getByRole('button', { name: 'New client' }).first(), { 'background-color': 'rgb(59, 130, 246)', color: 'rgb(15, 23, 42)' })
      await h.goto('/')
      await page.getByTestId('figure-active').waitFor()
      await expectStyle('a card', page.locator('main .bg-card').first(), { 'background-color': 'rgb(30, 41, 59)' })
    } finally {
      await rootClass(light ? ['light'] : [], ['dark'])
      await h.goto('/matters')
      await heading.waitFor()
    }
    return true
  })

  await h.step('choosing the firm colours recolours the sidebar and the primary buttons at once, and Standard brings back the light theme\'s own', async () => {
    await page.setViewportSize({ width: 1280, height: 800 })
    const branding = (await h.invoke('get_branding', {})).value
    const saved = await h.invoke('save_branding', { branding: { ...branding, primary_color: '#7a1f3d' } })
    if (!saved.ok) throw new Error(`save_branding: ${saved.error}`)
    await page.reload({ waitUntil: 'domcontentloaded' })
    await heading.waitFor()
    // Marks this page: a reload on the way would lose it.
    await page.evaluate(() => { window.__sameLoad = true })
    const sidebar = page.locator('aside')
    const primaryButton = page.locator('main').getByRole('button', { name: 'New client' }).first()
    for (const [preset, colour] of [['Firm colours', 'rgb(122, 31, 61)'], ['Standard', 'rgb(30, 58, 95)']]) {
      await h.goto('/settings?tab=appearance')
      await page.getByRole('button', { name: preset }).click()
      await page.getByRole('button', { name: preset, pressed: true }).waitFor()
      await h.goto('/matters')
      await heading.waitFor()
      await expectStyle(`the sidebar under ${preset}`, sidebar, { 'background-color': colour })
      await expectStyle(`a primary button under ${preset}`, primaryButton, { 'background-color': colour })
    }
    if (!(await page.evaluate(() => window.__sameLoad === true))) throw new Error('the page was loaded again on the way')
    return true
  })

  await h.step('a dialog fades in and grows from 95 % over 200 ms and fades out and shrinks to 95 % over 200 ms as it closes, over an overlay that fades with it', async () => {
    await page.setViewportSize({ width: 1280, height: 800 })
    await page.locator('main').getByRole('button', { name: 'New client' }).first().click()
    const dialog = page.getByRole('dialog')
    await dialog.waitFor()
    const pause = '#pause-animations'
    try {
      await expectStyle('the dialog', dialog, { 'animation-name': 'dialog-in', 'animation-duration': '0.2s' })
      await expectStyle('its overlay', page.locator('[data-state="open"].fixed.inset-0').first(), { 'animation-name': 'overlay-in', 'animation-duration': '0.2s' })
      // At rest it stands at its full size and opacity.
      await h.atRest()
      await expectStyle('the dialog at rest', dialog, { opacity: '1', scale: 'none' })
      // The closing animation is held at its start, so the closing dialog stays
      // in the page to be read however slow the machine.
      await page.evaluate((id) => {
        const s = document.createElement('style')
        s.id = id.slice(1)
        s.textContent = '* { animation-play-state: paused !important; }'
        document.head.append(s)
      }, pause)
      await page.keyboard.press('Escape')
      const closing = page.locator('[role="dialog"][data-state="closed"]')
      await closing.waitFor()
      // While it fades it takes no click: a double click on its button acts once.
      await expectStyle('the closing dialog', closing, { 'animation-name': 'dialog-out', 'animation-duration': '0.2s', 'pointer-events': 'none' })
      await expectStyle('its closing overlay', page.locator('[data-state="closed"].fixed.inset-0').first(), { 'animation-name': 'overlay-out', 'animation-duration': '0.2s' })
      // Nor a key: Enter on its Next button leaves it at its first step.
      await closing.getByRole('button', { name: 'Next' }).focus()
      await page.keyboard.press('Enter')
      await h.atRest()
      if (await closing.locator('label', { hasText: /^Client name$/ }).count()) throw new Error('Enter on the closing dialog moved it to its next step')
      const last = await closing.evaluate((el) => {
        const frames = el.getAnimations()[0]?.effect?.getKeyframes() ?? []
        const f = frames[frames.length - 1] ?? {}
        return { offset: f.offset, opacity: f.opacity, scale: f.scale }
      })
      if (last.offset !== 1 || String(last.opacity) !== '0' || String(last.scale) !== '0.95') throw new Error(`the closing dialog ends at ${JSON.stringify(last)}, not at opacity 0 and scale 0.95`)
    } finally {
      await page.evaluate((id) => document.querySelector(id)?.remove(), pause)
      await page.keyboard.press('Escape')
      await dialog.waitFor({ state: 'detached' })
    }
    return true
  })

  await h.step('a label dims to 70 % with its disabled control and comes back with it', async () => {
    await page.setViewportSize({ width: 1280, height: 800 })
    const made = await invoke(page, 'create_client', { input: { display_name: 'Aoife Kelly' } })
    if (!made.ok) throw new Error(`the client was not made: ${made.error}`)
    await page.locator('main').getByRole('button', { name: 'New client' }).first().click()
    const dialog = page.getByRole('dialog', { name: 'New client' })
    await dialog.getByRole('button', { name: 'Next' }).click()
    const nameLabel = dialog.locator('label', { hasText: /^Client name$/ })
    const searchLabel = dialog.locator('label', { hasText: 'Search existing client' })
    try {
      await expectStyle('the label of an enabled field', nameLabel, { opacity: '1' })
      await dialog.getByLabel('Search existing client').fill('Aoife')
      await dialog.getByRole('button', { name: 'Aoife Kelly' }).click()
      await waitFor(() => dialog.getByLabel('Client name').isDisabled(), 'the quick-add name to be disabled')
      await expectStyle('the label of a disabled field', nameLabel, { opacity: '0.7' })
      await expectStyle('the label of the search beside it', searchLabel, { opacity: '1' })
      await dialog.getByRole('button', { name: 'Clear selection — add new instead' }).click()
      await expectStyle('the label once its field is enabled again', nameLabel, { opacity: '1' })
    } finally {
      await page.keyboard.press('Escape')
      await dialog.waitFor({ state: 'hidden' })
    }
    return true
  })

  await h.step('a touch screen hides what only a hover can reach', async () => {
    await page.evaluate(() => {
      const s = document.createElement('span')
      s.className = 'hover-only'
      s.id = 'hover-probe'
      s.textContent = 'hover'
      document.body.append(s)
    })
    const probe = page.locator('#hover-probe')
    await expectStyle('with a mouse', probe, { display: 'inline' })
    const cdp = await page.context().newCDPSession(page)
    await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 1 })
    try {
      await waitFor(() => page.evaluate(() => matchMedia('(pointer: coarse)').matches), 'the pointer to be coarse')
      await expectStyle('on a touch screen', probe, { display: 'none' })
    } finally {
      await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: false })
      await probe.evaluate((el) => el.remove())
    }
    return true
  })

  h.recordPageErrors()
})
