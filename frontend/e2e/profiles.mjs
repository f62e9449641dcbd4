#!/usr/bin/env node
// Profiles: the master adds a profile, changes the PIN, archives a profile,
// and creates an API token that is shown exactly once (one token however
// often "Create" is clicked).
import { Harness, MASTER_PIN, waitFor, watchCalls } from './support/harness.mjs'

const h = new Harness('profiles', { totalLimitMs: 150_000, pageLimitMs: 20_000, viewport: { width: 1280, height: 900 } })

await h.main(async () => {
  const page = await h.open()
  await h.skipFirstRun()
  await h.signInMaster()
  await h.goto('/settings?tab=profiles')

  await h.step('adding a profile slugifies the login name and lists it', async () => {
    await page.getByRole('button', { name: 'Add solicitor' }).click()
    const dialog = page.getByRole('dialog')
    await dialog.getByLabel('Login name (slug)').fill('  Front  Desk ')
    await dialog.getByLabel('Display name').fill('Front Desk')
    await dialog.getByRole('button', { name: 'Create' }).click()
    await h.toast('Profile created').waitFor()
    await page.getByTestId('profile-row').filter({ hasText: '@front-desk' }).waitFor()
    return true
  })

  await h.step('an e-mail emptied in the edit dialog is cleared, the phone kept', async () => {
    const row = page.getByTestId('profile-row').filter({ hasText: '@front-desk' })
    const dialog = page.getByRole('dialog')
    const edit = async (fields) => {
      await row.getByRole('button', { name: 'Edit' }).click()
      for (const [label, value] of Object.entries(fields)) await dialog.getByLabel(label).fill(value)
      await dialog.getByRole('button', { name: 'Save' }).click()
      await h.toast('Profile updated').waitFor()
      await dialog.waitFor({ state: 'hidden' })
    }
    const stored = async () => ((await h.invoke('list_profiles')).value ?? []).find((p) => p.name === 'front-desk')
    await edit({ Email: 'desk@kilbride.ie', Phone: '01 555 0100' })
    await waitFor(async () => (await stored())?.email === 'desk@kilbride.ie', 'the e-mail stored')
    await edit({ Email: '' })
    const after = await stored()
    if (after?.email !== null || after?.phone !== '01 555 0100') throw new Error(`stored ${JSON.stringify({ email: after?.email, phone: after?.phone })}`)
    await row.getByRole('button', { name: 'Edit' }).click()
    await waitFor(async () => (await dialog.getByLabel('Email').inputValue()) === '' && (await dialog.getByLabel('Phone').inputValue()) === '01 555 0100', 'the dialog showing the cleared e-mail and the kept phone')
    await dialog.getByRole('button', { name: 'Cancel' }).click()
    await dialog.waitFor({ state: 'hidden' })
    return true
  })

  await h.step('mismatched PINs are refused without a call; a matching change works', async () => {
    await page.getByRole('button', { name: 'Change PIN' }).click()
    const dialog = page.getByRole('dialog')
    await dialog.getByLabel('Current PIN').fill(MASTER_PIN)
    await dialog.getByLabel('New PIN').fill('98765')
    await dialog.getByLabel('Confirm PIN').fill('98766')
    await dialog.getByRole('button', { name: 'Update PIN' }).click()
    await h.toast('PINs do not match').waitFor()
    await dialog.getByLabel('Confirm PIN').fill('98765')
    await dialog.getByRole('button', { name: 'Update PIN' }).click()
    await h.toast('Master PIN updated').waitFor()
    const r = await h.invoke('verify_master_pin', { input: { pin: '98765' } })
    if (!r.ok || !r.value.valid) throw new Error('the new PIN does not verify')
    return true
  })

  await h.step('a solicitor who still holds a live case is not archived: the refusal says so in its words, the reason beneath', async () => {
    const profiles = (await h.invoke('list_profiles')).value ?? []
    const desk = profiles.find((p) => p.display_name === 'Front Desk')
    const made = await h.invoke('create_matter', { input: { title: 'Held by the front desk', profile_id: desk?.id, matter_type: 'other', tool_ids: [] } })
    if (!made.ok) throw new Error(made.error)
    try {
      await page.getByRole('button', { name: 'Archive Front Desk' }).click()
      await page.getByRole('dialog').getByRole('button', { name: 'Archive' }).click()
      const shown = await h.toastWords('Could not archive profile')
      if (shown.title !== 'Could not archive profile' || shown.description !== 'Cannot delete a profile that still owns active cases') throw new Error(`the toast reads ${JSON.stringify(shown)}`)
      await page.getByTestId('profile-row').filter({ hasText: '@front-desk' }).waitFor()
    } finally {
      await h.invoke('delete_matter', { id: made.value?.id })
    }
    return true
  })

  await h.step('archiving a profile removes it from the list', async () => {
    await page.getByRole('button', { name: 'Archive Front Desk' }).click()
    await page.getByRole('dialog').getByRole('button', { name: 'Archive' }).click()
    await h.toast('Profile archived').waitFor()
    await page.waitForFunction(() => ![...document.querySelectorAll('[data-testid="profile-row"]')].some((r) => r.textContent.includes('@front-desk')))
    return true
  })

  await h.step('a double click on "Archive" archives once, with no refusal after the success', async () => {
    const made = await h.invoke('create_profile', { input: { name: 'locum', display_name: 'Locum' } })
    if (!made.ok) throw new Error(made.error)
    // The list is read afresh each time the tab opens.
    await page.getByRole('tab', { name: 'Firm Details' }).click()
    await page.getByRole('tab', { name: 'Profiles' }).click()
    const calls = watchCalls(page)
    await page.getByRole('button', { name: 'Archive Locum' }).click()
    await page.getByRole('dialog').getByRole('button', { name: 'Archive' }).dblclick()
    await page.getByRole('dialog').waitFor({ state: 'hidden' })
    await page.getByTestId('profile-row').filter({ hasText: '@locum' }).waitFor({ state: 'detached' })
    await h.atRest('the profiles card to settle')
    const sent = calls.sentOf('delete_profile').length
    if (sent !== 1) throw new Error(`archive sent ${sent} times`)
    return true
  })

  await h.step('a new API token is shown once, then only its prefix remains', async () => {
    await h.goto('/settings?tab=sync')
    await page.getByText('No API tokens yet.').waitFor()
    await page.getByRole('button', { name: 'Create token' }).click()
    await page.locator('#token_label').fill('Office desktop')
    await page.getByRole('dialog').getByRole('button', { name: 'Create' }).click()
    const field = page.getByTestId('plain-token')
    await field.waitFor()
    const plain = await field.inputValue()
    if (plain.length !== 36) throw new Error(`token "${plain}" is not 36 characters`)
    await page.getByRole('button', { name: 'Done' }).click()
    const row = page.getByTestId('token-row').filter({ hasText: 'Office desktop' })
    await row.waitFor()
    const text = await page.locator('body').innerText()
    if (text.includes(plain)) throw new Error('the whole token is still on the page')
    if (!text.includes(`${plain.slice(0, 12)}…`)) throw new Error('the token prefix is not shown')
    const list = await h.invoke('list_auth_tokens', {})
    if (JSON.stringify(list.value).includes(plain)) throw new Error('the token list carries the plain token')
    await row.getByRole('button', { name: 'Revoke token' }).click()
    await h.toast('Token revoked').waitFor()
    await row.getByText('Revoked').waitFor()
    return true
  })

  // Each extra click used to make another live token, its secret never shown.
  await h.step('a double click on "Create" makes one token, the one shown, and one on its bin revokes it once', async () => {
    await page.getByRole('button', { name: 'Create token' }).click()
    await page.locator('#token_label').fill('Reception laptop')
    await page.getByRole('dialog').getByRole('button', { name: 'Create' }).dblclick()
    const plain = await page.getByTestId('plain-token').inputValue()
    await page.getByRole('button', { name: 'Done' }).click()
    const row = page.getByTestId('token-row').filter({ hasText: 'Reception laptop' })
    await row.getByRole('button', { name: 'Revoke token' }).dblclick()
    await row.getByText('Revoked').waitFor()
    await h.atRest('the token card to settle')
    const made = ((await h.invoke('list_auth_tokens', {})).value ?? []).filter((t) => t.label === 'Reception laptop')
    if (made.length !== 1 || made[0].token_prefix !== plain.slice(0, 12)) throw new Error(`stored ${JSON.stringify(made.map((t) => t.token_prefix))} for the token shown as ${plain.slice(0, 12)}…`)
    if (await h.toast('Failed to revoke token').count()) throw new Error('a second revoke was sent and refused')
    return true
  })
  h.recordPageErrors()
})
