import { beforeEach, describe, expect, it, vi } from 'vitest'

const invoke = vi.hoisted(() => vi.fn())
vi.mock('../../api/bridge', () => ({ bridgeCore: Object.freeze({ invoke, transformCallback: vi.fn(), convertFileSrc: vi.fn() }) }))
import * as intake from './api'
import type { IntakeDetail } from './api'

beforeEach(() => {
  invoke.mockReset()
  invoke.mockResolvedValue(null)
})

const detail = { draft_id: 'd1' } as unknown as IntakeDetail

describe('intake wrappers send the back end its argument keys', () => {
  it.each<[string, () => Promise<unknown>, string, Record<string, unknown>]>([
    ['createDraft', () => intake.createDraft('p1', 'litigation', 'full'), 'intake_create_draft', { profileId: 'p1', templateId: 'litigation', mode: 'full' }],
    ['getDraft', () => intake.getDraft('d1'), 'intake_get_draft', { draftId: 'd1' }],
    ['saveDraft', () => intake.saveDraft(detail), 'intake_save_draft', { detail }],
    ['listDrafts', () => intake.listDrafts('p1'), 'intake_list_drafts', { profileId: 'p1' }],
    ['deleteDraft', () => intake.deleteDraft('d1'), 'intake_delete_draft', { draftId: 'd1' }],
    ['listTemplates', () => intake.listTemplates(), 'intake_list_templates', {}],
    ['searchClients', () => intake.searchClients('p1', 'mur'), 'intake_search_clients', { profileId: 'p1', query: 'mur' }],
    ['applyClientSnapshot', () => intake.applyClientSnapshot('d1', 'c1'), 'intake_apply_client_snapshot', { draftId: 'd1', clientId: 'c1' }],
    ['evaluate', () => intake.evaluate(detail), 'intake_evaluate', { detail }],
    ['checkDuplicates', () => intake.checkDuplicates(detail), 'intake_check_duplicates', { detail }],
    ['finalize', () => intake.finalize(detail, true), 'intake_finalize', { detail, duplicateAcknowledged: true }],
    ['getDetail', () => intake.getDetail('m1'), 'intake_get_detail', { matterId: 'm1' }],
    ['saveDetail', () => intake.saveDetail(detail), 'intake_save_detail', { detail }],
    ['getPreviewHtml (draft)', () => intake.getPreviewHtml({ draftId: 'd1' }), 'intake_get_preview_html', { matterId: null, draftId: 'd1' }],
    ['exportDocument', () => intake.exportDocument({ matterId: 'm1' }, 'terms_pdf'), 'intake_export_document', { matterId: 'm1', draftId: null, exportType: 'terms_pdf' }],
    ['exportZip', () => intake.exportZip({ matterId: 'm1' }), 'intake_export_zip', { matterId: 'm1', draftId: null }],
    ['listVersions', () => intake.listVersions({ matterId: 'm1' }), 'intake_list_versions', { matterId: 'm1', draftId: null }],
    ['saveVersion', () => intake.saveVersion('Before call', { draftId: 'd1' }), 'intake_save_version', { label: 'Before call', matterId: null, draftId: 'd1' }],
    ['restoreVersion', () => intake.restoreVersion('v1'), 'intake_restore_version', { versionId: 'v1' }],
    ['loadSampleData', () => intake.loadSampleData('m1'), 'intake_load_sample_data', { matterId: 'm1' }],
  ])('%s', async (_name, call, command, args) => {
    await call()
    expect(invoke).toHaveBeenCalledWith(command, args)
  })

  it('passes the back end error text through unchanged', async () => {
    invoke.mockRejectedValueOnce('Cannot finalize: Fee estimate is required')
    await expect(intake.finalize(detail, false)).rejects.toBe('Cannot finalize: Fee estimate is required')
  })
})
