import { describe, expect, it } from 'vitest'
import { blankAsNull, emptyAsNull, shownOrDash } from './blankAsNull'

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

describe('emptyAsNull', () => {
  // [text in an emptied or typed box, what is stored]
  it.each<[string, string | null]>([
    ['', null], [' ', ' '], ['\n', '\n'], ['Aoife', 'Aoife'],
  ])('%j is stored as %j', (text, stored) => {
    expect(emptyAsNull(text)).toBe(stored)
  })
})
