import { act } from 'react'
import { describe, expect, it } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'
import { Sheet, type SheetSide } from './sheet'

const { screen } = screenEachTest()

// The open panel as the page holds it: the edge it slides from and the
// classes that place and size it.
async function openSheet(side?: SheetSide) {
  await act(async () => {
    screen.root.render(<Sheet open onOpenChange={() => {}} title="Filters" side={side}><p>Body</p></Sheet>)
  })
  const panel = document.querySelector('[role="dialog"]') as HTMLElement
  expect(panel).not.toBeNull()
  return { panel, classes: panel.className.split(/\s+/), direction: panel.getAttribute('data-vaul-drawer-direction') }
}

describe('the sheet', () => {
  it.each([
    // side given, edge it slides from, classes that place and size it
    [undefined, 'right', ['right-0', 'inset-y-0', 'w-3/4', 'sm:max-w-sm']],
    ['left', 'left', ['left-0', 'inset-y-0', 'w-3/4', 'sm:max-w-sm']],
    ['top', 'top', ['top-0', 'inset-x-0', 'w-full']],
    ['bottom', 'bottom', ['bottom-0', 'inset-x-0', 'w-full']],
  ] as const)('side %s slides in from the %s edge', async (side, edge, placement) => {
    const { classes, direction } = await openSheet(side)
    expect(direction).toBe(edge)
    for (const c of placement) expect(classes).toContain(c)
    // A top or bottom panel is never held to a side panel's width.
    if (edge === 'top' || edge === 'bottom') expect(classes.filter((c) => c.startsWith('w-3/4') || c.includes('max-w'))).toEqual([])
    expect(classes).toEqual(expect.arrayContaining(['p-6', 'shadow-lg']))
  })

  it('heads its panel with the title in a column, centred on a phone and to the left from 640 px', async () => {
    const { panel } = await openSheet()
    const title = panel.querySelector('h2')!
    expect(title.textContent).toBe('Filters')
    expect(title.parentElement!.className.split(/\s+/)).toEqual(expect.arrayContaining(['flex', 'flex-col', 'gap-2', 'text-center', 'sm:text-left']))
    expect(panel.querySelector('button')!.textContent).toBe('Close')
  })
})
