// The "Property & development" page: its heading and its words, and each of
// the unit's eleven particulars under its own label, typed into its own key
// alone.
import { act } from 'react'
import { describe, expect, it, vi } from 'vitest'

vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn() } }))
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: {} }) }))
import type { LmudDetail, PropertyLink } from './api'
import { PropertyTab } from './EditTabs'
import { completeDetail } from './model'
import { tabEachTest } from './testTab'

const tab = tabEachTest()

function show(edited: (d: LmudDetail) => void, property?: Partial<PropertyLink>) {
  let current = completeDetail({ matter_id: 'm1' })
  if (property) current = { ...current, property: { ...current.property, ...property } }
  return tab.draw(PropertyTab, current, edited)
}

function fieldLabelled(text: string): HTMLInputElement {
  const label = [...tab.host.querySelectorAll('label')].find((l) => l.textContent === text)
  expect(label, `a field labelled "${text}"`).toBeDefined()
  return tab.host.querySelector(`#${label!.htmlFor}`) as HTMLInputElement
}

function type(field: HTMLInputElement, value: string) {
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(field, value)
  field.dispatchEvent(new Event('input', { bubbles: true }))
}

describe('the property page', () => {
  it('is headed "Property & development" and says what it is for', async () => {
    await show(() => {})
    expect(tab.host.querySelector('h2')!.textContent).toBe('Property & development')
    expect(tab.host.querySelector('h2')!.nextElementSibling!.textContent).toBe(
      'Link the unit and development details used across templates, checklists and calculations.')
  })

  it.each<[string, keyof PropertyLink]>([
    ['Property address', 'property_address'],
    ['Folio number', 'folio_number'],
    ['Unit number', 'unit_number'],
    ['Development name', 'development_name'],
    ['Management company', 'management_company'],
    ["Owners' management company (OMC)", 'owners_management_company'],
    ['Tenure', 'tenure'],
    ['Lease term', 'lease_term'],
    ['Ground rent', 'ground_rent'],
    ['Parking space', 'parking_space'],
    ['Storage unit', 'storage_unit'],
  ])('"%s" edits %s alone', async (label, key) => {
    let property: PropertyLink | null = null
    await show((d) => { property = d.property })
    await act(async () => type(fieldLabelled(label), 'Typed'))
    const before = completeDetail({ matter_id: 'm1' }).property
    expect(property).toEqual({ ...before, [key]: 'Typed' })
  })

  // Stored files hold both forms, so a box the user empties is sent as an
  // empty text, never turned back into null.
  it.each<keyof PropertyLink>(['lease_term', 'ground_rent', 'parking_space', 'storage_unit'])('%s emptied is stored as an empty text', async (key) => {
    let property: PropertyLink | null = null
    await show((d) => { property = d.property }, { [key]: 'Was' })
    const label = { lease_term: 'Lease term', ground_rent: 'Ground rent', parking_space: 'Parking space', storage_unit: 'Storage unit' }[key as string]!
    expect(fieldLabelled(label).value).toBe('Was')
    await act(async () => type(fieldLabelled(label), ''))
    expect(property![key]).toBe('')
  })
})
