// The firm template library shows each answer as it is: a library that could
// not be read is told, and is no library without templates.
import { describe, it, vi } from 'vitest'
import { expectListShowsEachAnswer } from '../../../lib/testListAnswers'
import { screenEachTest } from '../../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({ listTemplates: vi.fn(), getTemplate: vi.fn(), listAvailableFields: vi.fn(async () => []) }))
const session = { profileId: 'p1', displayName: 'Aoife Byrne', isMaster: false }
vi.mock('sonner', () => ({ toast }))
vi.mock('../../../api/firmTemplates', () => ({ firmTemplatesApi: api }))
vi.mock('../../../providers/ProfileProvider', () => ({ useProfile: () => ({ session, solicitorProfiles: [] }) }))
import { FirmTemplateLibraryPanel } from './FirmTemplateLibraryPanel'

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
