// The firm template library shows each answer as it is: a library that could
// not be read is told, and is no library without templates; the matter
// fields a mapper offers and a template's preview, when they cannot be
// read, say so with the reason and "Try again", never a mapper with no
// field to choose, an empty panel or the last preview made. Migrated
// templates stand apart, closed; an export refused for unresolved
// placeholders asks once, and a PDF of the simple engine warns yet opens.
import { act, createElement } from 'react'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { expectListShowsEachAnswer } from '../../../lib/testListAnswers'
import { buttonNamed, screenEachTest } from '../../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({ listTemplates: vi.fn(), getTemplate: vi.fn(), listAvailableFields: vi.fn(async () => []), generatePreview: vi.fn(), exportDocument: vi.fn(), uploadTemplate: vi.fn(), detectPlaceholders: vi.fn(async () => []) }))
const openOrReveal = vi.hoisted(() => vi.fn(async () => {}))
const session = { profileId: 'p1', displayName: 'Aoife Byrne', isMaster: false }
// Who is signed in, for the tests that change it.
const signedIn = { session }
const chosenFile = vi.hoisted(() => ({ chooseFile: vi.fn() }))
vi.mock('../../../lib/fileChooser', async (original) => ({ ...(await original<object>()), ...chosenFile }))
vi.mock('sonner', () => ({ toast }))
vi.mock('../../../api/firmTemplates', () => ({ firmTemplatesApi: api }))
vi.mock('../../../lib/browserDownload', async (importOriginal) => ({ ...(await importOriginal<object>()), openOrReveal }))
const profiles = vi.hoisted(() => [
  { id: 'profile-master', display_name: 'Practice master', is_master: true },
  { id: 'p1', display_name: 'Aoife Byrne', is_master: false },
])
vi.mock('../../../providers/ProfileProvider', () => ({ useProfile: () => ({ session: signedIn.session, profiles, solicitorProfiles: profiles.filter((p) => !p.is_master) }) }))
// The preview's disclaimer reads the firm's settings; its own tests cover it.
vi.mock('../../../components/common', () => ({ LegalDisclaimer: () => null }))
import { FirmTemplateGeneratePanel, FirmTemplateLibraryPanel, FirmTemplateMapper } from './FirmTemplateLibraryPanel'

const { screen } = screenEachTest()
const reason = 'Database error: disk I/O error'
const template = {
  id: 't1', tool_scope: null, template_key: 'uploaded_t1', display_name: 'Engagement letter', filename: 'engagement.docx',
  source_type: 'uploaded_docx', file_path: '/data/templates/general/t1.docx', detected_placeholders: [], placeholder_map: {},
  version_number: 1, migrated_from: null, owner_profile_id: null, approved_by_profile_id: null, approved_at: null,
  effective_date: null, created_at: '2026-03-02T10:00:00Z', updated_at: '2026-03-02T10:00:00Z',
}

describe('the firm template library', () => {
  it('shows each answer as it is', async () => {
    await expectListShowsEachAnswer({
      root: screen.root, read: api.listTemplates, rows: [template], row: 'Engagement letter',
      screen: <FirmTemplateLibraryPanel matterId="m1" profileId="p1" matterUpdatedAt="" onDocumentsRefresh={() => {}} />,
      empty: 'No firm templates in the hub yet.', toastError: toast.error,
      said: ['Failed to load firm templates', { description: reason }], reason, reading: 'Upload template',
    })
  })
})

const mapped = {
  ...template,
  detected_placeholders: [{ raw_token: '{{client_name}}', normalised_key: 'client_name', mapped_field_key: null, confidence: 40 }],
}
const fields = [{ key: 'client_name', label: 'Client name', value: 'Ciara Doyle', source: 'Matter', group: 'Client' }]
const preview = { merged_fields: { '{{client_name}}': 'Ciara Doyle' }, unresolved_placeholders: [], preview_text: 'Dear Ciara Doyle,' }
const options = () => [...document.querySelectorAll('option')].map((o) => o.textContent)
const text = () => document.body.textContent ?? ''

