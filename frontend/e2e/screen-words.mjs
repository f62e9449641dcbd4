#!/usr/bin/env node
// What a solicitor reads on every tool: with the demonstration pack loaded,
// each tool's workspace (on the first demonstration matter that has it),
// each tool's own page and a matter's hub, each with every tab, are read as
// the user sees them.
// None may show a made-up placeholder word, a raw snake_case code, a record
// id (UUID), "undefined", "NaN" or a date as stored ("2026-12-18" rather
// than "18/12/2026"), and axe finds no WCAG 2.1 A/AA violation
// (colour contrast of 4.5:1 included) on any of them. Text the user is meant
// to copy as it is (code, merge tokens such as {{matter_reference}}, file
// names and paths) is not read as words. Ends with `N passed, N failed`.
//
//   TOLLBRAE_BIN=/path/to/tollbrae node e2e/screen-words.mjs
import { axeViolations } from './support/axe.mjs'
import { Harness, pageAtRest } from './support/harness.mjs'

const h = new Harness('screen-words', { totalLimitMs: 900_000, pageLimitMs: 15_000 })

const PLACEHOLDER = /Uvovodu|Dodorer|Ruv Arived/i
const SNAKE = /(?<![\w./\\{-])[a-z][a-z0-9]*(?:_[a-z0-9]+)+(?![\w./\\}-])/
const UUID = /[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}/i
const BROKEN = /\bundefined\b|\bNaN\b/
// Dates are written for Ireland ("18/12/2026"), never as stored ("2026-12-18").
const ISO_DATE = /\b\d{4}-\d{2}-\d{2}\b/
// Nor in the American order with a 12-hour clock ("12/19/2026, 8:18:02 AM").
const US_TIME = /\b\d{1,2}\/\d{1,2}\/\d{4},? \d{1,2}:\d{2}(?::\d{2})? ?[AP]M\b/
// Nor as the browser's own language writes a date ("6/1/2026", "1/6/2026"):
// the program's dates always carry two digits for the day and the month.
const BROWSER_DATE = /(?<![\d/])(?:\d\/\d{1,2}|\d{1,2}\/\d)\/\d{4}\b/
// A record id, whole or cut short ("8c52c8f9…", "8c52c8f9-…").
const ID_PREFIX = /\b[0-9a-f]{8}(?:-[0-9a-f]{0,4})?…/i

// The words on the page the user sees: visible text nodes outside code and
// preformatted blocks, with merge tokens, file names and paths taken out.
async function visibleWords(page) {
  return page.evaluate(() => {
    const root = document.querySelector('main') ?? document.body
    const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT)
    const parts = []
    for (let n = walker.nextNode(); n; n = walker.nextNode()) {
      const el = n.parentElement
      if (!el || el.closest('code, pre, kbd, script, style, [data-verbatim]')) continue
      if (typeof el.checkVisibility === 'function' && !el.checkVisibility()) continue
      parts.push(n.textContent)
    }
    return parts.join(' ')
      .replace(/\{\{[^}]*\}\}/g, ' ')
      .replace(/\S+\.(?:zip|pdf|docx|doc|xlsx|ics|json|txt|csv|png|md)\b/gi, ' ')
      .replace(/(?:^|\s)(?:\/|~\/)\S*/g, ' ')
      .replace(/\s+/g, ' ')
  })
}

// A screen is read once it has settled: nothing on it still loading or
// moving, and nothing changed between two looks (see pageAtRest).
const settle = (page) => pageAtRest(page, 'the screen to settle')

function faults(text) {
  const found = []
  for (const [what, re] of [['placeholder word', PLACEHOLDER], ['code', SNAKE], ['id', UUID], ['broken value', BROKEN], ['stored date', ISO_DATE], ['American date', US_TIME], ["the browser's own date", BROWSER_DATE], ['id', ID_PREFIX]]) {
    const m = text.match(re)
    if (m) {
      const at = text.indexOf(m[0])
      found.push(`${what} "${m[0]}" in "…${text.slice(Math.max(0, at - 40), at + m[0].length + 40)}…"`)
    }
  }
  return found
}

