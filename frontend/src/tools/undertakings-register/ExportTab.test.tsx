// The register's exports in the window: each written file is opened with the
// system's program for it, and one that no program opens is shown in its
// folder, named by what was exported.
import { act, createElement, type ReactNode } from 'react'
import { describe, expect, it, vi } from 'vitest'
import { buttonNamed, screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), message: vi.fn() }))
const opener = vi.hoisted(() => ({ openerApi: { openPath: vi.fn(), revealItemInDir: vi.fn() } }))
const ur = vi.hoisted(() => ({ exportDocument: vi.fn(), exportZip: vi.fn() }))
vi.mock('sonner', () => ({ toast }))
vi.mock('../../api/opener', () => opener)
vi.mock('../../api/bridge', async (original) => ({ ...(await original<object>()), isInsideShell: () => true }))
vi.mock('../../components/tool/ExportPageLayout', () => ({ default: ({ children }: { children: ReactNode }) => <div>{children}</div> }))
vi.mock('./api', () => ({ urApi: ur }))
vi.mock('./UrContext', () => ({ reasonToast: vi.fn(), useUr: () => ({ matterId: 'm1' }) }))
import ExportTab from './ExportTab'

const { screen } = screenEachTest()
const folder = '/home/aoife/Documents/Tollbrae/Exports/undertakings-register_m1'

describe('an export of the register in the window', () => {
  it.each([
    ['a document', 'Export Chase Letter (PDF)', 'exportDocument', 'Chase_Letter.pdf', 'Exported to Chase_Letter.pdf', null],
    ['the package', 'Export ZIP package', 'exportZip', 'Undertakings_Package.zip', 'Exported package to Undertakings_Package.zip', null],
    ['a document that no program opens', 'Export Undertakings Register (Word)', 'exportDocument', 'Undertakings_Register.docx', 'Exported to Undertakings_Register.docx',
      'File saved — opened folder for Undertakings Register (Word)'],
    ['the package that no program opens', 'Export ZIP package', 'exportZip', 'Undertakings_Package.zip', 'Exported package to Undertakings_Package.zip',
      'File saved — opened folder for ZIP package'],
  ] as const)('%s is opened, or shown in its folder', async (_case, button, command, file, said, revealed) => {
    const path = `${folder}/${file}`
    ur[command].mockResolvedValue({ path, files: [file] })
    if (revealed) opener.openerApi.openPath.mockRejectedValue('no application for the file')
    else opener.openerApi.openPath.mockResolvedValue(null)
    opener.openerApi.revealItemInDir.mockResolvedValue(null)
    await act(async () => screen.root.render(createElement(ExportTab)))
    // A document's button reads "Export" and is named by its document.
    const pressed = document.querySelector<HTMLButtonElement>(`button[aria-label="${button}"]`) ?? buttonNamed(button)
    await act(async () => pressed.click())
    await vi.waitFor(() => expect(opener.openerApi.openPath).toHaveBeenCalledWith(path))
    expect(toast.success).toHaveBeenCalledWith(said)
    if (revealed) {
      await vi.waitFor(() => expect(toast.message).toHaveBeenCalledWith(revealed))
      expect(opener.openerApi.revealItemInDir).toHaveBeenCalledWith(path)
    } else {
      expect(opener.openerApi.revealItemInDir).not.toHaveBeenCalled()
    }
  })
})
