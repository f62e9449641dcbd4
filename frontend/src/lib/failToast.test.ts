import { beforeEach, describe, expect, it, vi } from 'vitest'

const error = vi.fn()
vi.mock('sonner', () => ({ toast: { error: (...args: unknown[]) => error(...args) } }))

import { BackEndError } from './errorText'
import { failToast, fixedToast, type FailWording } from './failToast'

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
    ['fixed-own wording: a back-end refusal gives the title alone', 'Folder is not writable', 'fixed-own', ['Save failed']],
    ['fixed-own wording: an error object says its own message alone', new Error('Disk full'), 'fixed-own', ['Disk full']],
    ['fixed-own wording: an error object without a message gives the title', new Error(''), 'fixed-own', ['Save failed']],
    ['fixed-own wording: nothing thrown, the title alone', undefined, 'fixed-own', ['Save failed']],
    ['fixed-own wording: a command\'s validation refusal left out', 'Validation error: Title is required', 'fixed-own', ['Save failed']],
    ['fixed-own wording: an error object with white space alone gives the title', new Error('  '), 'fixed-own', ['Save failed']],
    ['fixed-own wording: a served file\'s refusal is the back end\'s and left out', new BackEndError('File not found: a.docx'), 'fixed-own', ['Save failed']],
  ]

  it.each(cases)('%s', (_name, err, wording, expected) => {
    if (err === undefined) failToast('Save failed', undefined, wording)
    else failToast('Save failed', err, wording)
    expect(error).toHaveBeenCalledTimes(1)
    expect(error).toHaveBeenCalledWith(...expected)
  })
})

describe('fixedToast', () => {
  beforeEach(() => error.mockReset())

  it.each<[string, { ownErrors?: boolean } | undefined, unknown[]]>([
    ['by default leaves an error object\'s message out', undefined, ['Save failed']],
    ['with ownErrors says an error object\'s message', { ownErrors: true }, ['Disk full']],
  ])('%s', (_name, options, expected) => {
    fixedToast('Save failed', new Error('Disk full'), options)
    expect(error).toHaveBeenCalledWith(...expected)
  })
})
