import { act, useState } from 'react'
import { describe, expect, it } from 'vitest'
import { enterValue, screenEachTest } from '../../lib/testRoot'
import RedactionEditor from './RedactionEditor'
import { newRedaction } from './model'
import type { BundleItem, RedactionRect } from './api'

const { screen } = screenEachTest()

// A document whose pages could not be counted, so no page is past its last.
const item: BundleItem = {
  id: 'i1', title: 'Scanned letter', source_type: 'upload', file_path: '/docs/letter.pdf', matter_file_id: null, exhibit_label: null,
  section_label: null, page_start: null, page_count: null, redactions: [newRedaction()], include_in_index: true, searchable: true, notes: null,
}

describe("a redaction's page", () => {
  // The page is stored as an unsigned 32-bit number; one typed past that is
  // held at its top, so the bundle's later saves are not refused for it.
  it.each<[string, number]>([
    ['2', 2],
    ['1.6', 2],
    ['-1', 0],
    ['3000000000', 3000000000],
    ['5000000000', 4294967295],
  ])('typed as %s is stored as %d', async (typed, stored) => {
    let current: RedactionRect[] = item.redactions
    function Editor() {
      const [rects, setRects] = useState(item.redactions)
      current = rects
      return <RedactionEditor item={{ ...item, redactions: rects }} onChange={setRects} />
    }
    await act(async () => screen.root.render(<Editor />))
    const box = document.querySelector<HTMLInputElement>('input[id$="-page"]')!
    await enterValue(box, typed)
    expect(box.value).toBe(typed)
    expect(current[0].page_index).toBe(stored)
  })
})

describe('an emptied redaction box', () => {
  // A figure box left empty or holding no number stores 0, and an emptied
  // reason stores no reason at all rather than an empty one.
  const marked: RedactionRect = { page_index: 2, x: 0.1, y: 0.2, w: 0.3, h: 0.4, reason: 'Personal data' }
  it.each<[string, string, Partial<RedactionRect>]>([
    ['X', '', { x: 0 }],
    ['Y', 'abc', { y: 0 }],
    ['W', '   ', { w: 0 }],
    ['H', '', { h: 0 }],
    ['Page', '', { page_index: 0 }],
    ['Reason', '', { reason: null }],
  ])('%s given "%s" stores %o', async (label, typed, stored) => {
    let current: RedactionRect[] = [marked]
    function Editor() {
      const [rects, setRects] = useState([marked])
      current = rects
      return <RedactionEditor item={{ ...item, redactions: rects }} onChange={setRects} />
    }
    await act(async () => screen.root.render(<Editor />))
    const id = [...document.querySelectorAll('label')].find((l) => l.textContent === label)!.htmlFor
    await enterValue(document.getElementById(id) as HTMLInputElement, typed)
    expect(current).toEqual([{ ...marked, ...stored }])
  })
})
