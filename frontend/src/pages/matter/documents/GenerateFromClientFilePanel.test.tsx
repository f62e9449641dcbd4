// Which tools the document room's generation offers: the letters tool, then
// the title defects tool, each only when on the matter; a choice of tool only
// when there are two; no panel without either. A template list not yet read,
// or refused, is never told as a tool with no firm templates.
import { act, createElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { enterValue, screenEachTest, untilDrawn } from '../../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
// Every command the panel sent, with its arguments.
const sent = vi.hoisted((): [string, unknown][] => [])
// The back end as the panel asks it: one firm Word letter, no firm title defects template.
const answers = vi.hoisted((): Record<string, unknown> => ({
  lng_list_templates: [{ id: 'lt1', title: 'Client progress update', source_type: 'uploaded_docx', customisation_status: 'firm_docx' }],
  tdr_list_templates: [],
  lng_preview_letter: { html: '<p>Dear client</p>', unresolved_placeholders: [] },
}))
vi.mock('sonner', () => ({ toast }))
vi.mock('../../../api/bridge', async (importOriginal) => {
  const real = await importOriginal<typeof import('../../../api/bridge')>()
  return { ...real, bridgeCore: { ...real.bridgeCore, invoke: async (name: string, args: unknown) => {
    sent.push([name, args])
    const answer = answers[name]
    return typeof answer === 'function' ? answer() : answer
  } } }
})
import { GenerateFromClientFilePanel } from './GenerateFromClientFilePanel'

const { screen } = screenEachTest()

async function showPanel(attachedToolIds: string[], onGenerated: () => void = () => {}) {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
  const panel = createElement(GenerateFromClientFilePanel, { matterId: 'm1', attachedToolIds, profileId: 'p1', onGenerated })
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

const firmTemplate = (id: string) => ({ id, title: `Firm letter ${id}`, source_type: 'uploaded_docx', customisation_status: 'firm_docx' })
const sentNamed = (name: string) => sent.filter(([n]) => n === name).map(([, args]) => args)

describe('the document room\'s generation at work', () => {
  const kept = { ...answers }
  afterEach(() => {
    Object.assign(answers, kept)
    sent.length = 0
    vi.useRealTimers()
  })

  it('asks for one preview, of the template chosen last, when the choice changes twice within the pause', async () => {
    answers.lng_list_templates = [firmTemplate('lt1'), firmTemplate('lt2'), firmTemplate('lt3')]
    // Only the pause before a preview is faked: the clock stands still while
    // the template list is read, so the two changes below fall inside it.
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] })
    const until = async (check: () => boolean) => {
      for (const end = Date.now() + 30_000; !check(); ) {
        if (Date.now() > end) throw new Error('the panel never reached the state awaited')
        await act(async () => { await new Promise((r) => setImmediate(r)); vi.advanceTimersByTime(0) })
      }
    }
    await showPanel(['letters-notices'])
    await until(() => document.getElementById('room-generate-template') !== null)
    const select = document.getElementById('room-generate-template') as HTMLSelectElement
    await enterValue(select, 'lt2')
    await enterValue(select, 'lt3')
    await act(async () => vi.advanceTimersByTime(399))
    expect(sentNamed('lng_preview_letter')).toEqual([])
    await act(async () => vi.advanceTimersByTime(1))
    await until(() => sentNamed('lng_preview_letter').length > 0)
    expect(sentNamed('lng_preview_letter')).toEqual([{ matterId: 'm1', templateId: 'lt3', draftHtml: null }])
  })

  it.each<[string, string, string, Record<string, unknown>, unknown]>([
    ['a letter', 'letters-notices', 'lng_generate_letter', { lng_list_templates: [firmTemplate('lt1')], lng_generate_letter: { id: 'g1', title: 'Firm letter lt1', output_docx_path: '/f/a.docx', output_pdf_path: '/f/a.pdf' } },
      { input: { matter_id: 'm1', template_id: 'lt1', draft_html: null, actor_profile_id: 'p1' } }],
    ['a title defects document, for no one defect', 'title-defects-resolver', 'tdr_generate_document', { tdr_list_templates: [firmTemplate('td1')], tdr_preview_document: { html: '<p>Title</p>', unresolved_placeholders: [] }, tdr_generate_document: { title: 'Firm letter td1', output_docx_path: '/f/b.docx', output_pdf_path: '/f/b.pdf' } },
      { input: { matter_id: 'm1', template_id: 'td1', draft_html: null, defect_id: null, actor_profile_id: 'p1' } }],
  ])('generates %s from the matter and the chosen firm template', async (_name, toolId, command, backEnd, args) => {
    Object.assign(answers, backEnd)
    toast.success.mockClear()
    const generated = vi.fn()
    await showPanel([toolId], generated)
    await untilDrawn(() => expect(panelText()).toContain('Generate Word + PDF'))
    await act(async () => [...document.querySelectorAll('button')].find((b) => b.textContent === 'Generate Word + PDF')!.click())
    await untilDrawn(() => expect(generated).toHaveBeenCalledTimes(1))
    expect(sentNamed(command)).toEqual([args])
    expect(toast.success.mock.calls).toEqual([['Document generated — Word to amend, PDF to send']])
  })
})
