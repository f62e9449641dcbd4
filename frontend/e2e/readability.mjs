#!/usr/bin/env node
// Readability at 1280x800 on this Linux machine: the page's own
// accessibility check (axe-core) finds no text below the contrast minimum on
// the register, a matter's hub, home and settings; a wide firm logo keeps its
// shape in the sidebar; each page carries its disclaimers once (a tool page
// the short one under the case header); document names in
// the document room are not cut short; and the words speak of this platform
// ("Open folder", paths with "/"), not of File Explorer or "Documents\".
import path from 'node:path'
import { writeFileSync } from 'node:fs'
import { contrastFailures } from './support/axe.mjs'
import { Harness, waitFor } from './support/harness.mjs'

const h = new Harness('readability', { totalLimitMs: 240_000, pageLimitMs: 15_000, viewport: { width: 1280, height: 800 } })
// A 40x10 logo, four times wider than high.
const WIDE_LOGO = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAACgAAAAKCAIAAABJ+IsHAAAAGklEQVR4nGOQs4ofEMQwavGoxaMWj1pMLgIAhuceADkp+eoAAAAASUVORK5CYII='
const windowsWords = /File Explorer|Open in Explorer|Documents\\|OneDrive\\|winget/

await h.main(async () => {
  const page = await h.open()
  await h.signInMaster()

  await h.step('setup speaks of this platform: "Open folder" and paths with "/"', async () => {
    const setup = page.getByTestId('first-run-setup')
    await setup.getByTestId('onboarding-disclaimer-accept').check()
    await setup.getByRole('button', { name: 'Continue' }).click()
    await setup.getByRole('button', { name: 'Continue' }).click()
    await setup.getByText('Export folder (Word / PDF / ZIP)').waitFor()
    const text = await setup.innerText()
    const placeholder = await setup.getByLabel('Export folder (Word / PDF / ZIP)').getAttribute('placeholder')
    if (windowsWords.test(text) || placeholder.includes('\\')) throw new Error(`Windows words in setup: ${text.match(windowsWords)?.[0] ?? placeholder}`)
    await setup.getByRole('button', { name: 'Continue' }).click()
    await setup.getByRole('button', { name: /Continue|Skip for now/ }).click()
    await setup.getByRole('button', { name: 'Finish setup' }).click()
    await h.toast('Setup complete').waitFor()
    if (windowsWords.test(await setup.innerText())) throw new Error('Windows words in the finished setup')
    await setup.getByRole('button', { name: /Go to Home/ }).click()
    await setup.waitFor({ state: 'hidden' })
    return true
  })

  const me = (await h.invoke('get_current_session')).value
  const velmor = (await h.invoke('list_profiles')).value.find((p) => !p.is_master)
  const matter = (await h.invoke('create_matter', { input: { title: 'Purchase of 14 Harbour View', reference: 'HV-14', client_name: 'Róisín Ní Bhriain', profile_id: velmor.id, matter_type: 'residential_purchase', tool_ids: ['matter-intake'] } })).value
  const src = path.join(h.workDir, 'Contract for sale — signed.pdf')
  writeFileSync(src, '%PDF-1.4\n')
  const filed = await h.invoke('upload_matter_file', { input: { matter_id: matter.id, source_path: src, profile_id: me.profileId } })
  if (!filed.ok) throw new Error(filed.error)
  const branded = await h.invoke('save_branding', { branding: { ...(await h.invoke('get_branding')).value, logo_path: null, logo_data_url: WIDE_LOGO } })
  if (!branded.ok) throw new Error(branded.error)
  // The branding is read when the page loads.
  await page.reload({ waitUntil: 'domcontentloaded' })
  await page.getByRole('navigation', { name: 'Main' }).waitFor()

  const pages = [
    ['the register', '/matters', () => page.getByTestId('matter-row').first().waitFor()],
    ["a matter's hub", `/matters/${matter.id}`, () => page.getByRole('tab', { name: /Documents/ }).waitFor()],
    ["the hub's documents", `/matters/${matter.id}?tab=documents`, () => page.getByTestId('document-group').first().waitFor()],
    ['home', '/', () => page.getByTestId('figure-active').waitFor()],
    ['settings', '/settings', () => page.getByRole('tab', { name: 'Firm Details' }).waitFor()],
    ['the settings tools tab', '/settings?tab=tools', () => page.getByText('Conveyancing core').waitFor()],
  ]
  for (const [name, route, ready] of pages) {
    await h.step(`no text on ${name} is below the contrast minimum`, async () => {
      await h.goto(route)
      await ready()
      await h.atRest()
      const failures = await contrastFailures(page)
      if (failures.length) throw new Error(`${failures.length} contrast failure(s): ${failures.slice(0, 4).join(' | ')}`)
      return true
    })
  }

  await h.step('the dark theme passes the same check on home and settings', async () => {
    await h.goto('/settings?tab=appearance')
    await page.locator('#theme').selectOption('dark')
    for (const [route, ready] of [['/', () => page.getByTestId('figure-active').waitFor()], ['/settings', () => page.getByRole('tab', { name: 'Firm Details' }).waitFor()], ['/matters', () => page.getByTestId('matter-row').first().waitFor()]]) {
      await h.goto(route)
      await ready()
      await h.atRest()
      const failures = await contrastFailures(page)
      if (failures.length) throw new Error(`${route}: ${failures.length} contrast failure(s): ${failures.slice(0, 4).join(' | ')}`)
    }
    await h.goto('/settings?tab=appearance')
    await page.locator('#theme').selectOption('light')
    await page.locator('html.light').waitFor({ state: 'attached' })
    // The choice is saved before the next step leaves the page.
    await waitFor(async () => (await h.invoke('get_settings', {})).value?.appearance?.theme === 'light', 'the light theme to be stored')
    return true
  })

  await h.step('a wide firm logo keeps its shape in the sidebar', async () => {
    await h.goto('/')
    const logo = page.locator('aside img').first()
    await logo.waitFor()
    const shape = await logo.evaluate((img) => {
      const s = getComputedStyle(img)
      const box = img.getBoundingClientRect()
      // The drawn picture inside the box: scaled by the smaller of the two ratios when contained.
      const scale = s.objectFit === 'contain' || s.objectFit === 'scale-down' ? Math.min(box.width / img.naturalWidth, box.height / img.naturalHeight) : null
      return { fit: s.objectFit, natural: img.naturalWidth / img.naturalHeight, drawn: scale ? (img.naturalWidth * scale) / (img.naturalHeight * scale) : box.width / box.height }
    })
    if (Math.abs(shape.drawn - shape.natural) > 0.01) throw new Error(`drawn ${shape.drawn.toFixed(2)}:1 for a ${shape.natural.toFixed(2)}:1 logo (object-fit ${shape.fit})`)
    return true
  })

  await h.step('each page carries its disclaimers once, a tool page the short one under the case header', async () => {
    const disclaimers = () => page.locator('[data-testid="legal-disclaimer-compact"], [data-testid="legal-disclaimer-full"]')
    const leasehold = (await h.invoke('create_matter', { input: { title: 'Purchase of Apt 3 Quay Street', client_name: 'Áine Ó Sé', profile_id: me.profileId, matter_type: 'residential_purchase', tool_ids: ['leasehold-mud'], primary_tool_id: 'leasehold-mud' } })).value
    // Per page: how many disclaimers it shows and, on a tool page, the case
    // whose header the short strip stands under as its first.
    for (const [route, ready, shown, stripUnder] of [
      ['/', () => page.getByTestId('figure-active').waitFor(), 1, null],
      [`/matters/${matter.id}`, () => page.getByRole('tab', { name: /Documents/ }).waitFor(), 1, null],
      [`/matters/${matter.id}/overview?tool=matter-intake`, () => page.getByRole('navigation', { name: 'Breadcrumb' }).getByText('Case Intake').waitFor(), 1, matter.title],
      // A workspace with a disclaimer of its own keeps it under the strip: two texts, each once.
      [`/matters/${leasehold.id}/overview?tool=leasehold-mud`, () => page.getByTestId('lmud-figure-open-queries').waitFor(), 2, leasehold.title],
      ['/tools/matter-intake', () => page.getByRole('heading', { name: 'Start a new matter' }).waitFor(), 1, null],
    ]) {
      await h.goto(route)
      await ready()
      await h.atRest()
      const texts = await disclaimers().allInnerTexts()
      if (texts.length !== shown) throw new Error(`${route} shows ${texts.length} disclaimers: ${texts.join(' | ')}`)
      if (new Set(texts).size !== texts.length) throw new Error(`${route} shows one disclaimer twice: ${texts.join(' | ')}`)
      if (stripUnder) {
        const first = disclaimers().first()
        const above = await first.evaluate((el) => ({ id: el.dataset.testid, header: el.previousElementSibling?.querySelector('h1')?.textContent ?? null }))
        if (above.id !== 'legal-disclaimer-compact' || above.header !== stripUnder) throw new Error(`${route}: the first disclaimer is ${above.id} under ${JSON.stringify(above.header)}`)
        if (texts[0] !== 'Practice tool only — not legal advice. Solicitor review required before issue or filing.') throw new Error(`${route}: the strip reads ${texts[0]}`)
      }
    }
    return true
  })

  await h.step('document names in the room are shown whole at 1280 px', async () => {
    await h.goto(`/matters/${matter.id}?tab=documents`)
    const title = page.getByTestId('document-group').first().locator('p.font-semibold')
    await title.waitFor()
    const m = await title.evaluate((el) => ({ text: el.textContent, cut: el.scrollWidth > el.clientWidth + 1, width: el.clientWidth }))
    if (m.cut) throw new Error(`"${m.text}" is cut to ${m.width}px`)
    return true
  })

  await h.step('home and settings speak of this platform', async () => {
    for (const route of ['/', '/settings']) {
      await h.goto(route)
      await page.getByRole('heading', { level: 1 }).waitFor()
      await h.atRest()
      const text = await page.locator('main').innerText()
      const hit = text.match(windowsWords)
      if (hit) throw new Error(`${route} says "${hit[0]}"`)
    }
    return true
  })
  h.recordPageErrors()
})
