import { act, createElement, type ComponentType, type ReactNode } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn(), info: vi.fn() }))
const api = vi.hoisted(() => ({ aftApi: { listTemplates: vi.fn(), listAvailableFields: vi.fn(), previewDocument: vi.fn() } }))
vi.mock('sonner', () => ({ toast }))
vi.mock('./api', () => api)
vi.mock('../../providers/ProfileProvider', () => ({ useSession: () => ({ profileId: 'p1', isMaster: false }) }))
vi.mock('../../components/tool/templates/useDemoActive', () => ({ useDemoActive: () => false }))
// The customiser itself is the shared one, tested where it lives; here only
// its footer is drawn.
vi.mock('../../components/defectRegister/TemplateEditor', async (actual) => ({
  ...(await actual<object>()),
  RegisterTemplateEditor: ({ footer }: { footer: ReactNode }) => footer,
}))
import { GenerateTab, TemplatesTab } from './DocumentTabs'
import type { TabProps } from './tabs'

const { screen } = screenEachTest()
const template = { id: 't1', title: 'Client update on title', category: 'client_advice', source_type: 'builtin_text', version_number: 1, body_template: 'Dear {{client_name}}', usage_count: 0 }

async function openTab() {
  api.aftApi.listTemplates.mockResolvedValue([template])
  // Read from a fresh client with the app's own 30 s freshness, so a second
  // read on choosing a template is the tab's own doing.
  const client = new QueryClient({ defaultOptions: { queries: { retry: false, staleTime: 30_000 } } })
  await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client },
    createElement(TemplatesTab as unknown as ComponentType<TabProps>, { matterId: 'm1' } as unknown as TabProps)))))
  await vi.waitFor(() => expect(api.aftApi.listAvailableFields).toHaveBeenCalledTimes(1))
  const card = () => [...document.querySelectorAll('[data-testid="hub-template-card"]')].find((b) => b.textContent?.includes(template.title)) as HTMLButtonElement | undefined
  await vi.waitFor(() => expect(card()).toBeTruthy())
  return card()!
}

describe('the farm template library', () => {
  // The fields are read on opening the tab and again on each choice of a
  // template, however fresh the first read still is; a failed second read
  // is told.
  it.each<[string, () => Promise<unknown>, string[]]>([
    ['read', async () => [], []],
    ['unread', async () => Promise.reject('Database error: disk I/O error'), ['Failed to load fields']],
  ])('choosing a template reads the fields again (%s)', async (_name, second, told) => {
    api.aftApi.listAvailableFields.mockReset().mockResolvedValueOnce([]).mockImplementationOnce(second)
    toast.error.mockReset()
    const card = await openTab()
    await act(async () => card.click())
    await vi.waitFor(() => expect(api.aftApi.listAvailableFields).toHaveBeenCalledTimes(2))
    await vi.waitFor(() => expect(toast.error.mock.calls.map((c) => c[0])).toEqual(told))
  })

  // "Use in Generate" stands as a button under the customiser and opens the
  // generate tab on the chosen template.
  it('offers "Use in Generate" as a button to the generate tab', async () => {
    api.aftApi.listAvailableFields.mockReset().mockResolvedValue([])
    const card = await openTab()
    await act(async () => card.click())
    const use = await vi.waitFor(() => {
      const found = [...document.querySelectorAll('a')].find((a) => a.textContent === 'Use in Generate')
      if (!found) throw new Error('no "Use in Generate"')
      return found
    })
    expect(use.getAttribute('href')).toContain('template=t1')
    expect(use.className).toContain('border')
    expect(use.className).not.toContain('underline')
  })
})

describe('the farm generate tab', () => {
  const other = { ...template, id: 't2', title: 'Lender report on title', body_template: 'To the lender of {{matter_reference}}' }
  const cardOf = (title: string) =>
    [...document.querySelectorAll('[data-testid="hub-template-card"]')].find((b) => b.textContent?.includes(title)) as HTMLButtonElement | undefined

  // A template chosen puts its own body in the draft, whatever was typed over
  // the last one; a draft emptied is sent as none, so the stored body is previewed.
  it('a chosen template replaces the draft, and an emptied draft previews the stored body', async () => {
    api.aftApi.listTemplates.mockResolvedValue([template, other])
    api.aftApi.previewDocument.mockReset().mockResolvedValue({ html: '<p>x</p>', unresolved_placeholders: [] })
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client },
      createElement(GenerateTab as unknown as ComponentType<TabProps>, { matterId: 'm1', detail: { defects: [] } } as unknown as TabProps)))))
    await vi.waitFor(() => expect(cardOf(other.title)).toBeTruthy())
    const draft = () => document.getElementById('aft-gen-draft') as HTMLTextAreaElement
    const type = async (value: string) => act(async () => {
      Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value')!.set!.call(draft(), value)
      draft().dispatchEvent(new Event('input', { bubbles: true }))
    })
    await act(async () => cardOf(template.title)!.click())
    expect(draft().value).toBe(template.body_template)
    await type('Edited by hand')
    expect(draft().value).toBe('Edited by hand')
    await act(async () => cardOf(other.title)!.click())
    expect(draft().value).toBe(other.body_template)

    await type('')
    const preview = [...document.querySelectorAll('button')].find((b) => b.textContent === 'Preview')!
    await act(async () => preview.click())
    await vi.waitFor(() => expect(api.aftApi.previewDocument).toHaveBeenCalledWith('m1', 't2', null))
  })
})
