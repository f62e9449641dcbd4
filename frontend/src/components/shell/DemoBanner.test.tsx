// The reminder above every page while demonstration files exist: when it
// shows, what its line says, where its links lead, and turning it off.
import { act } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { toast } from 'sonner'
import { beforeEach, describe, expect, it, vi } from 'vitest'
import { DEMO_COACH_STORAGE_KEY, readDemoCoachState } from '../../lib/demoCoach'
import type { AppSettings } from '../../api/settings'
import { screenEachTest } from '../../lib/testRoot'

const shown = vi.hoisted(() => ({
  status: null as null | { demo_matter_count: number; demo_primary_matter_id: string | null; firm_documents_archived: number },
  hidden: false,
  update: null as unknown as ReturnType<typeof vi.fn>,
}))
vi.mock('sonner', () => ({ toast: Object.assign(vi.fn(), { success: vi.fn(), warning: vi.fn(), error: vi.fn() }) }))
vi.mock('../../lib/useShowcase', () => ({ useShowcaseStatus: () => ({ data: shown.status ?? undefined }) }))
vi.mock('../../providers/SettingsProvider', () => ({
  useAppSettings: () => ({ settings: { demo: { hide_demo_ui: shown.hidden } }, updateSettings: shown.update, saving: false }),
}))
import { DemoBanner } from './DemoBanner'

const { screen } = screenEachTest()

const banner = () => document.querySelector<HTMLElement>('[data-testid="demo-banner"]')
const links = () => [...(banner()?.querySelectorAll('a') ?? [])].map((a) => [a.textContent, a.getAttribute('href')])

describe('the demonstration banner', () => {
  beforeEach(() => {
    sessionStorage.clear()
    shown.hidden = false
    shown.update = vi.fn(async () => undefined)
    vi.mocked(toast.success).mockClear()
    vi.mocked(toast.error).mockClear()
  })

  const cases: { name: string; status: typeof shown.status; hidden?: boolean; line: string | null; links?: [string, string][] }[] = [
    { name: 'says nothing while the status is unknown or failed', status: null, line: null },
    { name: 'says nothing without demonstration files', status: { demo_matter_count: 0, demo_primary_matter_id: null, firm_documents_archived: 4 }, line: null },
    { name: 'says nothing once the prompts are turned off', status: { demo_matter_count: 11, demo_primary_matter_id: 'm1', firm_documents_archived: 0 }, hidden: true, line: null },
    {
      name: 'counts the sample files and leads to the primary file',
      status: { demo_matter_count: 11, demo_primary_matter_id: 'm1', firm_documents_archived: 0 },
      line: 'Kesterby demonstration pack · 11 sample files',
      links: [['Continue guided demo', '/'], ['DEMO-01 Overview', '/matters/m1?tab=overview'], ['Documents', '/matters/m1?tab=documents'], ['Clients', '/matters'], ['Settings → Demo Data', '/settings?tab=demo']],
    },
    {
      name: 'adds the firm documents ready, and without a primary file leads to the list',
      status: { demo_matter_count: 3, demo_primary_matter_id: null, firm_documents_archived: 7 },
      line: 'Kesterby demonstration pack · 3 sample files · 7 firm documents ready',
      links: [['Continue guided demo', '/'], ['DEMO-01 Overview', '/matters'], ['Documents', '/matters'], ['Clients', '/matters'], ['Settings → Demo Data', '/settings?tab=demo']],
    },
  ]
  it.each(cases)('$name', async ({ status, hidden, line, links: expected }) => {
    shown.status = status
    shown.hidden = hidden ?? false
    await act(async () => screen.root.render(<MemoryRouter><DemoBanner /></MemoryRouter>))
    if (line === null) {
      expect(banner()).toBeNull()
      return
    }
    expect(banner()?.querySelector('p')?.textContent).toBe(line)
    expect(links()).toEqual(expected)
    expect(banner()?.textContent).toContain('Clients. Reset in Settings → Demo Data.')
  })

  it.each([
    ['Continue guided demo', false],
    ['DEMO-01 Overview', false],
    ['Documents', true],
    ['Clients', true],
  ])('following "%s" with the coach hidden leaves it hidden: %s', async (label, stillHidden) => {
    shown.status = { demo_matter_count: 11, demo_primary_matter_id: 'm1', firm_documents_archived: 0 }
    sessionStorage.setItem(DEMO_COACH_STORAGE_KEY, JSON.stringify({ stepId: 'done', dismissed: true, completed: ['load'] }))
    await act(async () => screen.root.render(<MemoryRouter><DemoBanner /></MemoryRouter>))
    const link = [...(banner()?.querySelectorAll('a') ?? [])].find((a) => a.textContent === label)
    await act(async () => link?.click())
    expect(readDemoCoachState()).toEqual({ stepId: stillHidden ? 'done' : 'meet', dismissed: stillHidden, completed: ['load'] })
  })

  it('turns the prompts off: hides the coach, stores the choice over the section defaults, and says so or why not', async () => {
    shown.status = { demo_matter_count: 11, demo_primary_matter_id: 'm1', firm_documents_archived: 0 }
    await act(async () => screen.root.render(<MemoryRouter><DemoBanner /></MemoryRouter>))
    const off = banner()?.querySelector<HTMLButtonElement>('button[aria-label="Turn off demo prompts"]')
    expect(off?.textContent).toBe('Turn off demo')
    await act(async () => off?.click())
    expect(readDemoCoachState().dismissed).toBe(true)
    const edit = shown.update.mock.calls[0][0] as (s: Partial<AppSettings>) => Partial<AppSettings>
    expect(edit({ firm: { firm_name: 'Kesterby' } } as Partial<AppSettings>)).toEqual({ firm: { firm_name: 'Kesterby' }, demo: { hide_demo_ui: true } })
    expect(toast.success).toHaveBeenCalledWith('Demo prompts hidden. Re-enable anytime in Settings → Demo Data.')

    sessionStorage.removeItem(DEMO_COACH_STORAGE_KEY)
    shown.update = vi.fn(async () => { throw new Error('disk full') })
    await act(async () => screen.root.render(<MemoryRouter><DemoBanner key="again" /></MemoryRouter>))
    await act(async () => banner()?.querySelector<HTMLButtonElement>('button[aria-label="Turn off demo prompts"]')?.click())
    expect(toast.error).toHaveBeenCalledWith('Could not turn off demo UI', { description: 'disk full' })
    expect(readDemoCoachState().dismissed).toBe(true)
  })
})
