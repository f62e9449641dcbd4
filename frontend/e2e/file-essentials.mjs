#!/usr/bin/env node
// File essentials keep every keystroke: typing an address, Tab, and the price
// straight away while the address is still being saved (the save is held
// back on purpose) lands the price in its field; both reach the back end and
// neither save undoes the other. A price typed the Irish way is read, one
// that is not an amount is refused at the field, and a save that fails is
// shown under the field that was being saved.
import { Harness, passPageTime, usePageClock, waitFor, watchCalls } from './support/harness.mjs'

const h = new Harness('file-essentials', { totalLimitMs: 150_000, pageLimitMs: 15_000 })

await h.main(async () => {
  const page = await h.open()
  const calls = watchCalls(page)
  await h.skipFirstRun()
  await h.signInSolicitor('Niamh Brennan')
  const me = (await h.invoke('get_current_session')).value
  const created = await h.invoke('create_matter', { input: { title: 'Quay Street purchase', client_name: 'Niamh Walsh', profile_id: me.profileId, matter_type: 'residential_purchase', tool_ids: [] } })
  if (!created.ok) throw new Error(created.error)
  const id = created.value.id
  const profileNow = async () => (await h.invoke('get_matter', { id })).value.case_profile ?? {}

  // Saves of the matter are counted, and held while the test holds them (as
  // on a slow disk) until it lets them go: what the page does meanwhile is
  // seen by order of events, not by the clock.
  let held = 0
  let gate = null
  const holdSaves = () => {
    let open
    gate = new Promise((resolve) => { open = resolve })
    return () => {
      gate = null
      open()
    }
  }
  await page.route('**/invoke/update_matter', async (route) => {
    held++
    if (gate) await gate
    await route.continue()
  })

  await h.goto(`/matters/${id}?tab=overview&setup=1`)
  const address = page.locator('#fe-addr')
  const price = page.locator('#fe-price')
  await address.waitFor()

  await h.step('the price field shows its example as a plain number', async () => {
    const example = await price.getAttribute('placeholder')
    if (example !== 'e.g. 425000') throw new Error(`the price example reads "${example}"`)
    return true
  })

  await h.step('address, Tab and the price typed at once are all kept', async () => {
    const release = holdSaves()
    await address.click()
    await page.keyboard.type('7 Quay Street, Galway', { delay: 5 })
    await page.keyboard.press('Tab')
    // Straight on, while the address is being saved; its answer comes back
    // once the price is typed.
    await page.keyboard.type('€425,000', { delay: 20 })
    await waitFor(() => held >= 1, 'the address save to be sent')
    release()
    await h.atRest()
    const focused = await page.evaluate(() => document.activeElement?.id)
    if (focused !== 'fe-price') throw new Error(`the focus left the price field (now on "${focused}")`)
    if ((await price.inputValue()) !== '€425,000') throw new Error(`the price field holds "${await price.inputValue()}"`)
    await page.keyboard.press('Tab')
    await waitFor(async () => {
      const p = await profileNow()
      return p.property_address === '7 Quay Street, Galway' && p.purchase_price === 425000
    }, 'the address and the price stored together', 12_000)
    if (held < 2) throw new Error(`only ${held} save(s) were made`)
    return true
  })

  await h.step('no field is disabled while a save runs', async () => {
    const release = holdSaves()
    try {
      await address.fill('7 Quay Street, Galway H91')
      await address.blur()
      await page.getByRole('status').filter({ hasText: 'Saving…' }).waitFor()
      const disabled = await page.locator('#fe-client, #fe-addr, #fe-price, #fe-instr, #fe-target').evaluateAll((els) => els.filter((e) => e.disabled).map((e) => e.id))
      if (disabled.length) throw new Error(`disabled while saving: ${disabled.join(', ')}`)
    } finally {
      release()
    }
    await waitFor(async () => (await profileNow()).property_address === '7 Quay Street, Galway H91', 'the new address stored', 8_000)
    return true
  })

  await h.step('a price that is not an amount is refused at the field and nothing is stored', async () => {
    await usePageClock(page)
    const from = calls.sent.length
    await price.fill('4,25')
    await price.blur()
    await page.locator('#fe-price-message').filter({ hasText: 'Enter an amount in euro' }).waitFor()
    if ((await price.getAttribute('aria-invalid')) !== 'true') throw new Error('the field is not marked invalid')
    // Well past any save's pause on the page's clock: nothing goes out.
    await passPageTime(page, calls, 5_000)
    const saves = calls.sentSince('update_matter', from).length
    if (saves || (await profileNow()).purchase_price !== 425000) throw new Error(`the stored price changed (${saves} saves)`)
    await price.fill('430,000')
    await price.blur()
    await waitFor(async () => (await profileNow()).purchase_price === 430000, 'the corrected price stored', 8_000)
    return true
  })

  await h.step('a save that fails is shown under its own field', async () => {
    await page.unroute('**/invoke/update_matter')
    await page.route('**/invoke/update_matter', (route) => route.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify('Database error: disk I/O error') }))
    await address.fill('9 Dock Road, Galway')
    await address.blur()
    await page.locator('#fe-addr-failed').filter({ hasText: 'Not saved: Database error: disk I/O error' }).waitFor()
    if ((await address.inputValue()) !== '9 Dock Road, Galway') throw new Error('the typed address was dropped after the failure')
    await page.unroute('**/invoke/update_matter')
    await address.focus()
    await address.blur()
    await waitFor(async () => (await profileNow()).property_address === '9 Dock Road, Galway', 'the retried address stored', 8_000)
    await page.locator('#fe-addr-failed').waitFor({ state: 'detached' })
    return true
  })
  h.recordPageErrors()
})
