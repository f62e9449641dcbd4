import { describe, expect, it } from 'vitest'
import { percentHalfUp, ratioHalfUp } from './ratio'

describe('whole percentages', () => {
  it.each([
    // part, whole, percent: the true halves a binary fraction puts just below .5 among them
    [23, 40, 58],
    [46, 80, 58],
    [69, 120, 58],
    [29, 200, 15],
    [57, 200, 29],
    [1, 8, 13],
    [1, 3, 33],
    [2, 3, 67],
    [0, 7, 0],
    [7, 7, 100],
    [0, 0, 0],
  ])('%d of %d is %d per cent', (part, whole, percent) => {
    expect(percentHalfUp(part, whole)).toBe(percent)
  })

  it('takes every true half up and the rest to the nearest, as exact fractions do', () => {
    const wrong: string[] = []
    for (let den = 1; den <= 300; den++) {
      for (let num = 0; num <= 100 * den; num += 7) {
        const twice = (2 * num) / den
        const expected = Number.isInteger(twice) && twice % 2 === 1 ? (twice + 1) / 2 : Math.round(num / den)
        if (ratioHalfUp(num, den) !== expected) wrong.push(`${num}/${den}`)
      }
    }
    expect(wrong).toEqual([])
  })
})
