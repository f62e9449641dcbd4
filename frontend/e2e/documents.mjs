#!/usr/bin/env node
// Document room: upload a document to a matter, add a new version, open the
// versions, preview a PDF, download all (and read why it failed), in a
// plain browser download the ZIP and a Word file through the browser,
// remove one; generate a letter
// from a firm Word template filled from the client file, with its preview
// and its export buttons; the demonstration's production guide; a
// demonstration matter's empty room. Each state is checked with axe.
import { readFileSync, writeFileSync } from 'node:fs'
import path from 'node:path'
import { axeViolations } from './support/axe.mjs'
import { writeDocx } from './support/docx.mjs'
import { Harness, waitFor } from './support/harness.mjs'

const h = new Harness('documents', { totalLimitMs: 150_000, pageLimitMs: 20_000, viewport: { width: 1280, height: 900 } })

// A one-page PDF, enough for Chromium's viewer and for the back end.
function tinyPdf() {
  const objs = ['<< /Type /Catalog /Pages 2 0 R >>', '<< /Type /Pages /Kids [3 0 R] /Count 1 >>', '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>']
  let out = '%PDF-1.4\n'
  const offsets = []
  objs.forEach((o, i) => {
    offsets.push(out.length)
    out += `${i + 1} 0 obj\n${o}\nendobj\n`
  })
  const xref = out.length
  out += `xref\n0 ${objs.length + 1}\n0000000000 65535 f \n${offsets.map((n) => `${String(n).padStart(10, '0')} 00000 n \n`).join('')}`
  out += `trailer\n<< /Size ${objs.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`
  return out
}

