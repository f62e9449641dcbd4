// The preview's solicitor details come from the firm's settings: each row
// only when it has a value, the heading always, as the lodged forms print it.
import { act, createElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest, untilDrawn } from '../../lib/testRoot'
import type { MatterDetail } from './api'

const firm = vi.hoisted(() => ({ current: {} as Record<string, string> }))
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: { firm: firm.current }, loading: false }) }))
vi.mock('../../components/common', async (original) => ({ ...(await original<object>()), LegalDisclaimer: () => null }))
import PraPreview from './PraPreview'

const { screen } = screenEachTest()
const blank = { firm_name: '', address_line1: '', address_line2: '', city: '', county: '', eircode: '', phone: '', email: '', website: '' }
const detail = {
  matter: { id: 'm1', title: '12 Main St', reference: 'KB-1', status: 'draft', client_name: null, client_reference: null, notes: null, updated_at: '2027-01-04T10:00:00.000Z' },
  applications: [], properties: [], checklist_items: [], generated_documents: [],
} as unknown as MatterDetail

describe('the solicitor details of the preview', () => {
  it.each([
    ['a firm with nothing filled in', blank, []],
    ['a firm with some details', { ...blank, firm_name: 'Byrne & Co', email: 'info@byrne.ie', address_line1: '1 Quay St', county: 'Galway' },
      [['Firm', 'Byrne & Co'], ['Email', 'info@byrne.ie'], ['Address', '1 Quay St, Galway']]],
  ])('are headed for %s, with a row for each value given', async (_case, settings, rows) => {
    firm.current = settings
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(PraPreview, { detail }))))
    await untilDrawn(() => expect([...document.querySelectorAll('h4')].map((h) => h.textContent)).toContain('Solicitor Details'))
    const shown = [...document.querySelectorAll('dt')].map((dt) => [dt.textContent, dt.nextElementSibling?.textContent])
    expect(shown).toEqual(rows)
  })
})
