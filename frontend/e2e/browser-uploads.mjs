#!/usr/bin/env node
// In a plain browser (`tollbrae --serve`) every screen works as in the
// window: files are chosen with the browser's own file input and their bytes
// go through the bridge, folders are typed. Walked: the setup's export folder,
// the settings' export folder, the firm logo and the letter shell, a document
// uploaded to a matter, and the register's web intake and hand-off imports.
import { existsSync, readFileSync, writeFileSync } from 'node:fs'
import path from 'node:path'
import { Harness, waitFor } from './support/harness.mjs'

const h = new Harness('browser-uploads', { totalLimitMs: 180_000, pageLimitMs: 15_000, viewport: { width: 1280, height: 900 } })
// A 4x2 PNG (wider than high).
const PNG = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAQAAAACCAIAAADwyuo0AAAAEElEQVR4nGOQs4qHIwZkDgBIagW5c6hiQgAAAABJRU5ErkJggg==', 'base64')

await h.main(async () => {
  const page = await h.open()
  const logo = path.join(h.workDir, 'quay-logo.png')
  const shell = path.join(h.workDir, 'Quay letterhead.docx')
  const survey = path.join(h.workDir, 'Survey report.pdf')
  writeFileSync(logo, PNG)
  writeFileSync(shell, Buffer.from('PK\u0003\u0004 not a real document', 'latin1'))
  writeFileSync(survey, '%PDF-1.4\n% survey\n')
  const exportsTyped = path.join(h.workDir, 'Quay Exports')
  await h.signInSolicitor('Niamh Brennan')
  const setup = page.getByTestId('first-run-setup')
  const prompt = page.getByTestId('path-prompt')

  await h.step("setup's Browse… asks for a typed folder and refuses a partial path", async () => {
    await setup.getByTestId('onboarding-disclaimer-accept').check()
    await setup.getByRole('button', { name: 'Continue' }).click()
    await setup.getByRole('button', { name: 'Continue' }).click()
    await setup.getByRole('button', { name: 'Browse…' }).click()
    await prompt.getByText('Choose a folder').waitFor()
    await prompt.getByLabel('Folder path').fill('Quay Exports')
    await prompt.getByRole('button', { name: 'Use this folder' }).click()
    await prompt.getByRole('alert').filter({ hasText: 'Type the full path' }).waitFor()
    await prompt.getByLabel('Folder path').fill(exportsTyped)
    await prompt.getByLabel('Folder path').press('Enter')
    await prompt.waitFor({ state: 'hidden' })
    const v = await setup.getByLabel('Export folder (Word / PDF / ZIP)').inputValue()
    if (v !== exportsTyped) throw new Error(`the export field holds "${v}"`)
    await setup.getByRole('button', { name: 'Continue' }).click()
    await setup.getByRole('button', { name: /Continue|Skip for now/ }).click()
    await setup.getByRole('button', { name: 'Finish setup' }).click()
    await h.toast('Setup complete').waitFor()
    const s = (await h.invoke('get_settings', {})).value
    if (s.export?.folder_path !== exportsTyped) throw new Error(`stored export folder ${s.export?.folder_path}`)
    await setup.getByRole('button', { name: /Go to Home/ }).click()
    return true
  })

  await h.step("the settings' Browse sets the export folder from a typed path", async () => {
    await h.goto('/settings')
    const other = path.join(h.workDir, 'Other Exports')
    await page.locator('main').getByRole('button', { name: 'Browse', exact: true }).click()
    if ((await prompt.getByLabel('Folder path').inputValue()) !== exportsTyped) throw new Error('the typed path does not start at the current folder')
    await prompt.getByLabel('Folder path').fill(other)
    await prompt.getByRole('button', { name: 'Use this folder' }).click()
    await h.toast('Export folder updated').waitFor()
    await waitFor(async () => (await h.invoke('get_settings', {})).value.export?.folder_path === other, 'the export folder saved', 8_000)
    return true
  })

  await h.step('Upload Logo takes the file from the browser and the back end stores it', async () => {
    await page.getByRole('tab', { name: 'Branding' }).click()
    await page.getByRole('button', { name: 'Upload Logo' }).click()
    await h.chooseFiles(() => page.getByRole('dialog').getByRole('button', { name: 'Choose File' }).click(), [logo])
    await h.toast('Logo uploaded').waitFor()
    await page.getByAltText('Firm logo preview').waitFor()
    const stored = await waitFor(async () => {
      const b = (await h.invoke('get_branding', {})).value
      return b.logo_path && b.logo_path.endsWith(path.join('branding', 'logo.png')) ? b : null
    }, 'the logo stored under branding', 8_000)
    if (!readFileSync(stored.logo_path).equals(PNG)) throw new Error('the stored logo differs from the chosen file')
    return true
  })

  await h.step('Upload letter shell takes the DOCX from the browser and the back end stores it', async () => {
    await h.chooseFiles(() => page.getByRole('button', { name: 'Upload letter shell' }).click(), [shell])
    await h.toast('House-style template selected').waitFor()
    const stored = await waitFor(async () => {
      const b = (await h.invoke('get_branding', {})).value
      return b.house_style_docx_path?.endsWith('letter-shell.docx') ? b : null
    }, 'the letter shell stored under branding', 8_000)
    if (!readFileSync(stored.house_style_docx_path).equals(readFileSync(shell))) throw new Error('the stored shell differs from the chosen file')
    await page.getByTestId('letter-shell-path').filter({ hasText: 'letter-shell.docx' }).waitFor()
    return true
  })

  await h.step('a matter document is uploaded from the browser', async () => {
    const me = (await h.invoke('get_current_session')).value
    const m = (await h.invoke('create_matter', { input: { title: 'Survey file', profile_id: me.profileId, matter_type: 'residential_purchase', tool_ids: [] } })).value
    await h.goto(`/matters/${m.id}?tab=documents`)
    const room = page.getByTestId('document-room')
    await h.chooseFiles(() => room.getByRole('button', { name: 'Upload', exact: true }).click(), [survey])
    await h.toast('Document uploaded').waitFor()
    await room.getByTestId('document-group').filter({ hasText: 'Survey report' }).waitFor()
    const files = (await h.invoke('list_matter_files', { matterId: m.id })).value
    const f = files.find((x) => x.file_name === 'Survey report.pdf')
    if (!f || !existsSync(f.file_path)) throw new Error(`filed: ${JSON.stringify(files.map((x) => x.file_name))}`)
    if (readFileSync(f.file_path, 'utf8') !== readFileSync(survey, 'utf8')) throw new Error('the filed copy differs')
    if (existsSync(path.join(h.dataDir, 'uploads')) && readFileSync) {
      const { readdirSync } = await import('node:fs')
      if (readdirSync(path.join(h.dataDir, 'uploads')).length) throw new Error('the received bytes were left behind')
    }
    return true
  })

  await h.step('Import web intake takes the JSON from the browser and opens the new client file', async () => {
    const pack = path.join(h.workDir, 'web-intake.json')
    writeFileSync(pack, JSON.stringify({ format: 'qbr_web_intake_v1', client_name: 'Orla Byrne', property_address: '9 Strand Rd, Sligo', purchase_price: 310000 }))
    await h.goto('/matters')
    await h.chooseFiles(() => page.getByRole('button', { name: 'Import web intake' }).click(), [pack])
    await h.toast('Created file from web intake: Orla Byrne · 9 Strand Rd, Sligo').waitFor()
    await page.waitForURL(/\/matters\/[^/?]+\?tab=overview&setup=1/)
    const id = new URL(page.url().replace('#/', '')).pathname.split('/').pop()
    const m = (await h.invoke('get_matter', { id })).value
    if (m?.case_profile?.purchase_price !== 310000 || m.case_profile.property_address !== '9 Strand Rd, Sligo') throw new Error(JSON.stringify(m?.case_profile))
    return true
  })

  await h.step('a pack that does not read is refused with the reason, and nothing is created', async () => {
    const bad = path.join(h.workDir, 'not-a-pack.json')
    writeFileSync(bad, '{"purchase_price": "a lot"}')
    const live = async () => {
      const r = await h.invoke('list_matters', { query: { include_all_profiles: false } })
      if (!r.ok) throw new Error(`list_matters: ${r.error}`)
      return r.value.length
    }
    await h.goto('/matters')
    await page.reload() // the earlier steps' toasts cover the buttons
    const before = await live()
    await h.chooseFiles(() => page.getByRole('button', { name: 'Import web intake' }).click(), [bad])
    // The reason is the toast's own words, with nothing beneath it.
    const said = await h.toastWords('Invalid intake JSON')
    if (!said.title.startsWith('Invalid intake JSON: ') || said.description) throw new Error(`said: ${JSON.stringify(said)}`)
    if ((await live()) !== before) throw new Error('a matter was created')
    return true
  })

  await h.step('Import handoff takes the ZIP from the browser and sends its bytes with the call', async () => {
    // The import itself belongs to the matter exchange; here the page must
    // offer the browser's own file input and pass the chosen bytes along.
    const zip = path.join(h.workDir, 'handoff.zip')
    writeFileSync(zip, Buffer.from('PK\u0005\u0006' + '\u0000'.repeat(18), 'latin1'))
    await h.goto('/matters')
    await page.reload()
    const sent = page.waitForRequest((r) => r.url().includes('/invoke/import_matter_handoff'))
    await h.chooseFiles(() => page.getByRole('button', { name: 'Import handoff' }).click(), [zip])
    const body = JSON.parse((await sent).postData() ?? '{}')
    if (body.zipPath !== 'handoff.zip' || body.content?.file_name !== 'handoff.zip') throw new Error(JSON.stringify(body))
    if (!Buffer.from(body.content.content_base64, 'base64').equals(readFileSync(zip))) throw new Error('the bytes sent differ from the file')
    if (await page.getByText('No dialog is available in this mode').count()) throw new Error('the native dialog was asked for')
    return true
  })

  await h.step('in the window the same import reads the picked path', async () => {
    const pack = path.join(h.workDir, 'window-intake.json')
    writeFileSync(pack, JSON.stringify({ client_name: 'Cathal Ryan' }))
    await h.actAsWindow()
    h.setDialogAnswers([pack])
    await h.goto('/matters')
    await page.reload()
    await page.getByRole('button', { name: 'Import web intake' }).click()
    await h.toast('Created file from web intake: Cathal Ryan · web intake').waitFor()
    await h.actAsWindow(false)
    return true
  })
  h.recordPageErrors()
})
