// The tool's page at /tools/inheritance-tax: what it is for, a form that
// opens a probate matter with the tool attached, and the estate cases, the
// first of which can take the sample estate (an estate already begun there
// is kept as a version first, by the back end), listed by the shared case list.
import { useMemo, useState } from 'react'
import { useQueryClient } from '@tanstack/react-query'
import { useNavigate } from 'react-router-dom'
import { Database, Play } from 'lucide-react'
import { toast } from 'sonner'
import { HubCaseGrid } from '../../components/tool/HubCaseList'
import { HubHero } from '../../components/tool/HubHero'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '../../components/ui/card'
import { Field, Input, Select } from '../../components/ui/input'
import { fixedToast } from '../../lib/failToast'
import { useMatters } from '../../lib/useMatters'
import { useProfile } from '../../providers/ProfileProvider'
import { itApi, type EstateMode } from './api'
import { itKeys } from './ItContext'
import { TOOL_ID } from './model'
import { Disclaimer } from './parts'
import { caseOwnerProfileId } from '../../lib/caseOwner'

export default function InheritanceTaxHub() {
  const { session, solicitorProfiles } = useProfile()
  const navigate = useNavigate()
  const queryClient = useQueryClient()
  const { matters, loading: mattersLoading, createMatter } = useMatters()
  const cases = useMemo(() => matters.filter((m) => m.primary_tool_id === TOOL_ID || m.attached_tool_ids?.includes(TOOL_ID)), [matters])
  const [mode, setMode] = useState<EstateMode>('quick')
  const [title, setTitle] = useState('')
  const [reference, setReference] = useState('')
  const [client, setClient] = useState('')
  const [creating, setCreating] = useState(false)
  const [loadingSample, setLoadingSample] = useState(false)
  const open = (id: string) => navigate(`/matters/${id}/overview?tool=${TOOL_ID}`)

  async function start() {
    if (!title.trim() || !session?.profileId) { toast.error('Case title is required'); return }
    setCreating(true)
    try {
      const profile = caseOwnerProfileId(session, solicitorProfiles)
      const m = await createMatter({
        title: title.trim(), reference: reference.trim() || undefined, client_name: client.trim() || null, profile_id: profile ?? null,
        matter_type: 'probate_administration', tool_ids: [TOOL_ID],
      })
      // The name typed names the deceased too, unless the estate already does.
      const d = await itApi.getDetail(m.id)
      const name = client.trim()
      const deceased = name && !d.deceased.full_name.trim() ? { ...d.deceased, full_name: name } : d.deceased
      await itApi.saveDetail({ ...d, deceased, meta: { ...d.meta, mode } })
      setTitle(''); setReference(''); setClient('')
      open(m.id)
    } catch (err) {
      fixedToast('Failed to create estate case', err, { ownErrors: true })
    } finally {
      setCreating(false)
    }
  }

  async function loadSampleOnFirstCase() {
    const first = cases[0]
    if (!first) return
    setLoadingSample(true)
    try {
      const d = await itApi.loadSampleData(first.id)
      queryClient.setQueryData(itKeys.detail(first.id), d)
      toast.success('Sample estate figures loaded')
    } catch (err) {
      fixedToast('Failed to load sample', err, { ownErrors: true })
    } finally {
      setLoadingSample(false)
    }
  }

  return (
    <div className="space-y-4 p-4" data-testid="it-hub">
      <HubHero toolId={TOOL_ID} eyebrow="CAT & Probate Assistant" upperCase={false} heading="Inheritance Tax Calculator"
        description="Calculate Irish CAT, track probate steps, and generate grant and beneficiary documents for estate administration matters.">
        <div className="pt-2"><Disclaimer /></div>
      </HubHero>
      <div className="grid gap-4 lg:grid-cols-[22rem_1fr]" data-testid="it-hub-start">
        <Card>
          <CardHeader><CardTitle className="text-base">Start new estate case</CardTitle><CardDescription>Create a probate matter with CAT calculator and checklist pre-attached.</CardDescription></CardHeader>
          <CardContent className="space-y-2">
            <Field id="it-new-mode" label="Mode">
              <Select id="it-new-mode" value={mode} onChange={(e) => setMode(e.target.value as EstateMode)}>
                <option value="quick">Quick — essential fields</option>
                <option value="full">Full — detailed estate &amp; reliefs</option>
              </Select>
            </Field>
            <Field id="it-new-title" label="Case title"><Input id="it-new-title" placeholder="Estate of Máire Ní Bhriain" value={title} onChange={(e) => setTitle(e.target.value)} /></Field>
            <Field id="it-new-ref" label="Reference"><Input id="it-new-ref" value={reference} onChange={(e) => setReference(e.target.value)} /></Field>
            <Field id="it-new-client" label="Deceased / client name"><Input id="it-new-client" value={client} onChange={(e) => setClient(e.target.value)} /></Field>
            <Button size="lg" className="w-full" disabled={creating} onClick={() => void start()}><Play aria-hidden /> {creating ? 'Creating…' : 'Start estate case'}</Button>
          </CardContent>
        </Card>
        <div className="space-y-3">
          <div className="grid gap-3 sm:grid-cols-2">
            <Card><CardContent className="pt-4"><p className="text-xs text-muted-foreground">Estate cases</p><p className="text-2xl font-semibold">{cases.length}</p></CardContent></Card>
            <Card><CardContent className="pt-4"><p className="text-xs text-muted-foreground">Active</p><p className="text-2xl font-semibold">{cases.filter((c) => c.status === 'active').length}</p></CardContent></Card>
          </div>
          <div className="flex flex-wrap items-center justify-between gap-2">
            <h2 className="text-lg font-semibold">Your estate cases</h2>
            {cases.length > 0 && (
              <Button variant="outline" size="sm" disabled={loadingSample} onClick={() => void loadSampleOnFirstCase()}>
                <Database aria-hidden /> {loadingSample ? 'Loading…' : 'Load sample on first case'}
              </Button>
            )}
          </div>
          <HubCaseGrid cases={cases} loading={!!mattersLoading} onOpen={open} />
        </div>
      </div>
    </div>
  )
}