async function problemsOnScreen(page) {
  await settle(page)
  return [...faults(await visibleWords(page)), ...(await axeViolations(page)).slice(0, 6)]
}

// The screen at `route`, then each of its tabs in turn.
async function readScreen(page, name, route) {
  let tabs = []
  let sections = []
  await h.check(`${name} shows plain words and passes axe`, async () => {
    await h.goto(route)
    await page.locator('main').first().waitFor()
    const problems = await problemsOnScreen(page)
    tabs = await page.locator('main [role="tablist"]').first().getByRole('tab').allInnerTexts().catch(() => [])
    sections = await page.locator('nav[aria-label="Tool sections"] a').evaluateAll((as) => as.map((a) => [a.textContent.trim(), a.getAttribute('href')]))
    if (problems.length) throw new Error(problems.join(' | '))
    return true
  })
  for (const tab of tabs.map((t) => t.trim()).filter(Boolean).slice(1)) {
    await h.check(`${name}, tab "${tab}", shows plain words and passes axe`, async () => {
      let button = page.locator('main [role="tablist"]').first().getByRole('tab', { name: tab, exact: true })
      if (!(await button.count())) {
        await h.goto(route)
        button = page.locator('main [role="tablist"]').first().getByRole('tab', { name: tab, exact: true })
      }
      await button.first().click()
      const problems = await problemsOnScreen(page)
      if (problems.length) throw new Error(problems.join(' | '))
      return true
    })
  }
  // A tool's sections are pages of their own, reached by the links above it.
  for (const [label, href] of sections.slice(1)) {
    if (!href?.startsWith('#/')) continue
    await h.check(`${name}, section "${label}", shows plain words and passes axe`, async () => {
      await h.goto(href.slice(1))
      await page.locator('main').first().waitFor()
      const problems = await problemsOnScreen(page)
      if (problems.length) throw new Error(problems.join(' | '))
      return true
    })
  }
}

