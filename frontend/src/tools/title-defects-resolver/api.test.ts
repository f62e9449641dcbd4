import { beforeEach, expect, it, vi } from 'vitest'

const invoke = vi.hoisted(() => vi.fn())
vi.mock('../../api/bridge', () => ({ bridgeCore: Object.freeze({ invoke, transformCallback: vi.fn(), convertFileSrc: vi.fn() }) }))
import { tdrApi as api } from './api'

beforeEach(() => {
  invoke.mockReset()
  invoke.mockResolvedValue(null)
})

// The wrappers no screen calls yet, with what each sends.
it.each<[string, () => Promise<unknown>, unknown[]]>([
  ['getDefaultExportsPath', () => api.getDefaultExportsPath(), ['tdr_get_default_exports_path', {}]],
  ['syncToRot', () => api.syncToRot('m1'), ['tdr_sync_to_rot', { matterId: 'm1' }]],
  ['listLibrary', () => { invoke.mockResolvedValue([]); return api.listLibrary() }, ['tdr_list_common_library', {}]],
  ['listGenerated', () => api.listGenerated('m1'), ['tdr_list_generated', { matterId: 'm1' }]],
  ['listAuditLog for one matter', () => api.listAuditLog('m1'), ['tdr_list_audit_log', { matterId: 'm1' }]],
  ['listAuditLog for every matter', () => api.listAuditLog(), ['tdr_list_audit_log', { matterId: null }]],
])('%s sends its command with exactly these arguments', async (_name, call, expected) => {
  await call()
  expect(JSON.parse(JSON.stringify(invoke.mock.calls))).toEqual([expected])
})

const stored = {
  id: 'l1', library_key: 'easement', category: 'access', title: 'Deed of easement', description: 'Grant the right of way.',
  resolution_type: 'special_condition', body_template: 'é'.repeat(250), defect_keys: ['no_access'], sort_order: 3, is_system: true,
  created_at: '2027-01-02T10:00:00.000Z', updated_at: '2027-01-02T11:00:00.000Z',
}

it.each<[string, string, string[]]>([
  ['a long remedy text, cut to its first 200 characters', 'é'.repeat(250), ['é'.repeat(200)]],
  ['a short one, whole', 'Grant a deed of easement.', ['Grant a deed of easement.']],
  ['none', '', []],
])('lists the library as the resolver shows it: %s', async (_name, body, options) => {
  invoke.mockResolvedValue([{ ...stored, body_template: body }])
  expect(await api.listLibrary()).toEqual([{
    id: 'l1', category: 'access', title: 'Deed of easement', description: 'Grant the right of way.', typical_risk: 'medium',
    investigation_steps: [], resolution_options: options, sort_order: 3,
    created_at: '2027-01-02T10:00:00.000Z', updated_at: '2027-01-02T11:00:00.000Z',
  }])
})
