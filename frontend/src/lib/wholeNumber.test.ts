import { describe, expect, it } from 'vitest'
import { unsignedWholeNumber, wholeNumber } from './wholeNumber'

describe('a typed number as a stored whole number', () => {
  it.each<[number, number, number]>([
    [45, 45, 45],
    [12.9, 12, 12],
    [-3.7, -3, 0],
    [2147483647, 2147483647, 2147483647],
    [3000000000, 2147483647, 3000000000],
    [5000000000, 2147483647, 4294967295],
    [-3000000000, -2147483648, 0],
    [1e300, 2147483647, 4294967295],
  ])('%d is %d signed and %d unsigned', (typed, signed, unsigned) => {
    expect(wholeNumber(typed)).toBe(signed)
    expect(unsignedWholeNumber(typed)).toBe(unsigned)
  })
})
