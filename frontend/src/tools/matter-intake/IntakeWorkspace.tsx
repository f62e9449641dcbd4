// A finalised matter's intake inside the matter hub: the intake's facts
// (a few of them editable, saved after a pause in typing), the documents'
// preview, their export and labelled snapshots of the intake.
import { dateIE } from '../../lib/dates'
import { useCallback, useEffect } from 'react'
import { useQuery } from '@tanstack/react-query'
import { Link } from 'react-router-dom'
import { toast } from 'sonner'
import { PageSkeleton } from '../../components/common'
import { VersionHistory, type VersionCommands } from '../../components/tool/documents'
import ExportPageLayout from '../../components/tool/ExportPageLayout'
import { useExportRunner } from '../../components/tool/toolActions'
import ToolWorkspaceFrame, { useToolSection } from '../../components/tool/ToolWorkspaceFrame'
import { useStoredDocument } from '../../components/tool/useToolDocument'
import type { ToolTab } from '../../components/tool/toolPage'
import { Badge } from '../../components/ui/badge'
import { Button } from '../../components/ui/button'
import { outlineLinkClass } from '../../components/ui/buttonLink'
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '../../components/ui/card'
import { Label, Select, Textarea } from '../../components/ui/input'
import { errorText } from '../../lib/errorText'
import { useMatter } from '../../lib/matterQueries'
import type { WorkspaceProps } from '../../lib/toolDefinition'
import { reportSaveFailure } from '../../lib/useAutosave'
import { getToolData } from '../../api/toolData'
import * as intake from './api'
import type { AmlItemStatus, IntakeDetail, IntakeEvaluation } from './api'
import { RiskAssessment, RiskCard } from './IntakeParts'
import { intakeKeys, useRiskAssessment } from './queries'
import { amlStatuses, cddPathwayText, clientTypeLabel, conflictStatusLabel, conflictStatusVariant, euroText, intakeExportTypes, intakeWorkspaceTabs, type IntakeExportType } from './rules'
import { shownOrDash as dash } from '../../lib/blankAsNull'

const TOOL_ID = 'matter-intake'
const tabLabels: Record<(typeof intakeWorkspaceTabs)[number], string> = { overview: 'Overview', preview: 'Preview', export: 'Export', history: 'History' }
const tabs: ToolTab[] = intakeWorkspaceTabs.map((id) => ({ id, label: tabLabels[id] }))
const NO_INTAKE = 'Matter intake data not found. This case may not have been opened through intake.'

export default function IntakeWorkspace({ matterId }: WorkspaceProps) {
  const tab = useToolSection(matterId, intakeWorkspaceTabs)
  const detailKey = intakeKeys.detail(matterId)
  // The stored intake, read again each time the workspace opens (a sample
  // loaded from the hub, the hub's finalise or a sync pull may have replaced
  // it since), so an edit is never saved over a newer intake. Every saved
  // intake leaves its copy among the matter's tool documents, so a matter
  // without one has no intake yet (null), and is not asked for it.
  const readStored = useCallback(async () => ((await getToolData(matterId, TOOL_ID)) ? intake.getDetail(matterId) : null), [matterId])
  const { value: detail, status, loadError: readError, absent, edit, replace, saveWaitingEdit } = useStoredDocument<IntakeDetail>({
    queryKey: detailKey,
    read: readStored,
    save: intake.saveDetail,
    delayMs: 800,
    onError: reportSaveFailure,
  })
  const matter = useMatter(matterId).data
  const { query: evaluationQuery, failure: evaluationFailure, evaluation } = useRiskAssessment(detail)

  const loadError = readError ? errorText(readError, 'Failed to load intake') : null
  return (
    <ToolWorkspaceFrame matterId={matterId} toolId={TOOL_ID} tabs={tabs} saveStatus={status} testId="intake-workspace" activeTab={tab}>
      {loadError || absent ? (
        absent || /not.?found/i.test(loadError ?? '') ? (
          <div role="alert" className="grid justify-items-start gap-3 rounded-md border border-dashed p-6 text-sm" data-testid="intake-none">
            <p>{NO_INTAKE}</p>
            <Link to="/tools/matter-intake" className={outlineLinkClass}>Start an intake</Link>
          </div>
        ) : <p role="alert" className="rounded-md border border-dashed p-6 text-sm">{loadError}</p>
      ) : !detail ? (
        <PageSkeleton />
      ) : tab === 'preview' ? (
        <PreviewTab matterId={matterId} saveWaitingEdit={saveWaitingEdit} />
      ) : tab === 'export' ? (
        <ExportTab matterId={matterId} />
      ) : tab === 'history' ? (
        <HistoryTab matterId={matterId} onRestored={replace} saveWaitingEdit={saveWaitingEdit} />
      ) : (
        <OverviewTab matterId={matterId} detail={detail} evaluation={evaluation} title={matter?.title} reference={matter?.reference} edit={edit}
          evaluationFailure={evaluationFailure} reevaluating={evaluationQuery.isFetching} reevaluate={() => void evaluationQuery.refetch()} />
      )}
    </ToolWorkspaceFrame>
  )
}

