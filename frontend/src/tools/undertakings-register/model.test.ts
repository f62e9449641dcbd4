import { describe, expect, it } from 'vitest'
import type { UrMatterDetail, UrRegisterEntry } from './api'
import { inDublinAt } from '../../test/dublinClock'
import { counterFilter, csvCell, csvFileName, emptyFilter, isOverdue, markedBreached, newUndertaking, proposedCounterparty, registerCsv, splitNames, undertakingTrafficLight } from './model'

const today = '2026-03-01'

describe('traffic light', () => {
  // Mid-morning of 1 March where the user is: the start of 9 March is 7 whole
  // days and some hours away, the start of 10 March 8 and some hours.
  const morning = new Date(2026, 2, 1, 10, 30)
  it.each([
    ['fulfilled, long past', 'fulfilled', '2025-01-01', 'green'],
    ['breached, no date', 'breached', null, 'red'],
    ['waived, past', 'waived', '2026-02-01', 'green'],
    ['active, yesterday', 'active', '2026-02-28', 'red'],
    ['active, yesterday with a one-digit month', 'active', '2026-2-28', 'red'],
    ['active, today', 'active', '2026-03-01', 'amber'],
    ['active, in 7 days', 'active', '2026-03-08', 'amber'],
    ['active, 8 days on (7 whole days from now)', 'active', '2026-03-09', 'amber'],
    ['active, 9 days on (8 whole days from now)', 'active', '2026-03-10', 'green'],
    ['pending fulfilment, 8 days on', 'pending_fulfilment', '2026-03-09', 'amber'],
    ['draft, no date', 'draft', null, 'green'],
    // Texts the back end reads as no due date are none here either.
    ['active, a due text with a time of day', 'active', '2026-03-20T10:00:00Z', 'green'],
    ['active, a day no calendar has', 'active', '2026-02-30', 'green'],
  ] as const)('%s', (_name, status, due, light) => {
    const u = { ...newUndertaking('m'), status, due_date: due }
    expect(undertakingTrafficLight(u, morning)).toBe(light)
  })

  it('turns amber as soon as less than 8 whole days remain until the due day begins', () => {
    const u = { ...newUndertaking('m'), status: 'active' as const, due_date: '2026-03-10' }
    expect(undertakingTrafficLight(u, new Date(2026, 2, 2, 0, 0))).toBe('green')
    expect(undertakingTrafficLight(u, new Date(2026, 2, 2, 0, 1))).toBe('amber')
  })
})

describe('overdue', () => {
  // A stored date is read as the day it names: "2027-1-2" is 2 January, the
  // day before 3 January, though as text it sorts after "2027-01-03".
  it.each([
    ['a one-digit month and day, yesterday', 'active', '2027-1-2', '2027-01-03', true],
    ['a one-digit day, five days ago', 'pending_fulfilment', '2026-12-5', '2026-12-10', true],
    ['a one-digit month, months ahead', 'draft', '2027-9-1', '2027-01-03', false],
    ['today itself', 'active', '2027-1-3', '2027-01-03', false],
    ['a closed undertaking past its date', 'fulfilled', '2027-1-2', '2027-01-03', false],
    ['a due text that is no date', 'active', 'soon', '2027-01-03', false],
    ['no due date', 'active', null, '2027-01-03', false],
  ] as const)('%s', (_name, status, due, day, overdue) => {
    expect(isOverdue({ ...newUndertaking('m'), status, due_date: due }, day)).toBe(overdue)
  })
})

describe('register filters and CSV', () => {
  it('counter cards keep search, category and fee earner only', () => {
    const current = { ...emptyFilter, search: 'smith', category: 'title', status: 'active', overdue: false }
    expect(counterFilter('overdue', current, today)).toEqual({ ...emptyFilter, search: 'smith', category: 'title', overdue: true })
    expect(counterFilter('week', current, today)).toMatchObject({ due_after: '2026-03-01', due_before: '2026-03-08' })
    expect(counterFilter('open', current, today).statuses).toEqual(['active', 'pending_fulfilment'])
  })

  it('"Due this week" runs from the local day, which after midnight in Dublin is a day ahead of UTC', () => {
    expect(inDublinAt('2026-06-30T23:30:00Z', () => counterFilter('week', emptyFilter))).toMatchObject({ due_after: '2026-07-01', due_before: '2026-07-08' })
  })

  it('quotes every value and makes formulas inert', () => {
    expect(['=SUM(A1)', '+1', '-2', '@x', 'plain "q"'].map(csvCell)).toEqual(["\"'=SUM(A1)\"", "\"'+1\"", "\"'-2\"", "\"'@x\"", '"plain ""q"""'])
    const row: UrRegisterEntry = {
      undertaking: { ...newUndertaking('m1'), id: 'u1', title: '=cmd', chase_required: true },
      matter_id: 'm1', matter_title: 'Sale', matter_reference: null, profile_id: null, property_address: null, client_name: 'Ann',
    }
    const csv = registerCsv([row])
    // The last line ends with CR LF as every other does.
    expect(csv.split('\r\n')).toHaveLength(3)
    expect(csv.endsWith('"u1"\r\n')).toBe(true)
    expect(csv.split('\r\n')[0]).toBe('title,direction,status,due_date,counterparty,chase_required,matter_title,matter_reference,client_name,matter_id,undertaking_id')
    expect(csv.split('\r\n')[1]).toBe('"\'=cmd","given","draft","","","yes","Sale","","Ann","m1","u1"')
  })

  it('names the file by direction and date', () => {
    expect(csvFileName('given', new Date(2026, 2, 1, 12))).toBe('undertakings-register-given-2026-03-01.csv')
  })

  it('marks a breach once, keeping an earlier breach date', () => {
    const u = markedBreached({ ...newUndertaking('m'), breach_date: '2026-01-01' }, today)
    expect(u).toMatchObject({ status: 'breached', breach_date: '2026-01-01', chase_required: true })
    expect(markedBreached(newUndertaking('m'), today).breach_date).toBe(today)
    expect(splitNames(' a, b ,, c ')).toEqual(['a', 'b', 'c'])
  })
})

describe('the counterparty proposed for a new undertaking', () => {
  // The vendor's solicitor, failing that the purchaser's; an emptied field is
  // none. The entry tab goes on to the first vendor, then the first purchaser.
  it.each([
    ['both solicitors', 'Vendor & Co', 'Buyer & Co', ['Ann'], ['Rory'], 'Vendor & Co', 'Vendor & Co'],
    ['the purchaser\'s alone', null, 'Buyer & Co', ['Ann'], [], 'Buyer & Co', 'Buyer & Co'],
    ['a vendor\'s solicitor left empty', '', 'Buyer & Co', [], [], 'Buyer & Co', 'Buyer & Co'],
    ['no solicitor, names', null, null, ['Ann', 'Tom'], ['Rory'], null, 'Ann'],
    ['no solicitor, a purchaser only', null, null, [], ['Rory'], null, 'Rory'],
    ['nothing known', null, null, [], [], null, null],
  ] as const)('%s', (_name, vendorSolicitor, purchaserSolicitor, vendors, purchasers, proposed, withNames) => {
    const d = {
      parties: { vendor_names: [...vendors], purchaser_names: [...purchasers], vendor_solicitor: vendorSolicitor, purchaser_solicitor: purchaserSolicitor, acting_for: null },
    } as unknown as UrMatterDetail
    expect(proposedCounterparty(d)).toBe(proposed)
    expect(proposedCounterparty(d, true)).toBe(withNames)
  })
})
