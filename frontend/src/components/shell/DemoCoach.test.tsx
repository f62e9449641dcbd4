// The guided demo as it is drawn: where a stored tour stands (or starts again
// when what is stored does not read), two coaches on screen at once following
// one another when the tour is hidden or shown again, and its own actions.
import { act } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { beforeEach, describe, expect, it, vi } from 'vitest'
import { toast } from 'sonner'
import { DEMO_COACH_STORAGE_KEY, readDemoCoachState, showDemoCoach } from '../../lib/demoCoach'
import { screenEachTest } from '../../lib/testRoot'

const demo = vi.hoisted(() => ({ count: 0, generated: 0, report: null as Record<string, unknown> | null, failure: null as Error | null, update: (async () => {}) as (edit: unknown) => Promise<void> }))
vi.mock('sonner', () => ({ toast: Object.assign(vi.fn(), { success: vi.fn(), warning: vi.fn(), error: vi.fn() }) }))
vi.mock('../../lib/useShowcase', () => ({
  useShowcaseStatus: () => ({ isPending: false, isError: false, data: { demo_matter_count: demo.count, demo_primary_matter_id: demo.count ? 'm1' : null, firm_documents_archived: 0 } }),
  useLoadShowcasePack: () => async () => {
    if (demo.failure) throw demo.failure
    // The status is read again after a load, now finding the demonstration matters.
    demo.count = 11
    return { declined: false, report: demo.report ?? { matters_created: 0, demo_documents_generated: demo.generated, samples_loaded: 0, errors: [] } }
  },
}))
vi.mock('../../providers/SettingsProvider', () => ({
  useAppSettings: () => ({ settings: { demo: { hide_demo_ui: false } }, updateSettings: (edit: unknown) => demo.update(edit), saving: false }),
}))
import { DemoCoach } from './DemoCoach'

const { screen } = screenEachTest()
const allCounted = ['load', 'meet', 'tools', 'tool_cfs', 'tool_rot', 'tool_sd', 'documents', 'templates', 'forms_live', 'forms_prep', 'completion']

function coach(variant: 'hero' | 'panel') {
  return document.querySelector<HTMLElement>(`[data-testid="demo-coach"][data-variant="${variant}"]`)
}

