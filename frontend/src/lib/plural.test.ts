import { describe, expect, it } from 'vitest'
import { plural } from './plural'

describe('a count with its noun', () => {
  it.each([
    [1, 'line', undefined, '1 line'],
    [0, 'line', undefined, '0 lines'],
    [2, 'tool', undefined, '2 tools'],
    [20, 'document', undefined, '20 documents'],
    [1, 'search', 'searches', '1 search'],
    [3, 'search', 'searches', '3 searches'],
    [1250, 'record', undefined, '1,250 records'],
  ])('%i %s reads as a reader says it', (n, one, many, said) => {
    expect(plural(n, one, many)).toBe(said)
  })
})
