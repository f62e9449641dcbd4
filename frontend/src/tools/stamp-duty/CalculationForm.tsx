// The calculation form over one input: property type, consideration, a new
// home's VAT, gift and market value, the residential portion of a mixed
// property, and (outside simple view) the dwelling count and, for a home, the
// apartments bought in the same block. A new home may be a qualifying new
// apartment, whose price carries the reduced VAT rate within its dated
// period.
import { useEffect, useId, useState } from 'react'
import { HelpCircle } from 'lucide-react'
import { Label, Select } from '../../components/ui/input'
import { Switch } from '../../components/ui/switch'
import type { CalculationInput, PropertyClass } from './api'
import { apartmentsFrom, considerationFrom, dwellingsFrom, isDwellingClass, marketValueFrom, propertyClassOptions,
  RESIDENTIAL_PORTION_RANGE, residentialPortionFrom, residentialPortionOutOfRange, residentialPortionRefused } from './rules'
import { NumberField } from '../../components/ui/numberField'
import { useRateTable } from './queries'
import { longDateIE } from '../../lib/dates'

const CONSIDERATION_HELP = 'The purchase price or consideration stated in the deed.'
const APARTMENTS_HELP =
  'Three or more apartments bought in the same block pay 2% on the price above €1,000,000 instead of the 6% band; fewer pay the residential rates. The 15% rate on ten or more homes never applies to apartments.'
const DWELLINGS_HELP =
  'Include all residential properties (not apartments) this buyer has acquired in the last 12 months. If 10 or more, a 15% rate may apply. Confirm with your client and firm records.'

const emptyWhenZero = (v: number | null | undefined) => (!v ? '' : String(v))
const fiftyWhenUnset = (v: number | null | undefined) => String(v ?? 50)
const threeWhenUnset = (v: number | null | undefined) => String(v ? v : 3)

