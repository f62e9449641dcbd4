#!/usr/bin/env node
// What one profile read stays with that profile. The master opens the
// clients list, a client file, its undertakings and deadlines, and the two
// tools' firm-wide pages, all showing a file that belongs to the master
// alone; then "Switch profile" hands the window to a solicitor, who goes
// back through them by the browser's Back button, by the menu and by typing
// the address, and is shown none of the master's file on the pages that
// list only a profile's own files. The quick stamp duty calculator, which
// the master opened from the file (taking its price), opens on the default
// input for the solicitor.
import { Harness, waitFor } from './support/harness.mjs'

const h = new Harness('profile-switch-pages', { totalLimitMs: 240_000 })
// Words found only in the master's file.
const TITLE = 'Quarry Lease at Carrowkeel'
const CLIENT = 'Fionnuala Carrowkeel'

await h.main(async () => {
  const page = await h.open()
  await h.skipFirstRun()
  await h.signInMaster()
  const made = await h.invoke('create_matter', {
    input: { title: TITLE, reference: 'QL-7', client_name: CLIENT, profile_id: 'profile-master', matter_type: 'commercial_property', tool_ids: ['undertakings-register', 'deadline-diary'] },
  })
  if (!made.ok) throw new Error(`create_matter: ${made.error}`)
  const id = made.value.id
  // A price found in no default input, taken into the quick calculator.
  const PRICE = 1234567
  const priced = await h.invoke('update_matter', { input: { id, case_profile: { ...made.value.case_profile, purchase_price: PRICE } } })
  if (!priced.ok) throw new Error(`update_matter: ${priced.error}`)
  for (const cmd of ['ur_load_sample_data', 'dd_load_sample_data']) {
    const r = await h.invoke(cmd, { matterId: id })
    if (!r.ok) throw new Error(`${cmd}: ${r.error}`)
  }
  // One undertaking and one deadline of the file, as each tool lists them.
  const UNDERTAKING = (await h.invoke('ur_list_for_matter', { matterId: id })).value?.[0]?.title
  const DEADLINE = (await h.invoke('dd_list_for_matter', { matterId: id })).value?.[0]?.title
  if (!UNDERTAKING || !DEADLINE) throw new Error(`the samples hold too little: ${UNDERTAKING} / ${DEADLINE}`)

  // The pages the master opens, each showing the file. On the `scoped` ones
  // a solicitor is shown only their own files; a client file opened by its
  // address is read for every profile alike. The scoped pages come last, so
  // the solicitor's walk back through them passes no page that shows the
  // file by right.
  const pages = [
    { name: 'the client file', route: `/matters/${id}` },
    { name: "the file's undertakings", route: `/matters/${id}/entry?tool=undertakings-register` },
    { name: "the file's deadlines", route: `/matters/${id}/entry?tool=deadline-diary` },
    { name: 'the clients list', route: '/matters', scoped: true },
    { name: 'the undertakings register', route: '/tools/undertakings-register', scoped: true },
    { name: 'the deadline diary', route: '/tools/deadline-diary', scoped: true },
  ]
  const scoped = pages.filter((p) => p.scoped)
  const master = [TITLE, CLIENT, UNDERTAKING, DEADLINE]
  // What the page shows of the master's file, now or at any moment since the
  // last look: a copy cached for the master and shown while the page reads
  // again counts, however soon it is replaced. A new document (an address
  // typed) starts a new watch.
  const look = (words) => {
    const shown = () => {
      const text = document.querySelector('main')?.innerText ?? ''
      return words.filter((w) => text.includes(w))
    }
    const seen = new Set([...(window.__e2eMasterSeen ?? []), ...shown()])
    if (!window.__e2eMasterSeen) new MutationObserver(() => shown().forEach((w) => window.__e2eMasterSeen.add(w))).observe(document, { subtree: true, childList: true, characterData: true })
    window.__e2eMasterSeen = new Set()
    return [...seen]
  }
  const leaked = async (where) => {
    await h.atRest(`${where} to come to rest`)
    return page.evaluate(look, master)
  }

  const calc = page.getByTestId('sd-standalone')
  const draft = () => page.evaluate(() => JSON.parse(localStorage.getItem('sd-standalone-draft') ?? 'null'))
  await h.step("the master opens the quick calculator from the file and it takes the file's price", async () => {
    await h.goto(`/stamp-duty/calculator?matterId=${id}`)
    await calc.getByRole('heading', { name: 'Quick Stamp Duty Calculator' }).waitFor()
    await waitFor(async () => (await calc.getByLabel('Consideration (€)').inputValue()) === String(PRICE), 'the price in the form')
    await waitFor(async () => (await draft())?.consideration === PRICE, 'the price in the stored draft')
    return { pass: true }
  })

  await h.step('the master is shown the file on each page', async () => {
    const missing = []
    for (const p of pages) {
      await h.goto(p.route)
      const shown = await page.locator('main').getByText(TITLE).first().waitFor().then(() => true, () => false)
      if (!shown) missing.push(p.name)
    }
    return { pass: missing.length === 0, detail: missing.length ? `not shown on ${missing.join(', ')}` : '' }
  })

  await h.step('after "Switch profile" the solicitor is shown none of it, going back page by page', async () => {
    await page.getByRole('button', { name: 'Switch profile' }).click()
    await page.getByRole('heading', { name: 'Who is working today?' }).waitFor()
    await page.evaluate(look, master)
    await h.signInSolicitor('Niamh Brennan')
    const me = (await h.invoke('get_current_session')).value
    if (!me || me.isMaster) throw new Error(`signed in as ${JSON.stringify(me)}`)
    const found = []
    for (const [i, p] of [...scoped].reverse().entries()) {
      // Signed in on the page the master left; then each Back a page further.
      if (i > 0) await page.goBack()
      await waitFor(async () => page.url().endsWith(`#${p.route}`), `the address to be ${p.route}`)
      const seen = await leaked(p.name)
      if (seen.length) found.push(`back at ${p.name}: ${seen.join(', ')}`)
    }
    return { pass: found.length === 0, detail: found.join(' | ') }
  })

  await h.step('the solicitor is shown none of it by the menu or by address', async () => {
    const found = []
    await page.getByRole('navigation', { name: 'Main' }).getByRole('link', { name: 'Clients' }).first().click()
    await waitFor(async () => page.url().endsWith('#/matters'), 'the clients list to open')
    const listed = await leaked('the clients list opened from the menu')
    if (listed.length) found.push(`the clients list from the menu: ${listed.join(', ')}`)
    for (const p of scoped) {
      await h.goto(p.route)
      const seen = await leaked(p.name)
      if (seen.length) found.push(`${p.name} by address: ${seen.join(', ')}`)
    }
    return { pass: found.length === 0, detail: found.join(' | ') }
  })

  await h.step("the solicitor's quick calculator opens on the default input, not on the master's figures", async () => {
    await h.goto('/stamp-duty/calculator')
    await calc.getByRole('heading', { name: 'Quick Stamp Duty Calculator' }).waitFor()
    await calc.getByText('Enter property details to see the calculation.').or(calc.getByTestId('sd-total-duty').filter({ hasText: /^€0\.00$/ })).first().waitFor()
    const field = await calc.getByLabel('Consideration (€)').inputValue()
    const stored = await draft()
    const pass = field === '' && (stored === null || stored.consideration === 0)
    return { pass, detail: pass ? '' : `the form shows "${field}", the draft holds ${JSON.stringify(stored)}` }
  })

  h.recordPageErrors()
})
