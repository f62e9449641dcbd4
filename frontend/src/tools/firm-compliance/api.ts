// The firm compliance register's commands.
import { command, noArgs } from '../../api/command'
import type { CommandInput } from '../../api/recordInput'
import type * as records from '../../api/generated/records'

export type FirmComplianceItem = records.FirmComplianceItem

export type FirmComplianceInput = CommandInput<records.FirmComplianceUpsertInput>

const commands = {
  list: command('firm_compliance_list'),
  upsert: command('firm_compliance_upsert', ['input']),
  remove: command('firm_compliance_delete', ['id']),
}

export function firmComplianceList(): Promise<FirmComplianceItem[]> {
  return commands.list(noArgs)
}

export function firmComplianceUpsert(input: FirmComplianceInput): Promise<FirmComplianceItem> {
  return commands.upsert({ input })
}

export function firmComplianceDelete(id: string): Promise<void> {
  return commands.remove({ id })
}
