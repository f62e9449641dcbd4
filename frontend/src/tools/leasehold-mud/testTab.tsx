// One of the workspace's tabs drawn for a screen test as the workspace draws
// it: over a document kept here and drawn again after each edit, so that a
// test reads what an edit did to the document.
import { act, type ComponentType } from 'react'
import type { Root } from 'react-dom/client'
import { MemoryRouter } from 'react-router-dom'
import { mountEachTest } from '../../lib/testRoot'
import type { LmudDetail } from './api'
import type { TabProps } from './tabs'

/**
 * React's test mode and a fresh root each test, `tab.host` its element.
 * `tab.draw(Tab, detail, edited)` draws the tab of matter "m1" over `detail`,
 * hands `edited` the document after each edit, and returns a reader of the
 * document as last edited.
 */
export function tabEachTest() {
  ;(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true
  let root: Root
  const tab = {
    host: null as unknown as HTMLDivElement,
    async draw(Tab: ComponentType<TabProps>, detail: LmudDetail, edited: (d: LmudDetail) => void = () => {}) {
      let current = detail
      const render = () => root.render(
        <MemoryRouter><Tab matterId="m1" detail={current} reload={async () => {}} saveWaitingEdit={async () => {}} edit={(change) => { current = change(current); edited(current); render() }} /></MemoryRouter>,
      )
      await act(async () => render())
      return () => current
    },
  }
  mountEachTest((r, h) => { root = r; tab.host = h })
  return tab
}
