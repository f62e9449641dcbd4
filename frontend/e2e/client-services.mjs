#!/usr/bin/env node
// Browser test of the client services: on a conveyancing matter's hub the
// solicitor creates a portal link (its summary shows, the plain link only in
// the view that made it), is refused a payment request with nothing due in
// the back end's own words and a typed zero, is refused a request while the
// firm's client account has no bank details, requests a typed amount of
// completion funds and reads its letter, is offered search fees and
// completion funds only (a stored custom request listed as "Custom amount"),
// sees the suggested search fees, requests them and builds
// the client pack; the letter and the pack come down as downloads of the
// files written, named by the matter's reference. The client then
// opens the link the program serves: the status page, an upload (a file
// chosen again is not sent again, another one is), and the
// signing page, which sends nothing for a missing name or an untouched
// drawing surface, signs once a signature is drawn, offers no second signing
// (and the back end refuses one sent all the same) and shows the back end's
// refusal of a revoked link. In
// a browser of the client's own, without the program's access token, the
// pages carry the portal's own header and leave the window's title alone,
// what the firm still needs is each stage held up or not begun and each
// funds check not met (photo ID only when there is none of these, however
// many files were sent), each of the first six stages shows its own status
// in words, and a signing page names its document, downloads it to be read
// before it is signed, and is done once signed. axe runs on each screen; each step
// checks the back end too. Ends with `N passed, N failed`.
//
//   TOLLBRAE_BIN=/path/to/tollbrae node e2e/client-services.mjs
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { execFileSync } from 'node:child_process'
import { axeViolations } from './support/axe.mjs'
import { downloadsOf, sameAsWritten } from './support/downloads.mjs'
import { chromium } from 'playwright-core'
import { BROWSER_START_LIMIT_MS, CHROMIUM_ARGS, chromiumBin, focusIsVisible, Harness, PAGE_LIMIT_MS, waitFor, withAnswerHeld } from './support/harness.mjs'

const h = new Harness('client-services', { totalLimitMs: 300_000 })
// A real picture (1 by 1 pixel): the back end reads an upload whole, not by its first bytes.
const png = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==', 'base64')

async function noViolations(page, selector) {
  const found = await axeViolations(page, selector)
  if (found.length) throw new Error(`axe: ${found.join('; ')}`)
}

const SIGN_INCOMPLETE = 'Enter your name and confirm intent to sign'
const PHOTO_ID = 'Photo ID (passport or driving licence)'
const STATUS_WORDS = { green: 'Done', amber: 'Under way', red: 'Needs attention', pending: 'Not started' }

// What the status page should show, from the firm's own readiness view: what
// is still needed, and the first six stages with their statuses in words.
function expectedStatus(readiness) {
  const needed = [
    ...readiness.stages.filter((st) => st.status === 'red' || st.status === 'pending').map((st) => `${st.label} — in progress`),
    ...readiness.funds_checks.filter((f) => !f.met).map((f) => f.label),
  ]
  return {
    needed: needed.length ? needed : [PHOTO_ID],
    progress: readiness.stages.slice(0, 6).map((st) => `${st.label}: ${STATUS_WORDS[st.status]}`),
  }
}

