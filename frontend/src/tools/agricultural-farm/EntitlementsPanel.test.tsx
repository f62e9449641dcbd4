import { act, createElement } from 'react'
import { describe, expect, it, vi } from 'vitest'
import { buttonNamed, enterValue, screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({ aftApi: { getEntitlements: vi.fn(), saveEntitlements: vi.fn(), validateEntitlements: vi.fn() } }))
vi.mock('sonner', () => ({ toast }))
vi.mock('./api', () => api)
vi.mock('./kit', async () => ({ farmKit: { fail: (await import('../../lib/failToast')).fixedToast } }))
import { EntitlementsPanel } from './EntitlementsPanel'

const { screen } = screenEachTest()

const stored = {
  total_hectares_declared: 10, total_hectares_folio: null, lpis_parcels: [{ parcel_id: 'OFF-1', hectares: 10, land_use: null }], bps_entitlements: [],
  single_farm_payment_ref: null, nitrates_zone: null, forestry_present: true, forestry_licence_ref: null, notes: null,
}
const overClaim = { code: 'bps_exceeds_lpis', message: 'BISS claimed hectares (10.60 ha) exceed LPIS parcel total (10.00 ha).', severity: 'error', field: 'bps_entitlements' }

describe('the entitlements validation box', () => {
  // The box gives both totals with two decimals, the variance only when
  // there is one, and each issue; the toast counts the issues in one
  // wording whatever their number.
  it.each<[string, object, string, [keyof typeof toast, string]]>([
    ['one issue, no variance', { valid: false, issues: [overClaim], lpis_total_ha: 10, bps_total_ha: 10.6, hectare_variance: 0 },
      'Validation — LPIS 10.00 ha · BISS 10.60 ha', ['warning', '1 validation issue(s) found']],
    ['valid with a variance', { valid: true, issues: [], lpis_total_ha: 10.5, bps_total_ha: 10, hectare_variance: 0.5 },
      'Validation — LPIS 10.50 ha · BISS 10.00 ha · variance 0.50 ha', ['success', 'Entitlements validation passed']],
  ])('%s', async (_name, answer, line, [kind, said]) => {
    api.aftApi.getEntitlements.mockResolvedValue(stored)
    api.aftApi.saveEntitlements.mockImplementation(async (_m: string, e: unknown) => e)
    api.aftApi.validateEntitlements.mockResolvedValue(answer)
    const edit = vi.fn()
    await act(async () => screen.root.render(createElement(EntitlementsPanel, { matterId: 'm1', edit, saveWaitingEdit: async () => {} })))
    await vi.waitFor(() => buttonNamed('Validate LPIS / BISS'))
    await act(async () => buttonNamed('Validate LPIS / BISS').click())
    const box = () => document.querySelector('[data-testid="aft-validation"]')
    await vi.waitFor(() => expect(box()).not.toBeNull())
    expect(box()!.querySelector('p')!.textContent).toBe(line)
    expect([...box()!.querySelectorAll('[data-testid="aft-issue"]')].map((p) => p.textContent)).toEqual((answer as { issues: { message: string }[] }).issues.map((i) => i.message))
    expect(toast[kind]).toHaveBeenCalledWith(said)
    // The panel's copy is saved first, without a toast of its own.
    expect(api.aftApi.saveEntitlements).toHaveBeenCalledWith('m1', stored)
    expect(toast.success).not.toHaveBeenCalledWith('Entitlements saved')
  })

  // An error reads in red and a warning in amber; a note of severity "info"
  // is only information, shown in the text's own colour.
  it('colours each issue by its severity, an information note not at all', async () => {
    const issues = [overClaim, { ...overClaim, code: 'folio_gap', message: 'Folio hectares not given.', severity: 'warning' },
      { ...overClaim, code: 'forestry_note', message: 'Forestry present: check the felling licence.', severity: 'info' }]
    api.aftApi.getEntitlements.mockResolvedValue(stored)
    api.aftApi.saveEntitlements.mockImplementation(async (_m: string, e: unknown) => e)
    api.aftApi.validateEntitlements.mockResolvedValue({ valid: false, issues, lpis_total_ha: 10, bps_total_ha: 10.6, hectare_variance: 0 })
    await act(async () => screen.root.render(createElement(EntitlementsPanel, { matterId: 'm1', edit: vi.fn(), saveWaitingEdit: async () => {} })))
    await vi.waitFor(() => buttonNamed('Validate LPIS / BISS'))
    await act(async () => buttonNamed('Validate LPIS / BISS').click())
    await vi.waitFor(() => expect(document.querySelectorAll('[data-testid="aft-issue"]')).toHaveLength(3))
    const colours = [...document.querySelectorAll('[data-testid="aft-issue"]')].map((p) => p.className.split(' ').filter((c) => c.startsWith('text-')).join(' '))
    expect(colours).toEqual(['text-red-700', 'text-amber-800', ''])
  })
})

