import { act } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { describe, expect, it, vi } from 'vitest'
import { expectListShowsEachAnswer } from '../../lib/testListAnswers'
import { buttonNamed, screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({ lettersApi: { listAuditLog: vi.fn(), listGenerated: vi.fn(), exportBundle: vi.fn(), listAvailableFields: vi.fn(async () => []), listPlaceholderCatalog: vi.fn() } }))
const handOver = vi.hoisted(() => vi.fn(async () => {}))
vi.mock('sonner', () => ({ toast }))
vi.mock('./api', () => api)
vi.mock('../../lib/browserDownload', async (real) => ({ ...(await real<object>()), handOverExport: handOver }))
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: {} }) }))
vi.mock('./LngContext', () => ({ useLng: () => ({ matterId: 'm1' }) }))
vi.mock('../../api/showcase', () => ({ showcaseGetStatus: vi.fn(async () => null) }))
import { ExportTab, GuideTab, HistoryTab } from './Tabs'

const { screen } = screenEachTest()
const card = () => document.body.textContent ?? ''

describe('HistoryTab', () => {
  // What the trail's answer shows: its entries, the empty card, or (for a
  // read that failed) the reason in a toast and no claim of an empty trail.
  it.each([
    ['entries', async () => [{ id: 'a1', action: 'generate', created_at: '2026-03-05T10:00:00Z' }], 'Generate — ', null],
    ['no entries', async () => [], 'No audit entries yet.', null],
    ['a failed read', async () => Promise.reject('Database error: disk I/O error'), null, 'Database error: disk I/O error'],
  ])('shows %s as they are', async (_name, answer, shown, reason) => {
    api.lettersApi.listAuditLog.mockImplementation(answer)
    await act(async () => screen.root.render(<MemoryRouter><HistoryTab /></MemoryRouter>))
    expect(api.lettersApi.listAuditLog).toHaveBeenCalledWith('m1')
    if (reason) {
      await vi.waitFor(() => expect(toast.error).toHaveBeenCalledWith('Failed to load audit trail', { description: reason }))
      expect(card()).toContain('Audit trail')
      expect(card()).not.toContain('No audit entries yet.')
    } else {
      await vi.waitFor(() => expect(card()).toContain(shown))
      expect(toast.error).not.toHaveBeenCalled()
    }
  })

  it('claims no empty trail before the trail has answered', async () => {
    const reason = 'Database error: disk I/O error'
    await expectListShowsEachAnswer({ root: screen.root, read: api.lettersApi.listAuditLog, screen: <HistoryTab />,
      rows: [{ id: 'a1', action: 'generate', created_at: '2026-03-05T10:00:00Z' }], row: 'Generate — ', empty: 'No audit entries yet.',
      toastError: toast.error, said: ['Failed to load audit trail', { description: reason }], reason, reading: 'Audit trail' })
  })
})

