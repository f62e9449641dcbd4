// The billing workspace of a matter: its tabs with the save status, and the
// overview, settings and export tabs.
import { useState } from 'react'
import { Link } from 'react-router-dom'
import { toast } from 'sonner'
import { LegalDisclaimer, PageSkeleton } from '../../components/common'
import ExportPageLayout from '../../components/tool/ExportPageLayout'
import ToolWorkspaceFrame, { useToolSection } from '../../components/tool/ToolWorkspaceFrame'
import { Button } from '../../components/ui/button'
import { outlineLinkClass } from '../../components/ui/buttonLink'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { dateTimeIE } from '../../lib/dates'
import { reasonToast } from '../../lib/failToast'
import type { WorkspaceProps } from '../../lib/toolDefinition'
import { trbApi } from './api'
import { TOOL_ID, formatDate, formatMinutes, invoiceStatusLabel, modelLabel, money, trbDisclaimer, workspaceTabs, type WorkspaceTab } from './model'
import { TbProvider, useTb } from './TbContext'
import { DisbursementsTab, TimeEntriesTab, TimerTab } from './TimeTabs'
import { BillingTab, InvoicesTab } from './InvoiceTabs'
import ArchiveCard from './ArchiveCard'
import { GuideTab, ProfitabilityTab, ReportsTab } from './ReportTabs'
import { SettingsForm } from './SettingsPage'
import StaffRatesPanel from './StaffRatesPanel'
import TemplatesTab from './TemplatesTab'
import WipCard, { WipBadge } from './WipCard'
import { handOverExport, writtenText } from '../../lib/browserDownload'

const sections = workspaceTabs.map((t) => t.id) as WorkspaceTab[]

export default function TbWorkspace({ matterId }: WorkspaceProps) {
  return (
    <TbProvider matterId={matterId}>
      <Frame />
    </TbProvider>
  )
}

function Frame() {
  const { matterId, detail, loading, error, saveStatus } = useTb()
  const tab = useToolSection(matterId, sections)
  // An address naming no section shows the overview: its tab is the one lit.
  return (
    <ToolWorkspaceFrame matterId={matterId} toolId={TOOL_ID} tabs={[...workspaceTabs]} saveStatus={saveStatus} testId="trb-workspace" activeTab={tab}>
      {loading ? <PageSkeleton />
        : error ? <p role="alert" className="rounded-md border border-dashed p-6 text-sm text-destructive">{error}</p>
        : !detail ? <p className="text-sm text-muted-foreground">Matter not found.</p>
        : (
          <div className="space-y-4">
            {tab === 'timer' ? <TimerTab />
              : tab === 'time-entries' ? <TimeEntriesTab />
              : tab === 'billing' ? <BillingTab />
              : tab === 'disbursements' ? <DisbursementsTab />
              : tab === 'invoices' ? <InvoicesTab />
              : tab === 'staff-rates' ? <StaffRatesPanel />
              : tab === 'profitability' ? <ProfitabilityTab />
              : tab === 'reports' ? <ReportsTab />
              : tab === 'templates' ? <TemplatesTab />
              : tab === 'settings' ? <SettingsTab />
              : tab === 'guide' ? <GuideTab />
              : tab === 'archive' ? <ArchiveTab />
              : tab === 'export' ? <ExportTab />
              : <OverviewTab />}
          </div>
        )}
    </ToolWorkspaceFrame>
  )
}

