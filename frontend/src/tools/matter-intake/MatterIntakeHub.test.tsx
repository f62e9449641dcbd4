// The intake hub's two lists, as the page reads them: a failed read says the
// reason it was given, and a deleted draft reads both lists again; a second
// click on the question's "Delete" while the first is sent sends nothing more;
// choosing a template reads the templates again and keeps the choice; an
// intake started opens its draft's wizard, and one not started says why;
// "Load sample on first case" fills the first matter the intake belongs to.
import { act, createElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { locationProbe, screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const bridge = vi.hoisted(() => ({ listTemplates: vi.fn(), listDrafts: vi.fn(), deleteDraft: vi.fn(), createDraft: vi.fn(), loadSampleData: vi.fn() }))
const listed = vi.hoisted(() => ({ matters: [] as object[] }))
vi.mock('sonner', () => ({ toast }))
vi.mock('./api', async (importOriginal) => ({ ...(await importOriginal<object>()), ...bridge }))
vi.mock('../../providers/ProfileProvider', () => ({ useProfile: () => ({ session: { profileId: 'p1', isMaster: false } }) }))
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: {} }) }))
vi.mock('../../lib/useMatters', () => ({ useMatters: () => ({ matters: listed.matters, error: null }) }))
import MatterIntakeHub from './MatterIntakeHub'

const { screen } = screenEachTest()
const template = { id: 'residential_purchase', label: 'Residential purchase', primary_tool_id: 'contract-builder', mode_default: 'quick' }
const draft = { id: 'd1', status: 'in_progress', client_name: 'Aoife Brennan', matter_description: null, current_step: 'client', updated_at: '2026-12-30T10:00:00Z' }

let where = ''

async function showHub() {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
  await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, createElement(MatterIntakeHub)), createElement(locationProbe((l) => { where = l })))))
}

