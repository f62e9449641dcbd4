import { beforeEach, describe, expect, it, vi } from 'vitest'

const invoke = vi.hoisted(() => vi.fn())
vi.mock('./bridge', () => ({ bridgeCore: Object.freeze({ invoke, transformCallback: vi.fn(), convertFileSrc: vi.fn() }) }))
import { officialFormsApi } from './officialForms'

beforeEach(() => {
  invoke.mockReset()
  invoke.mockResolvedValue(null)
})

describe('official forms wrappers send the exact argument objects', () => {
  it.each<[string, () => Promise<unknown>, string, Record<string, unknown>]>([
    ['listForms (all)', () => officialFormsApi.listForms(), 'of_list_forms', { category: null }],
    ['listForms', () => officialFormsApi.listForms('tenancy'), 'of_list_forms', { category: 'tenancy' }],
    ['getForm', () => officialFormsApi.getForm('f'), 'of_get_form', { id: 'f' }],
    ['fetchForm', () => officialFormsApi.fetchForm('f'), 'of_fetch_form', { id: 'f' }],
    ['refreshForm', () => officialFormsApi.refreshForm('f'), 'of_refresh_form', { id: 'f' }],
    ['generatePreview', () => officialFormsApi.generatePreview('f', 'm'), 'of_generate_preview', { input: { form_id: 'f', matter_id: 'm' } }],
    ['exportDocument', () => officialFormsApi.exportDocument({ formId: 'f', matterId: 'm', format: 'pdf' }), 'of_export_document', { input: { form_id: 'f', matter_id: 'm', format: 'pdf', profile_id: null } }],
    ['uploadForm', () => officialFormsApi.uploadForm({ formId: 'f', fileName: 'a.pdf', contentBase64: 'QQ==' }), 'of_upload_form', { input: { form_id: 'f', file_name: 'a.pdf', content_base64: 'QQ==' } }],
    ['savePlaceholderMap', () => officialFormsApi.savePlaceholderMap('f', {}), 'of_save_placeholder_map', { id: 'f', map: {} }],
  ])('%s', async (_name, call, command, args) => {
    await call()
    expect(invoke).toHaveBeenCalledTimes(1)
    expect(invoke.mock.calls[0]).toEqual([command, args])
  })
})
