import { act } from 'react'
import { describe, expect, it, vi } from 'vitest'
import { buttonNamed, screenEachTest } from '../../lib/testRoot'
import type { Deadline } from './api'

const api = vi.hoisted(() => ({ ddApi: { createDeadline: vi.fn(), syncMatter: vi.fn() } }))
const refreshDetail = vi.hoisted(() => vi.fn(async (_answered?: unknown) => {}))
vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn() } }))
vi.mock('./api', () => api)
vi.mock('./DdContext', () => ({
  failToast: vi.fn(),
  reasonToast: vi.fn(),
  useDd: () => ({ matterId: 'm1', actor: 'p1', refreshDetail }),
}))
import { failToast, reasonToast } from './DdContext'
import { toast } from 'sonner'
import { QuickAdd } from './QuickAdd'

const { screen } = screenEachTest()

function type(input: HTMLInputElement, value: string) {
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(input, value)
  input.dispatchEvent(new Event('input', { bubbles: true }))
}

describe('quick add', () => {
  it('tells a deadline stored before the sync failed as saved, reads the list again and closes the form', async () => {
    api.ddApi.createDeadline.mockImplementation(async (d: Deadline) => d)
    api.ddApi.syncMatter.mockRejectedValue('the diary is locked')
    await act(async () => screen.root.render(<QuickAdd />))
    await act(async () => (document.querySelector('[aria-label="Quick add deadline"]') as HTMLButtonElement).click())
    await act(async () => type(document.getElementById('dd-title') as HTMLInputElement, 'File the defence'))
    await act(async () => buttonNamed('Add deadline').click())
    expect(failToast).toHaveBeenCalledWith("Deadline saved, but updating the matter's automatic deadlines failed", 'the diary is locked')
    expect(reasonToast).not.toHaveBeenCalled()
    expect(refreshDetail).toHaveBeenCalled()
    // The form is gone: nothing is left to press that would create it a second time.
    expect(document.getElementById('dd-title')).toBeNull()
    expect(api.ddApi.createDeadline).toHaveBeenCalledTimes(1)
  })

  it('tells a deadline stored as saved when only the read after it fails', async () => {
    api.ddApi.createDeadline.mockImplementation(async (d: Deadline) => d)
    api.ddApi.syncMatter.mockResolvedValue(null)
    // Read in the background (null), a failure is the workspace's own failed-read state; read for the caller, it rejects.
    refreshDetail.mockImplementation(async (answered?: unknown) => {
      if (answered !== null) throw 'Database error: disk I/O error'
    })
    await act(async () => screen.root.render(<QuickAdd />))
    await act(async () => (document.querySelector('[aria-label="Quick add deadline"]') as HTMLButtonElement).click())
    await act(async () => type(document.getElementById('dd-title') as HTMLInputElement, 'File the defence'))
    await act(async () => buttonNamed('Add deadline').click())
    expect(toast.success).toHaveBeenCalledWith('Deadline saved')
    expect(reasonToast).not.toHaveBeenCalled()
    expect(document.getElementById('dd-title')).toBeNull()
  })
})
