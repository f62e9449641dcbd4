#!/usr/bin/env node
// Browser test of the inheritance tax reliefs on a fresh data folder: for
// each worked estate a solicitor types the deceased, the beneficiaries, the
// assets (with their type and who takes them), the reliefs claimed with
// their questions answered and the earlier gifts on the Estate tab, then
// recalculates on the CAT tab and reads each beneficiary's tax: business and
// agricultural relief on the qualifying property only, the farmer test, the
// dwelling house conditions, gifts aggregated by date and group with one
// small gift exemption per donor's year, the nephew or niece who worked the
// farm (and a brother, who is not asked), business relief on a farm that
// fails the farmer test, a €5,000,000 farm whose relief does not yet turn on
// how the deceased farmed it (the disponer's farming test awaits its
// commencement order, and the breakdown says so: farmed, let to a farmer,
// neither, left unanswered, a business relief claim the answers contradict,
// and a death of 2024), and a 2017 death on its own threshold; an
// agricultural share typed key by key ("80.05") is stored as typed. A death
// before the thresholds held is refused with the back end's reason. Each
// screen is checked with axe.
// Ends with `N passed, N failed`.
//
//   TOLLBRAE_BIN=/path/to/tollbrae node e2e/inheritance-tax-reliefs.mjs
import { axeViolations } from './support/axe.mjs'
import { Harness, waitFor } from './support/harness.mjs'

const h = new Harness('inheritance-tax-reliefs', { totalLimitMs: 600_000, pageLimitMs: 20_000 })
const TOOL = 'inheritance-tax'
const DIED = '2026-06-15'

