// Whether a register template reads as the firm's own: its body against the
// shipped text that its first snapshot holds, else its version.
import { describe, expect, it } from 'vitest'
import { shippedBodyOf, templateView } from './documents'
import type { RegisterTemplate, TemplateVersion } from './types'

const shipped = 'Dear {{client_name}},\nWe write about the title.'
const template = (over: Partial<RegisterTemplate>) => ({ id: 't1', source_type: 'builtin_text', body_template: shipped, version_number: 1, ...over }) as RegisterTemplate
const snapshot = (label: string, body: string, created_at: string): TemplateVersion =>
  ({ id: `v-${created_at}`, template_id: 't1', version_number: 1, label, snapshot_json: JSON.stringify({ id: 't1', body_template: body }), created_at })

describe('a register template as the library shows it', () => {
  it.each<[string, Partial<RegisterTemplate>, string | null | undefined, boolean, string | null]>([
    ['an untouched built-in text', {}, null, false, null],
    ['an edited text', { version_number: 2, body_template: 'Our own letter' }, shipped, true, null],
    ['a text restored to the shipped one', { version_number: 3 }, shipped, false, null],
    ['a text edited back to the shipped one', { version_number: 4 }, shipped, false, null],
    ['an edited text whose snapshots are not read yet', { version_number: 2, body_template: 'Our own letter' }, undefined, true, null],
    ['an edited text with no shipped snapshot', { version_number: 2, body_template: 'Our own letter' }, null, true, null],
    ["the firm's Word file", { source_type: 'uploaded_docx', body_template: '', version_number: 2 }, shipped, true, 'firm_docx'],
  ])('%s', (_name, over, shippedBody, customised, status) => {
    const view = templateView(template(over), shippedBody)
    expect([view.is_customised, view.customisation_status]).toEqual([customised, status])
  })
})

describe('the shipped text of a template', () => {
  it.each<[string, TemplateVersion[], string | null]>([
    ['none without snapshots', [], null],
    ['none from snapshots of other labels', [snapshot('Before review', 'Our own letter', '2027-01-02')], null],
    // A later snapshot may carry the same label over an edited text: the first one written is the shipped text.
    ['the oldest one so labelled', [snapshot('tollbrae_default', 'Our own letter', '2027-01-03'), snapshot('Before review', 'x', '2027-01-02'), snapshot('tollbrae_default', shipped, '2027-01-01')], shipped],
    ['none from a snapshot that does not read', [{ ...snapshot('tollbrae_default', shipped, '2027-01-01'), snapshot_json: '{"body_template":' }], null],
  ])('%s', (_name, versions, body) => {
    expect(shippedBodyOf(versions)).toBe(body)
  })
})
