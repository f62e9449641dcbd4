// One calculation result: the total, the base it was charged on (and what
// that base is), the effective rate and rules version, the bands and the
// reliefs' savings; or, for a calculation the back end refused (a deed whose
// date its rates are not held for), the reason in its words and no figure.
import type { CalculationResult } from './api'
import { formatEuro, withGroupedSums } from './rules'

export function BreakdownCard({ result, refusal = null }: { result: CalculationResult | null; refusal?: string | null }) {
  if (refusal) {
    return (
      <div data-testid="sd-breakdown" className="grid gap-3 rounded-lg border p-6">
        <h3 className="text-lg font-semibold">Stamp duty breakdown</h3>
        <p data-testid="sd-refusal" role="status" className="rounded-md border border-red-300 bg-red-50 p-3 text-sm text-red-900 dark:bg-red-950 dark:text-red-100">{refusal}</p>
      </div>
    )
  }
  if (!result) {
    return <div data-testid="sd-breakdown" className="rounded-lg border p-6 text-sm text-muted-foreground">Enter property details to see the calculation.</div>
  }
  return (
    <div data-testid="sd-breakdown" className="grid gap-3 rounded-lg border p-6">
      <div className="flex flex-wrap items-baseline justify-between gap-2">
        <h3 className="text-lg font-semibold">Stamp duty breakdown</h3>
        <p data-testid="sd-total-duty" className="text-3xl font-bold tabular-nums">{formatEuro(result.total_duty)}</p>
      </div>
      <p data-testid="sd-taxable-base" className="text-sm">
        Charged on: {result.base_description || 'Consideration'} — <span className="tabular-nums">{formatEuro(result.taxable_base)}</span>
      </p>
      <p className="text-sm text-muted-foreground">Effective rate: {result.effective_rate_pct.toFixed(2)}% · Rules {result.rules_version} · Rounded down to the whole euro</p>
      <div className="overflow-x-auto">
        <table className="w-full text-sm">
          <thead>
            <tr className="border-b text-left"><th className="py-1 pr-2">Band</th><th className="py-1 pr-2">Rate</th><th className="py-1 pr-2 text-right">Taxable</th><th className="py-1 text-right">Duty</th></tr>
          </thead>
          <tbody>
            {result.bands.map((b, i) => (
              <tr key={i} className="border-b last:border-0">
                <td className="py-1 pr-2">{b.label}</td>
                <td className="py-1 pr-2">{b.rate_pct.toFixed(1)}%</td>
                <td className="py-1 pr-2 text-right tabular-nums">{formatEuro(b.taxable_amount)}</td>
                <td className="py-1 text-right tabular-nums">{formatEuro(b.duty_amount)}</td>
              </tr>
            ))}
          </tbody>
        </table>
      </div>
      {result.relief_adjustments.length > 0 && (
        <div className="rounded-md border border-green-300 bg-green-50 p-3 text-sm text-green-900 dark:bg-green-950 dark:text-green-100">
          <p className="font-medium">Relief adjustments</p>
          <ul className="mt-1 list-disc pl-5">
            {result.relief_adjustments.map((a, i) => <li key={i}>{withGroupedSums(a.description)} — saved {formatEuro(a.amount_saved)}</li>)}
          </ul>
        </div>
      )}
    </div>
  )
}
