import { describe, expect, it } from 'vitest'
import { desktopNavEntries, isNavEntryActive, mobileNavEntries } from './AppLayout'

const lit = (pathname: string, entries = desktopNavEntries) =>
  entries.filter((e) => isNavEntryActive(e, pathname)).map((e) => e.label)

describe('navigation entries', () => {
  it('lights the entries whose path the page lies on or below, Home only on its own', () => {
    const cases: [string, string[]][] = [
      ['/', ['Home']],
      ['/tools/deadline-diary', ['Calendar', 'Tools']],
      ['/tools/deadline-diary/m-1', ['Calendar', 'Tools']],
      ['/tools', ['Tools']],
      ['/toolshed', []],
      ['/matters/m-1', ['Clients']],
      ['/settings', ['Settings']],
    ]
    for (const [path, labels] of cases) expect(lit(path), path).toEqual(labels)
  })
  it('offers a phone only the clients, the calendar and the settings', () => {
    expect(mobileNavEntries.map((e) => [e.label, e.to, e.end])).toEqual([
      ['Clients', '/matters', false], ['Calendar', '/tools/deadline-diary', false], ['Settings', '/settings', false],
    ])
    expect(lit('/', mobileNavEntries)).toEqual([])
  })
})
