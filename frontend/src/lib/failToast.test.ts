import { beforeEach, describe, expect, it, vi } from 'vitest'

const error = vi.fn()
vi.mock('sonner', () => ({ toast: { error: (...args: unknown[]) => error(...args) } }))

import { failToast, type FailWording } from './failToast'

describe('failToast', () => {
  beforeEach(() => error.mockReset())

  const cases: Array<[string, unknown, FailWording, unknown[]]> = [
    ['a reason goes beneath the title', 'Folder is not writable', 'titled', ['Save failed', { description: 'Folder is not writable' }]],
    ['a validation reason is read without its prefix', 'Validation error: Title is required', 'titled', ['Save failed', { description: 'Title is required' }]],
    ['no reason: the title alone', '', 'titled', ['Save failed']],
    ['a reason that only repeats the title is left out', 'Save failed', 'titled', ['Save failed']],
    ['an error object gives its message', new Error('Disk full'), 'titled', ['Save failed', { description: 'Disk full' }]],
    ['nothing thrown: the title alone', undefined, 'titled', ['Save failed']],
    ['reason wording: the reason is the text', 'Folder is not writable', 'reason', ['Folder is not writable']],
    ['reason wording without a reason: the title', '  ', 'reason', ['Save failed']],
    ['fixed wording: the title alone, the reason left out', 'Folder is not writable', 'fixed', ['Save failed']],
    ['fixed wording: an error object\'s message left out too', new Error('Disk full'), 'fixed', ['Save failed']],
  ]

  it.each(cases)('%s', (_name, err, wording, expected) => {
    if (err === undefined) failToast('Save failed', undefined, wording)
    else failToast('Save failed', err, wording)
    expect(error).toHaveBeenCalledTimes(1)
    expect(error).toHaveBeenCalledWith(...expected)
  })
})
