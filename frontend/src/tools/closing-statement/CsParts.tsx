// Pieces every tab of the closing statement shares: labelled fields that keep
// the money rules, the vendor liability box, the checklist card, the
// statement summary card and the warnings list.
import { AlertTriangle, CheckCircle2, Circle, Info, MinusCircle, XCircle } from 'lucide-react'
import type { ReactNode } from 'react'
import { Badge } from '../../components/ui/badge'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { Input, Label } from '../../components/ui/input'
import { DateInput } from '../../components/ui/dateInput'
import { NumberField } from '../../components/ui/numberField'
import { cn } from '../../lib/cn'
import type { Matter } from '../../api/matters'
import type { ChecklistEvaluation, CsDetail, CsWarning, StatementSnapshot } from './api'
import { amountShown, creditText, euroText, optionalAmount, requiredAmount, textOrNull } from './rules'

/** What every section of the workspace receives. */
export interface CsTabProps {
  matterId: string
  /** The statement as typed, with the calculation of exactly those figures. */
  detail: CsDetail
  edit: (update: (d: CsDetail) => CsDetail) => void
  /** Saves a waiting edit first. */
  flush: () => Promise<unknown>
  warnings: CsWarning[] | null
  evaluation: ChecklistEvaluation | null
  /** Why the checklist or the warnings could not be read, when they could not. */
  readProblems?: { checklist: string | null; warnings: string | null }
  matter: Matter | null
  replaceDocument: (d: CsDetail) => Promise<void>
}

export function tabHref(matterId: string, section: string): string {
  return `/matters/${matterId}/${section}?tool=closing-statement`
}

export function Field({ id, label, note, children }: { id: string; label: string; note?: string; children: ReactNode }) {
  return (
    <div className="space-y-1.5">
      <Label htmlFor={id}>{label}</Label>
      {children}
      {note && <p className="text-xs text-muted-foreground">{note}</p>}
    </div>
  )
}

/** A text or date field; an emptied field is null unless `keepEmpty`. */
export function TextField({ id, label, value, onChange, type = 'text', note, placeholder, keepEmpty }: {
  id: string; label: string; value: string | null | undefined; onChange: (v: string | null) => void
  type?: 'text' | 'date'; note?: string; placeholder?: string; keepEmpty?: boolean
}) {
  return (
    <Field id={id} label={label} note={note}>
      {type === 'date' ? (
        <DateInput id={id} value={value ?? ''} onChange={(e) => onChange(keepEmpty ? e.target.value : textOrNull(e.target.value))} />
      ) : (
        <Input id={id} type={type} value={value ?? ''} placeholder={placeholder} onChange={(e) => onChange(keepEmpty ? e.target.value : textOrNull(e.target.value))} />
      )}
    </Field>
  )
}

// The money fields keep the text as typed ("100.0" on the way to "100.05"):
// shown from the stored figure at each key, the 0 would be lost.

/** A required money field: emptied or unreadable is 0. */
export function AmountField({ id, label, value, onChange, blankWhenZero, step = '0.01', note }: {
  id: string; label: string; value: number; onChange: (v: number) => void; blankWhenZero?: boolean; step?: string; note?: ReactNode
}) {
  return (
    <div className="space-y-1.5">
      <Label htmlFor={id}>{label}</Label>
      <NumberField id={id} min={0} step={step} inputMode="decimal" value={value} display={(v) => amountShown(v, blankWhenZero)}
        onText={(text) => {
          const v = requiredAmount(text)
          onChange(v)
          return v
        }} />
      {note && <div className="text-xs text-muted-foreground">{note}</div>}
    </div>
  )
}

/** An optional money field: emptied is null. */
export function OptionalAmountField({ id, label, value, onChange, note }: {
  id: string; label: string; value: number | null | undefined; onChange: (v: number | null) => void; note?: ReactNode
}) {
  return (
    <div className="space-y-1.5">
      <Label htmlFor={id}>{label}</Label>
      <NumberField id={id} min={0} step="0.01" inputMode="decimal" value={value} display={amountShown}
        onText={(text) => {
          const v = optionalAmount(text)
          onChange(v)
          return v
        }} />
      {note && <div className="text-xs text-muted-foreground">{note}</div>}
    </div>
  )
}

export function VendorLiabilityBox({ notice }: { notice: string }) {
  return (
    <div role="note" className="rounded-md border border-amber-300 bg-amber-50 p-3 text-sm text-amber-900 dark:bg-amber-950 dark:text-amber-100">
      <p className="font-medium">Vendor liability — day before completion</p>
      <p>{notice}</p>
    </div>
  )
}

