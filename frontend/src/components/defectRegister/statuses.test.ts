import { describe, expect, it } from 'vitest'
import { plainStatuses, screenStatuses } from './statuses'

type Stored = 'open' | 'held' | 'closed' | 'dropped'
const plain = plainStatuses<Stored>([['open', 'Open'], ['held', 'On hold'], ['closed', 'Closed']])
// Two options store one value; "dropped" has no option of its own.
const screen = screenStatuses<'new' | 'paused' | 'done' | 'shelved', Stored>(
  [['new', 'New', 'open'], ['paused', 'Paused', 'held'], ['done', 'Done', 'closed'], ['shelved', 'Shelved', 'closed']],
  { held: 'paused', closed: 'done' },
  'new',
)

describe('a register screen\u2019s status words', () => {
  it.each<[string, () => unknown, unknown]>([
    ['plain: a stored status shows as itself', () => plain.shown('held'), 'held'],
    ['plain: a picked option is stored as itself', () => plain.stored('closed'), 'closed'],
    ['plain: a status without a row is labelled as the first', () => plain.label('dropped'), 'Open'],
    ['screen: a stored status shows as its option', () => screen.shown('closed'), 'done'],
    ['screen: one the table leaves out shows as the fallback', () => screen.shown('dropped'), 'new'],
    ['screen: a second option stores its row\u2019s status', () => screen.stored('shelved'), 'closed'],
    ['screen: an unknown option stores the first row\u2019s status', () => screen.stored('gone'), 'open'],
    ['screen: the label is the shown option\u2019s', () => screen.label('held'), 'Paused'],
    ['screen: the options keep their order and labels', () => screen.options, [['new', 'New'], ['paused', 'Paused'], ['done', 'Done'], ['shelved', 'Shelved']]],
  ])('%s', (_, got, want) => {
    expect(got()).toEqual(want)
  })
})
