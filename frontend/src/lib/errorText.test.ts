import { describe, expect, it } from 'vitest'
import { errorText, isNotBuilt } from './errorText'

describe('errorText', () => {
  it.each([
    ['Validation error: PIN must contain digits only', 'PIN must contain digits only'],
    [new Error('Validation error: Case title is required'), 'Case title is required'],
    ['Validation error: ', 'Fallback'],
    ['Not found: Intake not found', 'Not found: Intake not found'],
    [new Error('Disk full'), 'Disk full'],
    ['', 'Fallback'],
    ['   ', 'Fallback'],
    [new Error('  '), 'Fallback'],
    [42, 'Fallback'],
    [null, 'Fallback'],
  ])('errorText(%j) is %j', (error, expected) => {
    expect(errorText(error, 'Fallback')).toBe(expected)
  })
})

describe('isNotBuilt', () => {
  it.each([
    ['Command showcase_load_pack not found', true],
    ['Command dd_list_diary not found ', true],
    ['Not found: Matter not found: m1', false],
    ['Command showcase_load_pack failed', false],
    [new Error('Command x not found'), false],
  ])('%j -> %j', (error, expected) => expect(isNotBuilt(error)).toBe(expected))
})
