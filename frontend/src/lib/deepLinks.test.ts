import { describe, expect, it } from 'vitest'
import { deepLinkRoute, firstDeepLinkRoute } from './deepLinks'

describe('deep links', () => {
  it.each([
    ['  tollbrae://MATTER/abc  ', '/matters/abc'],
    ['tollbrae:///matters/abc/extra', '/matters/abc'],
    ['tollbrae://matter/', null],
    ['tollbrae://case/abc', null],
    ['https://matter/abc', null],
    ['', null],
  ])('%j -> %j', (text, route) => expect(deepLinkRoute(text)).toBe(route))
  it('takes the first link that maps', () => {
    expect(firstDeepLinkRoute(['tollbrae://x/1', 'tollbrae://matter/2'])).toBe('/matters/2')
  })
})
