import { createElement } from 'react'
import { describe, it, vi } from 'vitest'
import { expectListShowsEachAnswer } from '../../lib/testListAnswers'
import { screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({ getMatterContext: vi.fn() }))
vi.mock('sonner', () => ({ toast }))
vi.mock('./api', () => api)
import { OverviewTab } from './CsOverviewTab'
import type { CsTabProps } from './CsParts'
import { newDocument } from './rules'

const { screen } = screenEachTest()

describe('the closing statement Overview tab', () => {
  // The import card claims no linked data only when the other tools have
  // answered none: not while they are read, nor when the read failed.
  it('shows each answer for the linked case data as it is', async () => {
    const reason = 'Database error: disk I/O error'
    const props = { matterId: 'm1', detail: newDocument('m1'), edit: () => {}, flush: async () => {}, warnings: null, evaluation: null, matter: null, replaceDocument: async () => {} }
    await expectListShowsEachAnswer({ root: screen.root, read: api.getMatterContext, screen: createElement(OverviewTab, props as CsTabProps),
      rows: [{ source_tool: 'contract-for-sale', property_address: '12 Oak Avenue, Rathgar' }], row: 'Property: 12 Oak Avenue, Rathgar',
      empty: 'No linked case data available.', toastError: toast.error, said: [reason], reason, reading: 'Import from linked tools' })
  })
})
