// The selected document's preview while reads of its file are under way: it
// shows the file of the document selected now, whatever order the reads end in.
import { act, createElement } from 'react'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'
import type { BundleItem } from './api'

// One read per path, each ended by the test.
const reads = vi.hoisted(() => ({ pending: new Map<string, { resolve: (url: string) => void; reject: (e: unknown) => void }>() }))
vi.mock('../../api/files', () => ({
  readFileAsDataUrl: (path: string) => new Promise<string>((resolve, reject) => { reads.pending.set(path, { resolve, reject }) }),
}))
vi.mock('./PdfPages', () => ({ default: ({ dataUrl }: { dataUrl: string }) => createElement('p', { 'data-testid': 'pages' }, dataUrl) }))
import DocumentPreview from './DocumentPreview'

const { screen } = screenEachTest()

const item = (id: string, file_path: string | null): BundleItem => ({
  id, title: `Document ${id}`, source_type: 'upload', file_path, matter_file_id: null, exhibit_label: null, section_label: null,
  page_start: null, page_count: 1, redactions: [], include_in_index: true, searchable: false, notes: null,
})
const show = (it: BundleItem) => act(async () => screen.root.render(createElement(DocumentPreview, { item: it })))
const shown = () => document.querySelector('[data-testid="cb-preview"]')?.textContent ?? ''

describe('the document preview', () => {
  // A read of the document selected before that ends after the newer one
  // (or after a choice that needs no read) must not put its file under the
  // newer document's title.
  it.each<[string, string | null, (end: (path: string, url: string) => Promise<void>) => Promise<void>, string]>([
    ['a later selection whose read ends first', '/b.pdf', async (end) => { await end('/b.pdf', 'data:b'); await end('/a.pdf', 'data:a') }, 'data:b'],
    ['a later selection with no file', null, async (end) => { await end('/a.pdf', 'data:a') }, 'No file attached'],
    ['the older read failing last', '/b.pdf', async (end) => {
      await end('/b.pdf', 'data:b')
      await act(async () => reads.pending.get('/a.pdf')!.reject('gone'))
    }, 'data:b'],
  ])('shows the selected file after %s', async (_case, second, finish, expected) => {
    reads.pending.clear()
    await show(item('A', '/a.pdf'))
    expect(shown()).toContain('Loading preview…')
    await show(item('B', second))
    await finish(async (path, url) => act(async () => reads.pending.get(path)!.resolve(url)))
    expect(shown()).toContain('Document B')
    expect(shown()).toContain(expected)
    expect(shown()).not.toContain('data:a')
    expect(shown()).not.toContain('Failed to load preview')
  })
})
