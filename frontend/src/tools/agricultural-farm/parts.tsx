// Small pieces the farm screens share.
import { useQuery } from '@tanstack/react-query'
import { toast } from 'sonner'
import { LegalDisclaimer } from '../../components/common'
import { failToast } from '../../lib/failToast'
import { aftApi, type DetectionResult, type RiskLevel } from './api'
import { DEFAULT_DISCLAIMER, riskBadgeClass, riskLabel, riskOf } from './rules'

export function RiskBadge({ risk }: { risk: RiskLevel }) {
  return <span className={`inline-flex items-center rounded px-2 py-0.5 text-xs font-medium ${riskBadgeClass[riskOf(risk)]}`}>{riskLabel(risk)}</span>
}

export function useAftSettings() {
  return useQuery({ queryKey: ['aft-settings'], queryFn: aftApi.getSettings })
}

export function Disclaimer() {
  const text = useAftSettings().data?.disclaimer_text
  return <LegalDisclaimer text={text && text.trim() ? text : DEFAULT_DISCLAIMER} />
}

export function tabHref(matterId: string, sub: string) {
  return `/matters/${matterId}/${sub}?tool=agricultural-farm`
}

/** Runs detection, reads the record again and says what it found; a failure shows the action's own text. */
export async function runDetection(matterId: string, reload: () => Promise<void>, message: (r: DetectionResult) => string) {
  try {
    const r = await aftApi.runDetection(matterId)
    await reload()
    toast.success(message(r))
  } catch (err) {
    failToast('Detection failed', err)
  }
}
