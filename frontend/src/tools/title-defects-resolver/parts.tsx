// Small pieces the title defects screens share.
import { toast } from 'sonner'
import { LegalDisclaimer } from '../../components/common'
import { errorText } from '../../lib/errorText'
import type { RiskLevel } from './api'
import { DEFAULT_DISCLAIMER, riskBadgeClass, riskLabel } from './rules'

export function RiskBadge({ risk }: { risk: RiskLevel }) {
  return <span className={`inline-flex items-center rounded px-2 py-0.5 text-xs font-medium ${riskBadgeClass[risk]}`}>{riskLabel(risk)}</span>
}

export function Disclaimer({ text }: { text?: string | null }) {
  return <LegalDisclaimer text={text && text.trim() ? text : DEFAULT_DISCLAIMER} />
}

/** A failure toast with the back end's own text, or the fixed one. */
export function failToast(err: unknown, fallback: string) {
  toast.error(errorText(err, fallback))
}

export function tabHref(matterId: string, sub: string, extra = '') {
  return `/matters/${matterId}/${sub}?tool=title-defects-resolver${extra}`
}
