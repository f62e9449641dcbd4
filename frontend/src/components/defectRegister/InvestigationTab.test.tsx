// The checklist as the record holds it: sections in the order they first
// appear, each section's points by their catalogue position (whatever order
// the record lists them in), each point under its title.
import { act } from 'react'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'
import { tdrKit } from '../../tools/title-defects-resolver/kit'
import type { TdrDetail } from '../../tools/title-defects-resolver/api'
import { RegisterInvestigationTab } from './InvestigationTab'
import type { InvestigationItem } from './types'

const { screen } = screenEachTest()

const point = (item_key: string, section: string, title: string, sort_order: number, status = 'pending'): InvestigationItem => ({
  id: `id-${item_key}`, matter_id: 'm1', item_key, section, title, status, risk_level: 'high', notes: null,
  linked_defect_ids: [], sort_order, created_at: '2026-01-01T10:00:00Z', updated_at: '2026-01-01T10:00:00Z',
}) as InvestigationItem

describe('the investigation checklist', () => {
  it('groups the points by section in order of first appearance and orders each by position', async () => {
    const items = [
      point('plan_section_150', 'planning', 'Section 150 planning replies', 23),
      point('root_identity_vendor', 'root_of_title', 'Vendor identity and capacity', 2, 'clear'),
      point('plan_permission_status', 'planning', 'Planning permission status', 20),
      point('root_deed_chain', 'root_of_title', 'Root of title deed chain', 0),
    ]
    const detail = { investigation_items: items, defects: [] } as unknown as TdrDetail
    await act(async () => screen.root.render(
      <RegisterInvestigationTab kit={tdrKit} matterId="m1" detail={detail} edit={vi.fn()} saveNow={vi.fn(async () => null)}
        reload={vi.fn(async () => {})} saveWaitingEdit={vi.fn(async () => {})} options={null} holdOptions={vi.fn()}
        parts={{ sectionTitle: (section, done, total) => <h3>{`${section} ${done}/${total}`}</h3> }} />,
    ))
    const sections = [...document.querySelectorAll('[data-testid="tdr-section"]')].map((s) => ({
      heading: s.querySelector('h3')?.textContent,
      points: [...s.querySelectorAll('[data-testid="tdr-item"] span[id]')].map((p) => p.textContent),
    }))
    expect(sections).toEqual([
      { heading: 'planning 0/2', points: ['Planning permission status', 'Section 150 planning replies'] },
      { heading: 'root_of_title 1/2', points: ['Root of title deed chain', 'Vendor identity and capacity'] },
    ])
  })
})
