import { describe, expect, it } from 'vitest'
import { boundedWholeNumber, formatByteSize, formatStatusTime, typedWholeNumber } from './dataSafety'

describe('data safety formatting', () => {
  it.each([
    [0, '0 B'],
    [1023, '1023 B'],
    [1024, '1.0 KB'],
    [1_536_000, '1.5 MB'],
    [1048575, '1024.0 KB'],
    [2_684_354_560, '2.5 GB'],
  ])('formatByteSize(%d) = %s', (n, text) => expect(formatByteSize(n)).toBe(text))

  it('shows "Not yet" without a time', () => {
    expect(formatStatusTime(null)).toBe('Not yet')
    expect(formatStatusTime('')).toBe('Not yet')
    expect(formatStatusTime('2025-03-01T09:15:42+00:00')).not.toBe('Not yet')
  })

  it.each<[string, number, number, number | null]>([
    ['250', 5, 200, 200],
    ['3', 5, 200, 5],
    ['', 5, 200, 5],
    ['2.6', 0, 168, 3],
    ['', 0, 168, 0],
    ['abc', 0, 168, null],
  ])('boundedWholeNumber(%j, %d, %d) = %j', (text, min, max, n) => expect(boundedWholeNumber(text, min, max)).toBe(n))

  // Saved at once while typing: nothing for a text that may still grow into
  // a number within the bounds.
  it.each<[string, number, number, number | null]>([
    ['1', 5, 200, null],
    ['12', 5, 200, 12],
    ['120', 5, 200, 120],
    ['250', 5, 200, 200],
    ['', 5, 200, null],
    [' ', 0, 168, null],
    ['0', 0, 168, 0],
    ['2', 0, 168, 2],
    ['2.6', 0, 168, 3],
    ['-', 0, 168, null],
    ['-1', 0, 168, null],
  ])('typedWholeNumber(%j, %d, %d) = %j', (text, min, max, n) => expect(typedWholeNumber(text, min, max)).toBe(n))
})
