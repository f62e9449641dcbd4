import { beforeEach, describe, expect, it, vi } from 'vitest'
import { DEMO_COACH_EVENT, DEMO_COACH_STORAGE_KEY, demoCoachProgress, hideDemoCoach, readDemoCoachState, showDemoCoach, writeDemoCoachState } from './demoCoach'

beforeEach(() => window.sessionStorage.clear())

describe('demonstration coach state', () => {
  it.each([
    ['not JSON', '{oops'],
    ['an unknown step', JSON.stringify({ stepId: 'nowhere', completed: ['meet', 'bogus'] })],
  ])('reads %s as the load step', (_what, raw) => {
    window.sessionStorage.setItem(DEMO_COACH_STORAGE_KEY, raw)
    expect(readDemoCoachState().stepId).toBe('load')
  })
  it('keeps only known completed steps', () => {
    window.sessionStorage.setItem(DEMO_COACH_STORAGE_KEY, JSON.stringify({ stepId: 'tools', dismissed: 1, completed: ['load', 'x', 'meet'] }))
    expect(readDemoCoachState()).toEqual({ stepId: 'tools', dismissed: true, completed: ['load', 'meet'] })
  })
  it('showing after the tour returns to meet and announces the change', () => {
    const heard = vi.fn()
    window.addEventListener(DEMO_COACH_EVENT, heard)
    writeDemoCoachState({ stepId: 'done', dismissed: true, completed: ['load', 'meet'] })
    showDemoCoach()
    expect(readDemoCoachState()).toMatchObject({ stepId: 'meet', dismissed: false })
    hideDemoCoach()
    expect(readDemoCoachState().dismissed).toBe(true)
    expect(heard).toHaveBeenCalledTimes(2)
    window.removeEventListener(DEMO_COACH_EVENT, heard)
  })
  it('counts progress over the eleven counted steps', () => {
    expect(demoCoachProgress({ stepId: 'meet', dismissed: false, completed: ['load'] })).toEqual({ done: 1, percent: 9 })
    expect(demoCoachProgress({ stepId: 'done', dismissed: false, completed: [] })).toEqual({ done: 11, percent: 100 })
  })
})
