import { describe, expect, it } from 'vitest'
import { loadToast, removedText } from './DemoDataTab'

describe('demonstration data toasts', () => {
  it.each([
    [{ matters_created: 11, matters_updated: 0, samples_loaded: 11, firm_templates_installed: 3, demo_documents_generated: 4, errors: [] },
      'success', 'Demonstration data loaded — 11 created, 11 sample datasets loaded, 3 firm templates, 4 documents generated'],
    [{ matters_created: 0, matters_updated: 11, samples_loaded: 11, firm_templates_installed: 0, demo_documents_generated: 0, errors: ['one sample failed'] },
      'warning', 'Demonstration data loaded with warnings: 11 updated, 11 sample datasets loaded'],
    [null, 'success', 'Demonstration data loaded — 0 sample datasets loaded'],
  ])('load result %o', (result, kind, text) => {
    expect(loadToast(result)).toEqual({ kind, text })
  })

  it.each([[1, 'Removed 1 demonstration matter'], [11, 'Removed 11 demonstration matters']])('removal of %i', (n, text) => {
    expect(removedText(n)).toBe(text)
  })
})
