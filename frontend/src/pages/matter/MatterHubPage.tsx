import { Suspense, useCallback, useEffect, useRef, useState } from 'react'
import { useSearchParams } from 'react-router-dom'
import { toast } from 'sonner'
import { ClipboardCheck } from 'lucide-react'
import { attachMatterTool, mattersApi, type MatterFile, type MatterHub, type MatterStatus } from '../../api/matters'
import { Badge, Skeleton } from '../../components/ui/badge'
import { Button } from '../../components/ui/button'
import { Label, Select } from '../../components/ui/input'
import { TabBar } from '../../components/ui/tabs'
import { errorText } from '../../lib/errorText'
import { failToast } from '../../lib/failToast'
import { identityUpdate, isCompletionMatterType, refreshedDrafts, matterStageLabels, matterStatusLabels, matterTypeLabels } from '../../lib/matters'
import { useMatterFiles, useMatterHub, useRefreshMatter } from '../../lib/matterQueries'
import { isToolEnabled, toolLabel, toolRegistry, useIsMobile } from '../../lib/tools'
import { useAppSettings } from '../../providers/SettingsProvider'
import { useProfile } from '../../providers/ProfileProvider'
import { DatesTab, DetailsTab } from './DetailsTabs'
import { MatterFilePanel } from './MatterFilePanel'
import type { HubEditing, IdentityDrafts, SaveOutcome } from './hubEditing'
import { ClientServicesPanel } from './ClientServicesPanel'
import { useHubCopy, useHubSaves } from './useHubSaves'
import { LinkedCasesPanel, ToolsTab } from './HubPanels'
import { useMatterContext } from './MatterPage'
import { CompletionDashboard } from './completion/CompletionDashboard'
import { HubDriftPanel, MatterAutofillPanel, MirrorDriftPanel } from './overview/SharedFactsPanels'
import { DocumentsTab } from './documents/DocumentRoom'
import { FormsTab } from './forms/OfficialFormsPanel'
import { handOverExport, writtenText } from '../../lib/browserDownload'
import { dateTimeIE } from '../../lib/dates'

export const hubTabs = ['overview', 'completion', 'tools', 'details', 'dates', 'documents', 'forms', 'links'] as const
export type HubTab = (typeof hubTabs)[number]

export function visibleHubTabs(matterType: string, companionMode: boolean): HubTab[] {
  if (companionMode) return ['overview', 'dates']
  return isCompletionMatterType(matterType) ? [...hubTabs] : hubTabs.filter((t) => t !== 'completion')
}

/**
 * The tab a link opens: the one it names when this matter shows it, else the
 * File tab (a link made for a purchase's completion tab, opened on another
 * case or on a phone, lands on the file rather than on nothing).
 */
export function openHubTab(requested: string | null, tabs: readonly HubTab[]): HubTab {
  return tabs.find((t) => t === requested) ?? 'overview'
}

const noFiles: MatterFile[] = []

// The activity log keeps the tool's id in its words ("Tool attached: time-billing");
// the page names the tool as everywhere else.
const activityText = (summary: string) => summary.replace(/^(Tool (?:attached|detached): )(\S+)$/, (_, head: string, id: string) => head + toolLabel(id))

/**
 * The profiles the owner list offers: the solicitors, and first the matter's
 * own owner when that is not one of them (a file the master opened), so the
 * list always shows who owns the file rather than falling on another name.
 */
export function ownerChoices(hub: Pick<MatterHub, 'profile_id' | 'profile_display_name'>, solicitors: ReadonlyArray<{ id: string; display_name: string }>) {
  const own = hub.profile_id
  if (!own || solicitors.some((p) => p.id === own)) return [...solicitors]
  return [{ id: own, display_name: hub.profile_display_name || own }, ...solicitors]
}

const tabLabels: Record<HubTab, string> = { overview: 'File', completion: 'Completion', tools: 'Tools', details: 'More details', dates: 'Dates', documents: 'Documents', forms: 'Forms', links: 'Links' }