describe('the guided demo', () => {
  beforeEach(() => {
    sessionStorage.clear()
    Object.assign(demo, { generated: 0, report: null, failure: null, update: async () => {} })
    vi.mocked(toast.success).mockClear()
    vi.mocked(toast.warning).mockClear()
    vi.mocked(toast.error).mockClear()
  })

  const cases: { name: string; count: number; stored: string | null; show?: boolean; step: string; badge: string | null; progress: string; percent: string }[] = [
    { name: 'with demo matters a fresh tour stands at its second step, one done', count: 11, stored: null, step: 'meet', badge: 'Step 2 of 11', progress: '1 of 11 steps done', percent: '9%' },
    { name: 'a stored step that is no step of the tour starts it again', count: 0, stored: JSON.stringify({ stepId: 'lunch', dismissed: false, completed: ['meet', 'nowhere'] }), step: 'load', badge: 'Step 1 of 11', progress: '1 of 11 steps done', percent: '9%' },
    { name: 'stored text that is not JSON starts the tour again', count: 0, stored: '{not json', step: 'load', badge: 'Step 1 of 11', progress: '0 of 11 steps done', percent: '0%' },
    { name: 'shown again after the tour is done, it stands at its second step with every step still done', count: 11, stored: JSON.stringify({ stepId: 'done', dismissed: true, completed: allCounted }), show: true, step: 'meet', badge: 'Step 2 of 11', progress: '11 of 11 steps done', percent: '100%' },
  ]
  it.each(cases)('$name', async ({ count, stored, show, step, badge, progress, percent }) => {
    demo.count = count
    if (stored !== null) sessionStorage.setItem(DEMO_COACH_STORAGE_KEY, stored)
    if (show) showDemoCoach()
    await act(async () => screen.root.render(<MemoryRouter><DemoCoach variant="hero" /></MemoryRouter>))
    const card = coach('hero')
    expect(card?.dataset.step).toBe(step)
    expect(card?.textContent).toContain(badge)
    expect(card?.textContent).toContain(progress)
    expect(card?.textContent).toContain(percent)
  })

  // Where the step after the current one is already reached, a press still
  // moves the tour one step, not on through the step the address completes.
  const pressed: { press: string; address: string; stepId: string; completed: string[]; step: string; badge: string }[] = [
    { press: 'Skip', address: '/matters/m1/overview?tool=contract-for-sale', stepId: 'tools', completed: ['load', 'meet'], step: 'tool_cfs', badge: 'Step 4 of 11' },
    { press: 'Mark done', address: '/matters/m1/overview?tool=requisitions-on-title', stepId: 'tool_cfs', completed: ['load', 'meet', 'tools'], step: 'tool_rot', badge: 'Step 5 of 11' },
    { press: 'Skip', address: '/matters/m1?tab=forms&form=SD1', stepId: 'forms_live', completed: ['load', 'meet'], step: 'forms_prep', badge: 'Step 10 of 11' },
  ]
  it.each(pressed)('$press at $stepId on $address moves the tour one step', async ({ press, address, stepId, completed, step, badge }) => {
    demo.count = 11
    sessionStorage.setItem(DEMO_COACH_STORAGE_KEY, JSON.stringify({ stepId, dismissed: false, completed }))
    await act(async () => screen.root.render(
      <MemoryRouter initialEntries={[address]}><DemoCoach variant="panel" matterId="m1" matterReference="DEMO-01" /></MemoryRouter>,
    ))
    expect(coach('panel')?.dataset.step).toBe(stepId)
    await act(async () => [...coach('panel')!.querySelectorAll('button')].find((b) => b.textContent === press)!.click())
    expect(coach('panel')?.dataset.step).toBe(step)
    expect(coach('panel')?.textContent).toContain(badge)
  })

  it('a home card and a hub panel on screen together hide and come back together', async () => {
    demo.count = 11
    await act(async () => screen.root.render(
      <MemoryRouter initialEntries={['/matters/m1/overview?tab=forms']}>
        <DemoCoach variant="hero" />
        <DemoCoach variant="panel" matterId="m1" matterReference="DEMO-04" />
      </MemoryRouter>,
    ))
    expect(coach('panel')?.textContent).toContain('Open DEMO-04 Overview')
    const hide = coach('panel')!.querySelector<HTMLButtonElement>('button[aria-label="Hide coach for now"]')!
    await act(async () => hide.click())
    expect(coach('panel')).toBeNull()
    expect(coach('hero')).toBeNull()
    const resume = document.querySelector('[data-testid="demo-coach-resume"]')!
    await act(async () => [...resume.querySelectorAll('button')].find((b) => b.textContent === 'Show guided demo')!.click())
    expect(coach('hero')?.dataset.step).toBe('meet')
    expect(coach('panel')?.dataset.step).toBe('meet')
  })

  // "Run again" starts over at loading with nothing loaded, else at the
  // second step with loading counted as done.
  it.each([
    { count: 0, state: { stepId: 'load', dismissed: false, completed: [] } },
    { count: 11, state: { stepId: 'meet', dismissed: false, completed: ['load'] } },
  ])('"Run again" at the end of the tour with $count demo matters stores $state.stepId', async ({ count, state }) => {
    demo.count = count
    sessionStorage.setItem(DEMO_COACH_STORAGE_KEY, JSON.stringify({ stepId: 'done', dismissed: false, completed: allCounted }))
    await act(async () => screen.root.render(<MemoryRouter><DemoCoach variant="hero" /></MemoryRouter>))
    expect(coach('hero')?.textContent).toContain('All steps complete')
    await act(async () => [...coach('hero')!.querySelectorAll('button')].find((b) => b.textContent === 'Run again')!.click())
    expect(readDemoCoachState()).toEqual(state)
    expect(coach('hero')?.dataset.step).toBe(state.stepId)
  })

  // The documents step with no files on the matter says how to make them, and
  // refreshing says how many were made, or where to look when none were.
  it.each([
    { generated: 4, said: 'Refreshed — 4 demo documents generated' },
    { generated: 0, said: 'Demo pack re-applied (check Documents → Files)' },
  ])('"Refresh demo files" with $generated documents made says "$said"', async ({ generated, said }) => {
    demo.count = 11
    demo.generated = generated
    const refreshed = vi.fn(async () => {})
    sessionStorage.setItem(DEMO_COACH_STORAGE_KEY, JSON.stringify({ stepId: 'documents', dismissed: false, completed: ['load', 'meet'] }))
    await act(async () => screen.root.render(
      <MemoryRouter initialEntries={['/matters/m1?tab=documents&documentsTab=files']}><DemoCoach variant="panel" matterId="m1" matterReference="DEMO-01" documentCount={0} onRefreshDocuments={refreshed} /></MemoryRouter>,
    ))
    expect(coach('panel')?.textContent).toContain('No files on this matter yet. Click Refresh demo files to re-generate firm Word/PDF letters into Documents → Files.')
    await act(async () => [...coach('panel')!.querySelectorAll('button')].find((b) => b.textContent === 'Refresh demo files')!.click())
    expect(toast.success).toHaveBeenCalledWith(said)
    expect(refreshed).toHaveBeenCalledOnce()
    expect(coach('panel')?.dataset.step).toBe('documents')
  })

  it('the home card names the tour and shows each counted step by its short title, ticked when done', async () => {
    demo.count = 11
    sessionStorage.setItem(DEMO_COACH_STORAGE_KEY, JSON.stringify({ stepId: 'tool_cfs', dismissed: false, completed: ['load', 'meet', 'tools'] }))
    await act(async () => screen.root.render(<MemoryRouter><DemoCoach variant="hero" /></MemoryRouter>))
    expect(coach('hero')?.textContent).toContain('Start here · full DEMO-01 product tour')
    const chips = [...coach('hero')!.querySelectorAll('li')]
    expect(chips.map((c) => c.textContent)).toEqual(['Load the Kesterby ', 'Open DEMO-01 Overv', 'Tools tab', 'Contract for Sale', 'Requisitions on Ti', 'Stamp Duty', 'Documents', 'Templates', 'Official form', 'Official form', 'Completion tab'])
    expect(chips.map((c) => c.querySelector('svg') !== null)).toEqual([true, true, true, false, false, false, false, false, false, false, false])
  })

  // Loading from the first step says what it made (only the parts it made), or
  // its first three warnings, or why it failed; made or not, the tour waits at
  // the second step only once something loaded.
  const loads: { name: string; report?: Record<string, unknown>; failure?: Error; kind: 'success' | 'warning' | 'error'; said: unknown[]; step: string }[] = [
    { name: 'names what it made', report: { matters_created: 11, demo_documents_generated: 0, samples_loaded: 7, errors: [] }, kind: 'success', said: ['Demo pack loaded — 11 matters, 7 tool samples'], step: 'meet' },
    { name: 'with nothing new made says it loaded', report: { matters_created: 0, demo_documents_generated: 0, samples_loaded: 0, errors: [] }, kind: 'success', said: ['Demo pack loaded'], step: 'meet' },
    { name: 'gives the first three warnings', report: { matters_created: 11, demo_documents_generated: 3, samples_loaded: 0, errors: ['a', 'b', 'c', 'd'] }, kind: 'warning', said: ['Demo pack loaded with warnings', { description: 'a; b; c' }], step: 'meet' },
    { name: 'says why it failed', failure: new Error('disk full'), kind: 'error', said: ['Failed to load demo pack', { description: 'disk full' }], step: 'load' },
  ]
  it.each(loads)('"Load demo pack" $name', async ({ report, failure, kind, said, step }) => {
    demo.count = 0
    demo.report = report ?? null
    demo.failure = failure ?? null
    await act(async () => screen.root.render(<MemoryRouter><DemoCoach variant="hero" /></MemoryRouter>))
    await act(async () => [...coach('hero')!.querySelectorAll('button')].find((b) => b.textContent === 'Load demo pack')!.click())
    expect(toast[kind]).toHaveBeenCalledWith(...said)
    expect(readDemoCoachState().stepId).toBe(step)
    expect([...coach('hero')!.querySelectorAll('button')].map((b) => b.textContent)).not.toContain('Loading…')
  })

  // Turning the prompts off from the tour hides it, keeps the settings
  // section's other values, and says so, or why not.
  it.each([
    { failure: null, kind: 'success' as const, said: ['Demo prompts turned off. Re-enable in Settings → Demo Data.'] },
    { failure: new Error('disk full'), kind: 'error' as const, said: ['Could not turn off demo UI', { description: 'disk full' }] },
  ])('"Turn off demo" on the tour ($kind)', async ({ failure, kind, said }) => {
    demo.count = 11
    const edits: unknown[] = []
    demo.update = async (edit) => { edits.push(edit); if (failure) throw failure }
    await act(async () => screen.root.render(<MemoryRouter><DemoCoach variant="hero" /></MemoryRouter>))
    await act(async () => [...coach('hero')!.querySelectorAll('button')].find((b) => b.textContent === 'Turn off demo')!.click())
    expect(readDemoCoachState().dismissed).toBe(true)
    const edit = edits[0] as (s: Record<string, unknown>) => Record<string, unknown>
    expect(edit({ firm: { firm_name: 'Kesterby' } })).toEqual({ firm: { firm_name: 'Kesterby' }, demo: { hide_demo_ui: true } })
    expect(toast[kind]).toHaveBeenCalledWith(...said)
  })
})
