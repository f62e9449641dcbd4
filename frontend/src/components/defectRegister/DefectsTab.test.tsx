// The defect register's own detection button: while a run is out it is
// disabled under its own word, and the tab's other controls stay usable;
// and its risk filter.
import { act } from 'react'
import { describe, expect, it, vi } from 'vitest'
import { buttonNamed, enterValue, screenEachTest } from '../../lib/testRoot'

vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn() } }))
import { farmKit } from '../../tools/agricultural-farm/kit'
import type { AftDetail } from '../../tools/agricultural-farm/api'
import { newDefect } from '../../tools/agricultural-farm/rules'
import { RegisterDefectsTab } from './DefectsTab'

const { screen } = screenEachTest()

describe('the defects tab', () => {
  it('keeps "Auto-detect" as its word, disabled, while detection runs, and "Add defect" usable', async () => {
    let answer: (r: { new_defects: []; updated_items: []; warnings: [] }) => void = () => {}
    const kit = { ...farmKit, api: { ...farmKit.api, runDetection: vi.fn(() => new Promise((resolve) => { answer = resolve })) } } as unknown as typeof farmKit
    const detail = { defects: [], investigation_items: [] } as unknown as AftDetail
    const edit = vi.fn()
    await act(async () => screen.root.render(
      <RegisterDefectsTab kit={kit} matterId="m1" detail={detail} edit={edit} saveNow={vi.fn(async () => null)} reload={vi.fn(async () => {})}
        saveWaitingEdit={vi.fn(async () => {})} options={null} holdOptions={vi.fn()} parts={{ newDefect, layout: 'beside', item: () => null }} />,
    ))
    await act(async () => buttonNamed('Auto-detect').click())
    await vi.waitFor(() => expect(kit.api.runDetection).toHaveBeenCalledWith('m1'))
    expect(buttonNamed('Auto-detect').disabled).toBe(true)
    expect(buttonNamed('Add defect').disabled).toBe(false)
    await act(async () => buttonNamed('Add defect').click())
    expect(edit).toHaveBeenCalledTimes(1)
    await act(async () => answer({ new_defects: [], updated_items: [], warnings: [] }))
    await vi.waitFor(() => expect(buttonNamed('Auto-detect').disabled).toBe(false))
  })

  // The heading counts every defect; the filter keeps those of one risk, a
  // risk with none saying so.
  it.each<[string, string, string[]]>([
    ['all risks', '', ['Access lane', 'Flood risk', 'Folio mismatch']],
    ['one risk', 'high', ['Access lane', 'Folio mismatch']],
    ['a risk no defect has', 'low', []],
  ])('lists %s under the risk filter', async (_case, risk, shown) => {
    const defect = (title: string, risk_level: string) => ({ ...newDefect('m1', 0), id: title, title, risk_level })
    const detail = { defects: [defect('Access lane', 'high'), defect('Flood risk', 'medium'), defect('Folio mismatch', 'HIGH')], investigation_items: [] } as unknown as AftDetail
    await act(async () => screen.root.render(
      <RegisterDefectsTab kit={farmKit} matterId="m1" detail={detail} edit={vi.fn()} saveNow={vi.fn(async () => null)} reload={vi.fn(async () => {})}
        saveWaitingEdit={vi.fn(async () => {})} options={null} holdOptions={vi.fn()} parts={{ newDefect, layout: 'beside', item: (d) => <span data-testid="listed">{d.title}</span> }} />,
    ))
    await enterValue(document.getElementById('aft-risk-filter') as HTMLSelectElement, risk)
    expect(document.querySelector('h2')?.textContent).toBe('Title defects (3)')
    expect([...document.querySelectorAll('[data-testid="listed"]')].map((x) => x.textContent)).toEqual(shown)
    expect(document.body.textContent?.includes('No defects match this filter.')).toBe(shown.length === 0)
  })
})
