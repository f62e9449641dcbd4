#!/usr/bin/env node
// The firm compliance register lists the six default duties, adds one, marks
// one done and deletes one; on a wide window it is one centred column; a
// refused command says the action's own words alone; opened from a case it is
// the same register.
import { Harness, waitFor, watchCalls } from './support/harness.mjs'

const h = new Harness('compliance', { totalLimitMs: 150_000, pageLimitMs: 20_000, viewport: { width: 1280, height: 900 } })
const defaults = ['Practising certificate renewal', 'Professional indemnity insurance', 'AML / CTF policy review', 'CPD year target check', 'Accounts year-end / accountant pack', 'Data protection / GDPR review']

await h.main(async () => {
  const page = await h.open()
  await h.skipFirstRun()
  await h.signInSolicitor('Niamh Brennan')
  await h.goto('/tools/firm-compliance')
  const rows = page.getByTestId('compliance-row')
  const calls = watchCalls(page)

  await h.step('the register opens with the six default duties', async () => {
    await page.getByRole('heading', { name: 'Firm compliance', level: 1 }).waitFor()
    await rows.first().waitFor()
    const titles = await rows.locator('p.font-medium').allInnerTexts()
    for (const t of defaults) if (!titles.includes(t)) throw new Error(`missing "${t}"`)
    if (titles.length !== 6) throw new Error(`${titles.length} rows`)
    await page.getByTestId('compliance-open-count').getByText('6 open').waitFor()
    return true
  })

  await h.check('the register is one centred column at most 56 rem wide, and axe finds nothing in it', async () => {
    const { axeViolations } = await import('./support/axe.mjs')
    const box = await page.getByTestId('fc-register').boundingBox()
    const main = await page.locator('main').evaluate((m) => { const r = m.getBoundingClientRect(), cs = getComputedStyle(m); return { left: r.left + parseFloat(cs.paddingLeft), right: r.right - parseFloat(cs.paddingRight) } })
    const problems = []
    if (box.width > 896.5) problems.push(`${box.width} px wide`)
    if (Math.abs((box.x - main.left) - (main.right - box.x - box.width)) > 1) problems.push(`not centred: ${box.x}–${box.x + box.width} in ${main.left}–${main.right}`)
    problems.push(...(await axeViolations(page, '[data-testid="fc-register"]')))
    return { pass: problems.length === 0, detail: problems.join(' | ') }
  })

  await h.check('the open count reads "6 open" on one line, at the right of the heading, at each desktop width', async () => {
    const problems = []
    try {
      for (const width of [1280, 1024, 800]) {
        await page.setViewportSize({ width, height: 900 })
        await rows.first().waitFor()
        const seen = await page.getByTestId('compliance-open-count').evaluate((badge) => {
          const range = document.createRange()
          range.selectNodeContents(badge)
          const lines = new Set([...range.getClientRects()].map((r) => Math.round(r.top))).size
          const column = badge.closest('[data-testid="fc-register"]')
          const right = column.getBoundingClientRect().right - parseFloat(getComputedStyle(column).paddingRight)
          const heading = column.querySelector('h1').getBoundingClientRect()
          const box = badge.getBoundingClientRect()
          return { text: badge.textContent, lines, right: right - box.right, beside: box.left > heading.right }
        })
        if (seen.text !== '6 open' || seen.lines !== 1 || Math.abs(seen.right) > 1 || !seen.beside) problems.push(`${width} px: ${JSON.stringify(seen)}`)
      }
    } finally {
      await page.setViewportSize({ width: 1280, height: 900 })
    }
    return { pass: problems.length === 0, detail: problems.join(' | ') }
  })

  await h.step('a blank title is refused', async () => {
    await page.getByRole('button', { name: 'Add compliance item' }).click()
    await h.toast('Enter a title').waitFor()
    return true
  })

  await h.step('adding an item with a due date lists it', async () => {
    await page.getByLabel('Title').fill('Practising certificate 2027')
    await page.getByLabel('Category').selectOption('practising_cert')
    await page.getByLabel('Due date').fill('2027-01-31')
    await page.getByRole('button', { name: 'Add compliance item' }).click()
    await h.toast('Item added').waitFor()
    await rows.filter({ hasText: 'Practising certificate 2027' }).getByText('Practising certificate · due 31/01/2027').waitFor()
    await page.getByTestId('compliance-open-count').getByText('7 open').waitFor()
    return true
  })

  await h.step('marking an item done shows it done with Reopen', async () => {
    const row = rows.filter({ hasText: 'CPD year target check' })
    await row.getByRole('button', { name: 'Mark done' }).click()
    await row.getByRole('button', { name: 'Reopen' }).waitFor()
    await row.getByText('done', { exact: true }).waitFor()
    await page.getByTestId('compliance-open-count').getByText('6 open').waitFor()
    return true
  })

  await h.step('deleting an item removes it, also after a reload', async () => {
    await rows.filter({ hasText: 'Data protection / GDPR review' }).getByRole('button', { name: 'Delete' }).click()
    await h.toast('Removed').waitFor()
    await page.reload({ waitUntil: 'domcontentloaded' })
    await rows.first().waitFor()
    if ((await rows.filter({ hasText: 'Data protection / GDPR review' }).count()) !== 0) throw new Error('the deleted item is back')
    if ((await rows.count()) !== 6) throw new Error(`${await rows.count()} rows after the delete`)
    return true
  })

  await h.step('a waived item offers Mark done, not Reopen, and marking it done makes it done', async () => {
    const made = await h.invoke('firm_compliance_upsert', { input: { title: 'Waived duty', category: 'other', due_date: null, status: 'waived', notes: '' } })
    if (!made.ok) throw new Error(made.error)
    await page.reload({ waitUntil: 'domcontentloaded' })
    const row = rows.filter({ hasText: 'Waived duty' })
    await row.getByText('waived', { exact: true }).waitFor()
    if ((await row.getByRole('button', { name: 'Reopen' }).count()) !== 0) throw new Error('a waived item offers Reopen')
    await row.getByRole('button', { name: 'Mark done' }).click()
    await row.getByText('done', { exact: true }).waitFor()
    await row.getByRole('button', { name: 'Reopen' }).waitFor()
    return true
  })

  await h.step('marking a dated item done and reopening it keeps its due date, notes and owner', async () => {
    const kept = { title: 'PI renewal with notes', category: 'pi_insurance', due_date: '2027-05-31', notes: 'Broker: Doyle & Co', owner_profile_id: 'profile-velmor' }
    const made = await h.invoke('firm_compliance_upsert', { input: { ...kept, status: 'open' } })
    if (!made.ok) throw new Error(made.error)
    await page.reload({ waitUntil: 'domcontentloaded' })
    const row = rows.filter({ hasText: kept.title })
    const stored = async () => (await h.invoke('firm_compliance_list')).value.find((i) => i.id === made.value.id)
    const problems = []
    for (const [button, status] of [['Mark done', 'done'], ['Reopen', 'open']]) {
      await row.getByRole('button', { name: button }).click()
      await waitFor(async () => (await stored())?.status === status, `the item ${status}`)
      const item = await stored()
      for (const key of ['due_date', 'notes', 'owner_profile_id', 'category']) if (item[key] !== kept[key]) problems.push(`after ${button}, ${key} ${JSON.stringify(item[key])}`)
    }
    await row.getByText('PI insurance · due 31/05/2027').waitFor()
    return { pass: problems.length === 0, detail: problems.join(' | ') }
  })
  // The register never shows the back end's reason: each refused command
  // says the action's own words alone.
  await h.check('a refused add, update, delete and load each say their own words alone', async () => {
    await page.reload({ waitUntil: 'domcontentloaded' })
    const row = rows.filter({ hasText: 'Accounts year-end / accountant pack' })
    await row.waitFor()
    const add = async () => {
      await page.getByLabel('Title').fill('Refused duty')
      await page.getByRole('button', { name: 'Add compliance item' }).click()
    }
    const cases = [
      ['firm_compliance_upsert', add, 'Save failed'],
      ['firm_compliance_upsert', () => row.getByRole('button', { name: 'Mark done' }).click(), 'Update failed'],
      ['firm_compliance_delete', () => row.getByRole('button', { name: 'Delete' }).click(), 'Delete failed'],
      ['firm_compliance_list', () => page.reload({ waitUntil: 'domcontentloaded' }), 'Failed to load compliance items'],
    ]
    for (const [command, act, text] of cases) await h.expectOwnWordsOnFailure(command, act, text)
    return true
  })
  await h.check('a register that fails to load says so in its card, never that it has no items or none open', async () => {
    const route = '**/invoke/firm_compliance_list'
    await page.route(route, (r) => r.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify('Database is locked') }))
    const card = page.getByTestId('fc-register')
    try {
      await page.reload({ waitUntil: 'domcontentloaded' })
      await card.getByText('Failed to load compliance items', { exact: true }).waitFor()
      if (await card.getByText('No items yet.').count()) throw new Error('the card also says "No items yet."')
      if (await page.getByTestId('compliance-open-count').count()) throw new Error(`the page still counts "${await page.getByTestId('compliance-open-count').innerText()}"`)
    } finally {
      await page.unroute(route)
    }
    await page.reload({ waitUntil: 'domcontentloaded' })
    await rows.first().waitFor()
    return true
  })
  // A second press while the first command is on its way would send it
  // again: a delete refused after its own success, a duty reopened.
  await h.check('a double click on "Mark done" or on the bin sends its command once, with no refusal after it', async () => {
    const cases = [
      ['Mark done', 'firm_compliance_upsert', 'Duty marked done by a double click', 'Mark done', async (row) => row.getByRole('button', { name: 'Reopen' }).waitFor()],
      ['the bin', 'firm_compliance_delete', 'Duty deleted by a double click', 'Delete', async (row) => row.waitFor({ state: 'detached' })],
    ]
    const problems = []
    for (const [, , title] of cases) {
      const made = await h.invoke('firm_compliance_upsert', { input: { title, category: 'other', due_date: null, status: 'open', notes: '' } })
      if (!made.ok) throw new Error(made.error)
    }
    await page.reload({ waitUntil: 'domcontentloaded' })
    for (const [what, command, title, button, done] of cases) {
      const row = rows.filter({ hasText: title })
      await row.getByRole('button', { name: button }).waitFor()
      await h.dismissToasts()
      const from = calls.sent.length
      await row.getByRole('button', { name: button }).dblclick()
      await done(row)
      await h.atRest(`the commands of ${what} to be answered`)
      const sent = calls.sentSince(command, from).length
      const refused = await page.locator('[data-sonner-toast]').filter({ hasText: /failed/i }).allInnerTexts()
      if (sent !== 1 || refused.length) problems.push(`${what}: ${sent} ${command} sent${refused.length ? `, toasts ${refused.join(' / ')}` : ''}`)
    }
    const stored = (await h.invoke('firm_compliance_list')).value
    if (stored.find((i) => i.title === cases[0][2])?.status !== 'done') problems.push('the duty is not stored done')
    if (stored.some((i) => i.title === cases[1][2])) problems.push('the deleted duty is still stored')
    return { pass: problems.length === 0, detail: problems.join(' | ') }
  })
  // The register belongs to the firm: opened from a case it is the same
  // register, inside the case, with the duties the firm's page lists.
  await h.check('from a case, the attached tool opens the register itself in the case', async () => {
    const me = (await h.invoke('get_current_session')).value
    const made = await h.invoke('create_matter', { input: { title: 'Compliance review case', profile_id: me?.profileId, matter_type: 'other', tool_ids: ['matter-intake', 'firm-compliance'] } })
    if (!made.ok) throw new Error(made.error)
    const id = made.value.id
    await h.goto(`/matters/${id}?tab=tools`)
    await page.getByTestId('attached-tool').filter({ hasText: 'Firm Compliance' }).getByRole('link').click()
    await waitFor(async () => new URL(page.url()).hash === `#/matters/${id}/overview?tool=firm-compliance`, 'the case workspace of the register')
    await page.getByRole('heading', { name: 'Compliance review case', level: 1 }).waitFor()
    await page.getByTestId('fc-register').waitFor()
    await rows.filter({ hasText: 'Accounts year-end / accountant pack' }).waitFor()
    return true
  })
  h.recordPageErrors()
})
