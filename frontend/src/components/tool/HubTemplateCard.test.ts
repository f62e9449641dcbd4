import { describe, expect, it } from 'vitest'
import { bodyOpening, isFirmHubTemplate } from './HubTemplateCard'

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
})
