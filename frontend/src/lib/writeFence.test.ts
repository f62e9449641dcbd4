// The fence a record's reads and saves pass: a read never answers with the
// record as it was before a save that ran beside it, and each copy it
// answers says which saves it includes.
import { describe, expect, it } from 'vitest'
import { fenceFor, keepStamps, stampOf } from './writeFence'

// A record on a back end that answers each read with what was stored when it began, when the test lets it.
function backEnd() {
  const record = { stored: 'before' }
  const reads: { answer: () => void }[] = []
  const read = () => {
    const copy = { text: record.stored }
    return new Promise<{ text: string }>((resolve) => reads.push({ answer: () => resolve(copy) }))
  }
  return { record, reads, read }
}
const turn = () => new Promise((r) => setTimeout(r, 0))

describe('a write fence', () => {
  it('makes a read that a save ran beside again, once the save is done, and stamps it with the save', async () => {
    const fence = fenceFor('test:beside')
    const { record, reads, read } = backEnd()
    const answered = fence.read(read)
    let store = () => {}
    let number = 0
    const saved = fence.write((n) => {
      number = n
      return new Promise<void>((resolve) => { store = () => { record.stored = 'after'; resolve() } })
    })
    reads.splice(0).forEach((r) => r.answer())
    await turn()
    // While the save runs, no read goes out.
    expect(reads).toHaveLength(0)
    store()
    await saved
    await turn()
    reads.splice(0).forEach((r) => r.answer())
    const copy = await answered
    expect(copy.text).toBe('after')
    expect(number).toBe(1)
    expect(stampOf(copy)).toBe(1)
  })

  it('stamps a read with no save beside it with the saves made before it, and keeps the stamp through the cache', async () => {
    const fence = fenceFor('test:after')
    const { reads, read } = backEnd()
    await fence.write(async () => {})
    await fence.write(async () => {})
    const answered = fence.read(read)
    await turn()
    reads.splice(0).forEach((r) => r.answer())
    const copy = await answered
    expect(stampOf(copy)).toBe(2)
    // The cache keeps its own copy when nothing changed; it then carries the newer stamp.
    const cached = { text: copy.text }
    expect(keepStamps(cached, copy)).toBe(cached)
    expect(stampOf(cached)).toBe(2)
    expect(stampOf({ text: 'never read through a fence' })).toBe(0)
  })
})
