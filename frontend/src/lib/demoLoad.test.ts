import { describe, expect, it } from 'vitest'
import { demoLoadQuestion, realFirmHolds } from './demoLoad'

describe('asking before the demonstration data goes into a real firm', () => {
  it.each([
    [{ firm_name: 'Brennan & Co Solicitors', matter_count: 0 }, 'Brennan & Co Solicitors'],
    [{ firm_name: 'Brennan & Co Solicitors', matter_count: 1 }, 'Brennan & Co Solicitors and 1 matter of its own'],
    [{ firm_name: null, matter_count: 2 }, "a firm's 2 matters of its own"],
  ])('names what the folder holds: %j', (firm, holds) => {
    expect(realFirmHolds(firm)).toBe(holds)
  })
  it('names what the load adds and whose letterhead would head the letters', () => {
    expect(demoLoadQuestion({ firm_name: 'Brennan & Co Solicitors', matter_count: 3 }).description).toBe(
      "This data folder holds Brennan & Co Solicitors and 3 matters of its own. Loading the demonstration data adds eleven demonstration matters (DEMO-01 to DEMO-11) and the demonstration firm's templates, whose letterhead (Kesterby & Partners Solicitors) would then head this firm's letters.",
    )
  })
})
