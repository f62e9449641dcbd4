import { act, createElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'
import type { DefectRegisterKit, RegisterTabProps } from './kit'
import { RegisterResolverTab } from './ResolverTab'
import type { RegisterDetail } from './types'

vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), info: vi.fn() } }))

const { screen } = screenEachTest()
const kit = { mark: 'reg', api: { getResolutionPack: vi.fn() }, fail: vi.fn() } as unknown as DefectRegisterKit<RegisterDetail>
const defect = (id: string, status: string) => ({ id, defect_key: id, title: `Defect ${id}`, status, risk_level: 'medium', description: '' })

// The resolver opens on the defect a link names, else on the first one still
// open, else on the first; a link naming no defect of the matter is no choice.
describe('the defect the resolver opens on', () => {
  const resolved = defect('r1', 'resolved')
  const open = defect('o1', 'open')
  it.each([
    ['a link naming a defect', '?defect=r1', [resolved, open], 'r1'],
    ['no link', '', [resolved, open], 'o1'],
    ['a link naming a defect since deleted', '?defect=gone', [resolved, open], 'o1'],
    ['a link naming none, none open', '?defect=gone', [resolved], 'r1'],
    ['no defects', '?defect=gone', [], ''],
  ])('%s', async (_, query, defects, chosen) => {
    const props = { kit, matterId: 'm1', detail: { defects }, options: null, holdOptions: () => {}, reload: async () => {}, saveWaitingEdit: async () => {},
      rich: true, choosePrompt: 'Choose a defect…', generateFailure: 'Failed', strategyLabel: (s: string) => s, pushes: () => null } as unknown as RegisterTabProps<RegisterDetail>
    await act(async () => screen.root.render(createElement(MemoryRouter, { initialEntries: [`/matters/m1/resolver${query}`] }, createElement(RegisterResolverTab, props as never))))
    const select = document.getElementById('reg-resolver-defect') as HTMLSelectElement
    expect(select.value).toBe(chosen)
  })
})
