// A register tool's firm hub shows its templates and newest documents as
// they were answered: a read that failed is told, never shown as an empty list.
import { act, createElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import type { ComponentType } from 'react'
import { describe, expect, it, vi, type Mock } from 'vitest'
import { buttonNamed, enterValue, screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
vi.mock('sonner', () => ({ toast }))
vi.mock('../../lib/profileSession', () => ({ useProfile: () => ({ session: { profileId: 'p1', isMaster: false } }), useSession: () => ({ profileId: 'p1', isMaster: false }) }))
// The matter list as the hub's hook answers it: read, being read, or failed.
const hubMatters = vi.hoisted(() => ({ list: [] as unknown[], loading: false, error: null as string | null, create: vi.fn() }))
vi.mock('../../lib/useMatters', () => ({ useMatters: () => ({ matters: hubMatters.list, loading: hubMatters.loading, error: hubMatters.error, createMatter: hubMatters.create }) }))
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: {} }) }))
import TitleDefectsHub from '../../tools/title-defects-resolver/TitleDefectsHub'
import { tdrKit } from '../../tools/title-defects-resolver/kit'
import FarmHub from '../../tools/agricultural-farm/FarmHub'
import { farmKit } from '../../tools/agricultural-farm/kit'
import type { DefectRegisterKit } from './kit'

const { screen, Where } = screenEachTest()
const reason = 'Database error: disk I/O error'
const template = { id: 't1', title: 'Letter to vendor on a missing way-leave', category: 'vendor_letter', body_template: 'Dear Sirs', source_type: 'builtin_text', customisation_status: 'default', is_system: true, is_active: true, is_favourite: false, usage_count: 0 }
const hit = { document: { id: 'd1', title: 'Resolution pack', matter_id: 'm1', created_at: '2026-12-30T10:00:00Z' }, matter_title: '12 Main St' }

describe('the title defects firm hub', () => {
  it.each<[string, string, () => Mock, unknown[], string, string]>([
    ['templates', 'Templates', () => vi.spyOn(tdrKit.api, 'listTemplates') as unknown as Mock, [template], 'Letter to vendor on a missing way-leave', 'No templates found.'],
    ['newest documents', 'Recent documents', () => vi.spyOn(tdrKit, 'searchArchive') as unknown as Mock, [hit], 'Resolution pack', 'No recent documents.'],
  ])('shows its %s as they were answered', async (_list, tab, spy, rows, row, empty) => {
    // The hub's other reads answer plainly; the one under test answers in turn.
    vi.spyOn(tdrKit.api, 'getSettings').mockResolvedValue({ disclaimer_text: '' } as never)
    vi.spyOn(tdrKit.api, 'listTemplates').mockResolvedValue([])
    vi.spyOn(tdrKit, 'searchArchive').mockResolvedValue([])
    const read = spy()
    for (const [answer, shown] of [[async () => rows, row], [async () => [], empty], [async () => Promise.reject(reason), null]] as const) {
      vi.clearAllMocks()
      await act(async () => screen.root.render(null))
      read.mockImplementation(answer)
      const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
      await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, createElement(TitleDefectsHub)))))
      const tabButton = [...document.querySelectorAll('[role="tab"]')].find((b) => b.textContent === tab) as HTMLElement
      await act(async () => tabButton.click())
      await vi.waitFor(() => expect(read).toHaveBeenCalled())
      if (shown) {
        await vi.waitFor(() => expect(document.body.textContent).toContain(shown))
        expect(toast.error).not.toHaveBeenCalled()
      } else {
        await vi.waitFor(() => expect(toast.error).toHaveBeenCalledWith(reason))
        // The tool words its failures by the back end's reason alone.
        expect(document.body.textContent).not.toContain(empty)
      }
    }
  })
})

