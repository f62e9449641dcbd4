import { Suspense, useCallback, useEffect, useRef, useState } from 'react'
import { Link, Navigate, Outlet, useLocation, useOutletContext, useParams, useSearchParams } from 'react-router-dom'
import { listMatterFiles, type Matter } from '../../api/matters'
import { LegalDisclaimer, PageSkeleton } from '../../components/common'
import { PageHeader, type Breadcrumb } from '../../components/layout/PageHeader'
import { DemoCoach } from '../../components/shell/DemoCoach'
import { Skeleton } from '../../components/ui/badge'
import { outlineLinkClass } from '../../components/ui/buttonLink'
import { errorText } from '../../lib/errorText'
import { toolSubPage } from '../../lib/matters'
import { useMatter } from '../../lib/matterQueries'
import { getTool, isMobileTool, isToolEnabled, useOpenedInMobileMode } from '../../lib/tools'
import { useAppSettings } from '../../providers/SettingsProvider'
import { blankAsNull } from '../../lib/blankAsNull'

export interface MatterOutletContext {
  matter: Matter | null
  loading: boolean
  error: string | null
  refreshMatter: () => Promise<void>
  activeToolId: string | null
}

export function useMatterContext(): MatterOutletContext {
  return useOutletContext<MatterOutletContext>()
}

export function MatterPage() {
  const { id = '' } = useParams()
  const [params] = useSearchParams()
  const { pathname } = useLocation()
  const record = useMatter(id, { fresh: true })
  const matter = record.data ?? null
  const loading = record.isPending
  // A failed re-read keeps the copy on screen; only a failed first read shows the error.
  const error = record.error && !record.data ? errorText(record.error, 'Failed to load case') : null
  const { refetch } = record
  const refreshMatter = useCallback(async () => {
    await refetch({ throwOnError: true })
  }, [refetch])

  // A demonstration matter's guided tour needs its number of documents, read
  // again on every move within the matter (a step may have added some).
  const reference = matter?.reference ?? ''
  const isDemo = reference.startsWith('DEMO-')
  const search = params.toString()
  const [documentCount, setDocumentCount] = useState<number | undefined>(undefined)
  const countAsked = useRef(0)
  const countDocuments = useCallback(async () => {
    const asked = ++countAsked.current
    const count = await listMatterFiles(id).then((files) => files.length, () => undefined)
    if (asked === countAsked.current) setDocumentCount(count)
  }, [id])
  useEffect(() => {
    if (isDemo) void countDocuments()
    else setDocumentCount(undefined)
  }, [isDemo, countDocuments, reference, pathname, search])
  const refreshDocuments = useCallback(async () => {
    await refreshMatter()
    await countDocuments()
  }, [refreshMatter, countDocuments])

  const activeToolId = params.get('tool') || matter?.primary_tool_id || null
  const activeTool = getTool(activeToolId)
  const atHub = pathname === `/matters/${id}` || pathname === `/matters/${id}/`
  const crumbs: Breadcrumb[] = [{ label: 'Clients', to: '/matters' }]
  if (matter) crumbs.push({ label: `${blankAsNull(matter.reference) ?? matter.title}${matter.client_name ? ` ${matter.client_name}` : ''}`, to: `/matters/${id}` })
  if (!atHub && activeTool) crumbs.push({ label: activeTool.name })

  const description = matter ? [blankAsNull(matter.reference) ? `Ref ${matter.reference}` : '', matter.client_name ?? '', matter.profile_display_name ?? ''].filter(Boolean).join(' · ') : undefined

  return (
    <div>
      {loading ? (
        <Skeleton className="mb-6 h-16 w-full" />
      ) : error ? (
        <p role="alert" className="mb-6 text-destructive">{error}</p>
      ) : matter ? (
        <PageHeader title={matter.title} breadcrumbs={crumbs} description={description} />
      ) : null}
      {matter && isDemo && <DemoCoach variant="panel" matterId={matter.id} matterReference={reference} documentCount={documentCount} onRefreshDocuments={refreshDocuments} className="mb-4" />}
      {/* A tool's workspace opens under the short disclaimer; it stands in for the frame's, which is the same text. */}
      {!atHub && activeTool && <LegalDisclaimer variant="compact" className="mb-4 rounded-md border" />}
      <Outlet context={{ matter, loading, error, refreshMatter, activeToolId } satisfies MatterOutletContext} />
    </div>
  )
}

export function MatterToolRoute() {
  const { matter, loading, error, activeToolId } = useMatterContext()
  const { settings } = useAppSettings()
  const { pathname, key } = useLocation()
  const phone = useOpenedInMobileMode(key)
  if (loading) return <PageSkeleton />
  if (error) return <p role="alert" className="text-destructive">{error}</p>
  if (!matter) return <p className="text-muted-foreground">Case not found.</p>
  const toolId = activeToolId || matter.primary_tool_id
  const subPage = toolSubPage(pathname, matter.id)
  const back = <Link to={`/matters/${matter.id}`} className={outlineLinkClass}>Back to case overview</Link>
  if (toolId && !isToolEnabled(settings, toolId)) {
    return <div className="flex flex-col items-start gap-3 rounded-md border border-dashed p-6"><p>This tool is disabled in Settings → Tools. Re-enable it to open this workspace.</p>{back}</div>
  }
  if (toolId && phone && !isMobileTool(toolId)) {
    return <div className="flex flex-col items-start gap-3 rounded-md border border-dashed p-6"><p>This tool is available on desktop only. On mobile, open Deadline Diary from the bottom nav or case overview.</p>{back}</div>
  }
  const Workspace = getTool(toolId)?.Workspace
  if (!Workspace) return <p className="text-muted-foreground">Tool workspace not available for this case.</p>
  return (
    <Suspense fallback={<PageSkeleton />}>
      <div data-sub-page={subPage}><Workspace matterId={matter.id} /></div>
    </Suspense>
  )
}

/**
 * A matter sub-page that no tool names (/matters/<id>/<anything>): the active
 * tool's workspace, which shows its overview for a section it does not have;
 * without a tool to show it in, the not-found page.
 */
export function MatterUnknownSubPage() {
  const { matter, loading, activeToolId } = useMatterContext()
  if (loading) return <PageSkeleton />
  if (matter && getTool(activeToolId || matter.primary_tool_id)?.Workspace) return <MatterToolRoute />
  return <Navigate to="/404" replace />
}
