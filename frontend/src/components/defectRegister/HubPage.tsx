// A register tool's firm page at /tools/<tool>: its cases, a new
// investigation, the templates, the newest documents and a guide; the
// counters come from the cases' defect registers (read without setting up
// any matter's record). The tool gives its own words, tiles, alert, template
// list and guide.
import { useEffect, useMemo, useState, type ReactNode } from 'react'
import { Link, useNavigate } from 'react-router-dom'
import { useQuery } from '@tanstack/react-query'
import { BookOpen, Settings, type LucideIcon } from 'lucide-react'
import { toast } from 'sonner'
import { HubCaseGrid } from '../tool/HubCaseList'
import { HubHero } from '../tool/HubHero'
import { Button } from '../ui/button'
import { outlineLinkClass } from '../ui/buttonLink'
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '../ui/card'
import { Field, Input } from '../ui/input'
import { TabBar } from '../ui/tabs'
import { displayDateTime } from '../tool/templates'
import { compareInstants } from '../../lib/dates'
import { useMatters } from '../../lib/useMatters'
import { useProfile } from '../../providers/ProfileProvider'
import { useRegisterArchive, useRegisterTemplates } from './documents'
import type { DefectRegisterKit } from './kit'
import { Disclaimer, tabHref } from './parts'
import { isOpen } from './rules'
import type { ArchiveEntry, RegisterDefect, RegisterTemplate } from './types'
import { failToast } from '../../lib/failToast'
import { useReadFailure } from '../../lib/useReadFailure'

type HubTab = 'cases' | 'templates' | 'recent' | 'guide'
const hubTabs: { id: HubTab; label: string }[] = [
  { id: 'cases', label: 'Cases' }, { id: 'templates', label: 'Templates' }, { id: 'recent', label: 'Recent documents' }, { id: 'guide', label: 'Guide' },
]

/** The firm's figures the tiles and the alert show. */
export interface HubFigures {
  cases: number
  active: number
  open: RegisterDefect[]
  critical: number
  high: number
  /** Cases with an open defect. */
  withDefects: number
  /** The registers have been read (or there is none to read). */
  loaded: boolean
  /** A register could not be read: the defect figures are not known. */
  unread: boolean
  /**
   * The matter list is still being read, or could not be read: no case is
   * known, so none of the figures is (they are not counted as none).
   */
  casesUnread: boolean
}

export interface RegisterHubProps {
  kit: DefectRegisterKit
  /** The tool's name above the heading. */
  toolName: string
  description: string
  tabBarLabel: string
  newCaseDescription: string
  tiles: (f: HubFigures) => [label: string, value: string, alert: boolean][]
  /** Shown under the tiles while critical or high defects are open. */
  alert: (f: HubFigures) => ReactNode
  templates: (list: RegisterTemplate[], open: (id: string) => void) => ReactNode
  /** How the newest documents lead to their matter's archive. */
  recentAs: 'link' | 'button'
  guide: ReactNode
  /** The tool's mark beside the heading, when not the one it is registered with. */
  icon?: LucideIcon
  /**
   * How a refused sample load or new case is worded: by default the action's
   * text with the back end's reason beneath; a tool whose screens show only
   * their own words passes its rule.
   */
  actionFail?: (text: string, err: unknown) => void
}

