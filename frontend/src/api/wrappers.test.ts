// What the shell's wrappers put in the arguments object: nested inputs,
// absent optionals sent as null, renamed keys. (Which keys each command
// takes is the wrapper contract test's; this checks the values.)
import { beforeEach, describe, expect, it, vi } from 'vitest'

const invoke = vi.hoisted(() => vi.fn())
vi.mock('./bridge', () => ({ bridgeCore: Object.freeze({ invoke, transformCallback: vi.fn(), convertFileSrc: vi.fn() }), isInsideShell: () => true }))
import * as profiles from './profiles'
import * as settings from './settings'
import * as matters from './matters'
import * as opener from './opener'
import { pickFile } from './files'
import * as session from './session'
import * as sync from './sync'
import * as clientServices from './clientServices'

beforeEach(() => {
  invoke.mockReset()
  invoke.mockResolvedValue(null)
})

describe('wrappers send the exact argument objects', () => {
  it.each<[string, () => Promise<unknown>, string, Record<string, unknown>]>([
    ['listProfiles', () => profiles.listProfiles(), 'list_profiles', {}],
    ['verifyMasterPin', () => profiles.verifyMasterPin('1234'), 'verify_master_pin', { input: { pin: '1234' } }],
    ['setMasterPin', () => profiles.setMasterPin('1234'), 'set_master_pin', { input: { pin: '1234', current_pin: null } }],
    ['deleteProfile', () => profiles.deleteProfile('p'), 'delete_profile', { id: 'p' }],
    ['getSettings', () => settings.getSettings(), 'get_settings', {}],
    ['getBranding', () => settings.getBranding(), 'get_branding', {}],
    ['listMatters', () => matters.mattersApi.listMatters(), 'list_matters', { query: {} }],
    ['getMatter', () => matters.mattersApi.getMatter('m'), 'get_matter', { id: 'm' }],
    ['updateMatter', () => matters.mattersApi.updateMatter({ id: 'm', stage: 'contract' }), 'update_matter', { input: { id: 'm', stage: 'contract' } }],
    ['exportMatter', () => matters.mattersApi.exportMatter('m', '/x.zip'), 'export_matter', { id: 'm', outputPath: '/x.zip' }],
    ['importMatterHandoff', () => matters.mattersApi.importMatterHandoff('/h.zip'), 'import_matter_handoff', { zipPath: '/h.zip', content: null }],
    ['importWebIntakePack', () => matters.mattersApi.importWebIntakePack('/w.json', 'p1'), 'import_web_intake_pack', { path: '/w.json', profileId: 'p1', content: null }],
    ['importWebIntakePack (bytes)', () => matters.mattersApi.importWebIntakePack('w.json', 'p1', { file_name: 'w.json', content_base64: 'e30=' }), 'import_web_intake_pack',
      { path: 'w.json', profileId: 'p1', content: { file_name: 'w.json', content_base64: 'e30=' } }],
    ['searchClients', () => matters.searchClients('mur'), 'search_clients', { query: 'mur' }],
    ['getMatterHub', () => matters.getMatterHub('m'), 'get_matter_hub', { matterId: 'm' }],
    ['attachMatterTool', () => matters.attachMatterTool('m', 'stamp-duty'), 'attach_matter_tool', { input: { matter_id: 'm', tool_id: 'stamp-duty' } }],
    ['deleteMatterLink', () => matters.deleteMatterLink('l'), 'delete_matter_link', { id: 'l' }],
    ['pickFile', () => pickFile(['zip']), 'pick_file', { filters: ['zip'] }],
    ['signInProfile', () => session.signInProfile('p1'), 'sign_in_profile', { profileId: 'p1' }],
    ['signOutProfile', () => session.signOutProfile(), 'sign_out_profile', {}],
    ['getCurrentSession', () => session.getCurrentSession(), 'get_current_session', {}],
    ['setSyncEnabled', () => sync.setSyncEnabled(true), 'set_sync_enabled', { enabled: true }],
    ['triggerSync', () => sync.triggerSync(), 'trigger_sync', { keepLocalMatterId: null }],
    ['triggerSync (keep local)', () => sync.triggerSync('m'), 'trigger_sync', { keepLocalMatterId: 'm' }],
    ['getMatterMirrorDrift', () => sync.getMatterMirrorDrift('m'), 'get_matter_mirror_drift', { matterId: 'm' }],
    ['pullMatterFromMirror', () => sync.pullMatterFromMirror('m'), 'pull_matter_from_mirror', { matterId: 'm' }],
    ['graphPollDeviceLogin', () => sync.graphPollDeviceLogin(), 'graph_poll_device_login', {}],
    ['updateClient', () => matters.updateClient({ id: 'c1', email: '' }), 'update_client', { input: { id: 'c1', email: '' } }],
    ['portalCreateToken', () => clientServices.portalCreateToken('m', 'p1'), 'portal_create_token', { input: { matter_id: 'm', profile_id: 'p1' } }],
    ['portalRevokeToken', () => clientServices.portalRevokeToken('t'), 'portal_revoke_token', { tokenId: 't' }],
    ['paymentRequestCreate', () => clientServices.paymentRequestCreate('m', 'search_money', null), 'payment_request_create',
      { input: { matter_id: 'm', purpose: 'search_money', profile_id: null, amount_cents: null } }],
    ['paymentRequestCreate typed', () => clientServices.paymentRequestCreate('m', 'custom', null, 12345), 'payment_request_create',
      { input: { matter_id: 'm', purpose: 'custom', profile_id: null, amount_cents: 12345 } }],
    ['clientPackBuild', () => clientServices.clientPackBuild('m', 'p1'), 'client_pack_build', { input: { matter_id: 'm', profile_id: 'p1' } }],
  ])('%s', async (_name, call, command, args) => {
    await call()
    expect(invoke).toHaveBeenCalledTimes(1)
    expect(invoke.mock.calls[0]).toEqual([command, args])
  })
  it.each<[string, object, string[]]>([
    ['mattersApi', matters.mattersApi, ['listMatters', 'getMatter', 'createMatter', 'updateMatter', 'deleteMatter', 'duplicateMatter',
      'exportMatter', 'exportMatterHandoff', 'importMatterHandoff', 'importWebIntakePack']],
    ['openerApi', opener.openerApi, ['openUrl', 'openPath', 'revealItemInDir']],
  ])('%s is frozen and holds exactly its named members', (_name, api, members) => {
    // Callers load these objects on demand and rely on the members by name.
    expect(Object.isFrozen(api)).toBe(true)
    expect(Object.keys(api)).toEqual(members)
  })
  it('saveSettings sends the whole document under settings', async () => {
    const doc = { firm: {} } as never
    await settings.saveSettings(doc)
    expect(invoke).toHaveBeenCalledWith('save_settings', { settings: doc })
  })
  it('sends only the declared keys, whatever else the object carries', async () => {
    const { command } = await import('./command')
    const probe = command('probe_only_declared', ['a'])
    await probe({ a: 1, b: 2 } as never)
    expect(invoke.mock.calls[0]).toEqual(['probe_only_declared', { a: 1 }])
  })
})

