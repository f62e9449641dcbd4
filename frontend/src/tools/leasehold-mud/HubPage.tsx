// The tool's page at /tools/leasehold-mud: the template library (all and
// favourites) with the editor, the placeholder guide, the archive search
// across cases and the cases that use the tool.
import { useMemo, useState } from 'react'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { Building2, Star } from 'lucide-react'
import { DisclaimerBanner, displayDateTime, HubTemplateLibrary, PlaceholderGuide, TemplateHubHeader, useHubTemplateChoice } from '../../components/tool/templates'
import { HubCaseCards } from '../../components/tool/HubCaseList'
import { Input } from '../../components/ui/input'
import { StatusReadFailed } from '../../components/StatusReadFailed'
import { TabBar } from '../../components/ui/tabs'
import { useMatters } from '../../lib/useMatters'
import { useReadFailureToast } from '../../lib/useReadFailure'
import { useSession } from '../../providers/ProfileProvider'
import { lmudApi, type LmudTemplate } from './api'
import { categories, editorClient, useFavourite, useLmudTemplates } from './documents'
import { BUILTIN_DISCLAIMER, leaseholdWords, mattersUsingTool, TOOL_ID } from './model'

type HubTab = 'library' | 'favourites' | 'guide' | 'archive' | 'matters'

function Archive() {
  const session = useSession()
  const [archiveSearch, setArchiveSearch] = useState('')
  const hits = useQuery({
    queryKey: [TOOL_ID, 'archive', archiveSearch],
    queryFn: () => (session ? lmudApi.searchArchive({ search: archiveSearch || null }, session) : Promise.resolve([])),
    enabled: !!session,
  })
  // A search that could not be answered is said so, not shown as no documents found.
  useReadFailureToast(hits, 'Failed to search archive', 'fixed')
  return (
    <div className="space-y-3">
      <Input aria-label="Search documents" placeholder="Search documents…" value={archiveSearch} onChange={(e) => setArchiveSearch(e.target.value)} />
      {/* A search that failed says so where its hits would be (in the tool's own
          words, never the back end's); one that found nothing says that. */}
      {hits.isError ? <StatusReadFailed what="The archive" query={hits} testId="lmud-archive-read-failed" withReason={false} />
        : hits.data?.length === 0 ? <p className="text-sm text-muted-foreground">No documents found.</p> : (
          <ul className="space-y-2">
            {(hits.data ?? []).map((h) => (
              <li key={h.document.id} className="rounded-md border p-2 text-sm" data-testid="lmud-archive-hit">
                <p className="font-medium">{h.document.title}</p>
                <p className="text-muted-foreground">{`${h.matter_title} · ${displayDateTime(h.document.created_at)}`}</p>
              </li>
            ))}
          </ul>
        )}
    </div>
  )
}

export default function HubPage() {
  const { query, key } = useLmudTemplates()
  // A library that could not be read is said so (in the tool's own words),
  // never shown as one with no document types (nor favourites) in it.
  useReadFailureToast(query, 'Failed to load templates', 'fixed')
  const unread = query.isError && !query.data
  const { matters } = useMatters()
  const cases = useMemo(() => mattersUsingTool(matters), [matters])
  const [tab, setTab] = useState<HubTab>('library')
  const templates = query.data ?? []
  const favourites = templates.filter((t) => t.is_favourite)
  const queryClient = useQueryClient()
  const favourite = useFavourite()
  const choice = useHubTemplateChoice<LmudTemplate>(cases, lmudApi.listAvailableFields, 'fixed')
  const library = (shown: LmudTemplate[], withFilter: boolean) => (
    <HubTemplateLibrary templates={shown} categories={categories} withFilter={withFilter} choice={choice} cases={cases} toolId={TOOL_ID} words={leaseholdWords}
      client={editorClient} onFavourite={(t) => void favourite(t)} onUpdated={() => void queryClient.invalidateQueries({ queryKey: key })} unread={unread} />
  )
  return (
    <div className="space-y-4 p-4" data-testid="lmud-hub">
      <TemplateHubHeader icon={Building2} heading="Leasehold & Multi-Unit Developments" description="Manage leasehold and multi-unit development conveyancing — checklists, compliance, calculators, and document generation from firm templates." toolId={TOOL_ID} />
      <DisclaimerBanner defaultText={BUILTIN_DISCLAIMER} />
      <TabBar<HubTab>
        items={[{ id: 'library', label: 'Template library' }, { id: 'favourites', label: 'Favourites', icon: Star }, { id: 'guide', label: 'Guide' }, { id: 'archive', label: 'Archive' }, { id: 'matters', label: 'Matters' }]}
        active={tab} onSelect={setTab} label="Leasehold & MUD" idPrefix="lmud-hub"
      />
      {tab === 'library' && (
        <>
          <p className="text-sm text-muted-foreground">Select a document type to upload your firm DOCX or edit the default text.</p>
          {library(templates, true)}
        </>
      )}
      {tab === 'favourites' && (favourites.length === 0 ? !unread && <p className="text-sm text-muted-foreground">Star templates to add favourites.</p> : library(favourites, false))}
      {tab === 'guide' && <PlaceholderGuide loadCatalog={lmudApi.listPlaceholderCatalog} toolId={TOOL_ID} words={leaseholdWords.guide} failWording={leaseholdWords.failWording} />}
      {tab === 'archive' && <Archive />}
      {tab === 'matters' && (
        <HubCaseCards cases={cases} toolId={TOOL_ID} testId="lmud-hub-matter" />
      )}
    </div>
  )
}
