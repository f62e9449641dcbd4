import { describe, expect, it } from 'vitest'
import { errorText } from './errorText'

describe('errorText', () => {
  it.each([
    ['Validation error: PIN must contain digits only', 'Validation error: PIN must contain digits only'],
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
