// One ledger row as the firm ledger and a matter's ledger both show it: its
// status, type and description, where it belongs, the date and reference,
// the amount signed by its direction, and the balance after it. A matter's
// plain list of entries shows the same rows without the balance, each row a
// button that opens the entry; the entry open in the editor stands out.
import type { ReactNode } from 'react'
import { Link } from 'react-router-dom'
import { Badge } from '../../components/ui/badge'
import type { Transaction } from './api'
import { TOOL_ID, irishDate, labelOf, money, statusOptions, typeOptions } from './model'
import { blankAsNull } from '../../lib/blankAsNull'

export interface LedgerListRow {
  transaction: Transaction
  // The running balance after the row; the plain list of entries has none.
  balance_cents?: number
  // The firm ledger names the matter; a matter's own ledger does not.
  matter?: { id: string | null; title: string; reference: string | null; client_name: string | null }
}

function RowText({ row: { transaction: t, balance_cents, matter } }: { row: LedgerListRow }) {
  return (
    <>
      <span>
        <span className="flex flex-wrap items-center gap-1">
          <Badge variant="outline">{t.source_type === 'suggested' ? 'Suggested' : labelOf(statusOptions, t.status)}</Badge>
          <span className="text-xs uppercase text-muted-foreground">{labelOf(typeOptions, t.transaction_type)}</span>
          <strong>{t.description || 'Untitled transaction'}</strong>
        </span>
        {matter && (
          <span className="block text-muted-foreground">{matter.title}{blankAsNull(matter.reference) ? ` (${matter.reference})` : ''}{matter.client_name ? ` · ${matter.client_name}` : ''}</span>
        )}
        <span className="block text-muted-foreground">{irishDate(t.transaction_date)}{blankAsNull(t.reference) ? ` · Ref ${t.reference}` : ''}</span>
      </span>
      <span className="text-right">
        <span className={`block font-medium ${t.direction === 'debit' ? 'text-red-800' : 'text-green-800'}`}>{t.direction === 'debit' ? '−' : '+'}{money(t.amount_cents)}</span>
        {balance_cents !== undefined && <span className="block text-muted-foreground">Balance {money(balance_cents)}</span>}
        {matter?.id && <Link className="underline" to={`/matters/${matter.id}/overview?tool=${TOOL_ID}`} aria-label={`Open case ${matter.title}`}>Open case</Link>}
      </span>
    </>
  )
}

export function LedgerList({ rows, empty, onSelect, selectedId }: { rows: LedgerListRow[]; empty: string; onSelect?: (t: Transaction) => void; selectedId?: string | null }) {
  if (rows.length === 0) return <p className="text-sm text-muted-foreground">{empty}</p>
  const rowClass = 'flex w-full flex-wrap items-center justify-between gap-2 p-2 text-left text-sm'
  const item = (row: LedgerListRow): ReactNode => onSelect
    ? (
      <button type="button" aria-pressed={row.transaction.id === selectedId}
        className={`${rowClass} ${row.transaction.id === selectedId ? 'bg-accent' : ''} hover:bg-accent focus-visible:outline focus-visible:outline-2`} onClick={() => onSelect(row.transaction)}>
        <RowText row={row} />
      </button>
    )
    : <div className={rowClass}><RowText row={row} /></div>
  return (
    <ul className="divide-y rounded-md border">
      {rows.map((row) => <li key={row.transaction.id} data-testid="ca-ledger-row">{item(row)}</li>)}
    </ul>
  )
}
