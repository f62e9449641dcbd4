// The shared Generate tab with drafts kept outside it (as a workspace keeps
// them): typed text goes to the keeper, comes back when the tab is shown
// again without the template in the address, and can be put back to the
// template's own text.
import { act, useState } from 'react'
import { createRoot, type Root } from 'react-dom/client'
import { MemoryRouter } from 'react-router-dom'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { enterValue, mountRoot, unmountRoot } from '../../../lib/testRoot'

const toastError = vi.hoisted(() => vi.fn())
vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: toastError, warning: vi.fn() } }))
vi.mock('../../../api/showcase', () => ({ showcaseGetStatus: vi.fn(async () => null) }))
import GenerateTab, { type GenerateWords } from './GenerateTab'
import type { FailWording } from '../../../lib/failToast'
import { emptyDrafts, type GenerateDrafts } from './rules'

;(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true

const words: GenerateWords = {
  noun: 'document', templateEditorLabel: 'Draft', customTab: 'Custom blank', customTitleLabel: 'Document title', customTitlePlaceholder: '',
  customEditorLabel: 'Custom document', customGenerateLabel: 'Generate custom document',
}
const template = {
  id: 't1', template_key: 'notice', title: 'Notice to tenant', body_template: 'Dear tenant,\nNotice.', category: 'general', source_type: 'builtin_text', file_path: null,
  is_system: true, is_favourite: false, is_customised: false, customisation_status: 'default', detected_placeholders: [], placeholder_map: {},
}
const preview = vi.fn(async () => ({ html: '<p>x</p>', unresolved_placeholders: [] }))
const generate = vi.fn(async () => ({ id: 'g1' }))

let root: Root
let host: HTMLDivElement
let kept: GenerateDrafts = emptyDrafts
let wording: FailWording | undefined
let generateNow: (templateId: string, draftHtml: string) => Promise<{ id: string }> = generate
let generateCustom: (title: string, draftHtml: string) => Promise<{ id: string }> = async () => ({ id: 'c0' })
function Tab({ entry }: { entry: string }) {
  const [drafts, setDrafts] = useState<GenerateDrafts>(kept)
  kept = drafts
  return (
    <MemoryRouter initialEntries={[entry]}>
      <GenerateTab toolId="tool" prefix="t" words={words} failWording={wording} library={{ templates: [template], categories: [{ id: 'general', label: 'General' }], savePlaceholderMap: async () => template }} fields={[]}
        previewTemplate={preview} generateFromTemplate={(id, html) => generateNow(id, html)} renderGenerated={(g) => `exports of ${g.id}`}
        custom={{ startDraft: '<p>Blank</p>', defaultTitle: 'Custom document', preview, generate: (title, html) => generateCustom(title, html) }}
        drafts={{ value: drafts, edit: (change) => setDrafts((d) => { kept = change(d); return kept }) }} />
    </MemoryRouter>
  )
}
async function show(entry: string) {
  await act(async () => root.render(<Tab entry={entry} />))
}
const editor = () => host.querySelector('[data-testid="t-editor"]') as HTMLDivElement
const button = (label: string) => [...host.querySelectorAll('button')].find((b) => b.textContent?.trim() === label)
async function type(html: string) {
  await act(async () => {
    editor().innerHTML = html
    editor().dispatchEvent(new Event('input', { bubbles: true }))
  })
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] })
  kept = emptyDrafts
  wording = undefined
  generateNow = generate
  toastError.mockClear()
  preview.mockClear()
  ;({ root, host } = mountRoot())
})
afterEach(() => {
  unmountRoot(root, host)
  vi.useRealTimers()
})

