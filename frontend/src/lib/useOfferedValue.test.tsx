import { act } from 'react'
import { describe, expect, it } from 'vitest'
import { screenEachTest } from './testRoot'
import { useOfferedValue } from './useOfferedValue'

const { screen } = screenEachTest()

let set: (v: string) => void = () => undefined
function Field({ offered }: { offered: string | null | undefined }) {
  const [value, setValue] = useOfferedValue(offered)
  set = setValue
  return <output>{value}</output>
}

// Each step: the offered value arriving (or changing), or the user setting the field.
type Step = { offered: string | null | undefined } | { user: string }

describe('a field filled from a value read later', () => {
  it.each<[string, Step[], string]>([
    ['shows nothing before the value comes', [{ offered: undefined }], ''],
    ['shows the value once it comes', [{ offered: undefined }, { offered: '/home/a/Exports' }], '/home/a/Exports'],
    ['keeps what the user set when the value comes after', [{ offered: undefined }, { user: '/srv/Quay Exports' }, { offered: '/home/a/Exports' }], '/srv/Quay Exports'],
    ['keeps what the user set over a value read again', [{ offered: '/home/a/Exports' }, { user: '/srv/Quay Exports' }, { offered: '/home/b/Exports' }], '/srv/Quay Exports'],
    ['keeps a field the user emptied', [{ offered: '/home/a/Exports' }, { user: '' }, { offered: '/home/b/Exports' }], ''],
  ])('%s', (_name, steps, shown) => {
    let offered: string | null | undefined
    for (const step of steps) {
      act(() => {
        if ('user' in step) set(step.user)
        else {
          offered = step.offered
          screen.root.render(<Field offered={offered} />)
        }
      })
    }
    expect(document.querySelector('output')?.textContent ?? '').toBe(shown)
  })
})
