// A drafting tool's page at /tools/<tool>: its library (all and
// favourites), the merge-field guide, the archive search across the cases
// the signed-in profile may see, and the cases that use the tool.
import { useMemo, useState } from 'react'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { Star } from 'lucide-react'
import { DisclaimerBanner, displayDateTime, HubTemplateLibrary, PlaceholderGuide, TemplateHubHeader, useHubTemplateChoice } from '../tool/templates'
import { StatusReadFailed } from '../StatusReadFailed'
import { Input } from '../ui/input'
import { HubCaseCards } from '../tool/HubCaseList'
import { TabBar } from '../ui/tabs'
import { useMatters } from '../../lib/useMatters'
import { useReadFailureToast } from '../../lib/useReadFailure'
import { useSession } from '../../providers/ProfileProvider'
import type { WdTemplate } from './records'
import { categories, useEditorClient, useFavourite, useWdTemplates } from './documents'
import { mattersUsingTool } from './model'
import { DraftToolProvider, useDraftTool, type DraftingTool } from './DraftContext'

type HubTab = 'library' | 'favourites' | 'guide' | 'archive' | 'matters'

/** The hub's archive tab: the documents of the viewer's cases, searched. */
export function HubArchive() {
  const session = useSession()
  const tool = useDraftTool()
  const [search, setSearch] = useState('')
  // The answer is the viewer's, so the viewer is part of its key.
  const filter = { search: search || null }
  const viewer = { profileId: session?.profileId ?? null, isMaster: session?.isMaster ?? false }
  const hits = useQuery({
    queryKey: [tool.id, 'archive', filter, viewer.profileId, viewer.isMaster],
    queryFn: () => tool.api.searchArchive(filter, viewer),
    enabled: !!session,
  })
  // A search that could not be answered must not pass for an archive with
  // nothing in it; drafting's failures say the back end's reason.
  useReadFailureToast(hits, 'Failed to search archive', 'reason')
  return (
    <div className="space-y-3">
      <Input aria-label="Search documents" placeholder="Search documents…" value={search} onChange={(e) => setSearch(e.target.value)} />
      {/* A search that failed says so where its hits would be, with the back
          end's reason; one that found nothing says that. */}
      {hits.isError ? <StatusReadFailed what="The archive" query={hits} testId="wd-archive-read-failed" />
        : (hits.data ?? []).length === 0 ? (hits.isSuccess && <p className="text-sm text-muted-foreground">No documents found.</p>) : (
        <ul className="space-y-2">
          {hits.data!.map((h) => (
            <li key={h.document.id} className="rounded-md border p-2 text-sm" data-testid="wd-archive-hit">
              <p className="font-medium">{h.document.title}</p>
              <p className="text-muted-foreground">{`${h.matter_title} · ${displayDateTime(h.document.created_at)}`}</p>
            </li>
          ))}
        </ul>
      )}
    </div>
  )
}

export default function DraftHubPage({ tool }: { tool: DraftingTool }) {
  return (
    <DraftToolProvider tool={tool}>
      <Hub />
    </DraftToolProvider>
  )
}

function Hub() {
  const tool = useDraftTool()
  const { query, key } = useWdTemplates()
  // A library that could not be read is said so, never shown as one with no
  // document types (nor favourites) in it.
  useReadFailureToast(query, 'Failed to load templates', 'reason')
  const unread = query.isError && !query.data
  const { matters } = useMatters()
  const cases = useMemo(() => mattersUsingTool(matters, tool.id), [matters, tool.id])
  const [tab, setTab] = useState<HubTab>('library')
  const templates = query.data ?? []
  const favourites = templates.filter((t) => t.is_favourite)
  const queryClient = useQueryClient()
  const favourite = useFavourite()
  const client = useEditorClient()
  const choice = useHubTemplateChoice<WdTemplate>(cases, tool.api.listAvailableFields, 'reason')
  const library = (shown: WdTemplate[], withFilter: boolean) => (
    <HubTemplateLibrary templates={shown} categories={categories} withFilter={withFilter} choice={choice} cases={cases} toolId={tool.id} words={tool.templateWords}
      client={client} onFavourite={(t) => void favourite(t)} onUpdated={() => void queryClient.invalidateQueries({ queryKey: key })} unread={unread} />
  )
  return (
    <div className="space-y-4 p-4" data-testid="wd-hub">
      <TemplateHubHeader icon={tool.icon} heading={tool.name} description={tool.hubText} toolId={tool.id} />
      <DisclaimerBanner defaultText={tool.disclaimer} />
      <TabBar<HubTab>
        items={[{ id: 'library', label: 'Template library' }, { id: 'favourites', label: 'Favourites', icon: Star }, { id: 'guide', label: 'Guide' }, { id: 'archive', label: 'Archive' }, { id: 'matters', label: 'Cases' }]}
        active={tab} onSelect={setTab} label={tool.name} idPrefix={`${tool.idPrefix}-hub`}
      />
      {tab === 'library' && (
        <>
          <p className="text-sm text-muted-foreground">{`Select a ${tool.templateWords.typeNoun} to upload your firm DOCX or edit the default text.`}</p>
          {library(templates, true)}
        </>
      )}
      {tab === 'favourites' && (favourites.length === 0 ? !unread && <p className="text-sm text-muted-foreground">Star templates to add favourites.</p> : library(favourites, false))}
      {tab === 'guide' && (
        <div className="space-y-4">
          {tool.hubGuide && (
            <div>
              <h2 className="text-xl font-semibold">{tool.hubGuide.heading}</h2>
              <p className="text-sm text-muted-foreground">{tool.hubGuide.text}</p>
            </div>
          )}
          <PlaceholderGuide loadCatalog={tool.api.listPlaceholderCatalog} toolId={tool.id} words={tool.templateWords.guide} />
        </div>
      )}
      {tab === 'archive' && <HubArchive />}
      {tab === 'matters' && (
        <HubCaseCards cases={cases} toolId={tool.id} emptyText="No cases use this tool yet." testId="wd-hub-matter" />
      )}
    </div>
  )
}
