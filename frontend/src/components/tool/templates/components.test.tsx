import { act, useState } from 'react'
import { MemoryRouter } from 'react-router-dom'
import type { Root } from 'react-dom/client'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { beforeEach, describe, expect, it, vi } from 'vitest'
import { enterValue, mountEachTest, untilDrawn } from '../../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn() }))
const showcase = vi.hoisted(() => ({ showcaseGetStatus: vi.fn(), showcaseLoadPack: vi.fn(async () => null), showcaseReset: vi.fn(async () => 1) }))
const dialog = vi.hoisted(() => ({ saveDialog: vi.fn() }))
const opener = vi.hoisted(() => ({ openerApi: { openPath: vi.fn(), revealItemInDir: vi.fn() } }))
vi.mock('sonner', () => ({ toast }))
vi.mock('../../../api/showcase', () => showcase)
vi.mock('../../../api/dialog', () => dialog)
vi.mock('../../../api/opener', () => opener)
// The page's mode: in the desktop window unless a test says otherwise.
const shell = vi.hoisted(() => ({ window: true }))
vi.mock('../../../api/bridge', () => ({
  isInsideShell: () => shell.window,
  bridgeCore: { convertFileSrc: (path: string) => `/asset?path=${encodeURIComponent(path)}`, invoke: vi.fn(), transformCallback: vi.fn() },
}))
import { ExportButtons } from './ExportButtons'
import { PlaceholderGuide } from './PlaceholderGuide'
import { TemplateEditorPanel } from './TemplateEditorPanel'
import { TemplateLibraryEditor } from './TemplateLibraryEditor'
import { TemplateLibraryList } from './TemplateLibraryList'
import { TemplateMapper } from './TemplateMapper'
import { PlaceholderMapCard } from '../PlaceholderMapCard'
import TemplateCustomizerShell from '../TemplateCustomizerShell'
import type { LibraryTemplate } from './rules'
import { lettersWords } from '../../../tools/letters-notices/model'
import { LetterExportActions } from '../../../tools/letters-notices/parts'
import { willDrafter } from '../../../tools/will-drafter/tool'
import { familyLaw } from '../../../tools/family-law-separation/tool'
import { DraftToolProvider } from '../../drafting/DraftContext'
import { DocumentExportButtons } from '../../drafting/exportButtons'
import type { GeneratedDocument } from '../../drafting/records'
import { DocumentExportButtons as LeaseholdExportButtons } from '../../../tools/leasehold-mud/exportButtons'
import type { GeneratedDocument as LeaseholdDocument } from '../../../tools/leasehold-mud/api'
import { DeclarationExports } from '../../../tools/statutory-declarations/parts'
import type { GeneratedDeclaration } from '../../../tools/statutory-declarations/api'
import type { GeneratedLetter } from '../../../tools/letters-notices/api'
import { bridgeCore } from '../../../api/bridge'
import { OFFICE_SUITE_HINT } from '../../../lib/exportErrors'
import { forgetDemoStatus } from '../../../lib/demoStatusOnce'
import { loadDemoAsking, useResetShowcase } from '../../../lib/useShowcase'

