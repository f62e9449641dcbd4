// The review step's possible duplicates: a check that failed says so with its
// reason and "Try again" where the list would be, never an empty list that
// reads as no duplicates; a check that answered lists them with its own words.
import { act } from 'react'
import type { Root } from 'react-dom/client'
import { describe, expect, it, vi } from 'vitest'
import { mountEachTest } from '../../lib/testRoot'
import type { DuplicateCandidate, IntakeDetail } from './api'
import { ReviewStep } from './WizardPage'

;(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true

let root: Root
let host: HTMLDivElement
mountEachTest((r, h) => { root = r; host = h })

const detail = {
  clients: [{ display_name: 'Aoife Brennan' }], matter_scope: { category_label: 'Residential Purchase', description: 'Purchase' }, property: null,
  meta: { finalize_acknowledged: true, conflict_override_note: null, conflict_override_confirmed: false },
} as unknown as IntakeDetail
const match: DuplicateCandidate = { matter_id: 'm1', title: 'Brennan purchase', reference: null, client_name: 'Aoife Brennan', match_reason: 'Similar client name', similarity_score: 40 }

describe('intake review duplicates', () => {
  it.each<[string, DuplicateCandidate[], unknown, { failed: string } | string[]]>([
    ['a check that failed before any answer', [], 'Database error: locked', { failed: 'Possible duplicate matters could not be read: Database error: locked' }],
    ['a check that failed after one found a match', [match], new Error('disk I/O error'), { failed: 'Possible duplicate matters could not be read: disk I/O error' }],
    ['a check that found a match', [match], null, ['Brennan purchase (Similar client name) — score 40']],
    ['a check that found none', [], null, []],
  ])('%s', async (_case, duplicates, failure, shown) => {
    const recheck = vi.fn()
    await act(async () => root.render(
      <ReviewStep detail={detail} edit={() => {}} evaluation={null} duplicates={duplicates} duplicatesFailure={failure} rechecking={false} dupAck={false} setDupAck={() => {}} recheck={recheck} />,
    ))
    const failed = host.querySelector('[data-testid="intake-duplicates-unread"]')
    const list = [...host.querySelectorAll('[data-testid="intake-duplicates"] li')].map((li) => li.textContent)
    const ack = host.querySelector('#intake-dup-ack')
    if (!Array.isArray(shown)) {
      expect(failed?.querySelector('[role="alert"]')?.textContent).toBe(shown.failed)
      expect(list).toEqual([])
      expect(ack).toBeNull()
      const again = failed!.querySelector('button')!
      expect(again.textContent).toBe('Try again')
      await act(async () => again.click())
      expect(recheck).toHaveBeenCalledTimes(1)
      return
    }
    expect(failed).toBeNull()
    expect(list).toEqual(shown)
    expect(ack !== null).toBe(shown.length > 0)
  })
})
