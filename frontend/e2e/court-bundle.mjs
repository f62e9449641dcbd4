#!/usr/bin/env node
// Browser test of the court bundle on a fresh data folder: a bundle case is
// created on the landing page and its workspace checks the bundle in the
// background, storing the report; PDFs come in through the browser's file
// dialog and through the window's own dialog, each previewed page by page;
// documents are reordered by drag and drop (keyboard) and their titles and
// exhibit labels edited; a redaction area is marked inside the page and one
// off the page is refused, figures typed key by key kept as typed; a comment
// is added and resolved; a burst of typing
// is saved once, 600 ms after it ends; the compliance check lists its issues,
// the preview shows the cover and index, the merged PDF waits for a passing
// report, the merged PDF, the index and the package are exported and read
// back; the Index section takes no document (the screen says so and offers
// no upload, the back end refuses one sent), and three an older bundle left
// there are named on the builder and by the check, stop the merged bundle,
// and once moved are merged with every page; a version is saved and restored;
// every refused command is said in its action's fixed words alone and leaves
// the workspace as it was, a refused save keeping what was typed.
// "From document room" brings in only the current PDFs (any case of
// ".pdf"), and a document with no file says so in its preview.
// Every screen is checked with axe.
// Ends with `N passed, N failed`.
//
//   TOLLBRAE_BIN=/path/to/tollbrae node e2e/court-bundle.mjs
import { execFileSync } from 'node:child_process'
import { existsSync, writeFileSync } from 'node:fs'
import path from 'node:path'
import { axeViolations } from './support/axe.mjs'
import { writtenBy } from './support/downloads.mjs'
import { expectDebounced, Harness, retypeKeyByKey, waitFor, watchCalls, whilePageClockHeld } from './support/harness.mjs'

const h = new Harness('court-bundle', { totalLimitMs: 300_000, pageLimitMs: 20_000 })
const TOOL = 'court-bundle'

// A small valid PDF of `pages` pages, each page saying `label` and its number.
function pdf(pages, label = 'Page') {
  const objects = ['<< /Type /Catalog /Pages 2 0 R >>', '']
  const kids = []
  for (let i = 0; i < pages; i++) {
    const page = objects.length + 1
    kids.push(`${page} 0 R`)
    const text = `BT /F1 24 Tf 72 720 Td (${label} ${i + 1}) Tj ET`
    objects.push(`<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 ${3 + pages * 2} 0 R >> >> /Contents ${page + 1} 0 R >>`)
    objects.push(`<< /Length ${text.length} >>\nstream\n${text}\nendstream`)
  }
  objects[1] = `<< /Type /Pages /Kids [${kids.join(' ')}] /Count ${pages} >>`
  objects.push('<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>')
  let out = '%PDF-1.4\n'
  const offsets = []
  objects.forEach((o, i) => { offsets.push(out.length); out += `${i + 1} 0 obj\n${o}\nendobj\n` })
  const xref = out.length
  out += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n${offsets.map((o) => `${String(o).padStart(10, '0')} 00000 n \n`).join('')}`
  out += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`
  return Buffer.from(out, 'latin1')
}

