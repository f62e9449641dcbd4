// One beneficiary's reliefs: a tick box per relief the beneficiary claims and,
// once ticked, the questions the law makes it depend on. An answer left
// unticked counts as no, so a relief is given only when every condition is
// answered yes. A Group B nephew or niece is also asked the question that
// takes a farm or business they worked in under Group A; nobody else is.
import { Field } from '../../components/ui/input'
import { NumberField } from '../../components/ui/numberField'
import type { Beneficiary, ReliefAnswers, ReliefCode } from './api'
import { amountFromText, isNephewOrNiece } from './model'

type YesNoKey = { [K in keyof ReliefAnswers]-?: NonNullable<ReliefAnswers[K]> extends boolean ? K : never }[keyof ReliefAnswers]

interface Question {
  key: YesNoKey
  label: string
}

interface ReliefRow {
  code: ReliefCode
  label: string
  summary: string
  questions: Question[]
  // The farmer test's share of agricultural assets, asked as a number.
  agriculturalShare?: boolean
}

export const reliefRows: readonly ReliefRow[] = [
  {
    code: 'business',
    label: 'Business relief',
    summary: '90% off the business assets, the trading company shares and a farm run as a farming business that fails the farmer test; cash and other assets are taxed in full.',
    questions: [
      { key: 'trading_company', label: 'The business assets and shares are those of a trading business (not dealing in land, shares or investments) that the deceased owned for at least two years' },
      { key: 'farming_business', label: 'The agricultural property is a farming business the deceased carried on (relieved as a business where the farmer test is not met, never twice)' },
    ],
  },
  {
    code: 'agricultural',
    label: 'Agricultural relief',
    summary: '90% off the agricultural property only, when the beneficiary passes the farmer test and, for a death on or after 1 January 2025, the deceased farmed the land or leased it to a farmer (asked on each farm among the assets).',
    agriculturalShare: true,
    questions: [
      { key: 'active_farmer', label: 'The beneficiary will farm the land for six years, for at least half of their working time (or holds an agricultural qualification)' },
      { key: 'leases_to_active_farmer', label: 'Or: the land will be leased for six years to someone who farms it so' },
    ],
  },
  {
    code: 'dwelling_house',
    label: 'Dwelling house exemption',
    summary: 'Exempts the house only, when every condition holds.',
    questions: [
      { key: 'beneficiary_lived_in_dwelling', label: 'The beneficiary lived in the house as their only or main residence for the three years before the death' },
      { key: 'no_other_residential_property', label: 'The beneficiary holds no other residential property, nor a share in one' },
      { key: 'dwelling_main_residence', label: "The house was the deceased's only or main residence at the death" },
      { key: 'dependent_relative', label: "The beneficiary is a dependent relative of the deceased (then the deceased's residence is not asked)" },
    ],
  },
  {
    code: 'surviving_spouse',
    label: 'Spouse or civil partner exemption',
    summary: 'A spouse or civil partner takes free of CAT.',
    questions: [{ key: 'spouse_inheritance', label: "The beneficiary is the deceased's spouse or civil partner" }],
  },
]

const favouriteQuestion: Question = {
  key: 'worked_in_business_five_years',
  label: "A nephew or niece who worked substantially full-time in the deceased's farm or business for the five years before the death (that property is taxed under Group A)",
}

type Update = (change: (b: Beneficiary) => Beneficiary) => void

function YesNo({ id, question, answers, onAnswer }: { id: string; question: Question; answers: ReliefAnswers; onAnswer: Update }) {
  return (
    <label className="flex items-start gap-2 text-sm" htmlFor={id}>
      <input id={id} type="checkbox" className="mt-0.5 h-4 w-4 shrink-0" checked={answers[question.key] === true}
        onChange={(e) => { const v = e.target.checked; onAnswer((b) => ({ ...b, relief_answers: { ...b.relief_answers, [question.key]: v } })) }} />
      <span>{question.label}</span>
    </label>
  )
}

export function ReliefQuestions({ beneficiary, index, onChange }: { beneficiary: Beneficiary; index: number; onChange: Update }) {
  const answers = beneficiary.relief_answers
  const toggle = (code: ReliefCode, on: boolean) =>
    onChange((b) => ({ ...b, reliefs: on ? [...b.reliefs.filter((r) => r !== code), code] : b.reliefs.filter((r) => r !== code) }))
  return (
    <fieldset className="space-y-2 rounded-md border p-3" data-testid="it-reliefs">
      <legend className="px-1 text-sm font-medium">Reliefs and exemptions for {beneficiary.full_name || `beneficiary ${index + 1}`}</legend>
      {reliefRows.map((row) => {
        const claimed = beneficiary.reliefs.includes(row.code)
        const base = `it-b-${index}-${row.code}`
        return (
          <div key={row.code} className="space-y-2">
            <label className="flex items-start gap-2 text-sm font-medium" htmlFor={base}>
              <input id={base} type="checkbox" className="mt-0.5 h-4 w-4 shrink-0" checked={claimed} onChange={(e) => toggle(row.code, e.target.checked)} />
              <span>{row.label}<span className="block font-normal text-muted-foreground">{row.summary}</span></span>
            </label>
            {claimed && (
              <div className="space-y-2 pl-6">
                {row.agriculturalShare && (
                  <Field id={`${base}-share`} label="Agricultural share of the beneficiary's assets after the inheritance (%; the farmer test needs 80)">
                    {/* Keeps "80.0" as typed on the way to "80.05": shown from the stored share, it would read 80 and lose the 0. */}
                    <NumberField id={`${base}-share`} min={0} max={100} step="0.1" inputMode="decimal" className="max-w-32"
                      value={answers.agricultural_assets_pct}
                      onText={(text) => {
                        const pct = text.trim() === '' ? null : amountFromText(text)
                        onChange((b) => ({ ...b, relief_answers: { ...b.relief_answers, agricultural_assets_pct: pct } }))
                        return pct
                      }} />
                  </Field>
                )}
                {row.questions.map((q) => <YesNo key={q.key} id={`${base}-${q.key}`} question={q} answers={answers} onAnswer={onChange} />)}
              </div>
            )}
          </div>
        )
      })}
      {beneficiary.group === 'group_b' && isNephewOrNiece(beneficiary.relationship) && <YesNo id={`it-b-${index}-favourite`} question={favouriteQuestion} answers={answers} onAnswer={onChange} />}
    </fieldset>
  )
}
