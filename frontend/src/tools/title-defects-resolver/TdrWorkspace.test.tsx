// The investigation checklist's section headings read as words, not as the
// stored section keys.
import { act } from 'react'
import { describe, expect, it, vi } from 'vitest'
import { RegisterInvestigationTab } from '../../components/defectRegister/InvestigationTab'
import type { InvestigationItem } from '../../components/defectRegister/types'
import { screenEachTest } from '../../lib/testRoot'
import type { TdrDetail } from './api'
import { tdrKit } from './kit'
import { tdrInvestigation } from './TdrWorkspace'

const { screen } = screenEachTest()

const point = (item_key: string, section: string, sort_order: number): InvestigationItem => ({
  id: `id-${item_key}`, matter_id: 'm1', item_key, section, title: item_key, status: 'pending', risk_level: 'high', notes: null,
  linked_defect_ids: [], sort_order, created_at: '2026-01-01T10:00:00Z', updated_at: '2026-01-01T10:00:00Z',
}) as InvestigationItem

describe('the investigation section headings', () => {
  it('name each section in sentence case', async () => {
    const cases: [string, string][] = [
      ['root_of_title', 'Root of title'],
      ['registration', 'Registration'],
      ['family_home', 'Family home'],
      ['environmental', 'Environmental'],
      ['title_defects', 'Title defects'],
    ]
    const detail = { investigation_items: cases.map(([section], i) => point(`p${i}`, section, i)), defects: [] } as unknown as TdrDetail
    await act(async () => screen.root.render(
      <RegisterInvestigationTab kit={tdrKit} matterId="m1" detail={detail} edit={vi.fn()} saveNow={vi.fn(async () => null)}
        reload={vi.fn(async () => {})} saveWaitingEdit={vi.fn(async () => {})} options={null} holdOptions={vi.fn()}
        parts={tdrInvestigation} />,
    ))
    const headings = [...document.querySelectorAll('[data-testid="tdr-section"] h2')]
    expect(headings.map((h) => h.firstElementChild?.textContent)).toEqual(cases.map(([, label]) => label))
    // The words are shown as written: no style recases them ("Root Of Title").
    for (const h of headings) expect(h.className).not.toMatch(/capitalize|uppercase|lowercase/)
  })
})
