#!/usr/bin/env node
// Document room: upload a document to a matter, add a new version, open the
// versions, preview a PDF, download all, in a plain browser download the
// ZIP and a Word file through the browser, remove one.
import { writeFileSync } from 'node:fs'
import path from 'node:path'
import { Harness } from './support/harness.mjs'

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
  await h.signInSolicitor('Velmor')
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

  await h.step('Download all builds the documents ZIP', async () => {
    await room.getByRole('button', { name: 'Download all' }).click()
    await h.toast('Documents ZIP created').waitFor()
    return true
  })

  await h.step('in a plain browser "Download all" and "Word — amend" download through the browser', async () => {
    await h.actAsWindow(false)
    await page.reload({ waitUntil: 'domcontentloaded' })
    await room.getByRole('button', { name: 'Download all' }).waitFor()
    const [zip] = await Promise.all([page.waitForEvent('download', { timeout: 60_000 }), room.getByRole('button', { name: 'Download all' }).click()])
    if (!zip.suggestedFilename().endsWith('.zip')) throw new Error(`downloaded ${zip.suggestedFilename()}`)
    await h.toast('Documents ZIP downloaded').waitFor()
    const docx = path.join(h.workDir, 'contract-draft.docx')
    writeFileSync(docx, 'PK\u0003\u0004 not a real document')
    await h.chooseFiles(() => room.getByRole('button', { name: 'Upload', exact: true }).click(), [docx])
    await h.toast('Document uploaded').first().waitFor()
    const group = room.getByTestId('document-group').filter({ hasText: 'contract-draft' })
    const [word] = await Promise.all([page.waitForEvent('download', { timeout: 60_000 }), group.getByRole('button', { name: 'Word — amend' }).click()])
    if (!word.suggestedFilename().startsWith('contract-draft')) throw new Error(`downloaded ${word.suggestedFilename()}`)
    return true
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
  h.recordPageErrors()
})
