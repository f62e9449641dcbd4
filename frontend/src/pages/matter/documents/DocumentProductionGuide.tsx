// The document production walk-through for the demonstration: six steps from
// loading the demonstration files to an official form, ticked off as the
// user goes. The ticks last for the browser session.
import { useEffect, useState } from 'react'
import { Link } from 'react-router-dom'
import { CheckCircle2, Circle, ClipboardList } from 'lucide-react'
import { Button } from '../../../components/ui/button'
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '../../../components/ui/card'
import { blankAsNull } from '../../../lib/blankAsNull'
import { cn } from '../../../lib/cn'
import { useDemoDataLoaded } from '../../../lib/useShowcase'

export const PRODUCTION_GUIDE_KEY = 'qbr-doc-production-guide'

export interface ProductionStep {
  id: string
  label: string
  href: string | null
}

export function productionSteps(matterId: string, matterReference: string | null): ProductionStep[] {
  const base = `/matters/${matterId}`
  return [
    { id: 'load', label: 'Load demonstration data (Settings → Demo Data)', href: '/settings' },
    { id: 'documents', label: `Open ${blankAsNull(matterReference) ?? 'DEMO-01'} → Documents — firm Word/PDF ready`, href: `${base}?tab=documents` },
    { id: 'templates', label: 'Documents → Templates — upload/map firm DOCX', href: `${base}?tab=documents&documentsTab=templates` },
    { id: 'generate', label: 'Generate from template — preview merged fields', href: null },
    { id: 'export', label: 'Export Word to amend · PDF to send', href: null },
    { id: 'official', label: 'Forms tab — SD1 or LR Form 17 → Load & autofill', href: `${base}?tab=forms` },
  ]
}

/** The ticked steps kept for the session; anything unreadable is none. */
export function readCompletedSteps(raw: string | null): Set<string> {
  try {
    const parsed: unknown = raw ? JSON.parse(raw) : []
    return new Set(Array.isArray(parsed) ? parsed.filter((x): x is string => typeof x === 'string') : [])
  } catch {
    return new Set()
  }
}

function withFirmDocuments(ticked: Set<string>, hasFirmDocuments: boolean): Set<string> {
  return hasFirmDocuments && !ticked.has('documents') ? new Set(ticked).add('documents') : ticked
}

export interface DocumentProductionGuideProps {
  matterId: string
  matterReference: string | null
  hasFirmDocuments: boolean
}

export function DocumentProductionGuide({ matterId, matterReference, hasFirmDocuments }: DocumentProductionGuideProps) {
  const demoLoaded = useDemoDataLoaded()
  // Firm documents already in the room tick that step, as a tick of the
  // user's own: kept with the others and taken off again by the user (a tick
  // that could not be taken off would leave its "Mark incomplete" doing
  // nothing). "Reset checklist" goes back to the start, where that step is
  // ticked for the firm documents there are.
  const [ticked, setTicked] = useState<Set<string>>(() => withFirmDocuments(readCompletedSteps(sessionStorage.getItem(PRODUCTION_GUIDE_KEY)), hasFirmDocuments))
  useEffect(() => {
    if (hasFirmDocuments) setTicked((t) => withFirmDocuments(t, true))
  }, [hasFirmDocuments])
  useEffect(() => {
    sessionStorage.setItem(PRODUCTION_GUIDE_KEY, JSON.stringify([...ticked]))
  }, [ticked])

  if (!demoLoaded && !(matterReference ?? '').startsWith('DEMO-')) return null
  const steps = productionSteps(matterId, matterReference)
  const toggle = (id: string) => {
    const next = new Set(ticked)
    if (next.has(id)) next.delete(id)
    else next.add(id)
    setTicked(next)
  }
  const count = steps.filter((s) => ticked.has(s.id)).length
  return (
    <Card className="border-amber-300" data-testid="document-production-guide">
      <CardHeader>
        <CardTitle className="flex items-center gap-2 text-lg"><ClipboardList aria-hidden="true" className="size-5 text-amber-700" />Document production demo</CardTitle>
        <CardDescription>{count}/6 steps — Word to amend, PDF to send</CardDescription>
      </CardHeader>
      <CardContent className="space-y-2">
        <ul className="space-y-1">
          {steps.map((s) => {
            const complete = ticked.has(s.id)
            return (
              <li key={s.id} className={cn('flex items-center gap-2 rounded-md px-2 py-1 text-sm', complete && 'bg-green-50')}>
                <button type="button" aria-label={complete ? 'Mark incomplete' : 'Mark complete'} aria-pressed={complete} onClick={() => toggle(s.id)}
                  className="rounded-full focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring">
                  {complete ? <CheckCircle2 aria-hidden="true" className="size-5 text-green-700" /> : <Circle aria-hidden="true" className="size-5 text-muted-foreground" />}
                </button>
                {s.href ? <Link className="text-primary underline-offset-2 hover:underline" to={s.href}>{s.label}</Link> : <span>{s.label}</span>}
              </li>
            )
          })}
        </ul>
        <Button variant="ghost" size="sm" onClick={() => setTicked(withFirmDocuments(new Set(), hasFirmDocuments))}>Reset checklist</Button>
      </CardContent>
    </Card>
  )
}
