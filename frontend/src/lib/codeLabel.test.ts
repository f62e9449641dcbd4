import { describe, expect, it } from 'vitest'
import { codeLabel } from './codeLabel'

describe('codeLabel', () => {
  it.each([
    ['family_home', 'Family home'],
    ['land_registry_folio', 'Land registry folio'],
    ['defect__planning_breach_', 'Defect planning breach'],
    ['General', 'General'],
    ['', ''],
    [null, ''],
  ])('%s reads as %s', (code, words) => expect(codeLabel(code)).toBe(words))
})