describe('GenerateTab with kept drafts', () => {
  it('keeps typed text across leaving and coming back to the tab, and previews once per pause', async () => {
    await show('/m/generate?template=notice')
    expect(editor().innerHTML).toBe('Dear tenant,<br>Notice.')
    await type('Dear tenant,<br>Notice to quit.')
    await type('Dear tenant,<br>Notice to quit, typed.')
    await act(() => vi.advanceTimersByTimeAsync(400))
    expect(preview).toHaveBeenCalledTimes(1)
    expect(preview).toHaveBeenCalledWith('t1', 'Dear tenant,<br>Notice to quit, typed.')
    expect(kept.template_id).toBe('t1')

    act(() => root.unmount())
    root = createRoot(host)
    // The tab's own link names no template: the one last worked on comes back with its text.
    await show('/m/generate')
    expect(editor().innerHTML).toBe('Dear tenant,<br>Notice to quit, typed.')
    await act(async () => button("Restore the template's text")!.click())
    expect(editor().innerHTML).toBe('Dear tenant,<br>Notice.')
    expect(button("Restore the template's text")).toBeUndefined()
  })

  it('generates with the text as typed and offers the exports', async () => {
    await show('/m/generate?template=t1')
    await type('<p>Final text</p>')
    await act(async () => button('Generate document')!.click())
    expect(generate).toHaveBeenCalledWith('t1', '<p>Final text</p>')
    expect(host.querySelector('[data-testid="t-generated"]')?.textContent).toContain('Export generated document')
  })
})

describe('GenerateTab custom blank title', () => {
  it.each([
    ['  Note to the management company  ', 'Note to the management company'],
    ['   ', 'Custom document'],
    ['', 'Custom document'],
  ])('a title typed as %j is sent as %j', async (typed, sent) => {
    const made = vi.fn(async () => ({ id: 'c1' }))
    generateCustom = made
    await show('/m/generate?template=t1')
    await act(async () => button('Custom blank')!.click())
    const label = [...host.querySelectorAll('label')].find((l) => l.textContent === 'Document title')!
    await enterValue(host.ownerDocument.getElementById(label.htmlFor) as HTMLInputElement, typed)
    await act(async () => button('Generate custom document')!.click())
    expect(made).toHaveBeenCalledWith(sent, '<p>Blank</p>')
  })
})

// Answers the test hands out one at a time, so a generation can be held while the screen is read.
function heldAnswers() {
  const pending: Array<(g: { id: string }) => void> = []
  const make = () => new Promise<{ id: string }>((resolve) => pending.push(resolve))
  const answer = async (id: string) => { await act(async () => pending.shift()!({ id })) }
  return { make, answer }
}

describe('GenerateTab while a generation is under way', () => {
  it.each([
    { panel: 'from template', open: async () => {}, label: 'Generate document', use: (make: () => Promise<{ id: string }>) => { generateNow = make } },
    { panel: 'custom', open: async () => act(async () => button('Custom blank')!.click()), label: 'Generate custom document', use: (make: () => Promise<{ id: string }>) => { generateCustom = make } },
  ])('$panel: the export box never offers the earlier document as the one being made', async ({ open, label, use }) => {
    const held = heldAnswers()
    use(held.make)
    await show('/m/generate?template=t1')
    await open()
    const box = () => host.querySelector('[data-testid="t-generated"]')
    await act(async () => button(label)!.click())
    await held.answer('first')
    expect(box()?.textContent).toContain('exports of first')

    await act(async () => button(label)!.click())
    expect(button('Generating…')).toBeDefined()
    expect(box()).toBeNull()
    await held.answer('second')
    expect(box()?.textContent).toContain('exports of second')
    expect(box()?.textContent).not.toContain('exports of first')
  })
})

describe('GenerateTab when the back end refuses', () => {
  const reason = 'The matter is held by an import that is still running.'
  it.each<[string, FailWording | undefined, unknown[]]>([
    ['by default its own words, the reason beneath', undefined, ['Generate failed', { description: reason }]],
    ['told to, the reason alone', 'reason', [reason]],
  ])('a refused generation says %s', async (_name, told, said) => {
    wording = told
    generateNow = async () => { throw reason }
    await show('/m/generate?template=t1')
    await act(async () => button('Generate document')!.click())
    expect(toastError).toHaveBeenCalledTimes(1)
    expect(toastError).toHaveBeenCalledWith(...said)
  })
})
