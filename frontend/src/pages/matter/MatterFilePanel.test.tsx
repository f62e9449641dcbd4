// The file panel as the user meets it: the next step and its button, the
// progress box of a conveyancing file, the essentials section open or shut,
// and the file steps with the next one marked, for the files a practice has.
import { act } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { describe, expect, it, vi } from 'vitest'
import type { Matter, MatterHub } from '../../api/matters'
import { buttonNamed, screenEachTest } from '../../lib/testRoot'
import type { HubEditing } from './hubEditing'
import { MatterFilePanel } from './MatterFilePanel'

const { screen } = screenEachTest()

const tools = (...ids: string[]) => ids.map((tool_id, i) => ({ id: String(i), matter_id: 'm1', tool_id, status_json: '{}', attached_at: '', detached_at: null }))
const priced = { folios: [], property_address: '4 Quay Street, Galway', purchase_price: 425000 }

interface Case {
  what: string
  type: string
  client: string
  profile?: Record<string, unknown>
  attached?: string[]
  dates?: Record<string, string>
  setup?: boolean
  letters?: boolean
  // What shows.
  title: string
  description: string
  go: string // the next step's own button or link
  tab?: string // the tab that button opens
  href?: string // or where the link goes
  progress: string | null
  open: boolean
  steps: string[] | null // the file steps list, the next one marked "*"
  produce: string // the last button of the card
}

const cases: Case[] = [
  {
    what: 'a purchase whose only step is the searches, whatever its dates', type: 'residential_purchase', client: 'Aoife Murphy', profile: priced,
    attached: ['searches-due-diligence'], dates: { completion: '2026-07-01', contract_signed: '2026-05-01' },
    title: 'Searches', description: 'Due diligence checklist', go: 'Continue — Searches', href: '/matters/m1/overview?tool=searches-due-diligence',
    progress: '1/2', open: false, steps: ['Essentials', 'Searches*', 'Completion'], produce: 'Documents',
  },
  {
    what: 'a sale with every attached step dated', type: 'residential_sale', client: 'Aoife Murphy', profile: priced,
    attached: ['contract-for-sale', 'stamp-duty', 'letters-notices'], dates: { contract_signed: '2026-05-01', stamp_duty_due: '2026-06-01' }, letters: true,
    title: 'Review completion', description: 'Closing checklist, packs, and final documents.', go: 'Open completion', tab: 'completion',
    progress: '3/3', open: false, steps: ['Essentials', 'Contract for Sale', 'Stamp duty', 'Completion*'], produce: 'Produce letter',
  },
  {
    what: 'a purchase with the contract next and a blank contract date', type: 'residential_purchase', client: 'Aoife Murphy', profile: priced,
    attached: ['closing-statement', 'contract-for-sale'], dates: { contract_signed: '  ', completion: '2026-07-01' },
    title: 'Contract for Sale', description: 'Parties and property from the client file', go: 'Continue — Contract for Sale', href: '/matters/m1/overview?tool=contract-for-sale',
    progress: '2/3', open: false, steps: ['Essentials', 'Contract for Sale*', 'Closing statement', 'Completion'], produce: 'Documents',
  },
  {
    what: 'a litigation file with a client name, whatever its property and price', type: 'litigation_general', client: 'Cian Byrne', profile: { folios: [] },
    title: 'Produce a letter or form', description: 'Use Produce below — tools stay available when you need them.', go: 'Open documents', tab: 'documents',
    progress: null, open: true, steps: null, produce: 'Documents',
  },
  {
    what: 'a litigation file without a client name', type: 'litigation_general', client: '', profile: priced,
    title: 'Add client name', description: 'Start with who this file is for.', go: 'Fill essentials',
    progress: null, open: true, steps: null, produce: 'Documents',
  },
  {
    what: 'a purchase without a price', type: 'residential_purchase', client: 'Aoife Murphy', profile: { folios: [], property_address: '4 Quay Street, Galway' },
    attached: ['contract-for-sale'],
    title: 'Complete file essentials', description: 'Still need: Purchase / sale price.', go: 'Fill essentials',
    progress: '0/2', open: true, steps: ['Essentials', 'Contract for Sale', 'Completion'], produce: 'Documents',
  },
  {
    what: 'a complete purchase opened from the new-matter flow', type: 'residential_purchase', client: 'Aoife Murphy', profile: priced, setup: true,
    title: 'Review completion', description: 'Closing checklist, packs, and final documents.', go: 'Open completion', tab: 'completion',
    progress: '1/1', open: true, steps: ['Essentials', 'Completion*'], produce: 'Documents',
  },
]

