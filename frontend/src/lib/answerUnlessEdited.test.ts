import { describe, expect, it } from 'vitest'
import { answerUnlessEdited } from './answerUnlessEdited'

describe('answerUnlessEdited', () => {
  const sent = { disclaimer: 'Sent' }
  const answer = { disclaimer: 'Sent', updated_at: 'now' }
  const cases: Array<[string, { disclaimer: string } | null, unknown]> = [
    ['the form still holds what was sent', sent, answer],
    ['the user typed while the save ran', { disclaimer: 'Typed meanwhile' }, { disclaimer: 'Typed meanwhile' }],
    ['an equal copy is still an edit', { disclaimer: 'Sent' }, { disclaimer: 'Sent' }],
  ]
  it.each(cases)('%s', (_name, current, want) => {
    expect(answerUnlessEdited<unknown>(sent, answer)(current)).toEqual(want)
  })
  it('compares texts by value', () => {
    expect(answerUnlessEdited('7, 14', '7, 14, 28')('7, 14')).toBe('7, 14, 28')
    expect(answerUnlessEdited('7, 14', '7, 14, 28')('7')).toBe('7')
  })
})
