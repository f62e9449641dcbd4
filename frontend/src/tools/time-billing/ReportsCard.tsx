// The firm's reports over a period: time per fee earner, invoices issued per
// matter with what is outstanding, and the margin on the fees billed.
import { useState, type ReactNode } from 'react'
import { useQuery, type UseQueryResult } from '@tanstack/react-query'
import type { Viewer } from '../../api/session'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { Field } from '../../components/ui/input'
import { DateInput } from '../../components/ui/dateInput'
import { errorText } from '../../lib/errorText'
import { trbApi } from './api'
import { todayIso } from '../../lib/dates'
import { countIE } from '../../lib/plural'
import { formatMinutes, money } from './model'

/**
 * One report's section body: its rows once read, its "none" line only for a
 * period read and found empty. A report still being read, or refused, is no
 * empty period: it says so, with the reason, in its own section.
 */
function ReportBody<T extends { rows: unknown[] }>({ query, what, none, children }: { query: UseQueryResult<T>; what: string; none: string; children: (report: T) => ReactNode }) {
  if (query.isError) return <p role="alert" className="text-destructive">{what} could not be read: {errorText(query.error, 'no reason was given')}</p>
  if (!query.data) return <p className="text-muted-foreground">Loading…</p>
  return query.data.rows.length ? children(query.data) : <p className="text-muted-foreground">{none}</p>
}

export default function ReportsCard({ viewer }: { viewer: Viewer }) {
  const today = todayIso()
  const [from, setFrom] = useState(`${today.slice(0, 4)}-01-01`)
  const [to, setTo] = useState(today)
  const key = [from, to, viewer.viewerProfileId, viewer.viewerIsMaster]
  const time = useQuery({ queryKey: ['time-billing-time-report', ...key], queryFn: () => trbApi.getTimeReport(from, to, viewer) })
  const billing = useQuery({ queryKey: ['time-billing-billing-report', ...key], queryFn: () => trbApi.getBillingReport(from, to, viewer) })
  const profit = useQuery({ queryKey: ['time-billing-profitability', ...key], queryFn: () => trbApi.getProfitabilityReport(from, to, viewer) })
  return (
    <Card data-testid="trb-reports">
      <CardHeader><CardTitle>Reports</CardTitle></CardHeader>
      <CardContent className="space-y-4 text-sm">
        <div className="flex flex-wrap gap-3">
          <Field id="trb-report-from" label="From"><DateInput id="trb-report-from" value={from} onChange={(e) => setFrom(e.target.value)} /></Field>
          <Field id="trb-report-to" label="To"><DateInput id="trb-report-to" value={to} onChange={(e) => setTo(e.target.value)} /></Field>
        </div>
        <section aria-labelledby="trb-report-time">
          <h3 id="trb-report-time" className="font-medium">Time by fee earner</h3>
          <ReportBody query={time} what="The time report" none="No time recorded in this period.">{(report) => (
            <table className="w-full">
              <thead><tr className="text-left"><th>Fee earner</th><th>Billable</th><th>Non-billable</th><th>Total</th><th>Billed</th></tr></thead>
              <tbody>{report.rows.map((r) => (
                <tr key={r.staff_id} className="border-t"><td>{r.staff_name}</td><td>{formatMinutes(r.billable_minutes)}</td><td>{formatMinutes(r.non_billable_minutes)}</td><td>{formatMinutes(r.total_minutes)}</td><td>{money(r.amount_cents)}</td></tr>
              ))}</tbody>
            </table>
          )}</ReportBody>
        </section>
        <section aria-labelledby="trb-report-billing">
          <h3 id="trb-report-billing" className="font-medium">Invoices issued</h3>
          <ReportBody query={billing} what="The billing report" none="No invoices issued in this period.">{(report) => (
            <table className="w-full">
              <thead><tr className="text-left"><th>Matter</th><th>Invoices</th><th>Fees</th><th>VAT</th><th>Gross</th><th>Outstanding</th></tr></thead>
              <tbody>{report.rows.map((r) => (
                <tr key={r.matter_id} className="border-t"><td>{r.matter_title}</td><td>{countIE(r.invoices_issued)}</td><td>{money(r.fees_cents)}</td><td>{money(r.vat_cents)}</td><td>{money(r.gross_cents)}</td><td>{money(r.outstanding_cents)}</td></tr>
              ))}</tbody>
            </table>
          )}</ReportBody>
        </section>
        <section aria-labelledby="trb-report-profit">
          <h3 id="trb-report-profit" className="font-medium">Profitability</h3>
          <ReportBody query={profit} what="The profitability report" none="Nothing billed in this period.">{(report) => (
            <table className="w-full">
              <thead><tr className="text-left"><th>Matter</th><th>Fees billed</th><th>Cost of time</th><th>Margin</th><th>Unbilled time</th></tr></thead>
              <tbody>{report.rows.map((r) => (
                <tr key={r.matter_id} className="border-t"><td>{r.matter_title}</td><td>{money(r.fees_billed_cents)}</td><td>{money(r.cost_cents)}</td><td>{money(r.margin_cents)} ({r.margin_percent.toFixed(1)}%)</td><td>{money(r.fees_wip_cents)}</td></tr>
              ))}</tbody>
            </table>
          )}</ReportBody>
        </section>
      </CardContent>
    </Card>
  )
}