describe('saving the entitlements', () => {
  // A record save sent just before holds the entitlements from before it:
  // the panel's own save goes out only once that one has landed, so it is
  // never stored over them.
  it('waits for the record save still travelling', async () => {
    api.aftApi.getEntitlements.mockResolvedValue(stored)
    api.aftApi.saveEntitlements.mockReset()
    api.aftApi.saveEntitlements.mockImplementation(async (_m: string, e: unknown) => e)
    let land: () => void = () => {}
    const saveWaitingEdit = vi.fn(() => new Promise<void>((resolve) => { land = resolve }))
    await act(async () => screen.root.render(createElement(EntitlementsPanel, { matterId: 'm1', edit: vi.fn(), saveWaitingEdit })))
    await vi.waitFor(() => buttonNamed('Save entitlements'))
    await act(async () => buttonNamed('Save entitlements').click())
    await vi.waitFor(() => expect(saveWaitingEdit).toHaveBeenCalled())
    expect(api.aftApi.saveEntitlements).not.toHaveBeenCalled()
    await act(async () => land())
    await vi.waitFor(() => expect(toast.success).toHaveBeenCalledWith('Entitlements saved'))
    expect(api.aftApi.saveEntitlements).toHaveBeenCalledWith('m1', stored)
  })
})

describe('hectare boxes left empty', () => {
  // An emptied declared area is stored as 0 and shown as an empty box, not
  // "0"; an emptied folio area is stored as none, not 0.
  it('store the declared area as 0, shown empty, and the folio area as none', async () => {
    api.aftApi.getEntitlements.mockResolvedValue({ ...stored, total_hectares_folio: 9.5 })
    api.aftApi.saveEntitlements.mockReset()
    api.aftApi.saveEntitlements.mockImplementation(async (_m: string, e: unknown) => e)
    await act(async () => screen.root.render(createElement(EntitlementsPanel, { matterId: 'm1', edit: vi.fn(), saveWaitingEdit: async () => {} })))
    await vi.waitFor(() => buttonNamed('Save entitlements'))
    const box = (id: string) => document.getElementById(id) as HTMLInputElement
    expect([box('aft-declared').value, box('aft-folio').value]).toEqual(['10', '9.5'])
    await enterValue(box('aft-declared'), '')
    await enterValue(box('aft-folio'), '')
    await act(async () => buttonNamed('Save entitlements').click())
    await vi.waitFor(() => expect(toast.success).toHaveBeenCalledWith('Entitlements saved'))
    expect(api.aftApi.saveEntitlements).toHaveBeenCalledWith('m1', expect.objectContaining({ total_hectares_declared: 0, total_hectares_folio: null }))
    expect([box('aft-declared').value, box('aft-folio').value]).toEqual(['', ''])
    // Read back as stored, the 0 is an empty box too.
    api.aftApi.getEntitlements.mockResolvedValue(api.aftApi.saveEntitlements.mock.calls[0][1])
    await act(async () => screen.root.render(createElement(EntitlementsPanel, { matterId: 'm2', edit: vi.fn(), saveWaitingEdit: async () => {} })))
    await vi.waitFor(() => buttonNamed('Save entitlements'))
    expect([box('aft-declared').value, box('aft-folio').value]).toEqual(['', ''])
  })
})

describe('entitlements that could not be read', () => {
  // A failed read is said in the card's place with "Try again": no empty
  // record is offered that "Save entitlements" or "Validate" would store
  // over the stored one; the next read shows the stored record.
  it('are said so with "Try again", with nothing to save, and the next read shows them', async () => {
    api.aftApi.getEntitlements.mockReset()
    api.aftApi.getEntitlements.mockRejectedValueOnce(new Error('Database error: disk I/O error')).mockResolvedValue(stored)
    api.aftApi.saveEntitlements.mockReset()
    await act(async () => screen.root.render(createElement(EntitlementsPanel, { matterId: 'm1', edit: vi.fn(), saveWaitingEdit: async () => {} })))
    const unread = () => document.querySelector('[data-testid="aft-entitlements-unread"]')
    await vi.waitFor(() => expect(unread()).not.toBeNull())
    expect(unread()!.querySelector('[role="alert"]')!.textContent).toBe('The entitlements could not be read')
    expect(toast.error).toHaveBeenCalledWith('Failed to load entitlements')
    expect([...document.querySelectorAll('button')].map((b) => b.textContent)).toEqual(['Try again'])
    await act(async () => buttonNamed('Try again').click())
    await vi.waitFor(() => buttonNamed('Save entitlements'))
    expect(unread()).toBeNull()
    expect((document.getElementById('aft-declared') as HTMLInputElement).value).toBe('10')
    expect(api.aftApi.getEntitlements).toHaveBeenCalledTimes(2)
    expect(api.aftApi.saveEntitlements).not.toHaveBeenCalled()
  })
})

describe('moving to another case', () => {
  // The first case's record is not shown, saved or validated as the
  // second's while the second's is read.
  it('shows the second case\'s entitlements only, reading', async () => {
    let answer: (v: unknown) => void = () => {}
    api.aftApi.getEntitlements.mockReset()
    api.aftApi.getEntitlements.mockResolvedValueOnce(stored).mockImplementationOnce(() => new Promise((resolve) => { answer = resolve }))
    const props = { edit: vi.fn(), saveWaitingEdit: async () => {} }
    await act(async () => screen.root.render(createElement(EntitlementsPanel, { matterId: 'm1', ...props })))
    await vi.waitFor(() => buttonNamed('Save entitlements'))
    await act(async () => screen.root.render(createElement(EntitlementsPanel, { matterId: 'm2', ...props })))
    expect(document.querySelector('[data-testid="aft-entitlements"]')!.textContent).toContain('Loading…')
    expect(document.querySelectorAll('button')).toHaveLength(0)
    await act(async () => answer({ ...stored, total_hectares_declared: 42 }))
    await vi.waitFor(() => buttonNamed('Save entitlements'))
    expect((document.getElementById('aft-declared') as HTMLInputElement).value).toBe('42')
  })
})
