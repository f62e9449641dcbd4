import { QueryClient } from '@tanstack/react-query'
import { describe, expect, it } from 'vitest'
import { readMatterAgainIfRenamed, type MatterNaming } from './matterQueries'
import { queryKeys } from './queryKeys'

// A tool's save that names the matter otherwise than the cached record marks
// the record for a new read (the page's heading is drawn from it); a save that
// leaves the name as it was reads nothing, and the banner's facts are not
// read again (that read pushes the hub's facts into the tools).
describe('readMatterAgainIfRenamed', () => {
  const cases: Array<[string, MatterNaming, boolean]> = [
    ['a new title', { title: '12 Main Street', reference: 'R-1' }, true],
    ['the same title and reference', { title: 'Purchase', reference: 'R-1' }, false],
    ['a new reference', { title: 'Purchase', reference: 'R-2' }, true],
    ['a reference cleared', { title: 'Purchase', reference: null }, true],
    ['a new client', { title: 'Purchase', reference: 'R-1', client_name: 'Ann Byrne' }, true],
    ['the same client', { title: 'Purchase', reference: 'R-1', client_name: 'Mary Kelly' }, false],
    ['the title alone, the same', { title: 'Purchase' }, false],
  ]
  it.each(cases)('%s', (_, saved, invalidated) => {
    const client = new QueryClient()
    client.setQueryData(queryKeys.matterRecord('m1'), { id: 'm1', title: 'Purchase', reference: 'R-1', client_name: 'Mary Kelly' })
    client.setQueryData(queryKeys.matterContextFields('m1'), [])
    readMatterAgainIfRenamed(client, 'm1', saved)
    expect(client.getQueryState(queryKeys.matterRecord('m1'))?.isInvalidated).toBe(invalidated)
    expect(client.getQueryState(queryKeys.matterContextFields('m1'))?.isInvalidated).toBe(false)
  })
})
