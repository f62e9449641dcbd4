import { act } from 'react'
import type { Root } from 'react-dom/client'
import { describe, expect, it } from 'vitest'
import { mountEachTest } from '../../../lib/testRoot'
import LivePreviewPanel from './LivePreviewPanel'

;(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true

let root: Root
let host: HTMLDivElement
mountEachTest((r, h) => {
  root = r
  host = h
})

describe('LivePreviewPanel', () => {
  it('shows the page in a frame with every permission withheld', () => {
    act(() => root.render(<LivePreviewPanel html="<p>Dear Ann</p><script>alert(1)</script>" loading={false} title="Letter preview" />))
    const frame = host.querySelector('iframe')!
    expect(frame.getAttribute('title')).toBe('Letter preview')
    expect(frame.getAttribute('sandbox')).toBe('')
    expect(frame.getAttribute('srcdoc')).toContain('Dear Ann')
  })

  it('says so while the preview is made', () => {
    act(() => root.render(<LivePreviewPanel html="" loading />))
    expect(host.textContent).toContain('Generating preview…')
    expect(host.querySelector('iframe')).toBeNull()
  })
})
