import { act, createElement } from 'react'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'

const api = vi.hoisted(() => ({ trbApi: { listTemplates: vi.fn(), toggleFavourite: vi.fn() } }))
vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn() } }))
vi.mock('./api', () => api)
const tb = vi.hoisted(() => ({ actor: 'p1' as string | null }))
vi.mock('./TbContext', () => ({ useTb: () => tb }))
import TemplatesTab from './TemplatesTab'

const { screen } = screenEachTest()

// One template of each kind the record allows.
const templates = [
  ['invoice', 'Standard invoice'], ['fee_note', 'Fee note'], ['credit_note', 'Credit note'], ['report', 'Time report'],
].map(([category, title], i) => ({ id: `t${i}`, category, title, body_template: '', is_system: true, is_active: true, is_favourite: false }))

describe('the billing Templates tab', () => {
  // Every filter names a kind a template can be, and each finds its own.
  it.each([
    ['all', 'All', ['Standard invoice', 'Fee note', 'Credit note', 'Time report']],
    ['invoice', 'Invoice', ['Standard invoice']],
    ['fee_note', 'Fee Note', ['Fee note']],
    ['credit_note', 'Credit Note', ['Credit note']],
    ['report', 'Report', ['Time report']],
  ])('the %s filter', async (id, label, titles) => {
    api.trbApi.listTemplates.mockResolvedValue(templates)
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(TemplatesTab))))
    const filter = () => document.getElementById(`trb-template-category-${id}`)
    await vi.waitFor(() => expect(filter()).not.toBeNull())
    const filters = [...document.querySelectorAll('[id^="trb-template-category-"]')].map((b) => b.textContent)
    expect(filters).toEqual(['All', 'Invoice', 'Fee Note', 'Credit Note', 'Report'])
    expect(filter()!.textContent).toBe(label)
    await act(async () => (filter() as HTMLElement).click())
    const shown = [...document.querySelectorAll('[data-testid="trb-templates"] li > div > span:first-child')].map((t) => t.textContent)
    expect(shown).toEqual(titles)
    expect(document.body.textContent).not.toContain('No templates match this filter.')
  })

  // A kind the firm has no template of says so rather than vanishing.
  it('a kind with no template says so', async () => {
    api.trbApi.listTemplates.mockResolvedValue(templates.filter((t) => t.category !== 'report'))
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(TemplatesTab))))
    const filter = () => document.getElementById('trb-template-category-report')
    await vi.waitFor(() => expect(filter()).not.toBeNull())
    await act(async () => (filter() as HTMLElement).click())
    expect(document.body.textContent).toContain('No templates match this filter.')
  })

  // A built-in template is marked "Default", one out of use "Inactive", and
  // a favourite's star is filled and pressed, each row in the order listed.
  it('marks each template as its record says', async () => {
    const row = (id: string, title: string, is_system: boolean, is_active: boolean, is_favourite: boolean) =>
      ({ id, category: 'invoice', title, body_template: '', is_system, is_active, is_favourite })
    api.trbApi.listTemplates.mockResolvedValue([
      row('a', 'Standard invoice', true, true, false),
      row('b', 'Firm invoice', false, true, true),
      row('c', 'Old bill', true, false, false),
    ])
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(TemplatesTab))))
    await vi.waitFor(() => expect(document.querySelectorAll('[data-testid="trb-templates"] li')).toHaveLength(3))
    const rows = [...document.querySelectorAll('[data-testid="trb-templates"] li')].map((li) => {
      const star = li.querySelector('button[aria-label^="Favourite"]')!
      return {
        marks: [...li.querySelector('div')!.children].filter((el) => el.tagName !== 'BUTTON').map((el) => el.textContent),
        pressed: star.getAttribute('aria-pressed'),
        filled: star.querySelector('svg')!.getAttribute('fill'),
      }
    })
    expect(rows).toEqual([
      { marks: ['Standard invoice', 'Invoice', 'Default'], pressed: 'false', filled: 'none' },
      { marks: ['Firm invoice', 'Invoice'], pressed: 'true', filled: 'currentColor' },
      { marks: ['Old bill', 'Invoice', 'Default', 'Inactive'], pressed: 'false', filled: 'none' },
    ])
  })

  // The star asks the back end for the profile signed in and reads the list
  // again; a refusal without words gets the screen's own, and with nobody
  // signed in it asks nothing.
  it.each([
    ['sends the profile and the template, then reads the list again', 'p1', async (): Promise<unknown> => false, null],
    ['that is refused says so', 'p1', async (): Promise<unknown> => Promise.reject(''), 'Failed to update favourite'],
    ['with nobody signed in asks nothing', null, async (): Promise<unknown> => false, null],
  ])('a star %s', async (_what, actor, answer, refusal) => {
    const { toast } = await import('sonner')
    vi.clearAllMocks()
    tb.actor = actor
    api.trbApi.listTemplates.mockResolvedValue(templates)
    api.trbApi.toggleFavourite.mockImplementation(answer)
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(TemplatesTab))))
    const star = () => document.querySelector('button[aria-label="Favourite Standard invoice"]') as HTMLElement | null
    await vi.waitFor(() => expect(star()).not.toBeNull())
    await act(async () => star()!.click())
    if (!actor) {
      expect(api.trbApi.toggleFavourite).not.toHaveBeenCalled()
    } else if (refusal) {
      await vi.waitFor(() => expect(toast.error).toHaveBeenCalledWith(refusal))
    } else {
      expect(api.trbApi.toggleFavourite).toHaveBeenCalledWith('p1', 't0')
      await vi.waitFor(() => expect(api.trbApi.listTemplates).toHaveBeenCalledTimes(2))
    }
    tb.actor = 'p1'
  })
})
