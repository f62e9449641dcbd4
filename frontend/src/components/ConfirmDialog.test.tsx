// The shared question before a step that cannot be taken back: Cancel closes
// it, the confirm button only asks (the caller closes the question once its
// action has finished, so a refusal leaves it open), and while the action runs
// neither button can be pressed again. Its close button and Escape close it
// as Cancel does, but not while the action runs: the question stays until the
// action has answered.
import { act } from 'react'
import { describe, expect, it, vi } from 'vitest'
import { buttonNamed, screenEachTest } from '../lib/testRoot'
import { ConfirmDialog } from './common'

const { screen } = screenEachTest()

describe('the confirm question', () => {
  it.each<[string, { confirmLabel?: string; cancelLabel?: string; destructive?: boolean; loading?: boolean }, string, string, boolean, { confirmed: number; closed: boolean[] }]>([
    ['Cancel closes it and confirms nothing', {}, 'Cancel', 'Confirm', false, { confirmed: 0, closed: [false] }],
    ['the confirm button asks once and leaves the closing to the caller', {}, 'Confirm', 'Confirm', false, { confirmed: 1, closed: [] }],
    ['its own labels, the confirm button marked destructive', { confirmLabel: 'Archive', cancelLabel: 'Keep', destructive: true }, 'Archive', 'Archive', true, { confirmed: 1, closed: [] }],
    ['while the action runs the confirm button cannot be pressed', { confirmLabel: 'Archive', destructive: true, loading: true }, 'Archive', 'Archive', true, { confirmed: 0, closed: [] }],
    ['while the action runs Cancel cannot be pressed', { loading: true }, 'Cancel', 'Confirm', false, { confirmed: 0, closed: [] }],
  ])('%s', async (_case, props, pressed, confirmLabel, destructive, expected) => {
    const onConfirm = vi.fn()
    const onOpenChange = vi.fn()
    await act(async () => screen.root.render(
      <ConfirmDialog open title="Archive case?" description="This case will be archived." onConfirm={onConfirm} onOpenChange={onOpenChange} {...props} />,
    ))
    const confirm = buttonNamed(confirmLabel)
    const cancel = buttonNamed(props.cancelLabel ?? 'Cancel')
    expect([confirm.disabled, cancel.disabled]).toEqual([!!props.loading, !!props.loading])
    expect(confirm.className.includes('bg-destructive')).toBe(destructive)
    await act(async () => buttonNamed(pressed).click())
    expect({ confirmed: onConfirm.mock.calls.length, closed: onOpenChange.mock.calls.map((c) => c[0]) }).toEqual(expected)
  })

  const pressClose = () => buttonNamed('Close').click()
  const pressEscape = () => document.activeElement!.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }))
  it.each<[string, () => void, boolean, boolean[]]>([
    ['the close button closes it', pressClose, false, [false]],
    ['Escape closes it', pressEscape, false, [false]],
    ['while the action runs the close button leaves it open', pressClose, true, []],
    ['while the action runs Escape leaves it open', pressEscape, true, []],
  ])('%s', async (_case, dismiss, loading, closed) => {
    const onOpenChange = vi.fn()
    await act(async () => screen.root.render(
      <ConfirmDialog open title="Archive case?" description="This case will be archived." onConfirm={() => {}} onOpenChange={onOpenChange} loading={loading} />,
    ))
    // The close button stays on offer while the action runs.
    expect(buttonNamed('Close').disabled).toBe(false)
    await act(async () => dismiss())
    expect(onOpenChange.mock.calls.map((c) => c[0])).toEqual(closed)
  })
})
