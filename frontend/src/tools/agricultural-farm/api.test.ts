import { beforeEach, expect, it, vi } from 'vitest'

const invoke = vi.hoisted(() => vi.fn())
vi.mock('../../api/bridge', () => ({ bridgeCore: Object.freeze({ invoke, transformCallback: vi.fn(), convertFileSrc: vi.fn() }) }))
import { aftApi as api, type InvestigationItem } from './api'

beforeEach(() => {
  invoke.mockReset()
  invoke.mockResolvedValue(null)
})

const item = { id: 'i1', item_key: 'folio_check' } as InvestigationItem
const template = { id: 't1', title: 'Vendor letter' } as Parameters<typeof api.upsertTemplate>[0]

// The farm's wrappers that no screen calls yet, with what each sends: every
// farm command has one, under the back end's own argument keys.
it.each<[string, () => Promise<unknown>, unknown[]]>([
  ['getDefaultExportsPath', () => api.getDefaultExportsPath(), ['aft_get_default_exports_path', {}]],
  ['listVersions', () => api.listVersions('m1'), ['aft_list_versions', { matterId: 'm1' }]],
  ['saveVersion', () => api.saveVersion('m1', 'Before exchange'), ['aft_save_version', { matterId: 'm1', label: 'Before exchange' }]],
  ['listInvestigationItems', () => api.listInvestigationItems('m1'), ['aft_list_investigation_items', { matterId: 'm1' }]],
  ['saveInvestigationItem', () => api.saveInvestigationItem(item), ['aft_save_investigation_item', { item }]],
  ['bulkSaveInvestigationItems', () => api.bulkSaveInvestigationItems([item]), ['aft_bulk_save_investigation_items', { items: [item] }]],
  ['getDefect', () => api.getDefect('d1'), ['aft_get_defect', { id: 'd1' }]],
  ['deleteDefect', () => api.deleteDefect('d1'), ['aft_delete_defect', { id: 'd1' }]],
  ['listCommonLibrary', () => api.listCommonLibrary(), ['aft_list_common_library', {}]],
  ['deleteScenario', () => api.deleteScenario('s1'), ['aft_delete_scenario', { id: 's1' }]],
  ['getTemplate', () => api.getTemplate('t1'), ['aft_get_template', { id: 't1' }]],
  ['upsertTemplate', () => api.upsertTemplate(template), ['aft_upsert_template', { template }]],
  ['deleteTemplate', () => api.deleteTemplate('t1'), ['aft_delete_template', { id: 't1' }]],
  ['toggleFavourite', () => api.toggleFavourite('p1', 't1'), ['aft_toggle_favourite', { profileId: 'p1', templateId: 't1' }]],
  ['listTemplateVersions', () => api.listTemplateVersions('t1'), ['aft_list_template_versions', { templateId: 't1' }]],
  ['saveTemplateVersion', () => api.saveTemplateVersion('t1', 'Before review'),
    ['aft_save_template_version', { templateId: 't1', label: 'Before review' }]],
  ['detectPlaceholders', () => api.detectPlaceholders('t1'), ['aft_detect_placeholders', { templateId: 't1' }]],
  ['batchGenerate', () => api.batchGenerate('m1', ['t1', 't2'], 'p1'),
    ['aft_batch_generate', { input: { matter_id: 'm1', template_ids: ['t1', 't2'], actor_profile_id: 'p1' } }]],
  ['batchGenerate with no profile', () => api.batchGenerate('m1', ['t1']),
    ['aft_batch_generate', { input: { matter_id: 'm1', template_ids: ['t1'], actor_profile_id: null } }]],
  ['getPreviewHtml', () => api.getPreviewHtml('m1'), ['aft_get_preview_html', { matterId: 'm1' }]],
  ['listGenerated', () => api.listGenerated('m1'), ['aft_list_generated', { matterId: 'm1' }]],
  ['getGeneratedDocument', () => api.getGeneratedDocument('g1'), ['aft_get_generated_document', { id: 'g1' }]],
  ['listAuditLog for one matter', () => api.listAuditLog('m1'), ['aft_list_audit_log', { matterId: 'm1' }]],
  ['listAuditLog for every matter', () => api.listAuditLog(), ['aft_list_audit_log', { matterId: null }]],
])('%s sends its command with exactly these arguments', async (_name, call, expected) => {
  await call()
  expect(JSON.parse(JSON.stringify(invoke.mock.calls))).toEqual([expected])
})
