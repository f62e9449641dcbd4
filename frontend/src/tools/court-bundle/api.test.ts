import { beforeEach, expect, it, vi } from 'vitest'

const invoke = vi.hoisted(() => vi.fn())
vi.mock('../../api/bridge', () => ({ bridgeCore: Object.freeze({ invoke, transformCallback: vi.fn(), convertFileSrc: vi.fn() }) }))
import { courtBundleApi as api, type BundleSettings } from './api'

beforeEach(() => {
  invoke.mockReset()
  invoke.mockResolvedValue(null)
})

const settings = { default_mode: 'full' } as BundleSettings

// The wrappers no screen calls, with what each sends.
it.each<[string, () => Promise<unknown>, unknown[]]>([
  ['computeIndex without a save flag', () => api.computeIndex('m'), ['bundle_compute_index', { matterId: 'm' }]],
  ['computeIndex not saving', () => api.computeIndex('m', false), ['bundle_compute_index', { matterId: 'm', save: false }]],
  ['scanPdf', () => api.scanPdf('/in/a.pdf'), ['bundle_scan_pdf', { path: '/in/a.pdf' }]],
  ['createBundle', () => api.createBundle({ matterId: 'm', label: 'Core', templateId: 'core_bundle' }),
    ['bundle_create_bundle', { matterId: 'm', label: 'Core', templateId: 'core_bundle' }]],
  ['setActive', () => api.setActive('m', 'b2'), ['bundle_set_active', { matterId: 'm', bundleId: 'b2' }]],
  ['getSettings', () => api.getSettings(), ['bundle_get_settings', {}]],
  ['saveSettings', () => api.saveSettings(settings), ['bundle_save_settings', { settings }]],
  ['getDefaultExportsPath', () => api.getDefaultExportsPath(), ['bundle_get_default_exports_path', {}]],
])('%s sends its command with exactly these arguments', async (_name, call, expected) => {
  await call()
  // A key sent as undefined leaves the JSON, as one never sent does.
  expect(JSON.parse(JSON.stringify(invoke.mock.calls))).toEqual([expected])
})

// What the record-taking wrappers send for a field their caller leaves out.
it.each<[string, () => Promise<unknown>, unknown[]]>([
  ['importFiles with no archive flag or profile', () => api.importFiles({ matterId: 'm', sectionKey: 'pleadings', paths: ['/in/a.pdf'] }),
    ['bundle_import_files', { matterId: 'm', sectionKey: 'pleadings', paths: ['/in/a.pdf'], archiveToDocumentRoom: false, profileId: null }]],
  ['importFiles with both null', () => api.importFiles({ matterId: 'm', sectionKey: 'pleadings', paths: [], archiveToDocumentRoom: null, profileId: null }),
    ['bundle_import_files', { matterId: 'm', sectionKey: 'pleadings', paths: [], archiveToDocumentRoom: false, profileId: null }]],
  ['importFiles archiving for a profile', () => api.importFiles({ matterId: 'm', sectionKey: 'exhibits', paths: ['/in/b.pdf'], archiveToDocumentRoom: true, profileId: 'p1' }),
    ['bundle_import_files', { matterId: 'm', sectionKey: 'exhibits', paths: ['/in/b.pdf'], archiveToDocumentRoom: true, profileId: 'p1' }]],
  ['addComment with no profile', () => api.addComment({ matterId: 'm', bundleId: 'b', itemId: 'i', body: '' }),
    ['bundle_add_comment', { matterId: 'm', bundleId: 'b', itemId: 'i', body: '', profileId: null }]],
  ['importMatterFiles', () => api.importMatterFiles({ matterId: 'm', sectionKey: 'pleadings', matterFileIds: ['f1', 'f1'] }),
    ['bundle_import_matter_files', { matterId: 'm', sectionKey: 'pleadings', matterFileIds: ['f1', 'f1'] }]],
])('%s sends these arguments', async (_name, call, expected) => {
  await call()
  expect(JSON.parse(JSON.stringify(invoke.mock.calls))).toEqual([expected])
})
