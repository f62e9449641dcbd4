// The firm compliance register's commands.
import { command, noArgs } from '../../api/command'

export interface FirmComplianceItem {
  id: string
  title: string
  category: string
  due_date: string | null
  status: 'open' | 'done' | 'waived' | string
  notes: string
  owner_profile_id: string | null
  created_at: string
  updated_at: string
}

export interface FirmComplianceInput {
  id?: string
  title: string
  category: string
  due_date?: string | null
  status?: string
  notes?: string
  owner_profile_id?: string | null
}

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
