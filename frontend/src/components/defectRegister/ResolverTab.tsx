// Resolution options for one defect (its own resolutions, else the library's
// suggestions) and the pushes into the other tools. The tool gives its
// strategy words, what each option card offers and its push panel.
import { useState, type ReactNode } from 'react'
import { useSearchParams } from 'react-router-dom'
import { RefreshCw, Lightbulb } from 'lucide-react'
import { toast } from 'sonner'
import { Badge } from '../ui/badge'
import { Button } from '../ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../ui/card'
import { Field, Select } from '../ui/input'
import type { DefectRegisterKit, RegisterTabProps } from './kit'
import { RiskBadge } from './parts'
import { optionCards, type OptionCard, type Strategy } from './resolver'
import { isOpen } from './rules'
import type { RegisterDefect, RegisterDetail } from './types'

/** What the tool's own parts of the resolver are handed. */
export interface ResolverState {
  defect: RegisterDefect | null
  cards: OptionCard[]
  /** Takes a card's changed copy (a library entry stored as a resolution, say). */
  replaceCard: (card: OptionCard) => void
}

export interface RegisterResolverProps<D extends RegisterDetail> extends RegisterTabProps<D> {
  kit: DefectRegisterKit<D>
  /** Under the heading. */
  intro?: string
  /** The farm register names the choice first ("Choose a defect…"); else "—" stands for none. */
  choosePrompt?: string
  /** The register that draws its options richly shows the defect's description, icons and the recommended card's border. */
  rich: boolean
  generateFailure: string
  strategyLabel: (s: Strategy) => string
  cardActions?: (card: OptionCard, state: ResolverState) => ReactNode
  pushes: (state: ResolverState) => ReactNode
}

export function RegisterResolverTab<D extends RegisterDetail>({ kit, detail, options, holdOptions, intro, choosePrompt, rich, generateFailure, strategyLabel, cardActions, pushes }: RegisterResolverProps<D>) {
  const [params] = useSearchParams()
  // A link naming a defect since deleted, or another matter's, names none of
  // these: the choice then falls to the first open defect as with no link.
  const named = params.get('defect')
  const initial = detail.defects.find((d) => d.id === named)?.id ?? detail.defects.find(isOpen)?.id ?? detail.defects[0]?.id ?? ''
  const [chosen, setChosen] = useState(initial)
  const defect = detail.defects.find((d) => d.id === chosen) ?? null
  const [generating, setGenerating] = useState(false)
  // The options shown are those generated for the chosen defect; choosing
  // another defect keeps them until options are generated for it.
  const cards = options && options.defectId === chosen ? options.cards : []
  const state: ResolverState = {
    defect,
    cards,
    replaceCard: (card) => holdOptions((p) => (p ? { ...p, cards: p.cards.map((c) => (c.id === card.id ? card : c)) } : p)),
  }

  async function generate() {
    if (!defect) return
    setGenerating(true)
    try {
      const cards = optionCards(await kit.api.getResolutionPack(defect.id))
      holdOptions(() => ({ defectId: defect.id, cards }))
      toast.success('Resolution options generated')
    } catch (err) {
      kit.fail(generateFailure, err)
    } finally {
      setGenerating(false)
    }
  }

  const id = (part: string) => `${kit.mark}-${part}`
  return (
    <div className="space-y-4" data-testid={id('resolver')}>
      <div>
        <h2 className="text-xl font-semibold">Resolution recommendations</h2>
        {intro && <p className="text-sm text-muted-foreground">{intro}</p>}
      </div>
      <Field id={id('resolver-defect')} label="Select defect">
        <Select id={id('resolver-defect')} value={chosen} onChange={(e) => setChosen(e.target.value)}>
          {choosePrompt ? <option value="">{choosePrompt}</option> : !detail.defects.length && <option value="">—</option>}
          {detail.defects.map((d) => <option key={d.id} value={d.id}>{d.title}</option>)}
        </Select>
      </Field>
      {!defect ? (
        <p className={`${rich ? 'rounded-md border border-dashed p-6 ' : ''}text-sm text-muted-foreground`}>Select a defect to view resolution recommendations.</p>
      ) : (
        <Card>
          <CardHeader>
            <CardTitle className="flex flex-wrap items-center gap-2 text-base">{defect.title}<RiskBadge risk={defect.risk_level} /></CardTitle>
            {rich && <p className="text-sm text-muted-foreground">{defect.description}</p>}
          </CardHeader>
          <CardContent className="space-y-3">
            <Button disabled={generating} onClick={() => void generate()}>
              {rich && <RefreshCw aria-hidden className={`mr-1 h-4 w-4 ${generating ? 'animate-spin' : ''}`} />}{generating ? 'Generating…' : 'Generate options'}
            </Button>
            {cards.length === 0 && <p className={`${rich ? 'rounded-md border border-dashed p-4 ' : ''}text-sm text-muted-foreground`}>No resolution packs yet. Generate recommendations for this defect.</p>}
            {cards.map((c) => (
              <div key={c.id} className={`rounded-md border p-3 text-sm ${rich && c.recommended ? 'border-primary' : ''}`} data-testid={id('option')}>
                <p className="flex flex-wrap items-center gap-2 font-medium">
                  {rich && <Lightbulb aria-hidden className="h-4 w-4" />}{c.title}{c.recommended && <Badge>Recommended</Badge>}
                  <Badge variant="outline">{strategyLabel(c.strategy)}</Badge><RiskBadge risk={defect.risk_level} />
                </p>
                <p className="text-muted-foreground">{c.summary}</p>
                {c.steps.length > 0 && <><p className="mt-1 font-medium">Steps</p><ol className="list-decimal pl-5">{c.steps.map((s, i) => <li key={i}>{s}</li>)}</ol></>}
                {cardActions?.(c, state)}
              </div>
            ))}
          </CardContent>
        </Card>
      )}
      <Card>
        <CardHeader><CardTitle className="text-base">Push to other tools</CardTitle></CardHeader>
        {pushes(state)}
      </Card>
    </div>
  )
}
