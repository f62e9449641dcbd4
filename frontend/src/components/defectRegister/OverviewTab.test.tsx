// The facts another tool of the matter offers, as it gives them: a folio it
// names twice (two parcels on one folio, or a typing slip) is shown twice.
import { act, type ReactElement } from 'react'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { MemoryRouter } from 'react-router-dom'
import { describe, expect, it, vi } from 'vitest'
import { sameKeyWarningsEachTest, screenEachTest } from '../../lib/testRoot'

vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn() } }))
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: {} }) }))
import { farmKit } from '../../tools/agricultural-farm/kit'
import type { AftDetail } from '../../tools/agricultural-farm/api'
import { tdrKit } from '../../tools/title-defects-resolver/kit'
import { RegisterGuideTab } from './GuideArchiveExport'
import type { DefectRegisterKit } from './kit'
import { RegisterOverviewTab } from './OverviewTab'
import type { ContextEntry } from './types'

const { screen } = screenEachTest()
const sameKeyWarnings = sameKeyWarningsEachTest()

const offered: ContextEntry = {
  source_tool: 'contract-for-sale', client_name: null, reference: 'AF-7', property_address: 'Ardvane, Co. Tipperary', property_type: null, tenure: null,
  county: null, folios: ['TY1234F', 'TY1234F', 'TY88'], buyers: [], sellers: [], completion_date: null, findings: [], checklist_items: [],
}

describe('the overview of a register', () => {
  // A contract just started holds a seller, a buyer and a folio row with
  // nothing typed in them: they name nobody and no folio, so the card shows
  // neither an empty party line nor a blank badge.
  it.each<[string, Partial<ContextEntry>, string[], string[]]>([
    ['each folio a linked tool offers, one it names twice twice', {}, ['TY1234F', 'TY1234F', 'TY88'], ['Reference: AF-7']],
    ['no reference for one of blanks', { reference: '   ' }, ['TY1234F', 'TY1234F', 'TY88'], []],
    ['only the named parties and folios of rows left blank', { folios: ['', 'TY88', ' '], sellers: ['', 'Vera Vendor', '\u00a0'], buyers: [' '] },
      ['TY88'], ['Reference: AF-7', 'Vendor(s): Vera Vendor']],
  ])('shows %s', async (_case, rows, shownBadges, shownLines) => {
    const entry = { ...offered, ...rows }
    const kit = { ...farmKit, api: { ...farmKit.api, getSettings: vi.fn(async () => ({ disclaimer_text: 'Review.' })), getMatterContext: vi.fn(async () => [entry]) } } as unknown as typeof farmKit
    const detail = { meta: { investigation_status: 'draft', notes: null }, defects: [] } as unknown as AftDetail
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(
      <MemoryRouter><QueryClientProvider client={client}>
        <RegisterOverviewTab kit={kit} matterId="m1" detail={detail} edit={vi.fn()} saveNow={vi.fn(async () => null)} reload={vi.fn(async () => {})} saveWaitingEdit={vi.fn(async () => {})} options={null} holdOptions={vi.fn()} heading={<h2>Farm</h2>} detectLabel="Auto-detect" tiles={[]} summary={null} />
      </QueryClientProvider></MemoryRouter>,
    ))
    const card = await vi.waitFor(() => {
      const found = document.querySelector('[data-testid="aft-context-entry"]')
      if (!found) throw new Error('no context card yet')
      return found
    })
    const badges = [...card.querySelectorAll('.flex-wrap > *')].map((b) => b.textContent)
    expect(badges).toEqual(shownBadges)
    expect([...card.querySelectorAll('p')].map((p) => p.textContent).filter((t) => /^(Reference|Vendor|Purchaser)/.test(t ?? ''))).toEqual(shownLines)
    expect(sameKeyWarnings()).toEqual([])
  })
})

describe('the defects by risk level', () => {
  // Each risk's share of all the defects, whatever their status, critical
  // first, in its own colour; the total in the centre and each risk counted.
  it('are drawn as shares of a ring with the total in its centre', async () => {
    const kit = { ...farmKit, api: { ...farmKit.api, getSettings: vi.fn(async () => ({ disclaimer_text: '' })), getMatterContext: vi.fn(async () => []) } } as unknown as typeof farmKit
    const defect = (risk_level: string, status: string) => ({ id: `${risk_level}-${status}`, risk_level, status })
    const detail = { meta: { investigation_status: 'draft', notes: null }, defects: [defect('high', 'open'), defect('medium', 'resolved'), defect('medium', 'open'), defect('low', 'waived')] } as unknown as AftDetail
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(
      <MemoryRouter><QueryClientProvider client={client}>
        <RegisterOverviewTab kit={kit} matterId="m1" detail={detail} edit={vi.fn()} saveNow={vi.fn(async () => null)} reload={vi.fn(async () => {})} saveWaitingEdit={vi.fn(async () => {})} options={null} holdOptions={vi.fn()} heading={<h2>Farm</h2>} detectLabel="Auto-detect" tiles={[]} summary={null} />
      </QueryClientProvider></MemoryRouter>,
    ))
    const ring = document.querySelector<HTMLElement>('[style*="conic-gradient"]')
    // The page holds each colour as the browser writes it back.
    const rgb = (hex: string) => `rgb(${[1, 3, 5].map((i) => Number.parseInt(hex.slice(i, i + 2), 16)).join(', ')})`
    expect(ring?.getAttribute('style')).toContain(`conic-gradient(${rgb('#dc2626')} 0deg 0deg, ${rgb('#f97316')} 0deg 90deg, ${rgb('#f59e0b')} 90deg 270deg, ${rgb('#16a34a')} 270deg 360deg)`)
    expect(ring?.textContent).toBe('4defects')
    expect([...ring!.parentElement!.querySelectorAll('li')].map((li) => li.textContent)).toEqual(['● Critical: 0', '● High: 1', '● Medium: 2', '● Low: 1'])
    expect(document.body.textContent).not.toContain('No defects recorded')
  })
})

