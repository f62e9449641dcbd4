import { act, createElement } from 'react'
import { describe, expect, it } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'
import { ActionList, actionText } from './parts'

const { screen } = screenEachTest()

describe('ActionList', () => {
  // Two defects of one title and risk give one action twice; a later run's
  // list is shown as answered, none of the earlier lines left behind.
  it('shows each run its own actions, a repeated line included', () => {
    const twice = 'Address Boundary discrepancy [high]: requires resolution'
    const other = 'Address Access over lane [medium]: requires resolution'
    const shown: Record<string, string> = {
      [twice]: 'Address Boundary discrepancy [High]: requires resolution',
      [other]: 'Address Access over lane [Medium]: requires resolution',
    }
    const runs = [[twice, twice], [other, twice, twice], [twice, other], [], [twice]]
    for (const actions of runs) {
      act(() => screen.root.render(createElement(ActionList, { actions })))
      expect([...document.querySelectorAll('li')].map((l) => l.textContent)).toEqual(actions.map((a) => shown[a]))
    }
  })
})

describe('actionText', () => {
  // The risk the run names is shown by its label; brackets of a title's own
  // are left as typed.
  it.each([
    ['Address Septic tank [critical]: requires resolution', 'Address Septic tank [Critical]: requires resolution'],
    ['Address Right of way [high]: requires resolution', 'Address Right of way [High]: requires resolution'],
    ['Address Folio map [medium]: requires resolution', 'Address Folio map [Medium]: requires resolution'],
    ['Address Boundary [low]: requires resolution', 'Address Boundary [Low]: requires resolution'],
    ['Address Lane [high] access [low]: requires resolution', 'Address Lane [high] access [Low]: requires resolution'],
    ['Address Lane [high] access', 'Address Lane [high] access'],
  ])('%s', (action, shown) => {
    expect(actionText(action)).toBe(shown)
  })
})