await h.main(async () => {
  const page = await h.open()
  await h.skipFirstRun()
  await h.signInSolicitor('Niamh Brennan')
  const created = await h.invoke('create_matter', { input: { title: 'Document room purchase', client_name: 'Niamh Walsh', profile_id: 'profile-velmor', matter_type: 'residential_purchase', tool_ids: [] } })
  if (!created.ok) throw new Error(`create_matter: ${created.error}`)
  const id = created.value.id
  // A new purchase gets its engagement notice filed; this test starts from an empty document room.
  for (const f of (await h.invoke('list_matter_files', { matterId: id })).value ?? []) await h.invoke('delete_matter_file', { id: f.id })
  const letter1 = path.join(h.workDir, 'client-letter.txt')
  const letter2 = path.join(h.workDir, 'client-letter-v2.txt')
  const pdf = path.join(h.workDir, 'survey-report.pdf')
  writeFileSync(letter1, 'First draft of the letter.\n')
  writeFileSync(letter2, 'Second draft of the letter.\n')
  writeFileSync(pdf, tinyPdf())

  await h.goto(`/matters/${id}?tab=documents`)
  const room = page.getByTestId('document-room')
  await h.step('the Documents tab shows an empty document room', async () => {
    await room.getByText('No documents in Files yet.').waitFor()
    return true
  })

  await h.step('uploading a document lists it (the browser’s own file chooser; the bytes go with the call)', async () => {
    await h.chooseFiles(() => room.getByRole('button', { name: 'Upload', exact: true }).click(), [letter1])
    await h.toast('Document uploaded').waitFor()
    await room.getByTestId('document-group').filter({ hasText: 'client-letter' }).waitFor()
    return true
  })

  await h.step('uploading a new version and opening the versions shows v1 and v2 (current)', async () => {
    await h.chooseFiles(() => room.getByRole('button', { name: /Upload new version of client-letter/ }).click(), [letter2])
    await h.toast('New version uploaded').waitFor()
    await room.getByRole('button', { name: /Show versions of client-letter/ }).click()
    const history = room.getByTestId('version-history')
    await history.getByText('Version history').waitFor()
    await history.getByRole('button', { name: /^v1 — / }).waitFor()
    await history.getByRole('button', { name: /^v2 — .*\(current\)$/ }).waitFor()
    return true
  })

  await h.step('a PDF previews in the embedded viewer (uploaded as in the window, by its path)', async () => {
    await h.actAsWindow()
    await page.reload({ waitUntil: 'domcontentloaded' })
    await room.getByRole('button', { name: 'Upload', exact: true }).waitFor()
    h.setDialogAnswers([pdf])
    await room.getByRole('button', { name: 'Upload', exact: true }).click()
    await h.toast('Document uploaded').first().waitFor()
    await room.getByTestId('document-group').filter({ hasText: 'survey-report' }).getByRole('button', { name: 'PDF — send' }).click()
    const frame = page.getByTestId('pdf-preview')
    await frame.waitFor()
    const src = await frame.getAttribute('src')
    const status = await page.evaluate(async (u) => (await fetch(u)).status, src)
    if (status !== 200) throw new Error(`the preview address answered ${status}`)
    await page.getByRole('button', { name: 'Close', exact: true }).click()
    return true
  })

  await h.check('the preview is a modal dialog for the keyboard: Tab stays inside, Escape closes it and the keyboard is back on its button', async () => {
    const opener = room.getByTestId('document-group').filter({ hasText: 'survey-report' }).getByRole('button', { name: 'PDF — send' })
    await opener.focus()
    await page.keyboard.press('Enter')
    const dialog = page.getByRole('dialog', { name: /survey-report/ })
    await dialog.getByTestId('pdf-preview').waitFor()
    const problems = []
    // The dialog hands the keyboard to its Close button as it opens; a Tab pressed before that lands would start from the page behind.
    const close = dialog.getByRole('button', { name: 'Close', exact: true })
    await waitFor(() => close.evaluate((b) => document.activeElement === b), 'the keyboard to be on Close as the preview opens').catch(async () => problems.push(`the preview opened with the keyboard on ${await page.evaluate(() => document.activeElement?.tagName)}, not on Close`))
    for (let i = 0; i < 6 && problems.length === 0; i++) {
      await page.keyboard.press('Tab')
      // Where the keyboard is: in the dialog, on the page behind it, or inside the PDF viewer, which the page reports
      // as its frame (or as no focused element, its body). From there on the keys are the viewer's own, so the walk
      // ends: a Tab typed into Chromium's viewer before it has drawn its page thumbnails fails an assertion in the
      // viewer's own script, which the page reports as an uncaught error.
      const where = await page.evaluate(() => {
        const d = document.querySelector('[role="dialog"]')
        const a = document.activeElement
        if (a instanceof HTMLIFrameElement && a.dataset.testid === 'pdf-preview') return 'viewer'
        if (d && d.contains(a)) return 'dialog'
        return !a || a === document.body ? 'viewer' : `${a.tagName} ${(a.textContent ?? '').slice(0, 40)}`
      })
      if (where === 'viewer') break
      if (where !== 'dialog') problems.push(`Tab ${i + 1} went to the page behind the dialog: ${where}`)
    }
    // Escape from the dialog's own controls (keys typed inside the PDF viewer stay with the viewer).
    await close.focus()
    await page.keyboard.press('Escape')
    await dialog.waitFor({ state: 'hidden' })
    await waitFor(() => opener.evaluate((b) => document.activeElement === b), 'the keyboard to be back on "PDF — send"').catch(async () => problems.push(`the keyboard is not back on "PDF — send" but on ${await page.evaluate(() => `${document.activeElement?.tagName} ${document.activeElement?.textContent?.slice(0, 40)}`)}`))
    return { pass: problems.length === 0, detail: problems.join(' | ') }
  })

  // Back from another case's documents (both read before, so neither page
  // waits for its case): the notes shown, and saved on leaving the box, are
  // this case's own.
  await h.check('the internal notes box holds the notes of the case shown, also just after another case\'s documents', async () => {
    const other = await h.invoke('create_matter', { input: { title: 'Notes sale', client_name: 'Ann Byrne', profile_id: 'profile-velmor', matter_type: 'residential_sale', tool_ids: [] } })
    if (!other.ok) throw new Error(`create_matter: ${other.error}`)
    const otherId = other.value.id
    const ours = 'Purchase: survey awaited'
    const theirs = 'Sale: keys with the agent'
    for (const [mid, text] of [[id, ours], [otherId, theirs]]) {
      const r = await h.invoke('update_matter', { input: { id: mid, internal_notes: text } })
      if (!r.ok) throw new Error(`update_matter: ${r.error}`)
    }
    const notes = page.getByLabel('Internal notes')
    const shows = (text, what) => waitFor(async () => (await notes.inputValue()) === text, what)
    try {
      // A fresh page, so this case is read with its notes.
      await page.reload({ waitUntil: 'domcontentloaded' })
      await shows(ours, 'this case\'s notes')
      await page.evaluate((to) => { window.location.hash = to }, `#/matters/${otherId}?tab=documents`)
      await page.getByRole('heading', { name: 'Notes sale', level: 1 }).waitFor()
      await shows(theirs, 'the other case\'s notes')
      await page.evaluate(() => window.history.back())
      await page.getByRole('heading', { name: 'Document room purchase', level: 1 }).waitFor()
      await shows(ours, 'this case\'s notes after going back')
      await notes.focus()
      await notes.blur()
      await page.evaluate(() => window.history.forward())
      await page.getByRole('heading', { name: 'Notes sale', level: 1 }).waitFor()
      await shows(theirs, 'the other case\'s notes after going forward')
      const stored = (await h.invoke('get_matter', { id })).value?.internal_notes
      if (stored !== ours) throw new Error(`this case now holds the notes "${stored}"`)
      return true
    } finally {
      await h.goto(`/matters/${id}?tab=documents`)
      await page.reload({ waitUntil: 'domcontentloaded' })
    }
  })

  await h.step('Download all builds the documents ZIP', async () => {
    await room.getByRole('button', { name: 'Download all' }).click()
    await h.toast('Documents ZIP created').waitFor()
    return true
  })

  // The folder cannot be written: the toast is the back end's reason itself.
  await h.check('a failed "Download all" says why in its toast, with no title of its own above the reason', async () => {
    const reason = 'IO error: Permission denied (os error 13)'
    await page.route('**/invoke/export_matter_documents_zip', (r) => r.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify(reason) }))
    try {
      await room.getByRole('button', { name: 'Download all' }).click()
      const shown = await h.toastWords(reason)
      return { pass: shown.title === reason && shown.description === '', detail: `title "${shown.title}", description "${shown.description}"` }
    } finally {
      await page.unroute('**/invoke/export_matter_documents_zip')
    }
  })

  await h.step('in a plain browser "Download all" and "Word — amend" download through the browser', async () => {
    await h.actAsWindow(false)
    await page.reload({ waitUntil: 'domcontentloaded' })
    await room.getByRole('button', { name: 'Download all' }).waitFor()
    const written = page.waitForResponse((r) => r.url().includes('/invoke/export_matter_documents_zip'))
    const [zip] = await Promise.all([page.waitForEvent('download', { timeout: 60_000 }), room.getByRole('button', { name: 'Download all' }).click()])
    // Named as the user knows the matter, by its reference and title, never by its id.
    const matter = (await h.invoke('get_matter', { id })).value
    const part = (text) => (text ?? '').replace(/[^\p{L}\p{N}]+/gu, '_').replace(/^_+|_+$/g, '')
    const named = `${[part(matter.reference), part(matter.title)].filter(Boolean).join('_')}_documents.zip`
    if (zip.suggestedFilename() !== named) throw new Error(`downloaded ${zip.suggestedFilename()}, not ${named}`)
    // The download is the ZIP the back end wrote, and the toast names no folder of the server's.
    const onDisk = await (await written).json()
    if (!readFileSync(await zip.path()).equals(readFileSync(onDisk))) throw new Error(`the download is not ${onDisk}`)
    const said = h.toast('Documents ZIP created')
    await said.waitFor()
    if ((await said.innerText()).includes(onDisk)) throw new Error(`the toast names the server's path: ${await said.innerText()}`)
    const docx = path.join(h.workDir, 'contract-draft.docx')
    writeFileSync(docx, 'PK\u0003\u0004 not a real document')
    await h.chooseFiles(() => room.getByRole('button', { name: 'Upload', exact: true }).click(), [docx])
    await h.toast('Document uploaded').first().waitFor()
    const group = room.getByTestId('document-group').filter({ hasText: 'contract-draft' })
    const [word] = await Promise.all([page.waitForEvent('download', { timeout: 60_000 }), group.getByRole('button', { name: 'Word — amend' }).click()])
    if (!word.suggestedFilename().startsWith('contract-draft')) throw new Error(`downloaded ${word.suggestedFilename()}`)
    return true
  })

  await h.check('a refused removal keeps its question open and the document listed', async () => {
    await page.route('**/invoke/delete_matter_file', (r) => r.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify('Database error: disk I/O error') }))
    try {
      await room.getByRole('button', { name: 'Remove survey-report' }).click()
      const dialog = page.getByRole('dialog')
      await dialog.getByRole('button', { name: 'Remove' }).click()
      await h.toast('Remove failed').waitFor()
      const open = await dialog.getByText('Remove document', { exact: true }).isVisible()
      const listed = (await room.textContent())?.includes('survey-report') ?? false
      if (open) {
        await dialog.getByRole('button', { name: 'Cancel' }).click()
        await dialog.waitFor({ state: 'detached' })
      }
      return { pass: open && listed, detail: `dialog open: ${open}, still listed: ${listed}` }
    } finally {
      await page.unroute('**/invoke/delete_matter_file')
    }
  })

  await h.step('removing a document takes it off the list', async () => {
    await room.getByRole('button', { name: 'Remove survey-report' }).click()
    await page.getByRole('dialog').getByRole('button', { name: 'Remove' }).click()
    await h.toast('Document removed').waitFor()
    await page.waitForFunction(() => !document.querySelector('[data-testid="document-room"]')?.textContent?.includes('survey-report'))
    const files = await h.invoke('list_matter_files', { matterId: id })
    if (files.value.some((f) => f.file_name.startsWith('survey-report'))) throw new Error('the back end still lists the removed file')
    return true
  })
  const axeOnRoom = async () => {
    const found = await axeViolations(page, '[data-testid="hub-panel-documents"]')
    return { pass: found.length === 0, detail: found.join(' | ') }
  }

  // A matter with the letters tool on it and a firm Word letter in the library.
  const lettersMatter = await h.invoke('create_matter', { input: { title: 'Sale of 4 Quay Street', reference: 'DR-2', client_name: 'Seán Ó Briain', profile_id: 'profile-velmor', matter_type: 'residential_sale', tool_ids: ['letters-notices'] } })
  if (!lettersMatter.ok) throw new Error(`create_matter: ${lettersMatter.error}`)
  const lm = lettersMatter.value.id
  const docx = path.join(h.workDir, 'Firm client update.docx')
  // Two placeholders that name no field: the room counts two, each once.
  writeDocx(docx, ['Dear {{client_name}},', 'Re: {{matter_title}}', 'We write with an update on your file.', 'Ref {{no_such_key}} {{another_missing}}'])
  // The firm's own Word file takes the place of a built-in letter's text.
  const builtIn = ((await h.invoke('lng_list_templates', { profileId: 'profile-velmor' })).value ?? []).find((t) => t.title === 'Client progress update')
  const uploaded = await h.invoke('lng_replace_template_docx', { templateId: builtIn?.id, fileName: 'Firm client update.docx', contentBase64: readFileSync(docx).toString('base64') })
  h.record('a firm Word letter is in the library', uploaded.ok, uploaded.error ?? '')

  await h.step('the document room generates a letter from the client file: preview, Word + PDF, export buttons', async () => {
    await h.goto(`/matters/${lm}?tab=documents`)
    const panel = page.getByTestId('generate-from-client-file')
    const seen = (locator, what) => waitFor(() => locator.isVisible(), what, 15_000)
    await seen(panel.getByText('Generate from client file'), 'the panel')
    await seen(panel.getByLabel('Firm template'), 'the firm template choice')
    if ((await panel.getByLabel('Firm template').locator('option:checked').innerText()) !== 'Client progress update') throw new Error('the firm letter is not chosen')
    await seen(panel.getByText('Firm DOCX · fields from Case Hub'), 'the firm DOCX badge')
    const frame = panel.getByTitle('Letter preview')
    await waitFor(async () => ((await frame.getAttribute('srcdoc')) ?? '').includes('Seán Ó Briain'), 'the preview to carry the client name', 15_000)
    await h.toast('2 unresolved placeholder(s)').waitFor()
    // The notices of the steps before sit over the bottom of the window, where the button is.
    await page.mouse.move(0, 0)
    await waitFor(async () => (await page.locator('[data-sonner-toast]').count()) === 0, 'the earlier notices to clear', 20_000)
    const generatedToast = h.toast('Document generated — Word to amend, PDF to send')
    const failedToast = page.locator('[data-sonner-toast][data-type="error"]').first()
    const asked = page.waitForRequest((r) => r.url().includes('/invoke/lng_generate_letter'))
    // By keyboard: the button sits at the foot of the window, under where notices appear.
    await panel.getByRole('button', { name: 'Generate Word + PDF' }).focus()
    await page.keyboard.press('Enter')
    await asked
    // Word and PDF are made by the office suite, which a busy machine makes slow.
    await generatedToast.or(failedToast).waitFor({ timeout: 90_000 })
    if (await failedToast.isVisible()) throw new Error(`generation failed: ${await failedToast.innerText()}`)
    const exportBox = panel.getByTestId('room-generated-export')
    await seen(exportBox.getByText('Export — Word to amend · PDF to send'), 'the export box')
    await seen(exportBox.getByRole('button', { name: 'Save as Word document' }), 'the Word save button')
    // The letter is filed in the room beside it, its Word file and PDF together.
    const room = page.getByTestId('document-room')
    await seen(room.getByTestId('document-group').filter({ hasText: /Client Progress Update/i }).first(), 'the letter in the room')
    const files = (await h.invoke('list_matter_files', { matterId: lm })).value ?? []
    const names = files.map((f) => f.file_name)
    if (!names.some((n) => n.endsWith('.docx')) || !names.some((n) => n.endsWith('.pdf'))) throw new Error(`filed: ${names.join(', ')}`)
    return axeOnRoom()
  })

  await h.step('the live preview\'s page is half the window high, never less than 400 px on a wide window, and follows a resize', async () => {
    await h.goto(`/matters/${lm}?tab=documents`)
    const frame = page.getByTestId('generate-from-client-file').getByTitle('Letter preview')
    await waitFor(async () => ((await frame.getAttribute('srcdoc')) ?? '').includes('Seán Ó Briain'), 'the preview', 15_000)
    const heights = {}
    try {
      for (const windowHeight of [1200, 700]) {
        await page.setViewportSize({ width: 1280, height: windowHeight })
        const want = Math.max(400, windowHeight / 2)
        await waitFor(async () => Math.abs(((await frame.boundingBox())?.height ?? 0) - want) < 2, `the page ${want} px high in a window ${windowHeight} px high`)
          .catch(() => {})
        heights[windowHeight] = Math.round((await frame.boundingBox())?.height ?? 0)
      }
    } finally {
      await page.setViewportSize(h.viewport)
    }
    return { pass: heights[1200] === 600 && heights[700] === 400, detail: JSON.stringify(heights) }
  })

  await h.step('an export tile whose file is missing cannot be opened: its "Open" and folder buttons are disabled', async () => {
    await h.goto(`/matters/${lm}?tab=documents`)
    const panel = page.getByTestId('generate-from-client-file')
    await waitFor(() => panel.getByRole('button', { name: 'Generate Word + PDF' }).isEnabled(), 'the generate button', 15_000)
    // The letter comes back as made without its PDF. Making it converts the
    // Word file to PDF, which on a busy machine takes longer than the fetch's
    // own 30 s default: it gets the same time as the wait for its answer.
    await page.route('**/invoke/lng_generate_letter', async (route) => {
      const res = await route.fetch({ timeout: 90_000 })
      await route.fulfill({ response: res, json: { ...(await res.json()), output_pdf_path: null } })
    })
    await page.mouse.move(0, 0)
    const answered = page.waitForResponse((r) => r.url().includes('/invoke/lng_generate_letter'), { timeout: 90_000 })
    await panel.getByRole('button', { name: 'Generate Word + PDF' }).focus()
    await page.keyboard.press('Enter')
    await answered
    await page.unroute('**/invoke/lng_generate_letter')
    const pdfTile = panel.getByTestId('room-generated-export').getByTestId('export-tile-pdf')
    await waitFor(() => pdfTile.getByRole('button', { name: 'Open PDF' }).isDisabled(), 'the PDF tile to take in the letter without its PDF', 15_000).catch(() => {})
    const wordTile = panel.getByTestId('room-generated-export').getByTestId('export-tile-docx')
    const states = {}
    for (const [tile, label] of [[pdfTile, 'PDF'], [wordTile, 'Word document']]) {
      for (const name of [`Open ${label}`, `Show ${label} in folder`]) states[name] = await tile.getByRole('button', { name }).isDisabled()
    }
    const ok = states['Open PDF'] && states['Show PDF in folder'] && !states['Open Word document'] && !states['Show Word document in folder']
    return { pass: ok, detail: JSON.stringify(states) }
  })

  await h.step('without a firm Word template for its tool the panel says so and points to Templates', async () => {
    const bare = await h.invoke('create_matter', { input: { title: 'Title check', client_name: 'Orla Hayes', profile_id: 'profile-velmor', matter_type: 'residential_purchase', tool_ids: ['title-defects-resolver'] } })
    await h.goto(`/matters/${bare.value.id}?tab=documents`)
    const panel = page.getByTestId('generate-from-client-file')
    // A purchase has the letters tool as well: the panel offers both, letters first.
    const tool = panel.getByLabel('Tool')
    await waitFor(async () => JSON.stringify(await tool.locator('option').allInnerTexts()) === JSON.stringify(['Letters & Notices', 'Title Defects Resolver']), 'the panel to offer the two tools on the matter')
    await tool.selectOption({ label: 'Title Defects Resolver' })
    await panel.getByText('No firm DOCX templates for Title Defects Resolver.').waitFor()
    const href = await panel.getByRole('link', { name: 'Open Templates' }).getAttribute('href')
    if (!href?.endsWith(`/matters/${bare.value.id}/templates?tool=title-defects-resolver`)) throw new Error(`Open Templates goes to ${href}`)
    return true
  })

  await h.step('once the demonstration files are loaded, a real matter shows the production guide, ticked off for the session', async () => {
    await page.route('**/invoke/showcase_get_status', (r) => r.fulfill({ status: 200, contentType: 'application/json', body: JSON.stringify({ demo_matter_count: 11, firm_documents_archived: 0, demo_primary_matter_id: null }) }))
    await h.goto(`/matters/${lm}?tab=documents`)
    await page.reload()
    const guide = page.getByTestId('document-production-guide')
    await guide.getByText('Document production demo').waitFor()
    // This matter has firm documents: the documents step is already ticked.
    await guide.getByText('1/6 steps — Word to amend, PDF to send').waitFor()
    await guide.getByRole('link', { name: 'Open DR-2 → Documents — firm Word/PDF ready' }).waitFor()
    await guide.getByRole('button', { name: 'Mark complete' }).first().click()
    await guide.getByText('2/6 steps', { exact: false }).waitFor()
    await page.reload()
    await guide.getByText('2/6 steps', { exact: false }).waitFor()
    const found = await axeViolations(page, '[data-testid="document-production-guide"]')
    await guide.getByRole('button', { name: 'Reset checklist' }).click()
    await guide.getByText('1/6 steps', { exact: false }).waitFor()
    await page.unroute('**/invoke/showcase_get_status')
    return { pass: found.length === 0, detail: found.join(' | ') }
  })

  await h.step('an empty demonstration matter points to the coach and the guided demo', async () => {
    const demo = await h.invoke('create_matter', { input: { title: 'Demonstration purchase', reference: 'DEMO-77', client_name: 'Orla Hayes', profile_id: 'profile-velmor', matter_type: 'other', tool_ids: [] } })
    for (const f of (await h.invoke('list_matter_files', { matterId: demo.value.id })).value ?? []) await h.invoke('delete_matter_file', { id: f.id })
    await h.goto(`/matters/${demo.value.id}?tab=documents`)
    const room = page.getByTestId('document-room')
    await room.getByText('No documents in Files yet.').waitFor()
    await room.getByText('on the coach above — it re-generates firm Word/PDF letters into this Files list.', { exact: false }).waitFor()
    await room.getByText('Demo letters are also created when you', { exact: false }).waitFor()
    if ((await room.getByRole('link', { name: 'Go to Home → guided demo' }).getAttribute('href')) !== '#/') throw new Error('the guided demo link does not go home')
    if (await page.getByTestId('document-production-guide').count()) throw new Error('a demonstration matter shows the guide')
    return axeOnRoom()
  })

  h.recordPageErrors()
})
