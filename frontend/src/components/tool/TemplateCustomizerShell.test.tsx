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
import { dataUrlBase64, fileBaseName, type ToolTemplate } from './toolPage'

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

  it('uploads a DOCX through the picker when the hub is not used, and reports a failure', async () => {
    files.chooseFile.mockResolvedValue({ path: '/home/a/Firm letter.docx', name: 'Firm letter.docx', dataUrl: async () => 'data:application/vnd;base64,UEsDBA==' })
    const a = actions({ replaceDocx: vi.fn(async () => { throw 'Validation error: not a Word file' }) })
    act(() => root.render(<MemoryRouter><TemplateCustomizerShell template={builtIn} fields={fields} onUpdated={vi.fn()} actions={a} uploadViaHub={false} /></MemoryRouter>))
    expect(text()).not.toContain('Restore default')
    await act(async () => button('Use my DOCX template').click())
    expect((a as { replaceDocx: ReturnType<typeof vi.fn> }).replaceDocx).toHaveBeenCalledWith('Firm letter.docx', 'UEsDBA==')
    expect(toast.error).toHaveBeenCalledWith('Upload failed', { description: 'not a Word file' })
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
