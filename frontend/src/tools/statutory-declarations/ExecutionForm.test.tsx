import { act, createElement } from 'react'
import { describe, expect, it, vi } from 'vitest'
import { letPageRun } from '../../lib/testReads'
import { screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({ sdaApi: { getExecution: vi.fn(), saveExecution: vi.fn() } }))
vi.mock('sonner', () => ({ toast }))
vi.mock('./api', () => api)
import ExecutionForm from './ExecutionForm'

const { screen } = screenEachTest()
const reason = 'Database error: disk I/O error'
const signed = {
  id: 'x1', generated_declaration_id: 'g1', declarant_name: 'Siobhán Ó Briain', declarant_address: '', declarant_occupation: '',
  signed_at: null, signed_place: 'Galway', witness_name: '', witness_address: '', witness_occupation: '', commissioner_name: 'Áine Ní Bhriain',
  commissioner_type: 'commissioner_for_oaths', affidavit_sworn_at: null, notes: '', status: 'complete',
  created_at: '2026-03-05T10:00:00Z', updated_at: '2026-03-05T10:00:00Z',
}

async function show(answer: () => Promise<unknown>, compact: boolean) {
  api.sdaApi.getExecution.mockImplementation(answer)
  await act(async () => screen.root.render(createElement(ExecutionForm, { declarationId: 'g1', compact })))
  await letPageRun()
  return document.body.textContent ?? ''
}

const saveButton = () => [...document.querySelectorAll('button')].find((b) => b.textContent === 'Save execution details')

describe('the execution details of one declaration', () => {
  // A record that could not be read is never shown as a blank one: saving
  // that would write blanks over the declarant, witness and commissioner.
  it.each<[string, boolean, () => Promise<unknown>, string[], string[], boolean]>([
    ['a stored record', false, () => Promise.resolve(signed), ['Complete'], ['Failed to load'], true],
    ['no record yet', false, () => Promise.resolve(null), ['Pending signature'], ['Failed to load'], true],
    ['a failed read', false, () => Promise.reject(reason), ['Failed to load execution details', 'disk I/O error'], ['Pending signature'], false],
    ['a failed read, compact', true, () => Promise.reject(reason), ['Failed to load execution details'], ['Pending signature'], false],
  ])('%s', async (_what, compact, answer, shown, absent, saves) => {
    const text = await show(answer, compact)
    for (const s of shown) expect(text).toContain(s)
    for (const s of absent) expect(text).not.toContain(s)
    expect(Boolean(saveButton())).toBe(saves)
  })

  // What each date field stores reaches the back end whole: a day at noon UTC, a cleared day as null.
  it.each<[string, string | null, 'signed_at' | 'affidavit_sworn_at', string]>([
    ['clearing the signing date', null, 'signed_at', ''],
    ['typing a signing date', '2026-03-14T12:00:00Z', 'signed_at', '14/03/2026'],
    ['clearing the sworn date', null, 'affidavit_sworn_at', ''],
  ])('%s saves %j', async (_what, sent, key, typed) => {
    const dated = { ...signed, signed_at: '2026-03-05T12:00:00Z', affidavit_sworn_at: '2026-03-06T12:00:00Z' }
    api.sdaApi.saveExecution.mockImplementation(async (r: unknown) => r)
    await show(() => Promise.resolve(dated), false)
    const input = document.getElementById(`sda-x-g1-${key}`) as HTMLInputElement
    expect(input.value).toBe(key === 'signed_at' ? '05/03/2026' : '06/03/2026')
    await act(async () => {
      input.focus()
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(input, typed)
      input.dispatchEvent(new Event('input', { bubbles: true }))
    })
    await act(async () => saveButton()!.click())
    await letPageRun()
    const other = key === 'signed_at' ? 'affidavit_sworn_at' : 'signed_at'
    expect(api.sdaApi.saveExecution).toHaveBeenLastCalledWith(expect.objectContaining({ [key]: sent, [other]: dated[other] }))
  })

  it('a declaration without a record shows it pending before a commissioner for oaths', async () => {
    await show(() => Promise.resolve(null), false)
    const chosen = (name: string) => (document.getElementById(`sda-x-g1-${name}`) as HTMLSelectElement).selectedOptions[0]?.textContent
    expect(chosen('status')).toBe('Pending signature')
    expect(chosen('commissioner_type')).toBe('Commissioner for Oaths')
  })

  it('reads again when asked after a failed read', async () => {
    await show(() => Promise.reject(reason), false)
    api.sdaApi.getExecution.mockImplementation(() => Promise.resolve(signed))
    const retry = [...document.querySelectorAll('button')].find((b) => b.textContent === 'Try again')!
    await act(async () => retry.click())
    await letPageRun()
    expect((document.getElementById('sda-x-g1-declarant_name') as HTMLInputElement).value).toBe('Siobhán Ó Briain')
    expect(saveButton()).toBeTruthy()
  })
})
