// The linked cases panel: the form offers the cases not yet linked (never the
// open one) and the five link types in words, opens on "Related matter" each
// time, a choice left by Cancel included, and sends the note trimmed, or no
// note when only blanks were typed; a listed link names its type in words,
// whatever text the store holds.
import { act } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { buttonNamed, screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({ createMatterLink: vi.fn(async () => ({})), deleteMatterLink: vi.fn(), listMatters: vi.fn() }))
vi.mock('sonner', () => ({ toast }))
vi.mock('../../api/matters', () => ({ createMatterLink: api.createMatterLink, deleteMatterLink: api.deleteMatterLink, mattersApi: { listMatters: api.listMatters } }))
import { LinkedCasesPanel } from './HubPanels'

const { screen } = screenEachTest()
const matter = (id: string, title: string) => ({ id, title, reference: `KB-${id}` })
const linked = { id: 'l1', matter_id: 'm1', linked_matter_id: 'm3', link_type: 'same_chain', direction: 'outbound', notes: '', linked_matter_title: 'Chain sale', linked_matter_reference: 'KB-m3', linked_matter_type: null, created_at: '2026-03-02T10:00:00Z' }

const field = <T extends HTMLElement>(id: string) => document.getElementById(id) as T
function choose(id: string, value: string) {
  const select = field<HTMLSelectElement>(id)
  Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value')!.set!.call(select, value)
  select.dispatchEvent(new Event('change', { bubbles: true }))
}
function type(id: string, text: string) {
  const input = field<HTMLInputElement>(id)
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(input, text)
  input.dispatchEvent(new Event('input', { bubbles: true }))
}
async function openForm() {
  await act(async () => buttonNamed('Link case').click())
  await vi.waitFor(() => expect(field<HTMLSelectElement>('lk-case').options.length).toBe(2))
}