;(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true

const categories = [
  { id: 'client_updates', label: 'Client Letters & Updates' },
  { id: 'chase_reminder', label: 'Chase / Reminder' },
]
function tpl(id: string, over: Partial<LibraryTemplate> = {}): LibraryTemplate {
  return { id, title: `Title ${id}`, category: 'client_updates', source_type: 'builtin_text', body_template: '', file_path: null, is_system: true, is_favourite: false, is_customised: false, customisation_status: 'default', ...over }
}

let root: Root
let host: HTMLDivElement
mountEachTest((r, h) => {
  root = r
  host = h
})
const text = () => host.textContent ?? ''
const button = (label: string) => [...host.querySelectorAll('button')].find((b) => b.textContent?.trim() === label || b.getAttribute('aria-label') === label)!
const flush = () => act(async () => {})

describe('TemplateLibraryList', () => {
  const firm = tpl('f', { source_type: 'uploaded_docx', customisation_status: 'firm_docx', is_system: false })
  const odd = tpl('o', { category: 'wills_misc' })
  // Each case starts a session of its own, with no status read yet.
  beforeEach(forgetDemoStatus)

  // Removing the demonstration as the Demo Data tab does, through its hook.
  async function removeDemonstration() {
    let reset: (() => Promise<number>) | undefined
    function Remover() {
      reset = useResetShowcase()
      return null
    }
    act(() => root.render(<QueryClientProvider client={new QueryClient()}><Remover /></QueryClientProvider>))
    await act(async () => void (await reset!()))
  }

  // The status is read when a library is first shown and kept for the
  // session: a library shown again (a tab switch) asks nothing and groups at
  // once; loading or removing the demonstration has it read anew.
  it.each([
    ['loaded', 0, 2, () => loadDemoAsking(async () => true)],
    ['removed', 2, 0, removeDemonstration],
  ] as const)('reads the demonstration status once, and again once the demonstration is %s', async (_name, before, after, change) => {
    showcase.showcaseGetStatus.mockReset()
    showcase.showcaseGetStatus.mockResolvedValue({ demo_matter_count: before })
    const list = <TemplateLibraryList templates={[firm, tpl('b')]} categories={categories} selectedId={null} onSelect={vi.fn()} categoryFilter={null} />
    const grouped = () => text().includes('Kesterby firm DOCX (1)')
    const showAgain = () => {
      act(() => root.render(<p />))
      act(() => root.render(list))
    }
    act(() => root.render(list))
    await vi.waitFor(() => expect(showcase.showcaseGetStatus).toHaveBeenCalledTimes(1))
    await flush()
    expect(grouped()).toBe(before > 0)
    showAgain()
    expect(grouped()).toBe(before > 0)
    await flush()
    expect(showcase.showcaseGetStatus).toHaveBeenCalledTimes(1)

    showcase.showcaseGetStatus.mockResolvedValue({ demo_matter_count: after })
    await change()
    const asked = showcase.showcaseGetStatus.mock.calls.length
    showAgain()
    await vi.waitFor(() => expect(showcase.showcaseGetStatus).toHaveBeenCalledTimes(asked + 1))
    await flush()
    expect(grouped()).toBe(after > 0)
  })

  it.each([
    ['demonstration files loaded', 2, [firm, tpl('b'), odd], ['Kesterby firm DOCX (1)', 'Built-in defaults (2) — expand to browse generic templates'], ['Title f'], ['Title b'], ['Title b', 'Title o']],
    ['no demonstration files', 0, [tpl('b'), firm], [], ['Title f', 'Title b'], [], []],
    ['demonstration files but no firm template', 3, [tpl('b'), odd], [], ['Title b', 'Title o'], [], []],
  ])('with %s', async (_name, demoCount, templates, headings, visible, hidden, dashed) => {
    showcase.showcaseGetStatus.mockResolvedValue({ demo_matter_count: demoCount })
    act(() => root.render(<TemplateLibraryList templates={templates} categories={categories} selectedId={null} onSelect={vi.fn()} categoryFilter={null} />))
    await flush()
    for (const h of headings) expect(text()).toContain(h)
    // The firm's box is headed by its sparkles mark.
    expect(host.querySelector('h4 [data-testid="firm-box-icon"]') !== null).toBe(headings.length > 0)
    if (!headings.length) expect(text()).not.toContain('Kesterby firm DOCX')
    const rows = [...host.querySelectorAll('[data-testid="template-row"]')].map((r) => r.textContent ?? '')
    expect(rows.map((r) => r.match(/Title \w/)?.[0])).toEqual(visible)
    for (const h of hidden) expect(text()).not.toContain(h)
    if (headings.length) {
      act(() => button(headings[1]).click())
      expect(text()).toContain('Title b')
    }
    // Only built-in rows folded under the firm's box are drawn dashed; a plain list draws every row alike.
    const dashedRows = [...host.querySelectorAll('[data-testid="template-row"]')].filter((r) => r.classList.contains('border-dashed')).map((r) => r.textContent?.match(/Title \w/)?.[0])
    expect(dashedRows).toEqual(dashed)
  })

  it('filters by category, labels rows and stars without selecting', async () => {
    showcase.showcaseGetStatus.mockRejectedValue('offline')
    const onSelect = vi.fn()
    const onFavourite = vi.fn()
    const onCategoryChange = vi.fn()
    const list = [tpl('b'), odd, firm]
    act(() => root.render(<TemplateLibraryList templates={list} categories={categories} selectedId="b" onSelect={onSelect} onFavourite={onFavourite} categoryFilter={null} onCategoryChange={onCategoryChange} />))
    await flush()
    expect(text()).toContain('wills_misc')
    expect(text()).toContain('Firm DOCX')
    expect(button('All').getAttribute('aria-pressed')).toBe('true')
    act(() => button('Chase / Reminder').click())
    expect(onCategoryChange).toHaveBeenCalledWith('chase_reminder')
    act(() => button('Add Title b to favourites').click())
    expect(onFavourite).toHaveBeenCalledWith(list[0])
    expect(onSelect).not.toHaveBeenCalled()
    act(() => root.render(<TemplateLibraryList templates={list} categories={categories} selectedId="b" onSelect={onSelect} categoryFilter="chase_reminder" onCategoryChange={onCategoryChange} />))
    expect(text()).toContain('No templates match this filter.')
    expect(host.querySelector('h4')).toBeNull()
  })

  it.each([
    ['a list that shows usage', true, ['Used 3 times', 'Used 0 times']],
    ['a list that does not', undefined, [null, null]],
  ])('counts each row\'s generated documents in %s', async (_name, showUsage, lines) => {
    showcase.showcaseGetStatus.mockResolvedValue({ demo_matter_count: 0 })
    act(() => root.render(<TemplateLibraryList templates={[tpl('b', { usage_count: 3 }), tpl('c', { usage_count: 0 })]} categories={categories} selectedId={null} onSelect={vi.fn()} categoryFilter={null} showUsage={showUsage} />))
    await flush()
    const rows = [...host.querySelectorAll('[data-testid="template-row"]')].map((r) => r.textContent?.match(/Used \d+ times/)?.[0] ?? null)
    expect(rows).toEqual(lines)
  })
})

describe("Each tool's words for the texts it ships", () => {
  const client = { updateTemplateBody: vi.fn(), savePlaceholderMap: vi.fn(), listPlaceholderCatalog: vi.fn(async () => []) }
  it.each([
    ['letters', lettersWords, 'Built-in default', 'Customise the built-in text for this letter type, or upload a DOCX to replace it entirely.',
      'Copy a token into Word. Values come from firm settings, the case, and attached tools.', 'until you restore the built-in default', 'Restored built-in default'],
    ['will drafter', willDrafter.templateWords, 'Tollbrae default', 'Customise the tollbrae text for this document type, or upload a DOCX to replace it entirely.',
      'Copy a token into Word. Values come from firm settings, the case, and attached tollbrae tools.', 'until you restore the tollbrae default', 'Restored tollbrae default'],
  ])('%s: the editor, the customiser card and the guide', async (_tool, words, badge, line, card, restore, restored) => {
    act(() => root.render(<MemoryRouter><TemplateEditorPanel template={tpl('a')} availableFields={[]} onUpdated={() => undefined} client={client} categories={categories} toolId="t" words={words} /></MemoryRouter>))
    expect([...host.querySelectorAll('[data-testid="template-editor-panel"] span, [data-testid="template-editor-panel"] div')].some((e) => e.textContent === badge)).toBe(true)
    expect([...host.querySelectorAll('p')].map((e) => e.textContent)).toContain(line)
    const actions = { replaceDocx: vi.fn(), saveBody: vi.fn(), restoreDefault: vi.fn(), savePlaceholderMap: vi.fn() }
    act(() => root.render(<MemoryRouter><TemplateCustomizerShell template={tpl('a')} fields={[]} onUpdated={() => undefined} actions={actions} uploadViaHub={false} words={words} /></MemoryRouter>))
    expect([...host.querySelectorAll('span, div')].some((e) => e.textContent === badge)).toBe(true)
    expect([...host.querySelectorAll('label')].map((e) => e.textContent)).toContain(line)
    // Restoring a customised text names the shipped texts as the badge does.
    actions.restoreDefault.mockResolvedValue(tpl('a'))
    act(() => root.render(<MemoryRouter><TemplateCustomizerShell template={tpl('a', { is_customised: true })} fields={[]} onUpdated={() => undefined} actions={actions} uploadViaHub={false} words={words} /></MemoryRouter>))
    act(() => [...host.querySelectorAll('button')].find((b) => b.textContent === 'Restore default')!.click())
    await flush()
    expect(toast.success).toHaveBeenCalledWith(restored)
    act(() => root.render(<PlaceholderGuide loadCatalog={client.listPlaceholderCatalog} toolId="t" words={words.guide} />))
    await flush()
    expect([...host.querySelectorAll('p')].map((e) => e.textContent)).toContain(card)
    expect(text()).toContain(restore)
  })
})

describe('The customisation badge of a library whose records carry the status', () => {
  const client = { updateTemplateBody: vi.fn(), savePlaceholderMap: vi.fn(), listPlaceholderCatalog: vi.fn(async () => []) }
  const actions = { replaceDocx: vi.fn(), saveBody: vi.fn(), restoreDefault: vi.fn(), savePlaceholderMap: vi.fn() }
  const badged = (label: string) => [...host.querySelectorAll('span, div')].some((e) => e.children.length === 0 && e.textContent === label)
  it.each([
    ['a text marked customised whose status is the default', 'Built-in default', { is_customised: true, customisation_status: 'default' }],
    ['the firm\'s own text', 'Custom text', { is_customised: true, customisation_status: 'firm_text' }],
    ['the firm\'s Word file', 'Firm DOCX template', { is_customised: true, customisation_status: 'firm_docx', source_type: 'uploaded_docx' }],
  ])('%s reads "%s" in the library editor and the customiser card', (_case, label, over) => {
    act(() => root.render(<MemoryRouter><TemplateEditorPanel template={tpl('a', over)} availableFields={[]} onUpdated={() => undefined} client={client} categories={categories} toolId="t" words={lettersWords} /></MemoryRouter>))
    expect(badged(label)).toBe(true)
    act(() => root.render(<MemoryRouter><TemplateCustomizerShell template={tpl('a', over)} fields={[]} onUpdated={() => undefined} actions={actions} uploadViaHub={false} words={lettersWords} labelFrom="status" /></MemoryRouter>))
    expect(badged(label)).toBe(true)
  })
})

// A saved text shows as the save answered it, beside a list whose own read
// after the save has not come back, or failed; a list read after the save
// (its copy changed) then shows its copy. The page may keep its first choice
// or take the answer as its choice: the editor shows the same either way.
describe('TemplateLibraryEditor after a save', () => {
  const first = tpl('a', { body_template: 'Dear {{client_name}}' })
  const answered = tpl('a', { body_template: 'Dear client', is_customised: true, customisation_status: 'firm_text' })
  const later = tpl('a', { body_template: 'Dear client, later', is_customised: true, customisation_status: 'firm_text' })
  const client = { updateTemplateBody: vi.fn(async () => answered), savePlaceholderMap: vi.fn(), listPlaceholderCatalog: vi.fn(async () => []) }
  function Library({ reread, takesAnswer }: { reread: () => Promise<LibraryTemplate[]>; takesAnswer: boolean }) {
    const [list, setList] = useState<LibraryTemplate[]>([first])
    const [selected, setSelected] = useState<LibraryTemplate | null>(first)
    const updated = (t: LibraryTemplate) => {
      if (takesAnswer) setSelected(t)
      reread().then(setList, () => undefined)
    }
    return (
      <MemoryRouter>
        <TemplateLibraryEditor templates={list} categories={categories} withFilter={false} selected={selected} onSelect={setSelected} onFavourite={vi.fn()}
          fields={[]} toolId="t" words={lettersWords} client={client} onUpdated={updated} footer={() => null} />
      </MemoryRouter>
    )
  }
  const badged = (label: string) => [...host.querySelectorAll('[data-testid="template-editor-panel"] span, [data-testid="template-editor-panel"] div')].some((e) => e.children.length === 0 && e.textContent === label)
  it.each([
    ['held', false, () => new Promise<LibraryTemplate[]>(() => {}), 'Dear client'],
    ['held', true, () => new Promise<LibraryTemplate[]>(() => {}), 'Dear client'],
    ['failing', false, () => Promise.reject('Database error: disk I/O error'), 'Dear client'],
    ['failing', true, () => Promise.reject('Database error: disk I/O error'), 'Dear client'],
    ['newer', false, async () => [later], 'Dear client, later'],
    ['newer', true, async () => [later], 'Dear client, later'],
  ] as const)('with the list read again %s (the page takes the answer: %s)', async (_reread, takesAnswer, reread, shown) => {
    showcase.showcaseGetStatus.mockResolvedValue({ demo_matter_count: 0 })
    act(() => root.render(<Library reread={reread} takesAnswer={takesAnswer} />))
    const box = () => host.querySelector('textarea')!
    await untilDrawn(() => expect(box().value).toBe('Dear {{client_name}}'))
    expect(badged('Built-in default')).toBe(true)
    await enterValue(box(), '  Dear client  ')
    await act(async () => button('Save text').click())
    await untilDrawn(() => expect(box().value).toBe(shown))
    expect(badged('Custom text')).toBe(true)
    expect(client.updateTemplateBody).toHaveBeenCalledWith('a', '  Dear client  ')
  })
})

describe('TemplateEditorPanel', () => {
  const client = { updateTemplateBody: vi.fn(), savePlaceholderMap: vi.fn(), listPlaceholderCatalog: vi.fn(async () => []) }
  // Only an uploaded Word file is mapped; a template marked as the firm's
  // Word file that started as a built-in text still has its text edited.
  it.each([
    ['a built-in text marked as the firm\'s Word file', { customisation_status: 'firm_docx' }, 'm1', true, [], '/matters/m1?tab=documents&documentsTab=templates'],
    ['an uploaded file kept under a Windows path', { source_type: 'uploaded_docx', customisation_status: 'firm_docx', file_path: 'C:\\Firm\\templates/letters-notices\\Progress update.docx' }, null, false,
      ['Firm file on disk: Progress update.docx — view mapping below; upload replacements in the Document Hub.', 'Saved firm file: Progress update.docx'], '/matters'],
    ['an uploaded template without its file', { source_type: 'uploaded_docx', customisation_status: 'firm_docx' }, 'm1', false, [], '/matters/m1?tab=documents&documentsTab=templates'],
  ] as const)('for %s', async (_case, over, matterId, textEditor, fileLines, hubLink) => {
    act(() => root.render(<MemoryRouter><TemplateEditorPanel template={tpl('a', { body_template: 'Dear {{client_name}}', ...over })} availableFields={[]} matterId={matterId} onUpdated={() => undefined} client={client} categories={categories} toolId="letters-notices" words={lettersWords} /></MemoryRouter>))
    await flush()
    const shown = [...host.querySelectorAll('p')].map((e) => e.textContent)
    expect(shown.filter((line) => line?.startsWith('Firm file on disk') || line?.startsWith('Saved firm file'))).toEqual(fileLines)
    const box = host.querySelector('textarea')
    expect(box !== null).toBe(textEditor)
    if (box) {
      expect(box.rows).toBe(12)
      expect(box.value).toBe('Dear {{client_name}}')
      expect(button('Save text')).toBeDefined()
    }
    expect(host.querySelector('[data-testid="template-mapper"]') !== null).toBe(!textEditor)
    expect(host.querySelector('[data-testid="placeholder-guide-compact"]') !== null).toBe(!textEditor)
    expect(host.querySelector('[data-testid="firm-template-hub-link"] a')?.getAttribute('href')).toBe(hubLink)
  })
})

describe('PlaceholderGuide', () => {
  it.each([
    ['full', false],
    ['compact', true],
  ])('%s form: a catalogue that cannot be read is said in its place with the reason, and "Try again" shows it', async (_form, compact) => {
    const loadCatalog = vi.fn<() => Promise<{ key: string; label: string; value: string; source: string; group: string }[]>>()
      .mockRejectedValueOnce('Database error: no such table: sda_templates')
      .mockResolvedValueOnce([{ key: 'declarant_name', label: 'Declarant name', value: '', source: 'Declaration', group: 'Declarant' }])
    act(() => root.render(<PlaceholderGuide loadCatalog={loadCatalog} toolId="t" words={lettersWords.guide} compact={compact} />))
    await flush()
    const failed = host.querySelector('[data-testid="placeholder-guide-read-failed"]')
    expect(failed?.textContent).toContain('The placeholder catalog could not be read: Database error: no such table: sda_templates')
    expect(toast.error).toHaveBeenCalledWith('Could not load placeholder catalog', { description: 'Database error: no such table: sda_templates' })
    expect(text()).not.toContain('Insert in Word')
    await act(async () => button('Try again').click())
    expect(host.querySelector('[data-testid="placeholder-guide-read-failed"]')).toBeNull()
    expect(loadCatalog).toHaveBeenCalledTimes(2)
    expect(text()).toContain('Declarant')
  })
})

describe('TemplateMapper', () => {
  it('lists the body tokens and saves the whole map with the new entry', async () => {
    const template = tpl('u', { source_type: 'uploaded_docx', body_template: 'Dear {{client}}, re [Property]', placeholder_map: { '<<Old>>': { field_key: 'firm_name', fallback: '', format: 'plain' } } })
    const saved = { ...template, title: 'Saved' }
    const save = vi.fn(async () => saved)
    const onSaved = vi.fn()
    const fields = [{ key: 'client_name', label: 'Client name', group: 'Client' }, { key: 'property_address', label: 'Property', group: 'Property' }]
    act(() => root.render(<TemplateMapper template={template} availableFields={fields} savePlaceholderMap={save} onSaved={onSaved} />))
    expect(text()).toContain('Template mapper — Title u')
    expect([...host.querySelectorAll('label')].map((l) => l.textContent)).toEqual(['{{client}}', '[Property]'])
    expect(host.querySelector('option[value="client_name"]')?.textContent).toBe('Client name (Client)')
    const select = host.querySelector('select')!
    act(() => {
      const setValue = Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value')!.set!
      setValue.call(select, 'client_name')
      select.dispatchEvent(new Event('change', { bubbles: true }))
    })
    await act(async () => button('Save mapping').click())
    expect(save).toHaveBeenCalledWith('u', {
      '<<Old>>': { field_key: 'firm_name', fallback: '', format: 'plain' },
      '{{client}}': { field_key: 'client_name', fallback: '', format: 'plain' },
    })
    expect(onSaved).toHaveBeenCalledWith(saved)
    expect(toast.success).toHaveBeenCalledWith('Placeholder map saved')
  })

  // A fallback or format kept from the old field could misprint the new one.
  it('a token mapped again takes the new field plainly, its old fallback and format dropped', async () => {
    const template = tpl('u', { source_type: 'uploaded_docx', body_template: 'Dear {{client}}', placeholder_map: { '{{client}}': { field_key: 'firm_name', fallback: 'the client', format: 'upper' } } })
    const save = vi.fn(async () => template)
    const fields = [{ key: 'firm_name', label: 'Firm name', group: 'Firm' }, { key: 'client_name', label: 'Client name', group: 'Client' }]
    act(() => root.render(<TemplateMapper template={template} availableFields={fields} savePlaceholderMap={save} onSaved={vi.fn()} />))
    const select = host.querySelector('select')!
    expect(select.value).toBe('firm_name')
    act(() => {
      Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value')!.set!.call(select, 'client_name')
      select.dispatchEvent(new Event('change', { bubbles: true }))
    })
    await act(async () => button('Save mapping').click())
    expect(save).toHaveBeenCalledWith('u', { '{{client}}': { field_key: 'client_name', fallback: '', format: 'plain' } })
  })

  // A box whose field is not among those offered would otherwise show the
  // first field offered, as though the token were mapped to it.
  it.each([
    ['a stored mapping to a field this list lacks', { '[Property]': { field_key: 'property_address', fallback: '', format: 'plain' } }, null, 'property address (not listed here)'],
    ['a proposed field this list lacks', {}, 'property_address', 'property address (not listed here)'],
    ['a stored mapping to a field offered', { '[Property]': { field_key: 'client_name', fallback: '', format: 'plain' } }, 'property_address', 'Client name (Client)'],
    ['no field at all', {}, null, 'Map to field…'],
  ])('shows %s as what the token is mapped to, never another field', (_what, map, proposed, shown) => {
    const template = tpl('u', {
      source_type: 'uploaded_docx',
      detected_placeholders: [{ raw_token: '[Property]', normalised_key: 'property', mapped_field_key: proposed, confidence: proposed ? 90 : 40 }],
      placeholder_map: map,
    })
    const fields = [{ key: 'address_line1', label: 'address line1', group: 'Firm & branding' }, { key: 'client_name', label: 'Client name', group: 'Client' }]
    // The library's mapper and the case file's map card choose a field alike.
    for (const mapper of [
      <TemplateMapper template={template} availableFields={fields} savePlaceholderMap={vi.fn()} onSaved={vi.fn()} />,
      <PlaceholderMapCard template={template} fields={fields} onSave={vi.fn()} />,
    ]) {
      act(() => root.render(mapper))
      const select = host.querySelector('select')!
      expect(select.selectedOptions[0]?.textContent).toBe(shown)
      expect(select.querySelectorAll('option[value="client_name"]')).toHaveLength(1)
    }
  })
})

describe('ExportButtons', () => {
  const letter = { id: 'L1', title: 'Café — Sale No. 2.', output_docx_path: '/data/L1.docx', output_pdf_path: null }

  it('saves through the dialog under a safe name and names the file saved', async () => {
    dialog.saveDialog.mockResolvedValueOnce('/home/a/out.docx').mockResolvedValueOnce(null)
    const exportFile = vi.fn(async () => ({ path: '/home/a/out.docx' }))
    act(() => root.render(<ExportButtons document={letter} exportFile={exportFile} />))
    expect((button('Save as PDF') as HTMLButtonElement).disabled).toBe(true)
    await act(async () => button('Save as Word document').click())
    expect(dialog.saveDialog).toHaveBeenCalledWith({ defaultPath: 'Caf_Sale_No_2_.docx', filters: [{ name: 'DOCX', extensions: ['docx'] }], title: 'Save Word document' })
    expect(exportFile).toHaveBeenCalledWith('L1', 'docx', '/home/a/out.docx')
    expect(toast.success).toHaveBeenCalledWith('Saved to out.docx')
    await act(async () => button('Save as Word document').click())
    expect(exportFile).toHaveBeenCalledTimes(1)
  })

  it('in a plain browser, Save as, Open and Reveal each download the stored file; a refused one says why', async () => {
    shell.window = false
    for (const f of [dialog.saveDialog, toast.success, toast.error, opener.openerApi.openPath, opener.openerApi.revealItemInDir]) f.mockClear()
    const fetched: string[] = []
    const named: string[] = []
    vi.stubGlobal('fetch', vi.fn(async (url: string) => {
      fetched.push(url)
      return url.includes('missing')
        ? new Response(JSON.stringify('Not found: no such document'), { status: 404 })
        : new Response('PK bytes', { status: 200 })
    }))
    URL.createObjectURL = vi.fn(() => 'blob:x')
    URL.revokeObjectURL = vi.fn()
    const click = vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) { named.push(this.download) })
    try {
      const exportFile = vi.fn(async () => ({ path: '/x' }))
      act(() => root.render(<ExportButtons document={letter} exportFile={exportFile} />))
      for (const name of ['Save as Word document', 'Open Word document', 'Show Word document in folder']) await act(async () => button(name).click())
      expect(fetched).toEqual(Array(3).fill('/asset?path=%2Fdata%2FL1.docx'))
      expect(toast.error).not.toHaveBeenCalled()
      expect(named).toEqual(Array(3).fill('Caf_Sale_No_2_.docx'))
      expect(toast.success).toHaveBeenCalledWith('Downloading Caf_Sale_No_2_.docx')
      expect(dialog.saveDialog).not.toHaveBeenCalled()
      expect(exportFile).not.toHaveBeenCalled()
      expect(opener.openerApi.openPath).not.toHaveBeenCalled()
      expect(opener.openerApi.revealItemInDir).not.toHaveBeenCalled()

      act(() => root.render(<ExportButtons document={{ ...letter, output_docx_path: '/data/missing.docx' }} exportFile={exportFile} />))
      await act(async () => button('Open Word document').click())
      expect(toast.error).toHaveBeenCalledWith('Not found: no such document: missing.docx')
      expect(named).toHaveLength(3)
    } finally {
      click.mockRestore()
      vi.unstubAllGlobals()
      shell.window = true
    }
  })

  it("names an untitled file by the tool's own noun", async () => {
    const exportFile = vi.fn(async () => ({ path: '/x' }))
    for (const [noun, name] of [[undefined, 'letter.pdf'], ['document', 'document.pdf'], ['declaration', 'declaration.pdf']] as const) {
      dialog.saveDialog.mockReset().mockResolvedValue(null)
      act(() => root.render(<ExportButtons document={{ ...letter, title: '', output_pdf_path: '/data/L1.pdf' }} exportFile={exportFile} noun={noun} compact />))
      await act(async () => button('PDF').click())
      expect(dialog.saveDialog).toHaveBeenCalledWith(expect.objectContaining({ defaultPath: name }))
    }
  })

  it.each([[willDrafter], [familyLaw]])("the drafting tools' buttons name an untitled file a document (%#)", async (tool) => {
    dialog.saveDialog.mockReset().mockResolvedValue(null)
    const untitled = { ...letter, title: '', output_pdf_path: '/data/L1.pdf' } as unknown as GeneratedDocument
    act(() => root.render(<DraftToolProvider tool={tool}><DocumentExportButtons document={untitled} compact /></DraftToolProvider>))
    await act(async () => button('PDF').click())
    expect(dialog.saveDialog).toHaveBeenCalledWith(expect.objectContaining({ defaultPath: 'document.pdf' }))
  })

  // The letters and the drafting tools show the back end's words; the
  // declarations and leasehold tools say "Export failed" alone.
  const refused = 'No pdf file saved for this letter. Generate it first.'
  const withPdf = { ...letter, output_pdf_path: '/data/L1.pdf' }
  it.each([
    ['the letters', refused, (exportFile: () => Promise<{ path: string }>) => <ExportButtons document={withPdf} exportFile={exportFile} compact />, [refused]],
    ['the leasehold tool', refused, () => <LeaseholdExportButtons document={withPdf as unknown as LeaseholdDocument} compact />, ['Export failed']],
    ['the declarations tool', refused, () => <DeclarationExports declaration={withPdf as unknown as GeneratedDeclaration} compact />, ['Export failed']],
    ['the leasehold tool, no office suite', 'LibreOffice not found', () => <LeaseholdExportButtons document={withPdf as unknown as LeaseholdDocument} compact />,
      ['LibreOffice not found', expect.objectContaining({ description: OFFICE_SUITE_HINT })]],
  ] as const)('a failed save in %s is told in its words', async (_tool, said, render, shown) => {
    dialog.saveDialog.mockReset().mockResolvedValue('/home/a/x.pdf')
    toast.error.mockClear()
    // The letters' buttons are handed their export; the tools' own go through the command bridge.
    const exportFile = vi.fn(async () => {
      throw said
    })
    vi.mocked(bridgeCore.invoke).mockReset().mockImplementation(exportFile)
    act(() => root.render(render(exportFile)))
    await act(async () => button('PDF').click())
    expect(exportFile).toHaveBeenCalledTimes(1)
    expect(toast.error).toHaveBeenCalledWith(...shown)
  })

  // A refused open or reveal (the opener's words arrive as a plain string):
  // the letters' buttons say their own words alone, the drafting tools' say
  // the opener's words alone, the shared default puts the reason beneath; an
  // error raised in the page says its own message.
  const opened = (open: 'openPath' | 'revealItemInDir') => opener.openerApi[open]
  it.each([
    ['the letters, Open', () => <LetterExportActions letter={letter as unknown as GeneratedLetter} />, 'Open Word document', 'openPath', 'No application for .docx', ['Could not open file']],
    ['the letters, the folder', () => <LetterExportActions letter={letter as unknown as GeneratedLetter} />, 'Show Word document in folder', 'revealItemInDir', 'No file manager', ['Could not open folder']],
    ['the letters, failing in the page', () => <LetterExportActions letter={letter as unknown as GeneratedLetter} />, 'Open Word document', 'openPath', new Error('The bridge is not ready'), ['The bridge is not ready']],
    ['the will drafter, Open', () => <DraftToolProvider tool={willDrafter}><DocumentExportButtons document={letter as unknown as GeneratedDocument} /></DraftToolProvider>, 'Open Word document', 'openPath', 'No application for .docx', ['No application for .docx']],
    ['the separation tool, the folder', () => <DraftToolProvider tool={familyLaw}><DocumentExportButtons document={letter as unknown as GeneratedDocument} /></DraftToolProvider>, 'Show Word document in folder', 'revealItemInDir', 'No file manager', ['No file manager']],
    ['the shared default', () => <ExportButtons document={letter} exportFile={vi.fn()} />, 'Open Word document', 'openPath', 'No application for .docx', ['Could not open file', { description: 'No application for .docx' }]],
  ] as const)('a refused open in %s is told in its words', async (_case, render, label, open, failure, shown) => {
    toast.error.mockClear()
    opened(open).mockReset().mockRejectedValueOnce(failure)
    try {
      act(() => root.render(render()))
      await act(async () => button(label).click())
      expect(opened(open)).toHaveBeenCalledWith('/data/L1.docx')
      expect(toast.error.mock.calls).toEqual([shown])
    } finally {
      // The later cases count the opener's calls from none.
      opened(open).mockReset()
    }
  })

  it('shows an export failure and a missing file', async () => {
    dialog.saveDialog.mockResolvedValue('/home/a/x.pdf')
    const exportFile = vi.fn(async () => {
      throw 'No pdf file saved for this letter. Generate it first.'
    })
    act(() => root.render(<ExportButtons document={{ ...letter, title: '', output_pdf_path: '/data/L1.pdf', output_docx_path: null }} exportFile={exportFile} compact />))
    expect(host.textContent).not.toContain('Open Word')
    await act(async () => button('PDF').click())
    expect(dialog.saveDialog).toHaveBeenCalledWith(expect.objectContaining({ defaultPath: 'letter.pdf', title: 'Save PDF' }))
    expect(toast.error).toHaveBeenCalledWith('No pdf file saved for this letter. Generate it first.')
    act(() => root.render(<ExportButtons document={{ ...letter, output_docx_path: null }} exportFile={exportFile} />))
    // Without its file, a tile's Open and folder buttons cannot be pressed.
    for (const name of ['Open PDF', 'Show PDF in folder', 'Open Word document', 'Show Word document in folder']) expect(button(name).disabled).toBe(true)
    await act(async () => button('Open PDF').click())
    expect(opener.openerApi.openPath).not.toHaveBeenCalled()
    expect(opener.openerApi.revealItemInDir).not.toHaveBeenCalled()
  })
})
