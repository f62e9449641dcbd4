import { describe, expect, it } from 'vitest'
import { draftScreenFor } from '../../components/drafting/model'
import { familyLaw, familyLawTabs } from './tool'

describe('the separation workspace tabs', () => {
  it('are the tool\'s thirteen, in order, with their addresses and labels', () => {
    expect(familyLawTabs.map((t) => [t.id, t.label])).toEqual([
      ['overview', 'Overview'], ['wizard', 'Separation wizard'], ['assets', 'Property & assets'], ['calculators', 'Calculators'],
      ['consent-order', 'Consent order'], ['preview', 'Preview'], ['generate', 'Generate'], ['templates', 'Templates'],
      ['execution', 'Execution'], ['guide', 'Guide'], ['archive', 'Archive'], ['export', 'Export'], ['history', 'History'],
    ])
  })

  it.each([
    ['calculators', 'planning'], ['planning', 'planning'], ['consent-order', 'intestacy'], ['intestacy', 'intestacy'],
    ['history', 'audit'], ['execution', 'execution'], ['versions', 'overview'], ['audit', 'overview'], ['nonesuch', 'overview'],
  ])('the address %s shows the %s screen', (segment, screen) => {
    expect(draftScreenFor(segment, familyLawTabs, familyLaw.tabAliases)).toBe(screen)
  })
})