function tabHref(matterId: string, sub: string) {
  return `/matters/${matterId}/${sub}?tool=${TOOL_ID}`
}

function Row({ label, value }: { label: string; value: string }) {
  return <p><span className="text-muted-foreground">{label}</span> {value}</p>
}

export function OverviewTab({ matterId, detail, evaluation, title, reference, edit, evaluationFailure = null, reevaluating = false, reevaluate = () => {} }: {
  matterId: string; detail: IntakeDetail; evaluation: IntakeEvaluation | null; title?: string; reference?: string | null
  edit: (update: (d: IntakeDetail) => IntakeDetail) => void
  evaluationFailure?: unknown; reevaluating?: boolean; reevaluate?: () => void
}) {
  const client = detail.clients[0]
  // By place, as the wizard sets them: a stored checklist may name one key
  // twice, and each item keeps its own status.
  const setAml = (index: number, value: AmlItemStatus) =>
    edit((d) => ({ ...d, aml: { ...d.aml, items: d.aml.items.map((i, j) => (j === index ? { ...i, status: value } : i)) } }))
  return (
    <div className="space-y-4">
      <div className="flex flex-col gap-3 md:flex-row md:items-start md:justify-between">
        <div>
          <h2 className="text-xl font-semibold">{title || 'Matter Intake'}</h2>
          <p className="flex flex-wrap items-center gap-2 text-sm text-muted-foreground">
            <span>Reference: {dash(reference)}</span><span aria-hidden="true">·</span><span>Template: {dash(detail.matter_scope.category_label)}</span>
            {detail.meta.vulnerable_client && <Badge variant="secondary">Vulnerable client</Badge>}
          </p>
        </div>
        <div className="flex gap-2">
          <Link className={outlineLinkClass} to={tabHref(matterId, 'preview')}>Preview documents</Link>
          <Link className={outlineLinkClass} to={tabHref(matterId, 'export')}>Export</Link>
        </div>
      </div>
      <RiskAssessment evaluation={evaluation} failure={evaluationFailure} retrying={reevaluating} retry={reevaluate} />
      <div className="grid gap-4 md:grid-cols-2">
        <Card data-testid="intake-overview-client">
          <CardHeader><CardTitle className="text-base">Client</CardTitle></CardHeader>
          <CardContent className="space-y-1 text-sm">
            <Row label="Name:" value={dash(client?.display_name)} />
            <Row label="Email:" value={dash(client?.email)} />
            <Row label="Phone:" value={dash(client?.phone)} />
            <Row label="Type:" value={clientTypeLabel(client?.client_type)} />
          </CardContent>
        </Card>
        <Card data-testid="intake-overview-scope">
          <CardHeader><CardTitle className="text-base">Matter scope</CardTitle></CardHeader>
          <CardContent className="space-y-1 text-sm">
            <Row label="Description:" value={dash(detail.matter_scope.description)} />
            <Row label="Urgency:" value={dash(detail.matter_scope.urgency)} />
            {detail.property && <Row label="Property:" value={dash(detail.property.address)} />}
          </CardContent>
        </Card>
        <Card>
          <CardHeader><CardTitle className="text-base">Conflicts &amp; AML</CardTitle></CardHeader>
          <CardContent className="space-y-2 text-sm">
            <p><span className="text-muted-foreground">Conflict status:</span> <Badge variant={conflictStatusVariant(detail.conflicts.status)} data-testid="intake-overview-conflict">{conflictStatusLabel(detail.conflicts.status)}</Badge></p>
            <Row label="CDD pathway:" value={cddPathwayText(detail.aml.cdd_pathway, evaluation?.cdd_recommendation)} />
            {detail.aml.items.map((item, i) => (
              <div key={`${i}-${item.key}`} className="grid gap-1 sm:grid-cols-2 sm:items-center" data-testid="intake-overview-aml-item">
                <Label htmlFor={`ws-aml-${i}`}>{item.label}</Label>
                <Select id={`ws-aml-${i}`} value={item.status} onChange={(e) => setAml(i, e.target.value as AmlItemStatus)}>
                  {amlStatuses.map(([v, l]) => <option key={v} value={v}>{l}</option>)}
                </Select>
              </div>
            ))}
          </CardContent>
        </Card>
        <Card>
          <CardHeader><CardTitle className="text-base">Fees &amp; dates</CardTitle></CardHeader>
          <CardContent className="space-y-1 text-sm">
            <Row label="Fee estimate:" value={euroText(detail.fees.fee_estimate_eur)} />
            <Row label="Instruction date:" value={dateIE(detail.dates.instruction_date)} />
            <Row label="Target completion:" value={dateIE(detail.dates.completion)} />
          </CardContent>
        </Card>
      </div>
      <Card>
        <CardHeader><CardTitle className="text-base"><Label htmlFor="ws-intake-notes">Internal notes</Label></CardTitle></CardHeader>
        <CardContent>
          <Textarea id="ws-intake-notes" rows={5} value={detail.notes} placeholder="Post-intake notes and follow-up items" onChange={(e) => { const notes = e.target.value; edit((d) => ({ ...d, notes })) }} />
        </CardContent>
      </Card>
    </div>
  )
}

