// The diary's exports in the window: a written file that the system has no
// program for is shown in its folder, and the words name what was saved.
import { act, type ReactNode } from 'react'
import { describe, expect, it, vi } from 'vitest'
import { buttonNamed, screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), message: vi.fn() }))
const opener = vi.hoisted(() => ({ openerApi: { openPath: vi.fn(), revealItemInDir: vi.fn() } }))
const dd = vi.hoisted(() => ({ exportDocument: vi.fn(), exportIcs: vi.fn(), exportZip: vi.fn() }))
vi.mock('sonner', () => ({ toast }))
vi.mock('../../api/opener', () => opener)
vi.mock('../../api/bridge', async (original) => ({ ...(await original<object>()), isInsideShell: () => true }))
vi.mock('../../components/tool/ExportPageLayout', () => ({ default: ({ children }: { children: ReactNode }) => <div>{children}</div> }))
vi.mock('./api', () => ({ ddApi: dd }))
vi.mock('./DdContext', () => ({ failToast: vi.fn(), useDd: () => ({ matterId: 'm1' }) }))
import ExportTab from './ExportTab'

const { screen } = screenEachTest()
const folder = '/home/aoife/Documents/Tollbrae/Exports/deadline-diary_m1'

describe('an export of the diary in the window', () => {
  it.each([
    ['a document', 'Export', 'exportDocument', 'Deadline_Diary_Summary.pdf', true, 'message', 'File saved — opened folder for export'],
    ['the case calendar', 'Export ICS calendar', 'exportIcs', 'Case_Calendar.ics', true, 'message', 'File saved — opened folder for case calendar (.ics)'],
    ['the package', 'Export ZIP bundle', 'exportZip', 'Deadline_Diary_Package.zip', true, 'message', 'File saved — opened folder for ZIP package'],
    ['the package, its folder not shown either', 'Export ZIP bundle', 'exportZip', 'Deadline_Diary_Package.zip', false, 'success', 'ZIP package saved'],
  ] as const)('%s that no program opens is named as what was saved', async (_case, button, command, file, reveals, kind, said) => {
    dd[command].mockResolvedValue({ path: `${folder}/${file}`, files: [file] })
    opener.openerApi.openPath.mockRejectedValue('no application for the file')
    if (reveals) opener.openerApi.revealItemInDir.mockResolvedValue(null)
    else opener.openerApi.revealItemInDir.mockRejectedValue('no file manager')
    await act(async () => screen.root.render(<ExportTab />))
    await act(async () => buttonNamed(button).click())
    await vi.waitFor(() => expect(toast[kind]).toHaveBeenCalledWith(said))
    expect(opener.openerApi.openPath).toHaveBeenCalledWith(`${folder}/${file}`)
  })
})
