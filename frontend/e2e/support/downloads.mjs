// What a plain browser is handed by an export: the downloads a click brings
// down, beside the files the command it sent says it wrote, compared byte
// for byte and by name.
import { readFileSync } from 'node:fs'
import path from 'node:path'
import { waitFor } from './harness.mjs'

export const UUID = /[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}/i

/**
 * The files a command's answer names as written, main one first: the answer
 * itself when it is a path, else its `path` (or `file_path`, `zip_path`,
 * `pdf_path`) and the `also_written` beside it.
 */
export function writtenPaths(body) {
  if (typeof body === 'string') return [body]
  const main = body?.path ?? body?.file_path ?? body?.zip_path ?? body?.pdf_path
  if (typeof main !== 'string') throw new Error(`the answer names no written file: ${JSON.stringify(body)}`)
  return [main, ...(body.also_written ?? [])]
}

/**
 * Clicks and resolves with the files `command`'s answer names as written
 * (main one first), for a check that reads the files themselves: a toast
 * names only the file, not where it lies. An answer other than 200 fails
 * with its words.
 */
export async function writtenBy(page, command, click) {
  const answered = page.waitForResponse((r) => r.url().includes(`/invoke/${command}`))
  answered.catch(() => {}) // a click that sends nothing fails below, with the wait's own words
  await click()
  const response = await answered
  const body = await response.json().catch(() => null)
  if (response.status() !== 200) throw new Error(`${command} answered ${response.status()}: ${JSON.stringify(body)}`)
  return writtenPaths(body)
}

/**
 * Clicks, waits for `command`'s answer and for one download per file it
 * names; resolves with `written` (the paths) and `got` (each download's
 * suggested name and bytes, in the order they came). An answer other than
 * 200 fails with its words.
 */
export async function downloadsOf(page, command, click) {
  const downloads = []
  const onDownload = (d) => downloads.push(d)
  page.on('download', onDownload)
  try {
    const written = await writtenBy(page, command, click)
    await waitFor(async () => downloads.length >= written.length, () => `${written.length} downloads after ${command} (${downloads.length} came)`)
    const got = []
    for (const d of downloads) got.push({ name: d.suggestedFilename(), bytes: readFileSync(await d.path()) })
    return { written, got }
  } finally {
    page.off('download', onDownload)
  }
}

/**
 * Throws unless each download is the file written in its place: the same
 * name (or the name `downloadName` gives the written one, for a tool whose
 * file another tool writes too) and the same bytes; and unless no name holds
 * an id.
 */
export function sameAsWritten({ written, got }, what, downloadName = (name) => name) {
  if (got.length !== written.length) throw new Error(`${what}: ${got.length} downloads for ${written.length} files written`)
  written.forEach((file, i) => {
    const name = downloadName(path.basename(file))
    if (got[i].name !== name) throw new Error(`${what}: downloaded ${got[i].name}, wrote ${path.basename(file)}`)
    if (UUID.test(name)) throw new Error(`${what}: ${name} carries an id`)
    if (!got[i].bytes.equals(readFileSync(file))) throw new Error(`${what}: the download of ${name} (${got[i].bytes.length} bytes) is not the file written`)
  })
  return got.map((g) => g.name)
}
