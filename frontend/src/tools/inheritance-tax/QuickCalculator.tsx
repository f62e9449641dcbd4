// The quick CAT calculator for one estate case: the estate form on the
// page's own copy, saved and calculated only when asked. The copy is read and
// saved as the workspace's is (through the document's fence and cache), so a
// save the workspace made on closing is in the copy before the page shows it.
import { useEffect, useState } from 'react'
import { Link, useSearchParams } from 'react-router-dom'
import { useQueryClient } from '@tanstack/react-query'
import { ArrowLeft, Calculator } from 'lucide-react'
import { toast } from 'sonner'
import { Button } from '../../components/ui/button'
import { ghostLinkClass, outlineLinkClass } from '../../components/ui/buttonLink'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { readToolDocument, saveToolDocument } from '../../components/tool/useToolDocument'
import { fixedToast } from '../../lib/failToast'
import { itApi, type InheritanceTaxDetail } from './api'
import { itKeys } from './ItContext'
import { TOOL_ID } from './model'
import { CalculationSummary, Disclaimer, EstateForm, WarningsList } from './parts'

export default function QuickCalculator() {
  const [params] = useSearchParams()
  const matterId = params.get('matterId')
  const [copy, setCopy] = useState<InheritanceTaxDetail | null>(null)
  const [loading, setLoading] = useState(false)
  const [calculating, setCalculating] = useState(false)
  const queryClient = useQueryClient()

  useEffect(() => {
    if (!matterId) return
    let live = true
    // Another case named on the same page starts with no copy: the last
    // case's would otherwise stay on screen if this one cannot be read, and
    // "Calculate CAT" would save it against this case's cache.
    setCopy(null)
    setLoading(true)
    readToolDocument(itKeys.detail(matterId), () => itApi.getDetail(matterId))
      .then((d) => { if (live) setCopy(d) })
      // A failure for a case the address has since left is not this page's to tell.
      .catch((err) => { if (live) fixedToast('Failed to load case', err, { ownErrors: true }) })
      .finally(() => { if (live) setLoading(false) })
    return () => { live = false }
  }, [matterId])

  if (!matterId) {
    return (
      <div className="space-y-4 p-4" data-testid="it-quick">
        <h1 className="text-2xl font-semibold">Quick CAT calculator</h1>
        <Disclaimer />
        <Card><CardContent className="space-y-3 pt-4 text-sm">
          <p>Open this calculator from an estate case workspace, or create a new case from the tool hub.</p>
          <Link className={outlineLinkClass} to={`/tools/${TOOL_ID}`}>Go to tool hub</Link>
        </CardContent></Card>
      </div>
    )
  }

  // Until the case is read, and for good when it cannot be, there is
  // nothing to edit or go back from: the page says only that it is loading.
  if (loading || !copy) {
    return <div className="p-4" data-testid="it-quick"><p className="text-sm text-muted-foreground">Loading case…</p></div>
  }

  const calculate = async () => {
    setCalculating(true)
    try {
      const saved = await saveToolDocument(queryClient, itKeys.detail(matterId), copy, itApi.saveDetail)
      const calculation = await itApi.calculate(matterId)
      setCopy({ ...saved, calculation })
      toast.success('Calculation complete')
    } catch (err) {
      fixedToast('Calculation failed', err, { ownErrors: true })
    } finally {
      setCalculating(false)
    }
  }
  return (
    <div className="space-y-4 p-4" data-testid="it-quick">
      <div className="flex flex-wrap items-center gap-2">
        <Link className={ghostLinkClass} to={`/matters/${matterId}?tool=${TOOL_ID}`}><ArrowLeft aria-hidden className="h-4 w-4" /> Back to case</Link>
        <h1 className="text-2xl font-semibold">Quick CAT calculator</h1>
      </div>
      <Disclaimer />
      <EstateForm detail={copy} onChange={(change) => setCopy((d) => (d ? change(d) : d))} />
      <Card>
        <CardHeader className="flex flex-row items-center justify-between space-y-0">
          <CardTitle className="text-base">Calculate</CardTitle>
          <Button disabled={calculating} onClick={() => void calculate()}><Calculator aria-hidden /> {calculating ? 'Calculating…' : 'Calculate CAT'}</Button>
        </CardHeader>
        <CardContent className="space-y-3">
          {copy.calculation ? (<><WarningsList warnings={copy.calculation.warnings} /><CalculationSummary result={copy.calculation} /></>)
            : <p className="text-sm text-muted-foreground">Enter estate details and calculate.</p>}
        </CardContent>
      </Card>
    </div>
  )
}
