import { describe, expect, it } from 'vitest'
import { QueryObserver } from '@tanstack/react-query'
import { FreshAfterWritesClient, queryClient } from './queryClient'

// A list read by the back end: each read answers the rows stored when it
// was sent, and answers only when the test lets it.
function backEnd() {
  const rows: string[] = []
  const waiting: Array<() => void> = []
  return {
    rows,
    read: () => {
      const copy = [...rows]
      return new Promise<string[]>((resolve) => waiting.push(() => resolve(copy)))
    },
    answerAll: () => waiting.splice(0).forEach((answer) => answer()),
    get pending() {
      return waiting.length
    },
  }
}

const settle = () => new Promise((r) => setTimeout(r, 0))

describe('a refresh after a write', () => {
  it.each([
    ['the list is being read for the first time', false],
    ['the list already holds an answer', true],
  ])('shows the written row when %s', async (_, answeredBefore) => {
    const client = new FreshAfterWritesClient({ defaultOptions: { queries: { retry: false, staleTime: 30_000 } } })
    const server = backEnd()
    const observer = new QueryObserver(client, { queryKey: ['scenarios'], queryFn: server.read })
    const unsubscribe = observer.subscribe(() => {})
    if (answeredBefore) {
      server.answerAll()
      await settle()
      expect(observer.getCurrentResult().data).toEqual([])
    }
    // Any read now out left before the save below.
    await settle()
    server.rows.push('Indemnity')
    const refreshed = client.invalidateQueries({ queryKey: ['scenarios'] })
    // Answer every read sent (the one from before the save first) until the refresh is done.
    let done = false
    void refreshed.then(() => (done = true))
    for (let i = 0; i < 10 && !done; i++) {
      server.answerAll()
      await settle()
    }
    expect(done).toBe(true)
    expect(client.getQueryData(['scenarios'])).toEqual(['Indemnity'])
    expect(observer.getCurrentResult().data).toEqual(['Indemnity'])
    unsubscribe()
    client.clear()
  })
})

describe('the one cache every screen shares', () => {
  it('keeps an answer fresh for 30 s, tries a failed read once more, and leaves a window coming back to the front alone', () => {
    expect(queryClient).toBeInstanceOf(FreshAfterWritesClient)
    const { staleTime, retry, refetchOnWindowFocus } = queryClient.getDefaultOptions().queries ?? {}
    expect({ staleTime, retry, refetchOnWindowFocus }).toEqual({ staleTime: 30_000, retry: 1, refetchOnWindowFocus: false })
  })
})
