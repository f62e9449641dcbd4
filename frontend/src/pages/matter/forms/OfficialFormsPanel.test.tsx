// The forms list read: one that fails says so with its reason and "Try again"
// in the list's place, never "No forms in this category." nor the list of the
// category chosen before; one that answers lists its forms. A PDF of a Word
// form without the office suite is stopped before the back end is asked. A
// check for update names the new placeholders, and only those. A chosen
// form's card says what its tier allows, with the buttons that go with it.
// The firm's own copy is sent as the file's name and the bytes of its data
// URL; a cancelled choice sends nothing. The preview follows the matter: it
// is built again when the matter changes. A finished export is told, its
// file opened, the hub told to read the matter again and the preview built
// again. A failed command is told in its own words, the action's text only
// when it has none, and the chosen form stays on its card.
import { act } from 'react'
import type { Root } from 'react-dom/client'
import { MemoryRouter } from 'react-router-dom'
import { describe, expect, it, vi } from 'vitest'
import { buttonNamed, enterValue, mountEachTest, untilDrawn } from '../../../lib/testRoot'
import type { OfficialForm } from '../../../api/officialForms'

const { listForms, getForm, fetchForm, generatePreview, exportDocument, refreshForm, uploadForm } = vi.hoisted(() => ({
  listForms: vi.fn(), getForm: vi.fn(), fetchForm: vi.fn(), generatePreview: vi.fn(), exportDocument: vi.fn(), refreshForm: vi.fn(), uploadForm: vi.fn(),
}))
vi.mock('../../../api/officialForms', async (original) => {
  const real = await original<{ officialFormsApi: object }>()
  return { ...real, officialFormsApi: { ...real.officialFormsApi, listForms, getForm, fetchForm, generatePreview, exportDocument, refreshForm, uploadForm } }
})
const getLibreofficeStatus = vi.hoisted(() => vi.fn())
vi.mock('../../../api/system', async (original) => ({ ...(await original<object>()), getLibreofficeStatus }))
const toast = vi.hoisted(() => ({ success: vi.fn(), warning: vi.fn(), error: vi.fn(), message: vi.fn() }))
const chooseFile = vi.hoisted(() => vi.fn())
vi.mock('../../../lib/fileChooser', async (original) => ({ ...(await original<object>()), chooseFile }))
vi.mock('sonner', async (original) => ({ ...(await original<object>()), toast }))
const openOrReveal = vi.hoisted(() => vi.fn())
vi.mock('../../../lib/browserDownload', async (original) => ({ ...(await original<object>()), openOrReveal }))
import { OfficialFormsPanel } from './OfficialFormsPanel'
import { RECENT_FORMS_KEY } from './rules'

