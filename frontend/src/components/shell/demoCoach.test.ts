import { describe, expect, it } from 'vitest'
import { demoCoachSteps, demoStepRoute, stepReached } from './DemoCoach'

describe('demonstration coach steps', () => {
  it('names the matter and words the tools step for another DEMO file', () => {
    const steps = demoCoachSteps('DEMO-04', false)
    expect(steps.find((s) => s.id === 'meet')?.title).toBe('Open DEMO-04 Overview')
    expect(steps.find((s) => s.id === 'tools')?.body.startsWith('Tools attached to this file.')).toBe(true)
    expect(steps).toHaveLength(12)
  })
  it('routes steps to the target matter, or to the list without one', () => {
    expect(demoStepRoute('templates', 'm1')).toBe('/matters/m1?tab=documents&documentsTab=templates')
    expect(demoStepRoute('tool_sd', 'm1')).toBe('/matters/m1/overview?tool=stamp-duty')
    expect(demoStepRoute('tools', null)).toBe('/matters')
    expect(demoStepRoute('load', null)).toBeNull()
    expect(demoStepRoute('done', 'm1')).toBe('/')
  })
  it('completes the documents step only when the matter has files', () => {
    const q = new URLSearchParams('tab=documents')
    expect(stepReached('documents', '/matters/m1', q, 'm1', 0)).toBe(false)
    expect(stepReached('documents', '/matters/m1', q, 'm1', 2)).toBe(true)
    expect(stepReached('meet', '/matters/m1', new URLSearchParams(''), 'm1')).toBe(true)
    expect(stepReached('meet', '/matters/m1/overview', new URLSearchParams('tool=stamp-duty'), 'm1')).toBe(false)
  })
})
