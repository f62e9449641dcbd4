// The one export runner every tool's export buttons use: the toast names the
// files written (never their folder, which carries the matter's id), a plain
// browser downloads each of them, nothing is said of an export that wrote
// nothing, and one export running holds up no other.
import { act } from 'react'
import type { Root } from 'react-dom/client'
import { beforeEach, describe, expect, it, vi } from 'vitest'
import { mountEachTest } from '../../lib/testRoot'

const toasts = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn() }))
vi.mock('sonner', () => ({ toast: toasts }))
const handing = vi.hoisted(() => ({ browser: true, downloadFile: vi.fn() }))
vi.mock('../../lib/browserDownload', async (importOriginal) => ({
  ...(await importOriginal<object>()),
  downloadsThroughBrowser: () => handing.browser,
  downloadFile: handing.downloadFile,
}))
import { namedByToolWhenShared, useExportRunner, type ExportAnswer, type ExportRunnerOptions } from './toolActions'

;(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true

const on: { root?: Root } = {}
mountEachTest((root) => Object.assign(on, { root }))

const UUID = /[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}/i
const folder = '/home/aoife/Documents/Tollbrae/Exports/requisitions-on-title_Purchase_3f2b8c1e-9d4a-4b7e-8f10-2a6c5d9e7b31'

beforeEach(() => {
  toasts.success.mockReset()
  toasts.error.mockReset()
  handing.downloadFile.mockReset().mockResolvedValue(undefined)
  handing.browser = true
})

async function runOnce(answer: () => Promise<ExportAnswer>, done = 'Exported to ', fail = vi.fn(), options: ExportRunnerOptions = {}) {
  const got: { run?: ReturnType<typeof useExportRunner>['run'] } = {}
  function Probe() {
    got.run = useExportRunner(fail, options).run
    return null
  }
  await act(async () => on.root!.render(<Probe />))
  await act(async () => { await got.run!('one', answer, done) })
  return fail
}

describe('an export run', () => {
  it.each([
    ['one file', `${folder}/Cover_Letter.pdf`, 'Exported to Cover_Letter.pdf', [`${folder}/Cover_Letter.pdf`]],
    ['an answer with its path', { path: `${folder}/KB_0001_Purchase_requisitions_package.zip`, files: ['a.pdf'] }, 'Exported to KB_0001_Purchase_requisitions_package.zip', [`${folder}/KB_0001_Purchase_requisitions_package.zip`]],
    ['an answer that says what it made', { path: `${folder}/client_pack_KB_0001_Purchase.zip`, done: 'Client pack ready (3 items): ' }, 'Client pack ready (3 items): client_pack_KB_0001_Purchase.zip', [`${folder}/client_pack_KB_0001_Purchase.zip`]],
    ['a set of three', { path: `${folder}/Elm_forms.pdf`, others: [`${folder}/Elm_cover_letter.pdf`, `${folder}/Elm_checklist.pdf`] }, 'Exported to Elm_forms.pdf, Elm_cover_letter.pdf, Elm_checklist.pdf', [`${folder}/Elm_forms.pdf`, `${folder}/Elm_cover_letter.pdf`, `${folder}/Elm_checklist.pdf`]],
  ])('of %s names the files written and downloads each', async (_case, answer, said, downloaded) => {
    await runOnce(async () => answer)
    expect(toasts.success).toHaveBeenCalledWith(said)
    expect(String(toasts.success.mock.calls[0][0])).not.toMatch(UUID)
    expect(handing.downloadFile.mock.calls.map((c) => c[0])).toEqual(downloaded)
  })

  it.each([
    ['Requisitions', 'Chase_Letter.pdf', 'Requisitions_Chase_Letter.pdf'],
    ['Searches', 'Chase_Letter.docx', 'Searches_Chase_Letter.docx'],
    ['Requisitions', 'Cover_Letter.pdf', 'Cover_Letter.pdf'],
  ])('of the %s tool downloads %s, a name another tool writes too, under its tool\'s name', async (tool, name, downloaded) => {
    await runOnce(async () => `${folder}/${name}`, 'Exported to ', vi.fn(), { downloadName: namedByToolWhenShared(tool) })
    expect(toasts.success).toHaveBeenCalledWith(`Exported to ${name}`)
    expect(handing.downloadFile.mock.calls).toEqual([[`${folder}/${name}`, downloaded]])
  })

  it('in the window names the file and downloads nothing', async () => {
    handing.browser = false
    await runOnce(async () => `${folder}/Cover_Letter.pdf`)
    expect(toasts.success).toHaveBeenCalledWith('Exported to Cover_Letter.pdf')
    expect(handing.downloadFile).not.toHaveBeenCalled()
  })

  it('that wrote nothing (cancelled, or refused with its reasons shown) says nothing more', async () => {
    const fail = await runOnce(async () => null)
    expect(toasts.success).not.toHaveBeenCalled()
    expect(handing.downloadFile).not.toHaveBeenCalled()
    expect(fail).not.toHaveBeenCalled()
  })

  it('that fails goes to the screen\'s failure, with nothing downloaded', async () => {
    const fail = await runOnce(async () => { throw 'Validation error: Unknown export type: x' })
    expect(fail).toHaveBeenCalledWith('Validation error: Unknown export type: x')
    expect(toasts.success).not.toHaveBeenCalled()
    expect(handing.downloadFile).not.toHaveBeenCalled()
  })

  it('beside another keeps each busy until its own answer, and a second start of a running one does nothing', async () => {
    const got = {} as ReturnType<typeof useExportRunner>
    function Probe() {
      Object.assign(got, useExportRunner(vi.fn()))
      return null
    }
    await act(async () => on.root!.render(<Probe />))
    const answer: Record<string, (path: string) => void> = {}
    const held = (key: string) => () => new Promise<ExportAnswer>((resolve) => { answer[key] = resolve })
    const seen = () => [got.busy('pdf'), got.busy('zip'), got.anyBusy]
    let pdf: Promise<void> = Promise.resolve()
    let zip: Promise<void> = Promise.resolve()
    await act(async () => { pdf = got.run('pdf', held('pdf'), 'Exported to ') })
    await act(async () => { zip = got.run('zip', held('zip'), 'Exported package to ') })
    const again = vi.fn(async () => null)
    await act(async () => { await got.run('pdf', again, 'Exported to ') })
    expect(seen()).toEqual([true, true, true])
    await act(async () => { answer.pdf(`${folder}/Cover_Letter.pdf`); await pdf })
    expect(seen()).toEqual([false, true, true])
    await act(async () => { answer.zip(`${folder}/Package.zip`); await zip })
    expect(seen()).toEqual([false, false, false])
    expect(again).not.toHaveBeenCalled()
    expect(toasts.success.mock.calls.map((c) => c[0])).toEqual(['Exported to Cover_Letter.pdf', 'Exported package to Package.zip'])
  })

  it('whose download is refused says so after naming the file', async () => {
    handing.downloadFile.mockRejectedValue(new Error('Not found: no such document: Cover_Letter.pdf'))
    await runOnce(async () => `${folder}/Cover_Letter.pdf`)
    expect(toasts.success).toHaveBeenCalledWith('Exported to Cover_Letter.pdf')
    expect(toasts.error).toHaveBeenCalledWith('Download failed', { description: 'Not found: no such document: Cover_Letter.pdf' })
  })
})
