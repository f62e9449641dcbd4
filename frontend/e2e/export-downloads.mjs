#!/usr/bin/env node
// In a plain browser (`tollbrae --serve`, en-US) a firm, "Brennan & Co
// Solicitors", works a residential purchase with requisitions on title, the
// land registry builder and the contract for sale. Every export button of
// the three writes its file into the export folder with no path asked and
// hands it to the browser: each download is the file written, byte for byte,
// under a name that carries no id, and the toast names the file, not where
// it lies. A new contract puts the firm on the side it acts for, and a
// contract export that cannot go ahead says the message of each error to
// fix, joined by "; ", before anything is asked. With the firm's export
// folder blank, a tool whose own settings name an export folder (the
// undertakings register) writes there and its downloads are the files
// written; the browser's file route still refuses the database, the vault's
// files and a path that climbs out of an export folder. Axe on each screen
// walked.
//
//   TOLLBRAE_BIN=/path/to/tollbrae node e2e/export-downloads.mjs
import { existsSync, writeFileSync } from 'node:fs'
import path from 'node:path'
import { axeViolations } from './support/axe.mjs'
import { downloadsOf, sameAsWritten, UUID } from './support/downloads.mjs'
import { Harness } from './support/harness.mjs'

const h = new Harness('export-downloads', { totalLimitMs: 300_000 })
// A file two tools both write comes down under its tool's name too.
const byTool = (tool) => (name) => (/^Chase_Letter\./.test(name) ? `${tool}_${name}` : name)
const FIRM = 'Brennan & Co Solicitors'

