#!/usr/bin/env node
// The matter hub of a residential purchase on a fresh data folder: the
// completion tab (a stage set by hand and read again when the tab reopens, a
// dashboard that cannot be read, a funds check unticked and ticked again with
// the statement's suggestion note, the certificate-of-title checklist, the
// checklist PDF and the lender pack, the target line on the day and after
// it), and the overview's shared-facts panels (the nine core autofill values
// and "Apply hub to tools", values that cannot be read, the drift badge with
// one and two mismatches, a failed drift check and a refused "Apply hub
// values", the dashed mirror card of a matter never synced). Each step checks
// what the page shows against what the back end holds; axe runs on each
// screen, and screenshots at 1280x800 and phone width go to a temporary
// folder. Ends with `N passed, N failed`.
//
//   TOLLBRAE_BIN=/path/to/tollbrae node e2e/completion-hub.mjs
import { axeViolations } from './support/axe.mjs'
import { downloadsOf, sameAsWritten } from './support/downloads.mjs'
import { focusIsVisible, Harness, userDay, waitFor } from './support/harness.mjs'

const h = new Harness('completion-hub', { totalLimitMs: 240_000, pageLimitMs: 20_000 })

await h.main(async () => {
  const page = await h.open()
  await h.skipFirstRun()
  await h.signInMaster()
  const call = async (command, args) => {
    const r = await h.invoke(command, args)
    if (!r.ok) throw new Error(`${command}: ${r.error}`)
    return r.value
  }
  const axe = async (selector) => {
    const failures = await axeViolations(page, selector)
    if (failures.length) throw new Error(failures.join(' | '))
  }

  const matter = await call('create_matter', { input: {
    title: '12 Main Street purchase', client_name: 'Aoife Murphy', profile_id: 'profile-master', matter_type: 'residential_purchase',
    tool_ids: ['closing-statement'], primary_tool_id: 'closing-statement',
  } })
  const id = matter.id
  await call('update_matter', { input: { id, case_profile: { property_address: '12 Main St', purchase_price: 350000, folios: [] }, key_dates: { completion: userDay(0) } } })
  // The closing statement exists (the spine reads it as funds in prospect) and
  // names another address than the hub: one mismatch.
  const cs = await call('cs_get_detail', { matterId: id })
  cs.meta = { ...cs.meta, property_address: '14 Main St' }
  await call('cs_save_detail', { detail: cs })
  const dashboard = () => call('completion_get_dashboard', { matterId: id })
  const tab = page.getByTestId('completion-dashboard')

  await h.check('the completion tab opens with its cards, the target line on the day and passes axe', async () => {
    await h.goto(`/matters/${id}?tab=completion`)
    await tab.waitFor()
    // The tab reads "Completion" after its icon.
    const strip = page.getByRole('tab', { name: 'Completion' })
    if ((await strip.getByTestId('completion-tab-icon').count()) !== 1) throw new Error('the Completion tab has no icon')
    for (const title of ['Closing packs', 'Completion stages', 'Funds control', 'Certificate of title', 'Quick tool links']) {
      await tab.getByRole('heading', { name: title }).waitFor()
    }
    const target = (await tab.getByTestId('completion-target').innerText()).trim()
    const [y, m, d] = userDay(0).split('-')
    if (target !== `Target: ${d}/${m}/${y} · 0 days to completion`) throw new Error(`target "${target}"`)
    if ((await tab.getByTestId('completion-stage').count()) !== 11) throw new Error('not eleven stages')
    const quick = await tab.getByRole('link').allInnerTexts()
    if (quick.some((t) => /uvovodu|dodorer/i.test(t))) throw new Error(`placeholder word in ${quick.join(', ')}`)
    await axe('[data-testid="completion-dashboard"]')
    await h.shot('completion-1280x800')
    return true
  })

  await h.check('a stage set by hand is stored and shows its pill and the automatic status beside it', async () => {
    const select = tab.getByLabel('Status of Contract')
    await select.selectOption('red')
    const row = tab.getByTestId('completion-stage').filter({ hasText: 'Contract' }).first()
    await row.getByText('Red', { exact: true }).first().waitFor()
    await row.getByText(/\(auto: /).waitFor()
    const stage = (await dashboard()).stages.find((s) => s.stage_key === 'contract')
    if (stage.status !== 'red') throw new Error(`stored ${JSON.stringify(stage)}`)
    return true
  })

  await h.check('the tab opened again shows the dashboard as stored since, not the copy read before', async () => {
    const row = tab.getByTestId('completion-stage').filter({ hasText: 'Contract' }).first()
    const reopen = async (status, pill) => {
      // Another window (or the tools themselves) moves the stage meanwhile.
      await call('completion_set_stage', { input: { matter_id: id, stage_key: 'contract', status } })
      await h.goto(`/matters/${id}?tab=overview`)
      await page.getByTestId('hub-drift-panel').waitFor()
      await h.goto(`/matters/${id}?tab=completion`)
      await row.getByText(pill, { exact: true }).first().waitFor()
    }
    await reopen('amber', 'Amber')
    await reopen('red', 'Red')
    return true
  })

  await h.check('a completion tab that cannot be read says why with "Try again", and "Try again" shows it', async () => {
    const reason = 'Database error: disk I/O error'
    const unread = page.getByTestId('completion-unavailable')
    await page.route('**/invoke/completion_get_dashboard', (route) => route.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify(reason) }))
    try {
      await h.goto(`/matters/${id}?tab=overview`)
      await page.getByTestId('hub-drift-panel').waitFor()
      await h.goto(`/matters/${id}?tab=completion`)
      await unread.getByRole('alert').filter({ hasText: `The completion dashboard could not be read: ${reason}` }).waitFor()
      if (await tab.count()) throw new Error('the dashboard read before still shows under the failure')
      await axe('[data-testid="completion-unavailable"]')
    } finally {
      await page.unroute('**/invoke/completion_get_dashboard')
    }
    await unread.getByRole('button', { name: 'Try again' }).click()
    await tab.getByTestId('completion-stage').filter({ hasText: 'Contract' }).first().getByText('Red', { exact: true }).first().waitFor()
    if (await unread.count()) throw new Error('the failure still shows once the dashboard is read')
    return true
  })

  await h.check('a suggested funds check unticked keeps "Suggested by ledger"; ticked, the note goes', async () => {
    const check = tab.getByTestId('funds-check').filter({ hasText: 'Purchase money received' })
    const box = check.getByRole('checkbox')
    await waitFor(async () => (await check.getByText('Suggested by ledger').count()) === 1, 'the suggestion note before any answer')
    // The box follows the back end's answer, so the click is not expected to flip it at once.
    await box.click()
    await waitFor(async () => !(await box.isChecked()), 'the box to be unticked')
    await check.getByText('Suggested by ledger').waitFor()
    let stored = (await dashboard()).funds_checks.find((f) => f.check_key === 'purchase_money_received')
    if (stored.met !== false || stored.auto_met !== true) throw new Error(`after untick ${JSON.stringify(stored)}`)
    await box.click()
    await waitFor(() => box.isChecked(), 'the box to be ticked')
    await check.getByText('Suggested by ledger').waitFor({ state: 'detached' })
    stored = (await dashboard()).funds_checks.find((f) => f.check_key === 'purchase_money_received')
    if (stored.met !== true || stored.user_set !== true) throw new Error(`after tick ${JSON.stringify(stored)}`)
    return true
  })

  await h.check('checklist items tick and are stored', async () => {
    for (const label of ['Title investigation complete', 'Planning / BER satisfactory']) {
      const item = tab.getByTestId('cot-item').filter({ hasText: label }).getByRole('checkbox')
      await item.click()
      await waitFor(() => item.isChecked(), `${label} ticked`)
    }
    const done = (await dashboard()).cot_items.filter((i) => i.completed).map((i) => i.item_key).sort()
    if (JSON.stringify(done) !== JSON.stringify(['planning_ber', 'title_investigation'])) throw new Error(`stored ${done}`)
    return true
  })

  await h.check('"CoT PDF" and "Build lender ZIP" download what they wrote, named by the matter and toasted by name', async () => {
    // Named by the matter's reference, never its id.
    const reference = (await h.invoke('get_matter', { id })).value.reference.replace(/[/\\:]/g, '_')
    const [cot] = sameAsWritten(await downloadsOf(page, 'cot_export', () => tab.getByRole('button', { name: 'CoT PDF' }).click()), 'the CoT PDF')
    if (cot !== `certificate_of_title_${reference}.pdf`) throw new Error(`the checklist is ${cot}`)
    await h.toast(`CoT checklist saved to ${cot}`).waitFor()
    await tab.getByLabel('Lender panel').selectOption('boi')
    const [pack] = sameAsWritten(await downloadsOf(page, 'lender_pack_build', () => tab.getByRole('button', { name: 'Build lender ZIP' }).click()), 'the lender pack')
    if (pack !== `lender_pack_boi_${reference}.zip`) throw new Error(`the pack is ${pack}`)
    await h.toast(`Lender pack saved to ${pack}`).waitFor()
    return { pass: true, detail: `${cot}, ${pack}` }
  })

  await h.check('"Prepare client pack" in the closing packs card builds the client\'s ZIP', async () => {
    const card = tab.getByTestId('closing-packs')
    await card.getByRole('button', { name: 'Prepare client pack' }).click()
    const ready = h.toast('Client pack ready')
    await ready.waitFor()
    const text = await ready.innerText()
    await card.getByText(/^Last built /).waitFor()
    if (!/client_pack_.*\.zip/.test(text)) throw new Error(`client pack toast "${text}"`)
    return true
  })

  await h.check('the target line reads "3 days past target" once the date has gone by', async () => {
    await call('update_matter', { input: { id, key_dates: { completion: userDay(-3) } } })
    await page.reload()
    await tab.waitFor()
    const target = await tab.getByTestId('completion-target').innerText()
    // Back to the day the closing statement holds, so the drift below is the address alone.
    await call('update_matter', { input: { id, key_dates: { completion: userDay(0) } } })
    if (!target.trim().endsWith('· 3 days past target')) throw new Error(`target "${target}"`)
    return true
  })

  await h.check('a failed action says its own words with the back end\'s reason beneath', async () => {
    // A refusal as the back end sends one (a plain JSON string with the reason).
    const reason = 'Validation error: the lender pack needs a document'
    await page.route('**/invoke/lender_pack_build', (route) => route.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify(reason) }))
    try {
      await tab.getByRole('button', { name: 'Build lender ZIP' }).click()
      // The refusal's kind is no part of what the user reads.
      const shown = await h.toastWords('the lender pack needs a document')
      if (shown.title !== 'Lender pack failed' || shown.description !== 'the lender pack needs a document') throw new Error(`the toast reads ${JSON.stringify(shown)}`)
    } finally {
      await page.unroute('**/invoke/lender_pack_build')
    }
    return true
  })

  await h.check('a linked matter shows under "Chain matters" with its green stages and opens on its completion tab', async () => {
    const sale = await call('create_matter', { input: { title: 'Sale of 3 Elm Road', reference: 'QB/9', client_name: 'Aoife Murphy', profile_id: 'profile-master', matter_type: 'residential_sale', tool_ids: [] } })
    await call('create_matter_link', { input: { matter_id: id, linked_matter_id: sale.id, link_type: 'related' } })
    await call('completion_get_dashboard', { matterId: sale.id })
    await page.reload()
    await tab.waitFor()
    await tab.getByRole('heading', { name: 'Chain matters' }).waitFor()
    const row = tab.getByRole('link', { name: /^QB\/9 · related/ })
    const text = (await row.innerText()).replace(/\s+/g, ' ').trim()
    if (!/^QB\/9 · related \d+\/11 green$/.test(text)) throw new Error(`row "${text}"`)
    const green = (await call('completion_get_dashboard', { matterId: sale.id })).stages.filter((st) => st.status === 'green').length
    if (!text.includes(` ${green}/11 green`)) throw new Error(`row "${text}", the sale has ${green} green`)
    await row.click()
    await page.waitForURL(new RegExp(`#/matters/${sale.id}\\?tab=completion`))
    await page.getByTestId('completion-dashboard').waitFor()
    await h.goto(`/matters/${id}?tab=completion`)
    await tab.waitFor()
    return true
  })

  await h.check('the completion tab works from the keyboard with visible focus', async () => {
    const select = tab.getByLabel('Status of Searches')
    await select.focus()
    if (!(await focusIsVisible(page))) throw new Error('the stage select shows no focus mark')
    await page.keyboard.press('Tab')
    await page.keyboard.press('Tab')
    if (!(await focusIsVisible(page))) throw new Error('the next control shows no focus mark')
    return true
  })

  const autofill = page.getByTestId('hub-autofill-panel')
  const drift = page.getByTestId('hub-drift-panel')

  await h.check('the overview shows the nine core values, one mismatch and the dashed mirror card, and passes axe', async () => {
    await h.goto(`/matters/${id}?tab=overview`)
    await autofill.waitFor()
    const keys = await autofill.locator('dt').allInnerTexts()
    // The nine core fields by their labels, never their keys.
    const want = ['Matter reference', 'Client name', 'Property address', 'Purchase price', 'Completion date', 'Firm name', 'Solicitor name', 'Vendor name', 'Folio number']
    if (JSON.stringify(keys) !== JSON.stringify(want)) throw new Error(`keys ${keys}`)
    await autofill.getByText(/fields in catalog$/).waitFor()
    await drift.getByTestId('drift-count').filter({ hasText: /^1 mismatch$/ }).waitFor()
    await drift.getByText('Tool: 14 Main St').waitFor()
    const price = (await autofill.locator('div', { has: page.locator('dt', { hasText: /^Purchase price$/ }) }).last().locator('dd').innerText()).trim()
    if (price !== '€350,000.00') throw new Error(`price shown as "${price}"`)
    const mirror = page.getByTestId('mirror-panel-none')
    await mirror.getByRole('heading', { name: 'OneDrive mirror' }).waitFor()
    if (!(await mirror.evaluate((e) => getComputedStyle(e).borderStyle === 'dashed'))) throw new Error('the mirror card is not dashed')
    await axe('[data-testid="hub-autofill-panel"]')
    await axe('[data-testid="hub-drift-panel"]')
    await axe('[data-testid="mirror-panel-none"]')
    await h.shot('overview-1280x800')
    return true
  })

  await h.check('a second mismatch reads "2 mismatches"', async () => {
    const d = await call('cs_get_detail', { matterId: id })
    d.purchase = { ...d.purchase, price: 351000 }
    await call('cs_save_detail', { detail: d })
    await drift.getByRole('button', { name: 'Check drift again' }).click()
    await drift.getByTestId('drift-count').filter({ hasText: /^2 mismatches$/ }).waitFor()
    return true
  })

  await h.check('a drift check that fails says why and shows no report, and checking again shows it back', async () => {
    const reason = 'Database error: disk I/O error'
    await page.route('**/invoke/matter_get_autofill_drift', (route) => route.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify(reason) }))
    try {
      await drift.getByRole('button', { name: 'Check drift again' }).click()
      await drift.getByRole('alert').filter({ hasText: `Drift could not be checked: ${reason}` }).waitFor()
      if (await drift.getByTestId('drift-count').count()) throw new Error('the last report still shows under the failure')
      if (await drift.getByText('No drift detected').count()) throw new Error('a failed check reads as no drift')
      await axe('[data-testid="hub-drift-panel"]')
    } finally {
      await page.unroute('**/invoke/matter_get_autofill_drift')
    }
    await drift.getByRole('button', { name: 'Check drift again' }).click()
    await drift.getByTestId('drift-count').filter({ hasText: /^2 mismatches$/ }).waitFor()
    if (await drift.getByRole('alert').count()) throw new Error('the failure still shows after a good check')
    return true
  })

  await h.check('autofill values that cannot be read say why, never "0/9 core keys set", and "Try again" shows them', async () => {
    const reason = 'Database error: disk I/O error'
    const unread = autofill.getByTestId('hub-autofill-unread')
    await page.route('**/invoke/ft_list_available_fields', (route) => route.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify(reason) }))
    try {
      await autofill.getByRole('button', { name: 'Refresh autofill values' }).click()
      await unread.getByRole('alert').filter({ hasText: `The autofill values could not be read: ${reason}` }).waitFor()
      const said = await autofill.innerText()
      if (/core keys set|fields in catalog/.test(said)) throw new Error(`counts shown for a failed read: ${said}`)
      if (await autofill.locator('dl').count()) throw new Error('the values shown under the failure')
      await axe('[data-testid="hub-autofill-panel"]')
    } finally {
      await page.unroute('**/invoke/ft_list_available_fields')
    }
    await unread.getByRole('button', { name: 'Try again' }).click()
    await autofill.getByText(/fields in catalog$/).waitFor()
    if (await unread.count()) throw new Error('the failure still shows once the values are read')
    return true
  })

  await h.check('"Apply hub values" on the drift panel that is refused says so with the reason beneath', async () => {
    const reason = 'Database error: database is locked'
    await page.route('**/invoke/matter_apply_hub_autofill', (route) => route.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify(reason) }))
    try {
      await drift.getByRole('button', { name: 'Apply hub values' }).click()
      const shown = await h.toastWords(reason)
      if (shown.title !== 'Apply hub autofill failed' || shown.description !== reason) throw new Error(`the toast reads ${JSON.stringify(shown)}`)
    } finally {
      await page.unroute('**/invoke/matter_apply_hub_autofill')
    }
    await drift.getByRole('button', { name: 'Apply hub values' }).and(page.locator(':enabled')).waitFor()
    return true
  })

  await h.check('"Apply hub to tools" toasts how many tools the back end updated', async () => {
    const [answer] = await Promise.all([
      page.waitForResponse((r) => r.url().includes('/invoke/matter_apply_hub_autofill')),
      autofill.getByRole('button', { name: 'Apply hub to tools' }).click(),
    ])
    const body = await answer.json()
    const n = (body.value ?? body).tools_updated?.length ?? 0
    const want = n > 0 ? `Hub values applied to ${n} tool(s)` : 'Hub values checked — no tool updates needed'
    await h.toast(want).waitFor()
    return true
  })

  await h.check('at phone width the companion hub (no completion tab there) passes axe', async () => {
    await page.setViewportSize({ width: 390, height: 844 })
    await h.goto(`/matters/${id}?tab=completion`)
    // The desktop page is still up until the page has taken in the new
    // width: its tabs are no answer. The companion view says what it is.
    await page.getByText('Read-only companion view').waitFor()
    await page.getByRole('tablist').first().waitFor()
    if (await page.getByRole('tab', { name: 'Completion' }).count()) throw new Error('the companion view offers the completion tab')
    await h.shot('hub-phone')
    // The page itself: a toast still fading out is not part of it.
    await axe('main')
    await page.setViewportSize({ width: 1280, height: 800 })
    return true
  })

  h.recordPageErrors()
})
