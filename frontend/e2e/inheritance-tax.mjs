#!/usr/bin/env node
// Browser test of the inheritance tax tool on a fresh data folder: "Start
// estate case" opens a probate matter on its workspace; an empty estate on a
// matter with a contract for sale takes the contract's property, also when
// the contract is entered after the empty estate was first shown, and says
// it is importing while it asks, a failed answer changing nothing; a beneficiary and an
// asset typed on the Estate tab (its value box empty while the value is 0)
// are saved and the CAT tab shows the stored calculation; two 2024 gifts of
// €2,000 and €1,500 use the whole €3,000 exemption on the tracker; a gift's
// date and group, and the CAT breakdown's columns, read whole at a laptop's
// width, and every box of the form in a window of 800 pixels; the probate
// checklist counts a ticked step; the quick calculator saves and
// calculates, and neither it nor the workspace opened again stores the case
// over a value typed just before the workspace was left while that save was
// still travelling, says a refused read or calculation in its own words (an
// unread case showing only "Loading case…", a refused one keeping the
// page's copy) and stores nothing left uncalculated, and calculates an estate
// with nothing entered, its button held while it runs; the export tab writes the ZIP; a snapshot is saved on the
// History tab, whose buttons wait for a restore and whose unreadable list is
// toasted; a case is deleted from the hub only once confirmed; the quick
// calculator fits a phone, its breakdown stacked inside the card. Every
// screen is checked with axe.
// Ends with `N passed, N failed`.
//
//   TOLLBRAE_BIN=/path/to/tollbrae node e2e/inheritance-tax.mjs
import { existsSync } from 'node:fs'
import { axeViolations } from './support/axe.mjs'
import { writtenBy } from './support/downloads.mjs'
import { Harness, openMenuItems, waitFor } from './support/harness.mjs'

const h = new Harness('inheritance-tax', { totalLimitMs: 300_000, pageLimitMs: 20_000 })
const TOOL = 'inheritance-tax'

// The texts of a select's chosen option (or of every option) that its box
// is too narrow to show whole.
async function choiceCut(select, which) {
  return select.evaluate((el, every) => {
    const style = getComputedStyle(el)
    const context = document.createElement('canvas').getContext('2d')
    context.font = style.font
    // The arrow takes about a line's height beside the padding.
    const room = el.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight) - parseFloat(style.fontSize)
    const texts = (every ? [...el.options] : [...el.selectedOptions]).map((o) => o.textContent)
    return texts.filter((text) => context.measureText(text).width > room)
  }, which === 'every')
}