describe('the firm template hub on a failed read', () => {
  const cases = [
    {
      name: 'the matter fields of the mapper',
      draw: () => createElement(FirmTemplateMapper, { template: mapped, matterId: 'm1', onUpdated: () => {} }),
      read: api.listAvailableFields,
      answer: fields,
      said: `The matter fields could not be read: ${reason}`,
      shown: () => expect(options()).toContain('Client name (Client)'),
      gone: () => expect(options()).not.toContain('Client name (Client)'),
      // The fields a matter offers to map to stay those read: their keys are the catalogue's.
      refusedLater: () => expect(options()).toContain('Client name (Client)'),
    },
    {
      name: 'the preview',
      draw: () => createElement(FirmTemplateGeneratePanel, { template: mapped, matterId: 'm1', profileId: 'p1', matterUpdatedAt: '', onExported: () => {} }),
      read: api.generatePreview,
      answer: preview,
      said: `The preview could not be read: ${reason}`,
      shown: () => expect(text()).toContain('Dear Ciara Doyle,'),
      gone: () => expect(text()).not.toContain('Dear Ciara Doyle,'),
      // The reason, not the last preview made as if it were the matter's now.
      refusedLater: () => {
        expect(text()).toContain(`The preview could not be read: ${reason}`)
        expect(text()).not.toContain('Dear Ciara Doyle,')
      },
    },
  ]
  it.each(cases)('$name gives the reason, and "Try again" shows it once it can be read', async (c) => {
    c.read.mockReset().mockRejectedValueOnce(reason).mockResolvedValueOnce(c.answer).mockRejectedValueOnce(reason)
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, c.draw())))
    await vi.waitFor(() => expect(text()).toContain(c.said))
    expect(text()).not.toContain('Loading')
    c.gone()
    await act(async () => buttonNamed('Try again').click())
    await vi.waitFor(c.shown)
    expect(text()).not.toContain('could not be read')
    await act(async () => client.refetchQueries())
    await vi.waitFor(() => expect(c.read).toHaveBeenCalledTimes(3))
    await vi.waitFor(() => expect(client.isFetching()).toBe(0))
    await vi.waitFor(c.refusedLater)
  })
})

describe('the owner of each template in the library', () => {
  it('is named, never given by id', async () => {
    const owned = (id: string, display_name: string, owner_profile_id: string | null) => ({ ...template, id, display_name, owner_profile_id })
    api.listTemplates.mockResolvedValue([
      owned('t1', 'For Aoife', 'p1'),
      owned('t2', 'For the master', 'profile-master'),
      owned('t3', 'For one archived', 'a0c1d2e3-0000-4000-8000-000000000001'),
      owned('t4', 'Firm-wide', null),
    ])
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client },
      createElement(FirmTemplateLibraryPanel, { matterId: null, profileId: 'p1', matterUpdatedAt: '', onDocumentsRefresh: () => {} }))))
    const item = (name: string) => [...document.querySelectorAll('[data-testid="firm-template-item"]')].find((b) => b.textContent?.includes(name))
    await vi.waitFor(() => expect(item('Firm-wide')).toBeTruthy())
    const badges = (name: string) => [...item(name)!.querySelectorAll('svg.lucide-user')].map((svg) => svg.parentElement?.textContent)
    expect(badges('For Aoife')).toEqual(['Aoife Byrne'])
    expect(badges('For the master')).toEqual(['Practice master'])
    expect(badges('For one archived')).toEqual(['Archived profile'])
    expect(badges('Firm-wide')).toEqual([])
    expect(document.body.textContent).not.toContain('profile-master')
  })
})

