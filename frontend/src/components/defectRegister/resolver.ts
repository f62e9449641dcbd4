// The resolver's pure rules: a defect's resolution pack as option cards and
// the strategy each card stands for.
import type { LibraryEntry, Resolution, ResolutionPack } from './types'

export type Strategy = 'indemnity' | 'insurance' | 'requisition' | 'price_adjustment' | 'other'
export function strategyOf(type: string): Strategy {
  if (type === 'indemnity' || type === 'insurance' || type === 'requisition') return type
  if (type === 'abatement' || type === 'retention') return 'price_adjustment'
  return 'other'
}

export interface OptionCard {
  id: string
  /** The stored resolution the card shows; none for a library suggestion not yet taken up. */
  resolution: Resolution | null
  entry: LibraryEntry | null
  strategy: Strategy
  title: string
  summary: string
  steps: string[]
  recommended: boolean
}
const stepsOf = (text: string, max: number) => text.split('\n').map((l) => l.trim()).filter(Boolean).slice(0, max)
/** The pack's resolutions as cards, else its suggested library entries; the first is the recommended one. */
export function optionCards(pack: ResolutionPack): OptionCard[] {
  if (pack.resolutions.length)
    return pack.resolutions.map((r, i) => ({ id: r.id, resolution: r, entry: null, strategy: strategyOf(r.resolution_type), title: r.title, summary: r.body_text, steps: stepsOf(r.body_text, 8), recommended: i === 0 }))
  return pack.suggested_library_entries.map((e, i) => ({ id: e.id, resolution: null, entry: e, strategy: strategyOf(e.resolution_type), title: e.title, summary: e.description, steps: stepsOf(e.body_template, 6), recommended: i === 0 }))
}
