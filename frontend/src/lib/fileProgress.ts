// What to do next on a matter file, computed from the hub record alone.
import type { Matter, MatterHub } from '../api/matters'
import { isCompletionMatterType, matterToolPath } from './matters'

export interface FileStep {
  id: 'contract' | 'searches' | 'requisitions' | 'stamp' | 'closing'
  label: string
  toolId: string
  dateKey: 'contract_signed' | 'requisitions_due' | 'stamp_duty_due' | 'completion' | null
  hint: string
}

export const conveyancingFileSteps: readonly FileStep[] = [
  { id: 'contract', label: 'Contract for Sale', toolId: 'contract-for-sale', dateKey: 'contract_signed', hint: 'Parties and property from the client file' },
  { id: 'searches', label: 'Searches', toolId: 'searches-due-diligence', dateKey: null, hint: 'Due diligence checklist' },
  { id: 'requisitions', label: 'Requisitions on Title', toolId: 'requisitions-on-title', dateKey: 'requisitions_due', hint: 'Title queries and replies' },
  { id: 'stamp', label: 'Stamp duty', toolId: 'stamp-duty', dateKey: 'stamp_duty_due', hint: 'Duty calc and SD1 prep pack' },
  { id: 'closing', label: 'Closing statement', toolId: 'closing-statement', dateKey: 'completion', hint: 'Funds and completion figures' },
]

export interface FileEssentials {
  clientName: string
  propertyAddress: string
  price: number | null
  instructionDate: string
  completionDate: string
  clientOk: boolean
  propertyOk: boolean
  priceOk: boolean
  complete: boolean
  missing: string[]
}

export function fileEssentials(matter: Pick<Matter, 'client_name'>, hub: Pick<MatterHub, 'case_profile' | 'key_dates'>, clientName?: string | null): FileEssentials {
  const name = (clientName || matter.client_name || '').trim()
  const address = (hub.case_profile?.property_address ?? '').trim()
  const rawPrice = hub.case_profile?.purchase_price
  const price = typeof rawPrice === 'number' && Number.isFinite(rawPrice) ? rawPrice : null
  const clientOk = name !== ''
  const propertyOk = address !== ''
  const priceOk = price !== null && price > 0
  const missing: string[] = []
  if (!clientOk) missing.push('Client name')
  if (!propertyOk) missing.push('Property address')
  if (!priceOk) missing.push('Purchase / sale price')
  return {
    clientName: name,
    propertyAddress: address,
    price,
    instructionDate: hub.key_dates?.instruction_date ?? '',
    completionDate: hub.key_dates?.completion ?? '',
    clientOk, propertyOk, priceOk,
    complete: clientOk && propertyOk && priceOk,
    missing,
  }
}

export type NextStep =
  | { id: string; label: string; description: string; kind: 'essentials' }
  | { id: string; label: string; description: string; kind: 'tool'; toolId: string; href: string }
  | { id: string; label: string; description: string; kind: 'tab'; tab: 'documents' | 'completion' }

type HubLike = Pick<MatterHub, 'matter_type' | 'case_profile' | 'key_dates' | 'attached_tools'>

function stepDone(step: FileStep, hub: HubLike): boolean {
  if (!step.dateKey) return false
  const v = hub.key_dates?.[step.dateKey]
  return typeof v === 'string' && v.trim() !== ''
}

function attachedSteps(hub: HubLike): FileStep[] {
  const attached = new Set((hub.attached_tools ?? []).map((t) => t.tool_id))
  return conveyancingFileSteps.filter((s) => attached.has(s.toolId))
}

export function nextFileStep(matter: Pick<Matter, 'id' | 'client_name'>, hub: HubLike, clientName?: string | null): NextStep {
  const e = fileEssentials(matter, hub, clientName)
  if (!isCompletionMatterType(hub.matter_type)) {
    if (e.clientOk) {
      return { id: 'complete', label: 'Produce a letter or form', description: 'Use Produce below — tools stay available when you need them.', kind: 'tab', tab: 'documents' }
    }
    return { id: 'essentials', label: 'Add client name', description: 'Start with who this file is for.', kind: 'essentials' }
  }
  if (!e.complete) {
    return { id: 'essentials', label: 'Complete file essentials', description: `Still need: ${e.missing.join(', ')}.`, kind: 'essentials' }
  }
  const step = attachedSteps(hub).find((s) => !stepDone(s, hub))
  if (step) {
    return { id: step.id, label: step.label, description: step.hint, kind: 'tool', toolId: step.toolId, href: `${matterToolPath(matter.id, 'overview')}?tool=${step.toolId}` }
  }
  return { id: 'complete', label: 'Review completion', description: 'Closing checklist, packs, and final documents.', kind: 'tab', tab: 'completion' }
}

export function fileStepProgress(matter: Pick<Matter, 'client_name'>, hub: HubLike, clientName?: string | null): { done: number; total: number } {
  const e = fileEssentials(matter, hub, clientName)
  if (!isCompletionMatterType(hub.matter_type)) return { done: e.complete ? 1 : 0, total: 1 }
  const steps = attachedSteps(hub)
  return { done: (e.complete ? 1 : 0) + steps.filter((s) => stepDone(s, hub)).length, total: 1 + steps.length }
}

export function isStepDone(step: FileStep, hub: HubLike): boolean {
  return stepDone(step, hub)
}

export function attachedFileSteps(hub: HubLike): FileStep[] {
  return attachedSteps(hub)
}
