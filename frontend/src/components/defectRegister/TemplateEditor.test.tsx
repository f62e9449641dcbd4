// A register template in the shared customiser: restored to the shipped
// text, it reads as the shipped one again and offers no second restore.
import { act, createElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider, useQuery } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
vi.mock('sonner', () => ({ toast }))
import { RegisterTemplateEditor } from './TemplateEditor'
import { tdrKit } from '../../tools/title-defects-resolver/kit'
import type { RegisterTemplate } from './types'

const { screen } = screenEachTest()
const shipped = 'PARTNER REVIEW NOTE\nMatter: {{matter_reference}}'
const edited = { id: 't1', title: 'Partner review note', category: 'internal', source_type: 'builtin_text', body_template: 'Our own note', version_number: 2, file_path: null, placeholder_map: {}, detected_placeholders: [] } as unknown as RegisterTemplate
const firstSnapshot = { id: 'v1', template_id: 't1', version_number: 1, label: 'tollbrae_default', snapshot_json: JSON.stringify({ ...edited, body_template: shipped, version_number: 1 }), created_at: '2027-01-02T10:00:00Z' }

describe('a register template restored to its shipped text', () => {
  it('reads as the shipped text and offers no restore', async () => {
    vi.spyOn(tdrKit.api, 'listTemplateVersions').mockResolvedValue([firstSnapshot])
    const restore = vi.spyOn(tdrKit.api, 'restoreTemplateDefault').mockResolvedValue({ ...edited, body_template: shipped, version_number: 3 } as never)
    const listKey = ['tdr-templates', 'p1']
    const client = new QueryClient({ defaultOptions: { queries: { retry: false, staleTime: Infinity } } })
    // The tab's part: the chosen template is the list's, which the editor patches with each answer.
    function Editor() {
      const list = useQuery({ queryKey: listKey, queryFn: async () => [edited] })
      const template = list.data?.[0]
      return template ? createElement(RegisterTemplateEditor, { kit: tdrKit, template, listKey, fields: [], categoryLabel: 'Internal', matterId: 'm1', onUpdated: () => undefined, footer: null }) : null
    }
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, createElement(Editor)))))
    const restoreButton = () => [...document.querySelectorAll('button')].find((b) => b.textContent?.includes('Restore default'))
    await vi.waitFor(() => expect(document.body.textContent).toContain('Custom text'))
    await act(async () => restoreButton()!.click())
    await vi.waitFor(() => expect(restore).toHaveBeenCalled())
    await vi.waitFor(() => expect(document.body.textContent).toContain('Built-in default'))
    expect(document.body.textContent).not.toContain('Custom text')
    expect(restoreButton()).toBeUndefined()
  })
})
