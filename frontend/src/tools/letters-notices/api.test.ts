import { beforeEach, expect, it, vi } from 'vitest'

const invoke = vi.hoisted(() => vi.fn())
vi.mock('../../api/bridge', () => ({ bridgeCore: Object.freeze({ invoke, transformCallback: vi.fn(), convertFileSrc: vi.fn() }) }))
import { lettersApi as api, type LngTemplate } from './api'

beforeEach(() => {
  invoke.mockReset()
  invoke.mockResolvedValue(null)
})

const template = { id: 't1', title: 'Completion letter' } as LngTemplate

// What each wrapper sends: the input records filled as the back end reads
// them (a value not given is sent as null, never left out), and the
// wrappers that no screen calls yet under the back end's own keys.
it.each<[string, () => Promise<unknown>, unknown[]]>([
  ['generateLetter with neither draft nor profile', () => api.generateLetter({ matterId: 'm1', templateId: 't1' }),
    ['lng_generate_letter', { input: { matter_id: 'm1', template_id: 't1', draft_html: null, actor_profile_id: null } }]],
  ['generateLetter with both', () => api.generateLetter({ matterId: 'm1', templateId: 't1', draftHtml: '<p>x</p>', actorProfileId: 'p1' }),
    ['lng_generate_letter', { input: { matter_id: 'm1', template_id: 't1', draft_html: '<p>x</p>', actor_profile_id: 'p1' } }]],
  ['generateOnceOff with no profile', () => api.generateOnceOff({ matterId: 'm1', title: 'Keys', draftHtml: '<p>x</p>' }),
    ['lng_generate_once_off', { input: { matter_id: 'm1', title: 'Keys', draft_html: '<p>x</p>', actor_profile_id: null } }]],
  ['previewLetter with no draft', () => api.previewLetter({ matterId: 'm1', templateId: 't1' }),
    ['lng_preview_letter', { matterId: 'm1', templateId: 't1', draftHtml: null }]],
  ['previewOnceOff', () => api.previewOnceOff({ matterId: 'm1', draftHtml: '' }), ['lng_preview_once_off', { matterId: 'm1', draftHtml: '' }]],
  ['listTemplates with no profile', () => api.listTemplates(), ['lng_list_templates', { profileId: null }]],
  ['searchArchive with an empty search', () => api.searchArchive({ filter: { search: null }, viewerIsMaster: false }),
    ['lng_search_archive', { filter: { search: null }, viewerProfileId: null, viewerIsMaster: false }]],
  ['exportLetterFile to the default folder', () => api.exportLetterFile({ letterId: 'g1', format: 'pdf' }),
    ['lng_export_letter_file', { letterId: 'g1', format: 'pdf', outputPath: null }]],
  ['getTemplate', () => api.getTemplate('t1'), ['lng_get_template', { templateId: 't1' }]],
  ['upsertTemplate', () => api.upsertTemplate(template), ['lng_upsert_template', { template }]],
  ['deleteTemplate', () => api.deleteTemplate('t1'), ['lng_delete_template', { templateId: 't1' }]],
  ['restoreTemplateDefault', () => api.restoreTemplateDefault('t1'), ['lng_restore_template_default', { templateId: 't1' }]],
  ['detectPlaceholders', () => api.detectPlaceholders('t1'), ['lng_detect_placeholders', { templateId: 't1' }]],
  ['uploadDocxTemplate', () => api.uploadDocxTemplate('a.docx', 'UEs=', 'Keys', 'completion'),
    ['lng_upload_docx_template', { fileName: 'a.docx', contentBase64: 'UEs=', title: 'Keys', category: 'completion' }]],
  ['replaceTemplateDocx', () => api.replaceTemplateDocx('t1', 'a.docx', 'UEs='),
    ['lng_replace_template_docx', { templateId: 't1', fileName: 'a.docx', contentBase64: 'UEs=' }]],
  ['saveTemplateVersion', () => api.saveTemplateVersion('t1', 'Before review'),
    ['lng_save_template_version', { templateId: 't1', label: 'Before review' }]],
  ['listTemplateVersions', () => api.listTemplateVersions('t1'), ['lng_list_template_versions', { templateId: 't1' }]],
  ['setMatterTypeDefault', () => api.setMatterTypeDefault('family_law', 'client_updates', 't1'),
    ['lng_set_matter_type_default', { matterType: 'family_law', category: 'client_updates', templateId: 't1' }]],
  ['listMatterTypeDefaults', () => api.listMatterTypeDefaults(), ['lng_list_matter_type_defaults', {}]],
  ['getMatterFields', () => api.getMatterFields('m1'), ['lng_get_matter_fields', { matterId: 'm1' }]],
  ['getPreviewHtml', () => api.getPreviewHtml('m1', 't1'), ['lng_get_preview_html', { matterId: 'm1', templateId: 't1' }]],
  ['getGeneratedLetter', () => api.getGeneratedLetter('g1'), ['lng_get_generated_letter', { letterId: 'g1' }]],
  ['getDefaultExportsPath', () => api.getDefaultExportsPath(), ['lng_get_default_exports_path', {}]],
  ['loadSampleData', () => api.loadSampleData('m1'), ['lng_load_sample_data', { matterId: 'm1' }]],
  ['suggestLetters', () => api.suggestLetters('m1'), ['lng_suggest_letters', { matterId: 'm1' }]],
  ['batchGenerate', () => api.batchGenerate('m1', ['t1', 't2'], null),
    ['lng_batch_generate', { input: { matter_id: 'm1', template_ids: ['t1', 't2'], actor_profile_id: null } }]],
])('%s sends its command with exactly these arguments', async (_name, call, expected) => {
  await call()
  expect(JSON.parse(JSON.stringify(invoke.mock.calls))).toEqual([expected])
})
