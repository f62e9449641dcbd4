// Findings: issues raised from search results, by hand or from the firm's
// common-issues library, and open findings copied out as requisitions.
import { codeLabel } from '../../lib/codeLabel'
import { useState } from 'react'
import { Trash2 } from 'lucide-react'
import { useNavigate } from 'react-router-dom'
import { toast } from 'sonner'
import { Badge } from '../../components/ui/badge'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '../../components/ui/card'
import { Input, Label, Select, Textarea } from '../../components/ui/input'
import { cn } from '../../lib/cn'
import { errorText } from '../../lib/errorText'
import * as sdd from './api'
import type { Finding, FindingInput, FindingStatus, RiskLevel, SddDetail } from './api'
import { useCommonIssues } from './queries'
import { findingStatusLabels, groupIssues, handFinding, label, libraryFinding, riskLabels } from './rules'
import { type Edit, RiskBadge, tabHref } from './parts'

async function copyText(text: string): Promise<void> {
  try {
    await navigator.clipboard.writeText(text)
    return
  } catch {
    // Some embedded views refuse the asynchronous clipboard; the selection route still works there.
  }
  const area = document.createElement('textarea')
  area.value = text
  area.setAttribute('readonly', '')
  area.style.position = 'fixed'
  area.style.opacity = '0'
  document.body.appendChild(area)
  area.select()
  const ok = document.execCommand('copy')
  area.remove()
  if (!ok) throw new Error('The clipboard could not be written')
}

export function FindingsTab({ matterId, detail, edit, flush }: { matterId: string; detail: SddDetail; edit: Edit; flush: () => Promise<void> }) {
  const visible = detail.searches.filter((s) => s.visible)
  // A finding is found by its place in the list, not its id: a stored
  // document may hold two findings under one id, and a change or a removal
  // must reach the one the user chose alone.
  const placed = detail.findings.map((finding, at) => ({ finding, at }))
  const open = placed.filter(({ finding }) => finding.status === 'open')
  const closed = placed.filter(({ finding }) => finding.status !== 'open')
  const add = (f: FindingInput) => edit((d) => ({ ...d, findings: [...d.findings, { notes: null, common_issue_id: null, ...f }] }))
  const change = (at: number, patch: Partial<Finding>) => edit((d) => ({ ...d, findings: d.findings.map((f, i) => (i === at ? { ...f, ...patch } : f)) }))
  const remove = (at: number) => edit((d) => ({ ...d, findings: d.findings.filter((_, i) => i !== at) }))
  const searchTitle = (key: string) => visible.find((s) => s.key === key)?.title ?? 'Unknown search'
  return (
    <div className="space-y-4">
      <div>
        <h2 className="text-xl font-semibold">Findings</h2>
        <p className="text-sm text-muted-foreground">Record issues from search results and raise requisitions on title</p>
      </div>
      <Library visible={visible} onAdd={add} />
      <HandForm visible={visible} openCount={open.length} onAdd={add} />
      <div className="space-y-2" data-testid="sdd-open-findings">
        {open.length === 0 ? <p className="text-sm text-muted-foreground">No open findings.</p>
          : open.map(({ finding, at }) => <FindingCard key={`${at}-${finding.id}`} at={at} matterId={matterId} finding={finding} searchTitle={searchTitle(finding.search_key)} onChange={(p) => change(at, p)} onRemove={() => remove(at)} flush={flush} />)}
      </div>
      {closed.length > 0 && (
        <div className="space-y-2">
          <h3 className="font-medium">Resolved / waived ({closed.length})</h3>
          {closed.map(({ finding, at }) => <FindingCard key={`${at}-${finding.id}`} at={at} matterId={matterId} finding={finding} searchTitle={searchTitle(finding.search_key)} onChange={(p) => change(at, p)} onRemove={() => remove(at)} flush={flush} />)}
        </div>
      )}
    </div>
  )
}