export function CalculationForm({ input, onChange, simpleView = false }: { input: CalculationInput; onChange: (next: CalculationInput) => void; simpleView?: boolean }) {
  const id = useId()
  const rates = useRateTable().data
  const newHomeVat = rates?.new_home_vat_rate_pct
  const apartmentVat = rates?.qualifying_apartment_vat_rate_pct
  const set = (patch: Partial<CalculationInput>) => onChange({ ...input, ...patch })
  // A portion typed outside 0 to 100 is not stored; a stored one (from before
  // the field refused them) is shown as it is, with the same line under it.
  const [portionRefused, setPortionRefused] = useState(false)
  // Another portion stored (another scenario, a reset) shows in the field, so the refusal goes.
  useEffect(() => setPortionRefused(false), [input.residential_portion_pct])
  const portionProblem = portionRefused || residentialPortionOutOfRange(input.residential_portion_pct) ? RESIDENTIAL_PORTION_RANGE : null
  return (
    <div className="grid gap-4" data-testid="sd-calculation-form">
      <div className="grid gap-1.5">
        <Label htmlFor={`${id}-class`}>Property type</Label>
        <Select id={`${id}-class`} value={input.property_class} onChange={(e) => set({ property_class: e.target.value as PropertyClass })}>
          {propertyClassOptions.map((o) => <option key={o.value} value={o.value}>{o.label}</option>)}
        </Select>
      </div>
      <div className="grid gap-1.5">
        <div className="flex items-center gap-1">
          <Label htmlFor={`${id}-consideration`}>Consideration (€)</Label>
          <button type="button" aria-label="Help" title={CONSIDERATION_HELP} aria-describedby={`${id}-consideration-help`} className="rounded text-muted-foreground focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring">
            <HelpCircle aria-hidden="true" className="size-4" />
          </button>
        </div>
        <NumberField id={`${id}-consideration`} min={0} value={input.consideration} display={emptyWhenZero}
          onText={(raw) => { const v = considerationFrom(raw); set({ consideration: v }); return v }} />
        <p id={`${id}-consideration-help`} className="sr-only">{CONSIDERATION_HELP}</p>
      </div>
      {isDwellingClass(input.property_class) && (
        <div className="grid gap-1">
          <div className="flex items-center gap-3">
            <Switch id={`${id}-new-home`} checked={input.new_home === true} aria-describedby={`${id}-new-home-help`} onCheckedChange={(v) => set({ new_home: v })} />
            <Label htmlFor={`${id}-new-home`}>{newHomeVat == null ? 'New home (price includes VAT)' : `New home (price includes VAT at ${newHomeVat}%)`}</Label>
          </div>
          <p id={`${id}-new-home-help`} className="text-xs text-muted-foreground">Duty is charged on the price without VAT.</p>
          {input.new_home && (
            <>
              <div className="mt-2 flex items-center gap-3">
                <Switch id={`${id}-apartment`} checked={input.qualifying_apartment === true} aria-describedby={`${id}-apartment-help`} onCheckedChange={(v) => set({ qualifying_apartment: v })} />
                <Label htmlFor={`${id}-apartment`}>{apartmentVat ? `Qualifying new apartment (VAT at ${apartmentVat}%)` : 'Qualifying new apartment'}</Label>
              </div>
              <p id={`${id}-apartment-help`} className="text-xs text-muted-foreground">
                {rates?.qualifying_apartment_vat_from && rates.qualifying_apartment_vat_to
                  ? `The reduced rate covers a new apartment supplied from ${longDateIE(rates.qualifying_apartment_vat_from)} to ${longDateIE(rates.qualifying_apartment_vat_to)}; the execution date decides.`
                  : 'The reduced rate covers a qualifying new apartment; the execution date decides.'}
              </p>
            </>
          )}
        </div>
      )}
      <div className="flex items-center gap-3">
        <Switch id={`${id}-gift`} checked={input.is_gift} onCheckedChange={(v) => set({ is_gift: v })} />
        <Label htmlFor={`${id}-gift`}>Gift (no cash consideration)</Label>
      </div>
      {input.is_gift && (
        <div className="grid gap-1.5">
          <Label htmlFor={`${id}-market`}>Market value (€)</Label>
          <NumberField id={`${id}-market`} min={0} value={input.market_value}
            onText={(raw) => { const v = marketValueFrom(raw); set({ market_value: v }); return v }} />
        </div>
      )}
      {input.property_class === 'mixed' && (
        <div className="grid gap-1.5">
          <Label htmlFor={`${id}-portion`}>Residential portion (%)</Label>
          <NumberField id={`${id}-portion`} min={0} max={100} value={input.residential_portion_pct} display={fiftyWhenUnset}
            aria-invalid={portionProblem ? true : undefined} aria-describedby={portionProblem ? `${id}-portion-problem` : undefined}
            onText={(raw) => {
              const refused = residentialPortionRefused(raw)
              setPortionRefused(refused)
              if (refused) return input.residential_portion_pct
              const v = residentialPortionFrom(raw); set({ residential_portion_pct: v }); return v
            }} />
          {portionProblem && <p id={`${id}-portion-problem`} role="alert" className="text-sm text-destructive">{portionProblem}</p>}
        </div>
      )}
      {!simpleView && (
        <div className="grid gap-1.5">
          <Label htmlFor={`${id}-dwellings`} className="text-base">Total dwellings acquired in last 12 months (including this one)</Label>
          <NumberField id={`${id}-dwellings`} min={1} step={1} value={input.dwellings_12_month_total} aria-describedby={`${id}-dwellings-help`}
            onText={(raw) => { const v = dwellingsFrom(raw); set({ dwellings_12_month_total: v }); return v }} />
          <p id={`${id}-dwellings-help`} className="text-xs text-muted-foreground">{DWELLINGS_HELP}</p>
        </div>
      )}
      {!simpleView && isDwellingClass(input.property_class) && (
        <div className="grid gap-1.5">
          <Label htmlFor={`${id}-apartments`}>Apartments in this block</Label>
          {/* Keyed by the class: the apartments class shows its three when none is given, a house purchase none. */}
          <NumberField key={input.property_class} id={`${id}-apartments`} min={0} step={1} value={input.apartment_count}
            display={input.property_class === 'apartments' ? threeWhenUnset : emptyWhenZero} aria-describedby={`${id}-apartments-help`}
            onText={(raw) => { const v = apartmentsFrom(raw, input.property_class); set({ apartment_count: v }); return v }} />
          <p id={`${id}-apartments-help`} className="text-xs text-muted-foreground">{APARTMENTS_HELP}</p>
        </div>
      )}
    </div>
  )
}
