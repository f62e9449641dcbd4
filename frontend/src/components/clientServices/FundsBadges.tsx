// The money position of a matter as short badges: what the closing statement
// still asks for, what has cleared into the client account, and the shortfall
// or the search fees still due. Shown under the client account balance and in
// the matter's "Share & payments" section.
import { useEffect, useState } from 'react'
import { paymentRequestBalanceSummary, type PaymentBalanceSummary } from '../../api/clientServices'
import { formatCents } from '../../lib/money'
import { Badge } from '../ui/badge'

export function FundsBadges({ matterId, caBalanceCents, showConveyancing }: { matterId: string; caBalanceCents?: number; showConveyancing: boolean }) {
  const [s, setS] = useState<PaymentBalanceSummary | null>(null)
  useEffect(() => {
    let live = true
    paymentRequestBalanceSummary(matterId).then((r) => live && setS(r), () => live && setS(null))
    return () => {
      live = false
    }
  }, [matterId, caBalanceCents])
  if (!s) return null
  const badges: { label: string; variant: 'outline' | 'secondary' | 'destructive' }[] = []
  if (showConveyancing && (s.cs_balance_due_cents ?? 0) > 0) badges.push({ label: `CS due: ${formatCents(s.cs_balance_due_cents!)}`, variant: 'outline' })
  if (s.ca_cleared_credits_cents > 0) badges.push({ label: `CA cleared: ${formatCents(s.ca_cleared_credits_cents)}`, variant: 'secondary' })
  if (showConveyancing && (s.outstanding_completion_cents ?? 0) > 0) badges.push({ label: `Shortfall: ${formatCents(s.outstanding_completion_cents!)}`, variant: 'destructive' })
  else if (s.search_money_due_cents > 0) badges.push({ label: `Search fees due: ${formatCents(s.search_money_due_cents)}`, variant: 'outline' })
  if (badges.length === 0) return null
  return (
    <div className="flex flex-wrap gap-2" data-testid="funds-badges">
      {badges.map((b) => <Badge key={b.label} variant={b.variant}>{b.label}</Badge>)}
    </div>
  )
}

