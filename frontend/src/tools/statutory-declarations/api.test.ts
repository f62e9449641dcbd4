import { beforeEach, expect, it, vi } from 'vitest'

const invoke = vi.hoisted(() => vi.fn())
vi.mock('../../api/bridge', () => ({ bridgeCore: Object.freeze({ invoke, transformCallback: vi.fn(), convertFileSrc: vi.fn() }) }))
import { sdaApi as api, type ExecutionRecord, type SdaMatterDetail, type SdaSettings } from './api'

beforeEach(() => {
  invoke.mockReset()
  invoke.mockResolvedValue(null)
})

const detail = { matter_id: 'm1' } as unknown as SdaMatterDetail
const settings = { default_mode: 'quick' } as unknown as SdaSettings
const record = { id: 'e1' } as unknown as ExecutionRecord
const map = { '[Client Name]': { field_key: 'client_name', fallback: '', format: 'plain' as const } }

// Every call the declarations screens make, with what it sends: an optional
// value left out goes as null (an archive search without a filter as {}).
const calls: [string, () => Promise<unknown>, unknown[]][] = [
  ['getDetail', () => api.getDetail('m1'), ['sda_get_detail', { matterId: 'm1' }]],
  ['saveDetail', () => api.saveDetail(detail), ['sda_save_detail', { detail }]],
  ['getSettings', () => api.getSettings(), ['sda_get_settings', {}]],
  ['saveSettings', () => api.saveSettings(settings), ['sda_save_settings', { settings }]],
  ['listTemplates', () => api.listTemplates('p1'), ['sda_list_templates', { profileId: 'p1' }]],
  ['listTemplates without a profile', () => api.listTemplates(null), ['sda_list_templates', { profileId: null }]],
  ['updateTemplateBody', () => api.updateTemplateBody('t1', 'I, {{declarant_name}}'), ['sda_update_template_body', { templateId: 't1', body: 'I, {{declarant_name}}' }]],
  ['savePlaceholderMap', () => api.savePlaceholderMap('t1', map), ['sda_save_placeholder_map', { templateId: 't1', map }]],
  ['toggleFavourite', () => api.toggleFavourite('p1', 't1'), ['sda_toggle_favourite', { profileId: 'p1', templateId: 't1' }]],
  ['listAvailableFields', () => api.listAvailableFields('m1'), ['sda_list_available_fields', { matterId: 'm1' }]],
  ['listPlaceholderCatalog', () => api.listPlaceholderCatalog(), ['sda_list_placeholder_catalog', {}]],
  ['previewDeclaration', () => api.previewDeclaration({ matterId: 'm1', templateId: 't1', draftHtml: '<p>x</p>' }),
    ['sda_preview_declaration', { matterId: 'm1', templateId: 't1', draftHtml: '<p>x</p>' }]],
  ['previewDeclaration without a draft', () => api.previewDeclaration({ matterId: 'm1', templateId: 't1' }),
    ['sda_preview_declaration', { matterId: 'm1', templateId: 't1', draftHtml: null }]],
  ['previewCustomBlank', () => api.previewCustomBlank({ matterId: 'm1', draftHtml: '' }), ['sda_preview_custom_blank', { matterId: 'm1', draftHtml: '' }]],
  ['generateDeclaration', () => api.generateDeclaration({ matterId: 'm1', templateId: 't1', draftHtml: '<p>x</p>', actorProfileId: 'p1' }),
    ['sda_generate_declaration', { input: { matter_id: 'm1', template_id: 't1', draft_html: '<p>x</p>', actor_profile_id: 'p1' } }]],
  ['generateDeclaration without a draft or an actor', () => api.generateDeclaration({ matterId: 'm1', templateId: 't1' }),
    ['sda_generate_declaration', { input: { matter_id: 'm1', template_id: 't1', draft_html: null, actor_profile_id: null } }]],
  ['generateCustomBlank without an actor', () => api.generateCustomBlank({ matterId: 'm1', title: 'Custom declaration', draftHtml: '' }),
    ['sda_generate_custom_blank', { input: { matter_id: 'm1', title: 'Custom declaration', draft_html: '', actor_profile_id: null } }]],
  ['listGenerated', () => api.listGenerated('m1'), ['sda_list_generated', { matterId: 'm1' }]],
  ['searchArchive', () => api.searchArchive({ filter: { search: 'oath' }, viewerProfileId: 'p1', viewerIsMaster: true }),
    ['sda_search_archive', { filter: { search: 'oath' }, viewerProfileId: 'p1', viewerIsMaster: true }]],
  ['searchArchive without a filter or a viewer', () => api.searchArchive({ viewerIsMaster: false }),
    ['sda_search_archive', { filter: {}, viewerProfileId: null, viewerIsMaster: false }]],
  ['listAuditLog', () => api.listAuditLog('m1'), ['sda_list_audit_log', { matterId: 'm1' }]],
  ['exportDeclarationFile', () => api.exportDeclarationFile({ letterId: 'g1', format: 'pdf', outputPath: '/tmp/x.pdf' }),
    ['sda_export_declaration_file', { letterId: 'g1', format: 'pdf', outputPath: '/tmp/x.pdf' }]],
  ['exportDeclarationFile without a path', () => api.exportDeclarationFile({ letterId: 'g1', format: 'docx' }),
    ['sda_export_declaration_file', { letterId: 'g1', format: 'docx', outputPath: null }]],
  ['exportBundle', () => api.exportBundle('m1'), ['sda_export_bundle', { matterId: 'm1' }]],
  ['getExecution', () => api.getExecution('g1'), ['sda_get_execution', { declarationId: 'g1' }]],
  ['saveExecution', () => api.saveExecution(record), ['sda_save_execution', { record }]],
]

it.each(calls)('%s sends its command with exactly these arguments', async (_name, call, expected) => {
  await call()
  expect(JSON.parse(JSON.stringify(invoke.mock.calls))).toEqual([expected])
})

// The commands no screen of this tool calls (reading one template, restoring
// a built-in text, the suggestions on their own) have no wrapper here, so no
// screen can come to call them by accident.
it('offers the calls the screens make and no others', () => {
  const named = new Set(calls.map(([name]) => name.split(' ')[0]))
  expect(Object.keys(api).sort()).toEqual([...named].sort())
})