function Library({ visible, onAdd }: { visible: SddDetail['searches']; onAdd: (f: Finding) => void }) {
  const issues = useCommonIssues()
  const [filter, setFilter] = useState('')
  const [searchKey, setSearchKey] = useState(visible[0]?.key ?? '')
  const chosen = visible.some((s) => s.key === searchKey) ? searchKey : visible[0]?.key ?? ''
  if (issues.isLoading) return <p className="text-sm text-muted-foreground">Loading common issues library…</p>
  // A library that could not be read is said so: hiding the card would look
  // like a firm with no library at all.
  if (issues.isError && !issues.data) {
    return (
      <p role="alert" data-testid="sdd-library-unread" className="rounded-md border border-dashed p-3 text-sm text-destructive">
        Common issues library could not be read: {errorText(issues.error, 'Failed to load common issues library')}
      </p>
    )
  }
  if (!issues.data?.length) return null
  return (
    <Card data-testid="sdd-library">
      <CardHeader><CardTitle className="text-base">Common issues library</CardTitle></CardHeader>
      <CardContent className="space-y-3">
        <div className="grid gap-3 md:grid-cols-2">
          <div className="space-y-1">
            <Label htmlFor="sdd-issue-filter">Search issues</Label>
            <Input id="sdd-issue-filter" value={filter} placeholder="Filter by title, category…" onChange={(e) => setFilter(e.target.value)} />
          </div>
          <div className="space-y-1">
            <Label htmlFor="sdd-issue-search">Link to search</Label>
            <Select id="sdd-issue-search" value={chosen} onChange={(e) => setSearchKey(e.target.value)}>
              {visible.map((s) => <option key={s.key} value={s.key}>{s.title}</option>)}
            </Select>
          </div>
        </div>
        {groupIssues(issues.data, filter).map(([category, list]) => (
          <div key={category} className="space-y-1">
            <p className="text-xs font-semibold uppercase text-muted-foreground">{codeLabel(category)}</p>
            {list.map((i) => (
              <div key={i.id} data-testid="sdd-library-issue" className="flex items-start justify-between gap-2 rounded-md border p-2 text-sm">
                <div>
                  <p className="flex items-center gap-2 font-medium">{i.title} <RiskBadge risk={i.risk_level} /></p>
                  <p className="text-muted-foreground">{i.description}</p>
                </div>
                <Button size="sm" variant="outline" disabled={!chosen} aria-label={`Add ${i.title}`} onClick={() => onAdd(libraryFinding(i, chosen))}>Add</Button>
              </div>
            ))}
          </div>
        ))}
      </CardContent>
    </Card>
  )
}

function HandForm({ visible, openCount, onAdd }: { visible: SddDetail['searches']; openCount: number; onAdd: (f: FindingInput) => void }) {
  const [open, setOpen] = useState(false)
  const [searchKey, setSearchKey] = useState(visible[0]?.key ?? '')
  const [title, setTitle] = useState('')
  const [description, setDescription] = useState('')
  const [risk, setRisk] = useState<RiskLevel>('amber')
  function save() {
    const f = handFinding({ searchKey, title, description, risk })
    if (!f) return
    onAdd(f)
    setTitle('')
    setDescription('')
    setRisk('amber')
    setSearchKey(visible[0]?.key ?? '')
    setOpen(false)
  }
  return (
    <div className="space-y-2">
      <div className="flex items-center justify-between">
        <h3 className="font-medium">Findings ({openCount} open)</h3>
        <Button size="sm" onClick={() => setOpen(!open)}>Add finding</Button>
      </div>
      {open && (
        <Card data-testid="sdd-finding-form">
          <CardContent className="grid gap-3 pt-6 md:grid-cols-2">
            <div className="space-y-1">
              <Label htmlFor="sdd-new-search">Linked search</Label>
              <Select id="sdd-new-search" value={searchKey} onChange={(e) => setSearchKey(e.target.value)}>
                {visible.map((s) => <option key={s.key} value={s.key}>{s.title}</option>)}
              </Select>
            </div>
            <div className="space-y-1">
              <Label htmlFor="sdd-new-title">Title</Label>
              <Input id="sdd-new-title" value={title} onChange={(e) => setTitle(e.target.value)} />
            </div>
            <div className="space-y-1">
              <Label htmlFor="sdd-new-risk">Risk level</Label>
              <Select id="sdd-new-risk" value={risk} onChange={(e) => setRisk(e.target.value as RiskLevel)}>
                {riskLabels.map(([v, l]) => <option key={v} value={v}>{l}</option>)}
              </Select>
            </div>
            <div className="space-y-1 md:col-span-2">
              <Label htmlFor="sdd-new-description">Description</Label>
              <Textarea id="sdd-new-description" value={description} onChange={(e) => setDescription(e.target.value)} />
            </div>
            <div><Button onClick={save}>Save finding</Button></div>
          </CardContent>
        </Card>
      )}
    </div>
  )
}

