import { useState } from 'react'
import { FolderOpen, MoreHorizontal, Plus, Upload } from 'lucide-react'
import { useNavigate } from 'react-router-dom'
import { toast } from 'sonner'
import type { Matter, MatterStatus } from '../api/matters'
import { mattersApi } from '../api/matters'
import { ConfirmDialog, EmptyState, SearchInput } from '../components/common'
import { PageHeader } from '../components/layout/PageHeader'
import { MatterCard, type MatterCardHandlers as Handlers } from '../components/matters/MatterCards'
import { useNewMatterWizard } from '../components/matters/NewMatterDialog'
import { Badge, Skeleton } from '../components/ui/badge'
import { Button } from '../components/ui/button'
import { Label, Select } from '../components/ui/input'
import { Menu, MenuContent, MenuItem, MenuSeparator, MenuTrigger } from '../components/ui/menu'
import { errorText } from '../lib/errorText'
import { shownOrDash } from '../lib/blankAsNull'
import { failToast, reasonToast } from '../lib/failToast'
import { chooseFile, sentBytes } from '../lib/fileChooser'
import { useRefreshMatterLists } from '../lib/matterQueries'
import { filterMatters, matterStageLabels, matterStatusLabels, matterTypeLabels, matterTypeOptions, nextKeyDateLabel } from '../lib/matters'
import { useIsMobile } from '../lib/tools'
import { useMatters } from '../lib/useMatters'
import { plural } from '../lib/plural'
import { useProfile } from '../providers/ProfileProvider'

function statusBadge(status: string) {
  const variant = status === 'active' ? 'default' : status === 'completed' ? 'outline' : 'secondary'
  return <Badge variant={variant}>{matterStatusLabels[status] ?? status}</Badge>
}


