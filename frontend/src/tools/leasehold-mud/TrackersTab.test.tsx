// The Trackers tab: its heading, and each of the five progress logs under its
// own label with its own hint in the empty box, typed into its own key alone
// and kept as typed, line breaks and quotation marks included.
import { act } from 'react'
import { describe, expect, it, vi } from 'vitest'

vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn() } }))
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: {} }) }))
import type { TrackersState } from './api'
import { TrackersTab } from './EditTabs'
import { completeDetail } from './model'
import { tabEachTest } from './testTab'

const tab = tabEachTest()

const show = () => tab.draw(TrackersTab, completeDetail({ matter_id: 'm1' }))

function boxLabelled(text: string): HTMLTextAreaElement {
  const label = [...tab.host.querySelectorAll('label')].find((l) => l.textContent === text)
  expect(label, `a box labelled "${text}"`).toBeDefined()
  return tab.host.querySelector(`#${label!.htmlFor}`) as HTMLTextAreaElement
}

describe('the trackers tab', () => {
  it('is headed "Progress trackers" and shows the five boxes in their order', async () => {
    await show()
    expect(tab.host.querySelector('h2')!.textContent).toBe('Progress trackers')
    expect(tab.host.querySelector('h2')!.nextElementSibling!.textContent).toBe(
      'Free-text trackers for consent, certificates, share transfer and lender requirements.')
    expect([...tab.host.querySelectorAll('label')].map((l) => l.textContent)).toEqual(
      ['Assignment consent', 'Certificates', 'Share transfer', 'Lender requirements', 'Management company'])
  })

  it.each<[string, keyof TrackersState, string]>([
    ['Assignment consent', 'assignment_consent_tracker', 'Status of management company consent application…'],
    ['Certificates', 'certificate_tracker', 'Service charge, sinking fund and insurance certificates…'],
    ['Share transfer', 'share_transfer_tracker', 'OMC share / membership transfer progress…'],
    ['Lender requirements', 'lender_requirements_tracker', 'Mortgagee conditions and outstanding items…'],
    ['Management company', 'management_company_tracker', 'Communications with MC / OMC…'],
  ])('"%s" hints what it is for and edits %s alone', async (label, key, hint) => {
    const current = await show()
    const box = boxLabelled(label)
    expect(box.tagName).toBe('TEXTAREA')
    expect(box.placeholder).toBe(hint)
    const typed = 'Applied 3 March\nChased "MC" again'
    await act(async () => {
      Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value')!.set!.call(box, typed)
      box.dispatchEvent(new Event('input', { bubbles: true }))
    })
    expect(current().trackers).toEqual({ ...completeDetail({ matter_id: 'm1' }).trackers, [key]: typed })
    expect(boxLabelled(label).value).toBe(typed)
  })
})