describe("the title defects firm hub's defect figures", () => {
  // A case's register that cannot be read is told with its reason, and the
  // firm's defect figures are not shown as though the case had none.
  // The firm's figures take every case of the tool, however many the firm has.
  it.each<[string, () => Promise<unknown>, string, string, number]>([
    ['read', async () => [{ id: 'x1', status: 'open', risk_level: 'critical' }, { id: 'x2', status: 'resolved', risk_level: 'critical' }], '1', '1', 1],
    ['not read', async () => Promise.reject(reason), '—', '—', 1],
    ['read for each of 60 cases', async () => [{ id: 'x1', status: 'open', risk_level: 'critical' }], '60', '60', 60],
  ])('a register %s', async (_name, answer, critical, open, cases) => {
    hubMatters.list = Array.from({ length: cases }, (_, i) => ({ id: i ? `m${i + 1}` : 'm1', title: `Purchase of Ivy Lodge ${i + 1}`, status: 'active', primary_tool_id: 'title-defects-resolver', attached_tool_ids: [] }))
    try {
      vi.spyOn(tdrKit.api, 'getSettings').mockResolvedValue({ disclaimer_text: '' } as never)
      vi.spyOn(tdrKit.api, 'listTemplates').mockResolvedValue([])
      vi.spyOn(tdrKit, 'searchArchive').mockResolvedValue([])
      const read = vi.spyOn(tdrKit.api, 'listDefects').mockImplementation(answer as never)
      const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
      await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, createElement(TitleDefectsHub)))))
      await vi.waitFor(() => expect(read).toHaveBeenCalledWith('m1'))
      const tile = (label: string) => [...document.querySelectorAll('[data-testid="tdr-hub-tile"]')].find((t) => t.textContent?.startsWith(label))?.querySelector('p:last-child')?.textContent
      await vi.waitFor(() => expect([tile('Critical defects (firm)'), tile('Open defects')]).toEqual([critical, open]))
      expect(tile('Cases')).toBe(String(cases))
      if (critical === '—') expect(toast.error).toHaveBeenCalledWith(reason)
      else expect(toast.error).not.toHaveBeenCalled()
    } finally {
      hubMatters.list = []
    }
  })
})

// The farm hub opened on its "Recent documents" tab over the archive hits given.
async function openRecentDocuments(hits: unknown[]) {
  vi.spyOn(farmKit.api, 'getSettings').mockResolvedValue({ disclaimer_text: '' } as never)
  vi.spyOn(farmKit.api, 'listTemplates').mockResolvedValue([])
  vi.spyOn(farmKit, 'searchArchive').mockResolvedValue(hits as never)
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
  await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, createElement(FarmHub)))))
  const tabButton = [...document.querySelectorAll('[role="tab"]')].find((b) => b.textContent === 'Recent documents') as HTMLElement
  await act(async () => tabButton.click())
}

describe("the farm firm hub's newest documents", () => {
  // Nine documents come back in no order: the eight made last are listed,
  // the newest first, each a button naming the document and its matter.
  it('lists the eight newest, newest first, each a button', async () => {
    const made = [5, 1, 9, 3, 7, 2, 8, 4, 6]
    const hits = made.map((day) => ({ document: { id: `d${day}`, title: `Letter ${day}`, matter_id: 'm1', created_at: `2026-12-0${day}T10:00:00Z` }, matter_title: 'Sale of Kilbride' }))
    await openRecentDocuments(hits)
    const rows = () => [...document.querySelectorAll('li > button')].map((b) => b.querySelector('span')?.textContent)
    await vi.waitFor(() => expect(rows()).toEqual([9, 8, 7, 6, 5, 4, 3, 2].map((day) => `Letter ${day} — Sale of Kilbride`)))
  })
})

