// Reads of the back end held until a screen test lets them answer, as a read
// on the back end's read pool, taking what was stored when it began, can
// answer after a save made meanwhile.
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { act, createElement } from 'react'
import type { Root } from 'react-dom/client'

export interface HeldReads {
  /** A read that takes `copy` (what is stored now) and answers it when let. */
  hold<T>(copy: T): Promise<T>
  /** The reads begun and not answered yet, in the order they began. */
  readonly waiting: { answer: () => void }[]
  /** Lets the page run, then answers every read it has begun, until it begins no more. */
  answerAll(): Promise<void>
}

export function heldReads(): HeldReads {
  const waiting: { answer: () => void }[] = []
  return {
    waiting,
    hold: (copy) => new Promise((resolve) => waiting.push({ answer: () => resolve(copy) })),
    async answerAll() {
      for (let i = 0; i < 50; i++) {
        await letPageRun(1)
        const begun = waiting.splice(0)
        if (!begun.length) return
        await act(async () => begun.forEach((r) => r.answer()))
      }
      throw new Error('the page kept reading')
    },
  }
}

/** Lets the page run what it has queued (the query cache tells the page of an answer a moment after it arrives). */
export const letPageRun = (turns = 10) => act(async () => { for (let i = 0; i < turns; i++) await new Promise((r) => setTimeout(r, 0)) })

/**
 * Draws `use` (the hooks a page calls) in `root` with a query cache of its
 * own, answers the reads it begins, and answers what `use` returned at the
 * latest drawing (kept up to date as the page draws again), with the cache.
 */
export async function mountReading<P extends object>(root: Root, use: () => P, reads: HeldReads): Promise<P & { client: QueryClient }> {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
  const page = { client } as P & { client: QueryClient }
  function Page() {
    Object.assign(page, use())
    return null
  }
  await act(async () => root.render(createElement(QueryClientProvider, { client }, createElement(Page))))
  await reads.answerAll()
  return page
}