await h.main(async () => {
  const page = await h.open({ locale: 'en-US' })
  await h.skipFirstRun()
  await h.signInSolicitor()
  const me = (await h.invoke('get_current_session')).value
  const settings = (await h.invoke('get_settings', {})).value
  const named = await h.invoke('save_settings', {
    settings: { ...settings, firm: { ...settings.firm, firm_name: FIRM, address_line1: '14 Harbour View', city: 'Galway', phone: '091 555 0100', email: 'office@brennan.ie' } },
  })
  h.record(`the firm is ${FIRM}`, named.ok, named.error ?? '')

  // Every command the page sends, by name, and every answer other than 200.
  const sent = []
  const refused = []
  page.on('request', (r) => { const m = /\/invoke\/([^?]+)/.exec(r.url()); if (m) sent.push(decodeURIComponent(m[1])) })
  page.on('response', (r) => { if (/\/invoke\//.test(r.url()) && r.status() !== 200) refused.push(`${r.url().split('/invoke/')[1]} ${r.status()}`) })
  const prompt = page.getByTestId('path-prompt')

  const newMatter = async (title, reference, type) => {
    const created = await h.invoke('create_matter', {
      input: { title, reference, client_name: 'Aoife Brennan', profile_id: me?.profileId, matter_type: type },
    })
    if (!created.ok) throw new Error(`create_matter: ${created.error}`)
    return created.value.id
  }
  const matterId = await newMatter('Purchase of 4 Elm Row', 'KB-2026-7', 'residential_purchase')

  // Clicks an export button and holds its downloads to the files written and
  // its toast to their names.
  const exported = async (command, button, what, downloadName) => {
    await h.dismissToasts()
    const made = await downloadsOf(page, command, () => button.click())
    const names = sameAsWritten(made, what, downloadName)
    const toast = h.toast(path.basename(made.written[0]))
    await toast.waitFor()
    const said = await toast.innerText()
    if (said.includes('/') || said.includes('\\') || UUID.test(said)) throw new Error(`${what}: the toast says ${said}`)
    return names
  }
  const noPathAsked = async (what) => {
    if (await prompt.count()) throw new Error(`${what}: a path was asked for`)
  }

  await h.check('every requisitions export and the ZIP download the files they wrote', async () => {
    const sample = await h.invoke('rot_load_sample_data', { matterId })
    if (!sample.ok) throw new Error(`rot_load_sample_data: ${sample.error}`)
    await h.goto(`/matters/${matterId}/export?tool=requisitions-on-title`)
    const panel = page.getByTestId('rot-export')
    await panel.waitFor()
    const labels = await panel.getByTestId('rot-export-tile').locator('p.font-medium').allInnerTexts()
    if (labels.length !== 11) throw new Error(`${labels.length} export tiles`)
    const names = []
    for (const label of labels) names.push(...await exported('rot_export_document', panel.getByRole('button', { name: `Export ${label}`, exact: true }), label, byTool('Requisitions')))
    const zip = await exported('rot_export_zip', panel.getByRole('button', { name: 'Export ZIP' }), 'the ZIP')
    if (zip[0] !== 'KB_2026_7_Purchase_of_4_Elm_Row_requisitions_package.zip') throw new Error(`the package is ${zip[0]}`)
    await noPathAsked('requisitions')
    const found = await axeViolations(page, '[data-testid="rot-export"]')
    return { pass: found.length === 0, detail: found.length ? found.join(' | ') : `${names.length + 1} downloads: ${[...names, ...zip].join(', ')}` }
  })

  await h.check('the requisitions and the searches chase letters of one matter come down under names that tell them apart', async () => {
    const ordered = await h.invoke('sdd_get_detail', { matterId })
    if (!ordered.ok) throw new Error(`sdd_get_detail: ${ordered.error}`)
    const detail = ordered.value
    detail.searches = detail.searches.map((s, i) => (i === 0 ? { ...s, visible: true, status: 'ordered', provider: 'Land Registry' } : s))
    const saved = await h.invoke('sdd_save_detail', { detail })
    if (!saved.ok) throw new Error(`sdd_save_detail: ${saved.error}`)
    await h.goto(`/matters/${matterId}/export?tool=requisitions-on-title`)
    const rot = page.getByTestId('rot-export')
    await rot.waitFor()
    const fromRequisitions = []
    for (const kind of ['PDF', 'Word']) fromRequisitions.push(...await exported('rot_export_document', rot.getByRole('button', { name: `Export Chase Letter (${kind})`, exact: true }), `the requisitions chase letter (${kind})`, byTool('Requisitions')))
    await h.goto(`/matters/${matterId}/export?tool=searches-due-diligence`)
    const sdd = page.getByTestId('sdd-workspace')
    await sdd.getByRole('heading', { name: 'Generate & Export' }).waitFor()
    const fromSearches = []
    for (const kind of ['PDF', 'Word']) fromSearches.push(...await exported('sdd_export_document', sdd.getByRole('button', { name: `Export Chase Letter (${kind})`, exact: true }), `the searches chase letter (${kind})`, byTool('Searches')))
    const all = [...fromRequisitions, ...fromSearches]
    if (new Set(all).size !== all.length) throw new Error(`two downloads share a name: ${all.join(', ')}`)
    const found = await axeViolations(page, '[data-testid="sdd-workspace"]')
    return { pass: found.length === 0, detail: found.length ? found.join(' | ') : all.join(', ') }
  })

  await h.check('the land registry builder\'s PDF set, Word form, ZIP and template files download the files they wrote', async () => {
    const sample = await h.invoke('pra_load_sample_data', { matterId })
    if (!sample.ok) throw new Error(`pra_load_sample_data: ${sample.error}`)
    await h.goto(`/matters/${matterId}/export?tool=pra-builder`)
    const panel = page.getByTestId('pra-export')
    await panel.getByRole('heading', { name: 'Export Matter' }).first().waitFor()
    await panel.getByLabel('Cover Letter Template').waitFor()
    const all = []
    const pdfs = await exported('pra_export_pdf', panel.getByRole('button', { name: 'Export PDF' }), 'the PDF set')
    if (pdfs.length !== 3) throw new Error(`the PDF set came down as ${pdfs.join(', ')}`)
    all.push(...pdfs)
    all.push(...await exported('pra_export_docx', panel.getByRole('button', { name: 'Export DOCX' }), 'the Word form'))
    all.push(...await exported('pra_export_zip', panel.getByRole('button', { name: 'Export ZIP' }), 'the ZIP'))
    all.push(...await exported('pra_export_custom_template', panel.getByRole('button', { name: 'Export selected template' }), 'the selected template'))
    all.push(...await exported('pra_export_all_custom_templates', panel.getByRole('button', { name: 'Export all templates' }), 'every template'))
    await noPathAsked('land registry')
    const found = await axeViolations(page, '[data-testid="pra-export"]')
    return { pass: found.length === 0, detail: found.length ? found.join(' | ') : `${all.length} downloads: ${all.join(', ')}` }
  })

  const workspace = page.getByTestId('contract-workspace')
  const tab = (name) => workspace.getByRole('navigation', { name: 'Tool sections' }).getByRole('link', { name, exact: true })
  // The two solicitors' firm names as the contract's form shows them.
  const solicitorFirms = async (id) => {
    await h.goto(`/matters/${id}/form?tool=contract-for-sale`)
    await workspace.getByRole('tab', { name: 'Solicitors', exact: true }).click()
    const vendor = workspace.locator('#cfs-vendor-solicitor-name')
    await vendor.waitFor()
    return { vendor: await vendor.inputValue(), purchaser: await workspace.locator('#cfs-purchaser-solicitor-name').inputValue() }
  }

  await h.check('a new purchase\'s contract names the firm as the purchaser\'s solicitor; a new sale\'s as the vendor\'s', async () => {
    const purchase = await solicitorFirms(matterId)
    if (purchase.purchaser !== FIRM || purchase.vendor !== '') throw new Error(`on the purchase: ${JSON.stringify(purchase)}`)
    const found = await axeViolations(page, '[data-testid="contract-workspace"]')
    const saleId = await newMatter('Sale of 9 Quay Street', 'KB-2026-8', 'residential_sale')
    const sale = await solicitorFirms(saleId)
    if (sale.vendor !== FIRM || sale.purchaser !== '') throw new Error(`on the sale: ${JSON.stringify(sale)}`)
    return { pass: found.length === 0, detail: found.length ? found.join(' | ') : `purchase ${JSON.stringify(purchase)}; sale ${JSON.stringify(sale)}` }
  })

  await h.check('a contract export that cannot go ahead says each error to fix, joined by "; ", asking nothing', async () => {
    await h.goto(`/matters/${matterId}/export?tool=contract-for-sale`)
    await workspace.getByTestId('contract-export').waitFor()
    if (await workspace.getByLabel('Ask where to save (otherwise the firm\'s export folder)').count()) throw new Error('a plain browser is offered a folder to choose')
    const issues = (await h.invoke('cfs_validate_matter_data', { data: (await h.invoke('cfs_get_matter', { matterId })).value.data })).value
    const errors = issues.filter((i) => i.severity === 'error').map((i) => i.message)
    if (errors.length < 2) throw new Error(`the new contract has ${errors.length} errors`)
    await h.dismissToasts()
    const before = sent.length
    const downloads = []
    const onDownload = (d) => downloads.push(d)
    page.on('download', onDownload)
    await workspace.getByRole('button', { name: 'Export Contract for Sale (PDF)' }).click()
    const refusal = page.locator('[data-sonner-toast][data-type="error"]').first()
    await refusal.waitFor()
    await h.atRest('the refusal to settle')
    page.off('download', onDownload)
    const shown = (await refusal.innerText()).trim()
    if (shown !== errors.join('; ')) throw new Error(`the refusal says ${JSON.stringify(shown)}, the contract's errors are ${JSON.stringify(errors)}`)
    if (sent.slice(before).includes('cfs_export_document')) throw new Error('the export was sent')
    if (downloads.length) throw new Error('a file came down')
    await noPathAsked('the refused contract')
    return { pass: true, detail: `${errors.length} errors` }
  })

  await h.check('every contract export and the sample template download the files they wrote', async () => {
    const sample = await h.invoke('cfs_load_sample_data', { matterId })
    if (!sample.ok) throw new Error(`cfs_load_sample_data: ${sample.error}`)
    await page.reload({ waitUntil: 'domcontentloaded' })
    await workspace.getByTestId('contract-export').waitFor()
    const cards = workspace.getByTestId('contract-export-card')
    await cards.first().waitFor()
    const labels = await cards.locator('p.font-medium').allInnerTexts()
    if (labels.length !== 6) throw new Error(`${labels.length} export cards`)
    const names = []
    for (const label of labels) names.push(...await exported('cfs_export_document', workspace.getByRole('button', { name: `Export ${label}`, exact: true }), label))
    names.push(...await exported('cfs_export_sample_contract_template', workspace.getByRole('button', { name: 'Download sample template' }), 'the sample template'))
    await noPathAsked('contract')
    await tab('Overview').click()
    await workspace.getByTestId('contract-recent-exports').getByText('contract pdf').waitFor()
    await tab('Export').click()
    const found = await axeViolations(page, '[data-testid="contract-workspace"]')
    return { pass: found.length === 0, detail: found.length ? found.join(' | ') : `${names.length} downloads: ${names.join(', ')}` }
  })

  // Outside the data folder, as a firm's own folder would be (the test's
  // profile folder, and with it the default export folder, lies inside it).
  const urFolder = path.join(h.workDir, 'Undertakings exports')
  // What the browser's file route answers the page for `file`.
  const routeAnswers = (file) => page.evaluate(async (p) => (await fetch(`/asset?path=${encodeURIComponent(p)}`, { credentials: 'same-origin' })).status, file)
  let urWritten = []

  await h.check('the undertakings register\'s settings refuse an export folder inside the data folder in words, keep the stored one and make no folder', async () => {
    const inData = path.join(h.dataDir, 'Undertakings exports')
    const before = (await h.invoke('ur_get_settings', {})).value?.export_folder_path ?? null
    await h.goto('/undertakings-register/settings')
    const form = page.getByTestId('ur-settings')
    await form.getByLabel('Export folder path').fill(inData)
    await h.dismissToasts()
    await form.getByRole('button', { name: 'Save settings' }).click()
    const refusal = `Export folder cannot be used: ${inData} is inside the program's data folder`
    await h.toast(refusal).waitFor()
    // The save's refusal is the one answer of the page that is not 200.
    const answered = refused.indexOf('ur_save_settings 400')
    if (answered < 0) throw new Error(`the save was not refused: ${refused.join(', ')}`)
    refused.splice(answered, 1)
    const after = (await h.invoke('ur_get_settings', {})).value?.export_folder_path ?? null
    if (after !== before) throw new Error(`the folder ${after} was stored`)
    if (existsSync(inData)) throw new Error(`${inData} was made`)
    return { pass: true, detail: refusal }
  })

  await h.check('with the firm\'s export folder blank, the undertakings register\'s own folder takes its exports and they download as written', async () => {
    const firm = (await h.invoke('get_settings', {})).value
    if ((firm.export?.folder_path ?? '').trim()) throw new Error(`the firm names the export folder ${firm.export.folder_path}`)
    await h.goto('/undertakings-register/settings')
    const form = page.getByTestId('ur-settings')
    await form.getByLabel('Export folder path').fill(urFolder)
    await h.dismissToasts()
    await form.getByRole('button', { name: 'Save settings' }).click()
    await h.toast('Settings saved').waitFor()
    const settingsFound = await axeViolations(page, '[data-testid="ur-settings"]')
    if ((await h.invoke('ur_get_settings', {})).value?.export_folder_path !== urFolder) throw new Error('the folder was not saved')
    const sample = await h.invoke('ur_load_sample_data', { matterId })
    if (!sample.ok) throw new Error(`ur_load_sample_data: ${sample.error}`)
    await h.goto(`/matters/${matterId}/export?tool=undertakings-register`)
    const panel = page.getByTestId('ur-export')
    await panel.waitFor()
    const letter = await downloadsOf(page, 'ur_export_document', () => panel.getByRole('button', { name: 'Export Chase Letter (PDF)' }).click())
    const pack = await downloadsOf(page, 'ur_export_zip', () => panel.getByRole('button', { name: 'Export ZIP package' }).click())
    urWritten = [...letter.written, ...pack.written]
    const names = [...sameAsWritten(letter, 'the chase letter'), ...sameAsWritten(pack, 'the package')]
    const astray = urWritten.filter((f) => !f.startsWith(urFolder + path.sep))
    if (astray.length) throw new Error(`written outside the register's folder: ${astray.join(', ')}`)
    const found = [...settingsFound, ...await axeViolations(page, '[data-testid="ur-export"]')]
    return { pass: found.length === 0, detail: found.length ? found.join(' | ') : names.join(', ') }
  })

  await h.check('the file route refuses the database, the vault\'s files and a path out of an export folder', async () => {
    const vault = (await h.invoke('data_safety_get_status', {})).value
    if (!vault?.save_log_path) throw new Error(`no vault: ${JSON.stringify(vault)}`)
    const outside = path.join(h.workDir, 'outside.txt')
    writeFileSync(outside, 'not the program\'s')
    const asked = [
      path.join(h.dataDir, 'tollbrae.db'),
      vault.save_log_path,
      path.join(vault.vault_path, 'README-DATA-SAFETY.txt'),
      `${urFolder}/../outside.txt`,
    ]
    const answers = []
    for (const file of asked) answers.push(`${file} ${await routeAnswers(file)}`)
    const served = answers.filter((a) => !a.endsWith(' 404'))
    if (served.length) throw new Error(`answered: ${served.join(', ')}`)
    // The same route hands over what the register wrote.
    const own = await routeAnswers(urWritten[0])
    if (own !== 200) throw new Error(`the register's own file answered ${own}`)
    return { pass: true, detail: answers.join(', ') }
  })

  h.record('every command the page sent was answered 200', refused.length === 0, refused.join(', '))
  h.recordPageErrors()
})