export function ChecklistCard({ evaluation }: { evaluation: ChecklistEvaluation | null | undefined }) {
  if (!evaluation) return null
  const done = evaluation.items.filter((i) => i.status === 'complete' || i.status === 'overridden' || i.status === 'na').length
  return (
    <Card data-testid="cs-checklist">
      <CardHeader className="flex flex-row items-center justify-between gap-2">
        <CardTitle className="text-base">Pre-export checklist</CardTitle>
        <Badge variant={evaluation.can_export ? 'secondary' : 'destructive'}>{done}/{evaluation.items.length}</Badge>
      </CardHeader>
      <CardContent className="space-y-2 text-sm">
        <ul className="space-y-1">
          {/* The user's own items need not have distinct keys: each goes by its place. */}
          {evaluation.items.map((i, k) => (
            <li key={`${k}:${i.key}`} className="flex items-start gap-2">
              {i.status === 'complete' || i.status === 'overridden' ? <CheckCircle2 aria-label="done" className="mt-0.5 size-4 text-green-600" />
                : i.status === 'na' ? <MinusCircle aria-label="not applicable" className="mt-0.5 size-4 text-muted-foreground" />
                : <Circle aria-label="pending" className="mt-0.5 size-4 text-muted-foreground" />}
              <span>{i.label}{i.notes && <span className="block text-xs text-muted-foreground">{i.notes}</span>}</span>
            </li>
          ))}
        </ul>
        {evaluation.blockers.length > 0 && (
          <div className="rounded-md border border-amber-300 bg-amber-50 p-3 text-amber-900 dark:bg-amber-950 dark:text-amber-100">
            <p className="font-medium">Export blockers</p>
            <ul className="list-disc pl-5">{evaluation.blockers.map((b, k) => <li key={k}>{b}</li>)}</ul>
          </div>
        )}
      </CardContent>
    </Card>
  )
}

export function StatementSummaryCard({ statement }: { statement: StatementSnapshot | null }) {
  return (
    <Card data-testid="cs-statement-summary">
      <CardHeader><CardTitle className="text-base">Closing statement summary</CardTitle></CardHeader>
      <CardContent className="space-y-3 text-sm">
        {!statement ? (
          <p className="text-muted-foreground">Enter purchase price, completion date and apportionments to generate the closing statement.</p>
        ) : (
          <>
            <table className="w-full">
              <tbody>
                {statement.lines.map((l, k) => (
                  <tr key={k} className={cn('border-b last:border-b-0', l.kind === 'balance_due' && 'bg-muted font-semibold', l.kind === 'subtotal' && 'text-muted-foreground')}>
                    <td className="py-1 pr-2">{l.label}</td>
                    <td className={cn('py-1 text-right whitespace-nowrap tabular-nums', l.is_credit && 'text-green-700')}>{l.is_credit ? creditText(l.amount) : euroText(l.amount)}</td>
                  </tr>
                ))}
              </tbody>
            </table>
            <div className="rounded-md border bg-primary/5 p-3">
              <p className="text-xs text-muted-foreground">Balance due on completion</p>
              <p data-testid="cs-balance-due" className="text-2xl font-semibold tabular-nums">{euroText(statement.balance_due)}</p>
            </div>
            <p className="text-xs text-muted-foreground">{statement.vendor_liable_notice} · Rules {statement.rules_version} · Figures rounded to 2 decimal places.</p>
          </>
        )}
      </CardContent>
    </Card>
  )
}

const severityStyle = {
  red: { box: 'border-red-300 bg-red-50 text-red-900 dark:bg-red-950 dark:text-red-100', Icon: XCircle },
  amber: { box: 'border-amber-300 bg-amber-50 text-amber-900 dark:bg-amber-950 dark:text-amber-100', Icon: AlertTriangle },
  info: { box: 'border-sky-300 bg-sky-50 text-sky-900 dark:bg-sky-950 dark:text-sky-100', Icon: Info },
} as const

/**
 * A read of the checklist or the warnings that failed, said where its card
 * would be: it repeats after every save, so a toast each time would be noise,
 * and no card at all would pass for nothing outstanding.
 */
export function ReadProblem({ text }: { text: string | null | undefined }) {
  if (!text) return null
  return <p role="alert" className="rounded-md border border-destructive/40 p-3 text-sm text-destructive">{text}</p>
}

export function WarningsList({ warnings }: { warnings: CsWarning[] | null | undefined }) {
  const shown = (warnings ?? []).filter((w) => w.code !== 'disclaimer')
  if (!shown.length) return null
  return (
    <ul data-testid="cs-warnings" className="space-y-2">
      {shown.map((w, k) => {
        const { box, Icon } = severityStyle[w.severity] ?? severityStyle.info
        return (
          <li key={k} className={cn('flex gap-2 rounded-md border p-3 text-sm', box)}>
            <Icon aria-hidden="true" className="mt-0.5 size-4 shrink-0" />
            <div><p className="font-medium">{w.message}</p><p className="text-xs">{w.plain_language}</p></div>
          </li>
        )
      })}
    </ul>
  )
}
