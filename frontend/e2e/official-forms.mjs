#!/usr/bin/env node
// Browser test of the matter hub's forms tab. A stand-in publisher on
// 127.0.0.1 serves the land registry's transfer form (an AcroForm PDF made
// here) with an entity tag and a modification date, and answers 304 when
// asked with them; the program is pointed at it through
// TOLLBRAE_OFFICIAL_FORMS_BASE_URL, so the real sites are never asked. A
// solicitor opens a new matter's forms tab (a category whose list cannot be
// read says so), fetches LR Form 17 (one download), checks it for an update
// (a conditional request answered 304, no second download), previews the
// fill and exports the PDF; then loads a prep pack form (SD1), prepared on
// the firm's own letterhead, and exports it as Word. The exports are filed
// with the matter. Ends with `N passed, N failed`.
//
//   TOLLBRAE_BIN=/path/to/tollbrae node e2e/official-forms.mjs
import { createServer } from 'node:http'
import { Harness, waitFor } from './support/harness.mjs'

const h = new Harness('official-forms', { totalLimitMs: 240_000, pageLimitMs: 20_000, viewport: { width: 1280, height: 900 } })
const CLIENT = 'Seán Ó Briain'
const FIRM = 'Ní Cheallaigh & Co Solicitors'

// A one-page PDF with two AcroForm text fields named as on LR Form 17.
function acroformPdf() {
  const objects = [
    '<< /Type /Catalog /Pages 2 0 R /AcroForm 6 0 R >>',
    '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
    '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R /Annots [7 0 R 8 0 R] >>',
    '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>',
    null, // content stream
    '<< /Fields [7 0 R 8 0 R] /DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv 4 0 R >> >> >>',
    '<< /Type /Annot /Subtype /Widget /FT /Tx /F 4 /T (Text_FirstApplicant_Name) /Rect [72 700 300 720] /P 3 0 R /DA (/Helv 0 Tf 0 g) >>',
    '<< /Type /Annot /Subtype /Widget /FT /Tx /F 4 /T (Text_LodgedByReference) /Rect [72 660 300 680] /P 3 0 R /DA (/Helv 0 Tf 0 g) >>',
  ]
  const content = 'BT /F1 14 Tf 72 780 Td (LR Form 17 - Transfer) Tj ET\n'
  objects[4] = `<< /Length ${content.length} >>\nstream\n${content}endstream`
  let out = '%PDF-1.5\n'
  const offsets = []
  objects.forEach((body, i) => {
    offsets.push(out.length)
    out += `${i + 1} 0 obj\n${body}\nendobj\n`
  })
  const xref = out.length
  out += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`
  for (const o of offsets) out += `${String(o).padStart(10, '0')} 00000 n \n`
  out += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`
  return Buffer.from(out, 'latin1')
}

// The stand-in publisher: every path answers the form; validators give 304.
function startPublisher() {
  const pdf = acroformPdf()
  const state = { asked: [], downloads: 0, etag: '"lr17-e2e"', lastModified: 'Tue, 07 Jan 2025 10:00:00 GMT' }
  const server = createServer((req, res) => {
    state.asked.push({ path: req.url, ifNoneMatch: req.headers['if-none-match'] ?? '', ifModifiedSince: req.headers['if-modified-since'] ?? '', userAgent: req.headers['user-agent'] ?? '' })
    if (req.headers['if-none-match'] === state.etag) {
      res.writeHead(304, { ETag: state.etag })
      res.end()
      return
    }
    state.downloads += 1
    res.writeHead(200, { 'Content-Type': 'application/pdf', 'Content-Length': pdf.length, ETag: state.etag, 'Last-Modified': state.lastModified })
    res.end(pdf)
  })
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({ server, state, base: `http://127.0.0.1:${server.address().port}` })))
}

// Holds the page's calls of a command whose arguments match `which` until
// released; `answered` settles once the held call's answer has reached the page.
async function holdAnswers(page, command, which) {
  let release
  const released = new Promise((resolve) => { release = resolve })
  const pattern = `**/invoke/${command}`
  const matches = (request) => which(JSON.parse(request.postData() ?? '{}'))
  await page.route(pattern, async (route) => {
    if (matches(route.request())) await released
    return route.continue()
  })
  const answered = page.waitForResponse((r) => r.url().includes(`/invoke/${command}`) && matches(r.request())).then((r) => r.finished())
  answered.catch(() => {}) // awaited by the step; one that fails before then must not end the run
  return { release, answered, stop: async () => { release(); await page.unroute(pattern) } }
}

