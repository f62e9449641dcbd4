#!/usr/bin/env node
// Browser test of the farm tool on a fresh data folder: with no farm case the
// hub's "Load sample", a template and a title of blanks each say what is
// missing and send nothing, and a case started there is stored trimmed and
// opens; the workspace opens
// saying nothing of saving and its overview links to Investigation and
// Export, with no defects yet counts none critical or high, reads 100%
// ready and says "No defects recorded", names the matter's property under its heading and offers the
// switch for detection on import; the user enters the holding's parcels and sees the validation
// issues, types an entitlement and removes a parcel, types hectares key by
// key ("100.05", "0.05") and finds them stored as typed, works the checklist,
// adds a defect (stored through its own save before the record's, found
// again after a reload, its card saying when it was found as "31 Dec 2026")
// and runs detection over the matter's search findings from the overview
// and from the defects tab (whose toast counts in the plural); a what-if
// run waiving the flood risk counts the rest and heads the saved scenarios, and
// one taking every risk as resolved locks the waiver boxes yet still sends
// the risks ticked before; a failed
// action shows its own text alone; the entitlements card stands titled while
// it is read, and entitlements that cannot be read say so with "Try again"
// and offer nothing to save over them; one source's import leaves the other's button usable, linked
// case data that cannot be read says so rather than that there is none, and a
// record that cannot be read says "Failed to load"; axe
// checks each screen. Each step checks the back end too.
// Ends with `N passed, N failed`.
//
//   TOLLBRAE_BIN=/path/to/tollbrae node e2e/agricultural-farm.mjs
import { axeViolations } from './support/axe.mjs'
import { Harness, waitFor, watchCalls, withAnswerHeld } from './support/harness.mjs'

const h = new Harness('agricultural-farm', { totalLimitMs: 240_000, pageLimitMs: 20_000 })
const TOOL = 'agricultural-farm'

