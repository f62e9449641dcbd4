// The Preview tab merges one library template into the matter: the simple
// will when the library has one, else its first template; the custom blank is
// never offered, and a merge that fails says so in the frame.
import { act } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'
import type { DraftingTool } from './DraftContext'

const reads = vi.hoisted(() => ({ listTemplates: vi.fn(), previewDocument: vi.fn() }))
const session = { profileId: 'p1', isMaster: false }
vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn() } }))
vi.mock('../../providers/ProfileProvider', () => ({ useProfile: () => ({ session }), useSession: () => session }))
vi.mock('../../api/showcase', () => ({ showcaseGetStatus: async () => ({ demo_matter_count: 0 }) }))
vi.mock('./DraftContext', async (actual) => ({
  ...(await actual<typeof import('./DraftContext')>()),
  useWd: () => ({ matterId: 'm1', actor: 'p1', saveNow: async () => undefined, refreshDetail: async () => undefined }),
}))
import { DraftToolProvider } from './DraftContext'
import { PreviewTab } from './DocumentTabs'
import { familyLaw } from '../../tools/family-law-separation/tool'

const { screen } = screenEachTest()
const tool = { ...familyLaw, api: { ...familyLaw.api, ...reads } } as DraftingTool
const template = (id: string, category: string) => ({
  id, title: `Title ${id}`, category, source_type: 'builtin_text', body_template: '', file_path: null,
  is_system: true, is_favourite: false, is_customised: false, customisation_status: 'default',
})
const unavailable = '<p>Preview unavailable. Complete the wizard and try again.</p>'

describe('the Preview tab', () => {
  it.each<[string, ReturnType<typeof template>[], 'merged' | 'refused', string, string[]]>([
    ['the simple will wherever it stands', [template('a', 'letter_of_advice'), template('b', 'simple_will'), template('c', 'simple_will')], 'merged', 'b', ['a', 'b', 'c']],
    ['the first template without a simple will', [template('x', 'custom_blank'), template('a', 'codicil'), template('b', 'letter_of_advice')], 'merged', 'a', ['a', 'b']],
    ['the chosen template, the frame saying why when the merge fails', [template('a', 'simple_will')], 'refused', 'a', ['a']],
  ])('previews %s', async (_case, templates, answer, chosen, listed) => {
    reads.listTemplates.mockResolvedValue(templates)
    reads.previewDocument.mockReset()
    if (answer === 'merged') reads.previewDocument.mockImplementation(async (_m: string, id: string) => ({ html: `<p>merged ${id}</p>`, unresolved_placeholders: [] }))
    else reads.previewDocument.mockRejectedValue('No testator named')
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(
      <MemoryRouter><QueryClientProvider client={client}><DraftToolProvider tool={tool}><PreviewTab /></DraftToolProvider></QueryClientProvider></MemoryRouter>,
    ))
    const frame = () => document.querySelector('iframe[title="Document preview"]')
    await vi.waitFor(async () => {
      await act(async () => {})
      expect(frame()?.getAttribute('srcdoc')).toBe(answer === 'merged' ? `<p>merged ${chosen}</p>` : unavailable)
    })
    expect(reads.previewDocument.mock.calls).toEqual([['m1', chosen, null]])
    const rows = [...document.querySelectorAll('[data-testid="template-row"] button[aria-pressed]')]
    const titleOf = (b: Element) => b.querySelector('span')?.textContent
    expect(rows.map(titleOf)).toEqual(listed.map((id) => `Title ${id}`))
    expect(rows.filter((b) => b.getAttribute('aria-pressed') === 'true').map(titleOf)).toEqual([`Title ${chosen}`])
  })
})