// One worked estate: who takes what, the reliefs each claims with the
// answers ticked (or a share typed), the earlier gifts, and the tax each
// beneficiary's row must show.
const estates = [
  {
    name: 'business relief reaches the trading shares, not the cash: €72,600.00',
    beneficiaries: [{ name: 'Dara Ó Súilleabháin', reliefs: [{ label: 'Business relief', yes: ['trading business'] }] }],
    assets: [['Shares in Ó Súilleabháin Haulage Ltd', 'Shares', 0, 200000], ['Deposit account', 'Cash and deposits', 0, 600000]],
    cat: ['€72,600.00'],
  },
  {
    name: 'agricultural relief needs the farm and the farmer test: €198,000.00 and €99,000.00',
    beneficiaries: [
      { name: 'Dara Ó Súilleabháin', reliefs: [{ label: 'Agricultural relief', share: '50', yes: ['will farm the land'] }] },
      { name: 'Róisín Ní Shúilleabháin', reliefs: [{ label: 'Agricultural relief', share: '90', yes: ['will farm the land'] }] },
    ],
    assets: [['Farm at Ballinacurra', 'Agricultural property (farm)', 0, 1000000], ['Savings', 'Cash and deposits', 1, 700000]],
    cat: ['€198,000.00', '€99,000.00'],
  },
  {
    name: 'the dwelling house exemption covers the house only: €118,800.00',
    beneficiaries: [{
      name: 'Orla Ní Bhriain', group: 'group_b',
      reliefs: [{ label: 'Dwelling house exemption', yes: ['for the three years', 'no other residential property', "deceased's only or main residence"] }],
    }],
    assets: [['12 Main Street', 'House or other property', 0, 300000], ['Deposit account', 'Cash and deposits', 0, 400000]],
    cat: ['€118,800.00'],
  },
  {
    name: 'a gift of 1990 is not aggregated: €33,000.00',
    beneficiaries: [{ name: 'Dara Ó Súilleabháin' }],
    assets: [['Deposit account', 'Cash and deposits', 0, 500000]],
    gifts: [{ to: 'Dara Ó Súilleabháin', donor: 'Seán Ó Súilleabháin', date: '1990-05-01', value: '100000' }],
    cat: ['€33,000.00'],
  },
  {
    name: "an uncle's Group B gift leaves the Group A threshold whole: €33,000.00",
    beneficiaries: [{ name: 'Dara Ó Súilleabháin' }],
    assets: [['Deposit account', 'Cash and deposits', 0, 500000]],
    gifts: [{ to: 'Dara Ó Súilleabháin', donor: 'Uncle Séamus', date: '2020-04-01', value: '30000', exempt: true, group: 'Group B' }],
    cat: ['€33,000.00'],
  },
  {
    name: "two gifts of €2,500 in one donor's year take one exemption: €33,660.00",
    beneficiaries: [{ name: 'Dara Ó Súilleabháin' }],
    assets: [['Deposit account', 'Cash and deposits', 0, 500000]],
    gifts: [
      { to: 'Dara Ó Súilleabháin', donor: 'Máire Ní Shúilleabháin', date: '2023-02-01', value: '2500', exempt: true },
      { to: 'Dara Ó Súilleabháin', donor: 'Máire Ní Shúilleabháin', date: '2023-11-01', value: '2500', exempt: true },
    ],
    cat: ['€33,660.00'],
  },
  {
    name: 'a niece who worked the farm for five years takes it under Group A: €0.00',
    beneficiaries: [{ name: 'Orla Ní Bhriain', group: 'group_b', favourite: true }],
    assets: [['Farm at Ballinacurra', 'Agricultural property (farm)', 0, 300000]],
    cat: ['€0.00'],
  },
  {
    name: 'a farm that fails the farmer test takes business relief as a farming business: €49,500.00',
    beneficiaries: [{
      name: 'Dara Ó Súilleabháin',
      reliefs: [
        { label: 'Agricultural relief', share: '79', yes: ['will farm the land'] },
        { label: 'Business relief', yes: ['is a farming business the deceased carried on'] },
      ],
    }],
    assets: [['Farm at Ballinacurra', 'Agricultural property (farm)', 0, 1500000], ['Deposit account', 'Cash and deposits', 0, 400000]],
    cat: ['€49,500.00'],
  },
  {
    name: 'a brother who worked the farm is not asked the nephew or niece question and stays in Group B: €118,800.00',
    beneficiaries: [{ name: 'Tomás Ó Briain', group: 'group_b', relationship: 'Brother', favourite: false }],
    assets: [['Farm at Ballinacurra', 'Agricultural property (farm)', 0, 300000], ['Deposit account', 'Cash and deposits', 0, 100000]],
    cat: ['€118,800.00'],
  },
  // A son who passes the farmer test inherits a €5,000,000 farm on a death
  // of 1 June 2026: the disponer's farming test awaits its commencement
  // order, so how the deceased farmed it changes nothing yet.
  {
    name: 'a €5,000,000 farm the deceased farmed takes €4,500,000 of agricultural relief: €33,000.00',
    died: '2026-06-01',
    beneficiaries: [{ name: 'Dara Ó Súilleabháin', reliefs: [{ label: 'Agricultural relief', share: '90', yes: ['will farm the land'] }] }],
    assets: [['Farm at Ballinacurra', 'Agricultural property (farm)', 0, 5000000, 'Farmed it on a commercial basis, for more than half of their normal working time']],
    cat: ['€33,000.00'],
    relief: 'Agricultural Relief (90%): €4,500,000.00',
  },
  {
    name: 'the same farm let by the deceased to an active farmer: €33,000.00',
    died: '2026-06-01',
    beneficiaries: [{ name: 'Dara Ó Súilleabháin', reliefs: [{ label: 'Agricultural relief', share: '90', yes: ['will farm the land'] }] }],
    assets: [['Farm at Ballinacurra', 'Agricultural property (farm)', 0, 5000000, 'Leased it to someone who farmed it in either of those ways']],
    cat: ['€33,000.00'],
    relief: 'Agricultural Relief (90%): €4,500,000.00',
  },
  {
    name: 'the same farm neither farmed nor let by the deceased keeps its relief, the breakdown saying the test awaits its commencement order: €33,000.00',
    died: '2026-06-01',
    beneficiaries: [{ name: 'Dara Ó Súilleabháin', reliefs: [{ label: 'Agricultural relief', share: '90', yes: ['will farm the land'] }] }],
    assets: [['Farm at Ballinacurra', 'Agricultural property (farm)', 0, 5000000, 'None of these']],
    cat: ['€33,000.00'],
    relief: 'Agricultural Relief (90%): €4,500,000.00',
    warning: ['disponer_test_awaits_commencement', "The disponer's farming test awaits its commencement order", 'The Finance Act 2024 (s. 101, the new s. 89A of the Capital Acquisitions Tax Consolidation Act 2003) adds a test that the deceased farmed the land'],
    // The answer is kept as given, for the day the test starts.
    stored: 'not_met',
  },
  {
    name: 'the same farm on a death of 1 January 2025 keeps its relief too: €33,000.00',
    died: '2025-01-01',
    beneficiaries: [{ name: 'Dara Ó Súilleabháin', reliefs: [{ label: 'Agricultural relief', share: '90', yes: ['will farm the land'] }] }],
    assets: [['Farm at Ballinacurra', 'Agricultural property (farm)', 0, 5000000, 'None of these']],
    cat: ['€33,000.00'],
    relief: 'Agricultural Relief (90%): €4,500,000.00',
    warning: ['disponer_test_awaits_commencement', 'no order has been made, so agricultural relief is worked on the beneficiary\'s tests alone'],
  },
  {
    name: 'business relief claimed on a farm the answers say the deceased neither farmed nor let is warned of: €33,000.00',
    died: '2026-06-01',
    beneficiaries: [{
      name: 'Dara Ó Súilleabháin',
      reliefs: [
        { label: 'Agricultural relief', share: '90', yes: ['will farm the land'] },
        { label: 'Business relief', yes: ['is a farming business the deceased carried on'] },
      ],
    }],
    assets: [['Farm at Ballinacurra', 'Agricultural property (farm)', 0, 5000000, 'None of these']],
    cat: ['€33,000.00'],
    relief: 'Agricultural Relief (90%): €4,500,000.00',
    warning: ['farm_use_conflicts_with_business_relief', 'the answers say the deceased neither farmed this land nor leased it to a farmer'],
  },
  {
    name: 'the question left unanswered keeps the relief while the test awaits its order: €33,000.00',
    died: '2026-06-01',
    beneficiaries: [{ name: 'Dara Ó Súilleabháin', reliefs: [{ label: 'Agricultural relief', share: '90', yes: ['will farm the land'] }] }],
    assets: [['Farm at Ballinacurra', 'Agricultural property (farm)', 0, 5000000]],
    cat: ['€33,000.00'],
    relief: 'Agricultural Relief (90%): €4,500,000.00',
    warning: ['disponer_test_awaits_commencement', 'awaits its commencement order'],
  },
  {
    name: 'a death in 2024 on the threshold then: €54,450.00',
    died: '2024-06-01',
    beneficiaries: [{ name: 'Dara Ó Súilleabháin', reliefs: [{ label: 'Agricultural relief', share: '90', yes: ['will farm the land'] }] }],
    assets: [['Farm at Ballinacurra', 'Agricultural property (farm)', 0, 5000000]],
    cat: ['€54,450.00'],
    relief: 'Agricultural Relief (90%): €4,500,000.00',
  },
  {
    name: 'a 2017 death takes the threshold then in force: €62,700.00',
    died: '2017-06-15',
    beneficiaries: [{ name: 'Dara Ó Súilleabháin' }],
    assets: [['Deposit account', 'Cash and deposits', 0, 500000]],
    cat: ['€62,700.00'],
  },
]

