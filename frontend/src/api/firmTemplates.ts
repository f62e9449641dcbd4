// Merge fields available for a matter (firm templates).
import { bridgeCore } from './bridge'

export interface AvailableField {
  key: string
  label: string
  value: string | null
  source: string
  group: string
}

export function listAvailableFields(matterId: string): Promise<AvailableField[]> {
  return bridgeCore.invoke<AvailableField[]>('ft_list_available_fields', { matterId })
}
