// Which tools the document room's generation offers: the letters tool, then
// the title defects tool, each only when on the matter; a choice of tool only
// when there are two; no panel without either. A template list not yet read,
// or refused, is never told as a tool with no firm templates.
import { act, createElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest, untilDrawn } from '../../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
// The back end as the panel asks it: one firm Word letter, no firm title defects template.
const answers = vi.hoisted((): Record<string, unknown> => ({
  lng_list_templates: [{ id: 'lt1', title: 'Client progress update', source_type: 'uploaded_docx', customisation_status: 'firm_docx' }],
  tdr_list_templates: [],
  lng_preview_letter: { html: '<p>Dear client</p>', unresolved_placeholders: [] },
}))
vi.mock('sonner', () => ({ toast }))
vi.mock('../../../api/bridge', async (importOriginal) => {
  const real = await importOriginal<typeof import('../../../api/bridge')>()
  return { ...real, bridgeCore: { ...real.bridgeCore, invoke: async (name: string) => {
    const answer = answers[name]
    return typeof answer === 'function' ? answer() : answer
  } } }
})
import { GenerateFromClientFilePanel } from './GenerateFromClientFilePanel'

const { screen } = screenEachTest()

async function showPanel(attachedToolIds: string[]) {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
  const panel = createElement(GenerateFromClientFilePanel, { matterId: 'm1', attachedToolIds, profileId: null, onGenerated: () => {} })
  await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, panel))))
}
const panelText = () => document.querySelector('[data-testid="generate-from-client-file"]')?.textContent ?? null
const toolChoices = () => [...document.querySelectorAll('#room-generate-tool option')].map((o) => o.textContent)

describe('the document room\'s generation', () => {
  it.each<[string, string[], string[], string | null]>([
    ['is not there without either tool', ['time-billing'], [], null],
    ['offers the title defects tool alone with no choice of tool', ['title-defects-resolver'], [], 'No firm DOCX templates for Title Defects Resolver.'],
    ['offers the letters tool first, whatever the order on the matter', ['title-defects-resolver', 'letters-notices'], ['Letters & Notices', 'Title Defects Resolver'], 'Firm DOCX · fields from Case Hub'],
  ])('%s', async (_name, attached, choices, words) => {
    await showPanel(attached)
    if (words === null) {
      expect(panelText()).toBeNull()
      return
    }
    await untilDrawn(() => expect(panelText()).toContain(words))
    expect(toolChoices()).toEqual(choices)
  })

  it.each<[string, () => unknown, string]>([
    ['while it is being read says so', () => new Promise(() => {}), 'Loading…'],
    ['that was refused says so in words', () => Promise.reject(new Error('database is locked')), 'The firm templates could not be read: database is locked'],
  ])('a template list %s, not that there are none', async (_name, listAnswer, words) => {
    const kept = answers.tdr_list_templates
    answers.tdr_list_templates = listAnswer
    try {
      await showPanel(['title-defects-resolver'])
      await untilDrawn(() => expect(panelText()).toContain(words))
      expect(panelText()).not.toContain('No firm DOCX templates')
    } finally {
      answers.tdr_list_templates = kept
    }
  })
})
