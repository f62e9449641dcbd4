import { describe, expect, it } from 'vitest'
import { safeFileName } from './exportNames'

describe('safeFileName', () => {
  it.each([
    ['Client progress update', 'Client_progress_update'],
    ['Smith & Sons / Sale', 'Smith_Sons_Sale'],
    ['Ó Briain — letter', '_Briain_letter'],
    ['Café — Sale No. 2.', 'Caf_Sale_No_2_'],
    ['Will — Estate & Trust.', 'Will_Estate_Trust_'],
    ['', 'letter'],
    ['?!… —', 'letter'],
    ['a'.repeat(70), 'a'.repeat(60)],
    ['keep-this_one', 'keep-this_one'],
  ])('%s gives %s', (title, want) => {
    expect(safeFileName(title)).toBe(want)
  })
})