await h.main(async () => {
  const page = await h.open()
  await h.skipFirstRun()
  await h.signInMaster()
  const me = (await h.invoke('get_current_session')).value
  const missing = await h.commandsMissing(['aft_get_detail', 'aft_save_detail', 'aft_save_defect', 'aft_validate_entitlements', 'aft_run_detection'])
  if (missing.length) {
    h.skip('farm transactions', `the back end lacks ${missing.join(', ')}`)
    return
  }
  // The farm tool is off until the firm switches it on.
  const settings = (await h.invoke('get_settings', {})).value
  const on = await h.invoke('save_settings', { settings: { ...settings, tools: { ...settings.tools, enabled: { ...(settings.tools?.enabled ?? {}), [TOOL]: true } } } })
  h.record('the farm tool is switched on', on.ok, on.error ?? '')
  await page.reload()
  await h.signInIfAsked()

  // Before the firm has a farm case the hub's actions that need one say so
  // and send nothing, and a title of blanks starts nothing; a case started
  // there is stored with its words trimmed, under this tool alone, and opens.
  await h.check('with no farm case the hub asks for one first, and a case started there is stored trimmed and opens', async () => {
    const calls = watchCalls(page)
    await h.goto(`/tools/${TOOL}`)
    const hub = page.getByTestId('aft-hub')
    await hub.getByTestId('aft-hub-tile').first().waitFor()
    const wrong = []
    const asks = [
      ['"Load sample"', () => hub.getByRole('button', { name: 'Load sample' }).click(), 'Create a case first, then load sample data.', 'aft_load_sample_data'],
      ['a template', async () => {
        await hub.getByRole('tab', { name: 'Templates' }).click()
        await hub.getByTestId('hub-template-card').first().click()
      }, 'Create a case first to generate from a template.', 'aft_get_detail'],
      ['a title of blanks', async () => {
        await hub.getByRole('tab', { name: 'Cases' }).click()
        await hub.getByLabel('Case title').fill('   ')
        await hub.getByRole('button', { name: 'Start investigation' }).click()
      }, 'Case title is required', 'create_matter'],
    ]
    for (const [what, act, words, command] of asks) {
      const from = calls.sent.length
      await act()
      await h.toast(words).waitFor()
      await calls.settled()
      if (calls.sentSince(command, from).length) wrong.push(`${what} sent ${command}`)
      if (!page.url().includes(`/tools/${TOOL}`)) wrong.push(`${what} left the hub for ${page.url()}`)
      await h.dismissToasts()
    }
    await hub.getByRole('tab', { name: 'Recent documents' }).click()
    await hub.getByText('No recent documents.', { exact: true }).waitFor()
    await hub.getByRole('tab', { name: 'Cases' }).click()
    await hub.getByLabel('Case title').fill('  Purchase of Moyvalley Farm  ')
    await hub.getByLabel('Reference').fill(' AF-2 ')
    await hub.getByLabel('Client').fill('   ')
    await hub.getByRole('button', { name: 'Start investigation' }).click()
    await page.getByTestId('aft-workspace').waitFor()
    const opened = /\/matters\/([^/?#]+)\//.exec(page.url())?.[1]
    const m = opened ? (await h.invoke('get_matter', { id: opened })).value : null
    // The hub asks for this tool alone; the firm's other tools may add themselves.
    const asked = calls.sentOf('create_matter').map((c) => JSON.parse(c.body).input?.tool_ids)
    const filed = m && { title: m.title, reference: m.reference, client_name: m.client_name, matter_type: m.matter_type, tools: asked, owner: m.profile_id === me?.profileId }
    const meant = { title: 'Purchase of Moyvalley Farm', reference: 'AF-2', client_name: null, matter_type: 'residential_purchase', tools: [[TOOL]], owner: true }
    if (JSON.stringify(filed) !== JSON.stringify(meant)) wrong.push(`the case opened is ${JSON.stringify(filed)}`)
    return { pass: wrong.length === 0, detail: wrong.join('; ') }
  })

  const created = await h.invoke('create_matter', {
    input: { title: 'Sale of lands at Kilbride', reference: 'AF-1', client_name: 'Pádraig Ó Murchú', profile_id: me?.profileId, matter_type: 'residential_purchase', tool_ids: [TOOL], primary_tool_id: TOOL },
  })
  h.record('a farm matter exists', created.ok, created.error ?? '')
  const matterId = created.value?.id
  const stored = async () => (await h.invoke('aft_get_detail', { matterId })).value

  const sent = []
  page.on('request', (r) => {
    const m = /\/invoke\/([^?]+)/.exec(r.url())
    if (m) sent.push(decodeURIComponent(m[1]))
  })

  const workspace = page.getByTestId('aft-workspace')
  const tab = (name) => workspace.getByRole('navigation', { name: 'Tool sections' }).getByRole('link', { name, exact: true })
  const axeOn = async (selector) => {
    await page.locator(selector).waitFor()
    const found = await axeViolations(page, selector)
    return { pass: found.length === 0, detail: found.join(' | ') }
  }

  await h.check('the overview opens saying nothing of saving, and its header links to Investigation and Export', async () => {
    await h.goto(`/matters/${matterId}/overview?tool=${TOOL}`)
    const overview = workspace.getByTestId('aft-overview')
    await overview.getByRole('heading', { name: 'Farm Transaction Overview' }).waitFor()
    await h.atRest('the opened workspace to settle')
    const said = await workspace.getByRole('status').allInnerTexts()
    if (said.some((t) => /saved|saving|save failed|unsaved/i.test(t))) throw new Error(`on opening the workspace says: ${said.join(' / ')}`)
    for (const [name, sub] of [['Investigation', 'investigation'], ['Export', 'export']]) {
      const href = await overview.getByRole('link', { name, exact: true }).getAttribute('href')
      if (href !== `#/matters/${matterId}/${sub}?tool=${TOOL}`) throw new Error(`"${name}" goes to ${href}`)
    }
    await overview.getByRole('link', { name: 'Export', exact: true }).click()
    await page.waitForURL((u) => u.hash === `#/matters/${matterId}/export?tool=${TOOL}`)
    await workspace.getByRole('link', { name: 'Export', exact: true }).and(page.locator('[aria-current="page"]')).waitFor()
    return true
  })

  // Nothing found yet: nothing critical or high, fully ready, and no ring
  // drawn for no defects.
  await h.check('with no defects the overview counts none critical or high, is 100% ready and says "No defects recorded"', async () => {
    await h.goto(`/matters/${matterId}/overview?tool=${TOOL}`)
    const overview = workspace.getByTestId('aft-overview')
    const tiles = overview.getByTestId('aft-tile')
    await tiles.first().waitFor()
    const want = 'Open defects 0 | Critical / High 0 | Investigation progress 0% | Readiness 100%'
    await waitFor(async () => (await tiles.allInnerTexts()).map((t) => t.replace(/\s+/g, ' ').trim()).join(' | ') === want, `the tiles to read ${want}`)
    // The card titled "Defects by risk level" is the one that says so.
    await overview.locator('div').filter({ has: page.getByText('Defects by risk level', { exact: true }) }).filter({ has: page.getByText('No defects recorded', { exact: true }) }).last().waitFor()
    const total = await overview.getByText('defects', { exact: true }).count()
    return { pass: total === 0, detail: `a ring centre drawn ${total} times` }
  })

  await h.check("the overview names the matter's property under its heading and its switch turns detection on import off and on", async () => {
    await h.goto(`/matters/${matterId}/overview?tool=${TOOL}`)
    const overview = workspace.getByTestId('aft-overview')
    await overview.getByText('No property address', { exact: true }).waitFor()
    const m = (await h.invoke('get_matter', { id: matterId })).value
    const placed = await h.invoke('update_matter', { input: { id: matterId, case_profile: { ...m.case_profile, property_address: 'Kilbride, Co. Wicklow', folios: ['WW1234F', 'WW5678F'] } } })
    if (!placed.ok) throw new Error(placed.error)
    await page.reload()
    await h.signInIfAsked()
    await overview.getByText('Kilbride, Co. Wicklow · WW1234F, WW5678F', { exact: true }).waitFor()
    const toggle = overview.getByRole('switch', { name: 'Auto-detect on import' })
    await toggle.and(page.locator('[aria-checked="true"]')).waitFor()
    const stored = async () => (await h.invoke('aft_get_settings', {})).value?.auto_detect_enabled
    await toggle.click()
    await waitFor(async () => (await stored()) === false, 'the switch to store detection as off')
    await toggle.and(page.locator('[aria-checked="false"]')).waitFor()
    await toggle.click()
    await waitFor(async () => (await stored()) === true, 'the switch to store detection as on again')
    return true
  })

  await h.check('parcels entered on the overview show the validation issues', async () => {
    await h.goto(`/matters/${matterId}/overview?tool=${TOOL}`)
    const panel = workspace.getByTestId('aft-entitlements')
    await panel.getByLabel('Declared hectares').fill('100')
    await panel.getByLabel('Nitrates zone').fill('Band 2')
    for (const [id, ha] of [['P-0001', '60.26'], ['P-0002', '40.25']]) {
      await panel.getByRole('button', { name: 'Add parcel' }).click()
      const row = panel.getByTestId('aft-parcel').last()
      await row.getByPlaceholder('Parcel ID').fill(id)
      await row.getByPlaceholder('Hectares').fill(ha)
    }
    await panel.getByLabel('LPIS total (computed)').and(page.locator('[value="100.51"]')).waitFor()
    await panel.getByRole('button', { name: 'Validate LPIS / BISS' }).click()
    await h.toast('1 validation issue(s) found').waitFor()
    const box = panel.getByTestId('aft-validation')
    await box.getByText('Validation — LPIS 100.51 ha · BISS 0.00 ha · variance 0.51 ha').waitFor()
    await box.getByTestId('aft-issue').filter({ hasText: 'Declared hectares (100.00 ha) differ from LPIS parcel total (100.51 ha) by 0.51 ha.' }).waitFor()
    const e = (await h.invoke('aft_get_entitlements', { matterId })).value
    return { pass: e?.lpis_parcels?.length === 2 && e.lpis_parcels[1].parcel_id === 'P-0002', detail: JSON.stringify(e) }
  })

  await h.check('the overview has no accessibility failures', () => axeOn('[data-testid="aft-overview"]'))

  await h.check('an entitlement and a parcel\u2019s land use are saved as typed, and a removed parcel is gone', async () => {
    const panel = workspace.getByTestId('aft-entitlements')
    await panel.getByRole('button', { name: 'Add entitlement' }).click()
    await panel.getByLabel('Entitlement reference of entitlement 1').fill('BISS-77')
    await panel.getByLabel('Hectares claimed of entitlement 1').fill('12.5')
    await panel.getByLabel('Land use of parcel 1').fill('Grassland')
    await panel.getByRole('button', { name: 'Remove parcel 2' }).click()
    await panel.getByRole('button', { name: 'Remove parcel 2' }).waitFor({ state: 'detached' })
    await panel.getByRole('button', { name: 'Save entitlements' }).click()
    await h.toast('Entitlements saved').waitFor()
    // The record's own autosave carries the entitlements too: one sent with
    // the validated ones just before this save may land after it, and is
    // followed by another with these. The check reads once both are done.
    await workspace.getByText('All changes saved').waitFor()
    const e = (await h.invoke('aft_get_entitlements', { matterId })).value
    const [parcel] = e?.lpis_parcels ?? []
    const [claim] = e?.bps_entitlements ?? []
    const pass = e?.lpis_parcels.length === 1 && parcel.parcel_id === 'P-0001' && parcel.land_use === 'Grassland' && parcel.hectares === 60.26
      && e.bps_entitlements.length === 1 && claim.payment_id === 'BISS-77' && claim.scheme_year === '2026' && claim.hectares_claimed === 12.5
    return { pass, detail: JSON.stringify(e) }
  })

  await h.check('hectares typed key by key are kept as typed, through a 0 or a trailing 0 on the way', async () => {
    const panel = workspace.getByTestId('aft-entitlements')
    const typed = [
      [panel.getByLabel('Declared hectares'), '100.05'],
      [panel.getByLabel('Folio hectares'), '0.05'],
      [panel.getByLabel('Hectares of parcel 1'), '60.205'],
      [panel.getByLabel('Hectares claimed of entitlement 1'), '12.05'],
    ]
    for (const [box, figure] of typed) {
      await box.fill('')
      await box.pressSequentially(figure)
    }
    const shown = await Promise.all(typed.map(([box]) => box.inputValue()))
    await panel.getByRole('button', { name: 'Save entitlements' }).click()
    await h.toast('Entitlements saved').waitFor()
    await workspace.getByText('All changes saved').waitFor()
    const e = (await h.invoke('aft_get_entitlements', { matterId })).value
    const kept = [e?.total_hectares_declared, e?.total_hectares_folio, e?.lpis_parcels?.[0]?.hectares, e?.bps_entitlements?.[0]?.hectares_claimed]
    const pass = kept.join('|') === '100.05|0.05|60.205|12.05' && shown.join('|') === typed.map(([, f]) => f).join('|')
    return { pass, detail: `shown ${shown.join('|')}; stored ${kept.join('|')}` }
  })

  await h.check('working the checklist saves the item and counts it', async () => {
    await tab('Investigation').click()
    const list = workspace.getByTestId('aft-investigation')
    await list.getByText('0 of 41 items complete').waitFor()
    await list.getByLabel('Status of Root of title deed chain').selectOption('complete')
    await list.getByText('1 of 41 items complete').waitFor()
    await workspace.getByText('All changes saved').waitFor()
    const item = (await stored()).investigation_items.find((i) => i.item_key === 'root_deed_chain')
    return { pass: item?.status === 'clear', detail: JSON.stringify(item) }
  })

  await h.check('the investigation tab has no accessibility failures', () => axeOn('[data-testid="aft-investigation"]'))

  await h.check('a defect added is stored through its own save first and found after a reload', async () => {
    await tab('Defects').click()
    const register = workspace.getByTestId('aft-defects')
    sent.length = 0
    await register.getByRole('button', { name: 'Add defect' }).click()
    const detailPanel = workspace.getByTestId('aft-defect-detail')
    await detailPanel.getByLabel('Title').fill('Access lane not in folio')
    await detailPanel.getByLabel('Risk level').selectOption('high')
    await workspace.getByText('All changes saved').waitFor()
    const order = sent.filter((n) => n === 'aft_save_defect' || n === 'aft_save_detail')
    if (order[0] !== 'aft_save_defect' || !order.includes('aft_save_detail') || order.indexOf('aft_save_defect') > order.indexOf('aft_save_detail'))
      throw new Error(`saves went out as ${order.join(', ')}`)
    await page.reload()
    await h.signInIfAsked()
    const card = workspace.getByTestId('aft-defect').filter({ hasText: 'Access lane not in folio' })
    await card.waitFor()
    await card.getByText('High').waitFor()
    const d = (await stored()).defects.find((x) => x.title === 'Access lane not in folio')
    return { pass: d?.risk_level === 'high', detail: JSON.stringify(d) }
  })

  await h.check('the defects tab has no accessibility failures', async () => {
    await workspace.getByTestId('aft-defect').first().click()
    await workspace.getByTestId('aft-defect-detail').waitFor()
    return axeOn('[data-testid="aft-defects"]')
  })

  await h.check('detection raises the defects the matter\u2019s searches found', async () => {
    const up = await h.invoke('upsert_tool_data', { input: { matter_id: matterId, tool_id: 'searches-due-diligence',
      data_json: JSON.stringify({ findings: [{ id: 'f1', search_key: 'flood_risk', title: 'Flood map', description: 'Fluvial flood zone A', risk: 'red', status: 'open' }] }) } })
    if (!up.ok) throw new Error(up.error)
    await tab('Overview').click()
    await workspace.getByRole('button', { name: 'Auto-detect farm risks' }).click()
    await h.toast('Detected 1 defect').waitFor()
    await workspace.getByTestId('aft-tile').filter({ hasText: 'Open defects' }).getByText('2', { exact: true }).waitFor()
    await tab('Defects').click()
    await workspace.getByTestId('aft-defect').filter({ hasText: 'Flood risk' }).waitFor()
    const keys = (await stored()).defects.map((d) => d.defect_key)
    return { pass: keys.includes('defect_flood_risk'), detail: keys.join(', ') }
  })

  await h.check('detection from the defects tab counts what it found in the plural, one defect as "1 defects"', async () => {
    const up = await h.invoke('upsert_tool_data', { input: { matter_id: matterId, tool_id: 'searches-due-diligence',
      data_json: JSON.stringify({ findings: [
        { id: 'f1', search_key: 'flood_risk', title: 'Flood map', description: 'Fluvial flood zone A', risk: 'red', status: 'open' },
        { id: 'f2', search_key: 'environmental_search', title: 'EPA register', description: 'Former sheep dip on the yard', risk: 'red', status: 'open' },
      ] }) } })
    if (!up.ok) throw new Error(up.error)
    await h.dismissToasts()
    await tab('Defects').click()
    await workspace.getByTestId('aft-defects').getByRole('button', { name: 'Auto-detect', exact: true }).click()
    await h.toast('Detected 1 defects').waitFor()
    await workspace.getByTestId('aft-defect').filter({ hasText: 'Environmental contamination' }).waitFor()
    return true
  })

  await h.check('a what-if run counts what its waiver leaves open, names each risk by its label, and heads the saved scenarios', async () => {
    await tab('Scenarios').click()
    const tabPage = workspace.getByTestId('aft-scenarios')
    const open = (await stored()).defects.filter((d) => d.status !== 'resolved' && d.status !== 'waived')
    const kept = open.filter((d) => d.defect_key !== 'defect_flood_risk')
    const runAs = async (label, waive) => {
      await tabPage.getByLabel('Scenario label').fill(label)
      for (const title of waive) await tabPage.getByRole('checkbox', { name: title }).check()
      await tabPage.getByRole('button', { name: 'Run scenario' }).click()
      await tabPage.getByTestId('aft-scenario-result').filter({ hasText: label }).waitFor()
    }
    await runAs('Everything open', [])
    await runAs('Flood waived', ['Flood risk'])
    const result = tabPage.getByTestId('aft-scenario-result')
    const summary = `${kept.length} open defects, ${kept.filter((d) => d.risk_level === 'critical').length} critical after scenario adjustments`
    await result.getByText(summary, { exact: true }).waitFor()
    await result.getByText('Address Access lane not in folio [High]: requires resolution', { exact: true }).waitFor()
    if (await result.getByText(/Flood risk \[/).count()) throw new Error('the waived flood risk is still listed as an action')
    const rows = tabPage.getByTestId('aft-saved-scenario')
    await waitFor(async () => (await rows.count()) === 2, 'both scenarios to be listed')
    const first = await rows.first().innerText()
    const saved = (await h.invoke('aft_list_scenarios', { matterId })).value ?? []
    const pass = first.includes('Flood waived') && first.includes(summary) && saved[0]?.label === 'Flood waived'
    return { pass, detail: `first row "${first}"; stored ${saved.map((x) => x.label).join(', ')}` }
  })

  await h.check('with every risk taken as resolved the waiver boxes are locked, and the risks ticked before are still sent', async () => {
    const tabPage = workspace.getByTestId('aft-scenarios')
    const flood = tabPage.getByRole('checkbox', { name: 'Flood risk' })
    if (!(await flood.isChecked())) await flood.check()
    await tabPage.getByRole('checkbox', { name: 'Simulate all farm risks resolved' }).check()
    await waitFor(async () => await flood.isDisabled(), 'the waiver boxes to be locked')
    await tabPage.getByLabel('Scenario label').fill('All resolved')
    await tabPage.getByRole('button', { name: 'Run scenario' }).click()
    await tabPage.getByTestId('aft-scenario-result').filter({ hasText: 'All resolved' }).getByText('Completion viable', { exact: true }).waitFor()
    const saved = ((await h.invoke('aft_list_scenarios', { matterId })).value ?? []).find((x) => x.label === 'All resolved')
    const input = saved ? JSON.parse(saved.input_json) : null
    const pass = (await flood.isChecked()) && input?.simulate_all_resolved === true && JSON.stringify(input?.waive_defect_keys) === '["defect_flood_risk"]'
    return { pass, detail: `stored ${saved?.input_json}` }
  })

  await h.check("a failed farm action, the record's autosave among them, shows its own text alone, never the back end's reason", async () => {
    const actions = [
      ['aft_save_entitlements', () => workspace.getByTestId('aft-entitlements').getByRole('button', { name: 'Save entitlements' }).click(), 'Save failed'],
      ['aft_run_detection', () => workspace.getByRole('button', { name: 'Auto-detect farm risks' }).click(), 'Detection failed'],
      ['aft_save_detail', () => workspace.locator('#aft-notes').fill('Held back by a refused save'), 'Save failed'],
    ]
    await tab('Overview').click()
    for (const [command, act, text] of actions) await h.expectOwnWordsOnFailure(command, act, text)
    await workspace.getByRole('status').getByText('Save failed', { exact: true }).waitFor()
    return true
  })

  await h.check('a defect\u2019s card says when it was found with the month shortened', async () => {
    await tab('Defects').click()
    const card = workspace.getByTestId('aft-defect').filter({ hasText: 'Access lane not in folio' })
    const line = card.getByText(/^Source: /)
    const shown = await line.innerText()
    const d = (await stored()).defects.find((x) => x.title === 'Access lane not in folio')
    const day = await page.evaluate((at) => { const t = new Date(at); return [t.getDate(), t.getMonth(), t.getFullYear()] }, d.created_at)
    const month = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sept', 'Oct', 'Nov', 'Dec'][day[1]]
    const want = `Source: Manual \u00b7 Detected ${String(day[0]).padStart(2, '0')} ${month} ${day[2]}`
    return { pass: shown === want, detail: `${shown} (wanted ${want})` }
  })

  await h.check('while the entitlements are read their card stands titled, saying "Loading…"', async () => {
    return withAnswerHeld(page, 'aft_get_entitlements', async ({ asked, release }) => {
      await tab('Defects').click()
      await workspace.getByTestId('aft-defects').waitFor()
      await tab('Overview').click()
      await waitFor(() => asked() === 1, 'the overview to ask for the entitlements')
      const card = workspace.getByTestId('aft-entitlements')
      await card.getByText('LPIS / BISS entitlements', { exact: true }).waitFor()
      await card.getByText('Loading\u2026', { exact: true }).waitFor()
      await release()
      await card.getByLabel('Declared hectares').waitFor()
      return true
    })
  })

  await h.check('entitlements that cannot be read are said so with "Try again" and no empty record to save over them; "Try again" shows them', async () => {
    const before = (await h.invoke('aft_get_entitlements', { matterId })).value
    let failures = 0
    await page.route('**/invoke/aft_get_entitlements', (r) => {
      if (failures++ === 0) return r.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify('Database error: disk I/O error') })
      return r.continue()
    })
    try {
      await tab('Defects').click()
      await workspace.getByTestId('aft-defects').waitFor()
      await tab('Overview').click()
      const card = workspace.getByTestId('aft-entitlements')
      const unread = card.getByTestId('aft-entitlements-unread')
      await unread.waitFor()
      const said = (await unread.getByRole('alert').innerText()).trim()
      const buttons = await card.getByRole('button').allInnerTexts()
      await unread.getByRole('button', { name: 'Try again' }).click()
      await card.getByRole('button', { name: 'Save entitlements' }).waitFor()
      const declared = await card.getByLabel('Declared hectares').inputValue()
      const after = (await h.invoke('aft_get_entitlements', { matterId })).value
      const kept = JSON.stringify(after) === JSON.stringify(before)
      const want = before.total_hectares_declared ? String(before.total_hectares_declared) : ''
      return {
        pass: said === 'The entitlements could not be read' && buttons.join('|') === 'Try again' && declared === want && kept,
        detail: `says ${JSON.stringify(said)}, buttons ${JSON.stringify(buttons)}, declared after "Try again" ${JSON.stringify(declared)} (stored ${want}), stored record kept ${kept}`,
      }
    } finally {
      await page.unroute('**/invoke/aft_get_entitlements')
    }
  })

  await h.check('while one source is imported from, the other source\u2019s import button stays usable', async () => {
    const entry = (source_tool) => ({ source_tool, client_name: null, reference: 'AF-1', property_address: 'Kilbride, Co. Wicklow', property_type: null, tenure: null,
      county: null, folios: ['WW1234F'], buyers: [], sellers: [], completion_date: null, findings: [], checklist_items: [] })
    const held = []
    await page.route('**/invoke/aft_get_matter_context', (r) => r.fulfill({ status: 200, contentType: 'application/json',
      body: JSON.stringify([entry('contract-for-sale'), entry('searches-due-diligence')]) }))
    await page.route('**/invoke/aft_apply_context', (r) => held.push(r))
    try {
      await page.reload()
      await h.signInIfAsked()
      await h.goto(`/matters/${matterId}/overview?tool=${TOOL}`)
      const cards = workspace.getByTestId('aft-context-entry')
      await cards.getByRole('button', { name: 'Import from Contract for Sale' }).click()
      await waitFor(() => held.length === 1, 'the import to be asked for')
      await cards.getByRole('button', { name: 'Importing\u2026' }).and(page.locator(':disabled')).waitFor()
      const other = cards.getByRole('button', { name: 'Import from Searches & Due Diligence' })
      await other.waitFor()
      const enabled = await other.isEnabled()
      await h.dismissToasts()
      await held.shift().fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify('The matter is held by an import that is still running.') })
      await h.toast('Import failed').waitFor()
      return { pass: enabled, detail: `the other source's button enabled: ${enabled}` }
    } finally {
      await page.unroute('**/invoke/aft_get_matter_context')
      await page.unroute('**/invoke/aft_apply_context')
      for (const r of held.splice(0)) await r.continue().catch(() => {})
    }
  })

  await h.check('linked case data that cannot be read says so, never that there is none', async () => {
    const reason = 'Database error: disk I/O error'
    await page.route('**/invoke/aft_get_matter_context', (r) => r.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify(reason) }))
    try {
      await page.reload()
      await h.signInIfAsked()
      await h.goto(`/matters/${matterId}/overview?tool=${TOOL}`)
      const unread = workspace.getByTestId('aft-context-unread')
      await unread.waitFor()
      const said = (await unread.innerText()).trim()
      const none = await workspace.getByText('No linked case data available', { exact: false }).count()
      return { pass: said === 'Linked case data could not be read.' && none === 0, detail: `says ${JSON.stringify(said)}, "no linked case data" shown ${none}` }
    } finally {
      await page.unroute('**/invoke/aft_get_matter_context')
    }
  })

  await h.check('a farm record that cannot be read says "Failed to load" in red, not the back end\u2019s words, with no tabs, and no blank record stands in for it', async () => {
    const reason = 'A saved record could not be read: missing field `defects` at line 1 column 2'
    await page.route('**/invoke/aft_get_detail', (route) => route.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify(reason) }))
    try {
      await page.reload()
      await h.signInIfAsked()
      const alert = workspace.getByRole('alert').filter({ hasText: 'Failed to load' })
      await alert.waitFor()
      const said = (await alert.innerText()).trim()
      const red = await alert.evaluate((el) => el.classList.contains('text-destructive'))
      const overviewShown = await workspace.getByTestId('aft-overview').count()
      const tabsShown = await workspace.getByRole('navigation', { name: 'Tool sections' }).count()
      return { pass: said === 'Failed to load' && red && overviewShown === 0 && tabsShown === 0, detail: `says ${JSON.stringify(said)}, red ${red}, overview drawn ${overviewShown}, tabs shown ${tabsShown}` }
    } finally {
      await page.unroute('**/invoke/aft_get_detail')
      await page.reload()
      await h.signInIfAsked()
    }
  })
})