await h.main(async () => {
  // The browser speaks American English, as a user's own browser may: every
  // date the page writes must still be Irish.
  const page = await h.open({ locale: 'en-US' })
  const language = await page.evaluate(() => [navigator.language, new Date(2026, 5, 1).toLocaleDateString()])
  h.record('the browser writes dates the American way', language[0] === 'en-US' && language[1] === '6/1/2026', language.join(' '))
  await h.skipFirstRun()
  await h.signInMaster()
  const missing = await h.commandsMissing(['showcase_load_pack', 'list_matters'])
  if (missing.length) {
    h.skip('tool screens', `the back end lacks ${missing.join(', ')}`)
    return
  }
  const loaded = await h.invoke('showcase_load_pack', {})
  h.record('the demonstration pack loads', loaded.ok, loaded.error ?? '')
  if (!loaded.ok) return
  const settings = (await h.invoke('get_settings')).value
  const catalogue = Object.keys(settings?.tools?.enabled ?? {})
  // Every tool switched on, so each shows its own screens.
  await h.invoke('save_settings', { settings: { ...settings, tools: { ...settings.tools, enabled: Object.fromEntries(catalogue.map((id) => [id, true])) } } })
  const matters = ((await h.invoke('list_matters', { query: { include_all_profiles: true } })).value ?? []).filter((m) => (m.reference ?? '').startsWith('DEMO-'))
  matters.sort((a, b) => a.reference.localeCompare(b.reference))
  h.record('the demonstration matters are listed', matters.length > 0, `${matters.length} matters`)
  if (!matters.length) return
  await page.reload({ waitUntil: 'domcontentloaded' })
  await h.signInIfAsked()

  await readScreen(page, 'the matter register', '/matters')
  await readScreen(page, `the hub of ${matters[0].reference}`, `/matters/${matters[0].id}`)
  const seen = new Set()
  for (const m of matters) {
    for (const tool of m.attached_tool_ids ?? []) {
      if (seen.has(tool)) continue
      seen.add(tool)
      await readScreen(page, `the ${tool} workspace (${m.reference})`, `/matters/${m.id}/overview?tool=${tool}`)
    }
  }
  for (const tool of catalogue) await readScreen(page, `the ${tool} page`, `/tools/${tool}`)

  // A tool whose screens are not built says so where it is switched on and
  // where it is attached; every other attached tool opens a real screen.
  await h.check('an attached tool opens its screen or says it is not available, as Settings → Tools does', async () => {
    const all = await h.invoke('create_matter', { input: { title: 'Every tool', client_name: 'Orla Hayes', profile_id: 'profile-master', matter_type: 'other', tool_ids: catalogue } })
    if (!all.ok) throw new Error(all.error)
    await h.goto(`/matters/${all.value.id}?tab=tools`)
    const cards = page.getByTestId('attached-tool')
    await cards.first().waitFor()
    const seen = await cards.evaluateAll((els) => els.map((el) => ({ name: el.querySelector('p')?.textContent?.trim() ?? '', href: el.querySelector('a')?.getAttribute('href') ?? null, unavailable: !!el.querySelector('[data-testid="tool-not-available"]') })))
    const problems = []
    for (const c of seen) {
      if (c.unavailable === !!c.href) problems.push(`${c.name}: ${c.href ? 'a link and' : 'no link nor'} "Not available"`)
      if (!c.href) continue
      await h.goto(c.href.slice(1))
      await page.locator('main').first().waitFor()
      await settle(page)
      if (/not yet available/i.test(await page.locator('main').first().innerText())) problems.push(`${c.name} opens an empty placeholder`)
    }
    await h.goto('/settings?tab=tools')
    await page.getByText('Conveyancing core').waitFor()
    const flagged = new Set((await page.locator('[data-testid^="tool-row-"]').evaluateAll((rows) => rows.filter((r) => r.querySelector('[data-testid="tool-not-available"]')).map((r) => r.querySelector('p')?.textContent?.trim()))))
    for (const c of seen) if (c.unavailable !== flagged.has(c.name)) problems.push(`${c.name}: the hub and Settings → Tools disagree`)
    if (problems.length) throw new Error(problems.join(' | '))
    return { pass: true, detail: `${seen.filter((c) => c.unavailable).length} of ${seen.length} not available` }
  })
  // Scanned whole, code blocks included: the hub, the document room, the
  // activity and the client account name tools, categories and fields by
  // their labels and matters by their titles, never by a code or an id.
  await h.check('a page-wide scan of the hub, document room, activity and client account finds no tool id, category code or id', async () => {
    const tools = [...catalogue, 'official-forms', 'client-portal', 'case-hub']
    const codes = [...tools, 'client_upload', 'client_signed', 'title_deeds', 'stamp_duty', 'closing_statement', 'client_id', 'court_bundle',
      'matter_reference', 'client_name', 'property_address', 'purchase_price', 'completion_date', 'firm_name', 'solicitor_name', 'vendor_name', 'folio_number']
    const first = matters[0]
    const upload = `${h.workDir}/ID and proof of address.pdf`
    const { writeFileSync } = await import('node:fs')
    writeFileSync(upload, '%PDF-1.4\n')
    const filed = await h.invoke('upload_matter_file', { input: { matter_id: first.id, source_path: upload, category: 'client_upload', profile_id: 'profile-master' } })
    if (!filed.ok) throw new Error(`upload_matter_file: ${filed.error}`)
    const problems = []
    const scan = async (what, route) => {
      await h.goto(route)
      await page.locator('main').first().waitFor()
      await settle(page)
      const text = (await page.locator('main').first().innerText()).replace(/\{\{[^}]*\}\}/g, ' ')
      for (const code of codes) if (new RegExp(`(^|[^\\w-])${code}($|[^\\w-])`).test(text)) problems.push(`${what}: "${code}"`)
      for (const re of [UUID, ID_PREFIX]) {
        const m = text.match(re)
        if (m) problems.push(`${what}: the id "${m[0]}"`)
      }
    }
    for (const m of matters) {
      await scan(`${m.reference} hub`, `/matters/${m.id}`)
      await scan(`${m.reference} documents`, `/matters/${m.id}?tab=documents`)
      if ((m.attached_tool_ids ?? []).includes('client-account')) {
        await scan(`${m.reference} client account`, `/matters/${m.id}/overview?tool=client-account`)
        await scan(`${m.reference} client account export`, `/matters/${m.id}/export?tool=client-account`)
      }
    }
    if (problems.length) throw new Error(problems.slice(0, 12).join(' | '))
    return { pass: true, detail: `${matters.length} matters` }
  })

  await h.check('"Needs attention" lists each overdue deadline once', async () => {
    await h.goto('/')
    const rows = page.locator('section[aria-labelledby="attention-h"] li')
    await rows.first().waitFor()
    await settle(page)
    // A row is its file and its reason; a date another tool also holds comes
    // with that tool's name ("Completion (Matter Intake)") and is the same deadline.
    const texts = await rows.evaluateAll((lis) => lis.map((li) => [...li.querySelectorAll('p')].map((p) => p.textContent.trim()).join(' · ').replace(/ \([^)]*\)$/, '')))
    const twice = texts.filter((t, i) => texts.indexOf(t) !== i)
    const overdue = texts.filter((t) => t.includes('Overdue deadline:'))
    return { pass: overdue.length > 0 && twice.length === 0, detail: twice.length ? `twice: ${twice.join(' | ')}` : `${overdue.length} overdue deadlines` }
  })

  await h.check('dates are Irish in an American browser on the register and home, and the contract preview prints its date as the contract holds it', async () => {
    const made = await h.invoke('create_matter', { input: { title: 'Purchase of 9 Mill Lane', reference: 'ML-9', client_name: 'Orla Hayes', profile_id: 'profile-master', matter_type: 'residential_purchase', tool_ids: ['contract-for-sale'] } })
    if (!made.ok) throw new Error(made.error)
    const id = made.value.id
    // The completion date the register and the contract both show (the hub's date fills the contract's).
    const dated = await h.invoke('update_matter', { input: { id, key_dates: { completion: '2027-03-31' } } })
    if (!dated.ok) throw new Error(`update_matter: ${dated.error}`)
    const { data } = (await h.invoke('cfs_get_matter', { matterId: id })).value
    const saved = await h.invoke('cfs_save_matter', { matterId: id, data: { ...data, transaction: { ...data.transaction, proposed_completion_date: '2027-03-31' } }, referenceNumber: null, status: null })
    if (!saved.ok) throw new Error(`cfs_save_matter: ${saved.error}`)
    const problems = []
    await h.goto('/matters')
    const row = page.getByTestId('matter-row').filter({ hasText: 'ML-9' })
    await row.waitFor()
    if (!(await row.innerText()).includes('31/03/2027')) problems.push(`the register row reads "${(await row.innerText()).replace(/\s+/g, ' ')}"`)
    await h.goto(`/matters/${id}/preview?tool=contract-for-sale`)
    const frame = page.frameLocator('iframe[title="Contract preview"]')
    await frame.getByText('Completion:').waitFor()
    const completion = await frame.locator('p', { hasText: 'Completion:' }).first().innerText()
    // The preview is the contract as it will print, so the browser's language has no say in it.
    if (completion.trim() !== 'Completion: 2027-03-31') problems.push(`the preview reads "${completion}"`)
    await h.goto('/')
    const line = (await page.locator('main h1 + p').first().innerText()).split(' · ')[0].trim()
    if (!/^[A-Z][a-z]+day \d{1,2} [A-Z][a-z]+ \d{4}$/.test(line)) problems.push(`home's date line reads "${line}"`)
    return { pass: problems.length === 0, detail: problems.join(' | ') }
  })

  h.recordPageErrors()
})
