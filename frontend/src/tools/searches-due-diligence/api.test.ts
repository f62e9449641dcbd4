import { beforeEach, describe, expect, it, vi } from 'vitest'

const invoke = vi.hoisted(() => vi.fn())
vi.mock('../../api/bridge', () => ({ bridgeCore: Object.freeze({ invoke, transformCallback: vi.fn(), convertFileSrc: vi.fn() }) }))
import * as sdd from './api'

beforeEach(() => {
  invoke.mockReset()
  invoke.mockResolvedValue(null)
})

const offer = { source_tool: 'case-hub' } as sdd.MatterContextImport
const detail = { matter_id: 'm' } as sdd.SddDetail

describe('searches wrappers send the exact argument objects', () => {
  it.each<[string, () => Promise<unknown>, string, Record<string, unknown>]>([
    ['getDetail', () => sdd.getDetail('m'), 'sdd_get_detail', { matterId: 'm' }],
    ['saveDetail', () => sdd.saveDetail(detail), 'sdd_save_detail', { detail }],
    ['evaluate', () => sdd.evaluate('m'), 'sdd_evaluate', { matterId: 'm' }],
    ['getMatterContext', () => sdd.getMatterContext('m'), 'sdd_get_matter_context', { matterId: 'm' }],
    ['applyContext', () => sdd.applyContext('m', offer), 'sdd_apply_context', { matterId: 'm', import: offer }],
    ['listAttachments', () => sdd.listAttachments('m'), 'sdd_list_attachments', { matterId: 'm' }],
    ['attachFile defaults', () => sdd.attachFile('m', { sourcePath: '/a.pdf' }), 'sdd_attach_file',
      { matterId: 'm', sourcePath: '/a.pdf', searchKey: null, findingId: null, notes: null, archiveToDocumentRoom: true, content: null }],
    ['attachFile', () => sdd.attachFile('m', { sourcePath: '/a.pdf', searchKey: 'k', archiveToDocumentRoom: false }), 'sdd_attach_file',
      { matterId: 'm', sourcePath: '/a.pdf', searchKey: 'k', findingId: null, notes: null, archiveToDocumentRoom: false, content: null }],
    ['attachFile from a plain browser', () => sdd.attachFile('m', { sourcePath: 'a.pdf', content: { file_name: 'a.pdf', content_base64: 'JVBE' } }), 'sdd_attach_file',
      { matterId: 'm', sourcePath: 'a.pdf', searchKey: null, findingId: null, notes: null, archiveToDocumentRoom: true, content: { file_name: 'a.pdf', content_base64: 'JVBE' } }],
    ['deleteAttachment', () => sdd.deleteAttachment('a'), 'sdd_delete_attachment', { id: 'a' }],
    ['listCommonIssues', () => sdd.listCommonIssues(), 'sdd_list_common_issues', {}],
    ['formatRequisitionClipboard', () => sdd.formatRequisitionClipboard('m', 'f'), 'sdd_format_requisition_clipboard', { matterId: 'm', findingId: 'f' }],
    ['getPreviewHtml', () => sdd.getPreviewHtml('m'), 'sdd_get_preview_html', { matterId: 'm' }],
    ['exportDocument', () => sdd.exportDocument('m', 'dd_summary_pdf'), 'sdd_export_document', { matterId: 'm', exportType: 'dd_summary_pdf' }],
    ['exportZip', () => sdd.exportZip('m', false), 'sdd_export_zip', { matterId: 'm', includeAttachments: false }],
    ['listVersions', () => sdd.listVersions('m'), 'sdd_list_versions', { matterId: 'm' }],
    ['saveVersion', () => sdd.saveVersion('m', 'L'), 'sdd_save_version', { matterId: 'm', label: 'L' }],
    ['restoreVersion', () => sdd.restoreVersion('v'), 'sdd_restore_version', { versionId: 'v' }],
    ['getSettings', () => sdd.getSettings(), 'sdd_get_settings', {}],
    ['saveSettings', () => sdd.saveSettings({} as sdd.SddSettings), 'sdd_save_settings', { settings: {} }],
    ['getDefaultExportsPath', () => sdd.getDefaultExportsPath(), 'sdd_get_default_exports_path', {}],
    ['loadSampleData', () => sdd.loadSampleData('m'), 'sdd_load_sample_data', { matterId: 'm' }],
  ])('%s', async (_name, call, command, args) => {
    await call()
    expect(invoke).toHaveBeenCalledTimes(1)
    expect(invoke.mock.calls[0]).toEqual([command, args])
  })
})
