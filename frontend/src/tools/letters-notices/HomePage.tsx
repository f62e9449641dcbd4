// The letters tool's own page at /tools/letters-notices: the firm's letter
// library and favourites, the placeholder guide, every generated letter the
// profile may see, and the cases that use the tool.
import { useMemo, useState } from 'react'
import { Link, useNavigate } from 'react-router-dom'
import { Mail, Star } from 'lucide-react'
import { DateDisplay } from '../../components/tool/templates/DateDisplay'
import { HubTemplateLibrary, useHubTemplateChoice } from '../../components/tool/templates/HubTemplateChoice'
import { PlaceholderGuide } from '../../components/tool/templates/PlaceholderGuide'
import { TemplateHubHeader } from '../../components/tool/templates/TemplateHubHeader'
import { outlineLinkClass } from '../../components/ui/buttonLink'
import { HubCaseCards } from '../../components/tool/HubCaseList'
import { Input } from '../../components/ui/input'
import { StatusReadFailed } from '../../components/StatusReadFailed'
import { TabBar } from '../../components/ui/tabs'
import { useMatters } from '../../lib/useMatters'
import { useReadFailureToast } from '../../lib/useReadFailure'
import { useProfile } from '../../providers/ProfileProvider'
import { lettersApi, type LngTemplate } from './api'
import { LETTER_CATEGORIES, LETTERS_TOOL_ID, lettersTemplateClient, lettersWords, useLngArchive, useLngTemplates } from './model'
import { LettersDisclaimer, tabHref } from './parts'

type HomeTab = 'library' | 'favourites' | 'guide' | 'archive' | 'cases'
const homeTabs = [
  { id: 'library' as const, label: 'Template library' },
  { id: 'favourites' as const, label: 'Favourites', icon: Star },
  { id: 'guide' as const, label: 'Guide' },
  { id: 'archive' as const, label: 'Archive' },
  { id: 'cases' as const, label: 'Cases' },
]

export default function HomePage() {
  const { session } = useProfile()
  const navigate = useNavigate()
  const { matters } = useMatters()
  const profileId = session?.profileId ?? null
  const templates = useLngTemplates(profileId)
  // A library that could not be read is said so, never shown as one with no
  // letter types (nor favourites) in it.
  useReadFailureToast(templates, 'Failed to load templates', lettersWords.failWording)
  const unread = templates.isError && !templates.data
  const [tab, setTab] = useState<HomeTab>('library')
  const [archiveSearch, setArchiveSearch] = useState('')

  const cases = useMemo(() => matters.filter((m) => m.attached_tool_ids?.includes(LETTERS_TOOL_ID) || m.primary_tool_id === LETTERS_TOOL_ID), [matters])
  const favourites = (templates.data ?? []).filter((t) => t.is_favourite)
  const archive = useLngArchive({ filter: { search: archiveSearch || null }, viewerProfileId: profileId, isMaster: session?.isMaster ?? false, enabled: !!session })
  // A search that could not be answered is said so, not shown as no letters found.
  useReadFailureToast(archive, 'Failed to search archive')
  const choice = useHubTemplateChoice<LngTemplate>(cases, lettersApi.listAvailableFields, lettersWords.failWording)
  const targetCase = choice.chosenCaseId || cases[0]?.id || null

  async function star(t: LngTemplate) {
    if (!profileId) return
    try {
      await lettersApi.toggleFavourite(profileId, t.id)
      await templates.refetch()
    } catch {
      // A failed star changes nothing on screen.
    }
  }

  const library = (shown: LngTemplate[], withFilter: boolean) => (
    <HubTemplateLibrary templates={shown} categories={LETTER_CATEGORIES} withFilter={withFilter} choice={choice} cases={cases} toolId={LETTERS_TOOL_ID} words={lettersWords}
      client={lettersTemplateClient} onFavourite={(t) => void star(t)} onUpdated={() => void templates.refetch()} unread={unread} />
  )

  return (
    <div className="space-y-4 p-4" data-testid="lng-home">
      <TemplateHubHeader icon={Mail} heading="Letters & Notices Generator" description="Customise firm letter types, auto-populate case data, and export DOCX and PDF." toolId={LETTERS_TOOL_ID} />
      <LettersDisclaimer />
      <div className="flex flex-wrap items-center justify-between gap-2 rounded-md border bg-muted p-3 text-sm">
        <p>Firm DOCX templates (upload, map placeholders, generate Word/PDF) live in the Document Hub on each client file.</p>
        <Link className={outlineLinkClass} to={targetCase ? `/matters/${targetCase}?tab=documents&documentsTab=templates` : '/matters'}>Open firm templates</Link>
      </div>
      <TabBar items={homeTabs} active={tab} onSelect={setTab} label="Letters & Notices" idPrefix="lng-home-tab" />
      {tab === 'library' && (
        <div className="space-y-4">
          <p className="text-sm text-muted-foreground">Select a letter type to upload your firm DOCX or edit the default text.</p>
          {library(templates.data ?? [], true)}
        </div>
      )}
      {tab === 'favourites' && (favourites.length === 0 ? !unread && <p className="text-sm text-muted-foreground">Star templates to add favourites.</p> : library(favourites, false))}
      {tab === 'guide' && <PlaceholderGuide loadCatalog={lettersApi.listPlaceholderCatalog} toolId={LETTERS_TOOL_ID} words={lettersWords.guide} failWording={lettersWords.failWording} />}
      {tab === 'archive' && (
        <div className="space-y-2">
          <Input aria-label="Search letters" placeholder="Search letters…" value={archiveSearch} onChange={(e) => setArchiveSearch(e.target.value)} />
          {/* A search that failed says so where its hits would be; one that found nothing says that. */}
          {archive.isError ? <StatusReadFailed what="The archive" query={archive} testId="lng-archive-read-failed" />
            : archive.data?.length === 0 ? <p className="text-sm text-muted-foreground">No letters found.</p>
              : (archive.data ?? []).map((hit) => (
                <button
                  key={hit.letter.id}
                  type="button"
                  data-testid="lng-archive-hit"
                  className="block w-full rounded-md border p-3 text-left hover:bg-muted focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring"
                  onClick={() => navigate(tabHref(hit.letter.matter_id, 'generate'))}
                >
                  <span className="block font-medium">{hit.letter.title}</span>
                  <span className="block text-xs text-muted-foreground">{hit.matter_title} · <DateDisplay value={hit.letter.created_at} /> · Open case letter workspace</span>
                </button>
              ))}
        </div>
      )}
      {tab === 'cases' && (
        <HubCaseCards cases={cases} toolId={LETTERS_TOOL_ID} testId="lng-case" />
      )}
    </div>
  )
}
