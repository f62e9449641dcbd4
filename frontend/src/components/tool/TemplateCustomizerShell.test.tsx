import { act } from 'react'
import type { Root } from 'react-dom/client'
import { MemoryRouter } from 'react-router-dom'
import { describe, expect, it, vi } from 'vitest'
import { mountEachTest } from '../../lib/testRoot'

const files = vi.hoisted(() => ({ chooseFile: vi.fn() }))
const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn() }))
vi.mock('../../lib/fileChooser', async (original) => ({ ...(await original<object>()), ...files }))
vi.mock('sonner', () => ({ toast }))
import TemplateCustomizerShell from './TemplateCustomizerShell'
import { FirmTemplateHubLink } from './FirmTemplateHubLink'
import { PlaceholderMapCard } from './PlaceholderMapCard'
import { dataUrlBase64, fileBaseName, type ToolTemplate } from './toolPage'
import { willDrafter } from '../../tools/will-drafter/tool'
import { familyLaw } from '../../tools/family-law-separation/tool'

;(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true

const builtIn: ToolTemplate = { id: 't1', title: 'Letter to vendor', body_template: 'Dear {{vendor_name}}, re [property_address]', source_type: 'builtin', file_path: null, is_customised: false, customisation_status: null, detected_placeholders: [], placeholder_map: {} }
const fields = [{ key: 'vendor_name', label: 'Vendor', group: 'Parties' }, { key: 'property_address', label: 'Property', group: 'Property' }]

let root: Root
let host: HTMLDivElement
mountEachTest((r, h) => {
  root = r
  host = h
})

function actions(over: Partial<Record<string, unknown>> = {}) {
  return { replaceDocx: vi.fn(), saveBody: vi.fn(async (b: string) => ({ ...builtIn, body_template: b, is_customised: true })), restoreDefault: vi.fn(async () => builtIn), savePlaceholderMap: vi.fn(), ...over } as never
}
const text = () => host.textContent ?? ''
const button = (label: string) => [...host.querySelectorAll('button')].find((b) => b.textContent?.includes(label))!

describe('TemplateCustomizerShell', () => {
  it('edits a built-in text and hands the stored template back', async () => {
    const onUpdated = vi.fn()
    const a = actions()
    act(() => root.render(<MemoryRouter><TemplateCustomizerShell template={builtIn} fields={fields} onUpdated={onUpdated} actions={a} matterId="m1" /></MemoryRouter>))
    expect(text()).toContain('Built-in default')
    expect(text()).toContain('Firm templates live in the Document Hub')
    expect(host.querySelector('a')?.getAttribute('href')).toBe('/matters/m1?tab=documents&documentsTab=templates')
    const area = host.querySelector('textarea')!
    expect(area.value).toBe(builtIn.body_template)
    await act(async () => button('Save text').click())
    expect((a as { saveBody: ReturnType<typeof vi.fn> }).saveBody).toHaveBeenCalledWith(builtIn.body_template)
    expect(onUpdated).toHaveBeenCalledWith(expect.objectContaining({ is_customised: true }))
    expect(toast.success).toHaveBeenCalledWith('Template text saved')
  })

  // The badge is filled for a template the firm changed or replaced, muted otherwise.
  it.each<[string, string, string, Partial<ToolTemplate>]>([
    ['an untouched built-in text', 'Built-in default', 'bg-secondary', {}],
    ['a firm text not marked customised', 'Custom text', 'bg-secondary', { customisation_status: 'firm_text' }],
    ['an edited text', 'Custom text', 'bg-primary', { is_customised: true }],
    ['a firm Word file', 'Firm DOCX template', 'bg-primary', { source_type: 'uploaded_docx' }],
  ])('%s is badged "%s", %s', (_case, label, fill, over) => {
    act(() => root.render(<MemoryRouter><TemplateCustomizerShell template={{ ...builtIn, ...over }} fields={fields} onUpdated={vi.fn()} actions={actions()} categoryLabel="Letters" /></MemoryRouter>))
    const badges = [...host.querySelectorAll('[data-slot="badge"], span, div')].filter((e) => e.children.length === 0 && (e.textContent === label || e.textContent === 'Letters'))
    expect(badges.map((b) => b.textContent)).toEqual(['Letters', label])
    expect(badges[1].className).toContain(fill)
    expect(badges[0].className).not.toContain('bg-')
  })

  it('uploads a DOCX through the picker when the hub is not used, and reports a failure', async () => {
    files.chooseFile.mockResolvedValue({ path: '/home/a/Firm letter.docx', name: 'Firm letter.docx', dataUrl: async () => 'data:application/vnd;base64,UEsDBA==' })
    const a = actions({ replaceDocx: vi.fn(async () => { throw 'Validation error: not a Word file' }) })
    act(() => root.render(<MemoryRouter><TemplateCustomizerShell template={builtIn} fields={fields} onUpdated={vi.fn()} actions={a} uploadViaHub={false} /></MemoryRouter>))
    expect(text()).not.toContain('Restore default')
    await act(async () => button('Use my DOCX template').click())
    expect((a as { replaceDocx: ReturnType<typeof vi.fn> }).replaceDocx).toHaveBeenCalledWith('Firm letter.docx', 'UEsDBA==')
    expect(toast.error).toHaveBeenCalledWith('Upload failed', { description: 'not a Word file' })
  })

  it('restores the default over an edited text, shows its text, and says a failed restore', async () => {
    const edited = { ...builtIn, body_template: 'Our own letter', is_customised: true, customisation_status: 'firm_text' }
    const onUpdated = vi.fn()
    const restoreDefault = vi.fn(async () => builtIn)
    files.chooseFile.mockResolvedValue(null)
    const a = actions({ restoreDefault })
    act(() => root.render(<MemoryRouter><TemplateCustomizerShell template={edited} fields={fields} onUpdated={onUpdated} actions={a} uploadViaHub={false} /></MemoryRouter>))
    expect(text()).toContain('Custom text')
    // A picker closed without a file sends nothing.
    await act(async () => button('Use my DOCX template').click())
    expect((a as { replaceDocx: ReturnType<typeof vi.fn> }).replaceDocx).not.toHaveBeenCalled()
    await act(async () => button('Restore default').click())
    expect(onUpdated).toHaveBeenCalledWith(builtIn)
    expect(host.querySelector('textarea')!.value).toBe(builtIn.body_template)
    expect(toast.success).toHaveBeenCalledWith('Restored built-in default')
    restoreDefault.mockImplementationOnce(async () => { throw 'Database error: locked' })
    await act(async () => button('Restore default').click())
    expect(toast.error).toHaveBeenCalledWith('Restore failed', expect.anything())
  })

  it('shows the mapping card for a firm DOCX, with tokens found in the body', () => {
    const docx = { ...builtIn, source_type: 'uploaded_docx', file_path: 'C:\\firm\\letter.docx', is_customised: true }
    act(() => root.render(<MemoryRouter><TemplateCustomizerShell template={docx} fields={fields} onUpdated={vi.fn()} actions={actions()} /></MemoryRouter>))
    expect(text()).toContain('Firm DOCX template')
    expect(text()).toContain('Firm file on disk: letter.docx')
    expect(text()).toContain('Map placeholders — Letter to vendor')
    expect([...host.querySelectorAll('label')].map((l) => l.textContent)).toEqual(expect.arrayContaining(['{{vendor_name}}', '[property_address]']))
    expect(host.querySelector('textarea')).toBeNull()
  })

  it('says a failed text save and keeps the text being edited', async () => {
    const onUpdated = vi.fn()
    act(() => root.render(<MemoryRouter><TemplateCustomizerShell template={builtIn} fields={fields} onUpdated={onUpdated} actions={actions({ saveBody: vi.fn(async () => { throw 'Database error: locked' }) })} /></MemoryRouter>))
    const area = host.querySelector('textarea')!
    act(() => {
      Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value')!.set!.call(area, 'Our own words')
      area.dispatchEvent(new Event('input', { bubbles: true }))
    })
    await act(async () => button('Save text').click())
    expect(toast.error).toHaveBeenLastCalledWith('Save failed', expect.anything())
    expect(onUpdated).not.toHaveBeenCalled()
    expect(host.querySelector('textarea')!.value).toBe('Our own words')
    expect(button('Save text').disabled).toBe(false)
  })

  // A choice starts the token's entry afresh; the other tokens' entries go back as stored.
  it('stores a firm file\'s mapping through the tool, hands the answer back, and says a failed save', async () => {
    const kept = { field_key: 'property_address', fallback: 'the property', format: 'upper' }
    const docx = { ...builtIn, source_type: 'uploaded_docx', file_path: '/firm/letter.docx', is_customised: true, placeholder_map: { '[property_address]': kept } }
    const stored = { ...docx, placeholder_map: { '[property_address]': kept, '{{vendor_name}}': { field_key: 'vendor_name', fallback: '', format: 'plain' } } }
    const savePlaceholderMap = vi.fn(async () => stored)
    const onUpdated = vi.fn()
    act(() => root.render(<MemoryRouter><TemplateCustomizerShell template={docx} fields={fields} onUpdated={onUpdated} actions={actions({ savePlaceholderMap })} /></MemoryRouter>))
    const select = host.querySelector<HTMLSelectElement>(`#${[...host.querySelectorAll('label')].find((l) => l.textContent === '{{vendor_name}}')!.getAttribute('for')}`)!
    act(() => {
      Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value')!.set!.call(select, 'vendor_name')
      select.dispatchEvent(new Event('change', { bubbles: true }))
    })
    await act(async () => button('Save mapping').click())
    expect(savePlaceholderMap).toHaveBeenCalledWith(stored.placeholder_map)
    expect(onUpdated).toHaveBeenCalledWith(stored)
    expect(toast.success).toHaveBeenLastCalledWith('Placeholder map saved')
    savePlaceholderMap.mockImplementationOnce(async () => { throw 'Database error: locked' })
    await act(async () => button('Save mapping').click())
    expect(toast.error).toHaveBeenLastCalledWith('Save failed', expect.anything())
    expect(onUpdated).toHaveBeenCalledTimes(1)
    expect(button('Save mapping').disabled).toBe(false)
  })
})

// On a case's templates tab the drafting tools say a refused save in the back
// end's words alone, "Save failed" only when there are none; a card given no
// words of its own says "Save failed" with the reason beneath.
describe('A refused save on the customiser card', () => {
  const refusal = 'Database error: database is locked'
  const docx = { ...builtIn, source_type: 'uploaded_docx', file_path: '/firm/letter.docx', is_customised: true }
  it.each([
    ['the will drafter, its text', willDrafter.templateWords, builtIn, 'Save text', refusal, [refusal]],
    ['the will drafter, its mapping, no reason', willDrafter.templateWords, docx, 'Save mapping', '', ['Save failed']],
    ['the separation tool, its text, no reason', familyLaw.templateWords, builtIn, 'Save text', '', ['Save failed']],
    ['the separation tool, its mapping', familyLaw.templateWords, docx, 'Save mapping', refusal, [refusal]],
    ['a card without words, its mapping', undefined, docx, 'Save mapping', refusal, ['Save failed', { description: refusal }]],
  ] as const)('in %s', async (_case, words, template, label, reason, shown) => {
    toast.error.mockClear()
    const save = vi.fn(async () => {
      throw reason
    })
    act(() => root.render(<MemoryRouter><TemplateCustomizerShell template={template} fields={fields} onUpdated={vi.fn()} words={words} actions={actions({ saveBody: save, savePlaceholderMap: save })} /></MemoryRouter>))
    await act(async () => button(label).click())
    expect(save).toHaveBeenCalledTimes(1)
    expect(toast.error.mock.calls).toEqual([shown])
  })
})

describe('PlaceholderMapCard', () => {
  const firm = (over: Partial<ToolTemplate>): ToolTemplate => ({ ...builtIn, source_type: 'uploaded_docx', is_customised: true, ...over })
  const detected = (raw: string, mapped: string | null) => ({ raw_token: raw, normalised_key: raw, mapped_field_key: mapped, confidence: 90 })
  const rows = () => [...host.querySelectorAll('label')].map((l) => `${l.textContent}=${(host.querySelector(`#${l.getAttribute('for')}`) as HTMLSelectElement).value}`)

  it.each<[string, Partial<ToolTemplate>, string[] | null]>([
    ['a Word file with no detected placeholders and no tokens in its body', { detected_placeholders: [], body_template: 'Dear Sir, re the sale' }, null],
    ['a Word file whose placeholders were detected (the body is not searched)', { detected_placeholders: [detected('«Vendor»', 'vendor_name')], body_template: 'Dear {{client}}' }, ['«Vendor»=vendor_name']],
    ['a Word file with none detected: the body\'s tokens, in order, unmapped', { detected_placeholders: null, body_template: 'Re [property_address] for {{vendor_name}}', placeholder_map: {} }, ['[property_address]=', '{{vendor_name}}=']],
    ['a stored mapping over the detected one', { detected_placeholders: [detected('«Vendor»', 'vendor_name')], placeholder_map: { '«Vendor»': { field_key: 'property_address', fallback: '', format: 'plain' } } }, ['«Vendor»=property_address']],
  ])('%s', (_case, over, shown) => {
    act(() => root.render(<PlaceholderMapCard template={firm(over)} fields={fields} onSave={vi.fn()} />))
    if (shown === null) expect(host.textContent).toBe('')
    else expect(rows()).toEqual(shown)
  })

  it('shows the stored mapping of a template chosen while a choice on another is unsaved', () => {
    const a = firm({ id: 'a', body_template: '{{who}}', placeholder_map: { '{{who}}': { field_key: 'vendor_name', fallback: '', format: 'plain' } } })
    const b = firm({ id: 'b', body_template: '{{who}}', placeholder_map: {} })
    act(() => root.render(<PlaceholderMapCard template={a} fields={fields} onSave={vi.fn()} />))
    const select = host.querySelector('select')!
    act(() => {
      Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value')!.set!.call(select, 'property_address')
      select.dispatchEvent(new Event('change', { bubbles: true }))
    })
    expect(rows()).toEqual(['{{who}}=property_address'])
    act(() => root.render(<PlaceholderMapCard template={b} fields={fields} onSave={vi.fn()} />))
    expect(rows()).toEqual(['{{who}}='])
    act(() => root.render(<PlaceholderMapCard template={a} fields={fields} onSave={vi.fn()} />))
    expect(rows()).toEqual(['{{who}}=vendor_name'])
  })
})

describe('FirmTemplateHubLink', () => {
  it.each([
    ['m1', 'Upload DOCX, map placeholders, and generate Word/PDF — Case Hub → Documents → Templates.', 'Manage in Document Hub', '/matters/m1?tab=documents&documentsTab=templates'],
    [undefined, 'Open a client file first, then Case Hub → Documents → Templates to upload and map firm DOCX.', 'Open Clients', '/matters'],
  ])('for the matter %s says where firm templates are kept and links there', (matterId, words, link, href) => {
    act(() => root.render(<MemoryRouter><FirmTemplateHubLink matterId={matterId} /></MemoryRouter>))
    const box = host.querySelector('[data-testid="firm-template-hub-link"]')!
    expect([...box.querySelectorAll('p')].map((p) => p.textContent)).toEqual(['Firm templates live in the Document Hub', words])
    const a = box.querySelector('a')!
    expect([a.textContent, a.getAttribute('href')]).toEqual([link, href])
  })
})

describe('template helpers', () => {
  it('takes the last path component and the Base64 part of a data URL', () => {
    expect(fileBaseName('C:\\a\\b.docx')).toBe('b.docx')
    expect(fileBaseName('/x/y/z.docx')).toBe('z.docx')
    expect(fileBaseName(null)).toBe('')
    expect(dataUrlBase64('data:x;base64,QUJD')).toBe('QUJD')
    expect(dataUrlBase64('no comma')).toBe('')
  })
})
