// The overview: the matter's heading, sample figures, the vendor liability
// notice, the view switch, imports from the rest of the matter, the mode, the
// checklist and statement cards, the warnings and the matter's details.
import { dateIE } from '../../lib/dates'
import { shownOrDash } from '../../lib/blankAsNull'
import { ContextImportCard } from '../../components/tool/ContextImportCard'
import { useMutation } from '@tanstack/react-query'
import { Link } from 'react-router-dom'
import { toast } from 'sonner'
import { Badge } from '../../components/ui/badge'
import { Button } from '../../components/ui/button'
import { outlineLinkClass } from '../../components/ui/buttonLink'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { errorText } from '../../lib/errorText'
import { sourceToolName } from '../../lib/sourceToolName'
import { useReadFailureToast } from '../../lib/useReadFailure'
import * as cs from './api'
import type { CsMode, MatterContextImport } from './api'
import { euroText, modeTexts } from './rules'
import { AmountField, ChecklistCard, ReadProblem, StatementSummaryCard, TextField, VendorLiabilityBox, WarningsList, tabHref, type CsTabProps } from './CsParts'
import { useCsContext } from './queries'
import { SwitchField } from '../../components/ui/switch'

export function OverviewTab(p: CsTabProps) {
  const { matterId, detail: d, edit } = p
  const sample = useMutation({
    mutationFn: async () => { await p.flush(); return cs.loadSampleData(matterId) },
    onSuccess: async (doc) => { await p.replaceDocument(doc); toast.success('Sample closing figures loaded') },
    onError: (err) => { toast.error(errorText(err, 'Failed to load sample data')) },
  })
  return (
    <div className="space-y-4">
      <div className="flex flex-col gap-3 md:flex-row md:items-start md:justify-between">
        <div>
          <h2 className="text-xl font-semibold">{p.matter?.title || 'Closing Statement'}</h2>
          <p className="text-sm text-muted-foreground">Reference: {shownOrDash(p.matter?.reference)} · Use when completion date and figures are firm</p>
        </div>
        <div className="flex flex-wrap gap-2">
          <Button variant="outline" disabled={sample.isPending} onClick={() => sample.mutate()}>{sample.isPending ? 'Loading…' : 'Load sample'}</Button>
          <Link className={outlineLinkClass} to={tabHref(matterId, 'statement')}>Open statement</Link>
          <Link className={outlineLinkClass} to={tabHref(matterId, 'export')}>Export</Link>
        </div>
      </div>
      <VendorLiabilityBox notice={d.meta.vendor_liable_notice} />
      <SwitchField id="cs-simple-view" label="Simple view (larger text, fewer fields)" checked={d.meta.simple_view}
        onChange={(v) => edit((x) => ({ ...x, meta: { ...x.meta, simple_view: v } }))} />
      <ContextImport {...p} />
      <Card>
        <CardHeader><CardTitle className="text-base">Calculation mode</CardTitle></CardHeader>
        <CardContent className="space-y-2 text-sm">
          <p className="text-muted-foreground">{modeTexts[d.mode]}</p>
          <div className="flex gap-2" role="group" aria-label="Calculation mode">
            {(['quick', 'full'] as CsMode[]).map((m) => (
              <Button key={m} variant={d.mode === m ? 'default' : 'outline'} aria-pressed={d.mode === m} onClick={() => edit((x) => ({ ...x, mode: m }))}>
                {m === 'quick' ? 'Quick' : 'Full'}
              </Button>
            ))}
          </div>
        </CardContent>
      </Card>
      <div className="grid gap-4 lg:grid-cols-2">
        {p.readProblems?.checklist ? <ReadProblem text={p.readProblems.checklist} /> : <ChecklistCard evaluation={p.evaluation} />}
        <StatementSummaryCard statement={d.statement} />
      </div>
      <ReadProblem text={p.readProblems?.warnings} />
      <WarningsList warnings={p.warnings} />
      <Card>
        <CardHeader><CardTitle className="text-base">Matter details</CardTitle></CardHeader>
        <CardContent className="grid gap-4 md:grid-cols-2">
          <TextField id="cs-completion-date" type="date" label="Completion date" note="Vendor liable up to the day before this date." value={d.meta.completion_date}
            onChange={(v) => edit((x) => ({ ...x, meta: { ...x.meta, completion_date: v } }))} />
          <AmountField id="cs-price" label="Purchase price (€)" blankWhenZero value={d.purchase.price}
            onChange={(v) => edit((x) => ({ ...x, purchase: { ...x.purchase, price: v } }))} />
          <AmountField id="cs-deposit" label="Deposit paid (€)" blankWhenZero value={d.purchase.deposit_paid}
            onChange={(v) => edit((x) => ({ ...x, purchase: { ...x.purchase, deposit_paid: v } }))} />
          <TextField id="cs-address" label="Property address" value={d.meta.property_address}
            onChange={(v) => edit((x) => ({ ...x, meta: { ...x.meta, property_address: v } }))} />
          <TextField id="cs-vendor" label="Vendor" value={d.parties.vendor}
            onChange={(v) => edit((x) => ({ ...x, parties: { ...x.parties, vendor: v } }))} />
          <TextField id="cs-purchaser" label="Purchaser" value={d.parties.purchaser}
            onChange={(v) => edit((x) => ({ ...x, parties: { ...x.parties, purchaser: v } }))} />
        </CardContent>
      </Card>
      {d.statement && (
        <div className="flex flex-wrap items-center gap-3">
          <Badge variant="secondary" className="text-sm">Balance due: {euroText(d.statement.balance_due)}</Badge>
          <Link className="text-sm text-primary hover:underline" to={tabHref(matterId, 'apportionments')}>Apportionments →</Link>
          <Link className="text-sm text-primary hover:underline" to={tabHref(matterId, 'what-if')}>What-if →</Link>
        </div>
      )}
    </div>
  )
}

