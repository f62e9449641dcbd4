import { beforeEach, describe, expect, it, vi } from 'vitest'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), message: vi.fn() }))
const opener = vi.hoisted(() => ({ openerApi: { openPath: vi.fn(), revealItemInDir: vi.fn() } }))
const system = vi.hoisted(() => ({ getLibreofficeStatus: vi.fn() }))
vi.mock('sonner', () => ({ toast }))
vi.mock('../../../api/opener', () => opener)
vi.mock('../../../api/system', () => system)
vi.mock('../../../api/bridge', () => ({ isInsideShell: () => true }))
import { ensureLibreOfficeFor, isLibreOfficeError, openOrReveal, showExportError } from './exportActions'

const HINT =
  'Install LibreOffice (free) from https://www.libreoffice.org/download/ for Word-quality PDFs and legacy .doc conversion. Then open Settings → Document production to re-check.'

beforeEach(() => vi.clearAllMocks())

describe('office suite feedback', () => {
  it.each([
    ['Validation error: LibreOffice PDF conversion failed: exit 1', 'LibreOffice PDF conversion failed: exit 1'],
    ['libreoffice not found', 'libreoffice not found'],
    ['LibreOffice failed to start: No such file or directory', 'LibreOffice failed to start: No such file or directory'],
    ['LibreOffice DOCX conversion failed: bad form', 'LibreOffice DOCX conversion failed: bad form'],
  ])('an export failing with %j shows the install hint for 12 s with a Settings action', (err, text) => {
    showExportError(err)
    const [shown, opts] = toast.error.mock.calls[0]
    expect(shown).toBe(text)
    expect(opts).toMatchObject({ description: HINT, duration: 12000, action: { label: 'Settings' } })
    opts.action.onClick()
    expect(window.location.hash).toBe('#/settings?section=document-production')
  })

  // An installed suite that ran and gave nothing usable is no matter of installing it.
  it.each(['LibreOffice did not produce /exports/letter.pdf', 'Invalid DOCX filename', 'IO error: disk full'])(
    'an export failing with %j is told as it is, without the install hint',
    (err) => {
      showExportError(err)
      expect(toast.error).toHaveBeenCalledWith(err)
    },
  )

  it.each<[unknown, boolean]>([
    ['LIBREOFFICE PDF CONVERSION FAILED', true],
    ['Validation error: libreoffice pdf Conversion Failed: exit 1', true],
    [new Error('LibreOffice not found'), true],
    ['Export failed', false],
    ['', false],
    [42, false],
  ])('isLibreOfficeError(%j) is %j', (err, expected) => {
    expect(isLibreOfficeError(err)).toBe(expected)
  })

  it('any other failure is a plain error toast, "Export failed" when it says nothing', () => {
    showExportError('')
    expect(toast.error).toHaveBeenCalledWith('Export failed')
  })

  it('a Word-quality PDF without the office suite is refused with the same hint', async () => {
    system.getLibreofficeStatus.mockResolvedValue({ installed: false, path: null })
    await expect(ensureLibreOfficeFor({ format: 'pdf', fileFormat: 'docx' })).resolves.toBe(false)
    expect(toast.error).toHaveBeenCalledWith(
      'LibreOffice required for Word-quality PDF export',
      expect.objectContaining({ description: HINT, duration: 12000 }),
    )
  })
})

describe('ensureLibreOfficeFor', () => {
  it.each([
    ['word', 'docx'],
    ['pdf', 'pdf'],
    ['pdf', ''],
  ] as const)('a %s export of a %j source goes ahead without asking for the office suite', async (format, fileFormat) => {
    await expect(ensureLibreOfficeFor({ format, fileFormat })).resolves.toBe(true)
    expect(system.getLibreofficeStatus).not.toHaveBeenCalled()
  })

  it('a legacy .doc source asks for the office suite even for a Word export', async () => {
    system.getLibreofficeStatus.mockResolvedValue({ installed: false, path: null })
    await expect(ensureLibreOfficeFor({ format: 'word', fileFormat: 'DOC' })).resolves.toBe(false)
    expect(toast.error).toHaveBeenCalledWith('LibreOffice required to convert legacy .doc forms', expect.objectContaining({ description: HINT }))
  })

  // A status that could not be read says nothing of the office suite: the
  // export does not go ahead as though it were there, and the failure is told.
  it('a status that cannot be read is said as a failure and the export waits', async () => {
    system.getLibreofficeStatus.mockRejectedValue('Database error: disk I/O error')
    await expect(ensureLibreOfficeFor({ format: 'pdf', fileFormat: 'docx' })).resolves.toBe(false)
    expect(toast.error).toHaveBeenCalledWith('The LibreOffice status could not be read', { description: 'Database error: disk I/O error' })
  })
})

describe('openOrReveal', () => {
  it.each([
    ['the folder opens', true, 'message', 'File saved — opened folder for document'],
    ['nothing opens', false, 'success', 'document saved'],
  ])('when %s the toast names the file, never the path it was written to', async (_case, reveals, kind, text) => {
    opener.openerApi.openPath.mockRejectedValue('no application')
    if (reveals) opener.openerApi.revealItemInDir.mockResolvedValue(null)
    else opener.openerApi.revealItemInDir.mockRejectedValue('no folder')
    await openOrReveal('/exports/a.pdf')
    expect(toast[kind as 'message' | 'success']).toHaveBeenCalledWith(text)
  })
})
