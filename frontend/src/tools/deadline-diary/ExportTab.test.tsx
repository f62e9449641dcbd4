// The diary's exports in the window: a written file that the system has no
// program for is shown in its folder, and the words name what was saved; two
// exports run side by side, each busy until its own ends.
import { act, createElement, type ReactNode } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { buttonNamed, screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), message: vi.fn() }))
const opener = vi.hoisted(() => ({ openerApi: { openPath: vi.fn(), revealItemInDir: vi.fn() } }))
const dd = vi.hoisted(() => ({
  exportDocument: vi.fn(), exportIcs: vi.fn(), exportZip: vi.fn(), exportFirmIcs: vi.fn(),
  syncAll: vi.fn(), getSettings: vi.fn(), listDiary: vi.fn(), getDashboardStats: vi.fn(), listCalendar: vi.fn(),
}))
vi.mock('sonner', () => ({ toast }))
vi.mock('../../api/opener', () => opener)
vi.mock('../../api/bridge', async (original) => ({ ...(await original<object>()), isInsideShell: () => true }))
vi.mock('../../components/tool/ExportPageLayout', () => ({ default: ({ children }: { children: ReactNode }) => <div>{children}</div> }))
vi.mock('./api', () => ({ ddApi: dd }))
vi.mock('./DdContext', () => ({ failToast: vi.fn(), reasonToast: vi.fn(), useDd: () => ({ matterId: 'm1' }) }))
vi.mock('../../providers/ProfileProvider', () => ({ useProfile: () => ({ session: { profileId: 'p1', isMaster: true }, solicitorProfiles: [] }) }))
vi.mock('../../lib/useMatters', () => ({ useMatters: () => ({ matters: [], createMatter: vi.fn() }) }))
vi.mock('../../components/tool/HubCaseList', () => ({ HubCaseGrid: () => null }))
import ExportTab from './ExportTab'
import DeadlineDiaryHub from './DeadlineDiaryHub'

const { screen } = screenEachTest()
const folder = '/home/aoife/Documents/Tollbrae/Exports/deadline-diary_m1'

function show(page: typeof ExportTab) {
  dd.syncAll.mockResolvedValue(undefined)
  dd.getSettings.mockResolvedValue({ court_vacation_days: [] })
  dd.listDiary.mockResolvedValue([])
  dd.listCalendar.mockResolvedValue([])
  dd.getDashboardStats.mockReturnValue(new Promise(() => {}))
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
  return act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, createElement(page)))))
}

describe('an export of the diary in the window', () => {
  it.each([
    ['a document', 'Export', 'exportDocument', 'Deadline_Diary_Summary.pdf', true, 'message', 'File saved — opened folder for export'],
    ['the case calendar', 'Export ICS calendar', 'exportIcs', 'Case_Calendar.ics', true, 'message', 'File saved — opened folder for case calendar (.ics)'],
    ['the package', 'Export ZIP bundle', 'exportZip', 'Deadline_Diary_Package.zip', true, 'message', 'File saved — opened folder for ZIP package'],
    ['the package, its folder not shown either', 'Export ZIP bundle', 'exportZip', 'Deadline_Diary_Package.zip', false, 'success', 'ZIP package saved'],
    ['the firm calendar', 'Export for Google', 'exportFirmIcs', 'Firm_Calendar.ics', true, 'message', 'File saved — opened folder for firm calendar (.ics)'],
    ['the firm calendar from its card', 'Download firm .ics', 'exportFirmIcs', 'Firm_Calendar.ics', false, 'success', 'firm calendar (.ics) saved'],
  ] as const)('%s that no program opens is named as what was saved', async (_case, button, command, file, reveals, kind, said) => {
    dd[command].mockResolvedValue({ path: `${folder}/${file}`, files: [file] })
    opener.openerApi.openPath.mockRejectedValue('no application for the file')
    if (reveals) opener.openerApi.revealItemInDir.mockResolvedValue(null)
    else opener.openerApi.revealItemInDir.mockRejectedValue('no file manager')
    await show(command === 'exportFirmIcs' ? DeadlineDiaryHub : ExportTab)
    await vi.waitFor(() => expect(buttonNamed(button).disabled).toBe(false))
    await act(async () => buttonNamed(button).click())
    await vi.waitFor(() => expect(toast[kind]).toHaveBeenCalledWith(said))
    expect(opener.openerApi.openPath).toHaveBeenCalledWith(`${folder}/${file}`)
  })
})

describe('two exports of the diary at once', () => {
  it('each button says "Exporting…" until its own export ends, whichever ends first', async () => {
    const ends: Record<'ics' | 'zip', (r: { path: string; files: string[] }) => void> = { ics: () => {}, zip: () => {} }
    dd.exportIcs.mockImplementation(() => new Promise((resolve) => { ends.ics = resolve }))
    dd.exportZip.mockImplementation(() => new Promise((resolve) => { ends.zip = resolve }))
    opener.openerApi.openPath.mockResolvedValue(null)
    await show(ExportTab)
    const ics = buttonNamed('Export ICS calendar')
    const zip = buttonNamed('Export ZIP bundle')
    await act(async () => ics.click())
    await act(async () => zip.click())
    for (const b of [ics, zip]) {
      expect(b.textContent).toBe('Exporting…')
      expect(b.disabled).toBe(true)
    }
    await act(async () => ends.zip({ path: `${folder}/Deadline_Diary_Package.zip`, files: [] }))
    await vi.waitFor(() => expect(zip.textContent).toBe('Export ZIP bundle'))
    expect(ics.textContent).toBe('Exporting…')
    expect(ics.disabled).toBe(true)
    await act(async () => ends.ics({ path: `${folder}/Case_Calendar.ics`, files: [] }))
    await vi.waitFor(() => expect(ics.textContent).toBe('Export ICS calendar'))
    expect(ics.disabled).toBe(false)
    expect(opener.openerApi.openPath).toHaveBeenCalledWith(`${folder}/Case_Calendar.ics`)
  })
})

describe('the firm calendar\'s two export buttons', () => {
  it('are one export: while it runs both say "Exporting…" and wait, the card\'s across its width', async () => {
    let end: (r: { path: string; files: string[] }) => void = () => {}
    dd.exportFirmIcs.mockImplementation(() => new Promise((resolve) => { end = resolve }))
    opener.openerApi.openPath.mockResolvedValue(null)
    await show(DeadlineDiaryHub)
    const card = buttonNamed('Download firm .ics')
    expect(card.className.split(' ')).toContain('w-full')
    await act(async () => card.click())
    const busy = [...document.querySelectorAll('button')].filter((b) => b.textContent === 'Exporting…')
    expect(busy).toHaveLength(2)
    expect(busy.every((b) => b.disabled)).toBe(true)
    await act(async () => end({ path: `${folder}/Tollbrae_Firm_Calendar.ics`, files: [] }))
    await vi.waitFor(() => expect(buttonNamed('Download firm .ics').disabled).toBe(false))
    expect(buttonNamed('Export for Google').disabled).toBe(false)
  })
})
