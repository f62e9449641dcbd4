// The generate and template tabs over a template library that could not be
// read: each says so with the back end's reason, and neither passes it off
// as a library with no templates; and the template a link names.
import { act, createElement, type ComponentType } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
vi.mock('sonner', () => ({ toast }))
vi.mock('../../providers/ProfileProvider', () => ({ useSession: () => ({ profileId: 'p1', isMaster: false }) }))
import { GenerateTab, TemplatesTab } from './DocumentTabs'
import { tdrKit } from './kit'
import type { TabProps } from './tabs'

const { screen } = screenEachTest()
const reason = 'Database error: disk I/O error'

describe('the title defects template library, unread', () => {
  it.each<[string, ComponentType<TabProps>, string]>([
    ['generate', GenerateTab, 'tdr-generate'],
    ['templates', TemplatesTab, 'tdr-templates'],
  ])('the %s tab tells the reason', async (_tab, Tab, testId) => {
    const read = vi.spyOn(tdrKit.api, 'listTemplates').mockRejectedValue(reason)
    vi.spyOn(tdrKit.api, 'listAvailableFields').mockResolvedValue([])
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client },
      createElement(Tab, { matterId: 'm1', detail: { defects: [] }, reload: async () => undefined } as unknown as TabProps)))))
    await vi.waitFor(() => expect(read).toHaveBeenCalled())
    const text = () => document.querySelector(`[data-testid="${testId}"]`)?.textContent ?? ''
    await vi.waitFor(() => expect(toast.error.mock.calls.flat().join(' ') + text()).toContain('disk I/O error'))
    expect(text()).not.toContain('No templates in this category.')
  })
})

// A link names a template of the library, or one no longer in it (an old
// bookmark, a template since deleted or switched off): that one falls to
// the first template, as with no link, never to a choice that looks made
// while nothing can be previewed or generated.
describe('the generate tab opened by a link naming a template', () => {
  const library = [
    { id: 't1', title: 'Title investigation report', body_template: 'Report for {{matter_reference}}' },
    { id: 't2', title: 'Partner review note', body_template: 'Note for {{matter_reference}}' },
  ]
  it.each<[string, string, string]>([
    ['a listed template', 't2', 'Note for {{matter_reference}}'],
    ['a template not listed', 'gone', 'Report for {{matter_reference}}'],
  ])('takes %s', async (_case, named, draft) => {
    vi.spyOn(tdrKit.api, 'listTemplates').mockResolvedValue(library as never)
    vi.spyOn(tdrKit.api, 'previewDocument').mockResolvedValue({ html: '<p>x</p>', unresolved: [] } as never)
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(MemoryRouter, { initialEntries: [`/matters/m1/generate?tool=title-defects-resolver&template=${named}`] },
      createElement(QueryClientProvider, { client }, createElement(GenerateTab, { matterId: 'm1', detail: { defects: [] }, reload: async () => undefined } as unknown as TabProps)))))
    const box = () => document.getElementById('tdr-gen-draft') as HTMLTextAreaElement | null
    await vi.waitFor(() => expect(box()?.value).toBe(draft))
    const generate = [...document.querySelectorAll('button')].find((b) => b.textContent === 'Generate')
    expect(generate?.disabled).toBe(false)
  })
})
