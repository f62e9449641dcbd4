// A case's Templates tab sends firm Word files to the matter's Document Hub:
// the card shows the hub's notice and no upload of its own, names a stored
// Word file with the hub as the place for replacements, and keeps "Restore
// default", since the hub cannot put a tool's own text back.
import { act } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'
import type { DraftingTool } from './DraftContext'

const reads = vi.hoisted(() => ({ listTemplates: vi.fn(), listAvailableFields: vi.fn(), restoreTemplateDefault: vi.fn(), listPlaceholderCatalog: vi.fn() }))
const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const session = { profileId: 'p1', isMaster: false }
vi.mock('sonner', () => ({ toast }))
vi.mock('../../providers/ProfileProvider', () => ({ useProfile: () => ({ session }), useSession: () => session }))
vi.mock('../../api/showcase', () => ({ showcaseGetStatus: async () => ({ demo_matter_count: 0 }) }))
vi.mock('./DraftContext', async (actual) => ({
  ...(await actual<typeof import('./DraftContext')>()),
  useWd: () => ({ matterId: 'm1', actor: 'p1', saveNow: async () => undefined, refreshDetail: async () => undefined }),
}))
import { DraftToolProvider } from './DraftContext'
import { TemplatesTab } from './DocumentTabs'
import { willDrafter } from '../../tools/will-drafter/tool'
import { familyLaw } from '../../tools/family-law-separation/tool'

const { screen } = screenEachTest()
const shipped = 'I, {{testator_name}}, declare this a codicil.'
const template = (over: Record<string, unknown>) => ({
  id: 't1', title: 'Codicil to existing will', category: 'codicil', source_type: 'builtin_text', body_template: shipped, file_path: null,
  is_system: true, is_favourite: false, is_customised: true, customisation_status: 'firm_text', detected_placeholders: [], placeholder_map: {}, ...over,
})
const builtIn = template({})
const untouched = template({ is_customised: false, customisation_status: 'default' })
const wordFile = template({ source_type: 'uploaded_docx', customisation_status: 'firm_docx', file_path: '/data/templates/will-drafter/t1.docx', body_template: '' })
const hubNotice = 'Firm templates live in the Document HubUpload DOCX, map placeholders, and generate Word/PDF — Case Hub → Documents → Templates.Manage in Document Hub'
const onDisk = 'Firm file on disk: t1.docx — view mapping below; upload replacements in the Document Hub.'

const text = () => document.body.textContent ?? ''
const button = (label: string) => [...document.querySelectorAll('button')].find((b) => b.textContent === label)

describe('the Templates tab of a drafting case', () => {
  it.each([
    ['the will drafter, a built-in text', willDrafter, builtIn, 'Customise the tollbrae text for this document type, or upload a DOCX to replace it entirely.', true, 'Restored tollbrae default'],
    ['the will drafter, a firm Word file', willDrafter, wordFile, onDisk, true, 'Restored tollbrae default'],
    ['the will drafter, a text never changed', willDrafter, untouched, 'Customise the tollbrae text for this document type, or upload a DOCX to replace it entirely.', false, ''],
    ['the separation tool, a built-in text', familyLaw, builtIn, 'Customise the built-in text for this document type, or upload a DOCX to replace it entirely.', true, 'Restored built-in default'],
    ['the separation tool, a firm Word file', familyLaw, wordFile, onDisk, true, 'Restored built-in default'],
  ] as const)('in %s', async (_case, base, chosen, line, restores, restored) => {
    reads.listTemplates.mockResolvedValue([chosen])
    reads.listAvailableFields.mockResolvedValue([])
    reads.listPlaceholderCatalog.mockResolvedValue([])
    reads.restoreTemplateDefault.mockReset().mockResolvedValue(builtIn)
    toast.success.mockClear()
    const tool = { ...base, api: { ...base.api, ...reads } } as DraftingTool
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(
      <MemoryRouter><QueryClientProvider client={client}><DraftToolProvider tool={tool}><TemplatesTab /></DraftToolProvider></QueryClientProvider></MemoryRouter>,
    ))
    await vi.waitFor(() => expect(document.querySelector('[data-testid="template-row"] button')).not.toBeNull())
    await act(async () => (document.querySelector('[data-testid="template-row"] button') as HTMLButtonElement).click())
    const notice = document.querySelector('[data-testid="firm-template-hub-link"]')
    expect(notice?.textContent).toBe(hubNotice)
    expect(notice?.querySelector('a')?.getAttribute('href')).toBe('/matters/m1?tab=documents&documentsTab=templates')
    expect(text()).toContain(line)
    expect(button('Use my DOCX template')).toBeUndefined()
    expect(text()).not.toContain('Uploaded DOCX files are saved on this computer')
    expect(!!button('Restore default')).toBe(restores)
    if (!restores) return
    await act(async () => button('Restore default')!.click())
    expect(reads.restoreTemplateDefault).toHaveBeenCalledWith('t1')
    expect(toast.success).toHaveBeenCalledWith(restored)
  })
})
