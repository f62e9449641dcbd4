// The declarations workspace of one matter: overview (suggestions and recent
// declarations), generate (from a template or a custom blank, with a live
// preview), templates, guide, archive, export and history. The workspace
// never changes the matter's detail, so opening it writes nothing.
import { useCallback, useState } from 'react'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { Link } from 'react-router-dom'
import { toast } from 'sonner'
import { handOverExport, writtenText } from '../../lib/browserDownload'
import { PageSkeleton } from '../../components/common'
import ArchiveExcerpt from '../../components/tool/documents/ArchiveExcerpt'
import ExportPageLayout from '../../components/tool/ExportPageLayout'
import ToolWorkspaceFrame, { useToolSection } from '../../components/tool/ToolWorkspaceFrame'
import type { ToolTab } from '../../components/tool/toolPage'
import { Badge } from '../../components/ui/badge'
import { Button } from '../../components/ui/button'
import { outlineLinkClass } from '../../components/ui/buttonLink'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { failToast, fixedWords } from '../../lib/failToast'
import { readEachOpening, readSinceOpening } from '../../lib/readOnOpening'
import { useListRead } from '../../lib/useListRead'
import { ReadFailedLine } from '../../components/StatusReadFailed'
import type { WorkspaceProps } from '../../lib/toolDefinition'
import { sdaApi, type AuditEntry, type GeneratedDeclaration, type SdaMatterDetail } from './api'
import ExecutionForm from './ExecutionForm'
import GenerateTab from './GenerateTab'
import { DeclarationExports, DisclaimerBanner } from './parts'
import { actionText, categoryLabel, dateTimeText, declarationWords, normaliseDetail, TOOL_ID, workspaceTabLabels, workspaceTabs } from './rules'
import { GuideTab, TemplatesTab } from './TemplateTabs'

const tabs: ToolTab[] = workspaceTabs.map((id) => ({ id, label: workspaceTabLabels[id] }))

export function tabHref(matterId: string, tab: string, template?: string) {
  const q = new URLSearchParams({ tool: TOOL_ID })
  if (template) q.set('template', template)
  return `/matters/${matterId}/${tab}?${q.toString()}`
}

export default function SdaWorkspace({ matterId }: WorkspaceProps) {
  const tab = useToolSection(matterId, workspaceTabs)
  const queryClient = useQueryClient()
  const key = ['sda-detail', matterId]
  // Read each time the workspace opens, and shown only once so read: a copy
  // kept from an earlier visit would list what the matter had then.
  // An answer of no detail is a matter not found, not a detail to complete.
  const stored = useQuery<SdaMatterDetail | null>({ queryKey: key, queryFn: async () => { const d = await sdaApi.getDetail(matterId); return d ? normaliseDetail(d) : null }, retry: false, ...readEachOpening })
  const refresh = useCallback(() => { void queryClient.invalidateQueries({ queryKey: ['sda-detail', matterId] }) }, [queryClient, matterId])
  const detail = readSinceOpening(stored)

  return (
    <ToolWorkspaceFrame matterId={matterId} toolId={TOOL_ID} tabs={tabs} testId="sda-workspace" activeTab={tab}>
      {stored.isLoading || (!stored.error && !stored.isFetchedAfterMount) ? (
        <PageSkeleton />
      ) : stored.error ? (
        // A refusal from the back end reads "Failed to load"; an error the page
        // raised itself (an answer that did not read) says its own message.
        <p role="alert" className="text-sm text-destructive">{fixedWords('Failed to load', stored.error)}</p>
      ) : !detail ? (
        <p className="text-sm">Matter not found.</p>
      ) : tab === 'generate' ? (
        <GenerateTab matterId={matterId} onGenerated={refresh} />
      ) : tab === 'templates' ? (
        <TemplatesTab matterId={matterId} />
      ) : tab === 'guide' ? (
        <GuideTab matterId={matterId} />
      ) : tab === 'archive' ? (
        <ArchiveTab detail={detail} />
      ) : tab === 'export' ? (
        <ExportTab matterId={matterId} />
      ) : tab === 'history' ? (
        <HistoryTab matterId={matterId} />
      ) : (
        <OverviewTab matterId={matterId} detail={detail} />
      )}
    </ToolWorkspaceFrame>
  )
}

