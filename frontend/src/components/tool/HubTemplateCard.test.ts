import { createElement } from 'react'
import { renderToStaticMarkup } from 'react-dom/server'
import { describe, expect, it } from 'vitest'
import { bodyOpening, HubTemplateCard, isFirmHubTemplate, type HubTemplate } from './HubTemplateCard'

describe('hub template cards', () => {
  it.each([
    ['Dear {{client_name}},\n\nWe write about\nthe title.', 'Dear {{client_name}},\nWe write about'],
    ['', ''],
    ['One line', 'One line'],
  ])('opens %j with %j', (body, opening) => {
    expect(bodyOpening(body)).toBe(opening)
  })

  it.each([
    [{ source_type: 'uploaded_docx' }, true],
    [{ source_type: 'system', customisation_status: 'firm_docx' }, true],
    [{ source_type: 'system', customisation_status: 'firm_text' }, false],
  ])('firm template %o', (t, firm) => {
    expect(isFirmHubTemplate(t)).toBe(firm)
  })

  // The card's count line is the same words for every count, one included.
  it.each([0, 1, 2, 12])('a template used %i times says so', (n) => {
    const template: HubTemplate = { id: 't', title: 'Letter', category: 'letter', body_template: '', source_type: 'system', is_system: true, is_active: true, is_favourite: false, usage_count: n }
    const html = renderToStaticMarkup(createElement(HubTemplateCard, { template, categoryLabel: 'Letter', onOpen: () => {} }))
    expect(html.replace(/<[^>]+>/g, '|')).toContain(`|Used ${n} times|`)
  })
})
