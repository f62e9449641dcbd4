// The matter's "More details" and "Dates" tabs: what the case type choice
// and the property section show for each kind of matter, a choice saved at
// once, each tool's shortcut shown only with the tool on the matter, the
// folios kept as typed and saved as a list, the whole case profile
// sent on leaving a field, an emptied date left out of the dates sent, and a
// read-only dates tab that never saves.
import { act, useState } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { describe, expect, it, vi } from 'vitest'
import type { Matter, MatterHub, UpdateMatterInput } from '../../api/matters'
import { enterValue, screenEachTest } from '../../lib/testRoot'
import type { HubEditing } from './hubEditing'

import { DatesTab, DetailsTab } from './DetailsTabs'

const { screen } = screenEachTest()
const ID = 'm1'
const matter = { id: ID, title: 'Byrne estate', reference: 'KB-1', client_name: 'Aoife Byrne', case_profile: {} } as unknown as Matter
const saveMatter = vi.fn(async (_patch: UpdateMatterInput) => ({ ok: true as const }))
const sent = () => saveMatter.mock.calls.map(([patch]) => patch)

function Tabs({ start, readOnly = false, tools = [] }: { start: Partial<MatterHub>; readOnly?: boolean; tools?: string[] }) {
  const [hub, setHub] = useState({ matter_id: ID, matter_type: 'residential_purchase', stage: 'instruction', case_profile: {}, key_dates: {}, ...start } as MatterHub)
  const editing: HubEditing = { saveMatter, saveIdentity: vi.fn(), drafts: { title: matter.title, reference: 'KB-1', clientName: 'Aoife Byrne' }, setDrafts: () => {}, setHub, saving: false }
  return (
    <MemoryRouter>
      <DetailsTab matter={matter} hub={hub} editing={editing} toolOnMatter={(t) => tools.includes(t)} />
      <DatesTab matter={matter} hub={hub} editing={editing} readOnly={readOnly} />
    </MemoryRouter>
  )
}

async function show(start: Partial<MatterHub>, readOnly = false, tools: string[] = []) {
  await act(async () => screen.root.render(<Tabs start={start} readOnly={readOnly} tools={tools} />))
}
const field = <T extends HTMLElement = HTMLInputElement>(id: string) => document.getElementById(id) as T
const propertySection = () => field<HTMLDetailsElement>('d-addr').closest('details')!
async function leave(el: HTMLElement) {
  await act(async () => {
    el.focus()
    el.blur()
  })
}

