// Which words the disclaimer banner shows: the page's own, else the firm's
// stored text for the full banner (an empty one kept empty), else the
// built-in text; the compact strip never reads the settings.
import { renderToString } from 'react-dom/server'
import { describe, expect, it, vi } from 'vitest'
import { defaultDisclaimerText, shortDisclaimerText } from '../lib/settings'

const held = vi.hoisted(() => ({ settings: {} as Record<string, unknown> }))
vi.mock('../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: held.settings }) }))
import { LegalDisclaimer } from './common'

function shown(element: React.ReactElement): { testId: string | null; role: string | null; text: string } {
  const box = document.createElement('div')
  box.innerHTML = renderToString(element)
  const banner = box.firstElementChild
  return { testId: banner?.getAttribute('data-testid') ?? null, role: banner?.getAttribute('role') ?? null, text: banner?.textContent ?? '' }
}

describe('the disclaimer banner', () => {
  it.each<[string, 'full' | 'compact' | undefined, string | undefined, unknown, string]>([
    ['full, the firm\'s stored text', undefined, undefined, { legal: { default_disclaimer: 'Ó Briain & Co: review before issue.' } }, 'Ó Briain & Co: review before issue.'],
    ['full, a stored text left empty', 'full', undefined, { legal: { default_disclaimer: '' } }, ''],
    ['full, a stored text of null', 'full', undefined, { legal: { default_disclaimer: null } }, defaultDisclaimerText],
    ['full, no legal section', 'full', undefined, {}, defaultDisclaimerText],
    ['full, the page\'s own words', 'full', 'Estimate only.', { legal: { default_disclaimer: 'Firm words' } }, 'Estimate only.'],
    ['compact, whatever is stored', 'compact', undefined, { legal: { default_disclaimer: 'Firm words' } }, shortDisclaimerText],
    ['compact, the page\'s own words', 'compact', 'Estimate only.', { legal: { default_disclaimer: 'Firm words' } }, 'Estimate only.'],
  ])('%s', (_case, variant, text, settings, words) => {
    held.settings = settings as Record<string, unknown>
    const banner = shown(<LegalDisclaimer variant={variant} text={text} />)
    expect(banner).toEqual({ testId: `legal-disclaimer-${variant ?? 'full'}`, role: 'note', text: words })
  })
})
