// The document room shows the matter's documents as they were read: its
// files, its text for none, or, for a read that failed, the failure toast and
// no claim that the matter has no documents.
import { act, createElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import type { MatterFile } from '../../../api/matters'
import { expectListShowsEachAnswer } from '../../../lib/testListAnswers'
import { enterValue, screenEachTest, untilDrawn } from '../../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const bridge = vi.hoisted(() => ({ listMatterFiles: vi.fn(), exportMatterDocumentsZip: vi.fn(), listMatterFileVersions: vi.fn() }))
vi.mock('sonner', () => ({ toast }))
vi.mock('../../../api/matters', async (importOriginal) => ({ ...(await importOriginal<object>()), listMatterFiles: bridge.listMatterFiles, exportMatterDocumentsZip: bridge.exportMatterDocumentsZip }))
vi.mock('../../../api/documents', async (importOriginal) => ({ ...(await importOriginal<object>()), listMatterFileVersions: bridge.listMatterFileVersions }))
vi.mock('../../../api/opener', () => ({ openerApi: { revealItemInDir: vi.fn(async () => undefined) } }))
vi.mock('../../../lib/browserDownload', async (importOriginal) => ({ ...(await importOriginal<object>()), downloadsThroughBrowser: () => false }))
import { useMatterFiles } from '../../../lib/matterQueries'
import { DocumentRoom } from './DocumentRoom'

const { screen } = screenEachTest()
const reason = 'Database error: disk I/O error'
const file: MatterFile = {
  id: 'f1', matter_id: 'm1', file_name: 'Letter to vendor.docx', file_path: '/files/Letter to vendor.docx', mime_type: null, file_size: 1200,
  category: 'correspondence', document_date: null, direction: 'outgoing', version: 1, version_group_id: 'f1', is_current: true,
  source_tool: null, source_export_id: null, notes: '', profile_id: null, created_at: '2026-03-02T10:00:00Z', updated_at: '2026-03-02T10:00:00Z',
}

// The room as the matter hub gives it the read.
function Room() {
  const files = useMatterFiles('m1')
  return createElement(DocumentRoom, { matterId: 'm1', matterReference: 'CONV-7', profileId: null, matterUpdatedAt: '', files: files.data ?? [], unread: files.isError, onRefresh: () => {} })
}

describe('the document room', () => {
  it('shows each answer of the documents read as it is', async () => {
    await expectListShowsEachAnswer({ root: screen.root, read: bridge.listMatterFiles, screen: createElement(Room), rows: [file], row: 'Letter to vendor.docx', empty: 'No documents in Files yet.',
      toastError: toast.error, said: ['Failed to load documents', { description: reason }], reason })
  })
})

// A file of the room, named and made by `over`.
const roomFile = (over: Partial<MatterFile>): MatterFile => ({ ...file, id: over.file_name ?? 'f', version_group_id: over.file_name ?? 'f', ...over })
const firmLetter = (name: string) => roomFile({ file_name: name, source_tool: 'letters-notices', notes: 'firm_template:client_progress_update' })

async function showRoom(files: MatterFile[]) {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
  const room = createElement(DocumentRoom, { matterId: 'm1', matterReference: 'CONV-7', profileId: null, matterUpdatedAt: '', files, onRefresh: () => {} })
  await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, room))))
}
const roomText = () => document.querySelector('[data-testid="document-room"]')?.textContent ?? ''
// Each document as its title, its second line and its buttons with words.
const groupsShown = () => [...document.querySelectorAll('[data-testid="document-group"]')].map((g) => {
  const [title, line] = [...g.querySelectorAll('p')].map((p) => p.textContent ?? '')
  return [title, line, [...g.querySelectorAll('button')].map((b) => b.textContent?.trim() ?? '').filter(Boolean)]
})
const buttonTexts = () => [...document.querySelectorAll('[data-testid="document-room"] button')].map((b) => b.textContent?.trim() ?? '')

