import { act, createElement } from 'react'
import { describe, expect, it } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'
import { ActionList } from './parts'

const { screen } = screenEachTest()

describe('ActionList', () => {
  // Two defects of one title and risk give one action twice; a later run's
  // list is shown as answered, none of the earlier lines left behind.
  it('shows each run its own actions, a repeated line included', () => {
    const twice = 'Address Boundary discrepancy [high]: requires resolution'
    const other = 'Address Access over lane [medium]: requires resolution'
    const runs = [[twice, twice], [other, twice, twice], [twice, other], [], [twice]]
    for (const actions of runs) {
      act(() => screen.root.render(createElement(ActionList, { actions })))
      expect([...document.querySelectorAll('li')].map((l) => l.textContent)).toEqual(actions)
    }
  })
})
