// The draft a register's Generate tab sends from its plain text box, and a
// risk text read as one of the register's four levels.
import { describe, expect, it } from 'vitest'
import { draftToSend, riskLabel, riskOf } from './rules'

describe('draftToSend', () => {
  it.each<[string, string, string | null]>([
    ['an empty box asks for the template text', '', null],
    ['plain words go as they are', 'Dear {{client_name}},', 'Dear {{client_name}},'],
    ['angle brackets and ampersands are text', 'Re <<Client>>: price < €500 & fees > €50',
      'Re &lt;&lt;Client&gt;&gt;: price &lt; €500 &amp; fees &gt; €50'],
    ['an entity typed stays as typed', '&amp;', '&amp;amp;'],
    ['each line break is kept', 'one\n\nthree\r\nfour', 'one<br><br>three<br>four'],
  ])('%s', (_what, box, sent) => {
    expect(draftToSend(box)).toBe(sent)
  })
})

describe('riskOf', () => {
  // A risk is read without regard to case; any other text, the searches
  // tool's own colours included, is medium.
  it.each<[string, string, string]>([
    ['critical', 'critical', 'Critical'],
    ['High', 'high', 'High'],
    ['LOW', 'low', 'Low'],
    ['Medium', 'medium', 'Medium'],
    ['red', 'medium', 'Medium'],
    ['green', 'medium', 'Medium'],
    ['amber', 'medium', 'Medium'],
    ['', 'medium', 'Medium'],
    [' high', 'medium', 'Medium'],
  ])('reads %j as %s', (text, level, label) => {
    expect([riskOf(text), riskLabel(text)]).toEqual([level, label])
  })
})