function PreviewTab({ matterId, saveWaitingEdit }: { matterId: string; saveWaitingEdit: () => Promise<void> }) {
  // The preview is made from the stored intake: an edit made on the overview
  // just before is stored first, so the risk shown is the intake's as edited.
  const preview = useQuery({
    queryKey: intakeKeys.preview(matterId),
    queryFn: async () => { await saveWaitingEdit(); return intake.getPreviewHtml({ matterId }) },
    retry: false, refetchOnMount: 'always',
  })
  useEffect(() => {
    if (preview.error) toast.error(errorText(preview.error, 'No preview available'))
  }, [preview.error, preview.errorUpdatedAt])
  const loading = preview.isFetching
  const { refetch } = preview
  const refresh = () => void refetch()
  return (
    <div className="space-y-4">
      <div className="flex items-start justify-between gap-3">
        <div>
          <h2 className="text-xl font-semibold">Document preview</h2>
          <p className="text-sm text-muted-foreground">Live preview of engagement letter, terms of business and client information sheet</p>
        </div>
        <Button variant="outline" disabled={loading} onClick={refresh}>Refresh</Button>
      </div>
      {preview.data && !preview.isError ? (
        <>
          <RiskCard evaluation={preview.data.evaluation} />
          <iframe title="Intake document preview" sandbox="" srcDoc={preview.data.html} className="h-[70vh] w-full rounded-md border bg-white" />
        </>
      ) : (
        <p className="text-sm text-muted-foreground">{loading ? 'Loading preview…' : 'No preview available'}</p>
      )}
    </div>
  )
}

function ExportTab({ matterId }: { matterId: string }) {
  const { busy, run } = useExportRunner()
  const tile = (t: IntakeExportType) => (
    <div key={t.type} data-testid="intake-export-tile" className="flex items-center justify-between gap-2 rounded-md border p-3">
      <div><p className="font-medium">{t.label}</p><p className="text-xs uppercase text-muted-foreground">{t.format}</p></div>
      <Button size="sm" variant="outline" disabled={busy(t.type)} aria-label={`Export ${t.label} ${t.format.toUpperCase()}`}
        onClick={() => void run(t.type, () => intake.exportDocument({ matterId }, t.type), 'Exported to ')}>
        {busy(t.type) ? 'Exporting…' : 'Export'}
      </Button>
    </div>
  )
  return (
    <ExportPageLayout>
      <div>
        <h2 className="text-xl font-semibold">Generate &amp; Export</h2>
        <p className="text-sm text-muted-foreground">Export engagement letters, terms, client sheets and full ZIP bundle</p>
      </div>
      <div className="grid gap-4 md:grid-cols-2">
        <Card><CardHeader><CardTitle className="text-base">Engagement &amp; terms</CardTitle></CardHeader><CardContent className="space-y-2">{intakeExportTypes.slice(0, 4).map(tile)}</CardContent></Card>
        <Card><CardHeader><CardTitle className="text-base">Client &amp; checklist</CardTitle></CardHeader><CardContent className="space-y-2">{intakeExportTypes.slice(4).map(tile)}</CardContent></Card>
      </div>
      <Card>
        <CardHeader><CardTitle className="text-base">Full document bundle (ZIP)</CardTitle><CardDescription>All intake documents plus export manifest.</CardDescription></CardHeader>
        <CardContent>
          <Button disabled={busy('zip')} onClick={() => void run('zip', () => intake.exportZip({ matterId }), 'Exported bundle to ')}>{busy('zip') ? 'Exporting…' : 'Export ZIP'}</Button>
        </CardContent>
      </Card>
    </ExportPageLayout>
  )
}

/** The intake's version commands, which name the matter (or a draft) in an owner object. */
const intakeVersions: VersionCommands<IntakeDetail> = {
  listVersions: (matterId) => intake.listVersions({ matterId }),
  saveVersion: (matterId, label) => intake.saveVersion(label, { matterId }),
  restoreVersion: intake.restoreVersion,
}

// A refused save or restore is told in the back end's own words, the tab's
// text only when it gives none, as every other intake screen tells a failure.
function HistoryTab({ matterId, onRestored, saveWaitingEdit }: { matterId: string; onRestored: (d: IntakeDetail) => void; saveWaitingEdit: () => Promise<void> }) {
  return (
    <VersionHistory<IntakeDetail> matterId={matterId} versions={intakeVersions} queryKey={[...intakeKeys.versions(matterId)]} onRestored={onRestored} saveWaitingEdit={saveWaitingEdit}
      setup={{ description: 'Save and restore version snapshots of intake data', placeholder: 'e.g. Before AML review', testId: 'intake-version', failWording: 'reason' }} />
  )
}
