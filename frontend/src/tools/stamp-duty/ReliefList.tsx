// The reliefs, one expandable panel each: ticking claims the relief (added at
// the end of the list), and a claimed relief shows its eligibility questions.
// A relief that ends says for which deeds it still applies, and one whose
// last day has passed says the scheme has ended; one the law
// grants by a section cites it, young trained farmer relief gives its State
// aid limit and farmland lease relief its de minimis ceiling, all from the
// back end's dated rules.
import { useId, useState } from 'react'
import { ChevronDown } from 'lucide-react'
import { cn } from '../../lib/cn'
import { longDateIE, todayIso } from '../../lib/dates'
import type { CalculationInput } from './api'
import { NumberField } from '../../components/ui/numberField'
import { useRateTable } from './queries'
import { aidCeilingWords, answerNumberFrom, reliefCatalogue, setAnswer, toggleRelief } from './rules'

export function ReliefList({ input, onChange, largeText = false }: { input: CalculationInput; onChange: (next: CalculationInput) => void; largeText?: boolean }) {
  const id = useId()
  const [open, setOpen] = useState<Record<string, boolean>>({})
  const rates = useRateTable().data
  // The reliefs that end, and the law each relief comes from.
  const lastDeedDay: Partial<Record<string, string>> = Object.fromEntries((rates?.relief_periods ?? []).map((p) => [p.relief, p.last_deed_day]))
  const source: Partial<Record<string, string>> = Object.fromEntries((rates?.sources ?? []).map((s) => [s.rule, s.source]))
  const aidCeilings = rates?.young_farmer_aid_ceilings ?? []
  const leaseCeilings = rates?.farmland_lease_aid_ceilings ?? []
  return (
    <div data-testid="sd-relief-list" className="grid gap-2">
      {reliefCatalogue.map((r) => {
        const ticked = input.reliefs.includes(r.id)
        const isOpen = !!open[r.id]
        const lastDay = lastDeedDay[r.id]
        const panel = `${id}-${r.id}`
        return (
          <section key={r.id} data-relief={r.id} className="rounded-md border">
            <div className="flex items-center gap-3 p-3">
              <input id={`${panel}-tick`} type="checkbox" className="size-4" checked={ticked} onChange={(e) => onChange(toggleRelief(input, r.id, e.target.checked))} />
              <label htmlFor={`${panel}-tick`} className={cn('flex-1 font-medium', largeText && 'text-lg')}>{r.label}</label>
              <button type="button" aria-expanded={isOpen} aria-controls={panel} aria-label={`${isOpen ? 'Hide' : 'Show'} ${r.label}`}
                onClick={() => setOpen((o) => ({ ...o, [r.id]: !o[r.id] }))}
                className="rounded p-1 focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring">
                <ChevronDown aria-hidden="true" className={cn('size-4 transition-transform', isOpen && 'rotate-180')} />
              </button>
            </div>
            {isOpen && (
              <div id={panel} className="grid gap-3 border-t p-3">
                <p className={cn('text-sm', largeText && 'text-base')}>{r.summary}</p>
                {source[r.id] && <p className="text-xs text-muted-foreground" data-testid="sd-relief-source">{source[r.id]}</p>}
                {r.id === 'young_trained_farmer' && aidCeilings.length > 0 && (
                  <p className={cn('text-sm', largeText && 'text-base')} data-testid="sd-aid-ceiling">State aid limit: {aidCeilingWords(aidCeilings)}.</p>
                )}
                {r.id === 'farmland_lease' && leaseCeilings.length > 0 && (
                  <p className={cn('text-sm', largeText && 'text-base')} data-testid="sd-de-minimis-ceiling">De minimis aid ceiling over three tax years: {aidCeilingWords(leaseCeilings)}.</p>
                )}
                {lastDay && lastDay < todayIso() && (
                  <div className="rounded-md border border-red-300 bg-red-50 p-3 text-sm text-red-900 dark:bg-red-950 dark:text-red-100" data-testid="sd-relief-ended">
                    <p className="font-semibold">This scheme has ended</p>
                    <p>Expired {longDateIE(lastDay)}. It may still apply only if your deed was signed before the expiry date. Please check with your solicitor.</p>
                  </div>
                )}
                {lastDay && lastDay >= todayIso() && (
                  <div className="rounded-md border border-amber-300 bg-amber-50 p-3 text-sm text-amber-950 dark:bg-amber-950 dark:text-amber-100" data-testid="sd-relief-period">
                    <p className="font-semibold">For deeds executed on or before {longDateIE(lastDay)}</p>
                    <p>The deed&apos;s execution date decides: a deed executed later pays the standard rates. With no execution date entered, the deed counts as executed today.</p>
                  </div>
                )}
                {ticked && r.questions.map((q) => {
                  const qid = `${panel}-${q.key}`
                  const value = input.relief_answers[q.key]
                  return (
                    <div key={q.key} className="grid gap-1">
                      <label htmlFor={qid} className={cn('text-sm font-medium', largeText && 'text-base')}>{q.label}</label>
                      <p className="text-xs text-muted-foreground">{q.help}</p>
                      {q.kind !== 'yes' ? (
                        <NumberField id={qid} min={0} step={q.kind === 'whole' ? 1 : undefined} value={value as number | null | undefined}
                          onText={(raw) => { const v = answerNumberFrom(raw, q.kind === 'whole'); onChange(setAnswer(input, q.key, v)); return v }} />
                      ) : (
                        <span className="flex items-center gap-2 text-sm">
                          <input id={qid} type="checkbox" className="size-4" checked={value === true} onChange={(e) => onChange(setAnswer(input, q.key, e.target.checked))} />
                          <span>Yes</span>
                        </span>
                      )}
                    </div>
                  )
                })}
                <a href={r.guidance} target="_blank" rel="noreferrer" className="text-sm text-primary underline focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring">Revenue guidance</a>
              </div>
            )}
          </section>
        )
      })}
    </div>
  )
}