function render(c: Case, onGoTab: (tab: string) => void) {
  const matter = { id: 'm1', title: 'File', client_name: c.client, case_profile: c.profile, key_dates: c.dates ?? {} } as unknown as Matter
  const hub = {
    matter_id: 'm1', profile_id: null, profile_display_name: null, matter_type: c.type, stage: 'instruction', case_profile: c.profile ?? { folios: [] },
    key_dates: c.dates ?? {}, internal_notes: '', attached_tools: tools(...(c.attached ?? [])), recent_activity: [], document_count: 0, linked_matters: [],
  } as unknown as MatterHub
  const editing: HubEditing = {
    saveMatter: vi.fn(async () => ({ ok: true as const })), saveIdentity: vi.fn(async () => ({ ok: true as const })),
    drafts: { title: 'File', reference: '', clientName: c.client }, setDrafts: vi.fn(), setHub: vi.fn(), saving: false,
  }
  return act(async () => screen.root.render(
    <MemoryRouter><MatterFilePanel matter={matter} hub={hub} editing={editing} onGoTab={onGoTab} hasLetters={!!c.letters} forceEssentialsOpen={!!c.setup} /></MemoryRouter>,
  ))
}

const card = (id: string) => document.getElementById(id)!.closest('section')!

describe('the file panel', () => {
  it.each(cases)('$what', async (c) => {
    const onGoTab = vi.fn()
    await render(c, onGoTab)
    const next = card('next-h')
    expect(document.getElementById('next-h')!.textContent).toBe(c.title)
    expect(next.textContent).toContain(c.description)

    const progress = document.querySelector('[data-testid="file-progress"]')
    expect(progress?.textContent ?? null).toBe(c.progress)

    const actions = [...next.querySelectorAll('a, button')].map((el) => el.textContent?.trim())
    expect(actions).toEqual([c.go, 'Produce form', c.produce])
    if (c.href) expect(next.querySelector('a')!.getAttribute('href')).toBe(c.href)
    if (c.tab) {
      await act(async () => buttonNamed(c.go).click())
      expect(onGoTab).toHaveBeenLastCalledWith(c.tab)
    }
    await act(async () => buttonNamed('Produce form').click())
    expect(onGoTab).toHaveBeenLastCalledWith('forms')

    // The essentials: open (its five fields shown, "Hide") or shut ("Edit" once complete).
    expect(!!document.getElementById('fe-price')).toBe(c.open)
    const toggle = card('ess-h').querySelector('button[aria-expanded]')!
    expect(toggle.textContent).toBe(c.open ? 'Hide' : 'Edit')
    if (c.go === 'Fill essentials') {
      await act(async () => (toggle as HTMLButtonElement).click())
      expect(document.getElementById('fe-price')).toBeNull()
      await act(async () => buttonNamed('Fill essentials').click())
      expect(document.getElementById('fe-price')).not.toBeNull()
    }

    const steps = document.getElementById('steps-h')
    if (c.steps === null) {
      expect(steps).toBeNull()
    } else {
      const items = [...card('steps-h').querySelectorAll('li')].map((li) => {
        const label = li.querySelector('p, button')!.childNodes[0].textContent!
        const marked = li.querySelector('svg')!.getAttribute('class')!.includes('text-primary')
        return label + (marked ? '*' : '')
      })
      expect(items).toEqual(c.steps)
    }
  })
})

// A shut essentials section opens again when the file loses an essential (a
// price cleared elsewhere) or the page is reopened from the new-matter flow;
// the user may then shut it.
describe('the essentials section', () => {
  const complete: Case = { ...cases[0], attached: [], dates: {} }
  it.each([
    { what: 'when the price is cleared', then: { ...complete, profile: { folios: [], property_address: '4 Quay Street, Galway' } } },
    { what: 'when the file is opened with setup', then: { ...complete, setup: true } },
  ])('opens again $what', async ({ then }) => {
    await render(complete, vi.fn())
    expect(document.getElementById('fe-price')).toBeNull()
    await render(then, vi.fn())
    expect(document.getElementById('fe-price')).not.toBeNull()
    await act(async () => buttonNamed('Hide').click())
    expect(document.getElementById('fe-price')).toBeNull()
  })
})
