import { act, createElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../../lib/testRoot'

vi.mock('../../../lib/useShowcase', () => ({ useDemoDataLoaded: () => false }))
import { DocumentProductionGuide, PRODUCTION_GUIDE_KEY, productionSteps, readCompletedSteps } from './DocumentProductionGuide'

const { screen } = screenEachTest()
const documentsToggle = () => document.querySelector('[data-testid="document-production-guide"] li:nth-child(2) button') as HTMLButtonElement
const stepsLine = () => document.querySelector('[data-testid="document-production-guide"]')?.textContent?.match(/\d\/6 steps/)?.[0]
const stored = () => JSON.parse(sessionStorage.getItem(PRODUCTION_GUIDE_KEY) ?? '[]') as string[]

describe('the document production guide', () => {
  it('names the matter in its steps and links the documents, templates and forms tabs', () => {
    const steps = productionSteps('m1', 'DEMO-03')
    expect(steps.map((s) => s.id)).toEqual(['load', 'documents', 'templates', 'generate', 'export', 'official'])
    expect(steps[1]).toEqual({ id: 'documents', label: 'Open DEMO-03 → Documents — firm Word/PDF ready', href: '/matters/m1?tab=documents' })
    expect(steps[2].href).toBe('/matters/m1?tab=documents&documentsTab=templates')
    expect(steps.filter((s) => s.href === null).map((s) => s.id)).toEqual(['generate', 'export'])
    expect(productionSteps('m1', null)[1].label).toBe('Open DEMO-01 → Documents — firm Word/PDF ready')
    expect(productionSteps('m1', '   ')[1].label).toBe('Open DEMO-01 → Documents — firm Word/PDF ready')
  })

  it('reads the ticked steps kept for the session, and nothing from what it cannot read', () => {
    const cases: [string | null, string[]][] = [[null, []], ['["load","export"]', ['load', 'export']], ['not json', []], ['{"load":true}', []], ['["load",3]', ['load']]]
    for (const [raw, ids] of cases) expect([...readCompletedSteps(raw)]).toEqual(ids)
  })

  it('ticks the documents step for firm documents in the room, and the user can take that tick off again; a reset goes back to it', async () => {
    sessionStorage.setItem(PRODUCTION_GUIDE_KEY, '["load"]')
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(DocumentProductionGuide, { matterId: 'm1', matterReference: 'DEMO-02', hasFirmDocuments: true }))))
    expect([documentsToggle().getAttribute('aria-label'), stepsLine(), stored()]).toEqual(['Mark incomplete', '2/6 steps', ['load', 'documents']])
    await act(async () => documentsToggle().click())
    expect([documentsToggle().getAttribute('aria-label'), stepsLine(), stored()]).toEqual(['Mark complete', '1/6 steps', ['load']])
    await act(async () => ([...document.querySelectorAll('button')].find((b) => b.textContent === 'Reset checklist') as HTMLButtonElement).click())
    expect([documentsToggle().getAttribute('aria-label'), stepsLine(), stored()]).toEqual(['Mark incomplete', '1/6 steps', ['documents']])
  })
})
