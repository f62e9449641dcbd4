#!/usr/bin/env node
// Browser test of the title defects resolver on a fresh data folder: the firm
// hub starts a case and loads the sample, and opened again counts the
// defects the sample wrote; in a second matter the user imports
// the case facts, runs detection, imports a searches finding through its
// card (its defect tied to the finding), imports a card's findings without
// its checklist entries, ticks the checklist (75 % / 63 % shown),
// offers its own five status words in each select (a blocked point stored
// as pending, "Resolving" as in progress, an accepted defect as resolved),
// sees each defect's category and what detection found on the defects tab,
// edits a defect and pushes it to requisitions (the target tool named), then
// pushes its undertaking, still offered after the raise, runs a scenario (its
// strategy, client impact and actions with their risk labels shown), generates
// from a template with its live preview, maps a firm Word template and puts
// the built-in text back (read as the default again, past version 1), exports a
// report and the bundle (each a download of the file written), generates
// from an emptied draft box (the template's own text) and from a draft typed
// with angle brackets and an ampersand (printed as typed), and searches the
// archive with the box's text as typed, naming the viewer signed in; after a
// reload nothing typed is lost; the settings page saves, detection then
// raises nothing, and the firm hub and its guide still carry the tool's own
// notice, not the saved disclaimer.
// Each step checks the back end too. Ends with `N passed, N failed`.
//
//   TOLLBRAE_BIN=/path/to/tollbrae node e2e/title-defects-resolver.mjs
import { existsSync } from 'node:fs'
import path from 'node:path'
import { writeDocx } from './support/docx.mjs'
import { axeViolations } from './support/axe.mjs'
import { downloadsOf, sameAsWritten } from './support/downloads.mjs'
import { Harness, pageAtRest, waitFor, watchCalls } from './support/harness.mjs'

const h = new Harness('title-defects', { totalLimitMs: 300_000, pageLimitMs: 20_000 })
const TOOL = 'title-defects-resolver'