export function RegisterHubPage({ kit, toolName, description, tabBarLabel, newCaseDescription, tiles, alert, templates, recentAs, guide, icon, actionFail = failToast }: RegisterHubProps) {
  const { session } = useProfile()
  const navigate = useNavigate()
  const { matters, loading: mattersLoading, error: mattersError, createMatter } = useMatters()
  const cases = useMemo(() => matters.filter((m) => m.primary_tool_id === kit.toolId || m.attached_tool_ids?.includes(kit.toolId)), [matters, kit.toolId])
  // No case is known to be missing until the matter list has been read.
  const casesUnread = cases.length === 0 && (!!mattersLoading || mattersError !== null)
  const [tab, setTab] = useState<HubTab>('cases')
  const ids = cases.map((c) => c.id)
  const defects = useQuery({
    queryKey: [`${kit.mark}-dashboard`, ids],
    // A register that cannot be read fails the figures: counted as none it
    // would pass for a case without defects. Every case counts, however
    // many the firm has; they are read a few at a time so a large firm does
    // not send hundreds of reads at once.
    queryFn: async () => {
      const lists: RegisterDefect[][] = []
      for (let at = 0; at < ids.length; at += 8)
        lists.push(...(await Promise.all(ids.slice(at, at + 8).map(async (id) => (await kit.api.listDefects(id)).filter(isOpen)))))
      return lists
    },
    enabled: ids.length > 0,
    retry: false,
    // The registers change in the workspaces (and by the sample load here)
    // without a word to this page: each time it is shown it counts them again.
    refetchOnMount: 'always',
  })
  useReadFailure(defects, (err) => kit.fail('Failed to load defect figures', err))
  const { query: templateList } = useRegisterTemplates(kit)
  const recent = useRegisterArchive(kit, {})
  // A list that could not be read says so; it is not passed off as none.
  useReadFailure(templateList, (err) => kit.fail('Failed to load templates', err))
  useReadFailure(recent, (err) => kit.fail('Failed to load recent documents', err))

  const perMatter = defects.data ?? []
  const open = perMatter.flat()
  const figures: HubFigures = {
    cases: cases.length,
    active: cases.filter((c) => c.status === 'active').length,
    open,
    critical: open.filter((d) => d.risk_level === 'critical').length,
    high: open.filter((d) => d.risk_level === 'high').length,
    withDefects: perMatter.filter((l) => l.length > 0).length,
    loaded: !casesUnread && (ids.length === 0 || !!defects.data),
    unread: ids.length > 0 && defects.isError,
    casesUnread,
  }

  // With no case of the tool to act on, says why: nothing while the matter
  // list is still being read, a list that could not be read with its reason,
  // and only a list read whole as no case.
  function sayNoCase(noCase: string) {
    if (mattersLoading) return
    if (mattersError !== null) { failToast('The cases could not be read', mattersError); return }
    toast.error(noCase)
  }

  const [loading, setLoading] = useState(false)
  async function loadSample() {
    if (!cases.length) { sayNoCase('Create a case first, then load sample data.'); return }
    setLoading(true)
    try {
      await kit.api.loadSampleData(cases[0].id)
      toast.success('Sample data loaded')
      navigate(tabHref(kit, cases[0].id, 'overview'))
    } catch (err) {
      actionFail('Failed to load sample data', err)
    } finally {
      setLoading(false)
    }
  }

  const [title, setTitle] = useState('')
  const [reference, setReference] = useState('')
  const [client, setClient] = useState('')
  const [creating, setCreating] = useState(false)
  async function start() {
    // A case is filed under whoever opens it, the master under itself.
    const owner = session?.profileId
    if (!title.trim() || !owner) { toast.error('Case title is required'); return }
    setCreating(true)
    try {
      const m = await createMatter({
        title: title.trim(), reference: reference.trim() || undefined, client_name: client.trim() || null, profile_id: owner,
        matter_type: 'residential_purchase', tool_ids: [kit.toolId],
      })
      setTitle(''); setReference(''); setClient('')
      navigate(tabHref(kit, m.id, 'overview'))
    } catch (err) {
      actionFail('Failed to create case', err)
    } finally {
      setCreating(false)
    }
  }

  // A template chosen while the matter list is still being read is held
  // until it is, then opened in the first case (or refused as above).
  const [chosenWhileReading, setChosenWhileReading] = useState<string | null>(null)
  function openTemplate(id: string) {
    if (!cases.length) {
      if (mattersLoading) { setChosenWhileReading(id); return }
      sayNoCase('Create a case first to generate from a template.')
      return
    }
    navigate(`${tabHref(kit, cases[0].id, 'generate')}&template=${encodeURIComponent(id)}`)
  }
  useEffect(() => {
    if (chosenWhileReading === null || mattersLoading) return
    setChosenWhileReading(null)
    openTemplate(chosenWhileReading)
  })

  const newest = [...(recent.data ?? [])].sort((a, b) => compareInstants(b.document.created_at, a.document.created_at)).slice(0, 8)
  const id = (part: string) => `${kit.mark}-new-${part}`
  return (
    <div className="space-y-4 p-4" data-testid={`${kit.mark}-hub`}>
      <HubHero toolId={kit.toolId} icon={icon} iconTestId={`${kit.mark}-hub-icon`} eyebrow={toolName} heading="Firm hub" description={description}
        actions={<>
          <Link className={outlineLinkClass} to={`/${kit.toolId}/settings`}><Settings aria-hidden="true" />Settings</Link>
          <Button disabled={loading || (casesUnread && !!mattersLoading)} onClick={() => void loadSample()}>{loading ? 'Loading…' : 'Load sample'}</Button>
        </>} />
      {/* The tool's own notice: the disclaimer a firm writes in the tool's
          settings heads its settings page and its documents, not this page. */}
      <Disclaimer kit={kit} />
      <div className="grid gap-3 sm:grid-cols-2 lg:grid-cols-4">
        {tiles(figures).map(([label, value, alerting]) => (
          <Card key={label} data-testid={`${kit.mark}-hub-tile`} className={alerting ? 'border-red-600' : ''}>
            <CardContent className="pt-4"><p className="text-xs text-muted-foreground">{label}</p><p className="text-2xl font-semibold">{value}</p></CardContent>
          </Card>
        ))}
      </div>
      {(figures.critical > 0 || figures.high > 0) && alert(figures)}
      <TabBar items={hubTabs} active={tab} onSelect={setTab} label={tabBarLabel} idPrefix={`${kit.mark}-hub-tab`} />
      {tab === 'cases' && (
        <div className="grid gap-4 md:grid-cols-[20rem_1fr]">
          <Card>
            <CardHeader><CardTitle className="text-base">New investigation</CardTitle><CardDescription>{newCaseDescription}</CardDescription></CardHeader>
            <CardContent className="space-y-2">
              <Field id={id('title')} label="Case title"><Input id={id('title')} placeholder="e.g. 12 Main St — title investigation" value={title} onChange={(e) => setTitle(e.target.value)} /></Field>
              <Field id={id('ref')} label="Reference"><Input id={id('ref')} value={reference} onChange={(e) => setReference(e.target.value)} /></Field>
              <Field id={id('client')} label="Client"><Input id={id('client')} value={client} onChange={(e) => setClient(e.target.value)} /></Field>
              <Button disabled={creating} onClick={() => void start()}>{creating ? 'Creating…' : 'Start investigation'}</Button>
            </CardContent>
          </Card>
          <div className="space-y-2">
            <HubCaseGrid cases={cases} loading={!!mattersLoading} onOpen={(id) => navigate(tabHref(kit, id, 'overview'))} />
          </div>
        </div>
      )}
      {tab === 'templates' && templateList.isSuccess && templates(templateList.data, openTemplate)}
      {tab === 'recent' && (
        <ul className="divide-y rounded-md border">
          {newest.map((h) => <li key={h.document.id}><RecentDocument kit={kit} hit={h} as={recentAs} onOpen={() => navigate(tabHref(kit, h.document.matter_id, 'archive'))} /></li>)}
          {newest.length === 0 && recent.isSuccess && <li className="p-3 text-sm text-muted-foreground">No recent documents.</li>}
        </ul>
      )}
      {tab === 'guide' && guide}
    </div>
  )
}

