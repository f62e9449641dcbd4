// The tool's firm page at /tools/statutory-declarations: the template library
// (with favourites), the placeholder guide, the archive search across
// matters and the cases the tool is attached to.
import { useMemo, useState } from 'react'
import { useQuery } from '@tanstack/react-query'
import { ScrollText, Star } from 'lucide-react'
import { HubTemplateLibrary, TemplateHubHeader, useHubTemplateChoice } from '../../components/tool/templates'
import { HubCaseCards } from '../../components/tool/HubCaseList'
import { Input } from '../../components/ui/input'
import { StatusReadFailed } from '../../components/StatusReadFailed'
import { TabBar } from '../../components/ui/tabs'
import { useMatters } from '../../lib/useMatters'
import { useReadFailureToast } from '../../lib/useReadFailure'
import { useProfile } from '../../providers/ProfileProvider'
import { sdaApi, type SdaTemplate } from './api'
import { DisclaimerBanner, PlaceholderCatalogue, templateClient } from './parts'
import { dateTimeText, declarationCategories, declarationWords, TOOL_ID, TOOL_NAME } from './rules'
import { useTemplateLibrary } from './queries'

type HubTab = 'library' | 'favourites' | 'guide' | 'archive' | 'matters'
const hubTabs: { id: HubTab; label: string; icon?: typeof Star }[] = [
  { id: 'library', label: 'Template library' },
  { id: 'favourites', label: 'Favourites', icon: Star },
  { id: 'guide', label: 'Guide' },
  { id: 'archive', label: 'Archive' },
  { id: 'matters', label: 'Matters' },
]

export default function HubPage() {
  const { session } = useProfile()
  const { matters } = useMatters()
  const cases = useMemo(() => matters.filter((m) => m.primary_tool_id === TOOL_ID || m.attached_tool_ids?.includes(TOOL_ID)), [matters])
  const { templates, read, reload, star } = useTemplateLibrary()
  // A library that could not be read is said so, never shown as one with no
  // declaration types (nor favourites) in it.
  useReadFailureToast(read, 'Failed to load templates', declarationWords.failWording)
  const unread = read.isError && !read.data
  const [tab, setTab] = useState<HubTab>('library')
  const choice = useHubTemplateChoice<SdaTemplate>(cases, sdaApi.listAvailableFields, declarationWords.failWording)
  const [archiveSearch, setArchiveSearch] = useState('')

  const archiveQuery = { filter: { search: archiveSearch || null }, viewerProfileId: session?.profileId ?? null, viewerIsMaster: !!session?.isMaster, enabled: !!session }
  const archive = useQuery({
    queryKey: ['sda-archive', archiveQuery],
    queryFn: () => sdaApi.searchArchive(archiveQuery),
    enabled: archiveQuery.enabled,
    retry: false,
  })
  // A search that could not be answered is said so, not shown as no declarations found.
  useReadFailureToast(archive, 'Failed to search archive')

  const library = (shown: SdaTemplate[], withFilter: boolean) => (
    <HubTemplateLibrary templates={shown} categories={declarationCategories} withFilter={withFilter} choice={choice} cases={cases} toolId={TOOL_ID} words={declarationWords}
      client={templateClient} onFavourite={star} onUpdated={() => void reload()} unread={unread} />
  )
  const favourites = templates.filter((t) => t.is_favourite)

  return (
    <div className="space-y-4 p-6" data-testid="sda-hub">
      <TemplateHubHeader icon={ScrollText} heading="Statutory Declarations & Affidavits Generator" description="Customise firm declaration and affidavit templates, auto-populate case data, and export DOCX and PDF." toolId={TOOL_ID} />
      <DisclaimerBanner />
      <TabBar items={hubTabs} active={tab} onSelect={setTab} label={TOOL_NAME} idPrefix="sda-hub" />
      {tab === 'library' && (
        <div className="space-y-3">
          <p className="text-sm text-muted-foreground">Select a declaration type to upload your firm DOCX or edit the default text.</p>
          {library(templates, true)}
        </div>
      )}
      {tab === 'favourites' && (favourites.length === 0 ? !unread && <p className="text-sm text-muted-foreground">Star templates to add favourites.</p> : library(favourites, false))}
      {tab === 'guide' && <PlaceholderCatalogue />}
      {tab === 'archive' && (
        <div className="space-y-3">
          <Input aria-label="Search declarations" placeholder="Search declarations…" value={archiveSearch} onChange={(e) => setArchiveSearch(e.target.value)} />
          {/* A search that failed says so where its hits would be; one that found nothing says that. */}
          {archive.isError ? <StatusReadFailed what="The archive" query={archive} testId="sda-archive-read-failed" />
            : archive.data?.length === 0 ? <p className="text-sm text-muted-foreground">No declarations found.</p> : (
              <ul className="space-y-2">
                {(archive.data ?? []).map((hit) => (
                  <li key={hit.letter.id} className="rounded-md border p-3">
                    <p className="font-medium">{hit.letter.title}</p>
                    <p className="text-sm text-muted-foreground">{hit.matter_title} · {dateTimeText(hit.letter.created_at)}</p>
                  </li>
                ))}
              </ul>
            )}
        </div>
      )}
      {tab === 'matters' && (
        <HubCaseCards cases={cases} toolId={TOOL_ID} testId="sd-hub-matter" />
      )}
    </div>
  )
}
