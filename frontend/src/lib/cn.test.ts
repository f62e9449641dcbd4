import { describe, expect, it } from 'vitest'
import { cn } from './cn'

describe('cn', () => {
  it.each([
    // A badge's default colours give way to the ones its caller names.
    [['border-transparent bg-primary text-primary-foreground', 'bg-amber-100 text-amber-900'], 'border-transparent bg-amber-100 text-amber-900'],
    [['text-xs font-semibold text-foreground', 'text-orange-800'], 'text-xs font-semibold text-orange-800'],
    [['px-2.5 py-0.5', false, null, undefined, 'px-4'], 'py-0.5 px-4'],
    [['rounded-full border', { hidden: false, 'bg-red-100': true }], 'rounded-full border bg-red-100'],
  ])('%j merges to %s', (inputs, merged) => {
    expect(cn(...inputs)).toBe(merged)
  })
})
