import { describe, expect, it } from 'vitest'
import { completeDetail, type CaMatterDetail, type ComplianceFlag, type CsvColumnMap } from './api'
import {
  balanceAfter, centsFromText, directionOfType, irishDate, isDemonstrationMatter, lightOf, money, newTransaction, overdueDaysFromText, rateFromText,
  rowsToCsv, sourceToolLabel, statementForm, syncedText, wholeFromText, withRunningBalance,
} from './model'
import { inDublinAt } from '../../test/dublinClock'

describe('client account screen rules', () => {
  it('moves the money the way the transaction type says', () => {
    const cases: [Parameters<typeof directionOfType>[0], ReturnType<typeof directionOfType>][] = [
      ['receipt', 'credit'], ['transfer_in', 'credit'], ['interest', 'credit'],
      ['payment', 'debit'], ['transfer_out', 'debit'], ['disbursement', 'debit'], ['fee_draw', 'debit'],
      ['adjustment', null],
    ]
    for (const [type, direction] of cases) expect(directionOfType(type), type).toBe(direction)
  })

  it('reads amounts from their digits', () => {
    const cases: [string, number | null][] = [
      ['12.345', 1235], ['', 0], ['1,250.00', 125000], ['€99', 9900], ['0.005', 1], ['0.004', 0],
      ['12,50', null], ['-5', null], ['abc', null], ['1.2.3', null],
      ['9,999,999,999,999.99', 999_999_999_999_999], ['9999999999999.995', null], ['10,000,000,000,000', null],
    ]
    for (const [text, cents] of cases) expect(centsFromText(text), text).toBe(cents)
  })
  it('says how a column map reads the amounts', () => {
    const none: CsvColumnMap = { date_col: 0, description_col: 1, amount_col: null, reference_col: null, debit_col: null, credit_col: null }
    const cases: [CsvColumnMap, string][] = [
      [{ ...none, amount_col: 2 }, 'Amounts are read from one signed column: a minus sign is money out.'],
      [{ ...none, debit_col: 2, credit_col: 3 }, 'Amounts are read from separate columns: debit is money out, credit is money in.'],
      [{ ...none, credit_col: 3 }, 'Amounts are read from separate columns: debit is money out, credit is money in.'],
      [none, 'No amount column is chosen yet.'],
    ]
    for (const [map, text] of cases) expect(statementForm(map)).toBe(text)
  })
  it('shows money and dates for Irish readers', () => {
    expect(money(48500000)).toBe('€485,000.00')
    expect(money(-250)).toBe('\u2212€2.50')
    expect(irishDate('2026-12-18')).toBe('18 Dec 2026')
    expect(irishDate(null)).toBe('—')
  })
  it('works out the balance a payment leaves, void and suggested rows aside', () => {
    const r = (cents: number, direction: 'credit' | 'debit', extra = {}) => ({ ...newTransaction('m', 'a'), id: String(Math.random()), amount_cents: cents, direction, ...extra })
    const rows = [r(10000, 'credit'), r(5000, 'debit', { status: 'void' }), r(700, 'credit', { source_type: 'suggested' })]
    expect(balanceAfter(rows, r(15000, 'debit'))).toBe(-5000)
    expect(balanceAfter(rows, { ...rows[0], amount_cents: 2000 })).toBe(2000)
  })
  it('quotes CSV cells that need it', () => {
    expect(rowsToCsv(['Date', 'Description', 'Amount'], [['12/03/2024', 'Smith, J', '1,250.00']])).toBe('Date,Description,Amount\n12/03/2024,"Smith, J","1,250.00"')
  })
  it('lights an overdrawn matter red whatever it stored, and counts only open flags', () => {
    const flag = (severity: ComplianceFlag['severity'], status = 'open') => ({ id: severity + status, severity, status }) as ComplianceFlag
    const d = (balance: number, flags: ComplianceFlag[], stored: CaMatterDetail['traffic_light'] = 'green') =>
      ({ balance_cents: balance, compliance_flags: flags, traffic_light: stored }) as CaMatterDetail
    const cases: [CaMatterDetail, string][] = [
      [d(-1, []), 'red'],
      [d(0, [flag('red')]), 'red'],
      [d(0, [flag('red', 'resolved'), flag('red', 'dismissed')]), 'green'],
      [d(0, [flag('amber'), flag('info')]), 'amber'],
      [d(500, [], 'amber'), 'amber'],
    ]
    for (const [detail, light] of cases) expect(lightOf(detail)).toBe(light)
  })
  it('reads the settings numbers as the page saves them', () => {
    expect(['', 'abc', '0', '-3', '45', '3000000000', '1.5'].map(overdueDaysFromText)).toEqual([30, 30, 30, 30, 45, 'too_many', 'fraction'])
    expect(['', 'x', '23', '13.5'].map(rateFromText)).toEqual([0, 0, 23, 13.5])
    // A fraction of a cent is refused (null), never saved as another figure.
    expect(['', 'abc', '12', ' 12 ', '12.7', '1.5', '500', '-1', '-2', '1e30'].map(wholeFromText)).toEqual([0, 0, 12, 12, null, null, 500, -1, -2, null])
  })
  it('reports a sync by the tools it read, or "tools" when none', () => {
    expect(syncedText(0, [])).toBe('Synced 0 suggestions from tools')
    expect(syncedText(1, ['case_hub'])).toBe('Synced 1 suggestion from Case Hub')
    expect(syncedText(2, ['closing-statement', 'stamp-duty'])).toBe('Synced 2 suggestions from Closing Statement, Stamp Duty Calculator')
  })
  it.each([
    ['case_hub', 'Case Hub'],
    ['searches-due-diligence', 'Searches & Due Diligence'],
    ['manual', 'Entered by hand'],
    ['bank_feed', 'Bank feed'],
    ['toString', 'ToString'],
    ['', 'Another tool'],
  ])('names the source %s as %s', (id, name) => {
    expect(sourceToolLabel(id)).toBe(name)
  })
  it('knows a demonstration matter by the pack status', () => {
    const status = { demo_matter_count: 2, firm_documents_archived: 0, demo_primary_matter_id: 'p', matters: [{ matter_id: 'q', reference: 'DEMO-02', title: 'x', tools_attached: [], samples_loaded: [], sample_errors: [] }], real_firm: null }
    expect(['p', 'q', 'mine'].map((id) => isDemonstrationMatter(status, id))).toEqual([true, true, false])
    expect(isDemonstrationMatter(null, 'p')).toBe(false)
  })
  it('runs the matter ledger by date then order, void and unaccepted rows moving nothing', () => {
    const r = (id: string, date: string, cents: number, direction: 'credit' | 'debit', extra = {}) => ({ ...newTransaction('m', 'a'), id, transaction_date: date, amount_cents: cents, direction, ...extra })
    const rows = withRunningBalance([
      r('c', '2025-02-01', 300, 'debit'), r('a', '2025-01-01', 1000, 'credit'), r('v', '2025-01-15', 999, 'credit', { status: 'void' }),
      r('s', '2025-01-20', 50, 'credit', { source_type: 'suggested' }), r('b', '2025-02-01', 200, 'credit', { sort_order: -1 }),
    ])
    expect(rows.map((x) => `${x.transaction.id}:${x.balance_cents}`)).toEqual(['a:1000', 'v:1000', 's:1000', 'b:1200', 'c:900'])
  })
  it('dates a new entry with today where the user is', () => {
    // Half past midnight in Dublin in summer is still the day before in UTC.
    expect(inDublinAt('2026-06-01T23:30:00Z', () => newTransaction('m', 'a').transaction_date)).toBe('2026-06-02')
    expect(inDublinAt('2026-12-01T23:30:00Z', () => newTransaction('m', 'a').transaction_date)).toBe('2026-12-01')
  })
  // Its own id from the start: a save sent twice is one entry, the second refused.
  it('gives a new entry its own random id', () => {
    const [a, b] = [newTransaction('m', 'a'), newTransaction('m', 'a')]
    expect(a.id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/)
    expect(a.id).not.toBe(b.id)
  })
  it('completes a stored document that predates a field', () => {
    const old = { schema_version: 1, matter_id: 'm', meta: { mode: undefined, catalog_version: '' }, transactions: [{ id: 't', description: undefined, source_tool: undefined, sort_order: undefined }] } as unknown as CaMatterDetail
    const d = completeDetail(old)
    expect(d.meta.mode).toBe('quick')
    expect(d.meta.catalog_version).toBe('2026.1')
    expect(d.compliance_flags).toEqual([])
    expect([d.balance_cents, d.traffic_light]).toEqual([0, 'green'])
    expect(d.transactions[0]).toMatchObject({ matter_id: null, description: '', source_tool: 'manual', sort_order: 0 })
  })
})
