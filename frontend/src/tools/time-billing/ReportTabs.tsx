// The matter workspace's reading tabs: the firm's profitability and its time
// and billing reports over a chosen period (run on request, for the profile
// that is signed in), and the guide to the tool.
import { useState } from 'react'
import { LegalDisclaimer } from '../../components/common'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '../../components/ui/card'
import { Field } from '../../components/ui/input'
import { DateInput } from '../../components/ui/dateInput'
import { TabBar } from '../../components/ui/tabs'
import { errorText } from '../../lib/errorText'
import { trbApi, type BillingReport, type ProfitabilityReport, type TimeReport } from './api'
import { todayIso } from '../../lib/dates'
import { formatMinutes, money, trbDisclaimer } from './model'
import { useTb } from './TbContext'

/**
 * A report run on request: its answer, whether it is running, and why it
 * failed. Both are shown only while the period on screen is the one the run
 * was for (each report gives its period back), so figures are never read
 * under dates changed since, nor when a run answers after its dates moved on.
 */
function useRun<T extends { period_from: string; period_to: string }>(from: string, to: string) {
  const [data, setData] = useState<T | null>(null)
  const [busy, setBusy] = useState(false)
  const [error, setError] = useState<{ from: string; to: string; text: string } | null>(null)
  const run = async (work: () => Promise<T>) => {
    setBusy(true)
    setError(null)
    try {
      setData(await work())
    } catch (err) {
      setData(null)
      setError({ from, to, text: errorText(err, 'The report could not be run') })
    } finally {
      setBusy(false)
    }
  }
  const current = data && data.period_from === from && data.period_to === to ? data : null
  const failed = error && error.from === from && error.to === to ? error.text : null
  return { data: current, busy, error: failed, run }
}

function Period({ idPrefix, from, to, onFrom, onTo }: { idPrefix: string; from: string; to: string; onFrom: (v: string) => void; onTo: (v: string) => void }) {
  return (
    <>
      <Field id={`${idPrefix}-from`} label="From"><DateInput id={`${idPrefix}-from`} value={from} onChange={(e) => onFrom(e.target.value)} /></Field>
      <Field id={`${idPrefix}-to`} label="To"><DateInput id={`${idPrefix}-to`} value={to} onChange={(e) => onTo(e.target.value)} /></Field>
    </>
  )
}

function Failure({ error }: { error: string | null }) {
  return error ? <p role="alert" className="text-sm text-destructive">{error}</p> : null
}

const percent = (p: number) => `${p.toFixed(1)}%`

export function ProfitabilityTab() {
  const { actor, isMaster } = useTb()
  const today = todayIso()
  const [from, setFrom] = useState(`${today.slice(0, 4)}-01-01`)
  const [to, setTo] = useState(today)
  const report = useRun<ProfitabilityReport>(from, to)
  const r = report.data
  return (
    <Card data-testid="trb-profitability">
      <CardHeader>
        <CardTitle>Profitability</CardTitle>
        <CardDescription>Compare billed fees, WIP and margin by matter for the selected period.</CardDescription>
      </CardHeader>
      <CardContent className="space-y-4 text-sm">
        <div className="flex flex-wrap items-end gap-3">
          <Period idPrefix="trb-profit" from={from} to={to} onFrom={setFrom} onTo={setTo} />
          <Button disabled={report.busy} onClick={() => void report.run(() => trbApi.getProfitabilityReport(from, to, { viewerProfileId: actor ?? '', viewerIsMaster: isMaster }))}>
            {report.busy ? 'Loading…' : 'Run report'}
          </Button>
        </div>
        <Failure error={report.error} />
        {r ? (
          <>
            <dl className="flex flex-wrap gap-6" data-testid="trb-profit-totals">
              <div><dt className="inline text-muted-foreground">Billed: </dt><dd className="inline font-medium">{money(r.total_fees_billed_cents)}</dd></div>
              <div><dt className="inline text-muted-foreground">WIP: </dt><dd className="inline font-medium">{money(r.total_wip_cents)}</dd></div>
              <div><dt className="inline text-muted-foreground">Margin: </dt><dd className="inline font-medium">{money(r.total_margin_cents)}</dd></div>
            </dl>
            {r.rows.length === 0 ? <p className="text-muted-foreground">Nothing billed in this period.</p> : (
              <>
              {/* A phone has no room for five columns: each matter reads its margin on one line. */}
              <ul className="space-y-1 sm:hidden" data-testid="trb-profit-rows">
                {r.rows.map((row) => (
                  <li key={row.matter_id} className="border-t pt-1">
                    <span className="font-medium">{row.matter_title}</span>
                    <span className="block text-muted-foreground">Margin {money(row.margin_cents)} ({percent(row.margin_percent)})</span>
                  </li>
                ))}
              </ul>
              <table className="hidden w-full sm:table" data-testid="trb-profit-table">
                <thead><tr className="text-left"><th>Matter</th><th>Billed</th><th>WIP</th><th>Margin</th><th>%</th></tr></thead>
                <tbody>{r.rows.map((row) => (
                  <tr key={row.matter_id} className="border-t">
                    <td>{row.matter_title}</td><td>{money(row.fees_billed_cents)}</td><td>{money(row.fees_wip_cents)}</td>
                    <td>{money(row.margin_cents)}</td><td>{percent(row.margin_percent)}</td>
                  </tr>
                ))}</tbody>
              </table>
              </>
            )}
          </>
        ) : null}
      </CardContent>
    </Card>
  )
}

