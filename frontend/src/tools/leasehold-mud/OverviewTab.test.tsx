// A constitution upload changes the stored document and the reload replaces
// the working copy: an edit still waiting for its autosave is stored before
// the upload is sent.
import { act } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { describe, expect, it, vi } from 'vitest'
import { buttonNamed, screenEachTest } from '../../lib/testRoot'

const calls = vi.hoisted(() => [] as string[])
vi.mock('../../lib/fileChooser', async (original) => ({ ...(await original<object>()),
  chooseFile: async () => ({ name: 'constitution.txt', dataUrl: async () => 'data:text/plain;base64,QQ==' }) }))
vi.mock('./api', async (original) => ({ ...(await original<object>()), lmudApi: {
  uploadConstitution: async () => { calls.push('upload'); return { constitution: { clauses: [] } } },
} }))
vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn(), info: vi.fn() } }))
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: {} }) }))
import { OverviewTab } from './OverviewTab'
import { completeDetail } from './model'

const { screen } = screenEachTest()

describe('the leasehold overview', () => {
  it('stores a waiting edit before it uploads a constitution', async () => {
    calls.length = 0
    const saveWaitingEdit = async () => { calls.push('save') }
    const reload = async () => { calls.push('reload') }
    await act(async () => screen.root.render(
      <MemoryRouter><OverviewTab matterId="m1" detail={completeDetail({ matter_id: 'm1' })} edit={() => {}} reload={reload} saveWaitingEdit={saveWaitingEdit} /></MemoryRouter>))
    await act(async () => buttonNamed('Upload constitution').click())
    await vi.waitFor(() => expect(calls).toEqual(['save', 'upload', 'reload']))
  })
})
