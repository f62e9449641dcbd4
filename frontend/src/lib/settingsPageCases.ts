// The cases every tool's settings page answers: "Loading" only while the
// settings are being read; a read that failed said on the page with its
// reason (where the tool shows the back end's words) and read again on "Try again"; a save sending back the keys the
// page does not edit as they came. A page's test mocks its tool's bridge
// and calls this with what its page shows.
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { act, createElement, type ComponentType } from 'react'
import type { Root } from 'react-dom/client'
import { MemoryRouter } from 'react-router-dom'
import { expect, it, vi, type Mock } from 'vitest'
import { letPageRun } from './testReads'

export interface SettingsPageUnderTest {
  screen: { root: Root }
  page: ComponentType
  /** The mocked bridge the page reads and saves through. */
  bridge: { getSettings: Mock; saveSettings: Mock }
  /** The page's heading, shown once the settings are read. */
  heading: string
  /** A text of `settings` the page shows. */
  shows: string
  settings: Record<string, unknown>
  /** The auto-attach switch the save test turns on. */
  autoAttach: () => HTMLButtonElement
  /** What that switch's click changes, where the page's switch is another one. */
  switched?: Record<string, unknown>
  /** What the page shows while the settings are being read, where it is more than "Loading…". */
  loading?: string
  /** Whether a failed read shows the back end's reason (a tool whose screens never do leaves it out). */
  withReason?: boolean
}

export function settingsPageCases({ screen, page, bridge, heading, shows, settings, autoAttach, switched = { auto_attach_to_new_matters: true }, loading = 'Loading…', withReason = true }: SettingsPageUnderTest) {
  const text = () => document.body.textContent ?? ''
  const reason = 'Database error: disk I/O error'
  const button = (label: string) => [...document.querySelectorAll('button')].find((b) => b.textContent === label)
  async function open(answer: () => Promise<unknown>) {
    vi.clearAllMocks()
    bridge.getSettings.mockImplementation(answer)
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, createElement(page)))))
    await letPageRun()
  }

  it.each<[string, () => Promise<unknown>, string[], string[]]>([
    ['read', async () => settings, [heading, shows], [loading, 'Failed to load settings']],
    ['being read', () => new Promise(() => {}), [loading], ['Failed to load settings', heading]],
    ['not read', () => Promise.reject(reason), ['Failed to load settings', ...(withReason ? ['disk I/O error'] : []), 'Try again'], [loading, heading, ...(withReason ? [] : ['disk I/O error'])]],
  ])('settings %s', async (_what, answer, shown, absent) => {
    await open(answer)
    for (const s of shown) expect(text()).toContain(s)
    for (const s of absent) expect(text()).not.toContain(s)
  })

  it('a failed read is read again on "Try again"', async () => {
    await open(() => Promise.reject(reason))
    bridge.getSettings.mockImplementation(async () => settings)
    await act(async () => button('Try again')!.click())
    await vi.waitFor(() => expect(text()).toContain(heading))
    expect(text()).not.toContain('Failed to load settings')
    expect(bridge.getSettings).toHaveBeenCalledTimes(2)
  })

  it('a save sends the keys the page does not edit as they were read', async () => {
    await open(async () => settings)
    bridge.saveSettings.mockImplementation(async (s: unknown) => s)
    await act(async () => autoAttach().click())
    await act(async () => button('Save settings')!.click())
    await vi.waitFor(() => expect(bridge.saveSettings).toHaveBeenCalledTimes(1))
    expect(bridge.saveSettings).toHaveBeenCalledWith({ ...settings, ...switched })
  })
}
