// A snapshot the back end refuses to keep is worded as the tool's screen
// words it: by default its own text with the reason beneath, or the reason
// alone.
import { act, createElement } from 'react'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { buttonNamed, screenEachTest } from '../../../lib/testRoot'
import type { FailWording } from '../../../lib/failToast'

const toastError = vi.hoisted(() => vi.fn())
vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: toastError } }))
import VersionHistory, { type VersionCommands } from './VersionHistory'

const { screen } = screenEachTest()
const reason = 'The matter is held by an import that is still running.'
const refusing: VersionCommands<null> = {
  listVersions: async () => [],
  saveVersion: async () => { throw reason },
  restoreVersion: async () => null,
}

describe('VersionHistory when a save is refused', () => {
  it.each<[string, FailWording | undefined, unknown[]]>([
    ['by default its own words, the reason beneath', undefined, ['Failed to save version', { description: reason }]],
    ['told to, the reason alone', 'reason', [reason]],
  ])('says %s', async (_name, failWording, said) => {
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    const setup = { description: 'Snapshots', placeholder: '', testId: 'v', defaultLabel: 'Snapshot', failWording }
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client },
      createElement(VersionHistory<null>, { matterId: 'm1', versions: refusing, queryKey: ['versions', 'm1'], onRestored: () => {}, setup }))))
    await act(async () => buttonNamed('Save version').click())
    expect(toastError).toHaveBeenCalledTimes(1)
    expect(toastError).toHaveBeenCalledWith(...said)
  })
})
