#!/usr/bin/env node
// Firm templates: upload a firm DOCX with placeholders, map one, generate it
// for a matter; the export is refused while a placeholder is unresolved until
// confirmed; the Word file and the PDF then appear in the document room.
import { readFileSync } from 'node:fs'
import path from 'node:path'
import { axeViolations } from './support/axe.mjs'
import { writeDocx } from './support/docx.mjs'
import { Harness, paintedLike } from './support/harness.mjs'

const h = new Harness('firm-templates', { totalLimitMs: 180_000, pageLimitMs: 20_000, viewport: { width: 1280, height: 900 } })

await h.main(async () => {
  const page = await h.open()
  await h.skipFirstRun()
  await h.signInSolicitor('Niamh Brennan')
  const missing = await h.commandsMissing(['ft_upload_template', 'ft_list_templates', 'ft_detect_placeholders', 'ft_save_placeholder_map', 'ft_generate_preview', 'ft_export_document', 'ft_list_available_fields'])
  if (missing.length) {
    h.skip('upload, map and generate a firm template', `back end lacks ${missing.join(', ')}`)
    h.recordPageErrors()
    return
  }
  const created = await h.invoke('create_matter', { input: { title: 'Template purchase', client_name: 'Ciara Doyle', profile_id: 'profile-velmor', matter_type: 'residential_purchase', tool_ids: [] } })
  if (!created.ok) throw new Error(`create_matter: ${created.error}`)
  const id = created.value.id
  // A new purchase gets its engagement notice filed; this test starts from an empty document room.
  for (const f of (await h.invoke('list_matter_files', { matterId: id })).value ?? []) await h.invoke('delete_matter_file', { id: f.id })
  const docx = path.join(h.workDir, 'Engagement Letter.DOCX')
  writeDocx(docx, ['Dear {{client_name}},', 'Re: {{matter_title_custom}}', 'Our ref {{mystery_token}}'])

  await h.goto(`/matters/${id}?tab=documents&documentsTab=templates`)
  const library = page.getByTestId('firm-template-library')
  await h.step('the Templates sub-tab shows the empty library', async () => {
    await library.getByText('No firm templates in the hub yet.', { exact: false }).waitFor()
    return true
  })

  await h.step('uploading a DOCX names it from the file and detects its placeholders', async () => {
    await h.chooseFiles(() => library.getByRole('button', { name: 'Upload template' }).click(), [docx])
    await h.toast('Uploaded "Engagement Letter"').waitFor()
    const item = library.getByTestId('firm-template-item').filter({ hasText: 'Engagement Letter' })
    // Each placeholder once, by its whole form: three placeholders, three fields.
    await item.getByText('3 fields').waitFor()
    // The date it applies from, as an Irish reader writes it.
    await item.getByText(/^From \d{2}\/\d{2}\/\d{4}$/).waitFor()
    await library.getByTestId('firm-template-mapper').getByText(/still unmapped/).waitFor()
    return true
  })

  await h.step('mapping a placeholder is saved', async () => {
    const mapper = library.getByTestId('firm-template-mapper')
    await mapper.getByLabel('{{matter_title_custom}}', { exact: true }).selectOption({ index: 1 })
    await mapper.getByRole('button', { name: 'Save mapping' }).click()
    await h.toast('Placeholder map saved').waitFor()
    const list = await h.invoke('ft_list_templates', { toolScope: null })
    const map = list.value[0]?.placeholder_map ?? {}
    if (!map['{{matter_title_custom}}']?.field_key) throw new Error(`stored map ${JSON.stringify(map)}`)
    return true
  })

  const panel = page.getByTestId('generate-from-hub-panel')
  await h.step('the preview is the shared fill preview: each unresolved placeholder once, whole, the hint while no mapped field has a value, and the text', async () => {
    const listed = panel.getByTestId('hub-unresolved')
    await listed.getByText('Unresolved placeholders', { exact: true }).waitFor()
    const tokens = await listed.locator('.font-mono').allInnerTexts()
    const whole = tokens.length > 0 && tokens.every((t) => /^\{\{[^{}]+\}\}$/.test(t))
    if (!whole || new Set(tokens).size !== tokens.length || !tokens.includes('{{mystery_token}}')) throw new Error(`unresolved: ${tokens.join(' | ')}`)
    // The one mapped placeholder names a field this matter leaves empty: no merged field, so the hint.
    await panel.getByText('Map placeholders above, then refresh preview.', { exact: true }).waitFor()
    await panel.getByText('Text preview', { exact: true }).waitFor()
    await panel.getByTestId('hub-preview-text').filter({ hasText: 'Dear Ciara Doyle,' }).waitFor()
    return true
  })

  // The chosen template's badges lie on its tinted row: "Approved" among them.
  await h.step('the library, its mapper and the preview pass axe', async () => {
    await panel.getByTestId('hub-preview-text').filter({ hasText: 'Dear Ciara Doyle,' }).waitFor()
    const found = await axeViolations(page, '[data-testid="firm-template-library"]')
    if (found.length) throw new Error(`axe on the firm template library: ${found.join(' | ')}`)
    return true
  })

  await h.step('the export is refused while a placeholder is unresolved and the refusal can be declined', async () => {
    const asked = new Promise((resolve) => page.once('dialog', async (d) => { resolve(d.message()); await d.dismiss() }))
    await panel.getByRole('button', { name: 'Export Word' }).click()
    const message = await asked
    if (!/unresolved placeholders remain/i.test(message)) throw new Error(`asked "${message}"`)
    await h.toast('Export cancelled — resolve placeholders or confirm override.').waitFor()
    const files = await h.invoke('list_matter_files', { matterId: id })
    if (files.value.length !== 0) throw new Error('a declined export filed documents')
    return true
  })

  await h.step('confirming the override exports, and the Word file and the PDF appear in the document room', async () => {
    page.once('dialog', (d) => d.accept())
    await panel.getByRole('button', { name: 'Export Word' }).click()
    await h.toast('Word document generated').waitFor()
    await page.getByRole('tab', { name: /^Files/ }).click()
    const group = page.getByTestId('document-group').first()
    const badge = group.getByText('Firm template', { exact: true })
    await badge.waitFor()
    // Amber, not the badge's default navy.
    const off = await paintedLike(badge, { background: 'bg-amber-100', text: 'text-amber-900' })
    if (off) throw new Error(`the firm template badge: ${off}`)
    const found = await axeViolations(page, '[data-testid="document-group"]')
    if (found.length) throw new Error(`axe on the document room: ${found.join(' | ')}`)
    await group.getByRole('button', { name: 'Word — amend' }).waitFor()
    await group.getByRole('button', { name: 'PDF — send' }).waitFor()
    const files = await h.invoke('list_matter_files', { matterId: id })
    const names = files.value.map((f) => f.file_name)
    if (!names.some((n) => n.endsWith('.docx')) || !names.some((n) => n.endsWith('.pdf'))) throw new Error(`filed: ${names.join(', ')}`)
    return true
  })
  await h.step('choosing another template reads the library again', async () => {
    const upload = async (displayName) => {
      const up = await h.invoke('ft_upload_template', { fileName: `${displayName}.docx`, contentBase64: readFileSync(docx).toString('base64'), displayName, toolScope: null, ownerProfileId: null, approvedByProfileId: null, effectiveDate: null })
      if (!up.ok) throw new Error(`ft_upload_template: ${up.error}`)
    }
    await h.goto(`/matters/${id}?tab=documents&documentsTab=templates`)
    const items = library.getByTestId('firm-template-item')
    await items.filter({ hasText: 'Engagement Letter' }).waitFor()
    await upload('Client care letter')
    await library.getByRole('button', { name: 'Refresh templates' }).click()
    await items.filter({ hasText: 'Client care letter' }).waitFor()
    // Stored behind the panel's back: it shows once the panel reads the library again.
    await upload('Completion letter')
    await items.filter({ hasText: 'Client care letter' }).click()
    await items.filter({ hasText: 'Completion letter' }).waitFor()
    return true
  })
  await h.step('the document room counts the firm-template documents it holds, a Word file and its PDF as one, not the templates of the library', async () => {
    await library.getByText('Firm templates (3)', { exact: true }).waitFor()
    await page.getByTestId('document-room').getByText('Word to amend · PDF to send to client · 1 firm template', { exact: true }).waitFor()
    return true
  })
  await h.step('an upload left as the toolbar opens belongs to the solicitor signed in, under General; "Firm-wide" and a tool scope store no owner and that scope, grouped after General', async () => {
    const stored = async (name) => (await h.invoke('ft_list_templates', { toolScope: null })).value.find((t) => t.display_name === name)
    const first = await stored('Engagement Letter')
    if (first?.owner_profile_id !== 'profile-velmor' || first.tool_scope !== null) throw new Error(`stored owner ${first?.owner_profile_id}, scope ${first?.tool_scope}`)
    await library.getByTestId('firm-template-item').filter({ hasText: 'Engagement Letter' }).getByText('Niamh Brennan', { exact: true }).waitFor()
    await library.getByLabel('For solicitor').selectOption('none')
    await library.getByLabel('Tool scope').selectOption('will-drafter')
    const will = path.join(h.workDir, 'Will cover.docx')
    writeDocx(will, ['Estate of {{client_name}}'])
    await h.chooseFiles(() => library.getByRole('button', { name: 'Upload template' }).click(), [will])
    await h.toast('Uploaded "Will cover"').waitFor()
    const second = await stored('Will cover')
    if (second?.owner_profile_id !== null || second.tool_scope !== 'will-drafter') throw new Error(`stored owner ${second?.owner_profile_id}, scope ${second?.tool_scope}`)
    await library.getByText('Firm templates (4)', { exact: true }).waitFor()
    const groups = (await library.locator('summary').allInnerTexts()).map((t) => t.replace(/\s+/g, ' ').trim())
    if (groups.join(' | ') !== 'General 3 | Wills & Probate 1') throw new Error(`groups: ${groups.join(' | ')}`)
    return true
  })
  h.recordPageErrors()
})