describe('the details tab', () => {
  it.each([
    ['residential_purchase', 'residential_purchase', true],
    ['litigation_general', '', false],
    ['family_law', '', false],
    ['other', 'other', false],
  ])('a %s matter shows the case type %o, the property section open: %s, "(optional)" only when closed', async (type, shown, open) => {
    await show({ matter_type: type as MatterHub['matter_type'] })
    const select = field<HTMLSelectElement>('d-type')
    expect(select.value).toBe(shown)
    expect([...select.querySelectorAll('optgroup')].map((g) => [g.label, [...g.querySelectorAll('option')].map((o) => o.value)])).toEqual([
      ['General', ['other']],
      ['Conveyancing', ['residential_purchase', 'residential_sale', 'purchase_and_sale', 'remortgage_transfer', 'probate_estate_sale', 'commercial_property']],
    ])
    expect(propertySection().open).toBe(open)
    expect(propertySection().querySelector('summary')!.textContent!.includes('(optional)')).toBe(!open)
  })

  // Each shortcut leads to its own tool's page in the matter, and only a tool
  // on the matter has one.
  const shortcuts = [
    ['letters-notices', 'Generate letter', `/matters/${ID}/generate?tool=letters-notices`],
    ['statutory-declarations', 'Generate declaration', `/matters/${ID}/generate?tool=statutory-declarations`],
    ['leasehold-mud', 'Generate document', `/matters/${ID}/generate?tool=leasehold-mud`],
    ['will-drafter', 'Draft will', `/matters/${ID}/wizard?tool=will-drafter`],
  ] as const
  const links = () => [...document.querySelectorAll('a')].map((a) => [a.textContent, a.getAttribute('href')])
  it.each(shortcuts)('with %s on the matter, "%s" leads to %s and no other shortcut shows', async (tool, label, href) => {
    await show({}, false, [tool])
    expect(links()).toEqual([[label, href], ['View in Diary', `/matters/${ID}/overview?tool=deadline-diary`]])
  })

  it('the types and stages offered are labelled in order, and one chosen is shown and saved at once, with no field left', async () => {
    await show({ matter_type: 'family_law' })
    const choices = (id: string) => [...field<HTMLSelectElement>(id).querySelectorAll('option')].filter((o) => o.value).map((o) => o.textContent)
    expect(choices('d-type')).toEqual(['General', 'Residential purchase', 'Residential sale', 'Purchase & sale', 'Remortgage / transfer', 'Probate / estate sale', 'Commercial property'])
    expect(choices('d-stage')).toEqual(['Instruction', 'Contract', 'Requisitions', 'Completion', 'Post-completion', 'Closed'])
    await enterValue(field<HTMLSelectElement>('d-type'), 'other')
    await enterValue(field<HTMLSelectElement>('d-stage'), 'requisitions')
    expect(sent()).toEqual([{ id: ID, matter_type: 'other' }, { id: ID, stage: 'requisitions' }])
    expect(field<HTMLSelectElement>('d-type').value).toBe('other')
    expect(field<HTMLSelectElement>('d-stage').value).toBe('requisitions')
  })

  it('folios stay as typed, commas and blanks included, and leaving the field saves the pieces with the rest of the profile', async () => {
    const unshown = { vendor_solicitor_email: 'conveyancing@walsh.ie', client_email: 'aoife@example.ie', client_phone: '087 123 4567', aml_risk_level: 'high', fee_estimate_eur: 1500, vulnerable_client: true }
    await show({ case_profile: { case_subject: 'Purchase of 4 Harbour View', folios: ['DN1234F'], ...unshown } as MatterHub['case_profile'] })
    expect(field('d-folios').value).toBe('DN1234F')
    // The client's email and phone are kept on the case, not edited here.
    expect([...document.querySelectorAll('input')].filter((i) => ['aoife@example.ie', '087 123 4567'].includes(i.value))).toEqual([])
    await enterValue(field('d-folios'), 'DN1234F, CK567L, ,')
    expect(field('d-folios').value).toBe('DN1234F, CK567L, ,')
    await leave(field('d-folios'))
    expect(sent()).toEqual([{ id: ID, case_profile: { case_subject: 'Purchase of 4 Harbour View', folios: ['DN1234F', 'CK567L'], ...unshown } }])
    // Leaving a text field sends the whole profile as the page holds it.
    await enterValue(field('d-lender'), 'Harbour Bank')
    await leave(field('d-lender'))
    expect(sent()[1]).toEqual({ id: ID, case_profile: { case_subject: 'Purchase of 4 Harbour View', folios: ['DN1234F', 'CK567L'], lender: 'Harbour Bank', ...unshown } })
  })
})

describe('the dates tab', () => {
  const dates = { instruction_date: '2026-03-02', completion: '2026-06-30', stamp_duty_due: '2026-07-30' }

  it('an emptied date is left out of the key dates saved on leaving it', async () => {
    await show({ key_dates: dates })
    expect(field('kd-completion').value).toBe('30/06/2026')
    await enterValue(field('kd-completion'), '')
    await leave(field('kd-completion'))
    expect(sent()).toEqual([{ id: ID, key_dates: { instruction_date: '2026-03-02', stamp_duty_due: '2026-07-30' } }])
    const conveyancing = field('kd-contract_signed').closest('details')!
    expect(conveyancing.open).toBe(false)
    expect(conveyancing.querySelector('summary')!.textContent).toBe('Conveyancing dates (optional)')
  })

  it('read-only, its dates are shown and leaving them saves nothing', async () => {
    await show({ key_dates: dates }, true)
    expect(field('kd-completion').readOnly).toBe(true)
    await leave(field('kd-instruction_date'))
    expect(saveMatter).not.toHaveBeenCalled()
  })
})