;(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true

let root: Root
let host: HTMLDivElement
mountEachTest((r, h) => { root = r; host = h })
const until = untilDrawn

const form = (id: string, display_name: string, category: string): OfficialForm => ({
  id, short_code: id.toUpperCase(), display_name, category, fetch_tier: 'prep', source_url: null, file_format: 'docx', file_path: null,
  placeholder_map: {}, detected_placeholders: [], version_label: '2026', last_fetched: null, is_stale: false, created_at: '', updated_at: '',
})

const shown = () => {
  const failed = host.querySelector('[data-testid="official-forms-unread"]')
  if (failed) return { failed: failed.querySelector('[role="alert"]')?.textContent, button: failed.querySelector('button')?.textContent }
  const list = host.querySelector('[data-testid="official-forms-list"]')
  return list ? [...list.querySelectorAll('button .font-medium')].map((b) => b.textContent) : host.textContent?.includes('No forms in this category.') ? 'none' : null
}

describe('the official forms list', () => {
  it('says a list that cannot be read with its reason, reads it again on "Try again", and never shows the last category\'s list for a failed one', async () => {
    listForms.mockRejectedValueOnce('Database error: locked')
    await act(async () => root.render(<MemoryRouter><OfficialFormsPanel matterId="m1" profileId="p1" matterUpdatedAt="" onExported={() => {}} /></MemoryRouter>))
    await until(() => expect(shown()).not.toBeNull())
    expect(shown()).toEqual({ failed: 'The official forms could not be read: Database error: locked', button: 'Try again' })
    expect(host.querySelector('[data-testid="tier-summary"]')).toBeNull()

    listForms.mockResolvedValueOnce([form('lr17', 'Form 17 transfer', 'conveyancing')])
    await act(async () => (host.querySelector('[data-testid="official-forms-unread"] button') as HTMLButtonElement).click())
    await until(() => expect(shown()).toEqual(['Form 17 transfer']))

    listForms.mockRejectedValueOnce(new Error('disk I/O error'))
    await enterValue(host.querySelector('#of-category')!, 'probate')
    await until(() => expect(shown()).toEqual({ failed: 'The official forms could not be read: disk I/O error', button: 'Try again' }))
    expect(listForms.mock.calls).toEqual([[null], [null], ['probate']])

    listForms.mockResolvedValueOnce([])
    await act(async () => (host.querySelector('[data-testid="official-forms-unread"] button') as HTMLButtonElement).click())
    await until(() => expect(shown()).toBe('none'))
    expect(listForms.mock.calls.at(-1)).toEqual(['probate'])
  })
})

describe('an export from the forms panel', () => {
  it('stops a PDF of a Word form before the export when the office suite is missing, saying so', async () => {
    const lr17 = form('lr17', 'Form 17 transfer', 'conveyancing')
    listForms.mockResolvedValue([lr17])
    getForm.mockResolvedValue(lr17)
    generatePreview.mockResolvedValue({ merged_fields: { client_name: 'Aoife Byrne' }, unresolved_placeholders: [] })
    getLibreofficeStatus.mockResolvedValue({ installed: false, path: null })
    await act(async () => root.render(<MemoryRouter><OfficialFormsPanel matterId="m1" profileId="p1" matterUpdatedAt="" onExported={() => {}} /></MemoryRouter>))
    await until(() => expect(shown()).toEqual(['Form 17 transfer']))
    await act(async () => (host.querySelector('[data-testid="official-form-item"]') as HTMLButtonElement).click())
    await until(() => expect(host.querySelector('[data-testid="merged-fields"]')).not.toBeNull())
    await act(async () => buttonNamed('Export PDF').click())
    await until(() => expect(toast.error).toHaveBeenCalledWith('LibreOffice required for Word-quality PDF export', expect.anything()))
    expect(getLibreofficeStatus).toHaveBeenCalled()
    expect(exportDocument).not.toHaveBeenCalled()
    expect(buttonNamed('Export PDF').disabled).toBe(false)
  })
})

describe('a finished export', () => {
  const filled = (missing: string[]) => ({ tier: 'merge', applied: ['{{client_name}} → Aoife Byrne'], planned: [], skipped_missing_data: missing, skipped_needle_not_found: [], notes: [] })
  it.each<[string, Partial<OfficialForm>, 'word' | 'pdf', string | null, object, string, object, string]>([
    ['a Word file filled in part', { file_format: 'docx' }, 'word', 'p1',
      { path: '/exports/Letter_LR_3_20260305.docx', pdf_engine: 'simple', fill_report: filled(['vendor_name']) },
      'Word exported with partial fill — review before use',
      { description: 'Applied 1; missing data 1; needle/widget not found 0. Letter_LR_3_20260305.docx', duration: 14000 }, 'Word document'],
    ['a PDF in the simple layout, for nobody signed in', { file_format: 'pdf' }, 'pdf', null,
      { path: '/exports/Letter_LR_3_20260305.pdf', pdf_engine: 'simple', fill_report: filled([]) },
      'PDF used simple layout (LibreOffice not available)',
      { description: 'Install LibreOffice for Word-quality PDFs matching the form layout. Settings → Document production.', duration: 12000, action: expect.objectContaining({ label: 'Settings' }) }, 'PDF'],
  ])('%s is told, opened, and the hub and the preview read again', async (_what, fields, format, profileId, answer, title, options, label) => {
    const f = { ...form('lr3', 'LR Form 3', 'conveyancing'), ...fields }
    listForms.mockResolvedValue([f])
    getForm.mockResolvedValue(f)
    generatePreview.mockResolvedValue({ merged_fields: { client_name: 'Aoife Byrne' }, unresolved_placeholders: [] })
    exportDocument.mockReset()
    exportDocument.mockResolvedValue({ docx_path: '', pdf_path: '', ...answer })
    openOrReveal.mockReset()
    openOrReveal.mockResolvedValue(undefined)
    getLibreofficeStatus.mockClear()
    toast.warning.mockClear()
    const onExported = vi.fn()
    localStorage.removeItem(RECENT_FORMS_KEY)
    await act(async () => root.render(<MemoryRouter><OfficialFormsPanel matterId="m1" profileId={profileId} matterUpdatedAt="" onExported={onExported} /></MemoryRouter>))
    await until(() => expect(shown()).toEqual(['LR Form 3']))
    await act(async () => (host.querySelector('[data-testid="official-form-item"]') as HTMLButtonElement).click())
    await until(() => expect(host.querySelector('[data-testid="merged-fields"]')).not.toBeNull())
    const previews = generatePreview.mock.calls.length
    await act(async () => buttonNamed(format === 'word' ? 'Export Word' : 'Export PDF').click())
    await until(() => expect(onExported).toHaveBeenCalledTimes(1))
    expect(getLibreofficeStatus).not.toHaveBeenCalled()
    expect(exportDocument.mock.calls).toEqual([[{ formId: 'lr3', matterId: 'm1', format, profileId }]])
    expect(toast.warning.mock.calls).toEqual([[title, options]])
    expect(openOrReveal.mock.calls).toEqual([[(answer as { path: string }).path, label]])
    await until(() => expect(generatePreview.mock.calls.length).toBe(previews + 1))
    await until(() => expect(buttonNamed(format === 'word' ? 'Export Word' : 'Export PDF').disabled).toBe(false))
    const action = (toast.warning.mock.calls[0][1] as { action?: { onClick: () => void } }).action
    if (action) {
      action.onClick()
      expect(window.location.hash).toBe('#/settings?section=document-production')
    }
  })
})

describe('checking a live form for an update', () => {
  it.each<[string, string[], string[], 'warning' | 'success', string]>([
    ['new placeholders', ['folio_number', 'vendor_name'], [], 'warning', 'New placeholders detected: folio_number, vendor_name'],
    ['only removed placeholders', [], ['old_field'], 'success', 'Form refreshed — no new placeholders'],
  ])('a refresh answering %s says so', async (_what, added, removed, kind, text) => {
    const lr3 = { ...form('lr3', 'LR Form 3', 'conveyancing'), fetch_tier: 'fetch' }
    listForms.mockResolvedValue([lr3])
    getForm.mockResolvedValue(lr3)
    generatePreview.mockResolvedValue({ merged_fields: { client_name: 'Aoife Byrne' }, unresolved_placeholders: [] })
    refreshForm.mockResolvedValue({ form: lr3, new_placeholders: added, removed_placeholders: removed })
    toast.warning.mockClear()
    toast.success.mockClear()
    // The form chosen in the case before is not shown a second time as recently used.
    localStorage.removeItem(RECENT_FORMS_KEY)
    await act(async () => root.render(<MemoryRouter><OfficialFormsPanel matterId="m1" profileId="p1" matterUpdatedAt="" onExported={() => {}} /></MemoryRouter>))
    await until(() => expect(shown()).toEqual(['LR Form 3']))
    await act(async () => (host.querySelector('[data-testid="official-form-item"]') as HTMLButtonElement).click())
    await until(() => expect(host.querySelector('[data-testid="merged-fields"]')).not.toBeNull())
    await act(async () => buttonNamed('Check for update').click())
    await until(() => expect([...toast.warning.mock.calls, ...toast.success.mock.calls]).not.toEqual([]))
    expect(refreshForm).toHaveBeenCalledWith('lr3')
    expect({ warning: toast.warning.mock.calls, success: toast.success.mock.calls }).toEqual({ warning: [], success: [], [kind]: [[text]] })
    expect(buttonNamed('Check for update').disabled).toBe(false)
  })
})

describe('the chosen form\'s card', () => {
  const base = form('x', 'The form', 'conveyancing')
  it.each<[string, Partial<OfficialForm>, string[], string[], string[]]>([
    ['a prep pack with an authority address', { fetch_tier: 'bundle', source_url: 'https://example.ie/a' },
      ['Cannot fetch official form. No public download is available — the app builds a practice-style prep pack with matter autofill. Upload your official copy via "I have this form" if you have one.'],
      ['Load & autofill', 'Open official source', 'I have this form', 'View authority reference'], ['Not a filed Revenue SD1']],
    ['the stamp duty return, filed online', { id: 'of-SD1-001', short_code: 'SD1', fetch_tier: 'link' },
      ['Cannot fetch official form. This return is filed online (Revenue ROS, Courts portal, etc.). Use the prep pack here, then complete filing on the official site — or upload your own copy via "I have this form".',
        'Not a filed Revenue SD1. This is a practice prep pack for your file only.'],
      ['Load & autofill', 'I have this form'], ['Not cached yet']],
    ['a live form never fetched', { fetch_tier: 'fetch' },
      ['This form can be fetched: the app downloads the current official file from Tailte Éireann, caches it locally, then autofills from this case file.',
        'Not cached yet — click Fetch & autofill to download the official form.'],
      ['Fetch & autofill', 'Check for update', 'I have this form'], ['Last fetched', 'Cannot fetch official form.']],
    ['a stale live form', { fetch_tier: 'fetch', is_stale: true, last_fetched: '2026-03-05T10:00:00Z', file_path: '/f/x.docx', source_url: 'https://example.ie/lr' },
      ['then autofills from this case file. Last fetched 05/03/2026.', 'Check for updated version — last fetched 05/03/2026.'],
      ['Open source', 'Fetch & autofill', 'Check for update', 'I have this form'], ['Not cached yet', 'Open official source']],
  ])('%s', async (_what, fields, texts, buttons, absent) => {
    const f = { ...base, ...fields }
    listForms.mockResolvedValue([f])
    getForm.mockResolvedValue(f)
    generatePreview.mockResolvedValue({ merged_fields: {}, unresolved_placeholders: [] })
    localStorage.removeItem(RECENT_FORMS_KEY)
    await act(async () => root.render(<MemoryRouter><OfficialFormsPanel matterId="m1" profileId="p1" matterUpdatedAt="" onExported={() => {}} /></MemoryRouter>))
    await until(() => expect(shown()).toEqual(['The form']))
    await act(async () => (host.querySelector('[data-testid="official-form-item"]') as HTMLButtonElement).click())
    await until(() => expect(host.querySelector('[data-testid="document-fill-preview"]')).not.toBeNull())
    const card = host.querySelector('[data-testid="official-form-card"]')!
    const text = card.textContent!.replace(/\s+/g, ' ')
    for (const t of texts) expect(text).toContain(t)
    for (const t of absent) expect(text).not.toContain(t)
    const named = [...card.querySelectorAll('button')].map((b) => b.textContent!.trim()).filter((b) => !b.startsWith('Export'))
    expect(named.sort()).toEqual([...buttons].sort())
    expect(text).toContain('Load the form or upload your copy, then preview will appear.')
  })
})

describe('uploading the firm\'s own copy', () => {
  it.each<[string, { name: string; dataUrl: string } | null]>([
    ['a chosen file is sent by its name and the bytes after the first comma', { name: 'LR3 own copy.docx', dataUrl: 'data:application/octet-stream;base64,UEsDBA==,x' }],
    ['a cancelled choice sends nothing', null],
  ])('%s', async (_what, picked) => {
    const f = form('lr3', 'LR Form 3', 'conveyancing')
    listForms.mockResolvedValue([f])
    getForm.mockResolvedValue(f)
    generatePreview.mockResolvedValue({ merged_fields: {}, unresolved_placeholders: [] })
    uploadForm.mockResolvedValue({ ...f, file_path: '/forms/lr3/official.docx' })
    chooseFile.mockResolvedValue(picked && { name: picked.name, path: null, dataUrl: async () => picked.dataUrl })
    uploadForm.mockClear()
    toast.success.mockClear()
    toast.error.mockClear()
    localStorage.removeItem(RECENT_FORMS_KEY)
    await act(async () => root.render(<MemoryRouter><OfficialFormsPanel matterId="m1" profileId="p1" matterUpdatedAt="" onExported={() => {}} /></MemoryRouter>))
    await until(() => expect(shown()).toEqual(['LR Form 3']))
    await act(async () => (host.querySelector('[data-testid="official-form-item"]') as HTMLButtonElement).click())
    await until(() => expect(host.querySelector('[data-testid="document-fill-preview"]')).not.toBeNull())
    const previews = generatePreview.mock.calls.length
    await act(async () => buttonNamed('I have this form').click())
    await until(() => expect(buttonNamed('I have this form').disabled).toBe(false))
    expect(chooseFile).toHaveBeenCalledWith(['docx', 'pdf'])
    expect(toast.error).not.toHaveBeenCalled()
    if (picked) {
      expect(uploadForm.mock.calls).toEqual([[{ formId: 'lr3', fileName: 'LR3 own copy.docx', contentBase64: 'UEsDBA==,x' }]])
      expect(toast.success).toHaveBeenCalledWith('Form file uploaded')
      expect(generatePreview.mock.calls.length).toBeGreaterThan(previews)
    } else {
      expect(uploadForm).not.toHaveBeenCalled()
      expect(toast.success).not.toHaveBeenCalled()
    }
  })
})

describe('the fill preview', () => {
  it('is built again when the matter changes, and shows the new fill', async () => {
    const f = form('lr3', 'LR Form 3', 'conveyancing')
    listForms.mockResolvedValue([f])
    getForm.mockResolvedValue(f)
    generatePreview.mockReset()
    generatePreview.mockResolvedValueOnce({ merged_fields: { client_name: 'Aoife Byrne' }, unresolved_placeholders: [] })
    generatePreview.mockResolvedValueOnce({ merged_fields: { client_name: 'Aoife Byrne-Walsh' }, unresolved_placeholders: [] })
    localStorage.removeItem(RECENT_FORMS_KEY)
    const panel = (updatedAt: string) => <MemoryRouter><OfficialFormsPanel matterId="m1" profileId="p1" matterUpdatedAt={updatedAt} onExported={() => {}} /></MemoryRouter>
    await act(async () => root.render(panel('2026-03-01T09:00:00Z')))
    await until(() => expect(shown()).toEqual(['LR Form 3']))
    await act(async () => (host.querySelector('[data-testid="official-form-item"]') as HTMLButtonElement).click())
    await until(() => expect(host.querySelector('[data-testid="merged-fields"]')?.textContent).toContain('Aoife Byrne'))
    await act(async () => root.render(panel('2026-03-01T09:05:00Z')))
    await until(() => expect(host.querySelector('[data-testid="merged-fields"]')?.textContent).toContain('Aoife Byrne-Walsh'))
    expect(generatePreview.mock.calls).toEqual([['lr3', 'm1'], ['lr3', 'm1']])
  })

  // Choosing a form clears its preview; choosing the one already on the card
  // must build it again, or the fill and the export buttons are gone.
  it('is built again when the form on the card is chosen again', async () => {
    const f = form('lr3', 'LR Form 3', 'conveyancing')
    listForms.mockResolvedValue([f])
    getForm.mockResolvedValue(f)
    generatePreview.mockReset()
    generatePreview.mockResolvedValue({ merged_fields: { client_name: 'Aoife Byrne' }, unresolved_placeholders: [] })
    localStorage.removeItem(RECENT_FORMS_KEY)
    await act(async () => root.render(<MemoryRouter><OfficialFormsPanel matterId="m1" profileId="p1" matterUpdatedAt="" onExported={() => {}} /></MemoryRouter>))
    await until(() => expect(shown()).toEqual(['LR Form 3']))
    const item = () => host.querySelector('[data-testid="official-form-item"]') as HTMLButtonElement
    await act(async () => item().click())
    await until(() => expect(host.querySelector('[data-testid="merged-fields"]')).not.toBeNull())
    await act(async () => item().click())
    await until(() => expect(generatePreview).toHaveBeenCalledTimes(2))
    await until(() => expect(host.querySelector('[data-testid="merged-fields"]')?.textContent).toContain('Aoife Byrne'))
    expect(buttonNamed('Export Word').disabled).toBe(false)
  })
})

describe('a failed command', () => {
  // Each failing command, and the button that runs it once the form is chosen (none: choosing it runs it).
  const failing = { getForm, generatePreview, fetchForm, refreshForm, uploadForm }
  it.each<[keyof typeof failing, string, string | null]>([
    ['getForm', 'Failed to load form', null],
    ['generatePreview', 'Preview failed', null],
    ['fetchForm', 'Load failed', 'Fetch & autofill'],
    ['refreshForm', 'Refresh failed', 'Check for update'],
    ['uploadForm', 'Upload failed', 'I have this form'],
  ])('a failing %s is told in its own words alone, and as "%s" when it has none', async (command, fallback, button) => {
    const lr3 = { ...form('lr3', 'LR Form 3', 'conveyancing'), fetch_tier: 'fetch' }
    for (const reason of ['Form fetch failed: Could not resolve host: www.tailte.ie', '']) {
      listForms.mockResolvedValue([lr3])
      getForm.mockResolvedValue(lr3)
      generatePreview.mockResolvedValue({ merged_fields: {}, unresolved_placeholders: [] })
      chooseFile.mockResolvedValue({ name: 'own.docx', path: null, dataUrl: async () => 'data:;base64,UEsDBA==' })
      failing[command].mockRejectedValueOnce(reason)
      toast.error.mockClear()
      localStorage.removeItem(RECENT_FORMS_KEY)
      await act(async () => root.render(<MemoryRouter key={reason}><OfficialFormsPanel matterId="m1" profileId="p1" matterUpdatedAt="" onExported={() => {}} /></MemoryRouter>))
      await until(() => expect(shown()).toEqual(['LR Form 3']))
      await act(async () => (host.querySelector('[data-testid="official-form-item"]') as HTMLButtonElement).click())
      if (button) {
        await until(() => expect(host.querySelector('[data-testid="document-fill-preview"]')).not.toBeNull())
        await act(async () => buttonNamed(button).click())
      }
      await until(() => expect(toast.error).toHaveBeenCalled())
      expect(toast.error.mock.calls).toEqual([[reason || fallback]])
      // The chosen form stays on its card, read or not.
      expect(host.querySelector('[data-testid="official-form-card"] h2')?.textContent).toBe('LR Form 3')
    }
  })
})
