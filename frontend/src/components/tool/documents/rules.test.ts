import { describe, expect, it } from 'vitest'
import {
  appendFieldToken, combinedSaveStatus, draftOfBody, emptyDrafts, fieldGroups, fieldOptionLabel, readDrafts, sentDraft,
  templateDraft, withoutTemplateDraft, withTemplateDraft,
} from './rules'
import { archiveExcerptText } from './ArchiveExcerpt'

describe('drafts from templates and the field inserter', () => {
  it('a template body reaches the editor with "<br>" for its line breaks', () => {
    expect(draftOfBody('STATUTORY DECLARATION\n\nI, {declarant_name},\r\nof')).toBe('STATUTORY DECLARATION<br><br>I, {declarant_name},<br>of')
    expect(draftOfBody('Re: <<Date>> & {{client}}')).toBe('Re: &lt;&lt;Date&gt;&gt; &amp; {{client}}')
    expect(draftOfBody(null)).toBe('')
  })

  it('a field is added as its own paragraph at the end', () => {
    expect(appendFieldToken('<p>a</p><p>b</p>', 'client_name')).toBe('<p>a</p><p>b</p><p>{{client_name}}</p>')
  })

  it.each([
    [{ label: 'Address', value: '1 Main Street, Navan, Co. Meath, Ireland' }, 'Address — 1 Main Street, Navan, Co'],
    [{ label: 'witness name', value: '' }, 'witness name'],
  ])('offers %j as %j', (field, shown) => expect(fieldOptionLabel(field)).toBe(shown))

  it('groups fields in order of first appearance', () => {
    const f = (key: string, group: string) => ({ key, group })
    expect(fieldGroups([f('a', 'Matter'), f('b', 'Firm'), f('c', 'Matter')])).toEqual([
      { group: 'Matter', fields: [f('a', 'Matter'), f('c', 'Matter')] },
      { group: 'Firm', fields: [f('b', 'Firm')] },
    ])
  })
})

describe('the drafts of a Generate tab', () => {
  const template = { id: 't1', body_template: 'Dear A,\nThanks' }

  it('a template starts from its own text, then keeps what was typed until restored', () => {
    expect(templateDraft(emptyDrafts, template)).toBe('Dear A,<br>Thanks')
    const typed = withTemplateDraft(emptyDrafts, 't1', 'Dear A, typed')
    expect(typed.template_id).toBe('t1')
    expect(templateDraft(typed, template)).toBe('Dear A, typed')
    expect(templateDraft(withoutTemplateDraft(typed, 't1'), template)).toBe('Dear A,<br>Thanks')
    // Choosing a template keeps the text typed for it.
    expect(withTemplateDraft(withTemplateDraft(typed, 't2'), 't1').templates.t1).toBe('Dear A, typed')
  })

  it.each<[unknown, ReturnType<typeof readDrafts>]>([
    [null, { template_id: null, templates: {}, custom: null }],
    ['not an object', { template_id: null, templates: {}, custom: null }],
    [{ template_id: 't1', templates: { t1: '<p>x</p>', t2: 7 }, custom: { html: '<p>y</p>' } }, { template_id: 't1', templates: { t1: '<p>x</p>' }, custom: { title: '', html: '<p>y</p>' } }],
    [{ template_id: 3, custom: { title: 'T' } }, { template_id: null, templates: {}, custom: null }],
  ])('reads stored drafts %j', (stored, read) => expect(readDrafts(stored)).toEqual(read))

  it.each([
    ['', null],
    ['<br>', null],
    ['<p><br></p>', '<p><br></p>'],
    ['<p>Dear client</p>', '<p>Dear client</p>'],
  ])('an editor holding %j sends %j', (html, sent) => expect(sentDraft(html)).toBe(sent))
})

describe('two save states read as one', () => {
  it.each([
    [['saved', 'saved'], 'saved'],
    [['saved', 'pending'], 'pending'],
    [['pending', 'saving'], 'saving'],
    [['error', 'saving'], 'error'],
    [[null, 'saved'], 'saved'],
    [['idle', 'idle'], 'idle'],
    [['idle', 'saved'], 'saved'],
  ] as const)('%j read %j', (states, shown) => expect(combinedSaveStatus(...states)).toBe(shown))
})

describe('the archive excerpt', () => {
  it('shows a bold line without its marks and leaves other asterisks alone', () => {
    expect(archiveExcerptText('**Testator details**\nName: A\n**a** and **b**\n2 ** 3')).toBe('Testator details\nName: A\n**a** and **b**\n2 ** 3')
    expect(archiveExcerptText(null)).toBe('')
  })

  it.each([
    [500, 'a'.repeat(500)],
    [501, `${'a'.repeat(500)}…`],
  ])('of %i characters', (length, shown) => expect(archiveExcerptText('a'.repeat(length))).toBe(shown))
})
