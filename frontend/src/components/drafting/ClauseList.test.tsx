// The will's clauses: "Add clause" stays shut while the new clause is empty or
// only spaces, so no empty clause reaches the draft; a clause with words is
// added as typed, without the spaces around it, and the field is cleared.
import { act, useState } from 'react'
import { describe, expect, it } from 'vitest'
import { buttonNamed, screenEachTest } from '../../lib/testRoot'
import { ClauseList } from './ClauseList'

const { screen } = screenEachTest()

let stored: string[][] = []
function Clauses({ start }: { start: string[] }) {
  const [clauses, setClauses] = useState(start)
  return <ClauseList id="new-clause" clauses={clauses} onChange={(next) => { stored.push(next); setClauses(next) }} />
}

const field = () => document.getElementById('new-clause') as HTMLTextAreaElement
async function type(text: string) {
  await act(async () => {
    Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value')!.set!.call(field(), text)
    field().dispatchEvent(new Event('input', { bubbles: true }))
  })
}
async function add() {
  await act(async () => buttonNamed('Add clause').click())
}

describe('ClauseList', () => {
  it('adds no clause that is empty or only spaces', async () => {
    stored = []
    await act(async () => screen.root.render(<Clauses start={[]} />))
    expect(buttonNamed('Add clause').disabled).toBe(true)
    await add()
    for (const blank of [' ', '   \t ', '\n\n', '\u00a0 ']) {
      await type(blank)
      expect(buttonNamed('Add clause').disabled).toBe(true)
      await add()
    }
    expect(stored).toEqual([])
    expect(document.body.textContent).toContain('No additional clauses.')
    expect(document.querySelector('[aria-label="Clause 1"]')).toBeNull()
  })

  it('adds a clause with words, trimmed, and clears the field', async () => {
    stored = []
    await act(async () => screen.root.render(<Clauses start={['My dog Bran is to go to my son.']} />))
    await type('  Digital assets to my daughter.  ')
    expect(buttonNamed('Add clause').disabled).toBe(false)
    await add()
    expect(stored).toEqual([['My dog Bran is to go to my son.', 'Digital assets to my daughter.']])
    expect(field().value).toBe('')
    expect(buttonNamed('Add clause').disabled).toBe(true)
    expect((document.querySelector('[aria-label="Clause 2"]') as HTMLTextAreaElement).value).toBe('Digital assets to my daughter.')
  })
})
