// Resolution options for one defect (its own resolutions, else the library's
// suggestions) and the pushes into the other tools. An option taken up from
// the library is stored as a draft resolution of the defect when it is first
// pushed, so every push names a resolution the register keeps.
import { useState } from 'react'
import { useNavigate, useSearchParams } from 'react-router-dom'
import { Lightbulb, RefreshCw } from 'lucide-react'
import { toast } from 'sonner'
import { Badge } from '../../components/ui/badge'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { Field, Select } from '../../components/ui/input'
import { failToast } from '../../lib/failToast'
import { aftApi, type PushResult } from './api'
import { RiskBadge } from './parts'
import { isOpen, optionCards, resolutionFromEntry, strategyLabel, type OptionCard } from './rules'
import type { TabProps } from './tabs'

function showPush(r: PushResult) {
  if (r.success) toast.success(r.message)
  else toast.error(r.message)
}

export function ResolverTab({ matterId, detail, reload }: TabProps) {
  const [params] = useSearchParams()
  const navigate = useNavigate()
  const initial = params.get('defect') ?? detail.defects.find(isOpen)?.id ?? detail.defects[0]?.id ?? ''
  const [chosen, setChosen] = useState(initial)
  const defect = detail.defects.find((d) => d.id === chosen) ?? null
  const [cards, setCards] = useState<OptionCard[] | null>(null)
  const [generating, setGenerating] = useState(false)
  const [pushing, setPushing] = useState<string | null>(null)

  async function generate() {
    if (!defect) return
    setGenerating(true)
    try {
      setCards(optionCards(await aftApi.getResolutionPack(defect.id)))
      toast.success('Resolution options generated')
    } catch (err) {
      failToast('Failed to generate resolution packs', err)
    } finally {
      setGenerating(false)
    }
  }

  // The card's stored resolution, storing the library's wording first.
  async function resolutionOf(card: OptionCard) {
    if (card.resolution) return card.resolution
    const stored = await aftApi.saveResolution(resolutionFromEntry(defect!, card.entry!))
    setCards((cs) => (cs ?? []).map((c) => (c.id === card.id ? { ...c, resolution: stored } : c)))
    return stored
  }

  async function push(key: string, run: () => Promise<PushResult>) {
    setPushing(key)
    try {
      showPush(await run())
      await reload()
    } catch (err) {
      failToast('Push action failed', err)
    } finally {
      setPushing(null)
    }
  }
  const recommended = cards?.find((c) => c.recommended) ?? null

  return (
    <div className="space-y-4" data-testid="aft-resolver">
      <div>
        <h2 className="text-xl font-semibold">Resolution recommendations</h2>
        <p className="text-sm text-muted-foreground">Generate and compare resolution strategies for each title defect.</p>
      </div>
      <Field id="aft-resolver-defect" label="Select defect">
        <Select id="aft-resolver-defect" value={chosen} onChange={(e) => { setChosen(e.target.value); setCards(null) }}>
          <option value="">Choose a defect…</option>
          {detail.defects.map((d) => <option key={d.id} value={d.id}>{d.title}</option>)}
        </Select>
      </Field>
      {!defect ? (
        <p className="rounded-md border border-dashed p-6 text-sm text-muted-foreground">Select a defect to view resolution recommendations.</p>
      ) : (
        <Card>
          <CardHeader>
            <CardTitle className="flex flex-wrap items-center gap-2 text-base">{defect.title}<RiskBadge risk={defect.risk_level} /></CardTitle>
            <p className="text-sm text-muted-foreground">{defect.description}</p>
          </CardHeader>
          <CardContent className="space-y-3">
            <Button disabled={generating} onClick={() => void generate()}>
              <RefreshCw aria-hidden className={`mr-1 h-4 w-4 ${generating ? 'animate-spin' : ''}`} />{generating ? 'Generating…' : 'Generate options'}
            </Button>
            {(cards ?? []).length === 0 && <p className="rounded-md border border-dashed p-4 text-sm text-muted-foreground">No resolution packs yet. Generate recommendations for this defect.</p>}
            {(cards ?? []).map((c) => (
              <div key={c.id} className={`rounded-md border p-3 text-sm ${c.recommended ? 'border-primary' : ''}`} data-testid="aft-option">
                <p className="flex flex-wrap items-center gap-2 font-medium">
                  <Lightbulb aria-hidden className="h-4 w-4" />{c.title}{c.recommended && <Badge>Recommended</Badge>}
                  <Badge variant="outline">{strategyLabel(c.strategy)}</Badge><RiskBadge risk={defect.risk_level} />
                </p>
                <p className="text-muted-foreground">{c.summary}</p>
                {c.steps.length > 0 && <><p className="mt-1 font-medium">Steps</p><ol className="list-decimal pl-5">{c.steps.map((s, i) => <li key={i}>{s}</li>)}</ol></>}
                <div className="mt-2">
                  <Button size="sm" variant="outline" disabled={pushing !== null}
                    onClick={() => void push(`u-${c.id}`, async () => aftApi.pushUndertaking(matterId, (await resolutionOf(c)).id))}>
                    {pushing === `u-${c.id}` ? 'Pushing…' : 'Push to Undertakings Register'}
                  </Button>
                  {c.resolution?.pushed_to_tool && <span className="ml-2 text-xs text-muted-foreground">Pushed</span>}
                </div>
              </div>
            ))}
          </CardContent>
        </Card>
      )}
      <Card>
        <CardHeader><CardTitle className="text-base">Push to other tools</CardTitle></CardHeader>
        <CardContent className="space-y-2 text-sm">
          <PushRow label="Push farm requisitions" description="Add agricultural requisition wording to Requisitions on Title." busy={pushing === 'rot'} disabled={!defect || pushing !== null}
            onPush={() => void push('rot', () => aftApi.pushToRot(matterId, defect!.id))} />
          <PushRow label="Push special conditions" description="Append farm special conditions to Contract for Sale." busy={pushing === 'sc'} disabled={!recommended || pushing !== null}
            onPush={() => void push('sc', async () => aftApi.pushSpecialCondition(matterId, (await resolutionOf(recommended!)).id))} />
          <PushRow label="Open Stamp Duty (farm)" description="Review agricultural land duty and relief eligibility: consanguinity and farm consolidation are decided by the deed's execution date." busy={false} disabled={false} opens
            onPush={() => navigate(`/stamp-duty/calculator?matterId=${encodeURIComponent(matterId)}&source=agricultural-farm`)} />
        </CardContent>
      </Card>
    </div>
  )
}

function PushRow({ label, description, busy, disabled, onPush, opens = false }: { label: string; description: string; busy: boolean; disabled: boolean; onPush: () => void; opens?: boolean }) {
  return (
    <div className="flex flex-col gap-2 rounded-md border p-3 md:flex-row md:items-center md:justify-between" data-testid="aft-push-row">
      <div><p className="font-medium">{label}</p><p className="text-muted-foreground">{description}</p></div>
      <Button aria-label={opens ? label : `Push: ${label}`} disabled={disabled} onClick={onPush}>{busy ? 'Pushing…' : opens ? 'Open' : 'Push'}</Button>
    </div>
  )
}