describe('ExportTab', () => {
  // A failed read gives the reason beneath the list's own words.
  it('shows each answer for the generated letters as it is', async () => {
    const reason = 'Database error: disk I/O error'
    await expectListShowsEachAnswer({ root: screen.root, read: api.lettersApi.listGenerated, screen: <ExportTab />,
      rows: [{ id: 'l1', matter_id: 'm1', title: 'Letter to vendor', created_at: '2026-03-05T10:00:00Z' }], row: 'Letter to vendor',
      empty: 'No letters generated for this case yet.', toastError: toast.error, said: ['Failed to load letters', { description: reason }], reason })
  })

  // The package is of the listed letters' matter, and there is none to make
  // before a letter is listed.
  it.each([
    ['no letters', true, []],
    ['a letter', false, [{ id: 'l1', matter_id: 'm1', title: 'Letter to vendor', created_at: '2026-03-05T10:00:00Z' }]],
  ])('with %s listed, the ZIP button disabled: %s', async (_name, disabled, letters) => {
    api.lettersApi.listGenerated.mockResolvedValue(letters)
    api.lettersApi.exportBundle.mockResolvedValue({ path: '/exports/letters/Letters_Export.zip', files: ['manifest.json'] })
    await act(async () => screen.root.render(<MemoryRouter><ExportTab /></MemoryRouter>))
    const button = await vi.waitFor(() => {
      const b = [...document.querySelectorAll('button')].find((x) => x.textContent === 'Export ZIP bundle')
      if (!b || card().includes('Loading exports…')) throw new Error('the list has not answered')
      return b
    })
    expect(button.disabled).toBe(disabled)
    if (disabled) return
    await act(async () => button.click())
    await vi.waitFor(() => expect(toast.success).toHaveBeenCalledWith('ZIP saved to Letters_Export.zip'))
    expect(api.lettersApi.exportBundle).toHaveBeenCalledWith('m1')
    expect(handOver).toHaveBeenCalledWith('/exports/letters/Letters_Export.zip')
  })

  // A refused package says the tab's own words alone; a failure the page
  // raised itself says its own message.
  it.each([
    ['a refusal from the back end', 'IO error: Permission denied (os error 13)', 'Export failed'],
    ['an error raised in the page', new Error('The export answer did not read'), 'The export answer did not read'],
  ])('tells %s in the words of a failed package', async (_name, failure, said) => {
    api.lettersApi.listGenerated.mockResolvedValue([{ id: 'l1', matter_id: 'm1', title: 'Letter to vendor', created_at: '2026-03-05T10:00:00Z' }])
    api.lettersApi.exportBundle.mockImplementation(async () => Promise.reject(failure))
    await act(async () => screen.root.render(<MemoryRouter><ExportTab /></MemoryRouter>))
    const button = await vi.waitFor(() => {
      const b = [...document.querySelectorAll('button')].find((x) => x.textContent === 'Export ZIP bundle')
      if (!b || b.disabled) throw new Error('the list has not answered')
      return b
    })
    await act(async () => button.click())
    await vi.waitFor(() => expect(toast.error).toHaveBeenCalled())
    expect(toast.error.mock.calls).toEqual([[said]])
    expect(toast.success).not.toHaveBeenCalled()
  })
})

describe('a list the Export or History tab could not read', () => {
  // Said in the list's place with its reason, and read again on "Try again".
  it.each([
    ['ExportTab', () => api.lettersApi.listGenerated, () => <ExportTab />, 'The generated letters could not be read: ', [{ id: 'l1', matter_id: 'm1', title: 'Letter to vendor', created_at: '2026-03-05T10:00:00Z' }], 'Letter to vendor'],
    ['HistoryTab', () => api.lettersApi.listAuditLog, () => <HistoryTab />, 'The audit trail could not be read: ', [{ id: 'a1', action: 'generate', created_at: '2026-03-05T10:00:00Z' }], 'Generate — '],
  ])('%s says it with the reason and reads again', async (_name, read, tab, line, rows, row) => {
    const reason = 'Database error: disk I/O error'
    read().mockImplementation(async () => Promise.reject(reason))
    await act(async () => screen.root.render(<MemoryRouter>{tab()}</MemoryRouter>))
    await vi.waitFor(() => expect(card()).toContain(line + reason))
    read().mockImplementation(async () => rows)
    await act(async () => buttonNamed('Try again').click())
    await vi.waitFor(() => expect(card()).toContain(row))
    expect(card()).not.toContain('could not be read')
  })
})

describe('GuideTab', () => {
  // A refused catalogue read is said in the guide's own words alone, the
  // back end's reason neither in the toast nor in the line in its place.
  it('tells a catalogue that could not be read without the reason', async () => {
    const reason = 'Database error: disk I/O error'
    api.lettersApi.listPlaceholderCatalog.mockRejectedValue(reason)
    await act(async () => screen.root.render(<MemoryRouter><GuideTab /></MemoryRouter>))
    await vi.waitFor(() => expect(toast.error).toHaveBeenCalled())
    expect(toast.error.mock.calls).toEqual([['Could not load placeholder catalog']])
    const line = document.querySelector('[data-testid="placeholder-guide-read-failed"] [role="alert"]')
    expect(line?.textContent).toBe('The placeholder catalog could not be read')
  })
})
