import { beforeEach, describe, expect, it, vi } from 'vitest'

const invoke = vi.hoisted(() => vi.fn())
vi.mock('./bridge', () => ({ bridgeCore: Object.freeze({ invoke, transformCallback: vi.fn(), convertFileSrc: vi.fn() }) }))
import * as firm from './firm'
import * as documents from './documents'
import { firmTemplatesApi } from './firmTemplates'

beforeEach(() => {
  invoke.mockReset()
  invoke.mockResolvedValue(null)
})

describe('firm, document and template wrappers send the exact argument objects', () => {
  it.each<[string, () => Promise<unknown>, string, Record<string, unknown>]>([
    ['getFirmOverview', () => firm.getFirmOverview(), 'get_firm_overview', {}],
    ['createAuthToken', () => firm.createAuthToken('Office'), 'create_auth_token', { input: { label: 'Office' } }],
    ['revokeAuthToken', () => firm.revokeAuthToken('t1'), 'revoke_auth_token', { tokenId: 't1' }],
    ['completeOnboarding', () => firm.completeOnboarding(), 'complete_onboarding', {}],
    ['uploadMatterFile', () => documents.uploadMatterFile({ matter_id: 'm', source_path: '/a.pdf', profile_id: 'p', version_group_id: 'g' }), 'upload_matter_file', { input: { matter_id: 'm', source_path: '/a.pdf', profile_id: 'p', version_group_id: 'g' }, content: null }],
    ['uploadMatterFile with the bytes', () => documents.uploadMatterFile({ matter_id: 'm', source_path: 'a.pdf' }, { file_name: 'a.pdf', content_base64: 'JVBE' }), 'upload_matter_file', { input: { matter_id: 'm', source_path: 'a.pdf' }, content: { file_name: 'a.pdf', content_base64: 'JVBE' } }],
    ['listMatterFileVersions', () => documents.listMatterFileVersions('f'), 'list_matter_file_versions', { fileId: 'f' }],
    ['listTemplates', () => firmTemplatesApi.listTemplates(), 'ft_list_templates', { toolScope: null }],
    ['savePlaceholderMap', () => firmTemplatesApi.savePlaceholderMap('t', {}), 'ft_save_placeholder_map', { id: 't', map: {} }],
    ['uploadTemplate', () => firmTemplatesApi.uploadTemplate({ fileName: 'a.docx', contentBase64: 'QQ==', displayName: 'A' }), 'ft_upload_template',
      { fileName: 'a.docx', contentBase64: 'QQ==', displayName: 'A', toolScope: null, ownerProfileId: null, approvedByProfileId: null, effectiveDate: null }],
    ['getTemplate', () => firmTemplatesApi.getTemplate('t'), 'ft_get_template', { id: 't' }],
    ['listAvailableFields without a matter', () => firmTemplatesApi.listAvailableFields(), 'ft_list_available_fields', { matterId: null }],
    ['setTemplateGovernance', () => firmTemplatesApi.setTemplateGovernance({ templateId: 't' }), 'ft_set_template_governance',
      { input: { template_id: 't', approved_by_profile_id: null, effective_date: null } }],
    ['detectPlaceholders', () => firmTemplatesApi.detectPlaceholders('t'), 'ft_detect_placeholders', { id: 't' }],
    ['generatePreview', () => firmTemplatesApi.generatePreview('t', 'm'), 'ft_generate_preview', { input: { template_id: 't', matter_id: 'm' } }],
    ['exportDocument', () => firmTemplatesApi.exportDocument({ templateId: 't', matterId: 'm', format: 'pdf' }), 'ft_export_document',
      { input: { template_id: 't', matter_id: 'm', format: 'pdf', profile_id: null, allow_unresolved: null } }],
  ])('%s', async (_name, call, command, args) => {
    await call()
    expect(invoke).toHaveBeenCalledTimes(1)
    expect(invoke.mock.calls[0]).toEqual([command, args])
  })
})
