// A matter as a card (its title, reference and client, its stage and tools,
// with Open, Duplicate, Export and Delete), and the grid of such cards the
// tool hubs list their cases in, with its search and its empty states.
import { FolderOpen, MoreHorizontal } from 'lucide-react'
import type { Matter } from '../../api/matters'
import { blankAsNull } from '../../lib/blankAsNull'
import { matchesSearch, matterStageLabels, matterStatusLabels } from '../../lib/matters'
import { getTool } from '../../lib/tools'
import { EmptyState } from '../common'
import { Badge, Skeleton } from '../ui/badge'
import { Button } from '../ui/button'
import { Menu, MenuContent, MenuItem, MenuSeparator, MenuTrigger } from '../ui/menu'

export interface MatterCardHandlers {
  onOpen: (id: string) => void
  onDiary?: (id: string) => void
  onDuplicate: (id: string) => void
  onExport: (id: string) => void
  onDelete: (id: string) => void
}

export function MatterCard({ matter, showProfile = false, onOpen, onDuplicate, onExport, onDelete }: { matter: Matter; showProfile?: boolean } & MatterCardHandlers) {
  const toolIds = matter.attached_tool_ids?.length ? matter.attached_tool_ids : [matter.primary_tool_id]
  return (
    <article className="rounded-lg border bg-card p-4 text-card-foreground shadow-sm" aria-label={matter.title}>
      <div className="flex items-start justify-between gap-2">
        <div className="min-w-0">
          <h3 className="truncate font-semibold">{matter.title}</h3>
          <p className="text-sm text-muted-foreground">
            {blankAsNull(matter.reference) ? `Ref: ${matter.reference}` : 'No reference'}
            {matter.client_name ? ` · ${matter.client_name}` : ''}
          </p>
        </div>
        <Menu>
          <MenuTrigger asChild>
            <Button variant="ghost" size="icon" aria-label="Case actions" title={`Actions for ${matter.title}`}><MoreHorizontal /></Button>
          </MenuTrigger>
          <MenuContent>
            <MenuItem onSelect={() => onOpen(matter.id)}>Open</MenuItem>
            <MenuItem onSelect={() => onDuplicate(matter.id)}>Duplicate</MenuItem>
            <MenuItem onSelect={() => onExport(matter.id)}>Export</MenuItem>
            <MenuSeparator />
            <MenuItem destructive onSelect={() => onDelete(matter.id)}>Delete</MenuItem>
          </MenuContent>
        </Menu>
      </div>
      <div className="mt-3 flex flex-wrap gap-1">
        {matter.status !== 'active' && <Badge variant={matter.status === 'archived' ? 'secondary' : 'outline'}>{matterStatusLabels[matter.status] ?? matter.status}</Badge>}
        <Badge variant="outline">{matterStageLabels[matter.stage] ?? matter.stage}</Badge>
        {showProfile && matter.profile_display_name && <Badge variant="secondary">{matter.profile_display_name}</Badge>}
      </div>
      <div className="mt-2 flex flex-wrap gap-1">
        {toolIds.filter(Boolean).map((id) => {
          const t = getTool(id)
          const Icon = t?.icon
          return <Badge key={id} variant="outline" className="font-normal">{Icon && <Icon aria-hidden="true" className="size-3" />}{t?.name ?? id}</Badge>
        })}
      </div>
      <Button className="mt-3 w-full sm:w-auto" size="sm" onClick={() => onOpen(matter.id)}>Open case</Button>
    </article>
  )
}

/** The matters whose title, reference or client name holds the query (any letter case). */
export function matchingMatters<M extends Pick<Matter, 'title' | 'reference' | 'client_name'>>(matters: readonly M[], query: string): M[] {
  if (!query) return [...matters]
  return matters.filter((m) => matchesSearch(m, query))
}

export interface MatterCardGridProps extends MatterCardHandlers {
  matters: readonly Matter[]
  loading?: boolean
  searchQuery?: string
  showProfile?: boolean
}

export function MatterCardGrid({ matters, loading = false, searchQuery = '', showProfile = false, ...handlers }: MatterCardGridProps) {
  const grid = 'grid gap-4 sm:grid-cols-2 lg:grid-cols-3'
  if (loading) return <div className={grid} role="status" aria-label="Loading cases">{Array.from({ length: 6 }, (_, i) => <Skeleton key={i} className="h-40 w-full" />)}</div>
  const shown = matchingMatters(matters, searchQuery)
  if (shown.length === 0) {
    return searchQuery
      ? <EmptyState icon={FolderOpen} title="No matching cases" description="Try a different search term or create a new case." />
      : <EmptyState icon={FolderOpen} title="No cases yet" description="Create your first case to get started with a legal tool." />
  }
  return (
    <div className={grid} data-testid="matter-card-grid">
      {shown.map((m) => <MatterCard key={m.id} matter={m} showProfile={showProfile} {...handlers} />)}
    </div>
  )
}
