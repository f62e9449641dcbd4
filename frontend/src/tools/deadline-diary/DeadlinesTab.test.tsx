import { act } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { describe, expect, it, vi } from 'vitest'
import { buttonNamed, screenEachTest } from '../../lib/testRoot'
import type { DdMatterDetail, Deadline } from './api'
import { defaultDetail, newDeadline } from './model'
import { DeadlineFollowUpError } from './actions'
import { failToast, reasonToast } from './DdContext'
import { toast } from 'sonner'

// The diary as the workspace holds it: each read gives a new document, as the
// page's autosave and every save's reading back do.
const diary = vi.hoisted(() => ({ detail: null as unknown as DdMatterDetail, refresh: null as unknown as () => Promise<void> }))
const actions = vi.hoisted(() => ({ saveDeadline: vi.fn() }))
vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn() } }))
vi.mock('./actions', async (original) => ({ ...(await original<typeof import('./actions')>()), ...actions }))
vi.mock('./QuickAdd', () => ({ QuickAdd: () => null }))
vi.mock('./api', async (original) => {
  const real = await original<typeof import('./api')>()
  return { ...real, ddApi: { ...real.ddApi, deleteDeadline: vi.fn(async () => null) } }
})
vi.mock('./DdContext', () => ({
  failToast: vi.fn(),
  reasonToast: vi.fn(),
  useDd: () => ({ matterId: 'm1', detail: diary.detail, actor: 'p1', refreshDetail: diary.refresh }),
}))
import DeadlinesTab from './DeadlinesTab'

const { screen } = screenEachTest()

const stored: Deadline = { ...newDeadline('m1'), id: 'd1', title: 'Lodge stamp duty return', due_date: '2027-01-08' }

function render() {
  return act(async () => screen.root.render(<MemoryRouter initialEntries={['/matters/m1/deadline-diary?id=d1']}><DeadlinesTab /></MemoryRouter>))
}
const field = <T extends HTMLElement>(id: string) => document.getElementById(id) as T

// React keeps its own note of an input's value: set it the way a typing user does.
function choose(select: HTMLSelectElement, value: string) {
  Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value')!.set!.call(select, value)
  select.dispatchEvent(new Event('change', { bubbles: true }))
}
function type(input: HTMLInputElement, value: string) {
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(input, value)
  input.dispatchEvent(new Event('input', { bubbles: true }))
}

describe('the deadline editor', () => {
  it('keeps an edit made while Save is answering when the diary is read again', async () => {
    diary.detail = { ...defaultDetail('m1'), deadlines: [stored] }
    diary.refresh = async () => {
      diary.detail = { ...diary.detail, deadlines: diary.detail.deadlines.map((d) => ({ ...d })) }
    }
    let answer: (d: Deadline) => void = () => {}
    actions.saveDeadline.mockImplementation((d: Deadline) => new Promise<Deadline>((resolve) => {
      answer = () => resolve(d)
    }))
    await render()
    await act(async () => type(field('dd-title'), 'Lodge stamp duty return (ST21)'))
    await act(async () => buttonNamed('Save').click())
    // The user goes on to postpone it before the save has answered.
    await act(async () => choose(field('dd-status'), 'postponed'))
    diary.detail = { ...diary.detail, deadlines: [{ ...stored, title: 'Lodge stamp duty return (ST21)' }] }
    await act(async () => answer(stored))
    await render()
    expect(field<HTMLSelectElement>('dd-status').value).toBe('postponed')
    expect(field('dd-postponed-to')).not.toBeNull()
    expect(field<HTMLInputElement>('dd-title').value).toBe('Lodge stamp duty return (ST21)')
  })

  it('tells a deadline stored before its follow-up failed as saved, and a second Save updates it', async () => {
    diary.detail = { ...defaultDetail('m1'), deadlines: [] }
    let kept: Deadline | null = null
    diary.refresh = async () => {
      diary.detail = { ...diary.detail, deadlines: kept ? [kept] : [] }
    }
    actions.saveDeadline.mockImplementationOnce(async (d: Deadline) => {
      kept = { ...d }
      throw new DeadlineFollowUpError(kept, "updating the matter's automatic deadlines", 'the diary is locked')
    })
    await act(async () => screen.root.render(<MemoryRouter initialEntries={['/matters/m1/deadline-diary']}><DeadlinesTab /></MemoryRouter>))
    await act(async () => type(field('dd-title'), 'File the defence'))
    await act(async () => buttonNamed('Save').click())
    expect(failToast).toHaveBeenCalledWith("Deadline saved, but updating the matter's automatic deadlines failed", 'the diary is locked')
    expect(document.body.textContent).toContain('Edit deadline')
    actions.saveDeadline.mockImplementationOnce(async (d: Deadline) => d)
    await act(async () => buttonNamed('Save').click())
    const [again, storedList] = actions.saveDeadline.mock.calls[1] as [Deadline, Deadline[]]
    expect(again.id).toBe(kept!.id)
    expect(storedList.map((d) => d.id)).toEqual([kept!.id])
  })

  it('shows the stored deadline again once nothing in the editor is unsaved', async () => {
    diary.detail = { ...defaultDetail('m1'), deadlines: [stored] }
    diary.refresh = async () => {}
    await render()
    expect(field<HTMLInputElement>('dd-title').value).toBe('Lodge stamp duty return')
    // Another part of the page changed the deadline and the diary was read again.
    diary.detail = { ...diary.detail, deadlines: [{ ...stored, title: 'Lodge the ST21' }] }
    await render()
    expect(field<HTMLInputElement>('dd-title').value).toBe('Lodge the ST21')
  })
})

// The workspace's read after a command: read in the background (null), a
// failure is the workspace's own failed-read state; read for the caller, it rejects.
const readFailingForCaller = async (answered?: DdMatterDetail | null) => {
  if (answered !== null) throw 'Database error: disk I/O error'
}

describe('a deadline command that worked when only the read after it fails', () => {
  it.each<[string, string, string]>([
    ['Save', 'Deadline saved', 'Failed to save deadline'],
    ['Delete', 'Deadline deleted', 'Failed to delete deadline'],
  ])('%s is told done', async (button, done, failed) => {
    diary.detail = { ...defaultDetail('m1'), deadlines: [stored] }
    diary.refresh = readFailingForCaller as () => Promise<void>
    actions.saveDeadline.mockImplementation(async (d: Deadline) => d)
    await render()
    await act(async () => buttonNamed(button).click())
    expect(toast.success).toHaveBeenCalledWith(done)
    expect(reasonToast).not.toHaveBeenCalledWith(failed, expect.anything())
  })
})