describe("the farm firm hub's newest documents within one second", () => {
  // The back end writes a time with as many fraction digits as it needs, so
  // documents made within one second are ordered by the instant, not the text.
  it('orders times of every fraction length by when they were made', async () => {
    const made = ['10:00:00Z', '10:00:00.5Z', '10:00:00.123Z', '10:00:00.123456Z', '10:00:00.123456789Z', '09:59:59.999999999Z', '10:00:00.12Z', '10:00:00.1234567Z', '09:59:59Z']
    const hits = made.map((at, i) => ({ document: { id: `d${i}`, title: at, matter_id: 'm1', created_at: `2026-12-30T${at}` }, matter_title: 'Sale of Kilbride' }))
    await openRecentDocuments(hits)
    const rows = () => [...document.querySelectorAll('li > button')].map((b) => b.querySelector('span > span')?.textContent)
    await vi.waitFor(() => expect(rows()).toEqual(['10:00:00.5Z', '10:00:00.123456789Z', '10:00:00.1234567Z', '10:00:00.123456Z', '10:00:00.123Z', '10:00:00.12Z', '10:00:00Z', '09:59:59.999999999Z']))
  })
})

describe("the farm firm hub's alert", () => {
  // Open critical or high defects across the firm's farm cases raise the
  // alert: one badge for the critical, one for the high and the matters they
  // are in, a closed defect counting for neither.
  it.each<[string, Record<string, { status: string; risk_level: string }[]>, string[]]>([
    ['two matters', { m1: [{ status: 'open', risk_level: 'critical' }, { status: 'open', risk_level: 'high' }], m2: [{ status: 'open', risk_level: 'high' }] }, ['1 critical', '2 high across 2 matters.']],
    ['one matter', { m1: [{ status: 'open', risk_level: 'high' }, { status: 'resolved', risk_level: 'critical' }], m2: [] }, ['0 critical', '1 high across 1 matter.']],
  ])('with defects in %s', async (_name, registers, badges) => {
    hubMatters.list = Object.keys(registers).map((id) => ({ id, title: `Sale of ${id}`, status: 'active', primary_tool_id: 'agricultural-farm', attached_tool_ids: [] }))
    try {
      vi.spyOn(farmKit.api, 'getSettings').mockResolvedValue({ disclaimer_text: '' } as never)
      vi.spyOn(farmKit.api, 'listTemplates').mockResolvedValue([])
      vi.spyOn(farmKit, 'searchArchive').mockResolvedValue([])
      vi.spyOn(farmKit.api, 'listDefects').mockImplementation((async (id: string) => registers[id].map((d, i) => ({ id: `${id}-${i}`, ...d }))) as never)
      const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
      await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, createElement(FarmHub)))))
      const section = () => document.querySelector('section[aria-label="Firm Farm Transaction alerts"]')
      await vi.waitFor(() => expect(section()).toBeTruthy())
      expect([...section()!.querySelectorAll('span.rounded-full')].map((b) => b.textContent)).toEqual(badges)
    } finally {
      hubMatters.list = []
    }
  })
})