await h.main(async () => {
  const page = await h.open()
  await h.skipFirstRun()
  await h.signInMaster()
  const me = (await h.invoke('get_current_session')).value
  const missing = await h.commandsMissing(['portal_create_token', 'payment_request_create', 'client_pack_build', 'esign_apply_signature'])
  if (missing.length) {
    h.skip('client services', `the back end lacks ${missing.join(', ')}`)
    return
  }
  const created = await h.invoke('create_matter', {
    input: { title: 'Purchase of 9 Ash Grove', reference: 'CS-9', client_name: 'Niamh Doyle', profile_id: me?.profileId, matter_type: 'residential_purchase' },
  })
  h.record('a matter exists', created.ok, created.error ?? '')
  const matterId = created.value?.id
  const origin = h.base.replace(/\/$/, '')
  const section = page.locator('section', { has: page.getByRole('heading', { name: 'Share & payments (optional)' }) })
  const sectionToggle = section.getByRole('button', { name: 'Share & payments (optional)' })
  // The section is closed each time the hub is opened.
  const openSection = async () => {
    await sectionToggle.waitFor()
    if ((await sectionToggle.getAttribute('aria-expanded')) !== 'true') await sectionToggle.click()
    await section.getByRole('button', { name: 'Create portal link' }).or(section.getByTestId('portal-summary')).first().waitFor()
  }

  await h.check('"Share & payments (optional)" is closed when the hub opens and opens from the keyboard', async () => {
    await h.goto(`/matters/${matterId}`)
    await sectionToggle.waitFor()
    const problems = []
    if ((await sectionToggle.getAttribute('aria-expanded')) !== 'false') problems.push('not closed at first')
    if (await section.getByRole('button', { name: 'Create portal link' }).isVisible()) problems.push('its cards show while closed')
    await sectionToggle.focus()
    await page.keyboard.press('Enter')
    await section.getByRole('button', { name: 'Create portal link' }).waitFor()
    if ((await sectionToggle.getAttribute('aria-expanded')) !== 'true') problems.push('not marked open once opened')
    if (!(await focusIsVisible(page))) problems.push('the toggle shows no focus')
    return { pass: problems.length === 0, detail: problems.join(' | ') }
  })

  await h.check('a portal link is created on the hub and its summary shows', async () => {
    await h.goto(`/matters/${matterId}`)
    await openSection()
    await noViolations(page, 'main')
    await section.getByRole('button', { name: 'Create portal link' }).click()
    await h.toast('Portal link created and copied').waitFor()
    const link = (await section.getByTestId('portal-link').innerText()).trim()
    if (!new RegExp(`^${origin.replace(/[/.]/g, '\\$&')}/portal/[0-9a-f]{64}$`).test(link)) throw new Error(`link shown: ${link}`)
    await section.getByTestId('portal-summary').filter({ hasText: /Active until \d\d\/\d\d\/\d{4} · 0 uploads · 1 pending signature$/ }).waitFor()
    await section.getByRole('button', { name: 'Copy link' }).waitFor()
    const summary = (await h.invoke('portal_get_matter_summary', { matterId })).value
    if (!summary?.token_id) throw new Error('the back end holds no live link')
    // The plain link exists only in the view that created it.
    await page.reload()
    await openSection()
    await section.getByTestId('portal-summary').waitFor()
    if ((await section.getByTestId('portal-link').count()) !== 0) throw new Error('the plain link is shown again after a reload')
    return true
  })

  const amount = section.getByLabel('Amount to request (€)')
  await h.check('a payment request with nothing due asks for an amount and is refused in the back end’s own words', async () => {
    await section.getByTestId('payment-asks').filter({ hasText: 'No figure is due from the matter’s tools: type the amount to request.' }).waitFor()
    await section.getByRole('button', { name: 'Request payment' }).click()
    await h.toast('Payment amount must be greater than zero.').waitFor()
    const list = (await h.invoke('payment_request_list', { matterId })).value ?? []
    if (list.length !== 0) throw new Error(`${list.length} requests stored`)
    return true
  })

  await h.check('a typed zero is refused before anything is written', async () => {
    await section.getByLabel('Purpose').selectOption({ label: 'Completion funds' })
    await amount.fill('0')
    await section.getByTestId('payment-asks').filter({ hasText: 'This request asks for €0.00.' }).waitFor()
    // The check before ends on the same words: its toast must not answer for this one.
    await h.dismissToasts()
    await section.getByRole('button', { name: 'Request payment' }).click()
    // The card offers no custom purpose: a typed nothing for completion funds gets the back end's refusal of an amount of nothing.
    await h.toast('Payment amount must be greater than zero.').waitFor()
    const list = (await h.invoke('payment_request_list', { matterId })).value ?? []
    if (list.length !== 0) throw new Error(`${list.length} requests stored`)
    const ledger = (await h.invoke('ca_get_detail', { matterId })).value
    if (ledger.transactions.some((t) => t.source_tool === 'payment-request')) throw new Error('a ledger entry was written for a refused request')
    return true
  })

  await h.check('on a new installation, whose client account has no bank details, a request is refused and leaves nothing', async () => {
    await amount.fill('1,234.56')
    await section.getByTestId('payment-asks').filter({ hasText: 'This request asks for €1,234.56.' }).waitFor()
    await h.dismissToasts()
    await section.getByRole('button', { name: 'Request payment' }).click()
    await h.toast('No client bank account configured').waitFor()
    const list = (await h.invoke('payment_request_list', { matterId })).value ?? []
    if (list.length !== 0) throw new Error(`${list.length} requests stored`)
    const ledger = (await h.invoke('ca_get_detail', { matterId })).value
    if (ledger.transactions.some((t) => t.source_tool === 'payment-request')) throw new Error('a ledger entry was written for a refused request')
    // The firm enters its account's bank details, as the later requests need.
    const [account] = (await h.invoke('ca_list_bank_accounts')).value ?? []
    const saved = await h.invoke('ca_save_bank_account', { account: { ...account, bank_name: 'Bank of Ireland', sort_code: '90-00-17', account_number: '12345678', iban: 'IE29BOFI90001712345678' } })
    if (!saved.ok) throw new Error(saved.error)
    return true
  })

  await h.check('a typed amount is requested and its letter asks for it', async () => {
    await amount.fill('1,234.56')
    await section.getByTestId('payment-asks').filter({ hasText: 'This request asks for €1,234.56.' }).waitFor()
    await noViolations(page, 'main')
    const letter = await downloadsOf(page, 'payment_request_create', () => section.getByRole('button', { name: 'Request payment' }).click())
    const [name] = sameAsWritten(letter, 'the payment request')
    if (name !== 'payment_request_completion_funds_CS-9.pdf') throw new Error(`the letter came down as ${name}`)
    await h.toast(`Payment request — €1,234.56: ${name}`).waitFor()
    await section.getByRole('list', { name: 'Recent payment requests' }).getByText('Completion funds — €1,234.56 · Awaiting funds').waitFor()
    const list = (await h.invoke('payment_request_list', { matterId })).value ?? []
    if (list.length !== 1 || list[0].amount_cents !== 123456 || list[0].purpose !== 'completion_funds') throw new Error(JSON.stringify(list))
    if (list[0].pdf_path !== letter.written[0]) throw new Error(`the request keeps ${list[0].pdf_path}, the answer named ${letter.written[0]}`)
    const words = execFileSync('pdftotext', ['-layout', list[0].pdf_path, '-']).toString()
    // The letter writes the sum as a letter of payment instructions does: no separators.
    if (!words.includes('We request payment of €1234.56 for completion funds.')) throw new Error(`the letter reads: ${words}`)
    if (!words.includes('IBAN: IE29BOFI90001712345678')) throw new Error(`the letter names no account to pay into: ${words}`)
    await section.getByLabel('Purpose').selectOption({ label: 'Search fees' })
    return true
  })

  await h.check('the purposes offered are search fees and completion funds, and a request for a custom sum is listed as "Custom amount"', async () => {
    const offered = (await section.getByLabel('Purpose').locator('option').allInnerTexts()).map((t) => t.trim())
    if (JSON.stringify(offered) !== JSON.stringify(['Search fees', 'Completion funds'])) throw new Error(`the purposes offered: ${offered.join(', ')}`)
    // A request another screen (or an older copy) stored for a sum of its own.
    const made = await h.invoke('payment_request_create', { input: { matter_id: matterId, purpose: 'custom', profile_id: me?.profileId, amount_cents: 5000 } })
    if (!made.ok) throw new Error(made.error)
    await page.reload()
    await openSection()
    await section.getByRole('list', { name: 'Recent payment requests' }).getByText('Custom amount — €50.00 · Awaiting funds').waitFor()
    if (await section.getByText('Other payment').count()) throw new Error('"Other payment" is still shown')
    return true
  })

  await h.check('the search fees due are suggested, requested and listed', async () => {
    const d = (await h.invoke('sdd_get_detail', { matterId })).value
    for (const s of d.searches) s.status = 'not_required'
    Object.assign(d.searches[0], { status: 'ordered', cost_eur: 150 })
    Object.assign(d.searches[1], { status: 'received', cost_eur: 45.5 })
    const saved = await h.invoke('sdd_save_detail', { detail: d })
    if (!saved.ok) throw new Error(saved.error)
    await page.reload()
    await openSection()
    await section.getByTestId('payment-suggested').filter({ hasText: 'Suggested amount: €195.50 (Search fees)' }).waitFor()
    await section.getByTestId('funds-badges').filter({ hasText: 'Search fees due: €195.50' }).waitFor()
    await section.getByRole('button', { name: 'Request payment' }).click()
    await h.toast('Payment request — €195.50').waitFor()
    await section.getByRole('list', { name: 'Recent payment requests' }).getByText('Search fees — €195.50 · Awaiting funds').waitFor()
    await waitFor(async () => (await section.getByTestId('funds-badges').count()) === 0, 'the search fees badge to go once requested')
    const list = ((await h.invoke('payment_request_list', { matterId })).value ?? []).filter((r) => r.purpose === 'search_money')
    if (list.length !== 1 || list[0].amount_cents !== 19550) throw new Error(JSON.stringify(list))
    await noViolations(page, 'main')
    return true
  })

  // A firm without the cover letter template is told so before it builds a
  // pack, and how the template comes; the pack then holds the note the hub
  // spoke of.
  await h.check('before the pack is built the hub says no cover letter template is set up, and how one comes', async () => {
    const templates = (await h.invoke('ft_list_templates', { toolScope: 'letters-notices' })).value ?? []
    if (templates.some((t) => t.template_key === 'client_progress_update')) throw new Error('a real firm has the cover letter template')
    const note = section.getByTestId('pack-cover-letter')
    await note.filter({ hasText: 'No cover letter template is set up, so the pack will hold a note saying the cover letter is not included.' }).waitFor()
    await note.filter({ hasText: 'Settings → Demo Data' }).waitFor()
    const button = section.getByRole('button', { name: 'Prepare client pack' })
    const described = await button.getAttribute('aria-describedby')
    if (!described || (await note.getAttribute('id')) !== described) throw new Error('the button is not described by the note')
    await noViolations(page, 'main')
    return true
  })

  await h.check('the client pack is built, comes down as the file written and its time shown', async () => {
    const pack = await downloadsOf(page, 'client_pack_build', () => section.getByRole('button', { name: 'Prepare client pack' }).click())
    const [name] = sameAsWritten(pack, 'the client pack')
    if (name !== 'client_pack_CS-9.zip') throw new Error(`the pack came down as ${name}`)
    await h.toast(new RegExp(`Client pack ready \\(\\d+ items\\): ${name.replace(/\./g, '\\.')}`)).waitFor()
    await section.getByText(/^Last built \d\d\/\d\d\/\d{4}, \d\d:\d\d$/).waitFor()
    const meta = (await h.invoke('client_pack_get_meta', { matterId })).value
    if (meta?.last_zip_path !== pack.written[0]) throw new Error(JSON.stringify(meta))
    // As the hub said: no cover letter, the note in its place.
    const listing = execFileSync('unzip', ['-Z1', pack.written[0]]).toString().split('\n')
    if (!listing.includes('01_cover_letter_MISSING.txt') || listing.includes('01_cover_letter.pdf')) throw new Error(`the pack holds ${listing.join(', ')}`)
    return true
  })

  await h.check('while the pack is being built its button reads "Building pack…" and takes no second press', async () => {
    await withAnswerHeld(page, 'client_pack_build', async ({ asked, release }) => {
      await section.getByRole('button', { name: 'Prepare client pack' }).click()
      await waitFor(() => asked() > 0, 'the build asked for')
      const busy = section.getByRole('button', { name: 'Building pack…' })
      await busy.waitFor()
      if (!(await busy.isDisabled())) throw new Error('the button can be pressed again while the pack is built')
      await release()
    })
    await section.getByRole('button', { name: 'Prepare client pack' }).waitFor()
    return true
  })

  // The client's side: a fresh link, and a PDF offered for signature.
  const link = (await h.invoke('portal_create_token', { input: { matter_id: matterId } })).value
  const pdf = '%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj 2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj 3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 595 842]>>endobj\ntrailer<</Root 1 0 R>>\n%%EOF\n'
  const uploaded = await h.invoke('upload_matter_file', { input: { matter_id: matterId, source_path: 'Contract.pdf' }, content: { file_name: 'Contract.pdf', content_base64: Buffer.from(pdf).toString('base64') } })
  const queued = await h.invoke('esign_queue_document', { input: { matter_id: matterId, document_label: 'Contract' } })
  h.record('a document waits for the client’s signature', uploaded.ok && queued.ok, uploaded.error ?? queued.error ?? '')
  const portal = `${origin}${link.portal_path}`
  const signCalls = []
  const invokeCalls = []
  let onPortal = false
  page.on('request', (r) => {
    if (r.url().endsWith('/portal-api/esign_apply_signature')) signCalls.push(r)
    // The page's own calls (not the test's): none may use the program's access token.
    if (onPortal && r.url().includes('/invoke/') && r.frame() === page.mainFrame() && !r.headers()['x-tollbrae-token']) invokeCalls.push(r.url())
  })

  await h.check('the program serves the status page for the link, without its own access token', async () => {
    onPortal = true
    const answer = await page.goto(portal)
    if (answer?.status() !== 200) throw new Error(`page answered ${answer?.status()}`)
    if (answer.headers()['set-cookie']) throw new Error('the portal page was handed a cookie')
    await page.getByRole('heading', { name: 'Hello Niamh' }).waitFor()
    await page.getByText('Ref CS-9 · Your property purchase').waitFor()
    await page.getByRole('heading', { name: 'We need from you' }).waitFor()
    await page.getByRole('link', { name: 'Sign Contract' }).waitFor()
    await page.getByRole('link', { name: 'Sign Engagement letter' }).waitFor()
    if (invokeCalls.length !== 0) throw new Error(`the portal page called ${invokeCalls.map((u) => new URL(u).pathname).join(', ')}`)
    await page.getByText(/^Link expires \d\d\/\d\d\/\d{4}$/).waitFor()
    await noViolations(page, 'body')
    return true
  })

  await h.check('in a second browser, the status page asks for each stage held up or not begun and each funds check not met, and shows the first six of the firm’s stages in its order', async () => {
    // Another browser altogether: no cookie, no storage, only the link.
    const other = await chromium.launch({ executablePath: chromiumBin, headless: true, args: CHROMIUM_ARGS, timeout: BROWSER_START_LIMIT_MS })
    try {
      const client = await (await other.newContext()).newPage()
      client.setDefaultTimeout(PAGE_LIMIT_MS)
      await client.goto(portal)
      const needed = client.getByRole('region', { name: 'We need from you' })
      await needed.getByRole('listitem').first().waitFor()
      const want = expectedStatus((await h.invoke('completion_get_dashboard', { matterId })).value)
      const asked = (await needed.getByRole('listitem').allInnerTexts()).map((t) => t.trim())
      if (asked.join(' | ') !== want.needed.join(' | ')) throw new Error(`asked: ${asked.join(' | ')}; want: ${want.needed.join(' | ')}`)
      const progress = client.getByRole('region', { name: 'Progress' }).getByRole('listitem')
      const stages = (await progress.allInnerTexts()).map((t) => t.split('\n').map((x) => x.trim()).filter(Boolean).join(': '))
      if (stages.join(', ') !== want.progress.join(', ')) throw new Error(`progress: ${stages.join(', ')}; want: ${want.progress.join(', ')}`)
      for (let i = 0; i < stages.length; i++) {
        // The stage's name and its one status.
        const parts = await progress.nth(i).locator(':scope > span').count()
        if (parts !== 2) throw new Error(`${stages[i]} shows ${parts - 1} statuses`)
      }
      await noViolations(client, 'body')
      return { pass: true, detail: asked.join(' | ') }
    } finally {
      await other.close()
    }
  })

  // The client's own walk, in a browser of its own that never saw the
  // program's access token: the portal's pages, what the firm still needs,
  // each stage's own status, and a document signed to the end.
  const FIRM = 'Doyle & Quinn Solicitors'
  const settings = (await h.invoke('get_settings')).value
  const named = await h.invoke('save_settings', { settings: { ...settings, firm: { ...settings.firm, firm_name: FIRM } } })
  h.record('the firm has a name', named.ok, named.error ?? '')
  const clientBrowser = await chromium.launch({ executablePath: chromiumBin, headless: true, args: CHROMIUM_ARGS, timeout: BROWSER_START_LIMIT_MS })
  const client = await (await clientBrowser.newContext()).newPage()
  client.setDefaultTimeout(PAGE_LIMIT_MS)
  const clientCalls = []
  client.on('request', (r) => {
    if (r.headers()['x-tollbrae-token'] || /[?&]token=/.test(r.url())) clientCalls.push(r.url())
  })
  const clientToast = (text) => client.locator('[data-sonner-toast]').filter({ hasText: text }).first()
  // The status page shows the status it holds until its fresh read answers:
  // wait for the page to show what the firm's readiness view gives.
  const showsReadiness = async () => {
    const want = expectedStatus((await h.invoke('completion_get_dashboard', { matterId })).value)
    let got = []
    await waitFor(async () => (got = await askedOfClient()).join(' | ') === want.needed.join(' | '), () => `asked: ${got.join(' | ')}; want: ${want.needed.join(' | ')}`)
    return got
  }
  const askedOfClient = async () => {
    // A page loaded afresh: a hash already shown would only show again what it holds.
    await client.goto('about:blank')
    await client.goto(`${portal}#/`)
    await client.getByRole('heading', { name: 'Hello Niamh' }).waitFor()
    const needed = client.getByRole('region', { name: 'We need from you' })
    await needed.waitFor()
    return (await needed.getByRole('listitem').allInnerTexts()).map((t) => t.trim())
  }
  const sendAs = async (label, name) => {
    await client.goto(`${portal}#/upload`)
    await client.getByRole('heading', { name: 'Upload document' }).waitFor()
    await client.getByLabel('Document type').selectOption({ label })
    await client.getByLabel('File').setInputFiles({ name, mimeType: 'image/png', buffer: png })
    await clientToast('Upload received — thank you').waitFor()
    await client.locator('[data-sonner-toast]').evaluateAll((ts) => ts.forEach((t) => t.querySelector('[data-close-button]')?.click()))
  }

  try {
    await h.check('each portal page is headed "Client portal" / "Secure case update — Tollbrae" with the short disclaimer under it; the window title stays the program’s own', async () => {
      await client.goto(portal)
      await client.getByRole('heading', { name: 'Hello Niamh' }).waitFor()
      const wrong = []
      if ((await client.title()) !== 'Tollbrae') wrong.push(`window title: ${await client.title()}`)
      for (const where of [`${portal}#/`, `${portal}#/upload`]) {
        await client.goto(where)
        await client.getByRole('heading', { level: 1 }).waitFor()
        const header = (await client.getByTestId('portal-header').innerText()).split('\n').map((l) => l.trim()).filter(Boolean)
        if (header.join(' | ') !== 'Client portal | Secure case update — Tollbrae') wrong.push(`${where} header: ${header.join(' | ')}`)
        const note = client.getByTestId('legal-disclaimer-compact')
        const said = (await note.count()) === 1 ? (await note.innerText()).trim() : `${await note.count()} disclaimers`
        if (said !== 'Practice tool only — not legal advice. Solicitor review required before issue or filing.') wrong.push(`${where} disclaimer: ${said}`)
        // Header, disclaimer, then the page's column.
        const order = await client.evaluate(() => ['portal-header', 'legal-disclaimer-compact', 'portal-column'].map((id) => document.querySelector(`[data-testid="${id}"]`)?.getBoundingClientRect().top ?? -1))
        if (!(order[0] >= 0 && order[0] < order[1] && order[1] < order[2])) wrong.push(`${where} order: ${order.join(', ')}`)
        await noViolations(client, 'body')
      }
      return { pass: wrong.length === 0, detail: wrong.join(' | ') }
    })

    await h.check('the portal is one centred column, at most 32 rem wide on a wide window and the full width of a phone', async () => {
      const wrong = []
      for (const [width, want] of [[1280, 512], [390, 390]]) {
        await client.setViewportSize({ width, height: 844 })
        await client.goto(`${portal}#/`)
        const column = client.getByTestId('portal-column')
        await column.getByRole('heading', { level: 1 }).waitFor()
        const box = await column.boundingBox()
        const centred = Math.abs(box.x - (width - box.x - box.width)) <= 1
        if (Math.round(box.width) !== want || !centred) wrong.push(`at ${width} px the column is ${box.width} px wide from ${box.x}`)
      }
      await client.setViewportSize({ width: 1280, height: 800 })
      return { pass: wrong.length === 0, detail: wrong.join(' | ') }
    })

    await h.check('photo ID is asked for only once every stage is under way or done and every funds check is met, and stays asked after files are sent', async () => {
      const first = await showsReadiness()
      if (first.includes(PHOTO_ID)) throw new Error(`photo ID asked beside the rest: ${first.join(' | ')}`)
      const readiness = (await h.invoke('completion_get_dashboard', { matterId })).value
      for (const st of readiness.stages) {
        const set = await h.invoke('completion_set_stage', { input: { matter_id: matterId, stage_key: st.stage_key, status: 'green' } })
        if (!set.ok) throw new Error(set.error)
      }
      for (const f of readiness.funds_checks) {
        const set = await h.invoke('completion_set_funds_check', { input: { matter_id: matterId, check_key: f.check_key, met: true } })
        if (!set.ok) throw new Error(set.error)
      }
      const clear = await showsReadiness()
      if (clear.join(' | ') !== PHOTO_ID) throw new Error(`with nothing else outstanding: ${clear.join(' | ')}`)
      await noViolations(client, 'body')
      await sendAs('Proof of address', 'utility-bill.png')
      await sendAs('Photo ID', 'passport.png')
      const done = await showsReadiness()
      if (done.join(' | ') !== PHOTO_ID) throw new Error(`after a photo ID: ${done.join(' | ')}`)
      const summary = (await h.invoke('portal_get_matter_summary', { matterId })).value
      if (summary?.uploads_count !== 2) throw new Error(JSON.stringify(summary))
      return { pass: true, detail: done.join(' | ') }
    })

    await h.check('each stage shows the firm’s own status in words, whatever stands before it, and one held up is asked for', async () => {
      for (const [key, status] of [['contract', 'red'], ['completion', 'amber'], ['closed', 'pending']]) {
        const set = await h.invoke('completion_set_stage', { input: { matter_id: matterId, stage_key: key, status } })
        if (!set.ok) throw new Error(set.error)
      }
      const asked = await showsReadiness()
      if (asked.join(' | ') !== 'Closed — in progress | Contract — in progress') throw new Error(`asked: ${asked.join(' | ')}`)
      const want = expectedStatus((await h.invoke('completion_get_dashboard', { matterId })).value).progress
      const progress = client.getByRole('region', { name: 'Progress' }).getByRole('listitem')
      const rows = (await progress.allInnerTexts()).map((t) => t.split('\n').map((x) => x.trim()).filter(Boolean).join(': '))
      if (rows.join(', ') !== want.join(', ')) throw new Error(`progress: ${rows.join(', ')}; want: ${want.join(', ')}`)
      for (const row of ['Closed: Not started', 'Completion: Under way', 'Contract: Needs attention', 'Funds in: Done'])
        if (!rows.includes(row)) throw new Error(`no "${row}" in ${rows.join(', ')}`)
      await noViolations(client, 'body')
      return { pass: true, detail: rows.join(', ') }
    })

    await h.check('the signing page opens the document to be signed, in the client’s own browser, before it is signed', async () => {
      await client.goto(`${portal}#/`)
      await client.getByRole('link', { name: 'Sign Engagement letter' }).click()
      const read = client.getByTestId('sign-read')
      await read.getByText('Download the Engagement letter and read it through.', { exact: false }).waitFor()
      const [download] = await Promise.all([client.waitForEvent('download'), read.getByRole('button', { name: 'Download Engagement letter' }).click()])
      if (download.suggestedFilename() !== 'Engagement_letter.pdf') throw new Error(`downloaded as ${download.suggestedFilename()}`)
      const got = readFileSync(await download.path())
      // The very document the request offers: one of the matter's own PDFs, byte for byte.
      const files = (await h.invoke('list_matter_files', { matterId })).value ?? []
      const same = files.filter((f) => /\.pdf$/i.test(f.file_name) && existsSync(f.file_path) && readFileSync(f.file_path).equals(got))
      if (!got.subarray(0, 5).equals(Buffer.from('%PDF-')) || same.length === 0) throw new Error(`the download (${got.length} bytes) is none of the matter's PDFs: ${files.map((f) => f.file_name).join(', ')}`)
      // Still unsigned: reading it signs nothing.
      const status = (await h.invoke('portal_get_matter_summary', { matterId })).value
      if (!(status?.pending_signatures > 0)) throw new Error(JSON.stringify(status))
      await client.getByRole('button', { name: 'Sign document' }).waitFor()
      await noViolations(client, 'body')
      if (clientCalls.length) throw new Error(`the client's browser sent the program's token: ${clientCalls.join(', ')}`)
      return { pass: true, detail: `${same[0].file_name}, ${got.length} bytes` }
    })

    await h.check('the signing page names the document, and once signed it is done: nothing left to fill in or press', async () => {
      await client.goto(`${portal}#/`)
      await client.getByRole('link', { name: 'Sign Engagement letter' }).click()
      await client.getByRole('heading', { name: 'Sign document' }).waitFor()
      await client.getByTestId('sign-document-title').filter({ hasText: /^Document: Engagement letter$/ }).waitFor()
      const signAt = client.url()
      await noViolations(client, 'body')
      await client.getByLabel('Your full name').fill('Niamh Doyle')
      await client.getByLabel(/I intend to sign this document electronically/).check()
      const box = await client.getByTestId('signature-surface').boundingBox()
      await client.mouse.move(box.x + 20, box.y + 60)
      await client.mouse.down()
      await client.mouse.move(box.x + 150, box.y + 30, { steps: 8 })
      await client.mouse.up()
      await client.getByRole('button', { name: 'Sign document' }).click()
      await clientToast('Document signed — thank you').waitFor()
      await client.getByRole('status').filter({ hasText: 'The Engagement letter is signed — thank you.' }).waitFor()
      const left = async () => ({
        buttons: await client.getByRole('button', { name: 'Sign document' }).count(),
        fields: await client.getByLabel('Your full name').count(),
        boxes: await client.getByRole('checkbox').count(),
      })
      let now = await left()
      if (now.buttons || now.fields || now.boxes) throw new Error(`after signing: ${JSON.stringify(now)}`)
      await noViolations(client, 'body')
      // Opened again, the signed document is still done.
      await client.goto('about:blank')
      await client.goto(signAt)
      await client.getByRole('status').filter({ hasText: 'The Engagement letter is signed' }).waitFor()
      now = await left()
      if (now.buttons || now.fields || now.boxes) throw new Error(`opened again: ${JSON.stringify(now)}`)
      if (clientCalls.length) throw new Error(`the client's browser sent the program's token: ${clientCalls.join(', ')}`)
      return true
    })
  } finally {
    await clientBrowser.close()
  }

  await h.check('an upload is received and counted; a script named as a document, or a page behind a PDF’s first line, is refused in the back end’s words', async () => {
    await page.getByRole('link', { name: 'Upload ID' }).click()
    await page.getByRole('heading', { name: 'Upload document' }).waitFor()
    await noViolations(page, 'body')
    const described = await page.getByLabel('File').getAttribute('aria-describedby')
    if (!described) throw new Error('the file field names no description of what may be sent')
    const kinds = await page.locator(`#${described}`).textContent()
    if (kinds !== 'A PDF, JPEG or PNG file of up to 10 MB') throw new Error(`the file field is described as "${kinds}"`)
    const script = Buffer.from('#!/bin/sh\nrm -rf ~\n')
    await page.getByLabel('File').setInputFiles({ name: 'passport.pdf', mimeType: 'application/pdf', buffer: script })
    await h.toast('Only PDF, JPEG and PNG files can be uploaded').waitFor()
    await h.dismissToasts()
    const behindPdf = Buffer.from('%PDF-1.7\n<!doctype html><html><body><script>alert(document.cookie)</script></body></html>\n')
    await page.getByLabel('File').setInputFiles({ name: 'passport.pdf', mimeType: 'application/pdf', buffer: behindPdf })
    await h.toast('Only PDF, JPEG and PNG files can be uploaded').waitFor()
    const refused = (await h.invoke('portal_get_matter_summary', { matterId })).value
    if (refused?.uploads_count !== 2) throw new Error(`after the refusals: ${JSON.stringify(refused)}`)
    await page.getByLabel('File').setInputFiles({ name: 'passport.png', mimeType: 'image/png', buffer: png })
    await h.toast('Upload received — thank you').waitFor()
    const summary = (await h.invoke('portal_get_matter_summary', { matterId })).value
    // The two the client sent from the other browser, and this one.
    if (summary?.uploads_count !== 3) throw new Error(JSON.stringify(summary))
    return true
  })

  // Files chosen from disk, as a client does: the browser itself reports no
  // change when the file already chosen is chosen again.
  await h.check('on the upload page a file chosen again is not sent again, and another file is', async () => {
    const dir = mkdtempSync(join(tmpdir(), 'portal-choice-'))
    const sent = []
    const seen = (r) => { if (r.url().endsWith('/portal-api/portal_upload')) sent.push(r.postDataJSON()?.input?.filename) }
    page.on('request', seen)
    try {
      const front = join(dir, 'passport-front.png')
      const back = join(dir, 'passport-back.png')
      writeFileSync(front, png)
      writeFileSync(back, png)
      await page.goto(`${portal}#/upload`)
      await page.getByRole('heading', { name: 'Upload document' }).waitFor()
      const field = page.getByLabel('File')
      await h.dismissToasts()
      await field.setInputFiles(front)
      await h.toast('Upload received — thank you').waitFor()
      await h.dismissToasts()
      await waitFor(() => field.isEnabled(), 'the file field free after the first upload')
      await field.setInputFiles(front)
      await waitFor(() => field.isEnabled(), 'the file field free after the same file')
      await field.setInputFiles(back)
      await h.toast('Upload received — thank you').waitFor()
      await waitFor(() => field.isEnabled(), 'the file field free after the second file')
      if (sent.join() !== 'passport-front.png,passport-back.png') throw new Error(`files sent: ${sent.join(', ')}`)
      return true
    } finally {
      page.off('request', seen)
      rmSync(dir, { recursive: true, force: true })
    }
  })

  await h.check('signing needs a name, the intent and a drawn signature before anything is sent', async () => {
    await page.goto(`${portal}#/`)
    await page.getByRole('link', { name: 'Sign Contract' }).click()
    await page.getByRole('heading', { name: 'Sign document' }).waitFor()
    await noViolations(page, 'body')
    const sign = page.getByRole('button', { name: 'Sign document' })
    await sign.click()
    await h.toast(SIGN_INCOMPLETE).waitFor()
    await page.getByLabel('Your full name').fill('   ')
    await page.getByLabel(/I intend to sign this document electronically/).check()
    await sign.click()
    await waitFor(async () => (await page.locator('[data-sonner-toast]').filter({ hasText: SIGN_INCOMPLETE }).count()) >= 2, 'a second refusal for a blank name')
    await page.getByLabel('Your full name').fill('Niamh Doyle')
    // Name and intent given, surface untouched: still no signature.
    await sign.click()
    await waitFor(async () => (await page.locator('[data-sonner-toast]').filter({ hasText: SIGN_INCOMPLETE }).count()) >= 3, 'a refusal for an untouched surface')
    if (signCalls.length !== 0) throw new Error(`${signCalls.length} signing calls were sent`)
    return true
  })

  await h.check('a drawn signature signs the document; the page offers no second signing and the back end refuses one sent all the same', async () => {
    const surface = page.getByTestId('signature-surface')
    const box = await surface.boundingBox()
    await page.mouse.move(box.x + 20, box.y + 60)
    await page.mouse.down()
    await page.mouse.move(box.x + 120, box.y + 30, { steps: 8 })
    await page.mouse.move(box.x + 220, box.y + 80, { steps: 8 })
    await page.mouse.up()
    // A second stroke drawn apart from the first stays apart: nothing joins
    // where the first ended to where the second was pressed.
    await page.mouse.move(box.x + 220, box.y + 110, { steps: 4 })
    await page.mouse.down()
    await page.mouse.move(box.x + 300, box.y + 110, { steps: 8 })
    await page.mouse.up()
    const inked = await surface.evaluate((c, points) => {
      const ctx = c.getContext('2d')
      const sx = c.width / c.getBoundingClientRect().width
      const sy = c.height / c.getBoundingClientRect().height
      return points.map(([x, y]) => ctx.getImageData(Math.round(x * sx) - 2, Math.round(y * sy) - 2, 5, 5).data.some((v, i) => i % 4 === 3 && v > 0))
    }, [[170, 55], [260, 110], [220, 95]])
    if (inked.join() !== 'true,true,false') throw new Error(`ink on the first stroke, the second and between them: ${inked.join()}`)
    await page.getByRole('button', { name: 'Sign document' }).click()
    await h.toast('Document signed — thank you').waitFor()
    const files = (await h.invoke('list_matter_files', { matterId })).value ?? []
    if (!files.some((f) => f.category === 'client_signed')) throw new Error('no signed document among the matter’s files')
    // The page offers no second signing; one sent all the same is refused.
    await page.getByRole('status').filter({ hasText: 'The Contract is signed' }).waitFor()
    if ((await page.getByRole('button', { name: 'Sign document' }).count()) !== 0) throw new Error('the page still offers to sign')
    const docId = decodeURIComponent(new URL(page.url()).hash.split('/').pop())
    const again = await page.evaluate(async ({ token, docId }) => {
      const res = await fetch('/portal-api/esign_apply_signature', {
        method: 'POST',
        headers: { 'Content-Type': 'application/json', 'X-Portal-Token': token },
        body: JSON.stringify({ input: { plain_token: token, pending_id: docId, signer_name: 'Niamh Doyle', signature_png_base64: 'iVBORw0KGgo=', signature_method: 'drawn' } }),
      })
      return { status: res.status, text: await res.json() }
    }, { token: link.plain_token, docId })
    if (again.text !== 'Not found: Signature request not found or already signed') throw new Error(`a second signing: ${JSON.stringify(again)}`)
    await page.getByRole('link', { name: 'Back to status' }).click()
    await page.getByText('Some documents signed — your solicitor has been notified.').waitFor()
    // The status list may be drawn from the page's copy before it is read again.
    await page.getByRole('link', { name: 'Sign Contract' }).waitFor({ state: 'detached' }).catch(() => {
      throw new Error('the signed document is still offered')
    })
    return true
  })

  await h.check('a revoked link: the upload shows the back end’s words and the page is refused', async () => {
    await page.goto(`${portal}#/upload`)
    await page.getByRole('heading', { name: 'Upload document' }).waitFor()
    const revoked = await h.invoke('portal_revoke_token', { tokenId: link.token_id }).catch((e) => ({ ok: false, error: String(e) }))
    if (!revoked.ok) throw new Error(revoked.error)
    await page.getByLabel('File').setInputFiles({ name: 'bill.pdf', mimeType: 'application/pdf', buffer: Buffer.from('%PDF') })
    await h.toast('Portal link has been revoked').waitFor()
    const answer = await page.goto(portal)
    if (answer?.status() !== 403) throw new Error(`page answered ${answer?.status()}`)
    await page.getByText('Portal link has been revoked').waitFor()
    await noViolations(page, 'body')
    return true
  })
})