describe('the linked cases panel', () => {
  it.each<[string, string, Record<string, string>]>([
    ['a note', '  Vendor\'s onward purchase  ', { notes: 'Vendor\'s onward purchase' }],
    ['blanks', '   ', {}],
  ])('opens on "Related matter" and sends %s as typed, trimmed', async (_what, typed, note) => {
    vi.clearAllMocks()
    api.listMatters.mockResolvedValue([matter('m1', 'Open case'), matter('m2', 'Onward purchase'), matter('m3', 'Chain sale')])
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(
      <MemoryRouter><QueryClientProvider client={client}>
        <LinkedCasesPanel matterId="m1" profileId="p1" includeAllProfiles={false} links={[linked]} onRefresh={async () => {}} />
      </QueryClientProvider></MemoryRouter>,
    ))
    await openForm()
    expect([...field<HTMLSelectElement>('lk-case').options].map((o) => o.value)).toEqual(['', 'm2'])
    expect(field<HTMLSelectElement>('lk-type').value).toBe('related')
    expect([...field<HTMLSelectElement>('lk-type').options].map((o) => [o.value, o.textContent])).toEqual([
      ['sale_funds_purchase', 'Sale funds purchase'], ['same_chain', 'Same chain'], ['related', 'Related matter'],
      ['same_client', 'Same client'], ['other', 'Other'],
    ])

    await act(async () => { choose('lk-type', 'same_client'); type('lk-notes', 'left') })
    await act(async () => buttonNamed('Cancel').click())
    await openForm()
    expect(field<HTMLSelectElement>('lk-type').value).toBe('related')
    expect(field<HTMLInputElement>('lk-notes').value).toBe('')

    await act(async () => { choose('lk-case', 'm2'); type('lk-notes', typed) })
    await act(async () => buttonNamed('Save link').click())
    expect(api.createMatterLink).toHaveBeenCalledWith({ matter_id: 'm1', linked_matter_id: 'm2', link_type: 'related', ...note, profile_id: 'p1' })
  })

  it.each<[string, string, string | null]>([
    ['one the form offers', 'same_chain', 'Same chain'],
    ['one stored by another caller', 'chain_of_three', 'Chain of three'],
    ['none at all', '', null],
  ])('shows a link type that is %s in words', async (_what, type, shown) => {
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(
      <MemoryRouter><QueryClientProvider client={client}>
        <LinkedCasesPanel matterId="m1" profileId="p1" includeAllProfiles={false} links={[{ ...linked, link_type: type }]} onRefresh={async () => {}} />
      </QueryClientProvider></MemoryRouter>,
    ))
    const badges = [...document.querySelectorAll('li .flex-wrap > *')].map((b) => b.textContent)
    expect(badges).toEqual([...(shown ? [shown] : []), '→ linked'])
  })

  // A reference stored as blanks is no reference: the case reads by its title.
  it.each<[string, string, string, string, string, string[]]>([
    ['a reference', 'KB-m2', 'KB-m2 — Onward purchase', 'KB-m3', 'KB-m3', ['Chain sale']],
    ['a reference of blanks', '   ', 'Onward purchase', '   ', 'Chain sale', []],
  ])('names a case with %s', async (_what, reference, option, linkedReference, link, lines) => {
    api.listMatters.mockResolvedValue([matter('m1', 'Open case'), { ...matter('m2', 'Onward purchase'), reference }])
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(
      <MemoryRouter><QueryClientProvider client={client}>
        <LinkedCasesPanel matterId="m1" profileId="p1" includeAllProfiles={false} links={[{ ...linked, linked_matter_reference: linkedReference }]} onRefresh={async () => {}} />
      </QueryClientProvider></MemoryRouter>,
    ))
    expect(document.querySelector('li a')?.textContent).toBe(link)
    expect([...document.querySelectorAll('li .min-w-0 > p')].map((x) => x.textContent)).toEqual(lines)
    await openForm()
    expect(field<HTMLSelectElement>('lk-case').options[1].textContent).toBe(option)
  })

  // The cases offered are the profile's own; the master profile's are every profile's.
  it.each<[string, boolean, Record<string, unknown>]>([
    ['a solicitor', false, { profile_id: 'p1', include_all_profiles: false }],
    ['the master profile', true, { include_all_profiles: true }],
  ])('offers %s the cases it may see', async (_who, includeAllProfiles, query) => {
    vi.clearAllMocks()
    api.listMatters.mockResolvedValue([matter('m1', 'Open case'), matter('m2', 'Onward purchase')])
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(
      <MemoryRouter><QueryClientProvider client={client}>
        <LinkedCasesPanel matterId="m1" profileId="p1" includeAllProfiles={includeAllProfiles} links={[]} onRefresh={async () => {}} />
      </QueryClientProvider></MemoryRouter>,
    ))
    await openForm()
    expect(api.listMatters).toHaveBeenCalledWith(query)
  })

  // A removal refused leaves the question open to try again; one made closes it and reads the links again.
  it.each<[string, () => Promise<unknown>, boolean]>([
    ['refused', async () => Promise.reject('Database error: disk I/O error'), true],
    ['made', async () => ({}), false],
  ])('a link removal %s', async (_what, answer, stillAsked) => {
    vi.clearAllMocks()
    api.deleteMatterLink.mockImplementation(answer)
    const onRefresh = vi.fn(async () => {})
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(
      <MemoryRouter><QueryClientProvider client={client}>
        <LinkedCasesPanel matterId="m1" profileId="p1" includeAllProfiles={false} links={[linked]} onRefresh={onRefresh} />
      </QueryClientProvider></MemoryRouter>,
    ))
    await act(async () => document.querySelector<HTMLButtonElement>('button[aria-label="Remove link"]')!.click())
    const question = 'This removes the link between cases. The linked case itself is not deleted.'
    await vi.waitFor(() => expect(document.body.textContent).toContain(question))
    await act(async () => buttonNamed('Remove').click())
    expect(api.deleteMatterLink).toHaveBeenCalledWith('l1')
    if (stillAsked) {
      await vi.waitFor(() => expect(toast.error).toHaveBeenCalled())
      expect(document.body.textContent).toContain(question)
      expect(onRefresh).not.toHaveBeenCalled()
    } else {
      await vi.waitFor(() => expect(toast.success).toHaveBeenCalledWith('Link removed'))
      expect(onRefresh).toHaveBeenCalled()
      await vi.waitFor(() => expect(document.body.textContent).not.toContain(question))
    }
  })

  it('closes the form again when the cases to link cannot be read, and says so', async () => {
    vi.clearAllMocks()
    api.listMatters.mockRejectedValue('Database error: disk I/O error')
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(
      <MemoryRouter><QueryClientProvider client={client}>
        <LinkedCasesPanel matterId="m1" profileId="p1" includeAllProfiles={false} links={[]} onRefresh={async () => {}} />
      </QueryClientProvider></MemoryRouter>,
    ))
    await act(async () => buttonNamed('Link case').click())
    await vi.waitFor(() => expect(toast.error).toHaveBeenCalledWith('Failed to load cases', expect.anything()))
    await vi.waitFor(() => expect(field('lk-case')).toBeNull())
    expect(document.body.textContent).toContain('No linked cases yet. Link related purchases, sales, or chain files.')
  })
})
