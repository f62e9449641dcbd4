// Small pieces every register screen uses: the risk badge, the disclaimer
// (the tool's notice, or a text given), the tool's settings, links between
// its tabs, the detection run, a choice among the matter's defects and a
// scenario's recommended actions.
import { useQuery } from '@tanstack/react-query'
import { toast } from 'sonner'
import { LegalDisclaimer } from '../common'
import { Field, Select } from '../ui/input'
import type { DefectRegisterKit, RegisterTabProps } from './kit'
import { riskBadgeClass, riskLabel, riskOf } from './rules'
import type { DetectionResult, RegisterDefect, RiskLevel } from './types'
import { readEachOpening } from '../../lib/readOnOpening'

export function RiskBadge({ risk }: { risk: RiskLevel }) {
  return <span className={`inline-flex items-center rounded px-2 py-0.5 text-xs font-medium ${riskBadgeClass[riskOf(risk)]}`}>{riskLabel(risk)}</span>
}

/**
 * The kit's settings; `fresh`: read again each time the page opens (the
 * settings form); `enabled`: false where the caller already holds them.
 */
export function useRegisterSettings(kit: DefectRegisterKit, { fresh = false, enabled = true }: { fresh?: boolean; enabled?: boolean } = {}) {
  return useQuery({ queryKey: [`${kit.mark}-settings`], queryFn: kit.api.getSettings, enabled, ...(fresh ? readEachOpening : {}) })
}

/**
 * The tool's notice, as its hub and workspace carry it; the settings page
 * gives the disclaimer the firm wrote, which also heads its documents, and
 * a blank one there shows the tool's notice.
 */
export function Disclaimer({ kit, text }: { kit: DefectRegisterKit; text?: string | null }) {
  return <LegalDisclaimer text={text && text.trim() ? text : kit.defaultDisclaimer} />
}

/**
 * A scenario's recommended actions. Two defects of one title and risk give
 * the same line twice, so the lines go by place: keyed by their text, a
 * second run's list kept lines of the first.
 */
export function ActionList({ actions }: { actions: string[] }) {
  if (!actions.length) return null
  return <ul className="list-disc pl-5">{actions.map((a, i) => <li key={i}>{actionText(a)}</li>)}</ul>
}

// The run words each action with the risk's stored name ("[high]"), which
// the record keeps; beside the badge that says "High" the line says it too.
// Only the risk the run itself places before the closing words is read, so
// a title that holds brackets is shown as typed.
const actionRisk = /\[(low|medium|high|critical)\](: requires resolution)$/

/** A scenario's action as the screen words it: the risk by its label. */
export function actionText(action: string): string {
  return action.replace(actionRisk, (_, risk: string, rest: string) => `[${riskLabel(risk)}]${rest}`)
}

export function tabHref(kit: DefectRegisterKit, matterId: string, sub: string) {
  return `/matters/${matterId}/${sub}?tool=${kit.toolId}`
}

/** Runs detection, reads the record again and says what it found; a failure shows the action's own text. */
export async function runDetection(kit: DefectRegisterKit, { matterId, reload, saveWaitingEdit }: Pick<RegisterTabProps, 'matterId' | 'reload' | 'saveWaitingEdit'>, message: (r: DetectionResult) => string) {
  try {
    await saveWaitingEdit()
    const r = await kit.api.runDetection(matterId)
    await reload()
    toast.success(message(r))
  } catch (err) {
    kit.fail('Detection failed', err)
  }
}

export interface DefectChoiceProps {
  id: string
  label: string
  defects: readonly Pick<RegisterDefect, 'id' | 'title'>[]
  value: string
  onChange: (value: string) => void
  /** The option that names no defect, listed first: [value, label]. */
  none: [value: string, label: string]
  className?: string
}

/** A labelled choice among the matter's defects, each named by its title. */
export function DefectChoice({ id, label, defects, value, onChange, none, className }: DefectChoiceProps) {
  return (
    <Field id={id} label={label} className={className}>
      <Select id={id} value={value} onChange={(e) => onChange(e.target.value)}>
        <option value={none[0]}>{none[1]}</option>
        {defects.map((d) => <option key={d.id} value={d.id}>{d.title}</option>)}
      </Select>
    </Field>
  )
}
