import { describe, expect, it } from 'vitest'
import { sourceToolName } from './sourceToolName'

describe('sourceToolName', () => {
  it.each([
    ['contract-for-sale', 'Contract for Sale'],
    ['stamp-duty', 'Stamp Duty Calculator'],
    ['searches-due-diligence', 'Searches & Due Diligence'],
    ['requisitions-on-title', 'Requisitions on Title'],
    ['pra-builder', 'Land Registry Application Builder'],
    ['case-hub', 'Case Hub'],
    ['core', 'Matter record'],
    ['intake', 'Case Intake'],
    ['land-valuer', 'land-valuer'],
    ['toString', 'toString'],
  ])('%s reads as %s', (id, name) => {
    expect(sourceToolName(id)).toBe(name)
  })
})