describe('a register firm hub', () => {
  // "Load sample" needs a case of the tool: a matter list still being read,
  // or one that could not be read, is no list without one, and its figures
  // are not counted as none.
  const hubs: [string, ComponentType, DefectRegisterKit][] = [['title defects', TitleDefectsHub, tdrKit], ['farm', FarmHub, farmKit]]
  const lists: [string, { loading: boolean; error: string | null }, boolean, string, unknown[] | null][] = [
    ['read, with no case', { loading: false, error: null }, false, '0', ['Create a case first, then load sample data.']],
    ['being read', { loading: true, error: null }, true, '—', null],
    ['not read', { loading: false, error: reason }, false, '—', ['The cases could not be read', { description: reason }]],
  ]
  it.each(hubs.flatMap(([tool, hub, kit]) => lists.map(([list, state, disabled, count, said]) => [tool, list, hub, kit, state, disabled, count, said] as const)))(
    '(%s) "Load sample" with the matter list %s', async (_tool, _list, hub, kit, state, disabled, count, said) => {
      Object.assign(hubMatters, { list: [] }, state)
      try {
        vi.clearAllMocks()
        vi.spyOn(kit.api, 'getSettings').mockResolvedValue({ disclaimer_text: '' } as never)
        vi.spyOn(kit.api, 'listTemplates').mockResolvedValue([])
        vi.spyOn(kit, 'searchArchive').mockResolvedValue([])
        const load = vi.spyOn(kit.api, 'loadSampleData')
        const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
        await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, createElement(hub)))))
        await vi.waitFor(() => expect(client.isFetching()).toBe(0))
        const tiles = [...document.querySelectorAll(`[data-testid="${kit.mark}-hub-tile"] p:last-child`)].map((p) => p.textContent)
        expect(tiles).toEqual([count, count, count, count])
        const button = [...document.querySelectorAll('button')].find((b) => b.textContent === 'Load sample') as HTMLButtonElement
        expect(button.disabled).toBe(disabled)
        await act(async () => button.click())
        if (said) expect(toast.error).toHaveBeenCalledWith(...said)
        expect(toast.error).toHaveBeenCalledTimes(said ? 1 : 0)
        expect(load).not.toHaveBeenCalled()
      } finally {
        Object.assign(hubMatters, { list: [], loading: false, error: null })
      }
    })

  // A template chosen with no case of the tool known: a list still being
  // read holds the choice until it is read (then opened in the first case,
  // or refused for want of one), and one that could not be read says so.
  const choices: [string, { loading: boolean; error: string | null }, { list: unknown[] } | null, unknown[] | null, string][] = [
    ['read, with no case', { loading: false, error: null }, null, ['Create a case first to generate from a template.'], '/'],
    ['not read', { loading: false, error: reason }, null, ['The cases could not be read', { description: reason }], '/'],
    ['being read, then read with no case', { loading: true, error: null }, { list: [] }, ['Create a case first to generate from a template.'], '/'],
    ['being read, then read with a case', { loading: true, error: null }, { list: [{ id: 'm1', title: '12 Main St', status: 'active', attached_tool_ids: [] }] }, null, '/matters/m1/generate?tool=<tool>&template=t1'],
  ]
  it.each(hubs.flatMap(([tool, hub, kit]) => choices.map(([list, state, then, said, where]) => [tool, list, hub, kit, state, then, said, where] as const)))(
    '(%s) choosing a template with the matter list %s', async (_tool, _list, hub, kit, state, then, said, where) => {
      Object.assign(hubMatters, { list: [] }, state)
      try {
        vi.clearAllMocks()
        vi.spyOn(kit.api, 'getSettings').mockResolvedValue({ disclaimer_text: '' } as never)
        vi.spyOn(kit.api, 'listTemplates').mockResolvedValue([template] as never)
        vi.spyOn(kit, 'searchArchive').mockResolvedValue([])
        // A case once read has its register counted on the hub: an unmocked
        // read would be refused and toast at whatever moment it settles.
        vi.spyOn(kit.api, 'listDefects').mockResolvedValue([])
        const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
        const page = () => createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, createElement(hub), createElement(Where)))
        await act(async () => screen.root.render(page()))
        const tabButton = [...document.querySelectorAll('[role="tab"]')].find((b) => b.textContent === 'Templates') as HTMLElement
        await act(async () => tabButton.click())
        await vi.waitFor(() => expect(document.querySelector('[data-testid="hub-template-card"]')).not.toBeNull())
        await act(async () => (document.querySelector('[data-testid="hub-template-card"]') as HTMLElement).click())
        if (then) {
          // Nothing is said or opened while the list is still being read.
          expect(toast.error).not.toHaveBeenCalled()
          expect(screen.location).toBe('/')
          const cases = then.list.map((m) => ({ ...(m as object), primary_tool_id: kit.toolId }))
          Object.assign(hubMatters, { list: cases, loading: false })
          await act(async () => screen.root.render(page()))
        }
        await vi.waitFor(() => expect(screen.location).toBe(where.replace('<tool>', kit.toolId)))
        // The case's register count settles before anything is judged said.
        if (then?.list.length) await vi.waitFor(() => expect(kit.api.listDefects).toHaveBeenCalled())
        await act(async () => {})
        expect(toast.error.mock.calls).toEqual(said ? [said] : [])
      } finally {
        Object.assign(hubMatters, { list: [], loading: false, error: null })
      }
    })

  // A refused sample load or new case: the title defects hub gives its own
  // words with the back end's reason beneath, the farm's its own words alone.
  const refusal = 'Validation error: the matter is in the bin'
  const worded: Record<string, (text: string) => unknown[]> = {
    'title defects': (text) => [text, { description: 'the matter is in the bin' }],
    farm: (text) => [text],
  }
  const actions: [string, string, (kit: DefectRegisterKit) => void][] = [
    ['Load sample', 'Failed to load sample data', (kit) => { vi.spyOn(kit.api, 'loadSampleData').mockRejectedValue(refusal) }],
    ['Start investigation', 'Failed to create case', () => { hubMatters.create.mockRejectedValue(refusal) }],
  ]
  it.each(hubs.flatMap(([tool, hub, kit]) => actions.map(([button, text, refuse]) => [tool, button, hub, kit, text, refuse] as const)))(
    '(%s) a refused "%s" is worded by the tool\'s rule', async (tool, button, hub, kit, text, refuse) => {
      Object.assign(hubMatters, { list: [{ id: 'm1', title: '12 Main St', status: 'active', attached_tool_ids: [], primary_tool_id: kit.toolId }] })
      try {
        vi.clearAllMocks()
        vi.spyOn(kit.api, 'getSettings').mockResolvedValue({ disclaimer_text: '' } as never)
        vi.spyOn(kit.api, 'listTemplates').mockResolvedValue([])
        vi.spyOn(kit, 'searchArchive').mockResolvedValue([])
        vi.spyOn(kit.api, 'listDefects').mockResolvedValue([])
        refuse(kit)
        const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
        await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, createElement(hub)))))
        await vi.waitFor(() => expect(client.isFetching()).toBe(0))
        await enterValue(document.getElementById(`${kit.mark}-new-title`) as HTMLInputElement, 'Sale of lands at Kilbride')
        await act(async () => buttonNamed(button).click())
        await vi.waitFor(() => expect(toast.error).toHaveBeenCalled())
        expect(toast.error.mock.calls).toEqual([worded[tool](text)])
      } finally {
        Object.assign(hubMatters, { list: [], loading: false, error: null })
        hubMatters.create.mockReset()
      }
    })

  // The hub and its guide carry the tool's own notice; the disclaimer a firm
  // writes in the tool's settings is for its settings page and documents.
  const notices: [string, string][] = [
    ['title defects', 'This tool assists with identifying and resolving title defects only. All investigations, risk assessments and generated documents must be reviewed by a qualified solicitor before reliance. Generated content does not constitute legal advice.'],
    ['farm', 'This tool assists with farm transaction preparation and drafting only. Tax relief eligibility must be verified with Revenue. All outputs must be reviewed by a qualified solicitor. Generated content does not constitute legal or tax advice.'],
  ]
  it.each(hubs.map(([tool, hub, kit]) => [tool, hub, kit, notices.find(([t]) => t === tool)![1]] as const))(
    '(%s) the hub and its guide carry the tool\'s notice, not the settings\' disclaimer', async (_tool, hub, kit, notice) => {
      vi.clearAllMocks()
      vi.spyOn(kit.api, 'getSettings').mockResolvedValue({ disclaimer_text: 'Kesterby & Partners: check every output.' } as never)
      vi.spyOn(kit.api, 'listTemplates').mockResolvedValue([])
      vi.spyOn(kit, 'searchArchive').mockResolvedValue([])
      const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
      await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, createElement(hub)))))
      await vi.waitFor(() => expect(client.isFetching()).toBe(0))
      const shown = () => [...document.querySelectorAll('[role="note"]')].map((n) => n.textContent)
      expect(shown()).toEqual([notice])
      const guide = [...document.querySelectorAll('[role="tab"]')].find((b) => b.textContent === 'Guide') as HTMLElement
      await act(async () => guide.click())
      expect(shown()).toEqual([notice, notice])
    })
})
