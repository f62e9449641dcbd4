import { describe, expect, it } from 'vitest'
import { blankAsNull } from './blankAsNull'

describe('blankAsNull', () => {
  // [text typed, what goes out]
  it.each<[string | null | undefined, string | null]>([
    [null, null], [undefined, null], ['', null], ['  ', null], [' \n\t', null],
    [' x', ' x'], ['\nx', '\nx'], ['x ', 'x '],
  ])('%j goes out as %j', (text, sent) => {
    expect(blankAsNull(text)).toBe(sent)
  })
})
