#!/usr/bin/env node
// Data safety on the settings page: the master switches the vault off and on
// again, mirrors every record into it, makes a full vault backup and a local
// backup, and sets the version retention; the files are checked on disk. A
// status that cannot be read is told as such, never as one still being read.
// Sizes and counts read as the solicitor reads them ("1,200 files").
// With the vault off, the local backup's folder follows the export folder.
import { existsSync, mkdirSync, readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs'
import path from 'node:path'
import { Harness, waitFor } from './support/harness.mjs'

const h = new Harness('data-safety', { totalLimitMs: 150_000, pageLimitMs: 20_000, viewport: { width: 1280, height: 900 } })

await h.main(async () => {
  const page = await h.open()
  // The server's profile folder: the vault lives in its Documents/Tollbrae.
  const vault = path.join(h.dataDir, 'profile', 'Documents', 'Tollbrae')
  await h.skipFirstRun()
  await h.signInMaster()
  await h.goto('/settings')
  const card = page.getByTestId('data-safety-card')
  const sizeWords = (n) => (n < 1024 ? `${n} B` : n < 1048576 ? `${(n / 1024).toFixed(1)} KB` : `${(n / 1048576).toFixed(1)} MB`)
  const filesUnder = (dir) => readdirSync(dir, { withFileTypes: true })
    .reduce((n, e) => n + (e.isDirectory() ? filesUnder(path.join(dir, e.name)) : e.isFile() ? 1 : 0), 0)
  // Waits until the card's button is (or is no longer) disabled.
  const buttonDisabled = (name, disabled) =>
    page.waitForFunction(([n, d]) => {
      const b = [...document.querySelectorAll('[data-testid="data-safety-card"] button')].find((x) => x.textContent?.trim() === n)
      return b && b.disabled === d
    }, [name, disabled], { timeout: 60_000 })

  await h.step('the data safety card shows a writable vault', async () => {
    await card.getByText('Vault ready and writable').waitFor()
    await card.getByText(vault, { exact: true }).waitFor()
    const folder = await page.locator('#data-safety-folder').inputValue()
    if (folder !== vault) throw new Error(`folder field "${folder}"`)
    return true
  })

  await h.step('switching data safety off disables mirroring and backups', async () => {
    await page.getByRole('switch', { name: 'Mirror every save to a visible folder (recommended)' }).click()
    await h.toast('Data safety off — not recommended').waitFor()
    await buttonDisabled('Mirror all now', true)
    await buttonDisabled('Full backup now', true)
    if (await card.getByRole('button', { name: 'Open folder' }).isDisabled()) throw new Error('open disabled while off')
    const s = await h.invoke('get_settings', {})
    if (s.value?.data_safety?.enabled !== false) throw new Error('data safety still stored on')
    return true
  })

  await h.step('switching it on again enables them', async () => {
    await page.getByRole('switch', { name: 'Mirror every save to a visible folder (recommended)', checked: false }).click()
    await h.toast('Data safety on').waitFor()
    await buttonDisabled('Mirror all now', false)
    await buttonDisabled('Full backup now', false)
    return true
  })

  await h.step('"Mirror all now" writes the records into Current/ and History/', async () => {
    await card.getByRole('button', { name: 'Mirror all now' }).click()
    // The count (every live matter, each tool's record of one, and the settings) is said as a reader says it.
    const { title } = await h.toastWords(/Mirrored \d+ records? into Current\/ \+ History\//)
    const count = Number(title.match(/\d+/)[0])
    if (title !== `Mirrored ${count} ${count === 1 ? 'record' : 'records'} into Current/ + History/`) throw new Error(`told "${title}"`)
    const current = path.join(vault, 'Current', 'settings', 'default.json')
    if (!existsSync(current)) throw new Error(`no ${current}`)
    const doc = JSON.parse(readFileSync(current, 'utf8'))
    if (doc.entity_type !== 'settings' || doc.operation !== 'update') throw new Error(`mirrored ${JSON.stringify(doc).slice(0, 200)}`)
    if (!readFileSync(path.join(vault, 'SAVE-LOG.txt'), 'utf8').includes('| update | settings | default | updated')) throw new Error('no save-log line')
    return true
  })

  await h.step('"Full backup now" makes an archive in the vault and shows it', async () => {
    await card.getByRole('button', { name: 'Full backup now' }).click()
    const { title } = await h.toastWords(/Full backup saved \(/)
    const shown = await page.getByTestId('last-backup-path').innerText()
    if (!shown.startsWith(path.join(vault, 'Backups', 'tollbrae-backup-')) || !existsSync(shown)) throw new Error(`last backup "${shown}"`)
    // The size is said as the local backup card says it, from the archive on disk.
    if (title !== `Full backup saved (${sizeWords(statSync(shown).size)})`) throw new Error(`told "${title}" of ${statSync(shown).size} bytes`)
    return true
  })

  await h.step('"Create backup now" makes a local backup and reports it, one document file in the singular', async () => {
    // One client document on disk: the archive counts it, and the card says "1 document file".
    const matters = path.join(h.dataDir, 'matters')
    mkdirSync(path.join(matters, 'm-backup'), { recursive: true })
    writeFileSync(path.join(matters, 'm-backup', 'letter.pdf'), '%PDF-1.4\n')
    if (filesUnder(matters) !== 1) throw new Error(`${filesUnder(matters)} files under ${matters}, where the step wants one`)
    const local = page.getByTestId('local-backup-card')
    await local.getByText(`Saves to: ${path.join(vault, 'Backups')}`).waitFor()
    await local.getByRole('button', { name: 'Create backup now' }).click()
    const { title } = await h.toastWords(/Backup saved \(/)
    const box = page.getByTestId('last-backup')
    await box.getByText(/ · 1 document file$/).waitFor()
    const archive = (await box.locator('p').nth(1).innerText()).trim()
    if (!existsSync(archive)) throw new Error(`no archive at ${archive}`)
    const size = sizeWords(statSync(archive).size)
    if (title !== `Backup saved (${size})`) throw new Error(`told "${title}" of ${statSync(archive).size} bytes`)
    const line = (await box.locator('p').nth(2).innerText()).trim()
    if (line !== `${size} · 1 document file`) throw new Error(`the size line reads "${line}"`)
    return true
  })

  await h.step('a retention of 250 is saved and shown as 200, 500 hours as 168', async () => {
    await page.locator('#keep-versions').fill('250')
    await h.toast('Version retention updated').waitFor()
    await page.waitForFunction(async () => {
      const token = sessionStorage.getItem('qbr-bridge-token')
      const r = await fetch('/invoke/get_settings', { method: 'POST', headers: { 'Content-Type': 'application/json', 'X-Tollbrae-Token': token }, body: '{}' })
      return (await r.json()).data_safety?.keep_versions === 200
    }, null, { polling: 300, timeout: 60_000 })
    await card.getByText('(keeping 200 per record)').waitFor()
    // Leaving the field shows the figure saved; an hours figure past a week the same way.
    await page.locator('#keep-versions').blur()
    await page.waitForFunction(() => document.querySelector('#keep-versions')?.value === '200', null, { timeout: 10_000 })
    await page.locator('#auto-backup').fill('500')
    await h.toast('Auto backup interval updated').waitFor()
    await page.locator('#auto-backup').blur()
    await page.waitForFunction(() => document.querySelector('#auto-backup')?.value === '168', null, { timeout: 10_000 })
    return true
  })

  // The boxes save as they are typed in: a key pressed after a save lands in
  // the box (it stays open while the save runs), and a retention on its way
  // past the lowest (the "1" of "120") is not saved as the lowest meanwhile.
  await h.step('a retention and a backup interval typed key by key are stored as typed, nothing below the lowest retention saved on the way', async () => {
    const sent = []
    const listen = (request) => {
      if (request.url().endsWith('/invoke/save_settings')) sent.push(JSON.parse(request.postData() ?? '{}').settings?.data_safety)
    }
    page.on('request', listen)
    const stored = async () => (await h.invoke('get_settings', {})).value?.data_safety
    try {
      for (const [box, keys, field] of [['#keep-versions', ['1', '2', '0'], 'keep_versions'], ['#auto-backup', ['2', '4'], 'auto_backup_hours']]) {
        await page.locator(box).click()
        await page.keyboard.press('ControlOrMeta+A')
        let typed = ''
        for (const key of keys) {
          await page.keyboard.press(key)
          typed += key
          const want = Number(typed)
          if (field === 'keep_versions' && want < 5) continue
          await waitFor(async () => (await stored())?.[field] === want, () => `${field} ${want} to be stored after "${typed}" was typed`)
        }
        const shown = await page.locator(box).inputValue()
        if (shown !== typed) throw new Error(`${box} shows "${shown}" after "${typed}" was typed`)
      }
      if (!sent.some((d) => d?.keep_versions === 120)) throw new Error('the page\'s saves were not seen')
      const low = sent.filter((d) => d && d.keep_versions < 12)
      if (low.length) throw new Error(`a retention below what was typed was saved on the way: ${JSON.stringify(low.map((d) => d.keep_versions))}`)
      await card.getByText('(keeping 120 per record)').waitFor()
      return true
    } finally {
      page.off('request', listen)
    }
  })

  // A figure the box cannot hold as typed (below the lowest, between whole
  // numbers, emptied) is settled within the bounds, each with its own toast;
  // an emptied backup interval is manual backups only.
  await h.step('a retention of 3 or emptied is saved as 5; a backup interval of 2.6 as 3, and emptied as 0 with "off"', async () => {
    for (const [box, start, startWords, text, want, words] of [
      ['#keep-versions', '50', 'Version retention updated', '3', 5, 'Version retention updated'],
      ['#keep-versions', '50', 'Version retention updated', '', 5, 'Version retention updated'],
      ['#auto-backup', '0', 'Auto ZIP backup off (manual only)', '2.6', 3, 'Auto backup interval updated'],
      ['#auto-backup', '12', 'Auto backup interval updated', '', 0, 'Auto ZIP backup off (manual only)'],
    ]) {
      const field = box === '#keep-versions' ? 'keep_versions' : 'auto_backup_hours'
      const stored = async () => (await h.invoke('get_settings', {})).value?.data_safety?.[field]
      await page.locator(box).fill(start)
      await waitFor(async () => (await stored()) === Number(start), () => `${field} ${start} to be stored`)
      await h.toast(startWords).waitFor()
      await h.dismissToasts()
      await page.locator(box).fill(text)
      await page.locator(box).blur()
      await waitFor(async () => (await stored()) === want, () => `${field} ${want} to be stored after "${text}"`)
      await h.toast(words).waitFor()
      await page.waitForFunction(([b, w]) => document.querySelector(b)?.value === String(w), [box, want], { timeout: 10_000 })
    }
    return true
  })

  await h.step('a history of thousands of files is counted with its thousands grouped', async () => {
    const kept = path.join(vault, 'History', 'matter', 'kept-copies')
    mkdirSync(kept, { recursive: true })
    for (let i = 0; i < 1200; i++) writeFileSync(path.join(kept, `20250101-${String(i).padStart(6, '0')}.json`), '{}')
    const n = filesUnder(path.join(vault, 'History'))
    await page.reload()
    const grouped = n.toLocaleString('en-IE')
    if (!grouped.includes(',')) throw new Error(`${n} needs no grouping`)
    await card.getByText(new RegExp(`^History files on disk: ${grouped} \\(keeping \\d+ per record\\)$`)).waitFor()
    return true
  })

  await h.step('a status that cannot be read says so, and "Try again" reads it', async () => {
    await page.route('**/invoke/data_safety_get_status', (route) =>
      route.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify('Database error: disk I/O error') }))
    await page.reload()
    await card.getByTestId('data-safety-status-failed')
      .filter({ hasText: "The vault's status could not be read: Database error: disk I/O error" }).waitFor()
    if (await card.getByText('Checking vault…').count()) throw new Error('the failed read is shown as still checking')
    await page.unroute('**/invoke/data_safety_get_status')
    await card.getByRole('button', { name: 'Try again' }).click()
    await card.getByText('Vault ready and writable').waitFor()
    return true
  })

  await h.step('a backup folder that cannot be read is not guessed', async () => {
    await page.route('**/invoke/backup_get_default_dir', (route) =>
      route.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify('IO error: Permission denied') }))
    await page.reload()
    const local = page.getByTestId('local-backup-card')
    await local.getByText('Saves to: the folder could not be read (IO error: Permission denied)').waitFor()
    await page.unroute('**/invoke/backup_get_default_dir')
    return true
  })

  // With the vault off a local backup goes under the export folder: the card
  // names the folder it will write to, also once the folder is changed above it.
  await h.step('with data safety off, "Saves to" follows the export folder typed on the page', async () => {
    const local = page.getByTestId('local-backup-card')
    await page.getByRole('switch', { name: 'Mirror every save to a visible folder (recommended)', checked: true }).click()
    await h.toast('Data safety off — not recommended').waitFor()
    const exportsNow = (await h.invoke('get_default_exports_path', {})).value
    await local.getByText(`Saves to: ${path.join(exportsNow, 'Backups')}`).waitFor()
    const own = path.join(h.workDir, 'Firm exports')
    await page.locator('#export_folder').fill(own)
    await waitFor(async () => (await h.invoke('get_settings', {})).value?.export?.folder_path === own, 'the export folder stored')
    await local.getByText(`Saves to: ${path.join(own, 'Backups')}`).waitFor()
    return true
  })
})
