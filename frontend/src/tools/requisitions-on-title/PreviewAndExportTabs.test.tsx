import { act, createElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { describe, expect, it, vi } from 'vitest'
import { buttonNamed, screenEachTest } from '../../lib/testRoot'
import { blankDetail } from './model'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({ rotApi: { getSettings: vi.fn(), getPreview: vi.fn(), exportDocument: vi.fn(), exportZip: vi.fn() } }))
const saveWaitingEdit = vi.hoisted(() => vi.fn(async () => {}))
vi.mock('sonner', () => ({ toast }))
vi.mock('./api', () => api)
vi.mock('../../components/common', async (original) => ({ ...(await original<object>()), LegalDisclaimer: () => null }))
vi.mock('./RotContext', async () => ({
  fixedToast: (await import('../../lib/failToast')).fixedToast,
  useRot: () => ({ matterId: 'm1', detail: blankDetail('m1', '2026-01-01T00:00:00Z'), evaluation: null, saveWaitingEdit }),
}))
import ExportTab from './ExportTab'
import PreviewTab from './PreviewTab'

const { screen } = screenEachTest()
const evaluation = { progress: { pct_complete: 0 }, risks: [], completion_blockers: [], suggest_full_mode: false }

// The two copy actions: each tab's button and its own words for copied,
// nothing to copy and a failure.
const tabs = [
  { tab: 'Preview', screen: PreviewTab, button: 'Copy email', copied: 'Email copied to clipboard', none: 'No email text available', failed: 'Failed to copy to clipboard' },
  { tab: 'Export', screen: ExportTab, button: 'Copy email to clipboard', copied: 'Cover email copied to clipboard', none: 'No cover letter text available', failed: 'Failed to copy email' },
] as const

describe.each(tabs)('$tab tab copy email', (tab) => {
  // The cover letter template comes first, then the preview's own words; with
  // neither there is nothing to copy, and a clipboard that refuses is said so.
  it.each([
    ['the cover letter template, trimmed', '  Dear Colleagues,  ', '<p>The letter</p>', true, 'Dear Colleagues,', 'copied'],
    ["the preview's text when the template is blank", '  ', '<style>p{}</style><p>We raise these requisitions.</p>', true, 'We raise these requisitions.', 'copied'],
    ['nothing when both are empty', '', '<p> </p>', true, null, 'none'],
    ['a clipboard that refuses', 'Dear Colleagues,', '', false, 'Dear Colleagues,', 'failed'],
  ] as const)('%s', async (_case, template, html, clipboardWorks, copied, outcome) => {
    api.rotApi.getSettings.mockResolvedValue({ cover_letter_template: template })
    api.rotApi.getPreview.mockResolvedValue({ html, evaluation })
    const writeText = vi.fn(async () => { if (!clipboardWorks) throw new Error('denied') })
    Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true })
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(tab.screen))))
    if (tab.tab === 'Preview') await vi.waitFor(() => expect(document.querySelector('iframe[title="Requisitions preview"]')).not.toBeNull())
    await act(async () => buttonNamed(tab.button).click())
    await vi.waitFor(() => expect(outcome === 'copied' ? toast.success : toast.error).toHaveBeenCalledWith(tab[outcome]))
    if (copied === null) expect(writeText).not.toHaveBeenCalled()
    else expect(writeText).toHaveBeenCalledWith(copied)
  })
})

describe('requisitions preview tab', () => {
  // A preview the back end could not make is said so, never shown as if
  // there were simply nothing to preview.
  it('tells a preview that could not be made', async () => {
    api.rotApi.getPreview.mockRejectedValue('Matter not found: m1')
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(PreviewTab))))
    await vi.waitFor(() => expect(toast.error).toHaveBeenCalledWith('Failed to load preview'))
    expect(document.querySelector('iframe[title="Requisitions preview"]')).toBeNull()
    await vi.waitFor(() => expect(document.body.textContent).toContain('No preview available'))
  })
})

describe('requisitions export tab', () => {
  // The exports read the stored record, so an edit still waiting for its
  // save is stored before the export is asked for.
  it.each([
    ['a document', () => document.querySelector<HTMLButtonElement>('button[aria-label="Export Requisitions on Title (PDF)"]')!, 'exportDocument', ['m1', 'requisitions_pdf']],
    ['the bundle', () => buttonNamed('Export ZIP'), 'exportZip', ['m1']],
  ] as const)('%s waits for the waiting edit to be stored', async (_case, button, command, sent) => {
    let stored!: () => void
    saveWaitingEdit.mockImplementationOnce(() => new Promise<void>((resolve) => { stored = resolve }))
    api.rotApi[command].mockResolvedValue('/exports/Requisitions.pdf')
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(ExportTab))))
    await act(async () => button().click())
    expect(saveWaitingEdit).toHaveBeenCalled()
    expect(api.rotApi[command]).not.toHaveBeenCalled()
    await act(async () => stored())
    await vi.waitFor(() => expect(api.rotApi[command]).toHaveBeenCalledWith(...sent))
  })
})