function OverviewTab() {
  const { matterId, detail, matter, settings } = useTb()
  if (!detail) return null
  const unbilled = detail.time_entries.filter((e) => e.billable && !e.billed).length
  // The five latest: the list arrives latest day first (a date stored without
  // leading zeros on the day it names), equal days latest made first.
  const recent = detail.time_entries.slice(0, 5)
  return (
    <>
      <LegalDisclaimer text={trbDisclaimer(settings)} />
      <div className="flex flex-wrap items-end justify-between gap-2">
        <div>
          <h2 className="text-xl font-semibold">Billing overview</h2>
          <p className="text-sm text-muted-foreground">{matter?.client_name || 'Client'} · {modelLabel(detail.billing.billing_model)} billing</p>
          <div className="mt-1"><WipBadge wip={detail.wip} /></div>
        </div>
        <Link className={outlineLinkClass} to={`/matters/${matterId}/timer?tool=${TOOL_ID}`}>Start timer</Link>
      </div>
      <WipCard wip={detail.wip} />
      <div className="grid gap-3 sm:grid-cols-3">
        <Card><CardHeader><CardTitle className="text-base">Time entries</CardTitle></CardHeader><CardContent className="text-sm">{detail.time_entries.length} recorded, {unbilled} unbilled</CardContent></Card>
        <Card><CardHeader><CardTitle className="text-base">Disbursements</CardTitle></CardHeader><CardContent className="text-sm">{detail.disbursements.length} recorded</CardContent></Card>
        <Card><CardHeader><CardTitle className="text-base">Invoices</CardTitle></CardHeader><CardContent className="text-sm">{detail.invoices.length} raised · Billed YTD {money(detail.wip.billed_ytd_cents)}</CardContent></Card>
      </div>
      <Card>
        <CardHeader className="flex flex-row items-center justify-between gap-2">
          <CardTitle className="text-base">Recent time entries</CardTitle>
          <Link className="text-sm underline" to={`/matters/${matterId}/time-entries?tool=${TOOL_ID}`}>View all<span className="sr-only"> time entries</span></Link>
        </CardHeader>
        <CardContent>
          {recent.length === 0 ? <p className="text-sm text-muted-foreground">No time recorded yet.</p> : (
            <ul className="space-y-2 text-sm" data-testid="trb-recent-entries">
              {recent.map((e) => (
                <li key={e.id} className="flex flex-wrap justify-between gap-2 border-t pt-2">
                  <div><p className="font-medium">{e.description || 'No description'}</p><p className="text-muted-foreground">{formatDate(e.entry_date)} · {formatMinutes(e.duration_minutes)}</p></div>
                  <span>{money(e.amount_cents)}</span>
                </li>
              ))}
            </ul>
          )}
        </CardContent>
      </Card>
    </>
  )
}

function ExportTab() {
  const { matterId, detail, refreshAll } = useTb()
  const [busy, setBusy] = useState<string | null>(null)
  if (!detail) return null
  const run = async (key: string, done: (path: string) => string, work: () => Promise<{ path: string }>) => {
    setBusy(key)
    try {
      const r = await work()
      toast.success(done(r.path))
      await handOverExport(r.path)
      await refreshAll()
    } catch (err) {
      reasonToast('Export failed', err)
    } finally {
      setBusy(null)
    }
  }
  const none = detail.invoices.length === 0
  return (
    <ExportPageLayout>
      <div>
        <h2 className="text-xl font-semibold">Export invoices</h2>
        <p className="text-sm text-muted-foreground">Export each invoice as Word, PDF or Excel, or download a ZIP of all generated files.</p>
      </div>
      <Card>
        <CardHeader><CardTitle className="text-base">Invoices</CardTitle></CardHeader>
        <CardContent className="text-sm">
          {none ? <p className="text-muted-foreground">No invoices for this case yet. Use the Invoices tab to generate one.</p> : (
            <ul className="space-y-3" aria-label="Invoices to export">
              {detail.invoices.map((inv) => (
                <li key={inv.id} className="flex flex-wrap items-center justify-between gap-2 border-t pt-2">
                  <div>
                    <p className="font-medium">{inv.invoice_number} — {invoiceStatusLabel(inv.status)}</p>
                    <p className="text-muted-foreground">{dateTimeIE(inv.created_at)} · {money(inv.gross_cents)}</p>
                  </div>
                  <div className="flex gap-2">
                    {(['docx', 'pdf', 'xlsx'] as const).map((f) => (
                      <Button key={f} size="sm" variant="outline" disabled={busy?.startsWith(`${inv.id}-`) ?? false} aria-label={`Export ${inv.invoice_number} as ${f.toUpperCase()}`}
                        onClick={() => void run(`${inv.id}-${f}`, (p) => writtenText('Exported to ', p), () => trbApi.exportInvoice(inv.id, f))}>
                        {f.toUpperCase()}
                      </Button>
                    ))}
                  </div>
                </li>
              ))}
            </ul>
          )}
        </CardContent>
      </Card>
      <Card>
        <CardHeader><CardTitle className="text-base">Full package</CardTitle></CardHeader>
        <CardContent className="space-y-3 text-sm">
          <p className="text-muted-foreground">ZIP containing every generated invoice file for this case, plus a manifest.</p>
          <Button disabled={none || busy === 'bundle'} onClick={() => {
            if (none) { toast.error('Generate invoices first'); return }
            void run('bundle', (p) => writtenText('ZIP saved to ', p), () => trbApi.exportBundle(matterId))
          }}>
            {busy === 'bundle' ? 'Exporting…' : 'Export ZIP bundle'}
          </Button>
        </CardContent>
      </Card>
    </ExportPageLayout>
  )
}

function SettingsTab() {
  return (
    <div className="space-y-4" data-testid="trb-settings-tab">
      <h2 className="text-xl font-semibold">Time &amp; Billing settings</h2>
      <SettingsForm />
    </div>
  )
}

function ArchiveTab() {
  const { actor, isMaster } = useTb()
  return <ArchiveCard viewer={{ viewerProfileId: actor ?? '', viewerIsMaster: isMaster }} />
}
