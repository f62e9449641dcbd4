// The guided demonstration tour's progress, kept in session storage so every
// coach on screen (home hero, hub panel) shares it for the application run.
export const demoCoachStepIds = ['load', 'meet', 'tools', 'tool_cfs', 'tool_rot', 'tool_sd', 'documents', 'templates', 'forms_live', 'forms_prep', 'completion', 'done'] as const
export type DemoCoachStepId = (typeof demoCoachStepIds)[number]
export const demoCoachCountedSteps = demoCoachStepIds.filter((s) => s !== 'done')

export const DEMO_COACH_STORAGE_KEY = 'qbr-demo-coach'
export const DEMO_COACH_EVENT = 'qbr-demo-coach-change'

export interface DemoCoachState {
  stepId: DemoCoachStepId
  dismissed: boolean
  completed: DemoCoachStepId[]
}

const isStep = (v: unknown): v is DemoCoachStepId => typeof v === 'string' && (demoCoachStepIds as readonly string[]).includes(v)

export function defaultDemoCoachState(): DemoCoachState {
  return { stepId: 'load', dismissed: false, completed: [] }
}

export function readDemoCoachState(): DemoCoachState {
  try {
    const raw = window.sessionStorage.getItem(DEMO_COACH_STORAGE_KEY)
    if (!raw) return defaultDemoCoachState()
    const parsed: unknown = JSON.parse(raw)
    if (!parsed || typeof parsed !== 'object') return defaultDemoCoachState()
    const p = parsed as Record<string, unknown>
    return {
      stepId: isStep(p.stepId) ? p.stepId : 'load',
      dismissed: !!p.dismissed,
      completed: Array.isArray(p.completed) ? p.completed.filter(isStep) : [],
    }
  } catch {
    return defaultDemoCoachState()
  }
}

export function writeDemoCoachState(state: DemoCoachState): void {
  try {
    window.sessionStorage.setItem(DEMO_COACH_STORAGE_KEY, JSON.stringify(state))
  } catch {
    // without storage the tour simply starts again next time
  }
}

function announce() {
  window.dispatchEvent(new Event(DEMO_COACH_EVENT))
}

export function showDemoCoach(): void {
  const s = readDemoCoachState()
  writeDemoCoachState({ ...s, dismissed: false, stepId: s.stepId === 'done' ? 'meet' : s.stepId })
  announce()
}

export function hideDemoCoach(): void {
  writeDemoCoachState({ ...readDemoCoachState(), dismissed: true })
  announce()
}

/** Percentage of the counted steps done (100 at done). */
export function demoCoachProgress(state: DemoCoachState): { done: number; percent: number } {
  if (state.stepId === 'done') return { done: demoCoachCountedSteps.length, percent: 100 }
  const done = demoCoachCountedSteps.filter((s) => state.completed.includes(s)).length
  return { done, percent: Math.round((done / demoCoachCountedSteps.length) * 100) }
}
