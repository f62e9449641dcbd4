#!/usr/bin/env node
// Browser test of the farm tool's documents on a fresh data folder: the hub
// loads the sample farm, a resolution option is pushed to the undertakings
// register, the options generated stay while the workspace is open (over
// another defect's choice and another tab) until generated for another
// defect (a defect the library has nothing for gets none), the stamp duty row
// points to the case hub and sends nothing, each push waits only for its own
// answer, a what-if scenario runs, a document is generated, a firm Word
// template is uploaded, mapped and generated from, the archive finds it (and
// only its matter's documents, where the hub's recent documents span every
// case), the bundle is exported and the settings page's fields are changed;
// axe checks each screen. Each step checks the back end too. Ends with
// `N passed, N failed`.
//
//   TOLLBRAE_BIN=/path/to/tollbrae node e2e/agricultural-farm-documents.mjs
import { randomUUID } from 'node:crypto'
import { existsSync } from 'node:fs'
import path from 'node:path'
import { writeDocx } from './support/docx.mjs'
import { axeViolations } from './support/axe.mjs'
import { writtenBy } from './support/downloads.mjs'
import { Harness, waitFor, watchCalls, withAnswerHeld } from './support/harness.mjs'

const h = new Harness('agricultural-farm-documents', { totalLimitMs: 300_000, pageLimitMs: 20_000 })
const TOOL = 'agricultural-farm'