await h.main(async () => {
  const page = await h.open()
  await h.skipFirstRun()
  await h.signInMaster()
  const missing = await h.commandsMissing(['bundle_get_detail', 'bundle_save_detail', 'bundle_import_files', 'bundle_add_comment'])
  if (missing.length) {
    h.skip('court bundle', `the back end lacks ${missing.join(', ')}`)
    return
  }
  // The court bundle is off until the firm switches it on.
  const settings = (await h.invoke('get_settings', {})).value
  const on = await h.invoke('save_settings', { settings: { ...settings, tools: { ...settings.tools, enabled: { ...(settings.tools?.enabled ?? {}), [TOOL]: true } } } })
  h.record('the court bundle is switched on', on.ok, on.error ?? '')
  await page.reload()
  await h.signInIfAsked()

  // Every command the page sends, by name, in order.
  const calls = watchCalls(page)

  const affidavit = path.join(h.workDir, 'Grounding_Affidavit.pdf')
  const motion = path.join(h.workDir, 'Notice of Motion.pdf')
  writeFileSync(affidavit, pdf(3))
  writeFileSync(motion, pdf(2))

  const workspace = page.getByTestId('cb-workspace')
  const tab = (name) => workspace.getByRole('navigation', { name: 'Tool sections' }).getByRole('link', { name, exact: true })
  const noAxeFailures = async (where, selector) => {
    const failures = await axeViolations(page, selector)
    if (failures.length) throw new Error(`axe on ${where}: ${failures.join(' | ')}`)
  }
  let matterId = null
  const stored = async () => (await h.invoke('bundle_get_detail', { matterId })).value
  const pleadings = () => workspace.locator('[data-testid="cb-section"][data-key="pleadings"]')
  const titles = async () => (await stored()).bundles[0].sections.find((s) => s.key === 'pleadings').items.map((i) => i.title)

  await h.check('the landing page\'s sample waits for a bundle case to load it into', async () => {
    await h.goto(`/tools/${TOOL}`)
    const landing = page.getByTestId('cb-landing')
    await landing.getByTestId('cb-template-tile').first().waitFor()
    const cases = await landing.getByTestId('cb-count-cases').innerText()
    if (cases.trim() !== '0') throw new Error(`the page counts ${cases} bundle cases on a fresh data folder`)
    if (!(await landing.getByRole('button', { name: 'Load sample (DEMO-08)' }).isDisabled())) throw new Error('the sample can be loaded with no bundle case')
    return true
  })

  await h.check('the landing page creates a bundle case on the chosen template and mode', async () => {
    await h.goto(`/tools/${TOOL}`)
    const landing = page.getByTestId('cb-landing')
    await landing.getByTestId('cb-template-tile').nth(8).waitFor()
    await noAxeFailures('the landing page', '[data-testid="cb-landing"]')
    await landing.getByLabel('Case title').fill('Murphy v Walsh — Motion')
    await landing.getByLabel('Reference (optional)').fill('HD-2026-14')
    await landing.getByTestId('cb-template-tile').filter({ hasText: 'Book of Pleadings' }).click()
    await landing.getByRole('button', { name: 'Quick mode' }).click()
    await landing.getByRole('button', { name: 'Open bundle workspace' }).click()
    await workspace.getByTestId('cb-overview').waitFor()
    matterId = /\/matters\/([^/?]+)/.exec(page.url())?.[1]
    const d = await stored()
    if (d.bundles[0].template_id !== 'book_of_pleadings' || d.meta.mode !== 'quick') throw new Error(`stored ${d.bundles[0].template_id} ${d.meta.mode}`)
    await workspace.getByText('Reference: HD-2026-14 · Main bundle (v1)').waitFor()
    await noAxeFailures('the overview', '[data-testid="cb-workspace"]')
    return true
  })

  await h.check('opening the workspace checks the stored bundle in the background and stores the report', async () => {
    // No one has pressed "Run compliance check": the report comes from the
    // workspace's own check of what it loaded (both required sections empty).
    await waitFor(async () => (await stored()).compliance !== null, 'a stored compliance report')
    const codes = (await stored()).compliance.issues.map((i) => i.code).join(',')
    if (codes !== 'empty_section') throw new Error(`the stored report lists ${codes}`)
    return true
  })

  await h.check('a workspace whose bundle cannot be read says "Failed to load matter" alone, not the back end\'s reason', async () => {
    const reason = 'A saved record could not be read: missing field `bundles` at line 1 column 2'
    await page.route('**/invoke/bundle_get_detail', (route) => route.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify(reason) }))
    try {
      await h.goto(`/matters/${matterId}/overview?tool=${TOOL}`)
      await page.reload()
      await h.signInIfAsked()
      const failed = workspace.getByTestId('cb-load-failed')
      await failed.waitFor()
      const shown = (await failed.innerText()).trim()
      if (shown !== 'Failed to load matter') throw new Error(`the workspace reads "${shown}"`)
    } finally {
      await page.unroute('**/invoke/bundle_get_detail')
      await page.reload()
      await h.signInIfAsked()
      await workspace.getByTestId('cb-overview').waitFor()
    }
    return true
  })

  await h.check('the overview\'s Export button and its Builder, Compliance and Preview links open their tabs', async () => {
    const overview = workspace.getByTestId('cb-overview')
    for (const [name, opened] of [['Export', 'cb-export'], ['Builder →', 'cb-builder'], ['Compliance →', 'cb-compliance'], ['Preview →', 'cb-preview']]) {
      await overview.getByRole('link', { name, exact: true }).click()
      await workspace.getByTestId(opened).waitFor()
      await tab('Overview').click()
      await overview.waitFor()
    }
    return true
  })

  await h.check('the court the hub gives is shown, and a burst of typing is saved once, 600 ms after the last key', async () => {
    // The hub filled the court of a general litigation matter.
    const court = await workspace.getByLabel('Court name').inputValue()
    if (court !== 'High Court') throw new Error(`the court name reads "${court}"`)
    const field = workspace.getByLabel('List type')
    // A key every 60 ms on the page's clock, then the autosave's pause.
    await expectDebounced(page, calls, 'bundle_save_detail', async () => {
      for (const key of 'Chancery Motion') {
        await page.clock.runFor(60)
        await field.pressSequentially(key)
      }
    }, { quietMs: 540, dueMs: 660 })
    await waitFor(async () => (await stored()).meta.list_type === 'Chancery Motion', 'the list type stored')
    return true
  })

  await h.check('a court name cleared is saved as none, not as an empty text', async () => {
    // The save is read as sent: an opening fills an empty court from the hub again.
    const sentCourt = (from) => calls.sentSince('bundle_save_detail', from).map((s) => JSON.parse(s.body).detail?.meta?.court_name)
    const from = calls.sent.length
    await workspace.getByLabel('Court name').fill('')
    await waitFor(async () => sentCourt(from).length > 0, 'a save of the cleared court')
    const cleared = sentCourt(from)
    if (cleared.some((c) => c !== null)) throw new Error(`the cleared court was saved as ${JSON.stringify(cleared)}`)
    const back = calls.sent.length
    await workspace.getByLabel('Court name').fill('High Court')
    await waitFor(async () => sentCourt(back).includes('High Court'), 'the court name saved again')
    return true
  })

  // Before any document is in: the workspace's own background check stores
  // a failing report, and no passing one has been run.
  await h.check('the export tab holds the merged-PDF tile back until a report allows it', async () => {
    await tab('Export').click()
    const panel = workspace.getByTestId('cb-export')
    await panel.waitFor()
    const tile = (type) => panel.locator(`[data-testid="cb-export-tile"][data-type="${type}"]`).getByRole('button')
    await panel.getByText('Merged PDF export requires a passing compliance check.', { exact: false }).waitFor()
    await panel.getByText('Export blocked').waitFor()
    if (!(await tile('bundle_pdf').isDisabled())) throw new Error('the merged PDF can be exported without a report')
    if (await tile('index_pdf').isDisabled() || await tile('index_xlsx').isDisabled()) throw new Error('an index tile is disabled')
    if (await panel.getByRole('button', { name: 'Export ZIP' }).isDisabled()) throw new Error('Export ZIP is disabled')
    await noAxeFailures('the export tab', '[data-testid="cb-workspace"]')
    return true
  })

  await h.check('PDFs come in through the browser\'s file dialog and are previewed page by page', async () => {
    await tab('Builder').click()
    await workspace.getByTestId('cb-builder').waitFor()
    await h.chooseFiles(() => pleadings().getByRole('button', { name: 'Upload PDF to Pleadings' }).click(), [affidavit])
    await h.toast('File imported').waitFor()
    await pleadings().getByTestId('cb-item').first().getByText('3 pp').waitFor()
    await h.chooseFiles(() => pleadings().getByRole('button', { name: 'Upload PDF to Pleadings' }).click(), [motion])
    await pleadings().getByTestId('cb-item').nth(1).getByText('2 pp').waitFor()
    await pleadings().getByTestId('cb-item-details').first().click()
    await waitFor(async () => (await workspace.getByTestId('cb-preview-page').count()) === 3, 'three drawn pages', 15_000)
    const d = await stored()
    if (d.bundles[0].total_pages !== 6) throw new Error(`total pages ${d.bundles[0].total_pages}`)
    await noAxeFailures('the builder', '[data-testid="cb-workspace"]')
    await h.shot('cb-builder')
    return true
  })

  await h.check('a document\'s row names its source type in words', async () => {
    // Filed through the document room on the way in: "matter file".
    const line = (await pleadings().getByTestId('cb-item-details').first().innerText()).trim()
    if (line !== 'matter file · 3 pp') throw new Error(`the row reads "${line}"`)
    return true
  })

  await h.check('the window\'s own dialog imports by path and the preview draws the same', async () => {
    h.setDialogAnswers([motion])
    await h.actAsWindow(true)
    await page.reload()
    await h.signInIfAsked()
    await workspace.getByTestId('cb-builder').waitFor()
    await pleadings().getByRole('button', { name: 'Upload PDF to Pleadings' }).click()
    await h.toast('File imported').waitFor()
    await pleadings().getByTestId('cb-item').nth(2).getByText('2 pp').waitFor()
    await pleadings().getByTestId('cb-item-details').nth(2).click()
    await waitFor(async () => (await workspace.getByTestId('cb-preview-page').count()) === 2, 'two drawn pages', 15_000)
    await h.actAsWindow(false)
    const item = (await stored()).bundles[0].sections.find((s) => s.key === 'pleadings').items[2]
    if (item.file_path === motion || !item.matter_file_id) throw new Error('the upload was not archived into the document room')
    return true
  })

  await h.check('documents are reordered by drag and drop and their titles and exhibit labels edited', async () => {
    await page.reload()
    await h.signInIfAsked()
    await workspace.getByTestId('cb-builder').waitFor()
    const before = await titles()
    const handle = pleadings().getByTestId('cb-item-handle').nth(1)
    const moved = pleadings().getByTestId('cb-item').nth(1)
    await handle.focus()
    // Picked up: the handle shows it is held, and the page has taken in the
    // pick-up (its keys are listened for) before the next key.
    await page.keyboard.press('Space')
    await pleadings().locator('[data-testid="cb-item-handle"][aria-pressed="true"]').waitFor()
    await h.atRest()
    // Moved up: the held row is drawn above where it was.
    await page.keyboard.press('ArrowUp')
    await waitFor(() => moved.evaluate((el) => new DOMMatrixReadOnly(getComputedStyle(el).transform === 'none' ? '' : getComputedStyle(el).transform).m42 < 0), 'the held document to move up')
    // The row is drawn moved before the drag has worked out what it is over;
    // a drop before then lands where it started. The drag says what it is
    // over in its live region, so the drop waits for the first row there.
    const firstId = (await stored()).bundles[0].sections.find((s) => s.key === 'pleadings').items[0].id
    await page.locator('[id^="DndLiveRegion"]').filter({ hasText: `over droppable area item::pleadings::${firstId}` }).waitFor({ state: 'attached' })
    await page.keyboard.press('Space')
    await pleadings().locator('[data-testid="cb-item-handle"][aria-pressed="true"]').waitFor({ state: 'detached' })
    await waitFor(async () => (await titles())[0] === before[1], 'the new order to be stored', 10_000)
    const row = pleadings().getByTestId('cb-item').first()
    await row.getByLabel('Title').fill('Notice of Motion (issued)')
    await row.getByLabel('Exhibit label').fill('NM1')
    await waitFor(async () => {
      const item = (await stored()).bundles[0].sections.find((s) => s.key === 'pleadings').items[0]
      return item.title === 'Notice of Motion (issued)' && item.exhibit_label === 'NM1'
    }, 'the title and label to be stored', 10_000)
    const index = (await stored()).index_rows
    if (index[1]?.title !== 'Notice of Motion (issued)' || index[1]?.exhibit !== 'NM1') throw new Error(`index row ${JSON.stringify(index[1])}`)
    return true
  })

  await h.check('a redaction area is marked inside the page and one off the page is refused', async () => {
    const row = pleadings().getByTestId('cb-item').filter({ hasText: '3 pp' })
    await row.getByTestId('cb-item-details').click()
    const editor = workspace.getByTestId('cb-redactions')
    await editor.getByRole('button', { name: 'Add rect' }).click()
    await editor.getByLabel('Reason').fill('Medical details')
    const rect = async () => (await stored()).bundles[0].sections.find((s) => s.key === 'pleadings').items.find((i) => i.page_count === 3).redactions
    await waitFor(async () => (await rect())[0]?.reason === 'Medical details', 'the area to be stored', 10_000)
    const r = (await rect())[0]
    if (![r.x, r.y, r.w, r.h].every((v) => v >= 0 && v <= 1) || r.x + r.w > 1 || r.y + r.h > 1 || r.w >= 1) throw new Error(`area ${JSON.stringify(r)} is not inside the page`)
    // The page field holds the stored page index: 0 is the first page, and
    // what is typed there is the index stored.
    const pageField = editor.getByLabel('Page', { exact: true })
    if (r.page_index !== 0 || (await pageField.inputValue()) !== '0' || (await pageField.getAttribute('min')) !== '0') throw new Error(`page field ${await pageField.inputValue()} for index ${r.page_index}`)
    await pageField.fill('2')
    await waitFor(async () => (await rect())[0].page_index === 2, 'the typed page index to be stored', 10_000)
    if ((await pageField.inputValue()) !== '2') throw new Error(`page field reads ${await pageField.inputValue()}`)
    await editor.getByLabel('W', { exact: true }).fill('2')
    await editor.getByTestId('cb-rect-problem').filter({ hasText: 'fraction of the page' }).waitFor()
    await h.toast('Save failed').waitFor()
    if ((await rect())[0].w !== r.w) throw new Error('an area off the page was stored')
    await editor.getByLabel('W', { exact: true }).fill('0.5')
    await waitFor(async () => (await rect())[0].w === 0.5, 'the mended area to be stored', 10_000)
    await noAxeFailures('the redaction editor', '[data-testid="cb-redactions"]')
    return true
  })

  await h.check('figures typed key by key into emptied redaction boxes are stored as typed, through a 0 on the way', async () => {
    const editor = workspace.getByTestId('cb-redactions')
    const rect = async () => (await stored()).bundles[0].sections.find((s) => s.key === 'pleadings').items.find((i) => i.page_count === 3).redactions[0]
    const typed = [['X', '0.05', 'x', 0.05], ['W', '0.25', 'w', 0.25], ['Page', '1', 'page_index', 1]]
    for (const [label, keys, key, figure] of typed) {
      const shown = await retypeKeyByKey(editor.getByLabel(label, { exact: true }), keys)
      if (shown !== keys) throw new Error(`the ${label} box reads "${shown}" after ${keys} was typed`)
      await waitFor(async () => (await rect())[key] === figure, `${label} ${keys} to be stored`, 10_000)
    }
    return true
  })

  await h.check('a comment is added to the document and resolved', async () => {
    const panel = workspace.getByTestId('cb-comments')
    await panel.getByRole('button', { name: 'Add comment' }).click()
    await h.toast('Comment cannot be empty').waitFor()
    await panel.getByLabel('Review comment').fill('Check the exhibit references on page 2')
    await panel.getByRole('button', { name: 'Add comment' }).click()
    await h.toast('Comment added').waitFor()
    const comment = panel.getByTestId('cb-comment').filter({ hasText: 'Check the exhibit references on page 2' })
    await comment.getByRole('button', { name: 'Resolve' }).click()
    await comment.getByText('Resolved').waitFor()
    const d = await stored()
    const listed = (await h.invoke('bundle_list_comments', { matterId, bundleId: d.active_bundle_id })).value
    if (listed.length !== 1 || !listed[0].resolved) throw new Error(`comments ${JSON.stringify(listed)}`)
    await noAxeFailures('the comments', '[data-testid="cb-comments"]')
    await h.shot('cb-comments')
    return true
  })

  await h.check('the check tab runs the check and lists its issues', async () => {
    await tab('Compliance').click()
    const panel = workspace.getByTestId('cb-compliance')
    await panel.waitFor()
    await panel.getByText('No issues recorded. Run a compliance check to validate the bundle.').waitFor()
    await panel.getByRole('button', { name: 'Run compliance check' }).click()
    await h.toast('Compliance check passed — ready to export').waitFor()
    await panel.getByText('Ready to export').waitFor()
    await panel.getByText('1 info').waitFor()
    const issue = panel.getByTestId('cb-issue').filter({ hasText: 'Item has redactions: ' })
    await issue.getByText('Info', { exact: true }).waitFor()
    await issue.getByText(/^Section: Pleadings · Document: \S.*$/).waitFor()
    await panel.getByText(/^Last checked: /).waitFor()
    await waitFor(async () => (await stored()).compliance?.can_export === true, 'the report to be stored', 10_000)
    await noAxeFailures('the compliance tab', '[data-testid="cb-workspace"]')
    await h.shot('cb-compliance')
    return true
  })

  await h.check('the preview tab shows the cover and index page of the bundle', async () => {
    await tab('Preview').click()
    const panel = workspace.getByTestId('cb-preview')
    await panel.waitFor()
    const frame = panel.frameLocator('iframe[title="Court bundle preview"]')
    await frame.getByRole('heading', { name: 'Court Bundle Preview' }).waitFor()
    const body = await frame.locator('body').innerText()
    for (const want of ['Matter: Murphy v Walsh — Motion', 'Reference: HD-2026-14', 'Can export: Yes', 'COURT BUNDLE', 'Table of Contents'])
      if (!body.includes(want)) throw new Error(`the preview lacks "${want}"`)
    await panel.getByTestId('cb-compliance-panel').getByText('Ready to export').waitFor()
    await noAxeFailures('the preview tab', '[data-testid="cb-workspace"]')
    return true
  })

  await h.check('a check run on the preview tab keeps its panel while the preview follows it', async () => {
    const panel = workspace.getByTestId('cb-preview').getByTestId('cb-compliance-panel')
    await panel.getByText('Ready to export').waitFor()
    // The panel on show is marked; a panel made afresh would not carry it.
    await panel.evaluate((el) => el.setAttribute('data-kept', 'yes'))
    const since = calls.sent.length
    await panel.getByRole('button', { name: 'Run compliance check' }).click()
    await h.toast('Compliance check passed — ready to export').waitFor()
    // The stored report changes the workspace, and the preview is asked for again.
    await waitFor(async () => calls.sentSince('bundle_get_preview_html', since).length > 0, 'the preview asked for again', 10_000)
    await workspace.getByTestId('cb-preview').locator('iframe[title="Court bundle preview"]').waitFor()
    await panel.getByText('Ready to export').waitFor()
    const kept = await workspace.locator('[data-testid="cb-compliance-panel"][data-kept="yes"]').count()
    if (kept !== 1) throw new Error('the compliance panel was made afresh when the preview came again')
    return true
  })

  await h.check('the merged PDF, the index and the package are exported', async () => {
    await tab('Export').click()
    const panel = workspace.getByTestId('cb-export')
    await panel.getByText('Ready to export').waitFor()
    // The path the export answers, once the success toast names its file.
    const exported = async (button, prefix, name) => {
      const [file] = await writtenBy(page, name.endsWith('.zip') ? 'bundle_export_zip' : 'bundle_export_document', () => button.click())
      await page.locator('[data-sonner-toast]').filter({ hasText: `${prefix}${name}` }).first().waitFor()
      if (path.basename(file) !== name || !existsSync(file)) throw new Error(`no ${name} at ${file}`)
      return file
    }
    const tile = (type) => panel.locator(`[data-testid="cb-export-tile"][data-type="${type}"]`).getByRole('button')
    const merged = await exported(tile('bundle_pdf'), 'Exported to ', 'Court_Bundle.pdf')
    const pages = Number(execFileSync('qpdf', ['--show-npages', merged]).toString().trim())
    const total = (await stored()).bundles[0].total_pages
    if (pages !== total) throw new Error(`${merged}: ${pages} pages, the index counts ${total}`)
    const index = await exported(tile('index_pdf'), 'Exported to ', 'Bundle_Index.pdf')
    if (Number(execFileSync('qpdf', ['--show-npages', index]).toString().trim()) !== 1) throw new Error('the index is not one page')
    await exported(tile('index_xlsx'), 'Exported to ', 'Bundle_Index.xlsx')
    const zip = await exported(panel.getByRole('button', { name: 'Export ZIP' }), 'Exported bundle to ', 'Court_Bundle_Export.zip')
    const entries = execFileSync('unzip', ['-Z1', zip]).toString().trim().split('\n')
    if (entries.join(',') !== 'Court_Bundle.pdf,Bundle_Index.pdf,Bundle_Index.xlsx,manifest.json') throw new Error(`package ${entries}`)
    return { pass: true, detail: `${pages} pages merged; package ${entries.length} entries` }
  })

  await h.check('the Index section takes no document, and three an older bundle left there are named, stop the merge and are merged once moved', async () => {
    await tab('Builder').click()
    await workspace.getByTestId('cb-builder').waitFor()
    const index = workspace.locator('[data-testid="cb-section"][data-key="index"]')
    await index.getByTestId('cb-index-note').filter({ hasText: 'Documents cannot be placed here' }).waitFor()
    if (await index.getByRole('button', { name: /^(Upload PDF|Add from document room) to Index$/ }).count()) throw new Error('the Index section offers an upload')
    const reply = path.join(h.workDir, 'Reply_to_Defence.pdf')
    writeFileSync(reply, pdf(1, 'DELTA'))
    await h.chooseFiles(() => pleadings().getByRole('button', { name: 'Upload PDF to Pleadings' }).click(), [reply])
    await h.toast('File imported').waitFor()
    await h.dismissToasts()
    const older = [['Index_of_Pleadings.pdf', 1, 'ALPHA'], ['Chronology.pdf', 2, 'BETA'], ['Core_Correspondence.pdf', 4, 'GAMMA']].map(([name, pages, label]) => {
      const file = path.join(h.workDir, name)
      writeFileSync(file, pdf(pages, label))
      return file
    })
    // Sent to the Index section as a stale page or another caller would: refused in words.
    const sent = await h.invoke('bundle_import_files', { matterId, sectionKey: 'index', paths: older, archiveToDocumentRoom: false, profileId: null })
    if (sent.ok || !String(sent.error).includes('Documents cannot be placed in the Index section')) throw new Error(`an import into the Index section answered ${JSON.stringify(sent)}`)
    // As an older bundle holds them: the three in the Index section.
    const imported = await h.invoke('bundle_import_files', { matterId, sectionKey: 'pleadings', paths: older, archiveToDocumentRoom: false, profileId: null })
    if (!imported.ok) throw new Error(imported.error)
    const d = imported.value
    const sections = d.bundles[0].sections
    const pl = sections.find((x) => x.key === 'pleadings')
    const left = pl.items.slice(-3)
    pl.items = pl.items.slice(0, -3)
    sections.find((x) => x.key === 'index').items = left
    const placed = await h.invoke('bundle_save_detail', { detail: d })
    if (!placed.ok) throw new Error(placed.error)
    await page.reload()
    await h.signInIfAsked()
    await workspace.getByTestId('cb-builder').waitFor()
    await index.getByText('3 items').waitFor()
    await waitFor(async () => (await index.getByTestId('cb-item-left-out').filter({ hasText: 'Left out of the bundle' }).count()) === 3, 'each of the three said to be left out')
    await noAxeFailures('the builder with documents left in the Index section', '[data-testid="cb-workspace"]')

    await tab('Compliance').click()
    const check = workspace.getByTestId('cb-compliance')
    await check.getByRole('button', { name: 'Run compliance check' }).click()
    await h.toast('Compliance issues found').waitFor()
    for (const title of ['Index of Pleadings', 'Chronology', 'Core Correspondence'])
      await check.getByTestId('cb-issue').filter({ hasText: `Document in the Index section is left out of the bundle: ${title}` }).getByText('Error', { exact: true }).waitFor()
    await check.getByText('Export blocked').waitFor()
    await tab('Export').click()
    const panel = workspace.getByTestId('cb-export')
    await panel.getByText('Export blocked').waitFor()
    if (!(await panel.locator('[data-testid="cb-export-tile"][data-type="bundle_pdf"]').getByRole('button').isDisabled())) throw new Error('the merged PDF can be exported')
    // The package is refused by name; the screen says its own words for it.
    const refused = await h.invoke('bundle_export_zip', { matterId })
    if (refused.ok || !refused.error.includes('Documents in the Index section would be left out of the bundle: "Index of Pleadings", "Chronology", "Core Correspondence"')) throw new Error(`the package answered ${JSON.stringify(refused)}`)
    await h.dismissToasts()
    await panel.getByRole('button', { name: 'Export ZIP' }).click()
    const said = await h.toastWords('Export failed')
    if (said.title !== 'Export failed' || said.description) throw new Error(`the refused package reads ${JSON.stringify(said)}`)

    // Moved on the builder, each to the Pleadings.
    await tab('Builder').click()
    for (let n = 3; n > 0; n--) {
      await index.getByTestId('cb-item-left-out').first().getByRole('combobox').selectOption({ label: 'Pleadings' })
      await waitFor(async () => (await index.getByTestId('cb-item').count()) === n - 1, `${n - 1} left in the Index section`)
    }
    await waitFor(async () => {
      const now = (await stored()).bundles[0].sections
      return now.find((x) => x.key === 'index').items.length === 0 && now.find((x) => x.key === 'pleadings').items.length === 7
    }, 'the three moved to be stored', 10_000)
    await tab('Compliance').click()
    await check.getByRole('button', { name: 'Run compliance check' }).click()
    await h.toast('Compliance check passed — ready to export').waitFor()
    await tab('Export').click()
    await panel.getByText('Ready to export').waitFor()
    const [merged] = await writtenBy(page, 'bundle_export_document', () => panel.locator('[data-testid="cb-export-tile"][data-type="bundle_pdf"]').getByRole('button').click())
    const pages = Number(execFileSync('qpdf', ['--show-npages', merged]).toString().trim())
    const total = (await stored()).bundles[0].total_pages
    const words = execFileSync('pdftotext', [merged, '-']).toString()
    const missing = ['DELTA 1', 'ALPHA 1', 'BETA 1', 'BETA 2', 'GAMMA 1', 'GAMMA 4'].filter((w) => !words.includes(w))
    if (missing.length) throw new Error(`the merged PDF lacks ${missing.join(', ')}`)
    // The index page, the three earlier documents (3 + 2 + 2), the reply and the three moved (1 + 2 + 4).
    if (pages !== total || pages !== 1 + 7 + 1 + 7) throw new Error(`${pages} pages merged, the index counts ${total}`)
    return { pass: true, detail: `${pages} pages merged` }
  })

  // A suggestion says which keyword points it to a section, and names the section by its key.
  await h.check('a suggested document says which keyword points it to its section, named by its key', async () => {
    const letter = path.join(h.workDir, 'Correspondence with Walsh.pdf')
    writeFileSync(letter, pdf(1))
    const filed = await h.invoke('upload_matter_file', { input: { matter_id: matterId, source_path: letter, category: 'general' } })
    if (!filed.ok) throw new Error(filed.error)
    await page.reload()
    await h.signInIfAsked()
    await tab('Builder').click()
    const suggestion = workspace.getByTestId('cb-suggestions').locator('li', { hasText: 'Correspondence with Walsh.pdf' })
    await suggestion.waitFor()
    const why = (await suggestion.locator('p').nth(1).innerText()).trim()
    if (why !== "Filename/category matches 'correspondence' → correspondence") throw new Error(`the suggestion says: ${why}`)
    await noAxeFailures('the suggestions', '[data-testid="cb-suggestions"]')
    return { pass: true, detail: why }
  })

  await h.check('a title still waiting for its autosave when a suggested document is added is stored with that document', async () => {
    const reply = path.join(h.workDir, 'Reply pleading.pdf')
    writeFileSync(reply, pdf(1))
    const filed = await h.invoke('upload_matter_file', { input: { matter_id: matterId, source_path: reply, category: 'general' } })
    if (!filed.ok) throw new Error(filed.error)
    await page.reload()
    await h.signInIfAsked()
    await tab('Builder').click()
    const add = workspace.getByTestId('cb-suggestions').getByRole('button', { name: 'Add Reply pleading.pdf' })
    await add.waitFor()
    const typed = 'Notice of Motion (amended)'
    // The page's clock is held, so the autosave's timer has not run when the
    // document is added: the typed title is still only on screen.
    await whilePageClockHeld(page, async () => {
      await pleadings().getByTestId('cb-item').first().getByLabel('Title').fill(typed)
      const imported = page.waitForResponse('**/invoke/bundle_import_matter_files')
      await add.click()
      await imported
    })
    await waitFor(async () => {
      const items = (await stored()).bundles[0].sections.find((s) => s.key === 'pleadings').items
      return items[0].title === typed && items.some((i) => i.matter_file_id === filed.value.id)
    }, 'the typed title and the added document both stored', 10_000)
    return true
  })

  await h.check('the history tab is headed "Version history"', async () => {
    await tab('History').click()
    // The tab's own heading stands above its two cards' titles.
    const heading = (await workspace.getByTestId('cb-history').getByRole('heading', { level: 2 }).first().innerText()).trim()
    if (heading !== 'Version history') throw new Error(`the tab is headed "${heading}"`)
    return true
  })

  await h.check('the history tab saves a version and restores it', async () => {
    await tab('History').click()
    await workspace.getByTestId('cb-history').waitFor()
    await workspace.getByRole('button', { name: 'Save version' }).click()
    await h.toast('Version label is required').waitFor()
    await workspace.getByLabel('Version label').fill('Before filing')
    await workspace.getByRole('button', { name: 'Save version' }).click()
    await h.toast('Version snapshot saved').waitFor()
    const row = workspace.getByTestId('cb-version').filter({ hasText: 'Before filing' })
    await row.waitFor()
    await noAxeFailures('the history tab', '[data-testid="cb-workspace"]')
    // A change after the snapshot, then the snapshot restored.
    await tab('Overview').click()
    await workspace.getByLabel('List type').fill('Common Law Motion')
    await waitFor(async () => (await stored()).meta.list_type === 'Common Law Motion', 'the change to be stored', 10_000)
    await tab('History').click()
    await row.getByRole('button', { name: 'Restore' }).click()
    await h.toast('Version restored').waitFor()
    if ((await stored()).meta.list_type !== 'Chancery Motion') throw new Error(`list type after the restore: ${(await stored()).meta.list_type}`)
    await tab('Overview').click()
    await waitFor(async () => (await workspace.getByLabel('List type').inputValue()) === 'Chancery Motion', 'the restored list type on the screen', 10_000)
    return true
  })

  await h.check('the preview\'s compliance panel shows the report of the preview on show until a check is run in it', async () => {
    const before = await stored()
    if (!(await h.invoke('bundle_get_preview_html', { matterId })).value.compliance.can_export) throw new Error('the bundle does not pass before the change')
    await tab('Preview').click()
    const panel = workspace.getByTestId('cb-preview').getByTestId('cb-compliance-panel')
    await panel.getByText('Ready to export').waitFor()
    // The pleadings emptied behind the screen: the preview read again finds the required section empty.
    const emptied = structuredClone(before)
    for (const s of emptied.bundles[0].sections) if (s.key === 'pleadings') s.items = []
    const saved = await h.invoke('bundle_save_detail', { detail: emptied })
    if (!saved.ok) throw new Error(saved.error)
    try {
      await workspace.getByTestId('cb-preview').getByRole('button', { name: 'Refresh', exact: true }).click()
      await panel.getByText('Export blocked').waitFor()
      // One error, or a count of errors other than one.
      await panel.getByText(/^(1 error|([02-9]|\d\d+) errors)$/).waitFor()
    } finally {
      const back = await h.invoke('bundle_save_detail', { detail: { ...before, updated_at: (await stored()).updated_at } })
      if (!back.ok) throw new Error(back.error)
    }
    return true
  })

  // Every action's failure is said in its own fixed words, never the back
  // end's reason, and leaves the workspace as it was (a failed save only
  // marks the save as failed and keeps what was typed).
  await h.check('a refused command shows its action\'s fixed words alone and changes nothing on screen', async () => {
    const d = await stored()
    const first = d.bundles[0].sections.find((s) => s.key === 'pleadings').items[0]
    const noted = await h.invoke('bundle_add_comment', { matterId, bundleId: d.active_bundle_id, itemId: first.id, body: 'Confirm the filing date', profileId: null })
    if (!noted.ok) throw new Error(noted.error)
    // The save status stands beside the tab strip.
    const status = () => workspace.getByRole('navigation', { name: 'Tool sections' }).locator('xpath=..').getByRole('status').allInnerTexts()
    const comment = () => workspace.getByTestId('cb-comment').filter({ hasText: 'Confirm the filing date' })
    const select = () => workspace.getByLabel('Template', { exact: true })
    // What the workspace holds: the save status, the active bundle's template
    // and documents on screen, and the stored bundle apart from its check
    // (the background check may store a fresh report meanwhile).
    const shown = async () => ({
      status: await status(),
      template: (await workspace.getByTestId('cb-builder').count()) ? await select().inputValue() : null,
      rows: await workspace.getByTestId('cb-item').count(),
      stored: JSON.stringify({ ...(await stored()), compliance: null, updated_at: null }),
    })
    // [tab, command, action, fixed words]
    const actions = [
      ['Overview', 'bundle_load_sample_data', () => workspace.getByRole('button', { name: 'Load sample', exact: true }).click(), 'Failed to load sample data'],
      ['Builder', 'bundle_apply_template', () => select().selectOption({ label: 'Core Bundle' }), 'Failed to apply template'],
      ['Builder', 'bundle_import_matter_files', () => pleadings().getByRole('button', { name: 'Add from document room to Pleadings' }).click(), 'Import failed'],
      ['Builder', 'bundle_add_comment', async () => {
        await pleadings().getByTestId('cb-item-details').first().click()
        await workspace.getByTestId('cb-comments').getByLabel('Review comment').fill('Not to be kept')
        await workspace.getByRole('button', { name: 'Add comment' }).click()
      }, 'Failed to add comment'],
      ['Builder', 'bundle_resolve_comment', async () => {
        await pleadings().getByTestId('cb-item-details').first().click()
        await comment().getByRole('button', { name: 'Resolve' }).click()
      }, 'Failed to update comment'],
      ['Compliance', 'bundle_evaluate_compliance', () => workspace.getByRole('button', { name: 'Run compliance check' }).click(), 'Compliance check failed'],
      ['Export', 'bundle_export_document', () => workspace.getByRole('button', { name: 'Download Bundle Index (PDF)' }).click(), 'Export failed'],
      ['Export', 'bundle_export_zip', () => workspace.getByRole('button', { name: 'Export ZIP' }).click(), 'Export failed'],
      ['History', 'bundle_save_version', async () => {
        await workspace.getByLabel('Version label').fill('Not to be kept')
        await workspace.getByRole('button', { name: 'Save version' }).click()
      }, 'Failed to save version'],
      ['History', 'bundle_restore_version', () => workspace.getByTestId('cb-version').first().getByRole('button', { name: 'Restore' }).click(), 'Restore failed'],
    ]
    for (const [name, command, act, text] of actions) {
      await tab(name).click()
      await h.atRest()
      const before = await shown()
      await h.expectOwnWordsOnFailure(command, act, text)
      const after = await shown()
      if (JSON.stringify(after) !== JSON.stringify(before)) throw new Error(`${command} changed ${JSON.stringify(before)} into ${JSON.stringify(after)}`)
    }
    if (await comment().getByText('Resolved').count()) throw new Error('a refused resolve marked the comment resolved')

    // A refused save: its words alone, the status says so, the typed text stays.
    await tab('Overview').click()
    const listType = workspace.getByLabel('List type')
    const was = await listType.inputValue()
    await h.expectOwnWordsOnFailure('bundle_save_detail', () => listType.fill('Not to be stored'), 'Save failed')
    await waitFor(async () => (await status()).join() === 'Save failed', 'the save status to read "Save failed"')
    if ((await listType.inputValue()) !== 'Not to be stored' || (await stored()).meta.list_type !== was) throw new Error('the refused save lost the typed text or stored it')
    await listType.fill(was)
    await waitFor(async () => (await status()).join() === 'All changes saved', 'the next change to be saved')

    // The landing page's three actions.
    await h.goto(`/tools/${TOOL}`)
    const landing = page.getByTestId('cb-landing')
    await h.expectOwnWordsOnFailure('bundle_list_templates', async () => {
      await page.reload()
      await h.signInIfAsked()
    }, 'Failed to load bundle templates')
    await page.reload()
    await h.signInIfAsked()
    await landing.getByTestId('cb-template-tile').first().waitFor()
    await h.expectOwnWordsOnFailure('bundle_load_sample_data', () => landing.getByRole('button', { name: 'Load sample (DEMO-08)' }).click(), 'Failed to load sample data')
    await h.expectOwnWordsOnFailure('create_matter', async () => {
      await landing.getByLabel('Case title').fill('Not to be opened')
      await landing.getByRole('button', { name: 'Open bundle workspace' }).click()
    }, 'Failed to create bundle case')
    await landing.getByLabel('Case title').fill('')
    return true
  })

  await h.check('a bundle case card is duplicated, then the copy deleted after a confirmation, leaving the list and the counter', async () => {
    await h.goto(`/tools/${TOOL}`)
    const landing = page.getByTestId('cb-landing')
    const cards = landing.getByRole('article')
    const card = (name) => landing.getByRole('article', { name, exact: true })
    const choose = async (name, action) => {
      await card(name).getByRole('button', { name: 'Case actions' }).click()
      await page.getByRole('menuitem', { name: action, exact: true }).click()
    }
    await card('Murphy v Walsh — Motion').getByText('Ref: HD-2026-14', { exact: false }).waitFor()
    await card('Murphy v Walsh — Motion').getByRole('button', { name: 'Open case' }).waitFor()
    await choose('Murphy v Walsh — Motion', 'Duplicate')
    await h.toast('Case duplicated').waitFor()
    await waitFor(async () => (await cards.count()) === 2, 'two bundle cases', 10_000)
    await waitFor(async () => (await landing.getByTestId('cb-count-cases').innerText()) === '2', 'the counter to count the copy')
    await choose('Murphy v Walsh — Motion (Copy)', 'Delete')
    const dialog = page.getByRole('dialog', { name: 'Delete case?' })
    await dialog.getByText(/^The case is removed from every list and search\./).waitFor()
    const failures = await axeViolations(page, '[role="dialog"]')
    if (failures.length) throw new Error(`axe on the dialog: ${failures.join(' | ')}`)
    await dialog.getByRole('button', { name: 'Delete' }).click()
    await h.toast('Case deleted').waitFor()
    await card('Murphy v Walsh — Motion (Copy)').waitFor({ state: 'detached' })
    await waitFor(async () => (await landing.getByTestId('cb-count-cases').innerText()) === '1', 'the deleted case to leave the counter')
    const live = ((await h.invoke('list_matters', { query: { include_all_profiles: true } })).value ?? []).filter((m) => m.title.startsWith('Murphy v Walsh'))
    if (live.map((m) => m.title).join('|') !== 'Murphy v Walsh — Motion') throw new Error(`live: ${live.map((m) => m.title).join(', ')}`)
    return true
  })

  // The document room holds other files beside the PDFs, and earlier
  // versions of them: only the current PDFs come in, whatever the case of
  // their ending; a document with no file says so in the preview.
  await h.check('"From document room" brings in the current PDFs alone, and a document with no file says "No file attached"', async () => {
    const made = await h.invoke('create_matter', { input: { title: 'Keane v Halloran — Motion', matter_type: 'litigation_general', profile_id: 'profile-master', tool_ids: [TOOL] } })
    if (!made.ok) throw new Error(made.error)
    const id = made.value.id
    const file = async (name, bytes, version_group_id = undefined) => {
      const at = path.join(h.workDir, name)
      writeFileSync(at, bytes)
      const filed = await h.invoke('upload_matter_file', { input: { matter_id: id, source_path: at, category: 'general', version_group_id } })
      if (!filed.ok) throw new Error(filed.error)
      return filed.value
    }
    await file('Attendance note.txt', Buffer.from('Attended client.\n'))
    await h.goto(`/matters/${id}/builder?tool=${TOOL}`)
    await h.signInIfAsked()
    const room = () => pleadings().getByRole('button', { name: 'Add from document room to Pleadings' })
    await room().click()
    await h.toast('No PDF files in document room').waitFor()
    await h.dismissToasts()
    const service = await file('Affidavit of Service.PDF', pdf(1, 'SERVICE'))
    const first = await file('Exhibit list.pdf', pdf(1, 'FIRST'))
    const second = await file('Exhibit list.pdf', pdf(2, 'SECOND'), first.version_group_id)
    await room().click()
    await h.toast('Imported 2 file(s) from document room').waitFor()
    const items = async () => (await h.invoke('bundle_get_detail', { matterId: id })).value.bundles[0].sections.find((s) => s.key === 'pleadings').items
    const brought = (await items()).map((i) => i.matter_file_id).sort()
    if (brought.join() !== [service.id, second.id].sort().join()) throw new Error(`brought in ${brought.join()}, not the PDF and the exhibit list's second version`)

    const d = (await h.invoke('bundle_get_detail', { matterId: id })).value
    const kept = d.bundles[0].sections.find((s) => s.key === 'pleadings')
    kept.items = kept.items.map((i) => ({ ...i, title: i.matter_file_id === service.id ? 'Unfiled note' : i.title, file_path: i.matter_file_id === service.id ? null : i.file_path }))
    const saved = await h.invoke('bundle_save_detail', { detail: d })
    if (!saved.ok) throw new Error(saved.error)
    await page.reload()
    await h.signInIfAsked()
    const row = pleadings().getByTestId('cb-item').filter({ has: page.locator('input[value="Unfiled note"]') })
    await row.getByTestId('cb-item-details').click()
    await workspace.getByTestId('cb-preview').getByText('No file attached', { exact: true }).waitFor()
    return true
  })

  h.recordPageErrors()
})
