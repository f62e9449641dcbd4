// The demonstration pack: sample client files the firm can load to explore.
import { command, noArgs } from './command'
import type * as records from './generated/records'

export type ShowcaseStatus = records.ShowcaseStatus

export type ShowcaseLoadResult = records.ShowcaseLoadReport

export type RealFirmInFolder = records.RealFirmInFolder

const commands = {
  status: command('showcase_get_status'),
  loadPack: command('showcase_load_pack', ['confirmRealFirm']),
  reset: command('showcase_reset'),
}

export function showcaseGetStatus(): Promise<ShowcaseStatus | null> {
  return commands.status(noArgs)
}

/**
 * Loads (or applies again) the pack. Into a folder that holds a real firm
 * (the status's `real_firm`) the back end loads only with `confirmRealFirm`,
 * once the user has been asked.
 */
export function showcaseLoadPack(confirmRealFirm = false): Promise<ShowcaseLoadResult | null> {
  return commands.loadPack({ confirmRealFirm })
}

/** Archives every demonstration matter; answers how many were archived. */
export function showcaseReset(): Promise<number | null> {
  return commands.reset(noArgs)
}