describe('the library groups', () => {
  it('show a migrated will template only under the migrated libraries, in its tool\'s group, closed at first', async () => {
    api.listTemplates.mockResolvedValue([
      { ...template, id: 'w1', display_name: 'Simple will', tool_scope: 'will-drafter', migrated_from: 'will-drafter:simple_will' },
      { ...template, id: 'l1', display_name: 'Sale letter', tool_scope: 'letters-notices' },
    ])
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client },
      createElement(FirmTemplateLibraryPanel, { matterId: null, profileId: 'p1', matterUpdatedAt: '', onDocumentsRefresh: () => {} }))))
    await vi.waitFor(() => expect(text()).toContain('Simple will'))
    const summary = (d: Element) => d.querySelector(':scope > summary')?.textContent
    const outer = [...document.querySelectorAll('[data-testid="firm-template-library"] details')].filter((d) => !d.parentElement?.closest('details'))
    expect(outer.map((d) => [summary(d), d.hasAttribute('open')])).toEqual([
      ['Letters & Notices1', true],
      ['Migrated from per-tool libraries (1) — expand to browse', false],
    ])
    expect(text()).toContain('Firm templates (1)')
    const inner = [...outer[1].querySelectorAll('details')]
    expect(inner.map((d) => [summary(d), d.hasAttribute('open')])).toEqual([['Wills & Probate1', false]])
    expect(inner[0].textContent).toContain('Simple will')
    expect(outer[0].textContent).not.toContain('Simple will')
  })
})

describe('an export from the hub', () => {
  const word = { path: '/exports/Letter_Engagement letter_20270103.docx', docx_path: '/exports/Letter_Engagement letter_20270103.docx', pdf_path: '', pdf_engine: null }
  const pdf = { path: '/exports/Letter_Engagement letter_20270103.pdf', docx_path: '', pdf_path: '/exports/Letter_Engagement letter_20270103.pdf', pdf_engine: 'simple' }
  const refusal = 'Unresolved placeholders remain: {{mystery_token}}'
  const asked = `${refusal}\n\nExport anyway with unresolved tokens left in the document?`
  const cases = [
    {
      name: 'refused for unresolved placeholders asks once and, confirmed, is made again with them allowed',
      button: 'Export Word', answers: [refusal, word], confirm: true, questions: [asked], allowed: [null, true],
      toasts: () => expect(toast.success).toHaveBeenCalledWith('Word document generated — opening file (also in Documents → Files)', { description: 'Letter_Engagement letter_20270103.docx' }),
      opened: [[word.path, 'Word document']],
    },
    {
      name: 'refused again once allowed says why, with no second question',
      button: 'Export Word', answers: [refusal, refusal], confirm: true, questions: [asked], allowed: [null, true],
      toasts: () => expect(toast.error.mock.calls).toEqual([[refusal]]), opened: [],
    },
    {
      name: 'refused and declined makes nothing',
      button: 'Export Word', answers: [refusal], confirm: false, questions: [asked], allowed: [null],
      toasts: () => expect(toast.error.mock.calls).toEqual([['Export cancelled — resolve placeholders or confirm override.']]), opened: [],
    },
    {
      name: 'a PDF of the simple engine warns, offers the settings, and still opens the file',
      button: 'Export PDF', answers: [pdf], confirm: true, questions: [], allowed: [null],
      toasts: () => {
        expect(toast.warning).toHaveBeenCalledWith('PDF used simple layout (LibreOffice not available)', {
          description: 'Install LibreOffice for Word-quality PDFs matching your house style. Settings → Document production.',
          action: { label: 'Settings', onClick: expect.any(Function) }, duration: 12000,
        })
        expect(toast.success).not.toHaveBeenCalled()
        toast.warning.mock.calls[0][1].action.onClick()
        expect(window.location.hash).toBe('#/settings?section=document-production')
      },
      opened: [[pdf.path, 'PDF']],
    },
  ]
  it.each(cases)('$name', async (c) => {
    window.location.hash = ''
    api.generatePreview.mockReset().mockResolvedValue(preview)
    api.exportDocument.mockReset()
    for (const a of c.answers) {
      if (typeof a === 'string') api.exportDocument.mockRejectedValueOnce(a)
      else api.exportDocument.mockResolvedValueOnce(a)
    }
    const confirm = vi.spyOn(window, 'confirm').mockReturnValue(c.confirm)
    const onExported = vi.fn()
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client },
      createElement(FirmTemplateGeneratePanel, { template: mapped, matterId: 'm1', profileId: 'p1', matterUpdatedAt: '', onExported }))))
    await vi.waitFor(() => expect(text()).toContain('Dear Ciara Doyle,'))
    await act(async () => buttonNamed(c.button).click())
    await vi.waitFor(() => expect(buttonNamed(c.button).disabled).toBe(false))
    expect(confirm.mock.calls.map(([q]) => q)).toEqual(c.questions)
    const format = c.button === 'Export PDF' ? 'pdf' : 'word'
    expect(api.exportDocument.mock.calls).toEqual(c.allowed.map((allowUnresolved) => [{ templateId: 't1', matterId: 'm1', format, profileId: 'p1', allowUnresolved }]))
    c.toasts()
    expect(openOrReveal.mock.calls).toEqual(c.opened)
    expect(onExported).toHaveBeenCalledTimes(c.opened.length)
    confirm.mockRestore()
  })
})