export function MatterTable({ matters, loading, showProfile, emptyTitle = 'No matters yet', emptyDescription = 'Create your first matter to get started.', emptyAction, ...h }: { matters: Matter[]; loading: boolean; showProfile: boolean; emptyTitle?: string; emptyDescription?: string; emptyAction?: React.ReactNode } & Handlers) {
  const mobile = useIsMobile()
  if (loading) return <div className="space-y-2" role="status" aria-label="Loading cases">{Array.from({ length: 6 }, (_, i) => <Skeleton key={i} className="h-12 w-full" />)}</div>
  if (!matters.length) return <EmptyState icon={FolderOpen} title={emptyTitle} description={emptyDescription} action={emptyAction} />
  if (mobile) return <div className="grid gap-3">{matters.map((m) => <MatterCard key={m.id} matter={m} showProfile={showProfile} {...h} />)}</div>
  return (
    <div className="overflow-x-auto rounded-lg border">
      <table className="w-full text-sm">
        <thead className="bg-muted text-left text-muted-foreground">
          <tr>
            <th className="px-3 py-2 font-medium">Reference</th>
            <th className="px-3 py-2 font-medium">Client</th>
            <th className="px-3 py-2 font-medium">Type</th>
            <th className="px-3 py-2 font-medium">Stage</th>
            {showProfile && <th className="px-3 py-2 font-medium">Fee earner</th>}
            <th className="px-3 py-2 font-medium">Next date</th>
            <th className="px-3 py-2 font-medium">Status</th>
            <th className="w-12 px-3 py-2"><span className="sr-only">Actions</span></th>
          </tr>
        </thead>
        <tbody>
          {matters.map((m) => (
            <tr key={m.id} className="cursor-pointer border-t hover:bg-accent/50" onClick={() => h.onOpen(m.id)} data-testid="matter-row">
              <td className="px-3 py-2">
                {/* A real link keeps each row reachable by keyboard. */}
                <a href={`#/matters/${m.id}`} onClick={(e) => e.stopPropagation()} className="font-medium hover:underline focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring">{shownOrDash(m.reference)}</a>
                <div className="text-xs text-muted-foreground">{m.title}</div>
              </td>
              <td className="px-3 py-2">{m.client_name || '—'}</td>
              <td className="px-3 py-2"><Badge variant="secondary">{matterTypeLabels[m.matter_type] ?? m.matter_type}</Badge></td>
              <td className="px-3 py-2">{matterStageLabels[m.stage] ?? m.stage}</td>
              {showProfile && <td className="px-3 py-2">{m.profile_display_name || '—'}</td>}
              <td className="px-3 py-2">{nextKeyDateLabel(m)}</td>
              <td className="px-3 py-2">{statusBadge(m.status)}</td>
              <td className="px-3 py-2" onClick={(e) => e.stopPropagation()}>
                <Menu>
                  <MenuTrigger asChild>
                    <Button variant="ghost" size="icon" aria-label="Actions"><MoreHorizontal /></Button>
                  </MenuTrigger>
                  <MenuContent>
                    <MenuItem onSelect={() => h.onOpen(m.id)}>Open case</MenuItem>
                    {h.onDiary && <MenuItem onSelect={() => h.onDiary!(m.id)}>Diary</MenuItem>}
                    <MenuItem onSelect={() => h.onDuplicate(m.id)}>Duplicate</MenuItem>
                    <MenuItem onSelect={() => h.onExport(m.id)}>Export case</MenuItem>
                    <MenuSeparator />
                    <MenuItem destructive onSelect={() => h.onDelete(m.id)}>Archive</MenuItem>
                  </MenuContent>
                </Menu>
              </td>
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  )
}

export function MatterListPage() {
  const { session, solicitorProfiles } = useProfile()
  const navigate = useNavigate()
  const mobile = useIsMobile()
  const { openWizard } = useNewMatterWizard()
  // An import makes or changes a case and opens it; the register can stay on
  // screen while that page loads, so every cached list is read again.
  const refreshMatterLists = useRefreshMatterLists()
  const [statusFilter, setStatusFilter] = useState<'all' | MatterStatus>('active')
  const [typeFilter, setTypeFilter] = useState('all')
  const [feeEarnerFilter, setFeeEarnerFilter] = useState('all')
  const [searchText, setSearchText] = useState('')
  const [pendingArchiveId, setPendingArchiveId] = useState<string | null>(null)
  const [archiving, setArchiving] = useState(false)
  const { matters, loading, error: unread, archiveMatter, duplicateMatter, exportMatter } = useMatters(statusFilter === 'all' ? {} : { status: statusFilter })

  if (!session) return null
  const visible = filterMatters(matters, { typeFilter, feeEarnerFilter, searchText })

  async function importHandoff() {
    try {
      const file = await chooseFile(['zip'])
      if (!file) return
      const r = await mattersApi.importMatterHandoff(file.path ?? file.name, await sentBytes(file))
      void refreshMatterLists()
      toast.success(`${r.action === 'created' ? 'Imported' : 'Updated'} ${r.matter_title} — ${plural(r.tools_imported, 'tool')}, ${plural(r.documents_imported, 'document')}`)
      // What this installation could not take is said, never dropped unseen.
      if (r.left_aside?.length) toast.warning('Parts of the package were left aside', { description: r.left_aside.join('; ') })
      navigate(`/matters/${r.matter_id}`)
    } catch (err) {
      // The failure is named as such, with why beneath it.
      const reason = errorText(err, '')
      toast.error('Handoff import failed', reason ? { description: reason } : undefined)
    }
  }

  async function importWebIntake() {
    if (!session?.profileId) {
      toast.error('Select a profile first')
      return
    }
    try {
      const file = await chooseFile(['json'])
      if (!file) return
      const m = await mattersApi.importWebIntakePack(file.path ?? file.name, session.profileId, await sentBytes(file))
      void refreshMatterLists()
      toast.success(`Created file from web intake: ${m.title}`)
      navigate(`/matters/${m.id}?tab=overview&setup=1`)
    } catch (err) {
      // The back end's words name what was wrong with the pack; the
      // import's own text stands in only when none came.
      reasonToast('Web intake import failed', err)
    }
  }

  async function confirmArchive() {
    if (!pendingArchiveId) return
    setArchiving(true)
    try {
      await archiveMatter(pendingArchiveId)
      setPendingArchiveId(null)
    } catch {
      // archiveMatter has shown the reason
    } finally {
      setArchiving(false)
    }
  }

  const report = (fallback: string) => (err: unknown) => failToast(fallback, err)

  return (
    <div>
      <PageHeader
        title="Clients"
        description="Your client register — search, filter, and open files."
        breadcrumbs={[{ label: 'Clients' }]}
        actions={!mobile && (
          <>
            <Button variant="outline" onClick={() => void importHandoff()}><Upload />Import handoff</Button>
            <Button variant="outline" onClick={() => void importWebIntake()}><Upload />Import web intake</Button>
            <Button onClick={openWizard}><Plus />New client</Button>
          </>
        )}
      />
      <div className="mb-4 flex flex-col gap-3 sm:flex-row sm:items-end sm:justify-between">
        <div className="flex flex-wrap gap-2">
          <div>
            <Label htmlFor="f-status" className="sr-only">Status</Label>
            <Select id="f-status" className="w-40" value={statusFilter} onChange={(e) => setStatusFilter(e.target.value as typeof statusFilter)}>
              <option value="all">All statuses</option>
              {(['active', 'completed', 'archived'] as const).map((s) => <option key={s} value={s}>{matterStatusLabels[s]}</option>)}
            </Select>
          </div>
          <div>
            <Label htmlFor="f-type" className="sr-only">Type</Label>
            <Select id="f-type" className="w-48" value={typeFilter} onChange={(e) => setTypeFilter(e.target.value)}>
              <option value="all">All types</option>
              {matterTypeOptions.map((o) => <option key={o.id} value={o.id}>{o.label}</option>)}
            </Select>
          </div>
          {session.isMaster && solicitorProfiles.length > 0 && (
            <div>
              <Label htmlFor="f-fee" className="sr-only">Fee earner</Label>
              <Select id="f-fee" className="w-44" value={feeEarnerFilter} onChange={(e) => setFeeEarnerFilter(e.target.value)}>
                <option value="all">All fee earners</option>
                {solicitorProfiles.map((p) => <option key={p.id} value={p.id}>{p.display_name}</option>)}
              </Select>
            </div>
          )}
        </div>
        <SearchInput value={searchText} onChange={setSearchText} placeholder="Search ref, client, title…" />
      </div>
      {/* A register that could not be read (the matters hook has said why) is
          no firm without cases: it offers no first case. */}
      {!(unread && !matters.length) && <MatterTable
        matters={visible}
        loading={loading}
        showProfile={session.isMaster}
        emptyTitle="Create your first case"
        emptyDescription="Open a new file in under a minute with Simple intake."
        emptyAction={<Button onClick={openWizard}><Plus />New client</Button>}
        onOpen={(id) => navigate(`/matters/${id}`)}
        onDiary={(id) => navigate(`/matters/${id}?tab=dates`)}
        onDuplicate={(id) => void duplicateMatter(id).catch(report('Failed to duplicate case'))}
        onExport={(id) => void exportMatter(id)}
        onDelete={setPendingArchiveId}
      />}
      <ConfirmDialog
        open={pendingArchiveId !== null}
        onOpenChange={(o) => !o && setPendingArchiveId(null)}
        title="Archive case?"
        description="This case will be archived. It stays under the Archived filter, and its status can be set back to Active on its page."
        confirmLabel="Archive"
        destructive
        loading={archiving}
        onConfirm={() => void confirmArchive()}
      />
    </div>
  )
}
