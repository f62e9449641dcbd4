// The document room shows the matter's documents as they were read: its
// files, its text for none, or, for a read that failed, the failure toast and
// no claim that the matter has no documents.
import { createElement } from 'react'
import { describe, it, vi } from 'vitest'
import type { MatterFile } from '../../../api/matters'
import { expectListShowsEachAnswer } from '../../../lib/testListAnswers'
import { screenEachTest } from '../../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const bridge = vi.hoisted(() => ({ listMatterFiles: vi.fn() }))
vi.mock('sonner', () => ({ toast }))
vi.mock('../../../api/matters', async (importOriginal) => ({ ...(await importOriginal<object>()), listMatterFiles: bridge.listMatterFiles }))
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