// Every module of the shell's commands, so a wrapper added to any of them is held to its name.
const shellModules = import.meta.glob<Record<string, unknown>>(['./*.ts', '!./*.test.ts', '!./bridge.ts'], { eager: true })
const camel = (name: string) => name.replace(/_([a-z0-9])/g, (_m, c: string) => c.toUpperCase())

describe('wrapper names', () => {
  it('each wrapper is named as the command it calls, an API object member with or without its prefix', async () => {
    const misnamed: string[] = []
    let checked = 0
    for (const [path, module] of Object.entries(shellModules)) {
      const entries: [string, unknown, boolean][] = Object.entries(module).map(([k, v]) => [k, v, false])
      for (const v of Object.values(module)) {
        if (v && typeof v === 'object' && !Array.isArray(v)) for (const [m, f] of Object.entries(v)) entries.push([m, f, true])
      }
      for (const [name, fn, member] of entries) {
        if (typeof fn !== 'function' || 'spec' in fn) continue
        invoke.mockReset()
        invoke.mockResolvedValue(null)
        try {
          await (fn as (...args: unknown[]) => unknown)('x', 'x', 'x', 'x')
        } catch {
          // a wrapper whose arguments the probe cannot fill still names its command first
        }
        const called = invoke.mock.calls.map((c) => c[0] as string)
        // The shell's own plugins (opener, dialogs, deep links) are named by what they do.
        if (called.length !== 1 || called[0].startsWith('plugin:')) continue
        checked++
        const full = camel(called[0])
        const unprefixed = camel(called[0].replace(/^[a-z]+_/, ''))
        if (name !== full && !(member && name === unprefixed)) misnamed.push(`${path} ${name} calls ${called[0]}`)
      }
    }
    expect(misnamed).toEqual([])
    expect(checked).toBeGreaterThan(50)
  })
})
