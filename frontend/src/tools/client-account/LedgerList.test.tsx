// The date line of a ledger row: the transaction's reference follows the date
// when there is one, and a reference held as blanks is no reference.
import { act } from 'react'
import { describe, expect, it } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'
import { LedgerList } from './LedgerList'
import { newTransaction } from './model'

const { screen } = screenEachTest()

describe('a ledger row', () => {
  it.each<[string, string | null, string]>([
    ['a reference follows the date', 'BOI-4471', '02 Jan 2027 · Ref BOI-4471'],
    ['no reference, the date alone', null, '02 Jan 2027'],
    ['a reference of blanks, the date alone', '    ', '02 Jan 2027'],
  ])('%s', async (_case, reference, line) => {
    const transaction = { ...newTransaction('m1', 'a1'), id: 't1', transaction_date: '2027-01-02', description: 'Deposit', amount_cents: 150_000, reference }
    await act(async () => screen.root.render(<LedgerList rows={[{ transaction }]} empty="No transactions recorded yet." />))
    const lines = [...document.querySelectorAll('[data-testid="ca-ledger-row"] span.block')].map((s) => s.textContent)
    expect(lines).toEqual([line, '+€1,500.00'])
  })
})