await h.main(async () => {
  const page = await h.open()
  await h.skipFirstRun()
  await h.signInMaster()
  const missing = await h.commandsMissing(['it_get_detail', 'it_save_detail', 'it_calculate'])
  if (missing.length) {
    h.skip('inheritance tax reliefs', `the back end lacks ${missing.join(', ')}`)
    return
  }
  const settings = (await h.invoke('get_settings', {})).value
  const on = await h.invoke('save_settings', { settings: { ...settings, tools: { ...settings.tools, enabled: { ...(settings.tools?.enabled ?? {}), [TOOL]: true } } } })
  h.record('the inheritance tax tool is switched on', on.ok, on.error ?? '')
  await page.reload()
  await h.signInIfAsked()
  const me = (await h.invoke('get_current_session')).value

  const workspace = page.getByTestId('it-workspace')
  const tab = (name) => workspace.getByRole('navigation', { name: 'Tool sections' }).getByRole('link', { name, exact: true })
  const noAxeFailures = async (where) => {
    const failures = await axeViolations(page, '[data-testid="it-workspace"]')
    if (failures.length) throw new Error(`axe on ${where}: ${failures.join(' | ')}`)
  }
  let checkedAxe = false

  // A new estate case opened on its Estate tab, filled in by hand.
  const typeEstate = async (estate) => {
    const created = await h.invoke('create_matter', {
      input: { title: `Estate of Pádraig Ó Murchú (${estate.name.slice(0, 40)})`, profile_id: me?.profileId, matter_type: 'probate_administration', tool_ids: [TOOL], primary_tool_id: TOOL },
    })
    if (!created.ok) throw new Error(created.error)
    const matterId = created.value.id
    await h.goto(`/matters/${matterId}/estate?tool=${TOOL}`)
    const form = workspace.getByTestId('it-estate-form')
    await form.waitFor()
    await form.getByLabel('Full name').fill('Pádraig Ó Murchú')
    await form.getByLabel('Date of death').fill(estate.died ?? DIED)
    for (const b of estate.beneficiaries) {
      await form.getByRole('button', { name: 'Add beneficiary' }).click()
      const row = form.getByTestId('it-beneficiary').last()
      await row.getByLabel('Name', { exact: true }).fill(b.name)
      await row.getByLabel('Relationship').fill(b.relationship ?? (b.group === 'group_b' ? 'Niece' : 'Son'))
      if (b.group) await row.getByLabel('CAT group').selectOption(b.group)
      const reliefs = row.getByTestId('it-reliefs')
      // Only a nephew or niece is asked whether they worked the farm.
      if (b.favourite === false && await reliefs.getByLabel(/A nephew or niece who worked/).count() !== 0)
        throw new Error(`${b.relationship} is asked the nephew or niece question`)
      for (const r of b.reliefs ?? []) {
        await reliefs.getByLabel(r.label).check()
        if (r.share) await reliefs.getByLabel(/Agricultural share of the beneficiary's assets/).fill(r.share)
        for (const q of r.yes) await reliefs.getByLabel(q).check()
      }
      if (b.favourite) await reliefs.getByLabel(/A nephew or niece who worked/).check()
    }
    // The case file may already have put a property row in; each asset typed
    // goes into a row of its own at the end.
    for (const [description, type, to, value, farming] of estate.assets) {
      await form.getByRole('button', { name: 'Add asset' }).click()
      const row = form.getByTestId('it-asset-row').last()
      await row.getByLabel('Description').fill(description)
      await row.getByLabel('Type').selectOption({ label: type })
      await row.getByLabel('Goes to').selectOption({ label: estate.beneficiaries[to].name })
      await row.getByLabel('Value (€)').fill(String(value))
      // A farm asks how the deceased farmed it; other assets do not.
      const question = row.getByLabel('How the deceased farmed this land (for agricultural relief)')
      if (type === 'Agricultural property (farm)') {
        if (farming) await question.selectOption({ label: farming })
      } else if (await question.count() !== 0) throw new Error(`${description} is asked how the deceased farmed it`)
    }
    for (const g of estate.gifts ?? []) {
      await form.getByRole('button', { name: 'Add gift' }).click()
      const row = form.getByTestId('it-gift-row').last()
      await row.getByLabel('Beneficiary').fill(g.to)
      await row.getByLabel('Donor', { exact: true }).fill(g.donor)
      await row.getByLabel('Date').fill(g.date)
      await row.getByLabel('Value (€)').fill(g.value)
      if (g.exempt) await row.getByLabel('Apply €3,000 small gift exemption').check()
      if (g.group) await row.getByLabel('Group towards the donor').selectOption({ label: g.group })
    }
    if (!checkedAxe) {
      await noAxeFailures('the estate tab with the relief questions')
      checkedAxe = true
    }
    // What was typed is stored before the tax is asked for.
    const typed = estate.assets.length
    const farmed = estate.assets.filter((a) => a[4]).length
    await waitFor(async () => {
      const d = (await h.invoke('it_get_detail', { matterId })).value
      return d?.assets?.filter((a) => a.value > 0 && a.beneficiary_id).length === typed &&
        d.assets.filter((a) => a.disponer_farming).length === farmed &&
        (d.lifetime_gifts?.length ?? 0) === (estate.gifts?.length ?? 0) && d.deceased.date_of_death === (estate.died ?? DIED)
    }, 'the estate to be stored', 15_000)
    return matterId
  }

  for (const estate of estates) {
    await h.check(estate.name, async () => {
      const matterId = await typeEstate(estate)
      await tab('CAT').click()
      const cat = workspace.getByTestId('it-cat')
      await cat.getByRole('button', { name: 'Recalculate' }).click()
      const rows = cat.getByTestId('it-result-row')
      for (const [i, b] of estate.beneficiaries.entries())
        await rows.filter({ hasText: b.name }).locator('td').last().filter({ hasText: new RegExp(`^${estate.cat[i].replace(/[.$]/g, '\\$&')}$`) }).waitFor()
      if (estate.relief) await rows.first().getByText(estate.relief, { exact: true }).waitFor()
      if (estate.warning) {
        const [code, ...words] = estate.warning
        let shown = cat.getByTestId('it-warnings').locator(`[data-code="${code}"]`)
        for (const w of words) shown = shown.filter({ hasText: w })
        await shown.waitFor()
      }
      if (estate.stored) {
        const d = (await h.invoke('it_get_detail', { matterId })).value
        const kept = d?.assets?.filter((a) => a.asset_type === 'agricultural').map((a) => a.disponer_farming)
        if (JSON.stringify(kept) !== JSON.stringify([estate.stored])) throw new Error(`the farming answer stored is ${JSON.stringify(kept)}`)
      }
      await noAxeFailures('the CAT tab')
      const shown = await rows.evaluateAll((trs) => trs.map((tr) => tr.lastElementChild?.textContent))
      return { pass: true, detail: shown.join(', ') }
    })
  }

  await h.check('an agricultural share typed key by key is stored as typed, through a 0 on the way', async () => {
    const matterId = await typeEstate({
      name: 'a share typed key by key', beneficiaries: [{ name: 'Dara Ó Súilleabháin', reliefs: [{ label: 'Agricultural relief', yes: [] }] }],
      assets: [['Deposit account', 'Cash and deposits', 0, 500000]],
    })
    const box = workspace.getByTestId('it-reliefs').getByLabel(/Agricultural share of the beneficiary's assets/)
    await box.pressSequentially('80.05')
    const shown = await box.inputValue()
    let kept
    await waitFor(async () => {
      kept = (await h.invoke('it_get_detail', { matterId })).value?.beneficiaries?.[0]?.relief_answers?.agricultural_assets_pct
      return kept === Number(shown)
    }, 'the share shown to be stored', 15_000)
    return { pass: shown === '80.05' && kept === 80.05, detail: `shown ${shown}; stored ${kept}` }
  })

  await h.check('a death before 14 October 2015 is refused with the reason, not computed', async () => {
    const matterId = await typeEstate({
      name: 'a death before the thresholds', died: '2015-10-13', beneficiaries: [{ name: 'Dara Ó Súilleabháin' }], assets: [['Deposit account', 'Cash and deposits', 0, 500000]],
    })
    await tab('CAT').click()
    const cat = workspace.getByTestId('it-cat')
    await cat.getByRole('button', { name: 'Recalculate' }).click()
    await h.toast('is before 14 October 2015, the first day whose CAT group thresholds are held').waitFor()
    if (await cat.getByTestId('it-result-row').count() !== 0) throw new Error('figures shown for a refused date')
    const d = (await h.invoke('it_get_detail', { matterId })).value
    if (d.calculation !== null && d.calculation !== undefined) throw new Error(`stored ${JSON.stringify(d.calculation)}`)
    return true
  })

  h.recordPageErrors()
})
