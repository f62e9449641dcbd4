// A drafting hub's archive search and template library show their answers
// as they are: a read that could not be answered is no archive, library or
// favourites list with nothing in it.
import { act } from 'react'
import { describe, expect, it, vi } from 'vitest'
import { expectListShowsEachAnswer } from '../../lib/testListAnswers'
import { screenEachTest } from '../../lib/testRoot'
import type { DraftingTool } from './DraftContext'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
vi.mock('sonner', () => ({ toast }))
vi.mock('../../providers/ProfileProvider', () => ({ useSession: () => ({ profileId: 'p1', isMaster: false }) }))
vi.mock('../../lib/useMatters', () => ({ useMatters: () => ({ matters: [], error: null }) }))
vi.mock('../../api/showcase', () => ({ showcaseGetStatus: async () => ({ demo_matter_count: 0 }) }))
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: {} }) }))
import { DraftToolProvider } from './DraftContext'
import DraftHubPage, { HubArchive } from './DraftHubPage'
import { willDrafter } from '../../tools/will-drafter/tool'

const { screen } = screenEachTest()

describe('the drafting hub archive', () => {
  // Drafting's failures say the back end's reason alone.
  it('shows each answer of the search as it is', async () => {
    const read = vi.fn()
    const tool = { id: 'will-drafter', api: { searchArchive: read } } as unknown as DraftingTool
    const hit = { document: { id: 'd1', title: 'Will of Mary Byrne', created_at: '2026-03-05T10:00:00Z' }, matter_title: 'Estate of Mary Byrne', matter_reference: null, client_name: null, profile_id: 'p1' }
    const reason = 'Database error: disk I/O error'
    await expectListShowsEachAnswer({ root: screen.root, read, screen: <DraftToolProvider tool={tool}><HubArchive /></DraftToolProvider>,
      rows: [hit], row: 'Will of Mary Byrne', empty: 'No documents found.', toastError: toast.error, said: [reason], reason })
  })

  it('shows each answer of the template library as it is', async () => {
    const read = vi.fn()
    const tool = { ...willDrafter, api: { ...willDrafter.api, listTemplates: read, searchArchive: vi.fn(async () => []) } } as DraftingTool
    const template = { id: 't1', title: 'Simple will (Ireland)', category: 'simple_will', source_type: 'builtin_text', body_template: '', file_path: null, is_system: true, is_favourite: false, is_customised: false, customisation_status: 'default' }
    const reason = 'Database error: disk I/O error'
    await expectListShowsEachAnswer({ root: screen.root, read, screen: <DraftHubPage tool={tool} />,
      rows: [template], row: 'Simple will (Ireland)', empty: 'No templates match this filter.', toastError: toast.error, said: [reason], reason })
    // The failed read left on screen: its favourites are unknown, not none.
    await act(async () => document.getElementById('wd-hub-favourites')!.click())
    expect(document.getElementById('wd-hub-favourites')!.getAttribute('aria-selected')).toBe('true')
    expect(document.body.textContent).not.toContain('Star templates to add favourites.')
  })
})
