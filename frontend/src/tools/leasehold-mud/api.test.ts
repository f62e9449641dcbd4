import { beforeEach, expect, it, vi } from 'vitest'

const invoke = vi.hoisted(() => vi.fn())
vi.mock('../../api/bridge', () => ({ bridgeCore: Object.freeze({ invoke, transformCallback: vi.fn(), convertFileSrc: vi.fn() }) }))
import { lmudApi as api } from './api'

beforeEach(() => {
  invoke.mockReset()
  invoke.mockResolvedValue(null)
})

// The wrappers no screen calls, with what each sends.
it.each<[string, () => Promise<unknown>, unknown[]]>([
  ['saveTemplateVersion', () => api.saveTemplateVersion('t1', 'Before review'),
    ['lmud_save_template_version', { templateId: 't1', label: 'Before review' }]],
  ['saveTemplateVersion with an empty label', () => api.saveTemplateVersion('t1', ''),
    ['lmud_save_template_version', { templateId: 't1', label: '' }]],
  ['listTemplateVersions', () => api.listTemplateVersions('t1'), ['lmud_list_template_versions', { templateId: 't1' }]],
])('%s sends its command with exactly these arguments', async (_name, call, expected) => {
  await call()
  expect(JSON.parse(JSON.stringify(invoke.mock.calls))).toEqual([expected])
})
