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

  // Each step and the address that completes it; the hub's tab is "overview" when none is named.
  const reached: [string, string, string, boolean, number?][] = [
    ['meet', '/matters/m1', 'tab=overview', true],
    ['meet', '/matters/m1/documents', 'tab=overview', true],
    ['meet', '/matters/m1/documents', 'tab=tools', false],
    ['meet', '/matters/m1/overview', '', false],
    ['meet', '/matters/m1', 'tool=contract-for-sale', false],
    ['tools', '/matters/m1', 'tab=tools', true],
    ['tools', '/matters/m1', '', false],
    ['tool_cfs', '/matters/m1/overview', 'tool=contract-for-sale', true],
    ['tool_cfs', '/matters/m1/overview', 'tool=stamp-duty', false],
    ['tool_rot', '/matters/m1/overview', 'tool=requisitions-on-title', true],
    ['tool_sd', '/matters/m1/overview', 'tool=stamp-duty', true],
    ['tool_sd', '/matters/m1/overview', 'tool=requisitions-on-title', false],
    ['documents', '/matters/m1', 'tab=documents&documentsTab=files', true, 1],
    ['documents', '/matters/m1', 'tab=documents&documentsTab=templates', false, 1],
    ['documents', '/matters/m1', 'tab=documents', false],
    ['templates', '/matters/m1', 'tab=documents&documentsTab=templates', true],
    ['templates', '/matters/m1', 'tab=documents', false],
    ['forms_live', '/matters/m1', 'tab=forms&form=LR_FORM_3', true],
    ['forms_live', '/matters/m1', 'tab=forms&form=lr_form_3', true],
    ['forms_live', '/matters/m1', 'tab=forms&form=Lr_Form_3', false],
    ['forms_live', '/matters/m1', 'tab=documents&form=LR_FORM_3', false],
    ['forms_prep', '/matters/m1', 'tab=forms&form=SD1', true],
    ['forms_prep', '/matters/m1', 'tab=forms&form=sd1', true],
    ['forms_prep', '/matters/m1', 'tab=forms&form=LR_FORM_3', false],
    ['completion', '/matters/m1', 'tab=completion', true],
    ['completion', '/matters/m1', '', false],
    ['load', '/matters/m1', '', false],
    ['done', '/', '', false],
  ]
  it.each(reached)('%s on %s?%s is reached: %s', (step, path, query, expected, files) => {
    expect(stepReached(step as Parameters<typeof stepReached>[0], path, new URLSearchParams(query), 'm1', files)).toBe(expected)
  })
  it('routes every step of the tour to its place on the target matter', () => {
    const hub = '/matters/m1'
    expect(['meet', 'tools', 'tool_cfs', 'tool_rot', 'tool_sd', 'documents', 'templates', 'forms_live', 'forms_prep', 'completion', 'done', 'load'].map((s) => demoStepRoute(s as Parameters<typeof demoStepRoute>[0], 'm1'))).toEqual([
      `${hub}?tab=overview`, `${hub}?tab=tools`, `${hub}/overview?tool=contract-for-sale`, `${hub}/overview?tool=requisitions-on-title`, `${hub}/overview?tool=stamp-duty`,
      `${hub}?tab=documents&documentsTab=files`, `${hub}?tab=documents&documentsTab=templates`, `${hub}?tab=forms&form=LR_FORM_3`, `${hub}?tab=forms&form=SD1`, `${hub}?tab=completion`, '/', null,
    ])
    expect(demoStepRoute('done', null)).toBe('/')
  })
})