await h.main(async () => {
  const page = await h.open()
  await h.skipFirstRun()
  await h.signInSolicitor()
  const me = (await h.invoke('get_current_session')).value
  const missing = await h.commandsMissing(['tdr_get_detail', 'tdr_generate_document', 'tdr_export_bundle', 'tdr_save_placeholder_map'])
  if (missing.length) {
    h.skip('title defects resolver', `the back end lacks ${missing.join(', ')}`)
    return
  }
  const hub = page.getByTestId('tdr-hub')
  let sampleCase = ''

  await h.check('the firm hub starts a case and loads the sample into it', async () => {
    await h.goto(`/tools/${TOOL}`)
    await hub.waitFor()
    await hub.getByRole('button', { name: 'Start investigation' }).click()
    await h.toast('Case title is required').waitFor()
    await hub.getByLabel('Case title').fill('Purchase of Ivy Lodge')
    await hub.getByLabel('Reference').fill('TD-1')
    await hub.getByRole('button', { name: 'Start investigation' }).click()
    await page.getByTestId('tdr-workspace').waitFor()
    await h.goto(`/tools/${TOOL}`)
    await hub.getByRole('article', { name: 'Purchase of Ivy Lodge', exact: true }).waitFor()
    await hub.getByRole('button', { name: 'Load sample' }).click()
    await h.toast('Sample data loaded').waitFor()
    await page.getByTestId('tdr-overview').waitFor()
    // The sample's case is the one now open.
    const ivy = /\/matters\/([^/?#]+)\/overview/.exec(page.url())?.[1]
    sampleCase = ivy ?? ''
    const defects = ivy ? (await h.invoke('tdr_list_defects', { matterId: ivy })).value : []
    if (!defects?.length) throw new Error(`the sample wrote no defects (${page.url()})`)
    await h.goto(`/tools/${TOOL}`)
    await hub.getByTestId('tdr-hub-tile').filter({ hasText: 'Open defects' }).waitFor()
    await h.shot('tdr-hub')
    return true
  })

  // The hub had counted the case before the sample went in: opened again, it
  // counts what the case holds now, not what it held at the first look.
  await h.check('the firm hub opened again after the sample counts the open and critical defects the sample wrote', async () => {
    const stored = (await h.invoke('tdr_list_defects', { matterId: sampleCase })).value ?? []
    const open = stored.filter((d) => d.status !== 'resolved' && d.status !== 'waived')
    const critical = open.filter((d) => d.risk_level === 'critical')
    if (!open.length || !critical.length) throw new Error(`the sample holds ${open.length} open and ${critical.length} critical defects`)
    await h.goto(`/tools/${TOOL}`)
    await hub.getByTestId('tdr-hub-tile').filter({ hasText: 'Open defects' }).getByText(String(open.length), { exact: true }).waitFor()
    await hub.getByTestId('tdr-hub-tile').filter({ hasText: 'Critical defects (firm)' }).getByText(String(critical.length), { exact: true }).waitFor()
    await hub.getByText('Firm title risk alerts').waitFor()
    return { pass: true, detail: `${open.length} open, ${critical.length} critical` }
  })

  // A matter with nothing to import answers only the core entry, the matter
  // itself: the overview offers no card for it but says where facts come from.
  await h.check('a matter with nothing linked shows no import card, only the note on where case data comes from', async () => {
    const bare = await h.invoke('create_matter', { input: { title: 'Bare title file', profile_id: me?.profileId, matter_type: 'residential_purchase', tool_ids: [TOOL] } })
    if (!bare.ok) throw new Error(bare.error)
    const sources = ((await h.invoke('tdr_get_matter_context', { matterId: bare.value.id })).value ?? []).map((x) => x.source_tool)
    await h.goto(`/matters/${bare.value.id}/overview?tool=${TOOL}`)
    const overview = page.getByTestId('tdr-workspace').getByTestId('tdr-overview')
    await overview.getByText('No linked case data available. Import property, party and search findings from Contract for Sale, Searches & Due Diligence or Requisitions on Title when used on the same case.').waitFor()
    const cards = await overview.getByTestId('tdr-context-entry').count()
    return { pass: sources.join() === 'core' && cards === 0, detail: `the back end answers ${JSON.stringify(sources)}; ${cards} import card(s) shown` }
  })

  // The main matter: full checklist (40 points), four defects of which two are closed.
  const settings = (await h.invoke('tdr_get_settings')).value
  await h.invoke('tdr_save_settings', { settings: { ...settings, default_mode: 'full' } })
  const created = await h.invoke('create_matter', {
    input: { title: 'Sale of 4 Elm Row', reference: 'TD-2', client_name: 'Nóra Ní Bhriain', profile_id: me?.profileId, matter_type: 'residential_purchase', tool_ids: [TOOL], primary_tool_id: TOOL },
  })
  h.record('a title defects matter exists', created.ok, created.error ?? '')
  const matterId = created.value?.id
  await h.invoke('update_matter', { input: { id: matterId, case_profile: { property_address: '4 Elm Row, Dublin 4', folios: ['DN1234F'] } } })
  const stored = async () => (await h.invoke('tdr_get_detail', { matterId })).value
  const base = await stored()
  const defect = (key, title, status, risk) => ({
    id: '', matter_id: matterId, defect_key: key, title, description: `About ${title}`, risk_level: risk, status, source: 'manual',
    investigation_item_key: null, sdd_finding_id: null, rot_item_key: null, links: {}, notes: null, sort_order: 0,
    created_at: new Date().toISOString(), updated_at: new Date().toISOString(),
  })
  for (const d of [defect('defect_planning_breach', 'No planning for rear extension', 'open', 'critical'), defect('manual', 'Old right of way', 'open', 'medium'),
    defect('manual', 'Unregistered lease', 'resolved', 'high'), defect('manual', 'Boundary query', 'waived', 'low')]) {
    const r = await h.invoke('tdr_save_defect', { defect: d })
    if (!r.ok) throw new Error(r.error)
  }
  await h.invoke('tdr_bulk_save_investigation_items', { items: base.investigation_items.slice(0, 29).map((i) => ({ ...i, status: 'clear' })) })

  const workspace = page.getByTestId('tdr-workspace')
  const tab = (name) => workspace.getByRole('navigation', { name: 'Tool sections' }).getByRole('link', { name, exact: true })

  await h.check('the overview imports the case facts and runs detection', async () => {
    await h.goto(`/matters/${matterId}/overview?tool=${TOOL}`)
    await workspace.getByTestId('tdr-overview').waitFor()
    await workspace.getByText('4 Elm Row, Dublin 4 · DN1234F').waitFor()
    await workspace.getByRole('button', { name: 'Import from Case Hub' }).click()
    await h.toast('Imported from Case Hub').waitFor()
    await workspace.getByRole('button', { name: 'Auto-detect defects' }).click()
    await h.toast('Detected ').waitFor()
    return true
  })

  await h.check('an import clicked at once after an edit keeps the edit and the import\'s own change, as stored', async () => {
    const other = await h.invoke('create_matter', { input: { title: 'Sale of 6 Elm Row', profile_id: me?.profileId, matter_type: 'residential_purchase', tool_ids: [TOOL], primary_tool_id: TOOL } })
    if (!other.ok) throw new Error(other.error)
    const otherId = other.value.id
    await h.invoke('update_matter', { input: { id: otherId, case_profile: { property_address: '6 Elm Row, Dublin 4', folios: ['DN5678F'] } } })
    await h.goto(`/matters/${otherId}/overview?tool=${TOOL}`)
    const notes = workspace.getByLabel('Notes')
    await notes.waitFor()
    // The import is asked for while the typed notes still wait for their save.
    await notes.fill('Planning file requested from the council')
    await workspace.getByRole('button', { name: 'Import from Case Hub' }).click()
    await h.toast('Imported from Case Hub').waitFor()
    let meta = null
    await waitFor(async () => {
      meta = (await h.invoke('tdr_get_detail', { matterId: otherId })).value?.meta
      return meta?.notes === 'Planning file requested from the council' && meta?.investigation_status === 'in_progress'
    }, () => `the notes and the import's status stored together (stored: ${JSON.stringify(meta)})`)
    await pageAtRest(page)
    const after = (await h.invoke('tdr_get_detail', { matterId: otherId })).value.meta
    if (after.investigation_status !== 'in_progress') throw new Error(`the status stored as ${after.investigation_status} once the page was at rest`)
    return true
  })

  // The searches tool's own findings reach the card unfiltered (a waived red
  // one and a green one on a search the register does not know). Imported, a
  // known search raises its defect with the finding's text under the
  // catalogue's after a blank line, tied to the finding it came from; the
  // other raises nothing.
  await h.check('a searches finding imported from its card raises its defect, tied to the finding, and an unknown search raises none', async () => {
    const made = await h.invoke('create_matter', {
      input: { title: 'Purchase of 9 Ash Grove', profile_id: me?.profileId, matter_type: 'residential_purchase', tool_ids: [TOOL, 'searches-due-diligence'], primary_tool_id: TOOL },
    })
    if (!made.ok) throw new Error(made.error)
    const id = made.value.id
    const searches = (await h.invoke('sdd_get_detail', { matterId: id })).value
    const at = new Date().toISOString()
    const finding = (fid, key, title, description, risk, status) => ({ id: fid, search_key: key, title, description, risk, status, notes: null, common_issue_id: null, created_at: at })
    const findings = [finding('sdd-f-plan', 'planning_search', 'Rear extension', 'No permission on the council file.', 'red', 'waived'),
      finding('sdd-f-radon', 'radon_search', 'Radon', 'Radon above the reference level.', 'green', 'open')]
    const saved = await h.invoke('sdd_save_detail', { detail: { ...searches, findings } })
    if (!saved.ok) throw new Error(saved.error)
    await h.goto(`/matters/${id}/overview?tool=${TOOL}`)
    const card = workspace.getByTestId('tdr-context-entry').filter({ hasText: 'Import from Searches & Due Diligence' })
    await card.getByText('2 potential defects detected', { exact: true }).waitFor()
    const found = await axeViolations(page, '[data-testid="tdr-context-entry"]')
    await card.getByRole('button', { name: 'Import from Searches & Due Diligence' }).click()
    await h.toast('Imported from Searches & Due Diligence').waitFor()
    const raised = ((await h.invoke('tdr_list_defects', { matterId: id })).value ?? []).map((d) => ({
      key: d.defect_key, source: d.source, finding: d.sdd_finding_id, text: d.description.split('\n\n').slice(1).join('\n\n'), own: d.description.split('\n\n')[0] !== '',
    }))
    const want = [{ key: 'defect_planning_breach', source: 'context_import', finding: 'sdd-f-plan', text: 'No permission on the council file.', own: true }]
    return {
      pass: JSON.stringify(raised) === JSON.stringify(want) && found.length === 0,
      detail: `raised ${JSON.stringify(raised)}; axe: ${found.join('; ') || 'none'}`,
    }
  })

  // The overview opened afresh with the given import card offered in place
  // of the matter's own, so a check can show what any tool's card holds.
  const withImportCard = async (card, act) => {
    await page.route('**/invoke/tdr_get_matter_context', (r) => r.fulfill({ status: 200, contentType: 'application/json', body: JSON.stringify([card]) }))
    try {
      await page.reload()
      await h.signInIfAsked()
      await h.goto(`/matters/${matterId}/overview?tool=${TOOL}`)
      return await act(workspace.getByTestId('tdr-context-entry'))
    } finally {
      await page.unroute('**/invoke/tdr_get_matter_context')
    }
  }

  await h.check('an import card sends the findings it shows and no checklist entries', async () => {
    // A requisitions card whose entry would mark a still pending point clear;
    // its finding names a defect the register already holds, so adds none.
    const pending = (await stored()).investigation_items.find((i) => i.status === 'pending')
    const finding = { finding_id: 'f-1', search_key: 'planning_search', title: 'No planning for rear extension', description: 'The search shows no permission', risk: 'high', status: 'open' }
    const card = { source_tool: 'requisitions-on-title', client_name: null, reference: 'TD-2', property_address: '4 Elm Row, Dublin 4', property_type: null, tenure: null,
      county: null, folios: ['DN1234F'], buyers: [], sellers: [], completion_date: null, findings: [finding],
      checklist_items: [{ item_key: pending.item_key, title: pending.title, status: 'clear', section: 'title' }] }
    const calls = watchCalls(page)
    await withImportCard(card, async (entry) => {
      await entry.getByText('1 potential defect detected').waitFor()
      await entry.getByRole('button', { name: 'Import from Requisitions on Title' }).click()
      await h.toast('Imported from Requisitions on Title').waitFor()
    })
    const sent = JSON.parse(calls.sentOf('tdr_apply_context').at(-1)?.body ?? '{}').import
    const point = (await stored()).investigation_items.find((i) => i.item_key === pending.item_key)
    return {
      pass: sent?.checklist_items?.length === 0 && sent?.findings?.[0]?.search_key === 'planning_search' && point.status === 'pending',
      detail: `sent checklist ${JSON.stringify(sent?.checklist_items)}, findings ${sent?.findings?.length}; the point is ${point.status}`,
    }
  })

  await h.check('an import card shows the property, reference, parties joined, each folio and the findings as potential defects', async () => {
    const finding = (n) => ({ finding_id: `f-${n}`, search_key: 'planning_search', title: `Finding ${n}`, description: 'Text', risk: 'amber', status: 'open' })
    const card = { source_tool: 'contract-for-sale', client_name: null, reference: 'TD-9', property_address: '7 Birch Lane, Cork', property_type: null, tenure: null,
      county: null, folios: ['CK111F', 'CK222L'], buyers: ['Aoife Byrne', 'Liam Byrne'], sellers: ['Seán Ó Briain', 'Niamh Walsh'], completion_date: null,
      findings: [finding(1), finding(2)], checklist_items: [] }
    return withImportCard(card, async (entry) => {
      await entry.getByText('2 potential defects detected').waitFor()
      const lines = []
      for (const text of ['Import from Contract for Sale', 'Property: 7 Birch Lane, Cork', 'Reference: TD-9', 'Vendor(s): Seán Ó Briain, Niamh Walsh',
        'Purchaser(s): Aoife Byrne, Liam Byrne', 'CK111F', 'CK222L'])
        if (await entry.getByText(text, { exact: true }).count() === 0) lines.push(text)
      return { pass: lines.length === 0, detail: `missing: ${lines.join(' | ')}; the card reads ${JSON.stringify(await entry.innerText())}` }
    })
  })

  await h.check('ticking the checklist shows investigation 75 % and readiness 63 %', async () => {
    await tab('Investigation').click()
    await workspace.getByText('29 of 40 items complete').waitFor()
    const select = workspace.locator('[data-testid="tdr-item"] select:has(option[value="pending"]:checked)').first()
    await select.selectOption('complete')
    await workspace.getByText('30 of 40 items complete').waitFor()
    await waitFor(async () => (await stored()).investigation_items.filter((i) => i.status === 'clear').length === 30, 'the ticked item to be saved', 15_000)
    await tab('Overview').click()
    await workspace.getByTestId('tdr-tile').filter({ hasText: 'Investigation progress' }).getByText('75%').waitFor()
    await workspace.getByTestId('tdr-tile').filter({ hasText: 'Readiness' }).getByText('63%').waitFor()
    return true
  })

  await h.check('the status selects offer the workspace\'s own five words and store each as its mapping says', async () => {
    // A tab draws its selects after the click that opens it: the words are
    // read once the select is there (a list read before would be empty).
    const offered = async (select) => {
      await select.waitFor()
      return (await select.locator('option').allInnerTexts()).map((t) => t.trim())
    }
    // What a select shows comes from the stored copy read after the save,
    // which may come after the store itself: waited for, then judged.
    const readsAs = async (select, want) => {
      let last = null
      await waitFor(async () => (last = await select.inputValue()) === want, () => `the select to read ${want} (it reads ${last})`).catch(() => null)
      return last
    }
    const same = (a, b) => JSON.stringify(a) === JSON.stringify(b)
    // A checklist point: "Blocked" is stored as pending and reads "Pending" again.
    await tab('Investigation').click()
    await workspace.getByText('30 of 40 items complete').waitFor()
    const item = workspace.locator('[data-testid="tdr-item"] select:has(option[value="complete"]:checked)').first()
    const itemWords = await offered(item)
    if (!same(itemWords, ['Pending', 'In progress', 'Complete', 'N/A', 'Blocked'])) throw new Error(`checklist words: ${itemWords.join(', ')}`)
    const itemName = await item.getAttribute('aria-label')
    await item.selectOption('blocked')
    await waitFor(async () => (await stored()).investigation_items.filter((i) => i.status === 'clear').length === 29, 'the blocked point to be stored as pending', 15_000)
    const reads = await readsAs(workspace.getByLabel(itemName, { exact: true }), 'pending')
    if (reads !== 'pending') throw new Error(`a blocked point reads ${reads}`)
    // The matter: "Resolving" is stored as in progress and then reads "Investigating".
    await tab('Overview').click()
    const status = workspace.getByLabel('Status', { exact: true })
    const matterWords = await offered(status)
    if (!same(matterWords, ['Draft', 'Investigating', 'Resolving', 'Review', 'Complete'])) throw new Error(`matter words: ${matterWords.join(', ')}`)
    await status.selectOption({ label: 'Resolving' })
    await waitFor(async () => (await stored()).meta.investigation_status === 'in_progress', 'the matter status to be stored as in progress', 15_000)
    const matterReads = await readsAs(status, 'investigating')
    if (matterReads !== 'investigating') throw new Error(`the matter status reads ${matterReads}`)
    // A defect: "Accepted" is stored as resolved.
    await tab('Defects').click()
    await workspace.getByTestId('tdr-defect').filter({ hasText: 'Old right of way' }).click()
    const defectStatus = workspace.getByTestId('tdr-defect-detail').or(workspace.getByTestId('tdr-defect-editor')).getByLabel('Status', { exact: true })
    const defectWords = await offered(defectStatus)
    if (!same(defectWords, ['Open', 'Investigating', 'Resolved', 'Accepted', 'Waived'])) throw new Error(`defect words: ${defectWords.join(', ')}`)
    await defectStatus.selectOption({ label: 'Accepted' })
    await waitFor(async () => (await stored()).defects.find((d) => d.title === 'Old right of way')?.status === 'resolved', 'the accepted defect to be stored as resolved', 15_000)
    return true
  })

  await h.check('the defects tab shows each defect with its category and says how many defects detection found', async () => {
    await tab('Defects').click()
    const planning = workspace.getByTestId('tdr-defect').filter({ hasText: 'No planning for rear extension' })
    await planning.getByTestId('tdr-defect-category').filter({ hasText: /^Planning breach$/ }).waitFor()
    await workspace.getByTestId('tdr-defect').filter({ hasText: 'Old right of way' }).getByTestId('tdr-defect-category').filter({ hasText: /^Manual$/ }).waitFor()
    // The searches tool reports one flood finding: detection from this tab raises one defect and says so in its own words.
    const findings = { findings: [{ search_key: 'flood_risk', title: 'Flood risk search', description: 'Zone B flood map' }] }
    const stored = await h.invoke('upsert_tool_data', { input: { matter_id: matterId, tool_id: 'searches-due-diligence', data_json: JSON.stringify(findings) } })
    if (!stored.ok) throw new Error(stored.error)
    await workspace.getByRole('button', { name: 'Auto-detect', exact: true }).click()
    await h.toast('Detected 1 defects').waitFor()
    await workspace.getByTestId('tdr-defect').filter({ hasText: 'Flood risk' }).getByTestId('tdr-defect-category').filter({ hasText: /^Flood risk$/ }).waitFor()
    return true
  })

  await h.check('a defect is edited and pushed to requisitions', async () => {
    await tab('Defects').click()
    await workspace.getByTestId('tdr-defect').filter({ hasText: 'No planning for rear extension' }).click()
    await workspace.getByLabel('Description').fill('Rear extension built 2019 without permission')
    await waitFor(async () => (await stored()).defects.some((d) => d.description === 'Rear extension built 2019 without permission'), 'the edit to be saved', 15_000)
    const planning = (await stored()).defects.find((d) => d.defect_key === 'defect_planning_breach')
    await h.goto(`/matters/${matterId}/resolver?tool=${TOOL}&defect=${planning.id}`)
    await workspace.getByRole('button', { name: 'Generate options' }).click()
    await h.toast('Resolution options generated').waitFor()
    const action = workspace.getByTestId('tdr-push-action').filter({ hasText: 'Raise linked ROT requisition' })
    // The receiving tool by its name, never its id.
    await action.getByText('Target: Requisitions on Title', { exact: true }).waitFor()
    await action.getByRole('button', { name: 'Push' }).click()
    await h.toast('Requisition raised in Requisitions on Title from title defect').waitFor()
    const rot = (await h.invoke('rot_get_detail', { matterId })).value
    const raised = (rot?.checklist_items ?? []).find((i) => i.raised && (String(i.notes ?? '').includes('No planning for rear extension') || String(i.notes ?? '').includes(planning.id)))
    if (!raised) throw new Error(`not raised: ${JSON.stringify(rot?.checklist_items?.filter((i) => i.raised))}`)
    return true
  })

  await h.check('raising a defect\'s requisition leaves its undertaking to push, which then is offered no more', async () => {
    const planning = (await stored()).defects.find((d) => d.defect_key === 'defect_planning_breach')
    const now = new Date().toISOString()
    const saved = await h.invoke('tdr_save_resolution', { resolution: { id: '', defect_id: planning.id, matter_id: matterId, resolution_type: 'undertaking', title: 'Regularise the extension', body_text: 'We undertake to furnish retention permission before completion.', status: 'draft', created_at: now, updated_at: now } })
    if (!saved.ok) throw new Error(saved.error)
    // Saved past the page, so the page is read afresh.
    await h.goto(`/matters/${matterId}/resolver?tool=${TOOL}&defect=${planning.id}`)
    await page.reload()
    const raise = workspace.getByTestId('tdr-push-action').filter({ hasText: 'Raise linked ROT requisition' })
    const undertaking = workspace.getByTestId('tdr-push-action').filter({ hasText: 'Push undertaking: Regularise the extension' })
    await undertaking.waitFor()
    await raise.getByRole('button', { name: 'Push' }).click()
    await h.toast('Requisition raised in Requisitions on Title from title defect').waitFor()
    // The card is done once the raise's own button is back: the list is read again by then.
    await waitFor(async () => (await raise.getByRole('button', { name: 'Push' }).isEnabled()), 'the raise to finish', 15_000)
    const marked = (await h.invoke('tdr_get_resolution_pack', { defectId: planning.id })).value.resolutions.find((r) => r.id === saved.value.id)
    if (marked?.pushed_to_tool !== 'requisitions-on-title') throw new Error(`the newest resolution: ${JSON.stringify(marked)}`)
    if (!(await undertaking.getByRole('button', { name: 'Push' }).isEnabled())) throw new Error('the undertaking is offered as pushed before it was')
    await undertaking.getByRole('button', { name: 'Push' }).click()
    await h.toast('Undertaking draft created in Undertakings Register').waitFor()
    // Every button waits while a push runs; once the raise's is back, the list is the one read after the push.
    await waitFor(async () => (await raise.getByRole('button', { name: 'Push' }).isEnabled()), 'the undertaking push to finish', 15_000)
    if (!(await undertaking.getByRole('button', { name: 'Push' }).isDisabled())) throw new Error('the pushed undertaking is still offered')
    const drafts = (await h.invoke('ur_list_for_matter', { matterId })).value ?? []
    if (!drafts.some((u) => u.title === 'Regularise the extension' && u.status === 'draft')) throw new Error(`undertakings: ${JSON.stringify(drafts)}`)
    return true
  })

  await h.check('a scenario is saved from the form and run by its id', async () => {
    await tab('Scenarios').click()
    await workspace.getByLabel('Defect').selectOption({ label: 'No planning for rear extension' })
    await workspace.getByLabel('Cost adjustment (€)').fill('1,500.50')
    await workspace.getByRole('button', { name: 'Run scenario' }).click()
    const result = workspace.getByTestId('tdr-scenario-result')
    await result.getByText('Strategy: Indemnity', { exact: true }).waitFor()
    await result.getByText('Client impact: Review with supervising solicitor before relying on this model.', { exact: true }).waitFor()
    await workspace.getByTestId('tdr-saved-scenario').filter({ hasText: 'Indemnity — No planning for rear extension' }).waitFor()
    const list = (await h.invoke('tdr_list_scenarios', { matterId })).value
    const input = JSON.parse(list[0].input_json)
    if (list.length !== 1 || input.cost_adjustment_cents !== 150050 || !list[0].result_json.includes('scenario_id')) throw new Error(JSON.stringify(list))
    // The stored actions name each risk as stored; the card names it by its label.
    const labels = { critical: 'Critical', high: 'High', medium: 'Medium', low: 'Low' }
    const stored = JSON.parse(list[0].result_json).recommended_actions
    const expected = stored.map((a) => a.replace(/\[(critical|high|medium|low)\]: requires resolution$/, (_, r) => `[${labels[r]}]: requires resolution`))
    if (!stored.length || expected.some((a, i) => a === stored[i])) throw new Error(`the run's actions: ${JSON.stringify(stored)}`)
    const shown = await result.locator('li').allInnerTexts()
    if (JSON.stringify(shown) !== JSON.stringify(expected)) throw new Error(`actions shown: ${JSON.stringify(shown)}`)
    return true
  })

  await h.check('a template is previewed live and generated', async () => {
    await tab('Generate').click()
    await workspace.getByLabel('Template').selectOption({ label: 'Title investigation report' })
    const draft = workspace.getByLabel('Draft content')
    await draft.fill('Dear {{client_name}}, re {{property_address}} and {{mystery}}')
    await workspace.getByText('Unresolved placeholders: {{mystery}}').waitFor()
    const frame = workspace.frameLocator('iframe[title="Document preview"]')
    await frame.getByText('Dear Nóra Ní Bhriain, re 4 Elm Row, Dublin 4 and').waitFor()
    await workspace.getByRole('button', { name: 'Generate', exact: true }).click()
    await h.toast('Document generated').waitFor()
    const docs = (await h.invoke('tdr_list_generated', { matterId })).value
    if (docs.length !== 1 || !existsSync(docs[0].output_docx_path) || !docs[0].output_pdf_path.endsWith('.pdf')) throw new Error(JSON.stringify(docs))
    await h.shot('tdr-generate')
    return true
  })

  await h.check('axe finds nothing on the Generate tab', async () => {
    const found = await axeViolations(page, '[data-testid="tdr-generate"]')
    return { pass: found.length === 0, detail: found.join(' | ') }
  })

  await h.check("a firm Word template's placeholders are mapped", async () => {
    await tab('Templates').click()
    // The Generate tab has a Template list of its own: the choice is made in
    // the library once it is drawn, and the upload waits for its editor.
    const library = workspace.getByTestId('tdr-templates')
    await library.getByLabel('Template', { exact: true }).selectOption({ label: 'Partner review note' })
    await library.getByRole('heading', { name: 'Partner review note', exact: true }).waitFor()
    const file = path.join(h.workDir, 'Partner note.docx')
    writeDocx(file, ['Partner note for {{Client}}', 'Ref: [Our Ref]'])
    await h.chooseFiles(() => library.getByRole('button', { name: 'Use my DOCX template' }).click(), [file])
    await h.toast('Firm template uploaded').waitFor()
    // The customiser names what the template now is.
    await library.getByText('Firm DOCX template', { exact: true }).waitFor()
    await library.getByLabel('[Our Ref]').selectOption('matter_reference')
    await library.getByRole('button', { name: 'Save mapping' }).click()
    await h.toast('Placeholder map saved').waitFor()
    const templates = (await h.invoke('tdr_list_templates', { profileId: null })).value
    const note = templates.find((t) => t.template_key === 'partner_review_note')
    if (note.source_type !== 'uploaded_docx' || note.placeholder_map['[Our Ref]']?.field_key !== 'matter_reference') throw new Error(JSON.stringify(note))
    return true
  })

  await h.check('a replaced built-in template restored to its default reads as the default again', async () => {
    const library = workspace.getByTestId('tdr-templates')
    await library.getByRole('button', { name: 'Restore default' }).click()
    await h.toast('Restored built-in default').waitFor()
    // Its version is past the first now; only its text tells it is the shipped one.
    await library.getByText('Built-in default', { exact: true }).waitFor()
    await library.getByRole('button', { name: 'Restore default' }).waitFor({ state: 'detached' })
    const note = (await h.invoke('tdr_list_templates', { profileId: null })).value.find((t) => t.template_key === 'partner_review_note')
    return { pass: note.source_type === 'builtin_text' && note.version_number === 3, detail: JSON.stringify([note.source_type, note.version_number]) }
  })

  await h.check('a report and the bundle are exported', async () => {
    await tab('Export').click()
    // Each report's button names the kind of file it writes.
    for (const [label, ext] of [['Severity Scoring Report (PDF)', 'pdf'], ['Investigation Report (Word)', 'docx'], ['Risk Summary (Excel)', 'xlsx']]) {
      const button = workspace.getByRole('button', { name: `Export .${ext} ${label}`, exact: true })
      const shown = (await button.textContent())?.trim()
      if (shown !== `Export .${ext}`) throw new Error(`${label}: the button reads "${shown}"`)
    }
    const report = await downloadsOf(page, 'tdr_export_document', () => workspace.getByRole('button', { name: 'Export .pdf Investigation Report (PDF)' }).click())
    sameAsWritten(report, 'the report')
    const [file] = report.written
    await h.toast(`Exported to ${path.basename(file)}`).waitFor()
    // The generated document of the same template keeps its own file: the export takes the next free name.
    if (!/TDR_Title_investigation_report_\d{8}( \(\d+\))?\.pdf$/.test(file ?? '') || !existsSync(file)) throw new Error(`no file at ${file}`)
    const bundle = await downloadsOf(page, 'tdr_export_bundle', () => workspace.getByRole('button', { name: 'Export complete bundle' }).click())
    const [zip] = sameAsWritten(bundle, 'the bundle')
    await h.toast(`Bundle exported (4 files): ${zip}`).waitFor()
    await h.shot('tdr-export')
    return true
  })

  await h.check("an emptied draft box generates the template's own text, the chosen defect sent with it", async () => {
    const calls = watchCalls(page)
    await tab('Generate').click()
    await workspace.getByLabel('Template').selectOption({ label: 'Title investigation report' })
    await workspace.getByLabel('Link to defect (optional)').selectOption({ label: 'Old right of way' })
    await workspace.getByLabel('Draft content').fill('')
    const before = (await h.invoke('tdr_list_generated', { matterId })).value.length
    await workspace.getByRole('button', { name: 'Generate', exact: true }).click()
    let docs = []
    await waitFor(async () => (docs = (await h.invoke('tdr_list_generated', { matterId })).value).length > before, 'a document more')
    const input = JSON.parse(calls.sentOf('tdr_generate_document').at(-1).body).input
    const chosen = (await h.invoke('tdr_list_defects', { matterId })).value.find((d) => d.title === 'Old right of way')
    const newest = docs[0]
    const pass = newest.draft_html === null && newest.merged_text.trim() !== '' && input.draft_html === null && input.defect_id === chosen?.id
    return { pass, detail: JSON.stringify({ draft: newest.draft_html, text: newest.merged_text.slice(0, 60), input }) }
  })

  await h.check('a draft typed with angle brackets and an ampersand prints as typed, its <<client>> filled', async () => {
    await tab('Generate').click()
    await workspace.getByLabel('Template').selectOption({ label: 'Client risk advice letter' })
    const typed = 'Dear <<client>> & family,\nRe: an offer < €500,000'
    const printed = 'Dear Nóra Ní Bhriain & family,\nRe: an offer < €500,000'
    await workspace.getByLabel('Draft content').fill(typed)
    const frame = workspace.frameLocator('iframe[title="Document preview"]')
    await frame.getByText('Re: an offer < €500,000').waitFor()
    await frame.getByText('Dear Nóra Ní Bhriain & family,').waitFor()
    const before = (await h.invoke('tdr_list_generated', { matterId })).value.length
    await workspace.getByRole('button', { name: 'Generate', exact: true }).click()
    let docs = []
    await waitFor(async () => (docs = (await h.invoke('tdr_list_generated', { matterId })).value).length > before, 'a document more')
    return { pass: docs[0].merged_text === printed, detail: JSON.stringify(docs[0].merged_text) }
  })

  await h.check('the archive searches the text in its box as typed, naming the signed-in viewer', async () => {
    const calls = watchCalls(page)
    await tab('Archive').click()
    const archive = workspace.getByTestId('tdr-archive')
    await archive.getByLabel('Search archive').fill(' investigation ')
    await archive.getByTestId('tdr-archive-hit').filter({ hasText: 'Title investigation report' }).first().waitFor()
    await calls.settled()
    const sent = calls.sentOf('tdr_search_archive').map((c) => JSON.parse(c.body))
    const typed = sent.filter((b) => b.filter.search === ' investigation ' && Object.keys(b.filter).length === 1)
    const named = typed.length > 0 && typed.every((b) => typeof b.viewerProfileId === 'string' && b.viewerProfileId !== '' && typeof b.viewerIsMaster === 'boolean')
    return { pass: named, detail: JSON.stringify(sent) }
  })

  // The firm hub's newest documents name their matter and carry the time as
  // the template pages write it ("05 Mar 2026 14:07"), not the numeric form.
  await h.check('the firm hub lists a new document with its matter and its time as day, short month, year and clock', async () => {
    await h.goto(`/tools/${TOOL}`)
    await hub.getByRole('tab', { name: 'Recent documents' }).click()
    const row = hub.getByRole('listitem').filter({ hasText: 'Title investigation report — Sale of 4 Elm Row' }).first()
    const time = await row.getByTestId('recent-document-time').innerText()
    const pass = /^\d{2} \p{L}{3,4} \d{4} \d{2}:\d{2}$/u.test(time)
    await row.getByRole('link').click()
    await page.getByTestId('tdr-archive').waitFor()
    return { pass, detail: time }
  })

  await h.check('after a reload nothing typed is lost', async () => {
    await tab('Overview').click()
    await workspace.getByLabel('Notes').fill('Vendor to supply planning exemption certificate')
    await waitFor(async () => (await stored()).meta.notes === 'Vendor to supply planning exemption certificate', 'the notes to be saved', 15_000)
    await page.reload()
    await workspace.getByTestId('tdr-overview').waitFor()
    const notes = await workspace.getByLabel('Notes').inputValue()
    if (notes !== 'Vendor to supply planning exemption certificate') throw new Error(`notes: ${notes}`)
    await tab('Defects').click()
    await workspace.getByTestId('tdr-defect').filter({ hasText: 'No planning for rear extension' }).click()
    if ((await workspace.getByLabel('Description').inputValue()) !== 'Rear extension built 2019 without permission') throw new Error('the description was lost')
    return true
  })

  // The hub's card reads the register the workspace keeps, so a defect added
  // there within the half minute the card's copy counts as fresh is counted.
  await h.check('a defect added in the workspace counts at once on the matter hub\'s risk card read just before', async () => {
    const card = page.getByTestId('hub-tool-cards').getByTestId('tdr-risk-card')
    const open = async () => (await stored()).defects.filter((d) => d.status === 'open' || d.status === 'investigating').length
    const openText = (n) => `${n} open defect${n === 1 ? '' : 's'}`
    const before = await open()
    await h.goto(`/matters/${matterId}`)
    await card.getByText(openText(before), { exact: true }).waitFor()
    await h.goto(`/matters/${matterId}/defects?tool=${TOOL}`)
    await workspace.getByRole('button', { name: 'Add defect', exact: true }).click()
    await waitFor(async () => (await open()) === before + 1, 'the new defect to be saved', 15_000)
    await h.goto(`/matters/${matterId}`)
    await card.getByText(openText(before + 1), { exact: true }).waitFor()
    return true
  })

  await h.check('the settings page saves', async () => {
    await h.goto(`/${TOOL}/settings`)
    const page2 = page.getByTestId('tdr-settings')
    await page2.getByLabel('Disclaimer text').fill('Reviewed by a solicitor before issue.')
    await page2.getByRole('switch', { name: 'Auto-detect defects on context import' }).click()
    await page2.getByRole('button', { name: 'Save settings' }).click()
    await h.toast('Settings saved').waitFor()
    const s = (await h.invoke('tdr_get_settings')).value
    if (s.disclaimer_text !== 'Reviewed by a solicitor before issue.' || s.auto_detect_enabled !== false || s.default_mode !== 'full') throw new Error(JSON.stringify(s))
    return true
  })

  // Detection obeys the switch just saved off: a finding the register would
  // raise raises nothing, the defects already there stay listed, and the
  // back end's note that detection is off is not put on the screen.
  await h.check('with detection switched off, auto-detect raises nothing and the defects stay listed', async () => {
    const findings = { findings: [
      { search_key: 'flood_risk', title: 'Flood risk search', description: 'Zone B flood map' },
      { search_key: 'environmental_search', title: 'Environmental search', description: 'Former petrol station next door' },
    ] }
    const put = await h.invoke('upsert_tool_data', { input: { matter_id: matterId, tool_id: 'searches-due-diligence', data_json: JSON.stringify(findings) } })
    if (!put.ok) throw new Error(put.error)
    const before = (await stored()).defects.length
    await h.goto(`/matters/${matterId}/defects?tool=${TOOL}`)
    await workspace.getByRole('heading', { name: `Title defects (${before})`, exact: true }).waitFor()
    await h.dismissToasts()
    await workspace.getByRole('button', { name: 'Auto-detect', exact: true }).click()
    const said = await h.toastWords('Detected')
    await waitFor(async () => !(await workspace.getByRole('button', { name: 'Auto-detect', exact: true }).isDisabled()), 'the detection to end')
    const after = (await stored()).defects.length
    const listed = await workspace.getByTestId('tdr-defect').count()
    const warned = await page.getByText('Auto-detect is disabled', { exact: false }).count()
    return { pass: said.title === 'Detected 0 defects' && after === before && listed === before && warned === 0,
      detail: `toast "${said.title}" "${said.description}"; stored ${before} then ${after}; listed ${listed}; the note shown ${warned} times` }
  })

  // The disclaimer the settings saved heads the settings page and the
  // documents; the firm hub and its guide carry the tool's own notice.
  await h.check('the firm hub and its guide carry the tool\u2019s notice, not the disclaimer the settings saved', async () => {
    await h.goto(`/tools/${TOOL}`)
    const notice = 'This tool assists with identifying and resolving title defects only. All investigations, risk assessments and generated documents must be reviewed by a qualified solicitor before reliance. Generated content does not constitute legal advice.'
    const notes = hub.getByRole('note')
    await notes.filter({ hasText: notice }).first().waitFor()
    await hub.getByRole('tab', { name: 'Guide' }).click()
    await hub.getByRole('heading', { name: 'Firm hub guide' }).waitFor()
    await waitFor(async () => (await notes.filter({ hasText: notice }).count()) === 2, 'the guide\u2019s notice')
    const saved = await notes.filter({ hasText: 'Reviewed by a solicitor before issue.' }).count()
    const found = await axeViolations(page, '[data-testid="tdr-hub"]')
    return { pass: saved === 0 && found.length === 0, detail: `the saved disclaimer shown ${saved} times; ${found.join(' | ')}` }
  })

  await h.check('the firm hub\'s guide is the firm hub guide with its two cards', async () => {
    await h.goto(`/tools/${TOOL}`)
    await hub.getByRole('tab', { name: 'Guide' }).click()
    await hub.getByRole('heading', { name: 'Firm hub guide' }).waitFor()
    await hub.getByText('Practice-wide title defect tracking across all matters.').waitFor()
    await hub.getByText('Create a case from the hub or attach Title Defects Resolver to an existing conveyancing matter. Import context from searches and contract tools, then run auto-detection.').waitFor()
    await hub.getByText('The dashboard and case hub show critical and high-risk defect counts. Review these matters before exchange and completion.').waitFor()
    return true
  })

  await h.check('a case the master opens on the firm hub is filed under the master', async () => {
    await page.getByRole('button', { name: 'Switch profile' }).click()
    await h.signInMaster()
    const master = (await h.invoke('get_current_session')).value
    await h.goto(`/tools/${TOOL}`)
    await hub.getByLabel('Case title').fill('Purchase of Rose Cottage')
    await hub.getByRole('button', { name: 'Start investigation' }).click()
    await page.getByTestId('tdr-workspace').waitFor()
    const id = /\/matters\/([^/?#]+)/.exec(page.url())?.[1]
    const m = id ? (await h.invoke('get_matter', { id })).value : null
    return { pass: m?.profile_id === master.profileId, detail: `filed under ${m?.profile_id}` }
  })

  h.recordPageErrors()
})