describe('the document room\'s groups', () => {
  it.each<[string, MatterFile[], string, unknown[]]>([
    ['a Word file and its PDF of one base name are one document, to amend and to send',
      [roomFile({ file_name: 'Survey.docx' }), roomFile({ file_name: 'Survey.pdf' })], 'Word to amend · PDF to send to client',
      [['Survey', 'Survey.docx · PDF ready', ['Word — amend', 'PDF — send']]]],
    ['a PDF alone (as a removed Word file leaves it) is named on its second line and only sent',
      [roomFile({ file_name: 'Survey.pdf' })], 'Word to amend · PDF to send to client',
      [['Survey', 'Survey.pdf', ['PDF — send']]]],
    ['two firm letters of one template are one document, first, titled from the template and counted as one firm template',
      [roomFile({ file_name: 'Aardvark.docx' }), firmLetter('Letter_1.docx'), firmLetter('Letter_1.pdf')], 'Word to amend · PDF to send to client · 1 firm template',
      [['Client Progress Update', 'Letter_1.docx · PDF ready', ['Word — amend', 'PDF — send']], ['Aardvark', 'Aardvark.docx', ['Word — amend']]]],
  ])('%s', async (_name, files, description, groups) => {
    await showRoom(files)
    expect(roomText()).toContain(description)
    expect(groupsShown()).toEqual(groups)
  })

  it('a category with no documents says so and offers no change of view', async () => {
    await showRoom([roomFile({ file_name: 'Survey.docx' })])
    expect(buttonTexts()).toContain('All files view')
    const select = document.getElementById('doc-category') as HTMLSelectElement
    await enterValue(select, 'searches')
    expect(roomText()).toContain('No documents in Files yet.')
    expect(buttonTexts()).not.toContain('All files view')
    expect(groupsShown()).toEqual([])
  })
})

// "Download all" is offered beside "Upload" only while the matter holds a
// document; in the window it shows the archive written, and a failure says
// the back end's reason, or "Download failed" when there is none.
describe('the document room\'s "Download all"', () => {
  it('is not offered for a matter without documents', async () => {
    await showRoom([])
    expect(buttonTexts()).toContain('Upload')
    expect(buttonTexts()).not.toContain('Download all')
  })

  const zip = '/data/matters/m1/files/CONV-7_documents.zip'
  it.each<[string, () => Promise<string>, unknown[]]>([
    ['written', async () => zip, ['success', 'Documents ZIP created', { description: zip }]],
    ['refused with a reason', async () => { throw 'Validation error: No documents to download' }, ['error', 'No documents to download']],
    ['refused with no words', async () => { throw '' }, ['error', 'Download failed']],
  ])('%s', async (_name, answer, said) => {
    toast.success.mockClear()
    toast.error.mockClear()
    bridge.exportMatterDocumentsZip.mockImplementation(answer)
    await showRoom([roomFile({ file_name: 'Survey.pdf' })])
    const button = [...document.querySelectorAll('[data-testid="document-room"] button')].find((b) => b.textContent?.trim() === 'Download all') as HTMLButtonElement
    await act(async () => button.click())
    const [kind, ...words] = said
    expect(bridge.exportMatterDocumentsZip).toHaveBeenLastCalledWith('m1')
    expect((kind === 'success' ? toast.success : toast.error).mock.calls).toEqual([words])
    expect(button.disabled).toBe(false)
  })
})

// A group's earlier versions are read when its history is first opened and
// kept while the room is shown: closing and opening it again reads nothing.
describe('the document room\'s version history', () => {
  it('is read once for a group opened, closed and opened again', async () => {
    const v2 = { ...file, id: 'f2', file_name: 'Letter to vendor_v2.docx', version: 2 }
    bridge.listMatterFileVersions.mockReset()
    bridge.listMatterFileVersions.mockResolvedValue([v2, { ...file, is_current: false }])
    await showRoom([v2])
    const toggle = () => document.querySelector('[data-testid="document-group"] button[aria-expanded]') as HTMLButtonElement
    const history = () => document.querySelector('[data-testid="version-history"]')?.textContent ?? null
    await act(async () => toggle().click())
    await untilDrawn(() => expect(history()).toContain('v2 — Letter to vendor_v2.docx (current)'))
    await act(async () => toggle().click())
    expect(history()).toBeNull()
    await act(async () => toggle().click())
    await untilDrawn(() => expect(history()).toContain('v1 — Letter to vendor.docx'))
    expect(bridge.listMatterFileVersions.mock.calls).toEqual([['f2']])
  })
})
