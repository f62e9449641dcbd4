// Resolution options for one defect (its own resolutions, else the library's
// suggestions) and the pushes of its data into the other tools.
import { useState } from 'react'
import { useSearchParams } from 'react-router-dom'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { toast } from 'sonner'
import { Badge } from '../../components/ui/badge'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { Field, Select } from '../../components/ui/input'
import { tdrApi, type ResolutionPack } from './api'
import { failToast, RiskBadge } from './parts'
import { isOpen, strategyLabel, strategyOfResolution } from './rules'
import type { TabProps } from './tabs'

interface Option { key: string; strategy: string; title: string; summary: string; steps: string[]; recommended: boolean }

function optionsOf(pack: ResolutionPack): Option[] {
  const lines = (text: string, max: number) => text.split('\n').map((l) => l.trim()).filter(Boolean).slice(0, max)
  if (pack.resolutions.length)
    return pack.resolutions.map((r, i) => ({ key: r.id, strategy: strategyOfResolution(r.resolution_type), title: r.title, summary: r.body_text, steps: lines(r.body_text, 8), recommended: i === 0 }))
  return pack.suggested_library_entries.map((e, i) => ({ key: e.id, strategy: strategyOfResolution(e.resolution_type), title: e.title, summary: e.description, steps: lines(e.body_template, 6), recommended: i === 0 }))
}

export function ResolverTab({ matterId, detail, reload }: TabProps) {
  const [params] = useSearchParams()
  const queryClient = useQueryClient()
  const fallback = params.get('defect') ?? detail.defects.find(isOpen)?.id ?? detail.defects[0]?.id ?? ''
  const [chosen, setChosen] = useState<string>(fallback)
  const defect = detail.defects.find((d) => d.id === chosen) ?? null
  const [pack, setPack] = useState<ResolutionPack | null>(null)
  const [generating, setGenerating] = useState(false)
  const [pushing, setPushing] = useState<string | null>(null)
  const actions = useQuery({ queryKey: ['tdr-push-actions', matterId, chosen], queryFn: () => tdrApi.listPushActions(matterId, chosen || null), enabled: !!defect })

  async function generate() {
    if (!defect) return
    setGenerating(true)
    try {
      setPack(await tdrApi.getResolutionPack(defect.id))
      toast.success('Resolution options generated')
    } catch (err) {
      failToast(err, 'Generating options failed')
    } finally {
      setGenerating(false)
    }
  }

  async function push(actionId: string) {
    setPushing(actionId)
    try {
      const r = await tdrApi.executePush(matterId, actionId)
      if (r.success) toast.success(r.message)
      else toast.error(r.message)
      await reload()
      await queryClient.invalidateQueries({ queryKey: ['tdr-push-actions', matterId] })
    } catch (err) {
      failToast(err, 'Push action failed')
    } finally {
      setPushing(null)
    }
  }

  const options = pack && pack.defect.id === chosen ? optionsOf(pack) : []
  return (
    <div className="space-y-4" data-testid="tdr-resolver">
      <h2 className="text-xl font-semibold">Resolution recommendations</h2>
      <Field id="tdr-resolver-defect" label="Select defect">
        <Select id="tdr-resolver-defect" value={chosen} onChange={(e) => { setChosen(e.target.value); setPack(null) }}>
          {!detail.defects.length && <option value="">—</option>}
          {detail.defects.map((d) => <option key={d.id} value={d.id}>{d.title}</option>)}
        </Select>
      </Field>
      {!defect ? (
        <p className="text-sm text-muted-foreground">Select a defect to view resolution recommendations.</p>
      ) : (
        <Card>
          <CardHeader><CardTitle className="flex flex-wrap items-center gap-2 text-base">{defect.title}<RiskBadge risk={defect.risk_level} /></CardTitle></CardHeader>
          <CardContent className="space-y-3">
            <Button disabled={generating} onClick={() => void generate()}>{generating ? 'Generating…' : 'Generate options'}</Button>
            {options.length === 0 && <p className="text-sm text-muted-foreground">No resolution packs yet. Generate recommendations for this defect.</p>}
            {options.map((o) => (
              <div key={o.key} className="rounded-md border p-3 text-sm" data-testid="tdr-option">
                <p className="flex flex-wrap items-center gap-2 font-medium">{o.title}{o.recommended && <Badge>Recommended</Badge>}<Badge variant="outline">{strategyLabel(o.strategy)}</Badge><RiskBadge risk={defect.risk_level} /></p>
                <p className="text-muted-foreground">{o.summary}</p>
                {o.steps.length > 0 && <><p className="mt-1 font-medium">Steps</p><ol className="list-decimal pl-5">{o.steps.map((s, i) => <li key={i}>{s}</li>)}</ol></>}
              </div>
            ))}
          </CardContent>
        </Card>
      )}
      <Card>
        <CardHeader><CardTitle className="text-base">Push to other tools</CardTitle></CardHeader>
        <CardContent className="space-y-2">
          {(actions.data ?? []).length === 0 && <p className="text-sm text-muted-foreground">No push actions available. Link requisitions, letters or diary tools to push defect data.</p>}
          {(actions.data ?? []).map((a) => (
            <div key={a.id} className="flex flex-col gap-2 rounded-md border p-3 text-sm md:flex-row md:items-center md:justify-between" data-testid="tdr-push-action">
              <div><p className="font-medium">{a.label}</p><p className="text-muted-foreground">{a.description}</p><p className="text-xs">Target: {a.target_tool}</p></div>
              <Button disabled={!a.enabled || pushing !== null} onClick={() => void push(a.id)}>{pushing === a.id ? 'Pushing…' : 'Push'}</Button>
            </div>
          ))}
        </CardContent>
      </Card>
    </div>
  )
}
