// The fill preview as the user reads it: nothing or "Building preview…"
// before there is one; the open placeholders; the fill report's non-empty
// lists with their counts (a report with none left out); the merged fields
// with "—" for an empty value, or the hint; the text cut at 2000 characters;
// and the two export buttons held while an export runs or a preview is built.
import { act } from 'react'
import type { Root } from 'react-dom/client'
import { describe, expect, it } from 'vitest'
import { mountEachTest } from '../../../lib/testRoot'
import type { FormFillReport, OfPreviewResult } from '../../../api/officialForms'
import { DocumentFillPreview } from './DocumentFillPreview'

;(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true

let root: Root
let host: HTMLDivElement
mountEachTest((r, h) => { root = r; host = h })

const HINT = 'Load the form or upload your copy, then preview will appear.'
// A report as an older back end sends it: no `planned` list.
const report = (lists: Partial<FormFillReport>): FormFillReport =>
  ({ tier: 'acroform', applied: [], skipped_missing_data: [], skipped_needle_not_found: [], notes: [], ...lists }) as FormFillReport
const full: OfPreviewResult = {
  merged_fields: { client_name: 'Aoife Byrne', lender: '' },
  unresolved_placeholders: ['{{vendor_solicitor}}'],
  preview_text: `${'x'.repeat(2000)}y`,
  fill_report: report({ applied: ['client_name', 'property_address'], skipped_missing_data: ['lender'], notes: ['Stamped on page 1'] }),
}
const bare: OfPreviewResult = { merged_fields: {}, unresolved_placeholders: [], preview_text: '', fill_report: report({}) }

describe('the document fill preview', () => {
  it.each<[string, OfPreviewResult | null, boolean, string[], string[]]>([
    ['no preview while one is built', null, true, ['Building preview…'], ['Export Word']],
    ['no preview and none coming', null, false, [], ['Building preview…', 'Export Word']],
    ['a full preview', full, false,
      ['Unresolved placeholders', '{{vendor_solicitor}}', 'Fill report', 'acroform', 'Applied (2)', 'Missing matter data (1)',
        'Stamped on page 1', 'Merged fields', 'client_name', 'Aoife Byrne', 'lender—', 'Text preview', `${'x'.repeat(2000)}…`],
      ['Would fill', 'Needle / widget not found', HINT, 'xy', 'Building preview…']],
    ['a preview with nothing filled', bare, false, [HINT, 'Export Word', 'Export PDF'],
      ['Unresolved placeholders', 'Fill report', 'Merged fields', 'Text preview']],
    ['a dry run that would fill fields and found no widget for others',
      { ...bare, fill_report: report({ planned: ['client_name', 'folio', 'county'], skipped_needle_not_found: ['vendor_name'], notes: ['Dry run only'] }) }, false,
      ['Fill report', 'acroform', 'Would fill (3)', 'folio', 'Needle / widget not found (1)', 'vendor_name', 'Dry run only', HINT],
      ['Applied (', 'Missing matter data', 'Merged fields']],
  ])('%s', async (_what, preview, loading, shown, absent) => {
    await act(async () => root.render(<DocumentFillPreview preview={preview} loading={loading} exporting={null} onExport={() => {}} emptyHint={HINT} />))
    const text = host.textContent ?? ''
    for (const t of shown) expect(text).toContain(t)
    for (const t of absent) expect(text).not.toContain(t)
  })

  it.each<[string, 'word' | 'pdf' | null, boolean, [string, boolean][]]>([
    ['nothing running', null, false, [['Export Word', false], ['Export PDF', false]]],
    ['a PDF being exported', 'pdf', false, [['Export Word', true], ['Exporting…', true]]],
    ['a Word file being exported', 'word', false, [['Exporting…', true], ['Export PDF', true]]],
    ['a preview being built again', null, true, [['Export Word', true], ['Export PDF', true]]],
  ])('the export buttons with %s', async (_what, exporting, loading, buttons) => {
    await act(async () => root.render(<DocumentFillPreview preview={full} loading={loading} exporting={exporting} onExport={() => {}} />))
    const seen = [...host.querySelectorAll('button')].map((b) => [b.textContent?.trim(), b.disabled])
    expect(seen).toEqual(buttons)
  })
})