await h.main(async () => {
  const page = await h.open()
  await h.skipFirstRun()
  await h.signInMaster()
  const missing = await h.commandsMissing(['it_get_detail', 'it_save_detail', 'it_calculate', 'it_export_zip', 'it_save_version'])
  if (missing.length) {
    h.skip('inheritance tax', `the back end lacks ${missing.join(', ')}`)
    return
  }
  // The tool is off until the firm switches it on; the page reads the settings when it starts.
  const settings = (await h.invoke('get_settings', {})).value
  const on = await h.invoke('save_settings', { settings: { ...settings, tools: { ...settings.tools, enabled: { ...(settings.tools?.enabled ?? {}), [TOOL]: true } } } })
  h.record('the inheritance tax tool is switched on', on.ok, on.error ?? '')
  await page.reload()
  await h.signInIfAsked()

  const noAxeFailures = async (where, selector = '[data-testid="it-workspace"]') => {
    const failures = await axeViolations(page, selector)
    if (failures.length) throw new Error(`axe on ${where}: ${failures.join(' | ')}`)
  }
  const workspace = page.getByTestId('it-workspace')
  const tab = (name) => workspace.getByRole('navigation', { name: 'Tool sections' }).getByRole('link', { name, exact: true })
  let matterId = null
  const stored = async () => (await h.invoke('it_get_detail', { matterId })).value

  // A toast's own words, whole: "Calculation updated" is not "CAT calculation updated".
  const toastSaying = (words) => page.locator('[data-sonner-toast] [data-title]').getByText(words, { exact: true }).first()

  await h.check('the tool page reads "CAT & Probate Assistant" above its title', async () => {
    await h.goto(`/tools/${TOOL}`)
    const hub = page.getByTestId('it-hub')
    const title = hub.getByRole('heading', { name: 'Inheritance Tax Calculator', exact: true })
    await title.waitFor()
    const line = hub.getByText('CAT & Probate Assistant', { exact: true })
    // As the reader sees it, letter case included.
    const shown = await line.innerText()
    if (shown !== 'CAT & Probate Assistant') throw new Error(`the line reads "${shown}"`)
    const [above, below] = [await line.boundingBox(), await title.boundingBox()]
    if (!above || !below || above.y >= below.y) throw new Error('the line is not above the title')
    return true
  })

  await h.check('"Start estate case" opens a probate matter on its workspace', async () => {
    await h.goto(`/tools/${TOOL}`)
    const hub = page.getByTestId('it-hub')
    await hub.waitFor()
    await noAxeFailures('the hub', '[data-testid="it-hub"]')
    await hub.getByLabel('Case title').fill('Estate of Máire Ní Bhriain')
    await hub.getByLabel('Deceased / client name').fill('Máire Ní Bhriain')
    await hub.getByRole('button', { name: 'Start estate case' }).click()
    await workspace.getByTestId('it-overview').waitFor()
    matterId = /\/matters\/([^/?]+)/.exec(page.url())?.[1] ?? null
    if (!matterId) throw new Error(`no matter in ${page.url()}`)
    const m = (await h.invoke('get_matter', { id: matterId })).value
    if (m.matter_type !== 'probate_administration') throw new Error(`matter type ${m.matter_type}`)
    await workspace.getByTestId('it-deceased').filter({ hasText: 'Máire Ní Bhriain' }).waitFor()
    await noAxeFailures('the overview')
    return true
  })

  // The back end opens every estate with a blank property line; an estate
  // nobody has begun still starts from what the contract for sale knows.
  await h.check("an empty estate on a matter with a contract for sale takes the contract's property as its asset", async () => {
    const me = (await h.invoke('get_current_session')).value
    const created = await h.invoke('create_matter', {
      input: { title: 'Estate of Tomás Ó Ceallaigh', profile_id: me?.profileId, matter_type: 'probate_administration', tool_ids: [TOOL, 'contract-for-sale'], primary_tool_id: TOOL },
    })
    if (!created.ok) throw new Error(`create_matter: ${created.error}`)
    const id = created.value.id
    const contract = await h.invoke('cfs_load_sample_data', { matterId: id })
    if (!contract.ok) throw new Error(`cfs_load_sample_data: ${contract.error}`)
    await h.goto(`/matters/${id}/overview?tool=${TOOL}`)
    await workspace.getByTestId('it-overview').waitFor()
    const want = ['12 Oak Avenue, Ranelagh, Dublin 6', 485000, 'DUB12345F']
    let assets = []
    await waitFor(async () => {
      assets = ((await h.invoke('it_get_detail', { matterId: id })).value?.assets ?? []).map((a) => [a.description, a.value, a.folio_number])
      return JSON.stringify(assets) === JSON.stringify([want])
    }, () => `the contract's property to be stored as the estate's one asset (it holds ${JSON.stringify(assets)})`, 15_000)
    await tab('Estate').click()
    const row = workspace.getByTestId('it-estate-form').getByTestId('it-asset-row')
    await waitFor(async () => (await row.count()) === 1 && (await row.getByLabel('Description').inputValue()) === want[0], 'the Estate tab to show the one asset', 10_000)
    return true
  })

  // The linked tools are asked again each time the Overview shows an estate
  // still empty: a contract entered since the last look is taken up at once.
  await h.check('an empty estate shown again takes up a contract for sale entered since it was last shown', async () => {
    const me = (await h.invoke('get_current_session')).value
    const created = await h.invoke('create_matter', {
      input: { title: 'Estate of Peadar Mac Giolla', profile_id: me?.profileId, matter_type: 'probate_administration', tool_ids: [TOOL, 'contract-for-sale'], primary_tool_id: TOOL },
    })
    if (!created.ok) throw new Error(`create_matter: ${created.error}`)
    const id = created.value.id
    await h.goto(`/matters/${id}/overview?tool=${TOOL}`)
    await workspace.getByTestId('it-overview').waitFor()
    await h.atRest('the overview of the empty estate to settle')
    const contract = await h.invoke('cfs_load_sample_data', { matterId: id })
    if (!contract.ok) throw new Error(`cfs_load_sample_data: ${contract.error}`)
    await tab('Estate').click()
    await workspace.getByTestId('it-estate-form').waitFor()
    await tab('Overview').click()
    await workspace.getByTestId('it-overview').waitFor()
    let assets = []
    await waitFor(async () => {
      assets = ((await h.invoke('it_get_detail', { matterId: id })).value?.assets ?? []).map((a) => [a.description, a.value])
      return JSON.stringify(assets) === JSON.stringify([['12 Oak Avenue, Ranelagh, Dublin 6', 485000]])
    }, () => `the contract's property to be stored as the estate's one asset (it holds ${JSON.stringify(assets)})`, 15_000)
    return true
  })

  // While the linked tools are asked the Overview says so; an answer that
  // fails is let pass: no message, and the empty estate stays as it was.
  await h.check('while the linked tools are asked the overview says it is importing, and a failed answer changes nothing and says nothing', async () => {
    const me = (await h.invoke('get_current_session')).value
    const created = await h.invoke('create_matter', {
      input: { title: 'Estate of Nuala de Búrca', profile_id: me?.profileId, matter_type: 'probate_administration', tool_ids: [TOOL], primary_tool_id: TOOL },
    })
    if (!created.ok) throw new Error(`create_matter: ${created.error}`)
    const id = created.value.id
    const before = (await h.invoke('it_get_detail', { matterId: id })).value
    const held = []
    await page.route('**/invoke/it_get_matter_context', (r) => held.push(r))
    try {
      await h.dismissToasts()
      await h.goto(`/matters/${id}/overview?tool=${TOOL}`)
      await waitFor(() => held.length === 1, 'the linked tools to be asked')
      const importing = workspace.getByRole('status').filter({ hasText: 'Importing context from linked tools\u2026' })
      await importing.waitFor()
      await held.shift().fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify('Database error: disk I/O error') })
      await importing.waitFor({ state: 'hidden' })
      await h.atRest('the overview to settle after the failed answer')
      const toasts = await page.locator('[data-sonner-toast]').count()
      const shown = (await workspace.getByTestId('it-deceased').innerText()).trim()
      const after = (await h.invoke('it_get_detail', { matterId: id })).value
      const same = JSON.stringify(after.assets) === JSON.stringify(before.assets) && after.deceased.full_name === before.deceased.full_name
      return { pass: toasts === 0 && shown === '\u2014' && same, detail: `toasts ${toasts}, deceased shown ${JSON.stringify(shown)}, estate unchanged ${same}` }
    } finally {
      await page.unroute('**/invoke/it_get_matter_context')
      for (const r of held.splice(0)) await r.continue().catch(() => {})
    }
  })

  // An export the calculation holds back says which error holds it back.
  await h.check('the export tab names the calculation error that holds the summary documents back', async () => {
    const calculated = await h.invoke('it_calculate', { matterId })
    if (!calculated.ok) throw new Error(calculated.error)
    const errors = calculated.value.warnings.filter((w) => w.severity === 'error').map((w) => w.message)
    if (calculated.value.can_export || errors.length === 0) throw new Error(`a case without beneficiaries exports: ${JSON.stringify(calculated.value.warnings)}`)
    await h.goto(`/matters/${matterId}/export?tool=${TOOL}`)
    const blocked = workspace.getByTestId('it-export-blocked')
    await blocked.getByText('Resolve calculation errors before exporting CAT summary documents.').waitFor()
    for (const message of errors) await blocked.getByText(message, { exact: false }).waitFor()
    await noAxeFailures('the export tab held back')
    return { pass: true, detail: errors.join('; ') }
  })

  await h.check('a beneficiary and an asset are saved and the CAT tab shows their calculation', async () => {
    await tab('Estate').click()
    const form = workspace.getByTestId('it-estate-form')
    await form.waitFor()
    await form.getByRole('button', { name: 'Add beneficiary' }).click()
    await form.getByLabel('Name', { exact: true }).fill('Ciarán Ó Briain')
    await form.getByLabel('Relationship').fill('Son')
    await form.getByRole('button', { name: 'Add asset' }).click()
    const rows = form.getByTestId('it-asset-row')
    // A new asset's value is 0, shown as an empty box to type into.
    const fresh = await rows.last().getByLabel('Value (€)').inputValue()
    if (fresh !== '') throw new Error(`a new asset's value box reads "${fresh}"`)
    await rows.last().getByLabel('Description').fill('Savings, Credit Union')
    await rows.last().getByLabel('Value (€)').fill('500000')
    await noAxeFailures('the estate tab')
    await waitFor(async () => (await stored())?.calculation?.gross_estate === 500000, 'the estate to be stored', 15_000)
    await tab('CAT').click()
    const cat = workspace.getByTestId('it-cat')
    await cat.getByTestId('it-gross-estate').filter({ hasText: '€500,000.00' }).waitFor()
    const total = await cat.getByTestId('it-total-cat').innerText()
    const expected = (await stored()).calculation.total_cat
    const shown = Number(total.replace(/[^0-9.]/g, ''))
    if (Math.abs(shown - expected) > 0.005) throw new Error(`CAT shown ${total}, stored ${expected}`)
    await cat.getByTestId('it-result-row').filter({ hasText: 'Ciarán Ó Briain' }).waitFor()
    await noAxeFailures('the CAT tab')
    return { pass: true, detail: `total ${total}` }
  })

  await h.check('two 2024 gifts of €2,000 and €1,500 use the whole exemption on the tracker', async () => {
    await tab('Estate').click()
    const form = workspace.getByTestId('it-estate-form')
    for (const [date, value] of [['2024-03-01', '2000'], ['2024-09-01', '1500']]) {
      await form.getByRole('button', { name: 'Add gift' }).click()
      const gift = form.getByTestId('it-gift-row').last()
      await gift.getByLabel('Beneficiary').fill('Ciarán Ó Briain')
      await gift.getByLabel('Date').fill(date)
      await gift.getByLabel('Value (€)').fill(value)
      await gift.getByLabel('Apply €3,000 small gift exemption').check()
    }
    await waitFor(async () => (await stored())?.lifetime_gifts?.length === 2, 'the gifts to be stored', 15_000)
    await tab('Overview').click()
    const row = workspace.getByTestId('it-tracker-row').filter({ hasText: 'Tax year 2024' })
    await row.waitFor()
    const text = await row.innerText()
    for (const part of ['Gifts €3,500.00', 'Exemption used €3,000.00', 'Remaining €0.00'])
      if (!text.includes(part)) throw new Error(`tracker shows "${text}", not "${part}"`)
    if (await workspace.getByTestId('it-tracker-row').count() !== 1) throw new Error('more than one tracker row')
    await noAxeFailures('the overview with gifts')
    return true
  })

  // At the window's 1280 pixels, as on a laptop: a figure or a date cut short
  // is misread.
  await h.check("a lifetime gift's date and group read whole", async () => {
    await tab('Estate').click()
    const gift = workspace.getByTestId('it-estate-form').getByTestId('it-gift-row').first()
    await gift.waitFor()
    const date = await gift.getByLabel('Date').evaluate((el) => ({ text: el.value, cut: el.scrollWidth > el.clientWidth + 1 }))
    if (date.cut) throw new Error(`the date "${date.text}" is cut short`)
    const group = await choiceCut(gift.getByLabel('Group towards the donor'), 'chosen')
    if (group.length) throw new Error(`the group "${group[0]}" is cut short`)
    return true
  })

  await h.check("a beneficiary's CAT group and an asset's type read whole, whichever is chosen", async () => {
    const form = workspace.getByTestId('it-estate-form')
    const cut = [
      ...await choiceCut(form.getByTestId('it-beneficiary-row').first().getByLabel('CAT group'), 'every'),
      ...await choiceCut(form.getByTestId('it-asset-row').first().getByLabel('Type'), 'every'),
    ]
    return { pass: cut.length === 0, detail: cut.map((text) => `"${text}" is cut short`).join('; ') }
  })

  // A window of 800 pixels beside the side bar: rows laid out for a wide
  // form showed a name as two letters and a value as three digits.
  await h.check('in a window of 800 pixels every box of the estate form shows its whole text', async () => {
    await page.setViewportSize({ width: 800, height: 800 })
    try {
      const form = workspace.getByTestId('it-estate-form')
      await form.getByTestId('it-gift-row').first().waitFor()
      const cut = await form.evaluate((el) => {
        const context = document.createElement('canvas').getContext('2d')
        return [...el.querySelectorAll('input:not([type="checkbox"]), select')].flatMap((box) => {
          const label = box.labels?.[0]?.textContent ?? box.id
          if (box.tagName === 'INPUT') return box.scrollWidth > box.clientWidth + 1 ? [`${label} "${box.value}"`] : []
          const style = getComputedStyle(box)
          context.font = style.font
          const room = box.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight) - parseFloat(style.fontSize)
          const text = box.selectedOptions[0]?.textContent ?? ''
          return context.measureText(text).width > room ? [`${label} "${text}"`] : []
        })
      })
      return { pass: cut.length === 0, detail: cut.length ? `cut short: ${cut.join('; ')}` : '' }
    } finally {
      await page.setViewportSize({ width: 1280, height: 800 })
    }
  })

  await h.check('the beneficiary breakdown leaves a space between its columns', async () => {
    await tab('CAT').click()
    const table = workspace.getByTestId('it-cat').getByTestId('it-calculation').locator('table')
    await table.getByTestId('it-result-row').first().waitFor()
    const closest = await table.evaluate((el) => Math.min(...[...el.querySelectorAll('tr')].flatMap((tr) => {
      const boxes = [...tr.children].map((cell) => {
        const range = document.createRange()
        range.selectNodeContents(cell)
        return range.getBoundingClientRect()
      }).filter((box) => box.width > 0)
      return boxes.slice(1).map((box, i) => box.left - boxes[i].right)
    })))
    if (closest < 8) throw new Error(`two columns' texts are ${closest.toFixed(1)}px apart`)
    return true
  })

  await h.check('the probate checklist counts a ticked step and stores it', async () => {
    await tab('Probate').click()
    const probate = workspace.getByTestId('it-probate')
    await probate.getByLabel('Obtain death certificate (required)').check()
    await probate.getByTestId('it-checklist-progress').filter({ hasText: '1 of 14 complete (7%)' }).waitFor()
    await waitFor(async () => (await stored())?.checklist?.[0]?.completed === true, 'the step to be stored', 15_000)
    await noAxeFailures('the probate tab')
    return true
  })

  await h.check('the overview names the estate type word by word, "Suggest intestacy shares" is offered only for an intestate estate, says it updated the suggestion and shows each share with one decimal as stored', async () => {
    const shownType = async () => (await workspace.getByTestId('it-estate-type').innerText()).trim()
    const setType = async (label, value) => {
      await tab('Estate').click()
      await workspace.getByTestId('it-estate-form').getByLabel('Estate type').selectOption({ label })
      await waitFor(async () => (await stored())?.meta?.estate_type === value, `the estate type ${value} to be stored`, 15_000)
    }
    await tab('Overview').click()
    await workspace.getByTestId('it-estate-type').waitFor()
    if (await shownType() !== 'Testate') throw new Error(`a testate estate reads "${await shownType()}"`)
    await setType('Lifetime gifts only', 'lifetime_gifts_only')
    await tab('Overview').click()
    await workspace.getByTestId('it-estate-type').filter({ hasText: 'Lifetime Gifts Only' }).waitFor()
    // The shares of an intestacy mean nothing to an estate passing otherwise.
    await tab('Probate').click()
    await workspace.getByTestId('it-checklist-progress').waitFor()
    const offered = await workspace.getByTestId('it-probate').getByRole('button', { name: 'Suggest intestacy shares' }).count()
    if (offered !== 0) throw new Error('an estate of lifetime gifts only is offered the intestacy suggestion')
    await setType('Intestate', 'intestate')
    await tab('Probate').click()
    await h.dismissToasts()
    await workspace.getByTestId('it-probate').getByRole('button', { name: 'Suggest intestacy shares' }).click()
    await toastSaying('Intestacy suggestion updated').waitFor()
    await workspace.getByTestId('it-intestacy').waitFor()
    // Each share shown as the suggestion stores it, with one decimal and "%".
    const rows = workspace.getByTestId('it-intestacy-share')
    await rows.first().waitFor()
    const shown = []
    for (let i = 0; i < await rows.count(); i++) {
      const cells = rows.nth(i).locator('div').first().locator('span')
      shown.push(`${(await cells.nth(0).innerText()).trim()} ${(await cells.nth(1).innerText()).trim()}`)
    }
    const asStored = async () => ((await stored())?.intestacy_suggestion ?? []).map((s) => `${s.beneficiary_label} ${s.share_pct.toFixed(1)}%`)
    await waitFor(async () => JSON.stringify(await asStored()) === JSON.stringify(shown),
      `the shares shown, ${JSON.stringify(shown)}, to be those stored`, 15_000)
    await setType('Testate (will)', 'testate')
    await tab('Probate').click()
    await workspace.getByTestId('it-checklist-progress').waitFor()
    if (await workspace.getByTestId('it-probate').getByRole('button', { name: 'Suggest intestacy shares' }).count() !== 0)
      throw new Error('a testate estate is offered the intestacy suggestion')
    return true
  })

  await h.check('the quick calculator saves the case and calculates it', async () => {
    await h.goto(`/inheritance-tax/calculator?matterId=${matterId}`)
    const quick = page.getByTestId('it-quick')
    await quick.getByTestId('it-estate-form').waitFor()
    await quick.getByTestId('it-asset-row').last().getByLabel('Value (€)').fill('600000')
    await quick.getByRole('button', { name: 'Calculate CAT' }).click()
    await h.toast('Calculation complete').waitFor()
    await quick.getByTestId('it-gross-estate').filter({ hasText: '€600,000.00' }).waitFor()
    const d = await stored()
    if (d.calculation.gross_estate !== 600000) throw new Error(`stored gross ${d.calculation.gross_estate}`)
    await noAxeFailures('the quick calculator', '[data-testid="it-quick"]')
    return true
  })

  // On a slow machine the save a workspace makes as it is left may still be
  // on its way when the next page on the case opens: that page must show the
  // case with it, or its own save stores the copy from before over what was
  // typed. The workspace's last save is held until the next page has read the
  // case (and, for the workspace opened again, until its own edit is saved or
  // waiting to be), then let through; the next page's save follows.
  await h.check("a value typed just before leaving the workspace survives the next page's save", async () => {
    const estateTab = `/matters/${matterId}/estate?tool=${TOOL}`
    const lastAsset = (scope) => scope.getByTestId('it-estate-form').getByTestId('it-asset-row').last()
    const quick = page.getByTestId('it-quick')
    const cases = [
      {
        next: 'the quick calculator', value: 700000, description: 'Savings, An Post',
        open: () => h.goto(`/inheritance-tax/calculator?matterId=${matterId}`),
        // Its read has answered; the held save lands before the user saves there.
        beforeRelease: () => waitFor(() => reads.length > 0, 'the calculator to read the case'),
        afterRelease: async (c) => {
          await waitFor(async () => (await stored())?.assets.at(-1)?.value === c.value, 'the held save to be stored')
          await lastAsset(quick).getByLabel('Description').fill(c.description)
          await quick.getByRole('button', { name: 'Calculate CAT' }).click()
          await h.toast('Calculation complete').waitFor()
        },
      },
      {
        next: 'the workspace opened again', value: 800000, description: 'Savings, Bank of Ireland',
        open: async () => {
          await h.goto(`/tools/${TOOL}`)
          await page.getByTestId('it-hub').waitFor()
          await h.goto(estateTab)
        },
        beforeRelease: async (c) => {
          await lastAsset(workspace).getByLabel('Description').fill(c.description)
          await waitFor(async () => !(await page.getByText('Unsaved changes').count()), 'the reopened workspace to save its edit')
        },
        afterRelease: () => waitFor(async () => !(await page.getByText('Saving…').count()) && !held.length, 'the reopened workspace to finish saving'),
      },
    ]
    const held = []
    const reads = []
    let holding = false
    const holdOne = (route) => {
      if (!holding) return route.continue()
      holding = false
      held.push(route)
    }
    await page.route('**/invoke/it_save_detail', holdOne)
    const onRead = (request) => { if (request.url().endsWith('/invoke/it_get_detail')) reads.push(request) }
    const kept = []
    try {
      for (const c of cases) {
        await h.goto(estateTab)
        const value = lastAsset(workspace).getByLabel('Value (€)')
        await value.waitFor()
        reads.length = 0
        holding = true
        await value.fill(String(c.value))
        page.on('requestfinished', onRead)
        await c.open()
        await waitFor(() => held.length === 1, 'the workspace to send its last save')
        await c.beforeRelease(c)
        page.off('requestfinished', onRead)
        await held.shift().continue()
        await c.afterRelease(c)
        const last = (await stored())?.assets.at(-1)
        kept.push(`${c.next}: ${last?.value} "${last?.description}"`)
        if (last?.value !== c.value || last?.description !== c.description) return { pass: false, detail: kept.join('; ') }
      }
    } finally {
      holding = false
      page.off('requestfinished', onRead)
      await page.unroute('**/invoke/it_save_detail', holdOne)
    }
    return { pass: true, detail: kept.join('; ') }
  })

  // Without a case the calculator only points to the hub and asks the back
  // end nothing; with one, its way back to the case is a small link without
  // a frame of its own, so it does not read as one of the page's actions.
  await h.check('the quick calculator points to the hub without a case and leads back to one by a plain link', async () => {
    const asked = []
    const listen = (request) => { if (/\/invoke\/it_/.test(request.url())) asked.push(request.url().split('/invoke/')[1]) }
    page.on('request', listen)
    try {
      await h.goto('/inheritance-tax/calculator')
      const quick = page.getByTestId('it-quick')
      await quick.getByText('Open this calculator from an estate case workspace, or create a new case from the tool hub.', { exact: true }).waitFor()
      const hubLink = await quick.getByRole('link', { name: 'Go to tool hub', exact: true }).getAttribute('href')
      if (!hubLink?.endsWith('#/tools/inheritance-tax')) throw new Error(`"Go to tool hub" leads to ${hubLink}`)
      if (asked.length) throw new Error(`without a case the page asked ${asked.join(', ')}`)
    } finally {
      page.off('request', listen)
    }
    await h.goto(`/inheritance-tax/calculator?matterId=${matterId}`)
    const back = page.getByTestId('it-quick').getByRole('link', { name: 'Back to case', exact: true })
    await back.waitFor()
    const href = await back.getAttribute('href')
    if (!href?.endsWith(`#/matters/${matterId}?tool=${TOOL}`)) throw new Error(`"Back to case" leads to ${href}`)
    const frame = await back.evaluate((el) => { const s = getComputedStyle(el); return { border: s.borderTopWidth, background: s.backgroundColor } })
    if (frame.border !== '0px' || frame.background !== 'rgba(0, 0, 0, 0)') throw new Error(`"Back to case" is framed: ${JSON.stringify(frame)}`)
    return true
  })
  // The calculator's refusals are told in its own words alone; a case it
  // cannot read leaves it saying only that it is loading, and a calculation
  // refused (at its save or its sum) keeps the page's copy as it was. An edit
  // left without calculating never reaches the case.
  await h.check('the quick calculator tells a refused read or calculation in its own words, and an edit left uncalculated is not stored', async () => {
    const quick = page.getByTestId('it-quick')
    const url = `/inheritance-tax/calculator?matterId=${matterId}`
    const openHub = async () => {
      await h.goto(`/tools/${TOOL}`)
      await page.getByTestId('it-hub').waitFor()
    }
    await openHub()
    await h.expectOwnWordsOnFailure('it_get_detail', () => h.goto(url), 'Failed to load case')
    await waitFor(async () => (await quick.innerText()).trim() === 'Loading case…', 'the unread case to show only "Loading case…"')

    const before = await stored()
    const lastValue = () => quick.getByTestId('it-asset-row').last().getByLabel('Value (€)')
    for (const [command, typed] of [['it_save_detail', '610000'], ['it_calculate', '620000']]) {
      await openHub()
      await h.goto(url)
      await lastValue().fill(typed)
      await h.expectOwnWordsOnFailure(command, () => quick.getByRole('button', { name: 'Calculate CAT' }).click(), 'Calculation failed')
      await quick.getByRole('button', { name: 'Calculate CAT' }).waitFor()
      if ((await lastValue().inputValue()) !== typed) throw new Error(`after the refused ${command} the value reads ${await lastValue().inputValue()}`)
    }
    // The save before the refused sum went through; this edit is only typed.
    const saved = (await stored()).assets.at(-1).value
    if (saved !== 620000) throw new Error(`the save before the refused sum stored ${saved} (${before.assets.at(-1).value} before)`)
    await lastValue().fill('630000')
    await openHub()
    const after = (await stored()).assets.at(-1).value
    if (after !== 620000) throw new Error(`an edit left without calculating stored ${after}`)
    return true
  })

  // Nothing entered is no reason to refuse: the empty estate is saved and
  // calculated, and the page shows what the back end answers.
  await h.check('the quick calculator saves and calculates an estate with no beneficiaries and no assets, showing its warnings', async () => {
    const me = (await h.invoke('get_current_session')).value
    const created = await h.invoke('create_matter', {
      input: { title: 'Estate of Nóra Breathnach', profile_id: me?.profileId, matter_type: 'probate_administration', tool_ids: [TOOL], primary_tool_id: TOOL },
    })
    if (!created.ok) throw new Error(`create_matter: ${created.error}`)
    const id = created.value.id
    await h.goto(`/inheritance-tax/calculator?matterId=${id}`)
    const quick = page.getByTestId('it-quick')
    await quick.getByTestId('it-estate-form').waitFor()
    const rows = quick.getByTestId('it-estate-form').getByRole('button', { name: /^Remove (asset|beneficiary) / })
    for (let n = await rows.count(); n > 0; n--) {
      await rows.first().click()
      await waitFor(async () => (await rows.count()) === n - 1, 'the removed row to go')
    }
    await quick.getByRole('button', { name: 'Calculate CAT' }).click()
    await h.toast('Calculation complete').waitFor()
    await quick.getByTestId('it-gross-estate').filter({ hasText: '€0.00' }).waitFor()
    const d = (await h.invoke('it_get_detail', { matterId: id })).value
    if (d.assets.length || d.beneficiaries.length || !d.calculation) throw new Error(`stored ${d.assets.length} assets, ${d.beneficiaries.length} beneficiaries, calculation ${JSON.stringify(d.calculation)}`)
    const codes = d.calculation.warnings.map((w) => w.code)
    const shown = codes.length ? await quick.getByTestId('it-warnings').locator('li').evaluateAll((items) => items.map((li) => li.dataset.code)) : []
    if (JSON.stringify(shown) !== JSON.stringify(codes)) throw new Error(`the warnings shown, ${JSON.stringify(shown)}, are not those answered, ${JSON.stringify(codes)}`)
    return { pass: JSON.stringify(shown) === JSON.stringify(codes), detail: codes.length ? codes.join(', ') : 'no warnings' }
  })

  // While a calculation runs the button says so and cannot be pressed a
  // second time; it comes back once the answer is shown.
  await h.check('the quick calculator holds its button while a calculation runs', async () => {
    await h.goto(`/inheritance-tax/calculator?matterId=${matterId}`)
    const quick = page.getByTestId('it-quick')
    await quick.getByTestId('it-estate-form').waitFor()
    const held = []
    const hold = (route) => { held.push(route) }
    await page.route('**/invoke/it_calculate', hold)
    try {
      await quick.getByRole('button', { name: 'Calculate CAT' }).click()
      await waitFor(() => held.length === 1, 'the calculation to be sent')
      const running = quick.getByRole('button', { name: 'Calculating…', exact: true })
      await running.waitFor()
      if (!(await running.isDisabled())) throw new Error('the button of a running calculation can be pressed')
    } finally {
      for (const route of held.splice(0)) await route.continue()
      await page.unroute('**/invoke/it_calculate', hold)
    }
    await h.toast('Calculation complete').waitFor()
    await quick.getByRole('button', { name: 'Calculate CAT', exact: true }).waitFor()
    return true
  })

  await h.check('the export tab writes the ZIP package', async () => {
    await h.goto(`/matters/${matterId}/export?tool=${TOOL}`)
    await workspace.getByRole('button', { name: 'Export ZIP package' }).waitFor()
    await noAxeFailures('the export tab')
    // The seven documents, each named and typed as the tab lists them.
    const listed = (await workspace.getByTestId('it-export-document').allInnerTexts()).map((t) => t.replace(/\s+/g, ' ').replace(/ Export$/, '').trim())
    const expected = ['CAT Summary PDF', 'CAT Summary DOCX', 'CAT Return Schedule PDF', 'IT38 CAT Return Mapping XLSX',
      'Grant Application Support PDF', 'Executor Letter PDF', 'CAT Breakdown XLSX']
    if (JSON.stringify(listed) !== JSON.stringify(expected)) throw new Error(`the documents read ${JSON.stringify(listed)}`)
    const [path] = await writtenBy(page, 'it_export_zip', () => workspace.getByRole('button', { name: 'Export ZIP package' }).click())
    await h.toast('Exported package to Inheritance_Tax_Export.zip').waitFor()
    if (!path.endsWith('Inheritance_Tax_Export.zip')) throw new Error(`exported ${path}`)
    if (!existsSync(path)) throw new Error(`no file at ${path}`)
    return { pass: true, detail: path }
  })

  await h.check('a snapshot is saved on the History tab by "Save snapshot", which says "Version saved"', async () => {
    await tab('History').click()
    const history = workspace.getByTestId('it-versions')
    await history.waitFor()
    await h.dismissToasts()
    await history.getByRole('button', { name: 'Save snapshot', exact: true }).click()
    await toastSaying('Version saved').waitFor()
    await history.getByTestId('it-version').first().waitFor()
    const versions = (await h.invoke('it_list_versions', { matterId })).value
    if (versions.length !== 1 || versions[0].label !== 'Snapshot') throw new Error(JSON.stringify(versions.map((v) => v.label)))
    await noAxeFailures('the history tab')
    return true
  })

  // The restore is held so the state while it runs can be seen.
  await h.check('the "Version history" card holds the label field and "Save snapshot", and nothing else runs while a restore does', async () => {
    const card = workspace.getByTestId('it-versions').getByRole('region', { name: 'Version history' })
    const save = card.getByRole('button', { name: 'Save snapshot', exact: true })
    await save.waitFor()
    await card.getByPlaceholder('Version label (optional)').waitFor()
    const held = []
    const hold = async (route) => {
      await new Promise((release) => held.push(release))
      // A check that failed has let the page go on without this answer.
      await route.continue().catch(() => undefined)
    }
    await page.route('**/invoke/it_restore_version', hold)
    try {
      await h.dismissToasts()
      await card.getByRole('button', { name: 'Restore', exact: true }).first().click()
      await card.getByRole('button', { name: 'Restoring…' }).waitFor()
      await waitFor(async () => held.length > 0, 'the restore to reach the back end')
      if (!(await save.isDisabled())) throw new Error('"Save snapshot" can be pressed while a restore runs')
      held.splice(0).forEach((release) => release())
      await toastSaying('Version restored').waitFor()
      await waitFor(async () => save.isEnabled(), '"Save snapshot" to be offered again')
    } finally {
      held.splice(0).forEach((release) => release())
      await page.unroute('**/invoke/it_restore_version', hold)
    }
    return true
  })

  await h.check('a list of versions that cannot be read toasts "Failed to load versions"', async () => {
    const refuse = (route) => route.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify('The database is busy') })
    await page.route('**/invoke/it_list_versions', refuse)
    try {
      await h.goto(`/matters/${matterId}/history?tool=${TOOL}`)
      await page.reload()
      await h.signInIfAsked()
      await toastSaying('Failed to load versions').waitFor()
      await workspace.getByTestId('it-versions').getByRole('alert').getByText('Failed to load versions').waitFor()
    } finally {
      await page.unroute('**/invoke/it_list_versions', refuse)
    }
    return true
  })

  await h.check('a case deleted from the hub goes only after its confirmation', async () => {
    const me = (await h.invoke('get_current_session')).value
    const spare = await h.invoke('create_matter', {
      input: { title: 'Estate of Spare Case', profile_id: me?.profileId, matter_type: 'probate_administration', tool_ids: [TOOL], primary_tool_id: TOOL },
    })
    if (!spare.ok) throw new Error(spare.error)
    await h.goto(`/tools/${TOOL}`)
    const hub = page.getByTestId('it-hub')
    const row = hub.getByRole('article', { name: 'Estate of Spare Case', exact: true })
    const askToDelete = async () => {
      await row.getByRole('button', { name: 'Case actions' }).click()
      await page.getByRole('menuitem', { name: 'Delete' }).click()
    }
    await row.waitFor()
    await askToDelete()
    const dialog = page.getByRole('dialog', { name: 'Delete case?' })
    await dialog.getByText(/^The case is removed from every list and search\./).waitFor()
    const failures = await axeViolations(page, '[role="dialog"]')
    if (failures.length) throw new Error(`axe on the dialog: ${failures.join(' | ')}`)
    await dialog.getByRole('button', { name: 'Cancel' }).click()
    if (!(await h.invoke('get_matter', { id: spare.value.id })).ok) throw new Error('cancelled, yet the case went')
    await askToDelete()
    await page.getByRole('dialog', { name: 'Delete case?' }).getByRole('button', { name: 'Delete' }).click()
    await row.waitFor({ state: 'detached' })
    // Until the fading dialog is gone the page under it is hidden from a reader.
    await dialog.waitFor({ state: 'detached' })
    if ((await h.invoke('get_matter', { id: spare.value.id })).ok) throw new Error('the case is still live')
    if (await hub.getByRole('article', { name: 'Estate of Máire Ní Bhriain', exact: true }).count() !== 1) throw new Error('the other case went too')
    return true
  })

  await h.check('an estate case card on the hub offers Open, Duplicate, Export and Delete, and Export writes the case', async () => {
    const target = `${h.workDir}/Estate export.zip`
    h.setDialogAnswers([target])
    await h.actAsWindow(true)
    try {
      await page.reload({ waitUntil: 'domcontentloaded' })
      await h.goto(`/tools/${TOOL}`)
      const row = page.getByTestId('it-hub').getByRole('article', { name: 'Estate of Máire Ní Bhriain', exact: true })
      await row.getByRole('button', { name: 'Open case' }).waitFor()
      await row.getByRole('button', { name: 'Case actions' }).click()
      const actions = await openMenuItems(page)
      const want = ['Open', 'Duplicate', 'Export', 'Delete']
      if (JSON.stringify(actions) !== JSON.stringify(want)) throw new Error(`the case offers ${actions.join(', ')}`)
      await page.getByRole('menuitem', { name: 'Export' }).click()
      await h.toast('Case exported').waitFor()
      if (!existsSync(target)) throw new Error(`no package at ${target}`)
      return true
    } finally {
      await h.actAsWindow(false)
    }
  })

  await h.check('"Load sample on first case" fills the first estate case with the sample and says so', async () => {
    await h.goto(`/tools/${TOOL}`)
    const hub = page.getByTestId('it-hub')
    await hub.getByRole('article').first().waitFor()
    const cases = (await h.invoke('list_matters', { query: { include_all_profiles: true } })).value
    const ids = (Array.isArray(cases) ? cases : cases.items ?? []).filter((m) => m.primary_tool_id === TOOL || m.attached_tool_ids?.includes(TOOL)).map((m) => m.id)
    await h.dismissToasts()
    await hub.getByRole('button', { name: 'Load sample on first case' }).click()
    await toastSaying('Sample estate figures loaded').waitFor()
    const sampled = []
    for (const id of ids) {
      const d = (await h.invoke('it_get_detail', { matterId: id })).value
      if (d?.lifetime_gifts?.some((g) => g.notes === 'Annual small gift exemption')) sampled.push(id)
    }
    if (sampled.length !== 1) throw new Error(`the sample is in ${sampled.length} of ${ids.length} cases`)
    return true
  })

  await h.check('a case the back end refuses to make toasts "Failed to create estate case"', async () => {
    const refuse = (route) => route.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify('The data folder is full') })
    await page.route('**/invoke/create_matter', refuse)
    try {
      await h.goto(`/tools/${TOOL}`)
      const hub = page.getByTestId('it-hub')
      await hub.getByLabel('Case title').fill('Estate of Refused Case')
      await h.dismissToasts()
      await hub.getByRole('button', { name: 'Start estate case' }).click()
      await toastSaying('Failed to create estate case').waitFor()
    } finally {
      await page.unroute('**/invoke/create_matter', refuse)
    }
    return true
  })

  // The matter workspace is a desktop screen (the shell says so on a phone);
  // the quick calculator is a page of its own and must fit one.
  await h.check('the quick calculator works at a phone width', async () => {
    await page.setViewportSize({ width: 390, height: 844 })
    try {
      await h.goto(`/inheritance-tax/calculator?matterId=${matterId}`)
      await page.getByTestId('it-quick').getByTestId('it-estate-form').waitFor()
      await noAxeFailures('the quick calculator at a phone width', '[data-testid="it-quick"]')
      const overflow = await page.evaluate(() => document.querySelector('[data-testid="it-estate-form"]').scrollWidth - window.innerWidth)
      if (overflow > 1) throw new Error(`the form is ${overflow}px wider than the screen`)
      return true
    } finally {
      await page.setViewportSize({ width: 1280, height: 800 })
    }
  })

  // Seven columns side by side ran past a phone's card and hid the CAT; in a
  // narrow card each figure stands beside its own word.
  await h.check("at a phone width the calculator's breakdown shows each beneficiary's figures, the CAT among them, inside its card", async () => {
    await page.setViewportSize({ width: 390, height: 844 })
    try {
      await h.goto(`/inheritance-tax/calculator?matterId=${matterId}`)
      const table = page.getByTestId('it-quick').getByTestId('it-calculation').locator('table')
      await table.getByTestId('it-result-row').first().waitFor()
      const outside = await table.evaluate((el) => {
        const room = el.parentElement.getBoundingClientRect()
        return [...el.querySelectorAll('[data-testid="it-result-row"] td')].flatMap((td) => {
          const range = document.createRange()
          range.selectNodeContents(td)
          const box = range.getBoundingClientRect()
          return box.left < room.left - 1 || box.right > room.right + 1 ? [`"${td.textContent}" (${td.dataset.label ?? 'name'})`] : []
        })
      })
      if (outside.length) throw new Error(`past the card: ${outside.join('; ')}`)
      const labels = await table.getByTestId('it-result-row').first().locator('td').evaluateAll((cells) => cells.map((td) => getComputedStyle(td, '::before').content))
      if (!labels.includes('"CAT"')) throw new Error(`the figures stand beside ${labels.join(', ')}`)
      return true
    } finally {
      await page.setViewportSize({ width: 1280, height: 800 })
    }
  })

  // On an estate of its own. The store works every estate out as it is
  // saved, so the overview offers "Calculate now" only to an estate read
  // without its figures: the first read is answered so.
  await h.check('"Calculate now" says "Calculation updated" and "Recalculate" says "CAT calculation updated"', async () => {
    const session = (await h.invoke('get_current_session')).value
    const made = await h.invoke('create_matter', {
      input: { title: 'Estate of Peadar Ó Súilleabháin', profile_id: session?.profileId ?? null, matter_type: 'probate_administration', tool_ids: [TOOL], primary_tool_id: TOOL },
    })
    if (!made.ok) throw new Error(made.error)
    const uncalculated = async (route) => {
      const answer = await route.fetch()
      const detail = await answer.json()
      await route.fulfill({ response: answer, body: JSON.stringify({ ...detail, calculation: null }) })
    }
    await page.route('**/invoke/it_get_detail', uncalculated)
    const overview = workspace.getByTestId('it-overview')
    try {
      await h.goto(`/matters/${made.value.id}/overview?tool=${TOOL}`)
      await overview.getByRole('button', { name: 'Calculate now' }).waitFor()
    } finally {
      await page.unroute('**/invoke/it_get_detail', uncalculated)
    }
    await h.dismissToasts()
    await overview.getByRole('button', { name: 'Calculate now' }).click()
    await toastSaying('Calculation updated').waitFor()
    await overview.getByText('CAT summary', { exact: true }).waitFor()
    await h.dismissToasts()
    await tab('CAT').click()
    await workspace.getByTestId('it-cat').getByRole('button', { name: 'Recalculate' }).click()
    await toastSaying('CAT calculation updated').waitFor()
    return true
  })

  // A refused command is told in the action's own words alone, never with
  // the back end's reason beneath: each action of the workspace and the hub
  // but the calculation, whose refusal names what to change.
  await h.check("the workspace and the hub tell a refused command in their own words alone, a refused read too, and a refused calculation with its reason", async () => {
    const session = (await h.invoke('get_current_session')).value
    const made = await h.invoke('create_matter', {
      input: { title: 'Estate of Siobhán Nic Giolla', profile_id: session?.profileId ?? null, matter_type: 'probate_administration', tool_ids: [TOOL], primary_tool_id: TOOL },
    })
    if (!made.ok) throw new Error(made.error)
    const id = made.value.id
    const detail = (await h.invoke('it_get_detail', { matterId: id })).value
    const intestate = await h.invoke('it_save_detail', { detail: { ...detail, meta: { ...detail.meta, estate_type: 'intestate' } } })
    if (!intestate.ok) throw new Error(intestate.error)
    const kept = await h.invoke('it_save_version', { matterId: id, label: 'Before the refusals' })
    if (!kept.ok) throw new Error(kept.error)
    // A document the back end will not read: the workspace says so in its own words.
    const unread = (route) => route.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify('The database is busy') })
    await page.route('**/invoke/it_get_detail', unread)
    try {
      await h.goto(`/matters/${id}/overview?tool=${TOOL}`)
      await page.reload()
      await h.signInIfAsked()
      const alert = workspace.getByRole('alert')
      await waitFor(async () => (await alert.count()) === 1 && (await alert.innerText()).trim() === 'Failed to load matter', 'the workspace to say "Failed to load matter" alone')
    } finally {
      await page.unroute('**/invoke/it_get_detail', unread)
    }
    // The refused read is not kept: the page is opened afresh.
    await page.reload()
    await h.signInIfAsked()
    const button = (name) => () => workspace.getByRole('button', { name, exact: true }).click()
    const hubButton = (name) => () => page.getByTestId('it-hub').getByRole('button', { name }).click()
    const cases = [
      ['it_suggest_intestacy', 'probate', button('Suggest intestacy shares'), 'Failed to suggest intestacy shares'],
      ['it_export_document', 'export', button('Export CAT Summary (PDF)'), 'Export failed'],
      ['it_export_zip', 'export', button('Export ZIP package'), 'Export failed'],
      ['it_save_version', 'history', button('Save snapshot'), 'Failed to save version'],
      ['it_restore_version', 'history', button('Restore'), 'Failed to restore version'],
      ['it_save_detail', 'estate', () => workspace.getByLabel('Full name').fill('Siobhán Nic Giolla'), 'Save failed'],
      ['it_load_sample_data', null, hubButton('Load sample on first case'), 'Failed to load sample'],
      ['create_matter', null, async () => {
        await page.getByTestId('it-hub').getByLabel('Case title').fill('Estate of Refused Case')
        await hubButton('Start estate case')()
      }, 'Failed to create estate case'],
    ]
    for (const [command, section, act, words] of cases) {
      if (section) {
        await h.goto(`/matters/${id}/${section}?tool=${TOOL}`)
        await workspace.waitFor()
      } else {
        await h.goto(`/tools/${TOOL}`)
        await page.getByTestId('it-hub').waitFor()
      }
      await h.expectOwnWordsOnFailure(command, act, words)
    }
    // A refused calculation is about what was typed, so its reason stays
    // beneath the action's words.
    await h.goto(`/matters/${id}/cat?tool=${TOOL}`)
    await workspace.waitFor()
    await h.dismissToasts()
    const reason = 'The date of death is before the first day whose thresholds are held.'
    const refuse = (r) => r.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify(reason) })
    await page.route('**/invoke/it_calculate', refuse)
    try {
      await button('Recalculate')()
      const shown = await h.toastWords('Calculation failed')
      if (shown.title !== 'Calculation failed' || shown.description !== reason) throw new Error(`it_calculate: the toast reads ${JSON.stringify(shown)}`)
    } finally {
      await page.unroute('**/invoke/it_calculate', refuse)
    }
    return true
  })

  h.recordPageErrors()
})