function RecentDocument({ kit, hit, as, onOpen }: { kit: DefectRegisterKit; hit: ArchiveEntry; as: 'link' | 'button'; onOpen: () => void }) {
  const ring = 'hover:bg-muted focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring'
  const words = <><span><span className="font-medium">{hit.document.title}</span> — {hit.matter_title}</span><span className="shrink-0 text-muted-foreground" data-testid="recent-document-time">{displayDateTime(hit.document.created_at)}</span></>
  if (as === 'link') return <Link to={tabHref(kit, hit.document.matter_id, 'archive')} className={`flex justify-between gap-3 p-3 text-sm ${ring}`}>{words}</Link>
  return <button type="button" className={`flex w-full justify-between gap-2 p-3 text-left text-sm ${ring}`} onClick={onOpen}>{words}</button>
}

/** The hub's Guide tab: the tool's notice and two cards, the first in the tool's words. */
export function RegisterHubGuide({ kit, starting }: { kit: DefectRegisterKit; starting: string }) {
  return (
    <div className="space-y-4">
      <Disclaimer kit={kit} />
      <div>
        <h2 className="flex items-center gap-2 text-xl font-semibold"><BookOpen aria-hidden className="size-5" />Firm hub guide</h2>
        <p className="text-sm text-muted-foreground">Practice-wide title defect tracking across all matters.</p>
      </div>
      <div className="grid gap-3 md:grid-cols-2">
        <Card><CardHeader><CardTitle className="text-base">Starting a new investigation</CardTitle></CardHeader>
          <CardContent className="text-sm">{starting}</CardContent></Card>
        <Card><CardHeader><CardTitle className="text-base">Critical defect monitoring</CardTitle></CardHeader>
          <CardContent className="text-sm">The dashboard and case hub show critical and high-risk defect counts. Review these matters before exchange and completion.</CardContent></Card>
      </div>
    </div>
  )
}
