// One ledger row as the firm ledger and a matter's ledger both show it: its
// status, type and description, where it belongs, the date and reference,
// the amount signed by its direction, and the balance after it.
import { Link } from 'react-router-dom'
import { Badge } from '../../components/ui/badge'
import type { Transaction } from './api'
import { TOOL_ID, irishDate, labelOf, money, statusOptions, typeOptions } from './model'

export interface LedgerListRow {
  transaction: Transaction
  balance_cents: number
  // The firm ledger names the matter; a matter's own ledger does not.
  matter?: { id: string | null; title: string; reference: string | null; client_name: string | null }
}

export function LedgerList({ rows, empty }: { rows: LedgerListRow[]; empty: string }) {
  if (rows.length === 0) return <p className="text-sm text-muted-foreground">{empty}</p>
  return (
    <ul className="divide-y rounded-md border">
      {rows.map(({ transaction: t, balance_cents, matter }) => (
        <li key={t.id} className="flex flex-wrap items-center justify-between gap-2 p-2 text-sm" data-testid="ca-ledger-row">
          <span>
            <span className="flex flex-wrap items-center gap-1">
              <Badge variant="outline">{t.source_type === 'suggested' ? 'Suggested' : labelOf(statusOptions, t.status)}</Badge>
              <span className="text-xs uppercase text-muted-foreground">{labelOf(typeOptions, t.transaction_type)}</span>
              <strong>{t.description || 'Untitled transaction'}</strong>
            </span>
            {matter && (
              <span className="block text-muted-foreground">{matter.title}{matter.reference ? ` (${matter.reference})` : ''}{matter.client_name ? ` · ${matter.client_name}` : ''}</span>
            )}
            <span className="block text-muted-foreground">{irishDate(t.transaction_date)}{t.reference ? ` · Ref ${t.reference}` : ''}</span>
          </span>
          <span className="text-right">
            <span className={`block font-medium ${t.direction === 'debit' ? 'text-red-800' : 'text-green-800'}`}>{t.direction === 'debit' ? '−' : '+'}{money(t.amount_cents)}</span>
            <span className="block text-muted-foreground">Balance {money(balance_cents)}</span>
            {matter?.id && <Link className="underline" to={`/matters/${matter.id}/overview?tool=${TOOL_ID}`} aria-label={`Open case ${matter.title}`}>Open case</Link>}
          </span>
        </li>
      ))}
    </ul>
  )
}
