import { describe, expect, it } from 'vitest'
import { blankAsNull, shownOrDash } from './blankAsNull'

describe('blankAsNull', () => {
  // [text typed, what goes out]
  it.each<[string | null | undefined, string | null]>([
    [null, null], [undefined, null], ['', null], ['  ', null], [' \n\t', null],
    [' x', ' x'], ['\nx', '\nx'], ['x ', 'x '],
  ])('%j goes out as %j', (text, sent) => {
    expect(blankAsNull(text)).toBe(sent)
  })
})

describe('shownOrDash', () => {
  // [text held, what the screen shows]
  it.each<[string | null | undefined, string]>([
    [null, '—'], [undefined, '—'], ['', '—'], ['   ', '—'], ['\u00a0', '—'],
    ['KB-1', 'KB-1'], ['12 Quay Street', '12 Quay Street'], [' Aoife ', ' Aoife '],
  ])('%j is shown as %j', (text, shown) => {
    expect(shownOrDash(text)).toBe(shown)
  })
})
