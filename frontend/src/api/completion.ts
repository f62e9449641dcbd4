// The completion spine of a conveyancing matter: its dashboard (stages, funds
// checks, the certificate-of-title checklist, chained matters), the user's
// answers on each, and the two closing outputs (the checklist PDF and the
// lender panel pack). Every change answers with the whole dashboard.
import { command } from './command'
import type * as records from './generated/records'

export type StageStatus = 'pending' | 'amber' | 'green' | 'red'

export type CompletionStage = records.CompletionStage

export type FundsCheck = records.FundsCheck

export type CotItem = records.CotChecklistItem

export type ChainMatter = records.ChainMatter

export type CompletionDashboard = records.CompletionDashboard

const commands = {
  dashboard: command('completion_get_dashboard', ['matterId']),
  setStage: command('completion_set_stage', ['input']),
  setFunds: command('completion_set_funds_check', ['input']),
  setCot: command('completion_set_cot_item', ['input']),
  cotExport: command('cot_export', ['matterId']),
  lenderPack: command('lender_pack_build', ['matterId', 'panelId']),
}

export function completionGetDashboard(matterId: string): Promise<CompletionDashboard> {
  return commands.dashboard({ matterId })
}

export function completionSetStage(matterId: string, stageKey: string, status: string): Promise<CompletionDashboard> {
  return commands.setStage({ input: { matter_id: matterId, stage_key: stageKey, status } })
}

export function completionSetFundsCheck(matterId: string, checkKey: string, met: boolean): Promise<CompletionDashboard> {
  return commands.setFunds({ input: { matter_id: matterId, check_key: checkKey, met } })
}

export function completionSetCotItem(matterId: string, itemKey: string, completed: boolean): Promise<CompletionDashboard> {
  return commands.setCot({ input: { matter_id: matterId, item_key: itemKey, completed } })
}

/** Writes the certificate-of-title checklist PDF; answers its path. */
export function cotExport(matterId: string): Promise<string> {
  return commands.cotExport({ matterId })
}

/** Builds the lender panel pack ZIP for `panelId`; answers its path. */
export function lenderPackBuild(matterId: string, panelId: string): Promise<string> {
  return commands.lenderPack({ matterId, panelId })
}
