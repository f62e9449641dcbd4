import { act, createElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'
import { blankDetail } from './model'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({ rotApi: { getSettings: vi.fn(), getPreview: vi.fn() } }))
vi.mock('sonner', () => ({ toast }))
vi.mock('./api', () => api)
vi.mock('../../components/common', async (original) => ({ ...(await original<object>()), LegalDisclaimer: () => null }))
vi.mock('./RotContext', async () => ({
  fixedToast: (await import('../../lib/failToast')).fixedToast,
  useRot: () => ({ matterId: 'm1', detail: blankDetail('m1', '2026-01-01T00:00:00Z'), evaluation: null }),
}))
import PreviewTab from './PreviewTab'

const { screen } = screenEachTest()

describe('requisitions preview tab', () => {
  // A preview the back end could not make is said so, never shown as if
  // there were simply nothing to preview.
  it('tells a preview that could not be made', async () => {
    api.rotApi.getPreview.mockRejectedValue('Matter not found: m1')
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(PreviewTab))))
    await vi.waitFor(() => expect(toast.error).toHaveBeenCalledWith('Failed to load preview'))
    expect(document.querySelector('iframe[title="Requisitions preview"]')).toBeNull()
    await vi.waitFor(() => expect(document.body.textContent).toContain('No preview available'))
  })
})