export function MatterHubPage() {
  const { matter, loading, error } = useMatterContext()
  const { session, solicitorProfiles } = useProfile()
  const { settings } = useAppSettings()
  const companionMode = useIsMobile()
  const refreshMatter = useRefreshMatter()
  const [params, setParams] = useSearchParams()
  const [drafts, setDrafts] = useState<IdentityDrafts>({ title: '', reference: '', clientName: '' })
  const draftsRef = useRef(drafts)
  draftsRef.current = drafts

  const matterId = matter?.id
  const hubQuery = useMatterHub(matterId)
  const filesQuery = useMatterFiles(matterId)
  const files = filesQuery.data ?? noFiles
  // A failed re-read keeps the hub on screen and says so in a toast; a failed
  // first read has nothing to keep, and says so in the page itself.
  const hubHeld = !!hubQuery.data
  useEffect(() => {
    if (hubQuery.error && hubHeld) failToast('Failed to load case hub', hubQuery.error)
  }, [hubQuery.error, hubQuery.errorUpdatedAt, hubHeld])

  // The hub on screen: the stored one with the fields edited but not yet
  // saved laid over it.
  const { hub, hubRef, unsaved, editHub } = useHubCopy(matterId, hubQuery.data)

  // Drafts the user has not touched follow the stored values; a draft being
  // typed while another field saves is kept.
  const shownMatter = useRef<typeof matter>(null)
  useEffect(() => {
    if (!matter) return
    const previous = shownMatter.current
    shownMatter.current = matter
    setDrafts((d) => refreshedDrafts(d, previous, matter))
  }, [matter])

  const { saveMatter, saving } = useHubSaves(settings, hubRef, unsaved)

  const identityInFlight = useRef<string | null>(null)
  const saveIdentity = useCallback(async (): Promise<SaveOutcome> => {
    if (!matter) return { ok: true }
    const d = draftsRef.current
    if (!d.title.trim()) {
      toast.error('Case name is required')
      setDrafts({ ...d, title: matter.title })
      return { ok: false, error: 'Case name is required' }
    }
    const patch = identityUpdate(matter, d)
    // Nothing changed: a blur alone does not need a round trip. Moving from
    // one identity field to the next while the first save is still on its
    // way would send the same change twice.
    if (!patch) return { ok: true }
    const key = JSON.stringify(patch)
    if (identityInFlight.current === key) return { ok: true }
    identityInFlight.current = key
    try {
      return await saveMatter(patch)
    } finally {
      identityInFlight.current = null
    }
  }, [matter, saveMatter])

  const changeTools = useCallback(
    async (change: () => Promise<unknown>, done: string, failed: string) => {
      if (!matter) return
      try {
        await change()
        await refreshMatter(matter.id)
        toast.success(done)
      } catch (err) {
        failToast(failed, err)
      }
    },
    [matter, refreshMatter],
  )
  const attachTool = (toolId: string) => changeTools(() => attachMatterTool(matter!.id, toolId), 'Tool added', 'Failed to add tool')
  const loadHub = useCallback(async () => {
    if (matterId) await refreshMatter(matterId)
  }, [matterId, refreshMatter])

  // A case that could not be read has no hub to wait for: its error shows at once.
  if (error) return <p role="alert" className="text-destructive">{error}</p>
  if (loading || (hubQuery.isPending && !hub)) return <Skeleton className="h-96 w-full" />
  // The case was read but its hub was not: that is no missing file.
  if (matter && !hub && hubQuery.error) {
    return (
      <div role="alert" className="space-y-2 text-destructive" data-testid="hub-unread">
        <p>The case hub could not be read: {errorText(hubQuery.error, 'no reason given')}</p>
        <Button variant="outline" size="sm" onClick={() => void hubQuery.refetch()}>Try again</Button>
      </div>
    )
  }
  if (!matter || !hub) return <p className="text-muted-foreground">Client file not found.</p>

  const tabs = visibleHubTabs(hub.matter_type, companionMode)
  const tab = openHubTab(params.get('tab'), tabs)
  const setTab = (t: string) => {
    const next = new URLSearchParams(params)
    next.set('tab', t)
    next.delete('documentsTab')
    setParams(next, { replace: true })
  }
  const editing: HubEditing = { saveMatter, saveIdentity, drafts, setDrafts, setHub: editHub, saving }
  const toolOnMatter = (toolId: string) =>
    isToolEnabled(settings, toolId) && (matter.attached_tool_ids.includes(toolId) || matter.primary_tool_id === toolId || hub.attached_tools.some((t) => t.tool_id === toolId))

  return (
    <div>
      <TabBar
        label="Case sections"
        idPrefix="hub-tab"
        panelIdPrefix="hub-panel"
        oneRow
        className="mb-4"
        active={tab}
        onSelect={setTab}
        items={tabs.map((t) => ({
          id: t,
          label: (
            <>
              {t === 'completion' && <ClipboardCheck aria-hidden="true" data-testid="completion-tab-icon" className="size-4" />}
              {tabLabels[t]}
              {t === 'tools' && hub.attached_tools.length > 0 && <span className="rounded-full bg-muted px-1.5 text-xs">{hub.attached_tools.length}</span>}
              {t === 'documents' && files.length > 0 && <span className="rounded-full bg-muted px-1.5 text-xs">{files.length}</span>}
            </>
          ),
        }))}
      />
      {/* Keyed by the case the hub holds: what a tab keeps as typed (the
          internal notes, a link form's chosen case, a field's failure) is that
          case's, and another case read before shows without waiting, so it
          would otherwise meet the first case's and save it as its own. */}
      <div key={hub.matter_id} role="tabpanel" id={`hub-panel-${tab}`} aria-labelledby={`hub-tab-${tab}`} className="space-y-6">
        {tab === 'overview' && (
          <>
            <div className="flex flex-wrap items-end gap-2">
              {companionMode ? (
                <Badge>{matterStatusLabels[matter.status] ?? matter.status}</Badge>
              ) : (
                <div>
                  <Label htmlFor="hub-status" className="sr-only">Status</Label>
                  <Select id="hub-status" className="w-36" value={matter.status} onChange={(e) => void saveMatter({ id: matter.id, status: e.target.value as MatterStatus })}>
                    {Object.entries(matterStatusLabels).map(([v, l]) => <option key={v} value={v}>{l}</option>)}
                  </Select>
                </div>
              )}
              <Badge variant="outline">{matterStageLabels[hub.stage] ?? hub.stage}</Badge>
              <Badge variant="secondary">{matterTypeLabels[hub.matter_type] ?? hub.matter_type}</Badge>
              {!companionMode && session?.isMaster && solicitorProfiles.length > 0 ? (
                <div>
                  <Label htmlFor="hub-owner" className="sr-only">Owner</Label>
                  <Select id="hub-owner" className="w-44" value={hub.profile_id ?? ''} onChange={(e) => void saveMatter({ id: matter.id, profile_id: e.target.value })}>
                    <option value="" disabled>Owner</option>
                    {ownerChoices(hub, solicitorProfiles).map((p) => <option key={p.id} value={p.id}>{p.display_name}</option>)}
                  </Select>
                </div>
              ) : (
                hub.profile_display_name && <Badge variant="outline">{hub.profile_display_name}</Badge>
              )}
              {!companionMode && (
                <Button variant="outline" size="sm" onClick={() => mattersApi.exportMatterHandoff(matter.id).then(async (p) => { toast.success(writtenText('Handoff bundle saved to ', p)); await handOverExport(p) }).catch((err) => failToast('Handoff export failed', err))}>
                  Export handoff
                </Button>
              )}
            </div>
            {companionMode ? (
              <p className="text-sm text-muted-foreground">Read-only companion view — edit client files on desktop and pull updates in Settings → Sync.</p>
            ) : (
              <MatterFilePanel matter={matter} hub={hub} editing={editing} onGoTab={setTab} hasLetters={toolOnMatter('letters-notices')} forceEssentialsOpen={params.get('setup') === '1'} />
            )}
            {!companionMode && isCompletionMatterType(hub.matter_type) && <ClientServicesPanel matterId={matter.id} profileId={session?.profileId ?? null} showConveyancing />}
            {!companionMode && (
              <>
                <MatterAutofillPanel matterId={matter.id} />
                <HubDriftPanel matterId={matter.id} refreshToken={matter.updated_at} />
                <MirrorDriftPanel matterId={matter.id} />
              </>
            )}
            {!companionMode && toolRegistry.map(({ id, HubPanel, hubPanelIsCard }) => HubPanel && !hubPanelIsCard && (
              <Suspense key={id} fallback={null}>
                <HubPanel matterId={matter.id} matterType={hub.matter_type} attached={toolOnMatter(id)} />
              </Suspense>
            ))}
            {/* The tool summaries, each shown only while its tool is on the
                matter; read-only figures, so the phone's companion view shows
                them too. */}
            <div className="grid gap-4 lg:grid-cols-2" data-testid="hub-tool-cards">
              {[...toolRegistry].sort((a, b) => a.hubCardOrder - b.hubCardOrder).map(({ id, HubPanel, hubPanelIsCard }) => HubPanel && hubPanelIsCard && (
                <Suspense key={id} fallback={null}>
                  <HubPanel matterId={matter.id} matterType={hub.matter_type} attached={toolOnMatter(id)} />
                </Suspense>
              ))}
            </div>
            {hub.recent_activity?.length > 0 && (
              <section aria-labelledby="activity-h" className="rounded-lg border p-4">
                <h2 id="activity-h" className="mb-2 font-semibold">Recent activity</h2>
                <ul className="space-y-1 text-sm">
                  {hub.recent_activity.slice(0, 10).map((a) => (
                    <li key={a.id} className="flex justify-between gap-x-4" data-testid="activity-row"><span className="min-w-0 break-words">{activityText(a.summary)}</span><span className="shrink-0 whitespace-nowrap text-muted-foreground">{dateTimeIE(a.created_at)}</span></li>
                  ))}
                </ul>
              </section>
            )}
          </>
        )}
        {tab === 'tools' && <ToolsTab matter={matter} hub={hub} onAttach={(id) => void attachTool(id)} />}
        {tab === 'details' && <DetailsTab matter={matter} hub={hub} editing={editing} toolOnMatter={toolOnMatter} />}
        {tab === 'dates' && <DatesTab matter={matter} hub={hub} editing={editing} readOnly={companionMode} />}
        {tab === 'links' && <LinkedCasesPanel matterId={matter.id} profileId={session?.profileId ?? null} includeAllProfiles={!!session?.isMaster} links={hub.linked_matters ?? []} onRefresh={loadHub} />}
        {tab === 'documents' && (
          <DocumentsTab matterId={matter.id} matterReference={matter.reference} profileId={session?.profileId ?? null} matterUpdatedAt={matter.updated_at}
            files={files} unread={filesQuery.isError} onRefresh={loadHub} attachedToolIds={toolRegistry.map((t) => t.id).filter(toolOnMatter)} internalNotes={hub.internal_notes ?? ''} onSaveNotes={(notes) => void saveMatter({ id: matter.id, internal_notes: notes })} />
        )}
        {tab === 'forms' && <FormsTab matterId={matter.id} profileId={session?.profileId ?? null} matterUpdatedAt={matter.updated_at} onExported={loadHub} />}
        {tab === 'completion' && <CompletionDashboard matterId={matter.id} profileId={session?.profileId ?? null} />}
      </div>
      {saving && <p role="status" className="mt-3 text-xs text-muted-foreground">Saving…</p>}
    </div>
  )
}
