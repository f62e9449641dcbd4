import { createElement } from 'react'
import { describe, it, vi } from 'vitest'
import { expectListShowsEachAnswer } from '../../lib/testListAnswers'
import { screenEachTest } from '../../lib/testRoot'

vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn() } }))
vi.mock('../../providers/ProfileProvider', () => ({ useSession: () => ({ profileId: 'p1', isMaster: false }) }))
import { RegisterArchiveTab } from './GuideArchiveExport'
import type { DefectRegisterKit } from './kit'

const { screen } = screenEachTest()
const hit = { document: { id: 'd1', title: 'Statutory declaration of possession', created_at: '2026-03-05T10:00:00Z' }, matter_title: 'Murphy sale', matter_reference: 'MUR-1' }

describe('RegisterArchiveTab', () => {
  // A search that failed is told through the tool's own failure toast.
  it('shows each answer to the search as it is', async () => {
    const kit = { mark: 'tdr', searchArchive: vi.fn(), fail: vi.fn() }
    const reason = 'Database error: disk I/O error'
    await expectListShowsEachAnswer({ root: screen.root, read: kit.searchArchive,
      screen: createElement(RegisterArchiveTab, { kit: kit as unknown as DefectRegisterKit, rich: false, hitLine: (h) => h.matter_title }),
      rows: [hit], row: 'Statutory declaration of possession', empty: 'No archived documents yet.', toastError: kit.fail, said: ['Failed to search archive', reason], reason })
  })
})
