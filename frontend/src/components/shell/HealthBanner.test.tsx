// The start-up health check's banner: what each answer shows, in which
// colours, and that a dismissal holds for the rest of the run.
import { act } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { beforeEach, describe, expect, it, vi } from 'vitest'
import type { HealthReport } from '../../api/dataSafety'
import { screenEachTest } from '../../lib/testRoot'

const api = vi.hoisted(() => ({ appHealthCheck: vi.fn() }))
vi.mock('../../api/dataSafety', () => api)
import { HEALTH_DISMISSED_KEY, HealthBanner } from './HealthBanner'

const { screen, Where } = screenEachTest()

async function mount(answer: Promise<HealthReport>) {
  api.appHealthCheck.mockReturnValue(answer)
  await act(async () => screen.root.render(<MemoryRouter><HealthBanner /><Where /></MemoryRouter>))
  await act(async () => {
    await answer.catch(() => undefined)
  })
}

const banner = () => document.querySelector<HTMLElement>('[data-testid="health-banner"]')
const exportFolder = { key: 'export_path', severity: 'warning', message: 'Export folder is not an absolute path: Tollbrae/Exports' }
const database = { key: 'database', severity: 'error', message: 'Database error: disk I/O error' }
const ledger = { key: 'migrations', severity: 'warning', message: 'No migrations are recorded.' }

describe('the health banner', () => {
  beforeEach(() => sessionStorage.clear())

  const cases: { name: string; answer: () => Promise<HealthReport>; severity: string; heading: string; items: string[]; hint: boolean }[] = [
    { name: 'a warning on the export folder is amber and points to the settings', answer: async () => ({ ok: true, issues: [exportFolder] }),
      severity: 'warning', heading: 'Startup health check', items: [exportFolder.message], hint: true },
    { name: 'one error among warnings makes it a failure, the issues in the order answered', answer: async () => ({ ok: false, issues: [ledger, database] }),
      severity: 'error', heading: 'Startup health check failed', items: [ledger.message, database.message], hint: false },
    { name: 'a check that cannot run says so', answer: () => Promise.reject(new Error('Database error: disk I/O error')),
      severity: 'error', heading: 'Startup health check failed', items: ['Startup health check could not run.'], hint: false },
  ]
  it.each(cases)('$name', async ({ answer, severity, heading, items, hint }) => {
    await mount(answer())
    const b = banner()
    expect(b?.dataset.severity).toBe(severity)
    expect(b?.querySelector('p')?.textContent).toBe(heading)
    expect([...(b?.querySelectorAll('li') ?? [])].map((li) => li.textContent)).toEqual(items)
    const line = b?.querySelector('a')?.closest('p')
    expect(line?.textContent ?? null).toBe(hint ? 'Open Settings to change the export folder.' : null)
    if (hint) expect(b?.querySelector('a')?.getAttribute('href')).toBe('/settings')
  })

  it('shows nothing when the check found nothing', async () => {
    await mount(Promise.resolve({ ok: true, issues: [] }))
    expect(api.appHealthCheck).toHaveBeenCalledTimes(1)
    expect(banner()).toBeNull()
  })

  it('once dismissed stays away at the next mount, though the check runs again', async () => {
    await mount(Promise.resolve({ ok: true, issues: [exportFolder] }))
    await act(async () => document.querySelector<HTMLButtonElement>('button[aria-label="Dismiss health check"]')!.click())
    expect(banner()).toBeNull()
    expect(sessionStorage.getItem(HEALTH_DISMISSED_KEY)).toBe('1')
    await act(async () => screen.root.render(<></>))
    await mount(Promise.resolve({ ok: true, issues: [exportFolder] }))
    expect(api.appHealthCheck).toHaveBeenCalledTimes(2)
    expect(banner()).toBeNull()
  })
})
