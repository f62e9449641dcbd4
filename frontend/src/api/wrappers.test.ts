import { beforeEach, describe, expect, it, vi } from 'vitest'

const invoke = vi.hoisted(() => vi.fn())
vi.mock('./bridge', () => ({ bridgeCore: Object.freeze({ invoke, transformCallback: vi.fn(), convertFileSrc: vi.fn() }) }))
import * as profiles from './profiles'
import * as settings from './settings'
import * as matters from './matters'
import { pickFile } from './files'
import * as session from './session'

beforeEach(() => {
  invoke.mockReset()
  invoke.mockResolvedValue(null)
})

describe('wrappers send the exact argument objects', () => {
  it.each<[string, () => Promise<unknown>, string, Record<string, unknown> | undefined]>([
    ['listProfiles', () => profiles.listProfiles(), 'list_profiles', undefined],
    ['verifyMasterPin', () => profiles.verifyMasterPin('1234'), 'verify_master_pin', { input: { pin: '1234' } }],
    ['setMasterPin', () => profiles.setMasterPin('1234'), 'set_master_pin', { input: { pin: '1234', current_pin: null } }],
    ['deleteProfile', () => profiles.deleteProfile('p'), 'delete_profile', { id: 'p' }],
    ['getSettings', () => settings.getSettings(), 'get_settings', undefined],
    ['getBranding', () => settings.getBranding(), 'get_branding', undefined],
    ['listMatters', () => matters.mattersApi.listMatters(), 'list_matters', { query: {} }],
    ['getMatter', () => matters.mattersApi.getMatter('m'), 'get_matter', { id: 'm' }],
    ['updateMatter', () => matters.mattersApi.updateMatter({ id: 'm', stage: 'contract' }), 'update_matter', { input: { id: 'm', stage: 'contract' } }],
    ['exportMatter', () => matters.mattersApi.exportMatter('m', '/x.zip'), 'export_matter', { id: 'm', outputPath: '/x.zip' }],
    ['importMatterHandoff', () => matters.mattersApi.importMatterHandoff('/h.zip'), 'import_matter_handoff', { zipPath: '/h.zip' }],
    ['importWebIntakePack', () => matters.mattersApi.importWebIntakePack('/w.json', 'p1'), 'import_web_intake_pack', { path: '/w.json', profileId: 'p1' }],
    ['searchClients', () => matters.searchClients('mur'), 'search_clients', { query: 'mur' }],
    ['getMatterHub', () => matters.getMatterHub('m'), 'get_matter_hub', { matterId: 'm' }],
    ['attachMatterTool', () => matters.attachMatterTool('m', 'stamp-duty'), 'attach_matter_tool', { input: { matter_id: 'm', tool_id: 'stamp-duty' } }],
    ['deleteMatterLink', () => matters.deleteMatterLink('l'), 'delete_matter_link', { id: 'l' }],
    ['pickFile', () => pickFile(['zip']), 'pick_file', { filters: ['zip'] }],
    ['signInProfile', () => session.signInProfile('p1'), 'sign_in_profile', { profileId: 'p1' }],
    ['signOutProfile', () => session.signOutProfile(), 'sign_out_profile', {}],
    ['getCurrentSession', () => session.getCurrentSession(), 'get_current_session', {}],
    ['updateClient', () => matters.updateClient({ id: 'c1', email: '' }), 'update_client', { input: { id: 'c1', email: '' } }],
  ])('%s', async (_name, call, command, args) => {
    await call()
    expect(invoke).toHaveBeenCalledTimes(1)
    if (args === undefined) expect(invoke.mock.calls[0]).toEqual([command])
    else expect(invoke.mock.calls[0]).toEqual([command, args])
  })
  it('saveSettings sends the whole document under settings', async () => {
    const doc = { firm: {} } as never
    await settings.saveSettings(doc)
    expect(invoke).toHaveBeenCalledWith('save_settings', { settings: doc })
  })
  it('mattersApi has exactly the ten members', () => {
    expect(Object.keys(matters.mattersApi).sort()).toHaveLength(10)
    expect(Object.isFrozen(matters.mattersApi)).toBe(true)
  })
})
