// The demonstration pack: sample client files the firm can load to explore.
import { command, noArgs } from './command'
import type * as records from './generated/records'

export type ShowcaseStatus = records.ShowcaseStatus

export type ShowcaseLoadResult = records.ShowcaseLoadReport

const commands = {
  status: command('showcase_get_status'),
  loadPack: command('showcase_load_pack'),
  reset: command('showcase_reset'),
}

export function getShowcaseStatus(): Promise<ShowcaseStatus | null> {
  return commands.status(noArgs)
}

export function loadShowcasePack(): Promise<ShowcaseLoadResult | null> {
  return commands.loadPack(noArgs)
}

/** Archives every demonstration matter; answers how many were archived. */
export function resetShowcase(): Promise<number | null> {
  return commands.reset(noArgs)
}
