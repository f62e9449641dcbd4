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

  it.each([
    ['a wide window shows it always, with no control', true],
    ['a narrow window folds it under its heading, the control', false],
  ])('%s', (_name, wide) => {
    const before = window.matchMedia
    window.matchMedia = ((q: string) => ({ matches: wide, media: q, addEventListener: () => undefined, removeEventListener: () => undefined })) as unknown as typeof window.matchMedia
    try {
      act(() => root.render(<LivePreviewPanel html="<p>Dear Ann</p>" loading={false} />))
      const toggle = host.querySelector('button')
      if (wide) {
        expect(toggle).toBeNull()
        expect(host.querySelector('iframe')).not.toBeNull()
        return
      }
      expect(toggle!.getAttribute('aria-expanded')).toBe('false')
      expect(host.querySelector('iframe')).toBeNull()
      act(() => toggle!.click())
      expect(toggle!.getAttribute('aria-expanded')).toBe('true')
      expect(host.querySelector('iframe')).not.toBeNull()
    } finally {
      window.matchMedia = before
    }
  })

  it('says so while the preview is made', () => {
    act(() => root.render(<LivePreviewPanel html="" loading />))
    expect(host.textContent).toContain('Generating preview…')
    expect(host.querySelector('iframe')).toBeNull()
  })

  it('holds its note and, until a preview is asked for, the idle words in the frame\'s place', () => {
    act(() => root.render(<LivePreviewPanel html="" loading={false} note={<p>Unresolved placeholders: {'{{x}}'}</p>} idle="Run preview to see output." />))
    const panel = host.querySelector('section[aria-label="Live preview"]')!
    expect(panel.textContent).toContain('Unresolved placeholders: {{x}}')
    expect(panel.textContent).toContain('Run preview to see output.')
    expect(host.querySelector('iframe')).toBeNull()
  })
})
