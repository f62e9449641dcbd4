// The one page every route is served by: what its head declares.
import { describe, expect, it } from 'vitest'
import html from '../index.html?raw'

const doc = new DOMParser().parseFromString(html, 'text/html')
const attr = (selector: string, name: string) => [...doc.querySelectorAll(selector)].map((e) => e.getAttribute(name))

describe('entry page', () => {
  it.each([
    ['the language', 'html', 'lang', ['en']],
    ['the one icon, a PNG', 'link[rel="icon"]', 'href', ['/favicon.png']],
    ['the icon type', 'link[rel="icon"]', 'type', ['image/png']],
    ['the touch icon', 'link[rel="apple-touch-icon"]', 'href', ['/brand/qbr-logo.png']],
    ['the viewport', 'meta[name="viewport"]', 'content', ['width=device-width, initial-scale=1.0, viewport-fit=cover']],
    ['the theme colour', 'meta[name="theme-color"]', 'content', ['#002B5B']],
    ['the character set', 'meta[charset]', 'charset', ['UTF-8']],
    ['the root element', 'body > div', 'id', ['root']],
  ])('declares %s', (_what, selector, name, expected) => {
    expect(attr(selector, name)).toEqual(expected)
  })

  it('is titled "Tollbrae" and its root starts empty', () => {
    expect(doc.title).toBe('Tollbrae')
    expect(doc.getElementById('root')?.childNodes.length).toBe(0)
  })
})