describe('an upload to the library', () => {
  const master = { profileId: 'profile-master', displayName: 'Practice master', isMaster: true }
  const cases = [
    {
      // The master is no solicitor of the owner list, yet the upload is the master's: the list says so rather than showing "Firm-wide".
      name: 'by the master, left as the toolbar opens, belongs to the master and is named from the file',
      session: master, file: 'Will cover.DOCX', owner: 'Practice master',
      sent: [{ fileName: 'Will cover.DOCX', contentBase64: 'UEsD', displayName: 'Will cover', toolScope: null, ownerProfileId: 'profile-master' }],
      toasts: () => expect(toast.success).toHaveBeenCalledWith('Uploaded "Will cover"'),
    },
    {
      name: 'of a file with no name but its ending, and no display name typed, is refused before anything is stored',
      session, file: '.docx', owner: 'Aoife Byrne', sent: [],
      toasts: () => expect(toast.error.mock.calls).toEqual([['Enter a display name for the template']]),
    },
  ]
  it.each(cases)('$name', async (c) => {
    signedIn.session = c.session
    toast.success.mockReset()
    toast.error.mockReset()
    api.listTemplates.mockReset().mockResolvedValue([])
    api.uploadTemplate.mockReset().mockImplementation(async (input: { displayName: string }) => ({ template: { ...template, id: 'new', display_name: input.displayName }, detected: [] }))
    api.getTemplate.mockReset().mockResolvedValue({ ...template, id: 'new' })
    chosenFile.chooseFile.mockReset().mockResolvedValue({ name: c.file, path: `/docs/${c.file}`, dataUrl: async () => 'data:application/octet-stream;base64,UEsD' })
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    try {
      await act(async () => screen.root.render(createElement(QueryClientProvider, { client },
        createElement(FirmTemplateLibraryPanel, { matterId: null, profileId: c.session.profileId, matterUpdatedAt: '', onDocumentsRefresh: () => {} }))))
      await vi.waitFor(() => expect(text()).toContain('No firm templates in the hub yet.'))
      const owner = document.getElementById('ft-owner') as HTMLSelectElement
      expect(owner.selectedOptions[0]?.textContent).toBe(c.owner)
      await act(async () => buttonNamed('Upload template').click())
      await vi.waitFor(c.toasts)
      await vi.waitFor(() => expect(buttonNamed('Upload template').disabled).toBe(false))
      expect(api.uploadTemplate.mock.calls).toEqual(c.sent.map((s) => [s]))
    } finally {
      signedIn.session = session
    }
  })
})
