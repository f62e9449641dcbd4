// The quick calculator: the full form, the breakdown, the reliefs and the
// warnings, without a matter. Its input lives only in this browser's local
// storage ("sd-standalone-draft"), written on every change, so it survives
// a reload; it is never stored by the back end. The execution date, when
// typed, decides the rates and the reliefs that end on a date (else the deed
// counts as executed today).
import { useEffect, useRef, useState } from 'react'
import { Calculator } from 'lucide-react'
import { useNavigate, useSearchParams } from 'react-router-dom'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { Label } from '../../components/ui/input'
import { DateInput } from '../../components/ui/dateInput'
import * as sd from './api'
import type { CalculationInput, CalculationResult } from './api'
import { BreakdownCard } from './BreakdownCard'
import { useStampDutyContext } from './queries'
import { CalculationForm } from './CalculationForm'
import { defaultInput, readDraft, STANDALONE_CALC_DELAY_MS, STANDALONE_DRAFT_KEY } from './rules'
import { ReliefList } from './ReliefList'
import { useLiveCalculation } from './useLiveCalculation'
import { WarningList } from './WarningList'

function storedDraft(): CalculationInput | null {
  try {
    return readDraft(window.localStorage.getItem(STANDALONE_DRAFT_KEY))
  } catch {
    return null
  }
}

function writeDraft(input: CalculationInput): void {
  try {
    window.localStorage.setItem(STANDALONE_DRAFT_KEY, JSON.stringify(input))
  } catch {
    // Storage refused (private mode, quota): the calculator still works for this visit.
  }
}

export function StandaloneCalculator() {
  const [params] = useSearchParams()
  const navigate = useNavigate()
  const matterId = params.get('matterId')
  const [input, setInput] = useState<CalculationInput>(() => storedDraft() ?? defaultInput())
  const [executionDate, setExecutionDate] = useState('')
  const [result, setResult] = useState<CalculationResult | null>(null)
  const [refusal, setRefusal] = useState<string | null>(null)
  const [calculating, setCalculating] = useState(false)

  useEffect(() => { writeDraft(input) }, [input])

  // The case's facts, taken once when they first arrive (a later refetch
  // must not undo what was typed since); a failed read changes nothing. The
  // page stays open when its address names another case, whose facts are
  // then taken in turn: the first case's price must not stand for it.
  const context = useStampDutyContext(matterId)
  const first = context.data?.[0]
  const contextTaken = useRef<string | null>(null)
  useEffect(() => {
    if (!first || !matterId || contextTaken.current === matterId) return
    contextTaken.current = matterId
    setInput((cur) => ({
      ...cur,
      ...(first.consideration != null ? { consideration: first.consideration } : {}),
      ...(first.property_type === 'Commercial' ? { property_class: 'non_residential' as const } : {}),
    }))
  }, [first, matterId])

  useLiveCalculation(
    input, executionDate || null, STANDALONE_CALC_DELAY_MS, sd.calculate,
    (r) => { setResult(r); setRefusal(null) },
    () => setCalculating(true), () => setCalculating(false),
    (words) => { setResult(null); setRefusal(words) },
  )

  const change = (next: CalculationInput) => setInput(next)
  const reset = () => {
    try {
      window.localStorage.removeItem(STANDALONE_DRAFT_KEY)
    } catch {
      // as above
    }
    setInput(defaultInput())
    setExecutionDate('')
  }

  return (
    <div data-testid="sd-standalone" className="grid gap-4">
      <div className="flex flex-wrap items-start justify-between gap-3">
        <div>
          <h1 className="flex items-center gap-2 text-2xl font-semibold"><Calculator aria-hidden="true" className="size-6" />Quick Stamp Duty Calculator</h1>
          <p className="text-sm text-muted-foreground">Standalone mode — figures are not saved unless you open a case.</p>
        </div>
        <div className="flex gap-2">
          <Button variant="outline" onClick={reset}>Reset</Button>
          {matterId && <Button variant="outline" onClick={() => navigate(`/matters/${encodeURIComponent(matterId)}`)}>Open in case</Button>}
        </div>
      </div>
      <div className="grid gap-4 lg:grid-cols-2">
        <Card>
          <CardHeader><CardTitle className="text-lg">Enter details</CardTitle></CardHeader>
          <CardContent className="grid gap-4">
            <CalculationForm input={input} onChange={change} />
            <div className="grid gap-1.5">
              <Label htmlFor="sd-standalone-execution-date">Execution date (optional)</Label>
              <DateInput id="sd-standalone-execution-date" value={executionDate} onChange={(e) => setExecutionDate(e.target.value)} />
            </div>
          </CardContent>
        </Card>
        <BreakdownCard result={calculating ? null : result} refusal={calculating ? null : refusal} />
      </div>
      <Card>
        <CardHeader><CardTitle className="text-lg">Reliefs (optional)</CardTitle></CardHeader>
        <CardContent><ReliefList input={input} onChange={change} /></CardContent>
      </Card>
      {result && <WarningList warnings={result.warnings} largeText />}
    </div>
  )
}

export default StandaloneCalculator