function FindingCard({ at, matterId, finding, searchTitle, onChange, onRemove, flush }: {
  at: number; matterId: string; finding: Finding; searchTitle: string; onChange: (p: Partial<Finding>) => void; onRemove: () => void; flush: () => Promise<void>
}) {
  const navigate = useNavigate()
  const [copy, setCopy] = useState<'idle' | 'copying' | 'copied'>('idle')
  const isOpen = finding.status === 'open'
  async function raise() {
    setCopy('copying')
    try {
      // The text is made from the stored document: a finding added a moment
      // ago is saved first, or the back end would not know it.
      await flush()
      const text = await sdd.formatRequisitionClipboard(matterId, finding.id)
      await copyText(text)
      setCopy('copied')
      toast.success('Requisition text copied to clipboard', {
        description: 'Paste into Requisitions on Title checklist',
        action: { label: 'Open ROT', onClick: () => navigate(tabHref(matterId, 'checklist', 'requisitions-on-title')) },
      })
    } catch (err) {
      setCopy('idle')
      toast.error(errorText(err, 'Failed to format requisition'))
    }
  }
  const id = `sdd-finding-${at}`
  return (
    <Card data-testid="sdd-finding" className={cn(!isOpen && 'opacity-70')}>
      <CardHeader className="pb-2">
        <div className="flex items-start justify-between gap-2">
          <div>
            <CardTitle className="flex flex-wrap items-center gap-2 text-base">{finding.title} <RiskBadge risk={finding.risk} />
              {!isOpen && <Badge variant="secondary">{label(findingStatusLabels, finding.status)}</Badge>}</CardTitle>
            <CardDescription>{searchTitle}</CardDescription>
          </div>
          <Button size="icon" variant="ghost" aria-label={`Remove ${finding.title}`} onClick={onRemove}><Trash2 className="size-4" /></Button>
        </div>
      </CardHeader>
      <CardContent className="space-y-3 text-sm">
        <p className="sdd-card-text">{finding.description}</p>
        <div className="flex flex-wrap items-end gap-3">
          {isOpen && (
            <Button size="sm" variant="outline" disabled={copy === 'copying'} onClick={() => void raise()}>
              {copy === 'copying' ? 'Copying…' : copy === 'copied' ? 'Copied!' : 'Raise as requisition'}
            </Button>
          )}
          <div className="space-y-1">
            <Label htmlFor={`${id}-risk`}>Risk</Label>
            <Select id={`${id}-risk`} value={finding.risk} onChange={(e) => onChange({ risk: e.target.value as RiskLevel })}>
              {riskLabels.map(([v, l]) => <option key={v} value={v}>{l}</option>)}
            </Select>
          </div>
          <div className="space-y-1">
            <Label htmlFor={`${id}-status`}>Status</Label>
            <Select id={`${id}-status`} value={finding.status} onChange={(e) => onChange({ status: e.target.value as FindingStatus })}>
              {findingStatusLabels.map(([v, l]) => <option key={v} value={v}>{l}</option>)}
            </Select>
          </div>
        </div>
      </CardContent>
    </Card>
  )
}

