// Two sellers stored with one id (nothing keeps party ids apart): each keeps a
// row and fields of its own, and an edit or a removal touches only the party
// it was made on.
import { act } from 'react'
import type { Root } from 'react-dom/client'
import { MemoryRouter } from 'react-router-dom'
import { describe, expect, it } from 'vitest'
import { enterValue, mountEachTest, sameKeyWarningsEachTest } from '../../lib/testRoot'
import type { MatterPayload, Party } from './api'
import FormTab from './FormTab'

;(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true

let root: Root
let host: HTMLDivElement
mountEachTest((r, h) => { root = r; host = h })
const sameKeyWarnings = sameKeyWarningsEachTest()

const seller = (fullName: string, capacity: string): Party =>
  ({ id: 'same-id', fullName, address: '', phone: '', email: '', ppsNumber: null, capacity })

function payload(): MatterPayload {
  return {
    sellers: [seller('Aoife Byrne', 'beneficial owner'), seller('Ciarán Byrne', 'trustee')], buyers: [],
    property: { address: '', folios: [], registeredOwners: [], description: '', propertyType: 'House', tenure: 'freehold', buildType: 'second_hand', fixturesFittings: '', titleType: 'registered' },
    transaction: { currency: 'EUR', deposit: {} },
    solicitors: { vendor: { firmName: '', address: '', phone: '', email: '' }, purchaser: { firmName: '', address: '', phone: '', email: '' } },
    specialConditions: { selected: [], freeText: '' },
    searches: [], optional: { apportionments: [] },
  }
}

async function draw() {
  let current = payload()
  const render = () => root.render(
    <MemoryRouter><FormTab matterId="m1" data={current} edit={(change) => { current = change(current); render() }} /></MemoryRouter>,
  )
  await act(async () => render())
  return () => current
}

describe('sellers that share an id', () => {
  it('keep rows of their own; an edit and a removal reach only the party they were made on', async () => {
    const stored = await draw()
    expect(sameKeyWarnings()).toEqual([])
    const names = () => [...host.querySelectorAll('input[id$="-name"]')].map((e) => (e as HTMLInputElement).value)
    expect(names()).toEqual(['Aoife Byrne', 'Ciarán Byrne'])

    await enterValue(host.querySelector('#cfs-sellers-1-name') as HTMLInputElement, 'Ciarán Ó Broin')
    expect(stored().sellers.map((p) => p.fullName)).toEqual(['Aoife Byrne', 'Ciarán Ó Broin'])

    await act(async () => (host.querySelector('[aria-label="Remove seller 2"]') as HTMLButtonElement).click())
    expect(stored().sellers.map((p) => [p.fullName, p.capacity])).toEqual([['Aoife Byrne', 'beneficial owner']])
    expect(names()).toEqual(['Aoife Byrne'])
    expect(sameKeyWarnings()).toEqual([])
  })
})