describe('a register workspace\'s notice', () => {
  // The overview and the guide carry the tool's own notice, as its firm hub
  // does; the disclaimer a firm writes in the tool's settings heads the
  // settings page and the documents.
  const tools: [string, DefectRegisterKit, string][] = [
    ['title defects', tdrKit as unknown as DefectRegisterKit, 'This tool assists with identifying and resolving title defects only. All investigations, risk assessments and generated documents must be reviewed by a qualified solicitor before reliance. Generated content does not constitute legal advice.'],
    ['farm', farmKit as unknown as DefectRegisterKit, 'This tool assists with farm transaction preparation and drafting only. Tax relief eligibility must be verified with Revenue. All outputs must be reviewed by a qualified solicitor. Generated content does not constitute legal or tax advice.'],
  ]
  const tabs: [string, (kit: DefectRegisterKit) => ReactElement][] = [
    ['overview', (kit) => <RegisterOverviewTab kit={kit} matterId="m1" detail={{ meta: { investigation_status: 'draft', notes: null }, defects: [] } as never} edit={vi.fn()} saveNow={vi.fn(async () => null)}
      reload={vi.fn(async () => {})} saveWaitingEdit={vi.fn(async () => {})} options={null} holdOptions={vi.fn()} heading={<h2>Heading</h2>} detectLabel="Auto-detect" tiles={[]} summary={null} />],
    ['guide', (kit) => <RegisterGuideTab kit={kit} steps={[['1. Import context', 'Import.']]} />],
  ]
  it.each(tools.flatMap(([tool, kit, notice]) => tabs.map(([tab, page]) => [tool, tab, kit, page, notice] as const)))(
    '(%s, %s) shows the tool\'s notice, not the settings\' disclaimer', async (_tool, _tab, kit, page, notice) => {
      // The firm's disclaimer already read, as once the settings page has opened.
      const saved = { disclaimer_text: 'Kesterby & Partners: check every output.' }
      const shown = { ...kit, api: { ...kit.api, getSettings: vi.fn(async () => saved), getMatterContext: vi.fn(async () => []) } } as unknown as DefectRegisterKit
      const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
      client.setQueryData([`${kit.mark}-settings`], saved)
      await act(async () => screen.root.render(<MemoryRouter><QueryClientProvider client={client}>{page(shown)}</QueryClientProvider></MemoryRouter>))
      await vi.waitFor(() => expect(client.isFetching()).toBe(0))
      expect([...document.querySelectorAll('[role="note"]')].map((n) => n.textContent)).toEqual([notice])
    })
})

describe('the linked case data of a matter no other tool works on', () => {
  // The back end always answers a "core" record of the matter's own facts;
  // it is no other tool's data, so it offers nothing to import.
  it('shows that there is none, with no import card', async () => {
    const core: ContextEntry = { ...offered, source_tool: 'core', reference: '2027/0001', folios: [] }
    const kit = { ...farmKit, api: { ...farmKit.api, getSettings: vi.fn(async () => ({ disclaimer_text: '' })), getMatterContext: vi.fn(async () => [core]) } } as unknown as typeof farmKit
    const detail = { meta: { investigation_status: 'not_started', notes: null }, defects: [] } as unknown as AftDetail
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(
      <MemoryRouter><QueryClientProvider client={client}>
        <RegisterOverviewTab kit={kit} matterId="m1" detail={detail} edit={vi.fn()} saveNow={vi.fn(async () => null)} reload={vi.fn(async () => {})} saveWaitingEdit={vi.fn(async () => {})} options={null} holdOptions={vi.fn()} heading={<h2>Farm</h2>} detectLabel="Auto-detect farm risks" tiles={[]} summary={null} />
      </QueryClientProvider></MemoryRouter>,
    ))
    await vi.waitFor(() => expect(document.body.textContent).toContain('No linked case data available. Import property, party and search findings from Contract for Sale, Searches & Due Diligence or Requisitions on Title when used on the same case.'))
    expect(document.querySelector('[data-testid="aft-context-entry"]')).toBeNull()
  })
})
