// The archive search names who is looking: the page sends the signed-in
// viewer (none signed in: null, not the master) beside the filter.
import { describe, expect, it } from 'vitest'
import type { DraftingCommands } from './records'
import { draftingApi } from './records'

describe('draftingApi.searchArchive', () => {
  it.each([
    [{ profileId: 'profile-anna', isMaster: false }, { viewerProfileId: 'profile-anna', viewerIsMaster: false }],
    [{ profileId: 'profile-master', isMaster: true }, { viewerProfileId: 'profile-master', viewerIsMaster: true }],
    [{ profileId: null, isMaster: false }, { viewerProfileId: null, viewerIsMaster: false }],
  ])('sends the viewer %o', async (viewer, named) => {
    const sent: unknown[] = []
    const searchArchive = (args: unknown) => { sent.push(args); return Promise.resolve([]) }
    const api = draftingApi({ searchArchive } as unknown as DraftingCommands)
    await api.searchArchive({ search: 'Byrne' }, viewer)
    expect(sent).toEqual([{ filter: { search: 'Byrne' }, ...named }])
  })
})
