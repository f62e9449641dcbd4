import { act, createElement } from 'react'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'

vi.mock('./api', () => ({}))
import { ChecklistCard } from './CsParts'
import type { ChecklistEvaluation } from './api'

const { screen } = screenEachTest()

type Status = ChecklistEvaluation['items'][number]['status']
const item = (key: string, label: string, status: Status, notes: string | null = null) => ({ key, label, status, required: true, notes })

describe('the pre-export checklist card', () => {
  // An item is done when complete, overridden or not applicable; complete and
  // overridden carry one mark. Two items of one key (a restored version can
  // hold them) are each shown with their own status.
  it.each([
    ['one of each status', [item('completion_date', 'Completion date set', 'complete'), item('keys', 'Keys arranged', 'overridden', 'Agreed by phone'),
      item('mortgage', 'Mortgage redemption confirmed (if applicable)', 'na'), item('legal_fees', 'Legal fees entered', 'pending')],
    '3/4', ['done', 'done', 'not applicable', 'pending']],
    ['two items of one key', [item('keys', 'Keys arranged', 'pending'), item('keys', 'Keys collected', 'complete')], '1/2', ['pending', 'done']],
    ['no items', [], '0/0', []],
  ])('%s', async (_case, items, count, marks) => {
    const evaluation: ChecklistEvaluation = { items, blockers: [], can_export: true }
    await act(async () => screen.root.render(createElement(ChecklistCard, { evaluation })))
    const card = document.querySelector('[data-testid="cs-checklist"]')!
    expect(card.textContent).toContain('Pre-export checklist')
    expect(card.textContent).toContain(count)
    const rows = [...card.querySelectorAll('li')]
    expect(rows.map((r) => r.querySelector('[aria-label]')?.getAttribute('aria-label'))).toEqual(marks)
    expect(rows.map((r) => r.textContent)).toEqual(items.map((i) => i.label + (i.notes ?? '')))
  })
})
