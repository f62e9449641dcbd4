import { describe, expect, it } from 'vitest'
import { amountFor, bodyExcerpt, builderTotals, categoryOptions, formatMinutes, formatElapsed, formatDate, invoiceLine, invoiceStatusLabel, money, newTimeEntry, ruleLine, staffOptions, staffRoles, typedWhole } from './model'

describe('billing screen rules', () => {
  it.each([[90, '1h 30m'], [60, '1h'], [45, '45m'], [0, '0m'], [75_030, '1,250h 30m'], [60_000, '1,000h']])('shows %d minutes as %s', (m, text) => {
    expect(formatMinutes(m)).toBe(text)
  })
  // Minutes and the invoice sequence are at least 1, payment terms at least 0.
  it.each<[string, number, number]>([
    ['45', 1, 45],
    ['', 1, 1],
    ['abc', 0, 0],
    ['12.7', 0, 12],
    ['-5', 1, 1],
    ['3000000000', 1, 2147483647],
    ['1e400', 0, 2147483647],
  ])('takes %s typed with %d the least as %d', (raw, least, stored) => {
    expect(typedWhole(raw, least)).toBe(stored)
  })
  it('shows a running timer', () => {
    const start = '2026-03-05T10:00:00Z'
    expect(formatElapsed(start, Date.parse(start) + 3725_000)).toBe('1:02:05')
    expect(formatElapsed(start, Date.parse(start) + 65_000)).toBe('1:05')
    expect(formatElapsed(start, Date.parse(start) - 5_000)).toBe('0:00')
    // The hour appears only once a whole hour has run.
    expect(formatElapsed(start, Date.parse(start) + 3599_000)).toBe('59:59')
    expect(formatElapsed(start, Date.parse(start) + 3600_000)).toBe('1:00:00')
    // A start that is no time has no running time to show, never "NaN:NaN".
    expect(formatElapsed('not a time', Date.parse(start))).toBe('—')
    expect(formatElapsed('', Date.parse(start))).toBe('—')
  })
  it.each([
    ['a listed category', 'court', null],
    ['an automatic entry\'s own', 'doc_generation', 'Doc generation'],
  ])('lists the form\'s categories for %s', (_case, stored, extra) => {
    const options = categoryOptions(stored)
    expect(options.slice(0, 9).map((c) => `${c.value} ${c.label}`)).toEqual([
      'general General', 'attendance Attendance', 'correspondence Correspondence', 'drafting Drafting', 'research Research',
      'court Court', 'travel Travel', 'admin Admin', 'other Other',
    ])
    expect(options.slice(9)).toEqual(extra ? [{ value: stored, label: extra }] : [])
  })
  it.each([
    ['a listed member', 'st-2', []],
    ['no member yet', '', []],
    ['a member removed since', '7c0f3e21-aa44-4b7e-9d1e-2f6a8b9c0d11', [{ value: '7c0f3e21-aa44-4b7e-9d1e-2f6a8b9c0d11', label: '7c0f3e21' }]],
  ])('lists the form\'s staff for %s', (_case, stored, extra) => {
    const staff = [{ id: 'st-1', display_name: 'Niamh Walsh' }, { id: 'st-2', display_name: 'Ciarán Doyle' }]
    const options = staffOptions(staff, stored)
    expect(options.slice(0, 2)).toEqual([{ value: 'st-1', label: 'Niamh Walsh' }, { value: 'st-2', label: 'Ciarán Doyle' }])
    expect(options.slice(2)).toEqual(extra)
  })
  it('prices minutes', () => {
    expect(amountFor(25000, 6)).toBe(2500)
    expect(amountFor(25000, 45)).toBe(18750)
    // A true half cent goes up, as the saved entry has it.
    expect(amountFor(10245, 42)).toBe(7172)
  })
  it('totals an invoice as generation does', () => {
    expect(builderTotals([{ amount_cents: 100000 }], [{ amount_cents: 20000, vat_applicable: false }], 23)).toEqual({ fees: 100000, disbursements: 20000, vat: 23000, gross: 143000 })
    expect(builderTotals([{ amount_cents: 100 }, { amount_cents: 50 }], [{ amount_cents: 200, vat_applicable: false }], 23).vat).toBe(35)
    expect(builderTotals([{ amount_cents: 1000 }], [{ amount_cents: 2000, vat_applicable: true }, { amount_cents: 500, vat_applicable: false }], 23)).toEqual({ fees: 1000, disbursements: 2500, vat: 230, gross: 3730 })
  })
  it.each([[375, 9.2, 35], [-375, 9.2, -35], [1500, 2.3, 35], [5500, 0.7, 39], [374, 9.2, 34], [50, 13.5, 7]])(
    '%d cents of fees at a VAT rate of %s come to %d cents of VAT, as generation makes it', (fees, rate, vat) => {
      expect(builderTotals([{ amount_cents: fees }], [], rate).vat).toBe(vat)
    })
  it('holds totals past the cents range at its end, as generation does', () => {
    const top = 2 ** 63 // the back end's largest figure, 2^63 - 1, as its answer reads
    const huge = 9e18
    const over = builderTotals([{ amount_cents: huge }, { amount_cents: huge }], [{ amount_cents: huge, vat_applicable: false }], 23)
    expect(over).toMatchObject({ fees: top, disbursements: huge, gross: top })
    expect(money(over.fees)).toBe(money(top))
    const under = builderTotals([{ amount_cents: -huge }, { amount_cents: -huge }], [], 23)
    expect(under).toMatchObject({ fees: -top, gross: -top })
  })
  it.each([
    [{ rate_type: 'hourly', hourly_rate_cents: 25000, blended_rate_cents: null, matter_type: 'residential_purchase' }, 'Hourly · €250.00/hr · Residential purchase'],
    [{ rate_type: 'hourly', hourly_rate_cents: 8050, blended_rate_cents: null, matter_type: null }, 'Hourly · €80.50/hr'],
    [{ rate_type: 'fixed', hourly_rate_cents: null, blended_rate_cents: null, matter_type: null }, 'Fixed fee'],
    // With no hourly rate the blended rate prices the time, so it is the one shown.
    [{ rate_type: 'blended', hourly_rate_cents: null, blended_rate_cents: 18000, matter_type: 'probate' }, 'Blended rate · €180.00/hr · Probate'],
    [{ rate_type: 'blended', hourly_rate_cents: 20000, blended_rate_cents: 18000, matter_type: null }, 'Blended rate · €200.00/hr'],
    // A rule names its rate type as the Billing tab names the same arrangement.
    [{ rate_type: 'staged', hourly_rate_cents: null, blended_rate_cents: null, matter_type: 'probate' }, 'Staged / milestone · Probate'],
    [{ rate_type: 'capped', hourly_rate_cents: 22000, blended_rate_cents: null, matter_type: null }, 'Capped · €220.00/hr'],
  ] as const)('describes a rate rule as %o', (rule, text) => {
    expect(ruleLine(rule)).toBe(text)
  })
  it('shows the first 800 characters of a template', () => {
    expect(bodyExcerpt('a'.repeat(801))).toBe(`${'a'.repeat(800)}…`)
    expect(bodyExcerpt('a'.repeat(800))).toBe('a'.repeat(800))
  })
  it('labels what it shows', () => {
    expect(formatDate('2026-12-18')).toBe('18 Dec 2026')
    expect(formatDate('2026-03-05')).toBe('05 Mar 2026')
    expect(formatDate(null)).toBe('—')
    expect(invoiceLine({ created_at: '2026-12-18T10:05:00Z', gross_cents: 143000 })).toMatch(/^18\/12\/2026, \d{2}:\d{2} · €1,430\.00 gross$/)
    expect(invoiceStatusLabel('void')).toBe('Void')
    expect(staffRoles.map((r) => r.value)).toEqual(['solicitor', 'partner', 'trainee', 'legal_executive', 'secretary', 'other'])
  })
  it.each([
    ['the first listed member, inactive or not', [{ id: 's-gone', default_hourly_rate_cents: 18000, is_active: false }, { id: 's-2', default_hourly_rate_cents: 30000, is_active: true }], 's-gone', 18000, 1800],
    ['no staff member', [], '', 25000, 2500],
    ['a rate whose tenth is half a cent', [{ id: 's-1', default_hourly_rate_cents: 12345 }], 's-1', 12345, 1235],
  ])('starts a new time entry with %s', (_case, staff, staffId, rate, amount) => {
    const e = newTimeEntry('e-1', 'm-1', staff, new Date('2026-03-01T23:30:00.125+00:00'))
    expect(e).toEqual({
      id: 'e-1', matter_id: 'm-1', staff_id: staffId, entry_date: '2026-03-01', duration_minutes: 6, description: '',
      category: 'general', billable: true, billed: false, hourly_rate_cents: rate, amount_cents: amount, source: 'manual',
      created_at: '2026-03-01T23:30:00.125Z', updated_at: '2026-03-01T23:30:00.125Z',
    })
  })
})
