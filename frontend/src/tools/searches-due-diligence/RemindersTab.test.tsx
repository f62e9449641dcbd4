// The reminders tab before, without and with the evaluation it is made from.
import { act, createElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { describe, expect, it } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'
import type { SddDetail, SddEvaluation } from './api'
import { RemindersTab } from './RemindersTab'

const { screen } = screenEachTest()
const detail = {
  matter_id: 'm1', findings: [],
  searches: [{ key: 'flood_risk', title: 'Flood risk search', status: 'ordered', ordered_date: '2026-02-01', expected_turnaround_days: null, visible: true }],
} as unknown as SddDetail
const evaluation = (items: SddEvaluation['action_required']) => ({ action_required: items } as unknown as SddEvaluation)
const overdue = { kind: 'overdue_ordered', search_key: 'flood_risk', finding_id: null, title: 'Flood risk search', message: 'Chase the provider.', severity: 'high' }

describe('the reminders tab', () => {
  const cases: { name: string; props: { evaluation: SddEvaluation | null; evaluationError?: unknown; reminderDays?: number | null }; shown: string }[] = [
    { name: 'waits for the evaluation', props: { evaluation: null }, shown: 'Loading reminders…' },
    {
      name: 'says why there is no evaluation', props: { evaluation: null, evaluationError: 'Database error: disk I/O error' },
      shown: 'Reminders could not be worked out: Database error: disk I/O error',
    },
    { name: 'says when nothing is pending', props: { evaluation: evaluation([]) }, shown: 'No pending actions.' },
    { name: 'dates an ordered search 14 days on', props: { evaluation: evaluation([overdue] as SddEvaluation['action_required']) }, shown: 'Due 15/02/2026 · Overdue' },
    {
      name: 'dates an ordered search by the settings\' reminder days',
      props: { evaluation: evaluation([overdue] as SddEvaluation['action_required']), reminderDays: 30 }, shown: 'Due 03/03/2026 · Overdue',
    },
  ]
  for (const c of cases) {
    it(c.name, async () => {
      await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(RemindersTab, { matterId: 'm1', detail, reminderDays: 14, ...c.props }))))
      const text = document.body.textContent ?? ''
      expect(text).toContain(c.shown)
      if (c.shown !== 'No pending actions.') expect(text).not.toContain('No pending actions.')
    })
  }

  it('leads an item about a finding to the findings and any other to the checklist', async () => {
    const red = { kind: 'open_red_finding', search_key: 'flood_risk', finding_id: 'f1', title: 'Flood zone on the map', message: 'Raise a requisition.', severity: 'critical' }
    const items = [overdue, red] as SddEvaluation['action_required']
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(RemindersTab, { matterId: 'm1', detail, evaluation: evaluation(items), reminderDays: 14 }))))
    const links = [...document.querySelectorAll('[data-testid="sdd-reminder"] a')].map((a) => [a.querySelector('p')?.textContent, a.getAttribute('href')])
    expect(links).toEqual([
      ['Flood risk search', '/matters/m1/checklist?tool=searches-due-diligence'],
      ['Flood zone on the map', '/matters/m1/findings?tool=searches-due-diligence'],
    ])
  })
})
