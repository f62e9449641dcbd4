import { act } from 'react'
import type { Root } from 'react-dom/client'
import { describe, expect, it, vi } from 'vitest'
import { mountEachTest } from './testRoot'
import { useOneAtATime } from './useOneAtATime'

;(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true

let root: Root
mountEachTest((r) => { root = r })

type Hook = ReturnType<typeof useOneAtATime<[string]>>
let hook: Hook
function Probe({ command }: { command: (id: string) => Promise<void> }) {
  hook = useOneAtATime(command)
  return null
}

// A command whose answers the test gives, one per call.
function heldCommand() {
  const answers: { resolve: () => void; reject: (e: unknown) => void }[] = []
  const command = vi.fn((_id: string) => new Promise<void>((resolve, reject) => answers.push({ resolve, reject })))
  return { command, answers }
}

describe('useOneAtATime', () => {
  it('runs the command once for two calls made before the first answer, busy until it comes', async () => {
    const { command, answers } = heldCommand()
    act(() => root.render(<Probe command={command} />))
    let first!: Promise<void>, second!: Promise<void>
    act(() => {
      first = hook.run('a')
      second = hook.run('a')
    })
    expect(command).toHaveBeenCalledTimes(1)
    expect(hook.busy).toBe(true)
    await act(async () => {
      answers[0].resolve()
      await Promise.all([first, second])
    })
    expect(hook.busy).toBe(false)
    expect(command).toHaveBeenCalledTimes(1)
  })

  it('sends nothing for a call that comes after the answer but before the page is drawn again', async () => {
    const { command, answers } = heldCommand()
    act(() => root.render(<Probe command={command} />))
    let first!: Promise<void>
    act(() => { first = hook.run('a') })
    await act(async () => {
      answers[0].resolve()
      await first
      // The tail of a double click, landing before the answer's render.
      void hook.run('a')
    })
    expect(command).toHaveBeenCalledTimes(1)
    act(() => { void hook.run('b') })
    expect(command.mock.calls.map((c) => c[0])).toEqual(['a', 'b'])
  })

  it.each([
    ['answered', (a: { resolve: () => void }) => a.resolve()],
    ['refused', (a: { reject: (e: unknown) => void }) => a.reject(new Error('refused'))],
  ] as const)('takes the next call once the first has %s', async (_how, answer) => {
    const { command, answers } = heldCommand()
    act(() => root.render(<Probe command={command} />))
    let first!: Promise<void>
    act(() => { first = hook.run('a') })
    await act(async () => {
      answer(answers[0] as never)
      await first.catch(() => {})
    })
    expect(hook.busy).toBe(false)
    act(() => { void hook.run('b') })
    expect(command.mock.calls.map((c) => c[0])).toEqual(['a', 'b'])
  })

  it('sends the command as last drawn', () => {
    const { command: before } = heldCommand()
    const { command: after } = heldCommand()
    act(() => root.render(<Probe command={before} />))
    act(() => root.render(<Probe command={after} />))
    act(() => { void hook.run('a') })
    expect(before).not.toHaveBeenCalled()
    expect(after).toHaveBeenCalledWith('a')
  })

  // On a busy machine the second click of a double click can come after the
  // first press is answered and drawn: it is still the same press.
  it.each<[string, { detail?: number } | undefined, number]>([
    ['a first click', { detail: 1 }, 2],
    ['the second click of a double click', { detail: 2 }, 1],
    ['the third click of a triple click', { detail: 3 }, 1],
    ['a key press or a script\'s click', { detail: 0 }, 2],
    ['a press with no event', undefined, 2],
  ])('after the first press is answered and drawn, %s', async (_case, event, calls) => {
    const { command, answers } = heldCommand()
    act(() => root.render(<Probe command={command} />))
    act(() => { hook.press('a')({ detail: 1 }) })
    await act(async () => { answers[0].resolve() })
    act(() => root.render(<Probe command={command} />))
    act(() => { hook.press('a')(event) })
    expect(command).toHaveBeenCalledTimes(calls)
  })
})
