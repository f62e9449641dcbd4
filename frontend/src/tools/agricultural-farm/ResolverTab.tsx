// The farm's resolver: the register's options, each offering a push to the
// undertakings register, and the farm's pushes into requisitions and the
// contract's special conditions, beside a pointer to stamp duty. An option
// taken up from the library is stored as a draft resolution of the defect
// when it is first pushed, so every push names a resolution the register
// keeps. Each push waits only for its own answer, the others staying
// usable meanwhile; two pushes of one library option store its wording once.
import { useRef, useState } from 'react'
import { toast } from 'sonner'
import { RegisterResolverTab, type ResolverState } from '../../components/defectRegister/ResolverTab'
import { Button } from '../../components/ui/button'
import { CardContent } from '../../components/ui/card'
import { aftApi, type PushResult, type Resolution } from './api'
import { farmKit } from './kit'
import { resolutionFromEntry, strategyLabel, type OptionCard } from './rules'
import type { TabProps } from './tabs'

function showPush(r: PushResult) {
  if (r.success) toast.success(r.message)
  else toast.error(r.message)
}

export function ResolverTab(props: TabProps) {
  const { matterId, reload } = props
  const [pushing, setPushing] = useState<ReadonlySet<string>>(new Set())
  const busy = (key: string) => pushing.has(key)
  // A library option's wording being stored, by defect and option: a second
  // push of the same option waits for that one resolution.
  const storing = useRef(new Map<string, Promise<Resolution>>())

  // The card's stored resolution, storing the library's wording first.
  function resolutionOf(card: OptionCard, state: ResolverState): Promise<Resolution> {
    if (card.resolution) return Promise.resolve(card.resolution)
    const key = `${state.defect!.id}:${card.id}`
    let stored = storing.current.get(key)
    if (!stored) {
      stored = aftApi.saveResolution(resolutionFromEntry(state.defect!, card.entry!)).then((r) => {
        state.replaceCard({ ...card, resolution: r })
        return r
      })
      storing.current.set(key, stored)
      // A wording that failed to store is stored afresh at the next push.
      stored.catch(() => storing.current.delete(key))
    }
    return stored
  }

  async function push(key: string, run: () => Promise<PushResult>) {
    setPushing((s) => new Set(s).add(key))
    try {
      showPush(await run())
      await reload()
    } catch (err) {
      farmKit.fail('Push action failed', err)
    } finally {
      setPushing((s) => { const left = new Set(s); left.delete(key); return left })
    }
  }

  return (
    <RegisterResolverTab
      kit={farmKit}
      {...props}
      intro="Generate and compare resolution strategies for each title defect."
      choosePrompt="Choose a defect…"
      rich
      generateFailure="Failed to generate resolution packs"
      strategyLabel={strategyLabel}
      cardActions={(c, state) => {
        const key = `u-${state.defect?.id}-${c.id}`
        return (
          <div className="mt-2">
            <Button size="sm" variant="outline" disabled={busy(key)}
              onClick={() => void push(key, async () => aftApi.pushUndertaking(matterId, (await resolutionOf(c, state)).id))}>
              {busy(key) ? 'Pushing…' : 'Push to Undertakings Register'}
            </Button>
            {c.resolution?.pushed_to_tool && <span className="ml-2 text-xs text-muted-foreground">Pushed</span>}
          </div>
        )
      }}
      pushes={(state) => {
        const { defect } = state
        const recommended = state.cards.find((c) => c.recommended) ?? null
        return (
          <CardContent className="space-y-2 text-sm">
            <PushRow label="Push farm requisitions" description="Add agricultural requisition wording to Requisitions on Title." busy={busy('rot')} disabled={!defect || busy('rot')}
              onPush={() => void push('rot', () => aftApi.pushToRot(matterId, defect!.id))} />
            <PushRow label="Push special conditions" description="Append farm special conditions to Contract for Sale." busy={busy('sc')} disabled={!recommended || busy('sc')}
              onPush={() => void push('sc', async () => aftApi.pushSpecialCondition(matterId, (await resolutionOf(recommended!, state)).id))} />
            {/* Stamp duty is a tool of its own, opened from the case hub: this row only points the way, with or without a defect. */}
            <PushRow label="Open Stamp Duty (farm)" description="Review agricultural land duty and relief eligibility." busy={false} disabled={false}
              onPush={() => toast.info('Open Stamp Duty from Case Hub to review farm reliefs.')} />
          </CardContent>
        )
      }}
    />
  )
}

function PushRow({ label, description, busy, disabled, onPush }: { label: string; description: string; busy: boolean; disabled: boolean; onPush: () => void }) {
  return (
    <div className="flex flex-col gap-2 rounded-md border p-3 md:flex-row md:items-center md:justify-between" data-testid="aft-push-row">
      <div><p className="font-medium">{label}</p><p className="text-muted-foreground">{description}</p></div>
      <Button aria-label={`Push: ${label}`} disabled={disabled} onClick={onPush}>{busy ? 'Pushing…' : 'Push'}</Button>
    </div>
  )
}
