// Cloud sync: the sync state and its switch, the sync run, one matter's drift
// from the shared folder's copy and pulling that copy, and the Microsoft 365
// connection (device-code sign-in, status, disconnecting, a OneDrive run).
// The page sees whether an account is connected and its e-mail, never a token.
// (Finding a OneDrive folder is declared with the data-safety commands.)
import { command, noArgs } from './command'
import type * as records from './generated/records'

export type SyncImportSummary = records.SyncImportSummary

export type SyncState = records.SyncState

export type MatterMirrorDrift = records.MatterMirrorDrift

export type DeviceLoginInfo = records.DeviceLoginInfo

export type DeviceLoginPollResult = records.DeviceLoginPollResult

export type GraphStatus = records.GraphStatus

export type GraphSyncResult = records.GraphSyncResult

const commands = {
  getState: command('get_sync_state'),
  setEnabled: command('set_sync_enabled', ['enabled']),
  trigger: command('trigger_sync', ['keepLocalMatterId']),
  drift: command('get_matter_mirror_drift', ['matterId']),
  pull: command('pull_matter_from_mirror', ['matterId']),
  startLogin: command('graph_start_device_login'),
  pollLogin: command('graph_poll_device_login'),
  graphStatus: command('graph_get_status'),
  graphDisconnect: command('graph_disconnect'),
  graphSyncNow: command('graph_sync_now'),
}

export function getSyncState(): Promise<SyncState> {
  return commands.getState(noArgs)
}

export function setSyncEnabled(enabled: boolean): Promise<SyncState> {
  return commands.setEnabled({ enabled })
}

/**
 * One run; `last_import_summary` is filled when a run took place. With
 * `keepLocalMatterId`, that matter's conflict is settled by keeping this
 * copy: it goes out over the folder's in this run.
 */
export function triggerSync(keepLocalMatterId?: string): Promise<SyncState> {
  return commands.trigger({ keepLocalMatterId: keepLocalMatterId ?? null })
}

export function getMatterMirrorDrift(matterId: string): Promise<MatterMirrorDrift> {
  return commands.drift({ matterId })
}

/** Takes the folder's copy of the matter; false when there is none. */
export function pullMatterFromMirror(matterId: string): Promise<boolean> {
  return commands.pull({ matterId })
}

export function graphStartDeviceLogin(): Promise<DeviceLoginInfo> {
  return commands.startLogin(noArgs)
}

export function graphPollDeviceLogin(): Promise<DeviceLoginPollResult> {
  return commands.pollLogin(noArgs)
}

export function graphGetStatus(): Promise<GraphStatus> {
  return commands.graphStatus(noArgs)
}

export function graphDisconnect(): Promise<GraphStatus> {
  return commands.graphDisconnect(noArgs)
}

export function graphSyncNow(): Promise<GraphSyncResult> {
  return commands.graphSyncNow(noArgs)
}