await h.main(async () => {
  const page = await h.open()
  await h.skipFirstRun()
  await h.signInMaster()
  const me = (await h.invoke('get_current_session')).value
  const missing = await h.commandsMissing(['aft_generate_document', 'aft_search_archive', 'aft_export_bundle', 'aft_push_undertaking'])
  if (missing.length) {
    h.skip('farm documents', `the back end lacks ${missing.join(', ')}`)
    return
  }
  const settings = (await h.invoke('get_settings', {})).value
  const on = await h.invoke('save_settings', { settings: { ...settings, tools: { ...settings.tools, enabled: { ...(settings.tools?.enabled ?? {}), [TOOL]: true } } } })
  h.record('the farm tool is switched on', on.ok, on.error ?? '')
  await page.reload()
  await h.signInIfAsked()

  const created = await h.invoke('create_matter', {
    input: { title: 'Sale of Ardvane Farm', reference: 'AF-7', client_name: 'Siobhán Ní Cheallaigh', profile_id: me?.profileId, matter_type: 'residential_purchase', tool_ids: [TOOL], primary_tool_id: TOOL },
  })
  h.record('a farm matter exists', created.ok, created.error ?? '')
  const matterId = created.value?.id
  const stored = async () => (await h.invoke('aft_get_detail', { matterId })).value

  const workspace = page.getByTestId('aft-workspace')
  const tab = (name) => workspace.getByRole('navigation', { name: 'Tool sections' }).getByRole('link', { name, exact: true })
  const axeOn = async (selector) => {
    await page.locator(selector).waitFor()
    const found = await axeViolations(page, selector)
    return { pass: found.length === 0, detail: found.join(' | ') }
  }

  await h.check('the hub is headed "Firm hub" with its line of what the register does', async () => {
    await h.goto(`/tools/${TOOL}`)
    const hub = page.getByTestId('aft-hub')
    await hub.getByRole('heading', { level: 1, name: 'Firm hub', exact: true }).waitFor()
    const line = 'Identify, investigate and resolve title defects across conveyancing matters \u2014 risk scoring, resolution packs, scenario analysis and document generation.'
    const shown = await hub.getByText(line, { exact: true }).count()
    return { pass: shown === 1, detail: `the line is shown ${shown} times` }
  })

  await h.check('the hub\u2019s header carries the tool\u2019s mark beside "Firm hub"', async () => {
    const hub = page.getByTestId('aft-hub')
    const icon = hub.getByTestId('aft-hub-icon')
    await icon.waitFor()
    const [mark, heading] = await Promise.all([icon.boundingBox(), hub.getByRole('heading', { level: 1, name: 'Firm hub', exact: true }).boundingBox()])
    const beside = !!mark && !!heading && mark.width > 0 && mark.x + mark.width <= heading.x && mark.y < heading.y + heading.height
    return { pass: beside, detail: JSON.stringify({ mark, heading }) }
  })

  await h.check('the hub loads the sample farm into the first case', async () => {
    await h.goto(`/tools/${TOOL}`)
    const hub = page.getByTestId('aft-hub')
    await hub.getByRole('article', { name: 'Sale of Ardvane Farm', exact: true }).waitFor()
    await hub.getByRole('button', { name: 'Load sample' }).click()
    await h.toast('Sample data loaded').waitFor()
    await workspace.waitFor()
    const d = await stored()
    return { pass: d.defects.length >= 2, detail: d.defects.map((x) => x.defect_key).join(', ') }
  })

  await h.check('the hub has no accessibility failures', async () => {
    await h.goto(`/tools/${TOOL}`)
    await page.getByTestId('aft-hub-tile').filter({ hasText: 'Open defects' }).getByText(/^\d+$/).waitFor()
    return axeOn('[data-testid="aft-hub"]')
  })

  await h.check('a resolution option is pushed to the undertakings register', async () => {
    await h.goto(`/matters/${matterId}/resolver?tool=${TOOL}`)
    const resolver = workspace.getByTestId('aft-resolver')
    const defect = (await stored()).defects.find((d) => d.defect_key === 'defect_right_of_way')
    await resolver.getByLabel('Select defect').selectOption(defect.id)
    await resolver.getByRole('button', { name: 'Generate options' }).click()
    await h.toast('Resolution options generated').waitFor()
    const option = resolver.getByTestId('aft-option').first()
    const title = (await option.locator('p').first().innerText()).split('\n')[0].replace(/Recommended.*$/, '').trim()
    await option.getByRole('button', { name: 'Push to Undertakings Register' }).click()
    await h.toast('Undertaking draft created in Undertakings Register').waitFor()
    const undertakings = (await h.invoke('ur_get_detail', { matterId })).value?.undertakings ?? []
    const found = undertakings.find((u) => u.source_tool === TOOL)
    return { pass: !!found && found.title.length > 0 && title.length > 0, detail: JSON.stringify(undertakings.map((u) => [u.title, u.source_tool])) }
  })

  await h.check('the options generated for a defect stay while the workspace is open, until options are generated for another', async () => {
    const resolver = workspace.getByTestId('aft-resolver')
    const choose = (id) => resolver.getByLabel('Select defect').selectOption(id)
    const none = resolver.getByText('No resolution packs yet. Generate recommendations for this defect.')
    const options = resolver.getByTestId('aft-option')
    const defects = (await stored()).defects
    const way = defects.find((d) => d.defect_key === 'defect_right_of_way')
    const other = defects.find((d) => d.id !== way.id)
    await choose(way.id)
    await options.first().waitFor()
    const titles = await options.locator('p').first().allInnerTexts()
    const held = async (where) => {
      await choose(way.id)
      await options.first().waitFor()
      const now = await options.locator('p').first().allInnerTexts()
      if (JSON.stringify(now) !== JSON.stringify(titles)) throw new Error(`${where}: the options read ${JSON.stringify(now)}, not ${JSON.stringify(titles)}`)
    }
    await choose(other.id)
    await none.waitFor()
    await held('after choosing another defect')
    await tab('Scenarios').click()
    await workspace.getByTestId('aft-scenarios').waitFor()
    await tab('Resolver').click()
    await held('after another tab')
    await choose(other.id)
    await h.dismissToasts()
    await resolver.getByRole('button', { name: 'Generate options' }).click()
    await h.toast('Resolution options generated').waitFor()
    await choose(way.id)
    await none.waitFor()
    return true
  })

  await h.check('the resolver has no accessibility failures', () => axeOn('[data-testid="aft-resolver"]'))

  await h.check('"Open Stamp Duty (farm)" points to the case hub in a notice and sends nothing, with a defect chosen and with none', async () => {
    const resolver = workspace.getByTestId('aft-resolver')
    const row = resolver.getByTestId('aft-push-row').filter({ hasText: 'Open Stamp Duty (farm)' })
    const words = (await row.innerText()).split('\n').map((l) => l.trim()).filter(Boolean)
    const want = ['Open Stamp Duty (farm)', 'Review agricultural land duty and relief eligibility.', 'Push']
    if (JSON.stringify(words) !== JSON.stringify(want)) throw new Error(`the row reads ${JSON.stringify(words)}`)
    // The session read (the marker of settled()), the minute's reminder read
    // and the half-minute's running-timer read go out whatever is clicked.
    const background = ['get_current_session', 'dd_list_reminders', 'trb_get_active_timer']
    const calls = watchCalls(page)
    const cases = [
      { chosen: 'a defect', ready: () => resolver.getByRole('button', { name: 'Generate options' }).waitFor() },
      {
        chosen: 'no defect',
        ready: async () => {
          await resolver.getByLabel('Select defect').selectOption({ label: 'Choose a defect…' })
          await resolver.getByText('Select a defect to view resolution recommendations.').waitFor()
        },
      },
    ]
    for (const c of cases) {
      await c.ready()
      await h.dismissToasts()
      const at = page.url()
      const from = calls.sent.length
      const button = row.getByRole('button', { name: 'Push: Open Stamp Duty (farm)' })
      if (!(await button.isEnabled())) throw new Error(`with ${c.chosen}: the row's button is disabled`)
      await button.click()
      const text = 'Open Stamp Duty from Case Hub to review farm reliefs.'
      const shown = await h.toastWords(text)
      const kind = await h.toast(text).getAttribute('data-type')
      await calls.settled()
      const sent = calls.sent.slice(from).map((s) => s.name).filter((n) => !background.includes(n))
      if (shown.title !== text || shown.description || kind !== 'info') throw new Error(`with ${c.chosen}: the notice reads ${JSON.stringify({ ...shown, kind })}`)
      if (sent.length) throw new Error(`with ${c.chosen}: sent ${sent.join(', ')}`)
      if (page.url() !== at) throw new Error(`with ${c.chosen}: went from ${at} to ${page.url()}`)
    }
    return true
  })

  await h.check('a what-if scenario runs and is saved', async () => {
    await tab('Scenarios').click()
    const sc = workspace.getByTestId('aft-scenarios')
    await sc.getByLabel('Scenario label').fill('   ')
    await sc.getByRole('button', { name: 'Run scenario' }).click()
    await h.toast('Enter a scenario label').waitFor()
    await sc.getByLabel('Scenario label').fill('Waive the right of way')
    await sc.getByRole('checkbox', { name: /Rights of way/i }).first().check()
    await sc.getByRole('button', { name: 'Run scenario' }).click()
    const result = sc.getByTestId('aft-scenario-result')
    await result.getByText('Waive the right of way').waitFor()
    await result.getByText(/^Open risks: \d+ of \d+/).waitFor()
    await sc.getByTestId('aft-saved-scenario').filter({ hasText: 'Waive the right of way' }).waitFor()
    const list = (await h.invoke('aft_list_scenarios', { matterId })).value
    const s = list.find((x) => x.label === 'Waive the right of way')
    return { pass: !!s && JSON.parse(s.input_json).waive_defect_keys.includes('defect_right_of_way') && s.result_json.includes('risk_summary'), detail: JSON.stringify(s) }
  })

  await h.check('the scenarios tab has no accessibility failures', () => axeOn('[data-testid="aft-scenarios"]'))

  await h.check('a document is previewed and generated', async () => {
    await tab('Generate').click()
    const gen = workspace.getByTestId('aft-generate')
    await gen.getByRole('button', { name: /Client risk advice letter/ }).click()
    // The live preview panel stands beside the draft before any preview is asked for.
    const live = gen.getByRole('region', { name: 'Live preview' })
    await live.getByText('Run preview to see output.').waitFor()
    await gen.getByLabel('Draft content').fill('Dear {{client_name}},\n{{entitlements_summary}}\n{{mystery}}')
    await gen.getByRole('button', { name: 'Preview', exact: true }).click()
    await live.getByText('Unresolved placeholders: {{mystery}}').waitFor()
    await gen.frameLocator('iframe[title="Document preview"]').getByText('Dear Siobhán Ní Cheallaigh,').waitFor()
    await gen.getByRole('button', { name: 'Generate', exact: true }).click()
    await h.toast('Document generated').waitFor()
    const docs = (await h.invoke('aft_list_generated', { matterId })).value
    const doc = docs[0]
    // The draft typed, not the template's own text, is what was merged and kept.
    const merged = doc.merged_text.startsWith('Dear Siobhán Ní Cheallaigh,\nDeclared area: ') && doc.draft_html.endsWith('{{mystery}}')
    return { pass: docs.length === 1 && existsSync(doc.output_docx_path) && existsSync(doc.output_pdf_path) && merged, detail: JSON.stringify(docs) }
  })

  await h.check('the generated template\u2019s card counts the document', async () => {
    const card = workspace.getByTestId('aft-generate').getByTestId('hub-template-card').filter({ hasText: 'Client risk advice letter' })
    await card.getByText('Used 1 times', { exact: true }).waitFor()
    // The farm's card: its category as stored with spaces, "System" for a
    // built-in template, the body's opening lines, and the ring of the chosen one.
    const lines = (await card.innerText()).split('\n').map((l) => l.trim()).filter(Boolean)
    const want = ['Client risk advice letter', 'client advice', 'System', 'Dear {{client_name}},', 'Re: {{matter_reference}} — {{property_address}}', 'Used 1 times']
    if (JSON.stringify(lines) !== JSON.stringify(want)) throw new Error(`the card reads ${JSON.stringify(lines)}`)
    if ((await card.getAttribute('aria-pressed')) !== 'true') throw new Error('the chosen template is not marked as chosen')
    const t = (await h.invoke('aft_list_templates', { profileId: null })).value.find((x) => x.title === 'Client risk advice letter')
    return { pass: t?.usage_count === 1, detail: JSON.stringify(t?.usage_count) }
  })

  await h.check('the generate tab has no accessibility failures', () => axeOn('[data-testid="aft-generate"]'))

  await h.check('a firm Word template is uploaded, mapped and generated from', async () => {
    await tab('Templates').click()
    const tpl = workspace.getByTestId('aft-templates')
    await tpl.getByLabel('Title', { exact: true }).fill('Firm farm letter')
    const file = path.join(h.workDir, 'Farm letter.docx')
    writeDocx(file, ['Dear {{client_name}}', 'Our ref: [Our Ref]'])
    await h.chooseFiles(() => tpl.getByRole('button', { name: 'Upload DOCX' }).click(), [file])
    await h.toast('Firm template uploaded').waitFor()
    await tpl.getByLabel('[Our Ref]').selectOption('matter_reference')
    await tpl.getByRole('button', { name: 'Save mapping' }).click()
    await h.toast('Placeholder map saved').waitFor()
    const t = (await h.invoke('aft_list_templates', { profileId: null })).value.find((x) => x.title === 'Firm farm letter')
    if (t?.source_type !== 'uploaded_docx' || t.placeholder_map['[Our Ref]']?.field_key !== 'matter_reference') throw new Error(JSON.stringify(t))
    await tpl.getByRole('link', { name: 'Use in Generate' }).click()
    const gen = workspace.getByTestId('aft-generate')
    await gen.getByLabel('Draft content').waitFor()
    await gen.getByRole('button', { name: 'Generate', exact: true }).click()
    // The first document's notice may still be up: the row itself is awaited.
    const firm = async () => (await h.invoke('aft_list_generated', { matterId })).value.find((d) => d.title === 'Firm farm letter')
    await waitFor(async () => !!(await firm()), 'the firm letter to be generated', 15_000)
    const doc = await firm()
    return { pass: doc?.merged_text === 'Dear Siobhán Ní Cheallaigh\nOur ref: AF-7', detail: JSON.stringify(doc) }
  })

  await h.check('the templates tab has no accessibility failures', async () => {
    await tab('Templates').click()
    return axeOn('[data-testid="aft-templates"]')
  })

  await h.check('the archive finds the firm letter, its line naming the matter, its reference and the day and time it was made', async () => {
    await tab('Archive').click()
    const archive = workspace.getByTestId('aft-archive')
    await archive.getByTestId('aft-archive-hit').nth(1).waitFor()
    await archive.getByLabel('Search archive').fill('Our ref')
    const hit = archive.getByTestId('aft-archive-hit').filter({ hasText: 'Firm farm letter' })
    await hit.getByText('Sale of Ardvane Farm (AF-7)').waitFor()
    const hits = await archive.getByTestId('aft-archive-hit').count()
    // The matter, its reference and when the letter was made, the month in letters ("02 Jan 2027 14:05").
    const line = await hit.locator('p').nth(1).innerText()
    return { pass: hits === 1 && /^Sale of Ardvane Farm \(AF-7\) · \d{2} [A-Z][a-z]{2,3} \d{4} \d{2}:\d{2}$/.test(line), detail: `${hits} hits; ${JSON.stringify(line)}` }
  })

  await h.check('the archive has no accessibility failures', () => axeOn('[data-testid="aft-archive"]'))

  await h.check('a matter\u2019s archive lists only its own documents, and the hub\u2019s recent documents those of every farm case', async () => {
    const other = await h.invoke('create_matter', {
      input: { title: 'Sale of Kilbride Farm', profile_id: me?.profileId, matter_type: 'residential_purchase', tool_ids: [TOOL], primary_tool_id: TOOL },
    })
    const letter = (await h.invoke('aft_list_templates', { profileId: null })).value.find((x) => x.title === 'Client risk advice letter')
    const made = await h.invoke('aft_generate_document', { input: { matter_id: other.value?.id, template_id: letter?.id, draft_html: null, actor_profile_id: me?.profileId } })
    if (!made.ok) throw new Error(`the other case's letter was not made: ${made.error}`)
    // Each list is read afresh, not taken from an earlier visit.
    await h.goto(`/matters/${matterId}/archive?tool=${TOOL}`)
    await page.reload()
    await h.signInIfAsked()
    const archive = workspace.getByTestId('aft-archive')
    // This matter's two documents are shown; the other case's letter would
    // come in the same answer.
    await archive.getByTestId('aft-archive-hit').nth(1).waitFor()
    const lines = await archive.getByTestId('aft-archive-hit').allInnerTexts()
    await h.goto(`/tools/${TOOL}`)
    await page.reload()
    await h.signInIfAsked()
    const hub = page.getByTestId('aft-hub')
    await hub.getByRole('tab', { name: 'Recent documents', exact: true }).click()
    await hub.getByRole('button', { name: /— Sale of Kilbride Farm/ }).waitFor()
    await hub.getByRole('button', { name: /— Sale of Ardvane Farm/ }).first().waitFor()
    // The checks that follow work in this matter's workspace.
    await h.goto(`/matters/${matterId}/archive?tool=${TOOL}`)
    await workspace.waitFor()
    const own = lines.length === 2 && lines.every((l) => l.includes('Sale of Ardvane Farm') && !l.includes('Kilbride'))
    return { pass: own, detail: JSON.stringify(lines) }
  })


  await h.check('the bundle is exported with the matter\u2019s Word files', async () => {
    await tab('Export').click()
    const ex = workspace.getByTestId('aft-export')
    const [file] = await writtenBy(page, 'aft_export_document', () => ex.getByRole('button', { name: 'Export .xlsx Risk Summary (Excel)' }).click())
    // The toast names the file, not the folder it lies in.
    await h.toast('Exported to Farm_Transaction_Risk_Summary.xlsx').waitFor()
    if (!file?.endsWith('Farm_Transaction_Risk_Summary.xlsx') || !existsSync(file)) throw new Error(`no file at ${file}`)
    await ex.getByRole('button', { name: 'Export complete bundle' }).click()
    await h.toast('Bundle exported (5 files)').waitFor()
    const rows = (await h.invoke('aft_list_generated', { matterId })).value
    return { pass: rows.length === 2, detail: JSON.stringify(rows.map((r) => r.output_docx_path)) }
  })

  await h.check('while the bundle is being made only its button reads "Exporting…": a report exports meanwhile', async () => {
    const ex = workspace.getByTestId('aft-export')
    const report = ex.getByRole('button', { name: 'Export .pdf Investigation Report (PDF)' })
    const bundle = ex.getByRole('button', { name: 'Export complete bundle' })
    await h.dismissToasts()
    return withAnswerHeld(page, 'aft_export_bundle', async ({ asked, release }) => {
      await bundle.click()
      await waitFor(() => asked() === 1, 'the bundle to be asked for')
      const running = ex.getByRole('button', { name: 'Exporting…' })
      const seen = { running: await running.count(), runningDisabled: await running.first().isDisabled(), reportEnabled: await report.isEnabled() }
      if (seen.running !== 1 || !seen.runningDisabled || !seen.reportEnabled) return { pass: false, detail: JSON.stringify(seen) }
      await report.click()
      await h.toast('Exported to ').waitFor()
      await release()
      await waitFor(async () => (await bundle.isEnabled()) && (await running.count()) === 0, 'the bundle button to be offered again')
      return { pass: true, detail: JSON.stringify(seen) }
    })
  })

  await h.check('the export tab has no accessibility failures', () => axeOn('[data-testid="aft-export"]'))

  await h.check('options generated for a defect the library has nothing for leave the empty card and say they were generated', async () => {
    await tab('Defects').click()
    const before = new Set((await stored()).defects.map((d) => d.id))
    await workspace.getByTestId('aft-defects').getByRole('button', { name: 'Add defect' }).click()
    let id = null
    await waitFor(async () => { id = (await stored()).defects.find((d) => !before.has(d.id))?.id ?? null; return id !== null }, 'the new defect to be saved')
    const pack = (await h.invoke('aft_get_resolution_pack', { defectId: id })).value
    if (pack.resolutions.length || pack.suggested_library_entries.length) throw new Error(`the new defect's pack offers ${JSON.stringify(pack)}`)
    await tab('Resolver').click()
    const resolver = workspace.getByTestId('aft-resolver')
    await resolver.getByLabel('Select defect').selectOption(id)
    await h.dismissToasts()
    await resolver.getByRole('button', { name: 'Generate options' }).click()
    await h.toast('Resolution options generated').waitFor()
    await resolver.getByText('No resolution packs yet. Generate recommendations for this defect.', { exact: true }).waitFor()
    return { pass: (await resolver.getByTestId('aft-option').count()) === 0 }
  })

  await h.check('while farm requisitions are pushed only that row reads "Pushing…": an option and the special conditions push meanwhile, storing its wording once', async () => {
    // A second right of way, its options the library's suggestions for that key, none yet stored as its resolution.
    const at = new Date().toISOString()
    const id = randomUUID()
    const added = await h.invoke('aft_save_defect', {
      defect: {
        id, matter_id: matterId, defect_key: 'defect_right_of_way', title: 'Second right of way over the yard', description: '', risk_level: 'medium', status: 'open',
        source: 'manual', investigation_item_key: null, sdd_finding_id: null, rot_item_key: null, links: {}, notes: null, sort_order: 9, created_at: at, updated_at: at,
      },
    })
    if (!added.ok) throw new Error(added.error)
    // A new hash alone is no new page: reloaded, the workspace reads the record with the defect.
    await h.goto(`/matters/${matterId}/resolver?tool=${TOOL}`)
    await page.reload()
    const resolver = workspace.getByTestId('aft-resolver')
    await resolver.getByLabel('Select defect').selectOption(id)
    await h.dismissToasts()
    await resolver.getByRole('button', { name: 'Generate options' }).click()
    await h.toast('Resolution options generated').waitFor()
    const option = resolver.getByTestId('aft-option').first()
    const rot = resolver.getByRole('button', { name: 'Push: Push farm requisitions' })
    const conditions = resolver.getByRole('button', { name: 'Push: Push special conditions' })
    const undertaking = option.getByRole('button', { name: 'Push to Undertakings Register' })
    const running = resolver.getByText('Pushing…', { exact: true })
    const calls = watchCalls(page)
    return withAnswerHeld(page, 'aft_push_to_rot', async (rotHeld) => {
      await rot.click()
      await waitFor(() => rotHeld.asked() === 1, 'the requisitions push to be sent')
      const seen = { rot: await rot.innerText(), rotDisabled: await rot.isDisabled(), conditions: await conditions.isEnabled(), undertaking: await undertaking.isEnabled() }
      if (seen.rot !== 'Pushing…' || !seen.rotDisabled || !seen.conditions || !seen.undertaking) return { pass: false, detail: JSON.stringify(seen) }
      // Both pushes name the recommended option, whose wording is stored as a resolution first.
      const from = calls.sent.length
      await withAnswerHeld(page, 'aft_save_resolution', async (saveHeld) => {
        await undertaking.click()
        await conditions.click()
        await waitFor(() => saveHeld.asked() >= 1, 'the option\u2019s wording to be stored')
        await calls.settled()
        await saveHeld.release()
      })
      await waitFor(async () => (await running.count()) === 1, 'both pushes to end while the requisitions push waits')
      await rotHeld.release()
      await waitFor(async () => (await running.count()) === 0 && (await rot.isEnabled()), 'the requisitions push to end')
      const stores = calls.sentSince('aft_save_resolution', from).length
      const pack = (await h.invoke('aft_get_resolution_pack', { defectId: id })).value
      return { pass: stores === 1 && pack.resolutions.length === 1, detail: JSON.stringify({ seen, stores, resolutions: pack.resolutions.map((r) => r.title) }) }
    })
  })

  await h.check('the settings page saves its fields and keeps the others', async () => {
    const before = (await h.invoke('aft_get_settings')).value
    await h.goto(`/${TOOL}/settings`)
    const s = page.getByTestId('aft-settings')
    await s.getByLabel('Disclaimer text').fill('Farm outputs need a solicitor\u2019s review.')
    await s.getByLabel('Default exports folder').fill(path.join(h.workDir, 'farm-out'))
    await s.getByRole('switch', { name: 'Auto-detect defects on context import' }).click()
    await s.getByRole('button', { name: 'Save settings' }).click()
    await h.toast('Settings saved').waitFor()
    const after = (await h.invoke('aft_get_settings')).value
    const kept = after.default_mode === before.default_mode && after.auto_attach_to_new_matters === before.auto_attach_to_new_matters && after.restrict_archive_by_profile === before.restrict_archive_by_profile && after.permissions_json === before.permissions_json
    await s.getByLabel('Default exports folder').fill('')
    await s.getByRole('button', { name: 'Save settings' }).click()
    await waitFor(async () => (await h.invoke('aft_get_settings')).value.default_exports_path === null, 'the cleared folder to be saved', 15_000)
    const cleared = (await h.invoke('aft_get_settings')).value
    return {
      pass: kept && after.disclaimer_text === 'Farm outputs need a solicitor\u2019s review.' && after.auto_detect_enabled === !before.auto_detect_enabled && cleared.default_exports_path === null,
      detail: JSON.stringify({ before, after, cleared }),
    }
  })

  await h.check('a folder typed as spaces stays in the field and is saved as typed; only an empty one is none', async () => {
    await h.goto(`/${TOOL}/settings`)
    const s = page.getByTestId('aft-settings')
    const field = s.getByLabel('Default exports folder')
    await field.fill('   ')
    const shown = await field.inputValue()
    await s.getByRole('button', { name: 'Save settings' }).click()
    await waitFor(async () => (await h.invoke('aft_get_settings')).value.default_exports_path === '   ', 'the folder of spaces to be saved', 15_000)
    const stored = (await h.invoke('aft_get_settings')).value.default_exports_path
    await field.fill('')
    await s.getByRole('button', { name: 'Save settings' }).click()
    await waitFor(async () => (await h.invoke('aft_get_settings')).value.default_exports_path === null, 'the cleared folder to be saved', 15_000)
    return { pass: shown === '   ' && stored === '   ', detail: JSON.stringify({ shown, stored }) }
  })

  await h.check('the settings page has no accessibility failures', () => axeOn('[data-testid="aft-settings"]'))
})
