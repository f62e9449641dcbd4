#!/usr/bin/env node
// Moving a matter between installations, in a plain browser (`--serve`): the
// hub's "Export handoff" writes the package and says where (or that it
// failed, and why); the register's "Import handoff" takes the ZIP from the
// browser's own file input, creates the matter when it is not here (an
// archived one counts as gone) and updates it when it is, and refuses a file
// that is no package. The forms tab's "I have this form" takes its file from
// the browser's own input too.
import { existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs'
import path from 'node:path'
import { downloadsOf, sameAsWritten } from './support/downloads.mjs'
import { Harness, waitFor } from './support/harness.mjs'

const h = new Harness('matter-handoff', { totalLimitMs: 180_000, pageLimitMs: 15_000 })

await h.main(async () => {
  const page = await h.open()
  await h.skipFirstRun()
  await h.signInSolicitor()
  const me = (await h.invoke('get_current_session')).value
  const created = await h.invoke('create_matter', { input: { title: 'Sale of 3 Quay St', profile_id: me.profileId, matter_type: 'residential_sale', tool_ids: [] } })
  if (!created.ok) throw new Error(created.error)
  const m = created.value
  await h.invoke('upsert_tool_data', { input: { matter_id: m.id, tool_id: 'contract-for-sale', data_json: '{"note":"carried"}' } })
  await h.invoke('upload_matter_file', {
    input: { matter_id: m.id, source_path: 'Title deeds.pdf' },
    content: { file_name: 'Title deeds.pdf', content_base64: Buffer.from('%PDF-1.4 deeds').toString('base64') },
  })
  const carried = path.join(h.workDir, 'carried.zip')

  await h.step("the hub's Export handoff writes the package and names it", async () => {
    await h.goto(`/matters/${m.id}`)
    const made = await downloadsOf(page, 'export_matter_handoff', () => page.getByRole('button', { name: 'Export handoff' }).click())
    const [shown] = made.written
    const [name] = sameAsWritten(made, 'the handoff package')
    // The toast names the package, not where it lies.
    await h.toast(`Handoff bundle saved to ${name}`).waitFor()
    if (!shown || !existsSync(shown)) throw new Error(`no package at "${shown}"`)
    // The export folder every tool uses (under the user's Documents), never the data folder's own files;
    // a plain browser also gets the package as a download.
    if (path.dirname(shown) !== path.join(h.dataDir, 'profile', 'Documents', 'Tollbrae', 'Exports')) throw new Error(`written to ${shown}`)
    writeFileSync(carried, readFileSync(shown))
    return true
  })

  const importing = async (file) => {
    await h.goto('/matters')
    await page.reload() // earlier toasts would cover the buttons
    await h.chooseFiles(() => page.getByRole('button', { name: 'Import handoff' }).click(), [file])
  }

  // "— 1 tool, 3 documents" or "— N tools, 3 documents": the tools that keep
  // work for the matter, the contract among them.
  const counts = async (toast) => {
    await toast.waitFor()
    const text = await toast.textContent()
    if (!/— (1 tool|[1-9]\d+ tools|[2-9] tools), 3 documents/.test(text)) throw new Error(text)
  }

  await h.step('Import handoff from the browser updates the matter that is here', async () => {
    await importing(carried)
    await counts(h.toast('Updated Sale of 3 Quay St — '))
    await page.waitForURL(new RegExp(`/matters/${m.id}`))
    if (await page.getByText('No dialog is available in this mode').count()) throw new Error('the native dialog was asked for')
    return true
  })

  await h.step('an older package never undoes what was changed here since', async () => {
    await h.invoke('update_matter', { input: { id: m.id, title: 'Renamed meanwhile' } })
    await importing(carried)
    await h.toast('older than version').waitFor()
    const now = (await h.invoke('get_matter', { id: m.id })).value
    if (now.title !== 'Renamed meanwhile') throw new Error(`title ${now.title}`)
    return true
  })

  await h.step('Import handoff creates the matter again once it has been archived', async () => {
    await h.invoke('delete_matter', { id: m.id })
    await importing(carried)
    await counts(h.toast('Imported Sale of 3 Quay St — '))
    const files = (await h.invoke('list_matter_files', { matterId: m.id })).value
    const deeds = files.find((f) => f.file_name === 'Title deeds.pdf')
    if (!deeds || readFileSync(deeds.file_path, 'utf8') !== '%PDF-1.4 deeds') throw new Error(JSON.stringify(files))
    const tool = (await h.invoke('get_tool_data', { matterId: m.id, toolId: 'contract-for-sale' })).value
    if (tool?.data_json !== '{"note":"carried"}') throw new Error(JSON.stringify(tool))
    return true
  })

  await h.step('a file that is no package is refused as a failed import with the reason and changes nothing', async () => {
    const junk = path.join(h.workDir, 'junk.zip')
    writeFileSync(junk, 'not a zip at all')
    const live = async () => {
      const r = await h.invoke('list_matters', { query: { include_all_profiles: false } })
      if (!r.ok) throw new Error(`list_matters: ${r.error}`)
      return r.value.length
    }
    const before = await live()
    await importing(junk)
    // Said to be a failed import, with the reason beneath it.
    await h.toast('Handoff import failed').filter({ hasText: 'Invalid handoff ZIP' }).waitFor()
    await waitFor(async () => (await live()) === before, 'the register unchanged', 3_000)
    return true
  })
  await h.step("the forms tab's I have this form uploads the file chosen in the browser", async () => {
    const own = path.join(h.workDir, 'SD1 own copy.pdf')
    writeFileSync(own, '%PDF-1.4\n% my own SD1\n')
    await h.goto(`/matters/${m.id}?tab=forms`)
    await page.reload()
    const panel = page.getByTestId('official-forms-panel')
    await panel.getByLabel('Search forms').fill('sd1')
    await panel.getByTestId('official-form-item').filter({ hasText: 'Stamp Duty Return (SD1)' }).first().click()
    const card = page.getByTestId('official-form-card')
    await h.chooseFiles(() => card.getByRole('button', { name: 'I have this form' }).click(), [own])
    await h.toast('Form file uploaded').waitFor()
    const forms = (await h.invoke('of_list_forms', { category: null })).value
    const sd1 = forms.find((f) => f.short_code === 'SD1')
    if (!sd1?.file_path || readFileSync(sd1.file_path, 'utf8') !== readFileSync(own, 'utf8')) throw new Error(JSON.stringify(sd1))
    if (await page.getByText('No dialog is available in this mode').count()) throw new Error('the native dialog was asked for')
    return true
  })
  await h.step('a hand-off that cannot be written is said to have failed, with the reason', async () => {
    // A file where the export folder should be: no package can be made.
    const exports = path.join(h.dataDir, 'profile', 'Documents', 'Tollbrae', 'Exports')
    rmSync(exports, { recursive: true, force: true })
    writeFileSync(exports, 'not a folder')
    try {
      await h.goto(`/matters/${m.id}`)
      await page.reload() // earlier toasts would cover the button
      await page.getByRole('button', { name: 'Export handoff' }).click()
      const said = await h.toastWords('Handoff export failed')
      if (said.title !== 'Handoff export failed' || !/Not a directory|File exists/.test(said.description)) throw new Error(`the failure reads ${JSON.stringify(said)}`)
      if (await h.toast('Handoff bundle saved to').count()) throw new Error('a failed export was said to be saved')
    } finally {
      rmSync(exports, { force: true })
      mkdirSync(exports, { recursive: true })
    }
    return true
  })
  h.recordPageErrors()
})