export function ReportsTab() {
  const { actor, isMaster } = useTb()
  const viewer = { viewerProfileId: actor ?? '', viewerIsMaster: isMaster }
  const today = todayIso()
  const [from, setFrom] = useState(`${today.slice(0, 7)}-01`)
  const [to, setTo] = useState(today)
  const [view, setView] = useState<'time' | 'billing'>('time')
  const time = useRun<TimeReport>(from, to)
  const billing = useRun<BillingReport>(from, to)
  return (
    <Card data-testid="trb-reports-tab">
      <CardHeader>
        <CardTitle>Reports</CardTitle>
        <CardDescription>Time utilisation and billing summaries for the firm.</CardDescription>
      </CardHeader>
      <CardContent className="space-y-4 text-sm">
        <div className="flex flex-wrap items-end gap-3">
          <Period idPrefix="trb-reports" from={from} to={to} onFrom={setFrom} onTo={setTo} />
        </div>
        <TabBar idPrefix="trb-report-view" label="Report" active={view} onSelect={setView}
          items={[{ id: 'time', label: 'Time utilisation' }, { id: 'billing', label: 'Billing summary' }]} />
        {view === 'time' ? (
          <section className="space-y-3" aria-label="Time utilisation">
            <Button disabled={time.busy} onClick={() => void time.run(() => trbApi.getTimeReport(from, to, viewer))}>{time.busy ? 'Loading…' : 'Run time report'}</Button>
            <Failure error={time.error} />
            {time.data ? (
              <>
                <h3 className="font-medium">Total billable {formatMinutes(time.data.total_billable_minutes)} · {money(time.data.total_amount_cents)}</h3>
                {time.data.rows.length === 0 ? <p className="text-muted-foreground">No time recorded in this period.</p> : (
                  <ul className="space-y-1" aria-label="Time by fee earner">
                    {time.data.rows.map((row) => (
                      <li key={row.staff_id} className="flex justify-between gap-2 border-t pt-1"><span>{row.staff_name}</span><span>{formatMinutes(row.billable_minutes)} · {money(row.amount_cents)}</span></li>
                    ))}
                  </ul>
                )}
              </>
            ) : null}
          </section>
        ) : (
          <section className="space-y-3" aria-label="Billing summary">
            <Button disabled={billing.busy} onClick={() => void billing.run(() => trbApi.getBillingReport(from, to, viewer))}>{billing.busy ? 'Loading…' : 'Run billing report'}</Button>
            <Failure error={billing.error} />
            {billing.data ? (
              <>
                <h3 className="font-medium">Gross {money(billing.data.total_gross_cents)} · Outstanding {money(billing.data.total_outstanding_cents)}</h3>
                {billing.data.rows.length === 0 ? <p className="text-muted-foreground">No invoices issued in this period.</p> : (
                  <ul className="space-y-1" aria-label="Gross by matter">
                    {billing.data.rows.map((row) => (
                      <li key={row.matter_id} className="flex justify-between gap-2 border-t pt-1"><span>{row.matter_title}</span><span>{money(row.gross_cents)}</span></li>
                    ))}
                  </ul>
                )}
              </>
            ) : null}
          </section>
        )}
      </CardContent>
    </Card>
  )
}

const guideSteps = [
  { title: '1. Set up staff & rates', text: 'Add fee earners and hourly rates in Staff & Rates. Firm-wide rules override defaults by matter type.' },
  { title: '2. Record time', text: 'Use the Timer tab for live recording, or add manual entries on the Time tab. Auto-log can capture activity from other tools.' },
  { title: '3. Add disbursements', text: 'Record out-of-pocket costs on the Disbursements tab. Link to client account transactions where applicable.' },
  { title: '4. Build invoices', text: 'Select unbilled entries, preview the narrative, and generate invoices. Export Word, PDF or Excel from the Export tab.' },
  { title: '5. Monitor WIP', text: 'The overview and firm hub show work in progress. Matters over your WIP threshold are flagged for billing review.' },
] as const

export function GuideTab() {
  const { settings } = useTb()
  return (
    <div className="space-y-4" data-testid="trb-guide">
      <LegalDisclaimer text={trbDisclaimer(settings)} />
      <div>
        <h2 className="text-xl font-semibold">How to use Time Recording &amp; Billing</h2>
        <p className="text-sm text-muted-foreground">A practical workflow for Irish solicitor practices.</p>
      </div>
      <div className="grid gap-3 sm:grid-cols-2">
        {guideSteps.map((s) => (
          <Card key={s.title}>
            <CardHeader><CardTitle className="text-base">{s.title}</CardTitle></CardHeader>
            <CardContent className="text-sm">{s.text}</CardContent>
          </Card>
        ))}
      </div>
    </div>
  )
}
