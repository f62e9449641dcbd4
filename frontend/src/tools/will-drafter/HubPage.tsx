// The tool's page at /tools/will-drafter: the will library (all and
// favourites), the merge-field guide, the archive search across the cases
// the signed-in profile may see, and the cases that use the tool.
import { useMemo, useState } from 'react'
import { useNavigate } from 'react-router-dom'
import { useQuery } from '@tanstack/react-query'
import { FilePenLine, Star } from 'lucide-react'
import { DisclaimerBanner, displayDateTime, PlaceholderGuide, TemplateLibraryList } from '../../components/tool/templates'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { Input } from '../../components/ui/input'
import { TabBar } from '../../components/ui/tabs'
import { useMatters } from '../../lib/useMatters'
import { useSession } from '../../providers/ProfileProvider'
import { wdApi, type WdTemplate } from './api'
import { categories, useFavourite, useWdTemplates } from './documents'
import { disclaimerText, mattersUsingWills, TOOL_ID } from './model'

type HubTab = 'library' | 'favourites' | 'guide' | 'archive' | 'matters'

function Library({ templates }: { templates: WdTemplate[] }) {
  const favourite = useFavourite()
  const [category, setCategory] = useState<string | null>(null)
  return (
    <TemplateLibraryList templates={templates} categories={categories} selectedId={null} onSelect={() => undefined}
      onFavourite={(t) => void favourite(t)} categoryFilter={category} onCategoryChange={setCategory} />
  )
}

function Archive() {
  const session = useSession()
  const [search, setSearch] = useState('')
  const hits = useQuery({
    queryKey: [TOOL_ID, 'archive', search],
    queryFn: () => wdApi.searchArchive({ search: search || null }),
    enabled: !!session,
  })
  return (
    <div className="space-y-3">
      <Input aria-label="Search documents" placeholder="Search documents…" value={search} onChange={(e) => setSearch(e.target.value)} />
      {(hits.data ?? []).length === 0 ? <p className="text-sm text-muted-foreground">No documents found.</p> : (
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

export default function HubPage() {
  const navigate = useNavigate()
  const { query } = useWdTemplates()
  const { matters } = useMatters()
  const cases = useMemo(() => mattersUsingWills(matters), [matters])
  const [tab, setTab] = useState<HubTab>('library')
  const templates = query.data ?? []
  const favourites = templates.filter((t) => t.is_favourite)
  return (
    <div className="space-y-4 p-4" data-testid="wd-hub">
      <div className="flex flex-wrap items-start justify-between gap-3">
        <div className="flex gap-3">
          <FilePenLine aria-hidden="true" className="mt-1 size-8" />
          <div>
            <h1 className="text-2xl font-semibold">Will Drafter</h1>
            <p className="text-sm text-muted-foreground">Draft Irish wills and estate planning documents from the firm&apos;s templates.</p>
          </div>
        </div>
        <Button variant="outline" onClick={() => navigate(`/${TOOL_ID}/settings`)}>Settings</Button>
      </div>
      <DisclaimerBanner defaultText={disclaimerText} />
      <TabBar<HubTab>
        items={[{ id: 'library', label: 'Template library' }, { id: 'favourites', label: 'Favourites', icon: Star }, { id: 'guide', label: 'Guide' }, { id: 'archive', label: 'Archive' }, { id: 'matters', label: 'Cases' }]}
        active={tab} onSelect={setTab} label="Will Drafter" idPrefix="wd-hub"
      />
      {tab === 'library' && <Library templates={templates} />}
      {tab === 'favourites' && (favourites.length === 0 ? <p className="text-sm text-muted-foreground">Star templates to add favourites.</p> : <Library templates={favourites} />)}
      {tab === 'guide' && <PlaceholderGuide loadCatalog={wdApi.listPlaceholderCatalog} toolId={TOOL_ID} />}
      {tab === 'archive' && <Archive />}
      {tab === 'matters' && (
        cases.length === 0 ? <p className="text-sm text-muted-foreground">No cases use the will drafter yet.</p> : (
          <div className="grid gap-3 sm:grid-cols-2">
            {cases.map((m) => (
              <Card key={m.id} role="button" tabIndex={0} className="cursor-pointer" data-testid="wd-hub-matter"
                onClick={() => navigate(`/matters/${m.id}?tool=${TOOL_ID}`)} onKeyDown={(e) => { if (e.key === 'Enter') navigate(`/matters/${m.id}?tool=${TOOL_ID}`) }}>
                <CardHeader><CardTitle className="text-base">{m.title}</CardTitle></CardHeader>
                <CardContent className="text-sm text-muted-foreground">{m.reference || m.client_name}</CardContent>
              </Card>
            ))}
          </div>
        )
      )}
    </div>
  )
}
