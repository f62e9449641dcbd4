#!/usr/bin/env node
// In a plain browser (`tollbrae --serve`) the program can show no save
// dialog, open no Word and show no folder: every "Save as", "Open" and
// "Reveal" of a generated will, and the export of an invoice and of a court
// bundle's index, downloads the file through the page. Each download's bytes
// are the file on disk, and no command the page sends is answered 400.
//
//   TOLLBRAE_BIN=/path/to/tollbrae node e2e/browser-downloads.mjs
import { readFileSync } from 'node:fs'
import path from 'node:path'
import { axeViolations } from './support/axe.mjs'
import { Harness } from './support/harness.mjs'

const h = new Harness('browser-downloads', { totalLimitMs: 240_000, pageLimitMs: 20_000 })

await h.main(async () => {
  const page = await h.open()
  await h.skipFirstRun()
  await h.signInMaster()

  // Every answer of 400 to a command the page sends, by command.
  const refused = []
  page.on('response', (r) => {
    const m = /\/invoke\/([^?]+)/.exec(r.url())
    if (m && r.status() === 400) refused.push(decodeURIComponent(m[1]))
  })
  const me = (await h.invoke('get_current_session')).value
  // The tools are off until the firm switches them on.
  const settings = (await h.invoke('get_settings', {})).value
  const enabled = { ...(settings.tools?.enabled ?? {}), 'will-drafter': true, 'time-billing': true, 'court-bundle': true, 'title-defects-resolver': true }
  const on = await h.invoke('save_settings', { settings: { ...settings, tools: { ...settings.tools, enabled } } })
  h.record('the four tools are switched on', on.ok, on.error ?? '')
  await page.reload()
  await h.signInIfAsked()

  const matterFor = async (tool, title, type) => {
    const created = await h.invoke('create_matter', {
      input: { title, client_name: 'Seán Byrne', profile_id: me?.profileId, matter_type: type, tool_ids: [tool], primary_tool_id: tool },
    })
    if (!created.ok) throw new Error(`create_matter: ${created.error}`)
    return created.value.id
  }
  // Clicks and resolves with the download it starts, its bytes read.
  const download = async (click) => {
    const [d] = await Promise.all([page.waitForEvent('download'), click()])
    const file = await d.path()
    return { name: d.suggestedFilename(), bytes: readFileSync(file) }
  }
  const same = (got, onDisk, what) => {
    if (!got.bytes.equals(readFileSync(onDisk))) throw new Error(`${what}: the download (${got.name}, ${got.bytes.length} bytes) is not ${onDisk}`)
  }
  // Clicks, and resolves with the download and the path the command wrote (its answer, or the answer's `path`).
  const downloadOf = async (command, click) => {
    const answered = page.waitForResponse((r) => r.url().includes(`/invoke/${command}`) && r.status() === 200)
    answered.catch(() => {})  // a click that brings no download fails the check on its own
    const got = await download(click)
    const body = await (await answered).json()
    return { got, written: typeof body === 'string' ? body : body.path }
  }

  await h.check('a generated will: Save as, Open and Reveal each download the stored Word or PDF file', async () => {
    const TOOL = 'will-drafter'
    const matterId = await matterFor(TOOL, 'Will of Seán Byrne', 'will_estate_planning')
    const sample = await h.invoke('wd_load_sample_data', { matterId })
    if (!sample.ok) throw new Error(`wd_load_sample_data: ${sample.error}`)
    await h.goto(`/matters/${matterId}/overview?tool=${TOOL}`)
    const workspace = page.getByTestId('wd-workspace')
    await workspace.getByRole('navigation', { name: 'Tool sections' }).getByRole('link', { name: 'Generate', exact: true }).click()
    const gen = workspace.getByTestId('wd-generate')
    await gen.getByRole('button', { name: /^Simple will — single testator/ }).first().click()
    await gen.frameLocator('iframe').getByText('LAST WILL AND TESTAMENT OF Seán Byrne').waitFor()
    await gen.getByRole('button', { name: 'Generate document' }).click()
    await h.toast('Document generated — export Word or PDF below').waitFor()
    const [doc] = (await h.invoke('wd_list_generated', { matterId })).value ?? []
    if (!doc?.output_docx_path || !doc?.output_pdf_path) throw new Error(JSON.stringify(doc))
    const box = gen.getByTestId('wd-generated')
    const cases = [
      ['Save as Word document', doc.output_docx_path, /\.docx$/],
      ['Open Word document', doc.output_docx_path, /\.docx$/],
      ['Show Word document in folder', doc.output_docx_path, /\.docx$/],
      ['Save as PDF', doc.output_pdf_path, /\.pdf$/],
      ['Open PDF', doc.output_pdf_path, /\.pdf$/],
      ['Show PDF in folder', doc.output_pdf_path, /\.pdf$/],
    ]
    for (const [button, onDisk, ext] of cases) {
      const got = await download(() => box.getByRole('button', { name: button, exact: true }).click())
      if (!ext.test(got.name)) throw new Error(`${button} downloaded ${got.name}`)
      same(got, onDisk, button)
    }
    const found = await axeViolations(page, '[data-testid="wd-workspace"]')
    const pass = found.length === 0
    return { pass, detail: pass ? `${cases.length} downloads` : found.join(' | ') }
  })

  await h.check('the will\'s "Download ZIP bundle" downloads the ZIP it wrote', async () => {
    const workspace = page.getByTestId('wd-workspace')
    await workspace.getByRole('navigation', { name: 'Tool sections' }).getByRole('link', { name: 'Export', exact: true }).click()
    const { got, written } = await downloadOf('wd_export_bundle', () => workspace.getByRole('button', { name: 'Download ZIP bundle' }).click())
    if (!got.name.endsWith('.zip')) throw new Error(`downloaded ${got.name}`)
    same(got, written, 'the ZIP bundle')
    await h.toast(`ZIP saved to ${path.basename(written)}`).waitFor()
    const found = await axeViolations(page, '[data-testid="wd-export"]')
    return { pass: found.length === 0, detail: found.length ? found.join(' | ') : got.name }
  })

  // A case exported from a tool's page: in a plain browser no path is asked
  // for; the package is written to the export folder and comes down.
  const caseExport = async (click, what) => {
    const before = (await page.getByRole('dialog').count())
    const { got, written } = await downloadOf('export_matter', click)
    if (!got.name.endsWith('.zip')) throw new Error(`${what}: downloaded ${got.name}`)
    same(got, written, what)
    await h.toast('Case exported').waitFor()
    if ((await page.getByRole('dialog').count()) > before) throw new Error(`${what}: a dialog asked for a path`)
    return got
  }

  await h.check('a billing case card\'s Export downloads the case package', async () => {
    await matterFor('time-billing', 'Sale of 2 Harbour Row', 'residential_sale')
    await h.goto('/tools/time-billing')
    const hub = page.getByTestId('trb-hub')
    await hub.getByRole('tab', { name: 'Cases' }).click()
    const card = hub.getByRole('article', { name: 'Sale of 2 Harbour Row' })
    await card.getByRole('button', { name: 'Case actions' }).click()
    const got = await caseExport(() => page.getByRole('menuitem', { name: 'Export' }).click(), 'the billing case')
    const found = await axeViolations(page, '[data-testid="trb-hub"]')
    return { pass: found.length === 0, detail: found.length ? found.join(' | ') : got.name }
  })

  await h.check('a case exported from a tool hub\'s card downloads the case package', async () => {
    await matterFor('title-defects-resolver', 'Title to 7 Mill Lane', 'residential_purchase')
    await h.goto('/tools/title-defects-resolver')
    const card = page.getByTestId('tdr-hub').getByRole('article', { name: 'Title to 7 Mill Lane', exact: true })
    await card.getByRole('button', { name: 'Case actions' }).click()
    const got = await caseExport(() => page.getByRole('menuitem', { name: 'Export' }).click(), 'the hub case')
    const found = await axeViolations(page, '[data-testid="tdr-hub"]')
    return { pass: found.length === 0, detail: found.length ? found.join(' | ') : got.name }
  })

  await h.check('an invoice exported as PDF downloads the written file', async () => {
    const TOOL = 'time-billing'
    const matterId = await matterFor(TOOL, 'Purchase of 4 Quay Street', 'residential_purchase')
    const sample = await h.invoke('trb_load_sample_data', { matterId })
    if (!sample.ok) throw new Error(`trb_load_sample_data: ${sample.error}`)
    const entries = (sample.value.time_entries ?? []).map((e) => e.id)
    const made = await h.invoke('trb_generate_invoice', {
      input: { matter_id: matterId, invoice_type: 'standard', narrative_mode: 'detailed', time_entry_ids: entries, disbursement_ids: [], actor_profile_id: me?.profileId },
    })
    if (!made.ok) throw new Error(`trb_generate_invoice: ${made.error}`)
    const invoice = made.value
    await h.goto(`/matters/${matterId}/timer?tool=${TOOL}`)
    const workspace = page.getByTestId('trb-workspace')
    await workspace.getByRole('navigation', { name: 'Tool sections' }).getByRole('link', { name: 'Export', exact: true }).click()
    const { got, written } = await downloadOf('trb_export_invoice', () => workspace.getByRole('button', { name: `Export ${invoice.invoice_number} as PDF` }).click())
    if (!written?.endsWith('.pdf')) throw new Error(`the export wrote ${written}`)
    same(got, written, 'invoice PDF')
    return { pass: true, detail: got.name }
  })

  await h.check('a court bundle’s index exported as PDF downloads the written file', async () => {
    const TOOL = 'court-bundle'
    const matterId = await matterFor(TOOL, 'Byrne v Kinsella', 'litigation_general')
    const sample = await h.invoke('bundle_load_sample_data', { matterId })
    if (!sample.ok) throw new Error(`bundle_load_sample_data: ${sample.error}`)
    await h.goto(`/matters/${matterId}/overview?tool=${TOOL}`)
    const workspace = page.getByTestId('cb-workspace')
    await workspace.getByRole('navigation', { name: 'Tool sections' }).getByRole('link', { name: 'Export', exact: true }).click()
    const panel = workspace.getByTestId('cb-export')
    const tile = panel.locator('[data-testid="cb-export-tile"][data-type="index_pdf"]').getByRole('button')
    const { got, written } = await downloadOf('bundle_export_document', () => tile.click())
    same(got, written, 'bundle index')
    await h.toast(`Exported to ${path.basename(written)}`).waitFor()
    return { pass: true, detail: got.name }
  })

  h.record('no command the page sent was answered 400', refused.length === 0, refused.join(', '))
})
