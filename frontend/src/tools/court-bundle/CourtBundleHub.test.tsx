// The hub's Templates counter gives a figure only for templates it read: a
// failed read is said there, never shown as a firm with no templates.
import { act, createElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { describe, expect, it, vi } from 'vitest'
import { letPageRun } from '../../lib/testReads'
import { screenEachTest } from '../../lib/testRoot'

const bridge = vi.hoisted(() => ({ listTemplates: vi.fn() }))
const told = vi.hoisted(() => ({ actionFailed: vi.fn() }))
vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn() } }))
vi.mock('./api', () => ({ courtBundleApi: bridge }))
vi.mock('./BundleContext', () => ({ actionFailed: told.actionFailed }))
vi.mock('../../lib/useMatters', () => ({ useMatters: () => ({ matters: [], createMatter: vi.fn() }) }))
vi.mock('../../providers/ProfileProvider', () => ({ useProfile: () => ({ session: { profileId: 'p1', isMaster: true }, solicitorProfiles: [] }) }))
vi.mock('../../components/tool/HubCaseList', () => ({ HubCaseRows: () => null }))
import CourtBundleHub from './CourtBundleHub'

const { screen } = screenEachTest()
const reason = 'Database error: disk I/O error'
const template = { id: 't1', label: 'High Court motion', court_level: 'high_court', mode_default: 'quick', sections: [] }
const counter = () => document.querySelector('[data-testid="cb-count-templates"]')?.parentElement?.textContent

describe('the court bundle hub', () => {
  it.each<[string, () => Promise<unknown>, string]>([
    ['read', async () => [template], 'Templates1'],
    ['read, with none', async () => [], 'Templates0'],
    ['being read', () => new Promise(() => {}), 'Templates—'],
    ['not read', () => Promise.reject(reason), 'Templates—Could not be read'],
  ])('counts its templates %s', async (_what, answer, shown) => {
    bridge.listTemplates.mockImplementation(answer)
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(CourtBundleHub))))
    await letPageRun()
    expect(counter()).toBe(shown)
  })
})
