import { describe, expect, it } from 'vitest'
import { productionSteps, readCompletedSteps } from './DocumentProductionGuide'

describe('the document production guide', () => {
  it('names the matter in its steps and links the documents, templates and forms tabs', () => {
    const steps = productionSteps('m1', 'DEMO-03')
    expect(steps.map((s) => s.id)).toEqual(['load', 'documents', 'templates', 'generate', 'export', 'official'])
    expect(steps[1]).toEqual({ id: 'documents', label: 'Open DEMO-03 → Documents — firm Word/PDF ready', href: '/matters/m1?tab=documents' })
    expect(steps[2].href).toBe('/matters/m1?tab=documents&documentsTab=templates')
    expect(steps.filter((s) => s.href === null).map((s) => s.id)).toEqual(['generate', 'export'])
    expect(productionSteps('m1', null)[1].label).toBe('Open DEMO-01 → Documents — firm Word/PDF ready')
  })

  it('reads the ticked steps kept for the session, and nothing from what it cannot read', () => {
    const cases: [string | null, string[]][] = [[null, []], ['["load","export"]', ['load', 'export']], ['not json', []], ['{"load":true}', []], ['["load",3]', ['load']]]
    for (const [raw, ids] of cases) expect([...readCompletedSteps(raw)]).toEqual(ids)
  })
})