function OverviewTab({ matterId, detail }: { matterId: string; detail: SdaMatterDetail }) {
  return (
    <div className="space-y-4" data-testid="sda-overview">
      <DisclaimerBanner />
      {detail.suggestions.length > 0 && (
        <Card>
          <CardHeader><CardTitle>Suggested declarations</CardTitle></CardHeader>
          <CardContent className="space-y-2">
            {detail.suggestions.map((s) => (
              <div key={s.template_id} className="flex items-center justify-between gap-3 rounded-md border p-3" data-testid="sda-suggestion">
                <div>
                  <p className="font-medium">{s.title}</p>
                  <p className="text-sm text-muted-foreground">{s.reason}</p>
                </div>
                <div className="flex items-center gap-2">
                  <Badge variant="secondary">{categoryLabel(s.category)}</Badge>
                  <Link className={outlineLinkClass} to={tabHref(matterId, 'generate', s.template_id)} aria-label={`Use ${s.title}`}>Use</Link>
                </div>
              </div>
            ))}
          </CardContent>
        </Card>
      )}
      <Card>
        <CardHeader><CardTitle>Recent declarations</CardTitle></CardHeader>
        <CardContent className="space-y-2">
          {detail.recent_declarations.length === 0 ? (
            <p className="text-sm text-muted-foreground">No declarations generated yet.</p>
          ) : (
            detail.recent_declarations.map((g) => (
              <div key={g.id} className="space-y-2 rounded-md border p-3">
                <div className="flex items-center justify-between gap-2">
                  <p className="font-medium">{g.title}</p>
                  <span className="text-sm text-muted-foreground">{dateTimeText(g.created_at)}</span>
                </div>
                <ExecutionForm declarationId={g.id} compact />
                <DeclarationExports declaration={g} compact />
              </div>
            ))
          )}
          <Link className={outlineLinkClass} to={tabHref(matterId, 'generate')}>Generate declaration</Link>
        </CardContent>
      </Card>
    </div>
  )
}

function ArchiveTab({ detail }: { detail: SdaMatterDetail }) {
  return (
    <Card data-testid="sda-archive">
      <CardHeader><CardTitle>Matter declaration archive</CardTitle></CardHeader>
      <CardContent className="space-y-4">
        {detail.recent_declarations.length === 0 ? (
          <p className="text-sm text-muted-foreground">No declarations generated yet.</p>
        ) : (
          detail.recent_declarations.map((g) => (
            <div key={g.id} className="space-y-3 rounded-md border p-3">
              <div className="flex items-center justify-between gap-2">
                <p className="font-medium">{g.title}</p>
                <span className="text-sm text-muted-foreground">{dateTimeText(g.created_at)}</span>
              </div>
              <ExecutionForm declarationId={g.id} />
              <DeclarationExports declaration={g} />
              <ArchiveExcerpt text={g.merged_text} title={g.title} />
            </div>
          ))
        )}
      </CardContent>
    </Card>
  )
}

export function ExportTab({ matterId }: { matterId: string }) {
  const read = useListRead<GeneratedDeclaration>(() => sdaApi.listGenerated(matterId), matterId, 'Failed to load declarations')
  const list = read.failure ? [] : read.list
  const [busy, setBusy] = useState(false)
  async function bundle() {
    if (!list?.length) return
    setBusy(true)
    try {
      const r = await sdaApi.exportBundle(list[0].matter_id)
      toast.success(writtenText('ZIP saved to ', r.path))
      await handOverExport(r.path)
    } catch (err) {
      failToast('Export failed', err, declarationWords.failWording)
    } finally {
      setBusy(false)
    }
  }
  return (
    <ExportPageLayout>
      <div className="space-y-4" data-testid="sda-export">
        <div>
          <h2 className="text-lg font-semibold">Export declarations</h2>
          <p className="text-sm text-muted-foreground">Export each declaration as Word or PDF separately, or download a ZIP of all generated files.</p>
        </div>
        {read.failure ? (
          <ReadFailedLine what="The generated declarations" error={read.failure.error} retrying={false} onRetry={read.retry} testId="sda-export-read-failed" />
        ) : list === null ? (
          <p className="text-sm text-muted-foreground">Loading exports…</p>
        ) : list.length === 0 ? (
          <Card><CardContent className="p-4 text-sm">No declarations generated for this case yet. Use the Generate tab first.</CardContent></Card>
        ) : (
          list.map((g) => (
            <Card key={g.id}>
              <CardHeader>
                <CardTitle>{g.title}</CardTitle>
                <p className="text-sm text-muted-foreground">{dateTimeText(g.created_at)}</p>
              </CardHeader>
              <CardContent><DeclarationExports declaration={g} /></CardContent>
            </Card>
          ))
        )}
        <Button type="button" onClick={bundle} disabled={busy || !list?.length}>{busy ? 'Building ZIP…' : 'Download ZIP bundle'}</Button>
      </div>
    </ExportPageLayout>
  )
}

export function HistoryTab({ matterId }: { matterId: string }) {
  const read = useListRead<AuditEntry>(() => sdaApi.listAuditLog(matterId), matterId, 'Failed to load audit trail')
  const entries = read.list
  return (
    <Card data-testid="sda-history">
      <CardHeader><CardTitle>Audit trail</CardTitle></CardHeader>
      <CardContent>
        {read.failure ? (
          <ReadFailedLine what="The audit trail" error={read.failure.error} retrying={false} onRetry={read.retry} testId="sda-audit-read-failed" />
        ) : entries === null ? null : entries.length === 0 ? (
          <p className="text-sm text-muted-foreground">No audit entries yet.</p>
        ) : (
          <ul className="space-y-1 text-sm">
            {entries.map((e) => <li key={e.id}>{actionText(e.action)} — {dateTimeText(e.created_at)}</li>)}
          </ul>
        )}
      </CardContent>
    </Card>
  )
}