describe('the matter intake hub', () => {
  it.each([
    ['the reason given', new Error('Database error: database is locked'), 'Database error: database is locked'],
    ['its own words when no reason is given', new Error(''), 'Failed to load intake data'],
  ])('tells a failed read of the templates in %s', async (_case, failure, said) => {
    bridge.listTemplates.mockRejectedValue(failure)
    bridge.listDrafts.mockResolvedValue([])
    await showHub()
    await vi.waitFor(() => expect(toast.error).toHaveBeenCalledWith(said))
  })

  it.each<[string, () => Promise<unknown>, string | null, string]>([
    ['opens the wizard on the new draft', async () => ({ draft_id: 'd7' }), null, '/tools/matter-intake/wizard/d7'],
    ['says "Draft not created" for an answer without a draft', async () => ({ draft_id: '' }), 'Draft not created', '/'],
    ['gives the reason a refusal names', () => Promise.reject(new Error('Database error: database is locked')), 'Database error: database is locked', '/'],
    ['says "Failed to start intake" for a refusal naming none', () => Promise.reject(new Error('')), 'Failed to start intake', '/'],
  ])('starting an intake %s', async (_case, answer, said, lands) => {
    bridge.listTemplates.mockReset().mockResolvedValue([{ ...template, mode_default: 'full' }])
    bridge.listDrafts.mockResolvedValue([])
    bridge.createDraft.mockReset().mockImplementation(answer)
    await showHub()
    const start = () => [...document.querySelectorAll('button')].find((b) => b.textContent === 'Start intake wizard') as HTMLButtonElement
    await vi.waitFor(() => expect(start().disabled).toBe(false))
    await act(async () => start().click())
    await vi.waitFor(() => expect(start()?.disabled ?? false).toBe(false))
    expect(bridge.createDraft.mock.calls).toEqual([['p1', 'residential_purchase', 'full']])
    if (said) expect(toast.error).toHaveBeenCalledWith(said)
    expect(where).toBe(lands)
  })

  it('reads the templates and drafts again after a draft is deleted', async () => {
    bridge.listTemplates.mockResolvedValue([template])
    bridge.listDrafts.mockResolvedValue([draft])
    bridge.deleteDraft.mockResolvedValue(undefined)
    await showHub()
    await vi.waitFor(() => expect(document.body.textContent).toContain('Aoife Brennan'))
    const templateReads = bridge.listTemplates.mock.calls.length
    const draftReads = bridge.listDrafts.mock.calls.length
    await act(async () => (document.querySelector('[aria-label="Delete draft Aoife Brennan"]') as HTMLButtonElement).click())
    const confirm = [...document.querySelectorAll('[role="dialog"] button')].find((b) => b.textContent === 'Delete') as HTMLButtonElement
    await act(async () => confirm.click())
    await vi.waitFor(() => expect(toast.success).toHaveBeenCalledWith('Draft deleted'))
    expect(bridge.deleteDraft).toHaveBeenCalledWith('d1')
    expect(bridge.listTemplates.mock.calls.length).toBeGreaterThan(templateReads)
    expect(bridge.listDrafts.mock.calls.length).toBeGreaterThan(draftReads)
  })

  it('reads the templates again when one is chosen, keeping the choice and its mode', async () => {
    const probate = { id: 'probate_administration', label: 'Probate administration', primary_tool_id: 'inheritance-tax', mode_default: 'full' }
    const added = { id: 'family_law', label: 'Family law', primary_tool_id: 'letters-notices', mode_default: 'quick' }
    bridge.listTemplates.mockReset().mockResolvedValue([template, probate])
    bridge.listDrafts.mockResolvedValue([])
    await showHub()
    const cards = () => [...document.querySelectorAll<HTMLButtonElement>('[data-testid="intake-template"]')]
    await vi.waitFor(() => expect(cards()).toHaveLength(2))
    bridge.listTemplates.mockResolvedValue([template, probate, added])
    await act(async () => cards()[1].click())
    await vi.waitFor(() => expect(cards().map((c) => c.textContent)).toContain('Family lawPrimary tool: Letters & Notices Generator'))
    expect(cards().map((c) => c.getAttribute('aria-checked'))).toEqual(['false', 'true', 'false'])
    expect(document.querySelector('[aria-label="Intake mode"] [aria-pressed="true"]')?.textContent).toBe('Full mode')
  })

  it('deletes a draft once when "Delete" is clicked twice before the answer', async () => {
    bridge.listTemplates.mockResolvedValue([template])
    bridge.listDrafts.mockResolvedValue([draft])
    let answer = () => {}
    bridge.deleteDraft.mockReset().mockImplementation(() => new Promise<void>((resolve) => { answer = resolve }))
    await showHub()
    await vi.waitFor(() => expect(document.body.textContent).toContain('Aoife Brennan'))
    await act(async () => (document.querySelector('[aria-label="Delete draft Aoife Brennan"]') as HTMLButtonElement).click())
    const confirm = [...document.querySelectorAll('[role="dialog"] button')].find((b) => b.textContent === 'Delete') as HTMLButtonElement
    await act(async () => confirm.click())
    await act(async () => confirm.click())
    await act(async () => answer())
    await vi.waitFor(() => expect(document.querySelector('[role="dialog"]')).toBeNull())
    expect(bridge.deleteDraft).toHaveBeenCalledTimes(1)
  })

  const matter = (id: string, attached: string[], primary: string) =>
    ({ id, title: `Case ${id}`, reference: null, client_name: 'Ann', attached_tool_ids: attached, primary_tool_id: primary, status: 'active', stage: 'instruction' })
  it.each([
    ['with the intake attached', [matter('a', ['stamp-duty'], 'stamp-duty'), matter('b', ['stamp-duty', 'matter-intake'], 'stamp-duty'), matter('c', ['matter-intake'], 'matter-intake')], 'b'],
    ['whose primary tool is the intake', [matter('a', ['contract-for-sale'], 'contract-for-sale'), matter('b', [], 'matter-intake'), matter('c', ['matter-intake'], 'matter-intake')], 'b'],
  ])('loads the sample on the first matter %s and says so', async (_case, matters, chosen) => {
    listed.matters = matters
    bridge.listTemplates.mockResolvedValue([template])
    bridge.listDrafts.mockResolvedValue([])
    bridge.loadSampleData.mockReset().mockResolvedValue({})
    toast.success.mockClear()
    try {
      await showHub()
      const load = () => [...document.querySelectorAll('button')].find((b) => b.textContent === 'Load sample on first case') as HTMLButtonElement
      await vi.waitFor(() => expect(load()).toBeTruthy())
      await act(async () => load().click())
      await vi.waitFor(() => expect(toast.success).toHaveBeenCalledWith('Sample intake data loaded'))
      expect(bridge.loadSampleData.mock.calls).toEqual([[chosen]])
    } finally {
      listed.matters = []
    }
  })
})