await h.main(async () => {
  const publisher = await startPublisher()
  try {
    h.dataDir = h.freshDir('tollbrae-e2e-data-')
    // The office suite is left out: PDF forms need none, and Word exports then use the plain PDF.
    h.address = await h.startServer(h.dataDir, {
      env: { TOLLBRAE_DIALOG_SCRIPT: h.dialogScript, TOLLBRAE_OFFICIAL_FORMS_BASE_URL: publisher.base, TOLLBRAE_SOFFICE: '/nonexistent/soffice' },
    })
    const page = await h.openBrowser()
    await page.goto(h.address, { waitUntil: 'domcontentloaded' })
    await h.skipFirstRun()
    await h.signInSolicitor('Niamh Brennan')

    // A real firm: its own name in its settings.
    const settings = (await h.invoke('get_settings')).value
    const named = await h.invoke('save_settings', { settings: { ...settings, firm: { ...settings.firm, firm_name: FIRM, address_line1: '3 Quay Street', city: 'Galway' } } })
    if (!named.ok) throw new Error(`save_settings: ${named.error}`)
    const created = await h.invoke('create_matter', { input: { title: 'Purchase of 4 Quay St', client_name: CLIENT, profile_id: 'profile-velmor', matter_type: 'residential_purchase', tool_ids: [] } })
    if (!created.ok) throw new Error(`create_matter: ${created.error}`)
    const id = created.value.id
    const fileNames = async () => ((await h.invoke('list_matter_files', { matterId: id })).value ?? []).map((f) => f.file_name)

    await h.step('a new conveyancing matter has its engagement notice filed', async () => {
      const names = await fileNames()
      if (!names.includes('Engagement_notice.pdf') || !names.includes('Engagement_notice.docx')) throw new Error(`files: ${names.join(', ')}`)
      return true
    })

    const panel = page.getByTestId('official-forms-panel')
    await h.step('the forms tab lists the catalogue with its tier summary', async () => {
      await h.goto(`/matters/${id}?tab=forms`)
      await page.getByText('Irish practice forms — load, autofill from this case file, export Word or PDF.').waitFor()
      await panel.getByTestId('tier-summary').filter({ hasText: 'download live from Tailte Éireann' }).waitFor()
      const summary = await panel.getByTestId('tier-summary').innerText()
      if (!/3 forms download live/.test(summary) || !/13 cannot be fetched/.test(summary)) throw new Error(summary)
      const items = await panel.getByTestId('official-form-item').count()
      if (items !== 16) throw new Error(`${items} forms listed`)
      return true
    })

    await h.step('a category left before its list answers does not fill the list under the one chosen since', async () => {
      const category = panel.getByLabel('Category')
      const summary = panel.getByTestId('tier-summary')
      await category.selectOption('tenancy')
      await summary.filter({ hasText: '0 forms download live' }).filter({ hasText: '5 cannot be fetched' }).waitFor()
      const held = await holdAnswers(page, 'of_list_forms', (args) => args.category === 'tenancy')
      try {
        await category.selectOption('all')
        await summary.filter({ hasText: '3 forms download live' }).waitFor()
        await category.selectOption('tenancy')
        await category.selectOption('all')
        await summary.filter({ hasText: '3 forms download live' }).waitFor()
        held.release()
        await held.answered
        // A search typed and shown afterwards: by then the late list has been taken in.
        await panel.getByLabel('Search forms').fill('LR Form 17')
        await panel.getByTestId('official-form-item').filter({ hasText: 'LR Form 17' }).or(panel.getByText('No forms match your search.')).first().waitFor()
        await panel.getByLabel('Search forms').fill('')
        const text = await summary.innerText()
        if (!/3 forms download live/.test(text) || !/13 cannot be fetched/.test(text)) throw new Error(`under All categories: ${text}`)
        const items = await panel.getByTestId('official-form-item').count()
        if (items !== 16) throw new Error(`${items} forms listed under All categories`)
      } finally {
        await held.stop()
      }
      return true
    })

    await h.step('a category whose list cannot be read says why in the list\'s place, not that it holds no forms, and "Try again" lists them', async () => {
      const reason = 'Database error: disk I/O error'
      const category = panel.getByLabel('Category')
      const unread = panel.getByTestId('official-forms-unread')
      await page.route('**/invoke/of_list_forms', (route) => route.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify(reason) }))
      try {
        await category.selectOption('tenancy')
        await unread.getByRole('alert').filter({ hasText: `The official forms could not be read: ${reason}` }).waitFor()
        const shown = { none: await panel.getByText('No forms in this category.').count(), items: await panel.getByTestId('official-form-item').count(), summary: await panel.getByTestId('tier-summary').count() }
        if (shown.none || shown.items || shown.summary) throw new Error(`beside the failure: ${JSON.stringify(shown)}`)
      } finally {
        await page.unroute('**/invoke/of_list_forms')
      }
      await unread.getByRole('button', { name: 'Try again' }).click()
      await panel.getByTestId('official-form-item').first().waitFor()
      if (await unread.count()) throw new Error('the failure still shown once the list is read')
      await category.selectOption('all')
      await panel.getByTestId('tier-summary').filter({ hasText: '3 forms download live' }).waitFor()
      return true
    })

    const card = page.getByTestId('official-form-card')
    await h.step('a form chosen while another is still being read keeps the card, however late the other answers', async () => {
      // The affidavit's answer is held until LR Form 17 has been chosen and shown.
      const held = await holdAnswers(page, 'of_get_form', (args) => args.id === 'of-aff-001')
      try {
        await panel.getByTestId('official-form-item').filter({ hasText: 'General Affidavit (demo layout)' }).first().click()
        await panel.getByTestId('official-form-item').filter({ hasText: 'LR Form 17 — Transfer' }).first().click()
        await card.getByText('Not cached yet — click', { exact: false }).waitFor()
        held.release()
        await held.answered
        // A search typed and shown afterwards: by then the late answer has been taken in.
        await panel.getByLabel('Search forms').fill('LR Form 17')
        await panel.getByTestId('official-form-item').filter({ hasText: 'General Affidavit' }).waitFor({ state: 'detached' })
        const title = await card.getByRole('heading').first().innerText()
        if (title !== 'LR Form 17 — Transfer') throw new Error(`the card shows ${title}`)
        await card.getByRole('button', { name: 'Fetch & autofill' }).waitFor()
        await panel.getByLabel('Search forms').fill('')
      } finally {
        await held.stop()
      }
      return true
    })

    await h.step('choosing LR Form 17 shows it is not cached yet', async () => {
      await panel.getByTestId('official-form-item').filter({ hasText: 'LR Form 17 — Transfer' }).first().click()
      await card.getByText('Not cached yet — click', { exact: false }).waitFor()
      return true
    })

    await h.step('Fetch & autofill downloads the form from the publisher once and previews the field fill', async () => {
      await card.getByRole('button', { name: 'Fetch & autofill' }).click()
      await h.toast('Loaded LR Form 17 — Transfer').waitFor()
      const asked = publisher.state.asked
      if (asked.length !== 1 || publisher.state.downloads !== 1) throw new Error(`asked ${JSON.stringify(asked)}`)
      if (asked[0].ifNoneMatch || asked[0].userAgent !== 'Tollbrae/0.1 (official-forms-fetch)') throw new Error(JSON.stringify(asked[0]))
      if (asked[0].path !== '/en/registration/land-registry-forms/lr-form-17.pdf') throw new Error(asked[0].path)
      await card.getByTestId('fill-report').getByText('acroform').waitFor()
      await card.getByText('Text_FirstApplicant_Name ← purchaser_name/client_name').waitFor()
      await card.getByText('LR_17_3 — fetched Tue, 07 Jan 2025 10:00:00 GMT').first().waitFor()
      return true
    })

    await h.step('Check for update asks with the stored validators and the 304 keeps the cached copy', async () => {
      await card.getByRole('button', { name: 'Check for update' }).click()
      await h.toast('Form refreshed — no new placeholders').waitFor()
      const last = publisher.state.asked.at(-1)
      if (publisher.state.asked.length !== 2) throw new Error(`${publisher.state.asked.length} requests`)
      if (last.ifNoneMatch !== '"lr17-e2e"' || last.ifModifiedSince !== 'Tue, 07 Jan 2025 10:00:00 GMT') throw new Error(JSON.stringify(last))
      if (publisher.state.downloads !== 1) throw new Error(`${publisher.state.downloads} downloads`)
      return true
    })

    await h.step('Export PDF fills the form for the matter and files it', async () => {
      await card.getByRole('button', { name: 'Export PDF' }).click()
      await h.toast('PDF exported').waitFor()
      await waitFor(async () => (await fileNames()).some((n) => /^Letter_LR_Form_17___Transfer_\d{8}\.pdf$/.test(n)), 'the filed PDF')
      const exported = await h.invoke('of_export_document', { input: { form_id: 'of-lr17-001', matter_id: id, format: 'pdf', profile_id: null } })
      if (!exported.ok || exported.value.fill_report?.tier !== 'acroform') throw new Error(JSON.stringify(exported))
      if (!exported.value.fill_report.applied.includes('Text_FirstApplicant_Name')) throw new Error(JSON.stringify(exported.value.fill_report))
      await h.shot('lr17-exported')
      return true
    })

    await h.step('a prep pack form loads, previews the matter and exports as Word', async () => {
      await panel.getByLabel('Search forms').fill('sd1')
      await panel.getByTestId('official-form-item').filter({ hasText: 'Stamp Duty Return (SD1)' }).first().click()
      await card.getByText('Not a filed Revenue SD1. This is a practice prep pack for your file only.').waitFor()
      await card.getByRole('button', { name: 'Load & autofill' }).click()
      await h.toast('Loaded Stamp Duty Return (SD1)').waitFor()
      await card.getByTestId('merged-fields').getByText(CLIENT).first().waitFor()
      await card.getByTestId('preview-text').filter({ hasText: `Purchaser: ${CLIENT}` }).waitFor()
      // The firm's own letterhead, never the demonstration firm's.
      const preview = await card.getByTestId('preview-text').innerText()
      if (!preview.includes(FIRM) || preview.includes('Kesterby')) throw new Error(`prepared for: ${preview.slice(0, 160)}`)
      await card.getByRole('button', { name: 'Export Word' }).click()
      await h.toast('Word exported').waitFor()
      await waitFor(async () => (await fileNames()).some((n) => /^Letter_Stamp_Duty_Return__SD1__\d{8}\.docx$/.test(n)), 'the filed Word file')
      return true
    })

    await h.step('the recently used forms are remembered', async () => {
      await panel.getByLabel('Search forms').fill('')
      const recent = page.getByRole('region', { name: 'Recently used' })
      await recent.getByText('Stamp Duty Return (SD1)').waitFor()
      await recent.getByText('LR Form 17 — Transfer').waitFor()
      return true
    })

    await h.step('a form named in the address by its code in lower case is picked, the search cleared and the guided row shown; a name matching nothing changes nothing', async () => {
      const search = panel.getByLabel('Search forms')
      const title = card.getByRole('heading').first()
      await search.fill('affidavit')
      await panel.getByTestId('official-form-item').filter({ hasText: 'General Affidavit (demo layout)' }).first().click()
      await title.filter({ hasText: 'General Affidavit (demo layout)' }).waitFor()
      await h.goto(`/matters/${id}?tab=forms&form=lr_form_3`)
      await title.filter({ hasText: 'LR Form 3 — First registration (solicitor certification)' }).waitFor()
      const guided = panel.getByText('Guided demo picked this form.', { exact: false })
      await guided.waitFor()
      const row = await guided.innerText()
      if (!row.includes('Guided demo picked this form. Click Fetch & autofill, check the fill report, then Export Word or PDF.')) throw new Error(row)
      if ((await search.inputValue()) !== '') throw new Error(`the search still reads "${await search.inputValue()}"`)
      await h.goto(`/matters/${id}?tab=forms&form=no-such-form`)
      // A search shown afterwards: by then the address has been read.
      await search.fill('solicitor certification')
      await panel.getByTestId('official-form-item').filter({ hasText: 'LR Form 3 — First registration' }).first().waitFor()
      const still = await title.innerText()
      if (still !== 'LR Form 3 — First registration (solicitor certification)') throw new Error(`the card shows ${still}`)
      await search.fill('')
      return true
    })

    h.recordPageErrors()
  } finally {
    publisher.server.close()
  }
})