function ContextImport(p: CsTabProps) {
  const { matterId } = p
  const context = useCsContext(matterId)
  // Until the other tools have answered, or when they could not be read,
  // there is nothing to say of what is linked: the failure is told instead.
  useReadFailureToast(context, 'Failed to load linked case data', 'reason')
  const apply = useMutation({
    mutationFn: async (c: MatterContextImport) => { await p.flush(); return cs.applyContext(matterId, c) },
    onSuccess: async (doc, c) => { await p.replaceDocument(doc); toast.success(`Imported from ${sourceToolName(c.source_tool)}`) },
    onError: (err) => { toast.error(errorText(err, 'Import failed')) },
  })
  const candidates = (context.data ?? []).filter((c) => c.source_tool !== 'core')
  return (
    <Card data-testid="cs-context">
      <CardHeader><CardTitle className="text-base">Import from linked tools</CardTitle></CardHeader>
      <CardContent className="space-y-3 text-sm">
        {!context.data ? null : !candidates.length ? (
          <p className="text-muted-foreground">No linked case data available. Import property, parties and figures from Case Hub, Contract for Sale or Stamp Duty when those tools are attached to this case.</p>
        ) : (
          <div className="grid gap-3 md:grid-cols-2">
            {candidates.map((c) => (
              <ContextImportCard key={c.source_tool} frame="box" testId="cs-context-source" sourceTool={c.source_tool} propertyAddress={c.property_address} reference={c.reference}
                lines={[
                  // An empty name is still a name the import writes into the statement.
                  c.vendor != null && ['Vendor', c.vendor],
                  c.purchaser != null && ['Purchaser', c.purchaser],
                  (c.purchase_price ?? 0) > 0 && ['Purchase price', euroText(c.purchase_price)],
                  (c.stamp_duty_amount ?? 0) > 0 && ['Stamp duty', euroText(c.stamp_duty_amount)],
                  !!c.completion_date && ['Completion', dateIE(c.completion_date)],
                  !!c.lender && ['Lender', c.lender],
                ]}
                button={{ size: 'sm', variant: 'outline' }} importing={apply.isPending} onImport={() => apply.mutate(c)} />
            ))}
          </div>
        )}
      </CardContent>
    </Card>
  )
}
