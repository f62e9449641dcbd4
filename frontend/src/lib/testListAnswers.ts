// A screen test of a list read from the back end: the list shows each answer
// as it is (its rows, its empty text, or, for a read that failed, the
// screen's failure toast and no claim of an empty list), and, when asked, no
// claim of an empty list before the read has answered.
import { act, createElement, type ReactElement } from 'react'
import type { Root } from 'react-dom/client'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { expect, vi, type Mock } from 'vitest'

export interface ListAnswers {
  /** The screen's root (from `screenEachTest`). */
  root: Root
  /** The list's command, answered in turn with the rows, none and a failure. */
  read: Mock
  /** The screen showing the list. */
  screen: ReactElement
  rows: unknown[]
  /** A text the rows show. */
  row: string
  /** The list's text for no rows. */
  empty: string
  /** The failure toast (the mocked `toast.error`) and what it is called with for `reason`. */
  toastError: Mock
  said: unknown[]
  reason: unknown
  /** Where the list is on the page (by default the whole page). */
  text?: () => string
  /**
   * A text the screen shows while its read has not answered (its heading, say):
   * given, the screen is also checked, with a read that never answers, to show
   * it and no empty text.
   */
  reading?: string
}

const unanswered = () => new Promise<never>(() => {})

export async function expectListShowsEachAnswer({ root, read, screen, rows, row, empty, toastError, said, reason, text = () => document.body.textContent ?? '', reading }: ListAnswers) {
  async function show(answer: () => Promise<unknown>) {
    vi.clearAllMocks()
    await act(async () => root.render(null))
    read.mockImplementation(answer)
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, screen))))
    await vi.waitFor(() => expect(read).toHaveBeenCalled())
  }
  if (reading !== undefined) {
    await show(unanswered)
    await vi.waitFor(() => expect(text()).toContain(reading))
    expect(text()).not.toContain(empty)
    expect(toastError).not.toHaveBeenCalled()
  }
  for (const [answer, shown] of [[async () => rows, row], [async () => [], empty], [async () => Promise.reject(reason), null]] as const) {
    await show(answer)
    if (shown) {
      await vi.waitFor(() => expect(text()).toContain(shown))
      expect(toastError).not.toHaveBeenCalled()
    } else {
      await vi.waitFor(() => expect(toastError).toHaveBeenCalledWith(...said))
      expect(text()).not.toContain(empty)
    }
  }
}
