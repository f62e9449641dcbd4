// Choosing files and folders the same way in the desktop window and in a
// plain browser (`tollbrae --serve`). The window's native dialogs answer with
// real paths on this machine. A plain browser cannot: a file comes from the
// browser's own file input and its bytes travel with the command that needs
// them, and a folder (or a file to save to) is typed.
import { isInsideShell } from '../api/bridge'
import { openDialog, saveDialog, type DialogOptions } from '../api/dialog'
import type { UploadedFileContent } from '../api/documents'
import { pickFile, pickFolder, readFileAsDataUrl } from '../api/files'
import { getDefaultExportsPath } from '../api/settings'
import { askForPath } from './pathPrompt'
import { joinPath, pathWords } from './platformWords'

export interface ChosenFile {
  /** The file's own name ("Survey.pdf"). */
  name: string
  /** Its full path on this machine; null when it was chosen in a plain browser. */
  path: string | null
  /** The whole file as a data URL ("data:<type>;base64,<bytes>"). */
  dataUrl(): Promise<string>
}

/** The Base64 part of a data URL: everything after the first comma, else nothing. */
export function dataUrlBase64(dataUrl: string): string {
  const i = dataUrl.indexOf(',')
  return i < 0 ? '' : dataUrl.slice(i + 1)
}

/**
 * What a command that takes a file needs besides its path: nothing for a file
 * the window picked (the back end reads the path), the bytes for a file chosen
 * in a plain browser, which has no path on this machine.
 */
export async function sentBytes(file: ChosenFile): Promise<UploadedFileContent | null> {
  return file.path ? null : { file_name: file.name, content_base64: dataUrlBase64(await file.dataUrl()) }
}

const extensionOf = (name: string) => (/\.([^./\\]+)$/.exec(name)?.[1] ?? '').toLowerCase()

/** Refuses a file the picker's filter would not have offered. */
export function checkExtension(name: string, extensions: readonly string[]): void {
  if (extensions.length === 0 || extensions.includes(extensionOf(name))) return
  const list = extensions.map((e) => `.${e}`)
  const text = list.length === 1 ? list[0] : `${list.slice(0, -1).join(', ')} or ${list[list.length - 1]}`
  throw `Choose a ${text} file.`
}

function readAsDataUrl(file: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader()
    reader.onload = () => resolve(String(reader.result))
    reader.onerror = () => reject(`The file could not be read: ${reader.error?.message ?? 'unknown error'}`)
    reader.readAsDataURL(file)
  })
}

// The browser's own file input, made for one choice. It must be opened from
// the click that asked for it, so nothing is awaited before it.
function browserFileInput(extensions: readonly string[]): Promise<File | null> {
  return new Promise((resolve) => {
    const input = document.createElement('input')
    input.type = 'file'
    if (extensions.length) input.accept = extensions.map((e) => `.${e}`).join(',')
    input.hidden = true
    let settled = false
    const finish = (file: File | null) => {
      if (settled) return
      settled = true
      input.remove()
      resolve(file)
    }
    input.addEventListener('change', () => finish(input.files?.[0] ?? null))
    input.addEventListener('cancel', () => finish(null))
    document.body.appendChild(input)
    input.click()
  })
}

/**
 * Asks for one file; `extensions` without dots ("docx"), none for any file.
 * Resolves null when the user cancels.
 */
export async function chooseFile(extensions: readonly string[] = []): Promise<ChosenFile | null> {
  if (isInsideShell()) {
    const picked = await pickFile([...extensions])
    if (!picked) return null
    checkExtension(picked.name, extensions)
    return { name: picked.name, path: picked.path, dataUrl: () => readFileAsDataUrl(picked.path) }
  }
  const file = await browserFileInput(extensions)
  if (!file) return null
  checkExtension(file.name, extensions)
  return { name: file.name, path: null, dataUrl: () => readAsDataUrl(file) }
}

/**
 * Asks for a folder; `current` is where a typed path starts, and `title` says
 * what the folder is for (the window's dialog carries it). Resolves null when
 * cancelled.
 */
export async function chooseFolder(current = '', title?: string): Promise<string | null> {
  if (isInsideShell()) return title ? openDialog({ directory: true, title }) : pickFolder()
  return askForPath({
    title: title ?? 'Choose a folder',
    description: `This browser cannot show the folders on this computer. Type the full path of the folder, for example ${pathWords.exampleFolder}.`,
    label: 'Folder path',
    initial: current,
    confirmLabel: 'Use this folder',
  })
}

/**
 * Asks where to save a file (the native save dialog's options). In a plain
 * browser the path is typed, starting in the export folder.
 */
export async function chooseSavePath(options: DialogOptions): Promise<string | null> {
  if (isInsideShell()) return saveDialog(options)
  const folder = await getDefaultExportsPath().catch(() => '')
  const name = options.defaultPath ?? ''
  return askForPath({
    title: options.title ?? 'Save file',
    description: 'This browser cannot show the folders on this computer. Type the full path of the file to write.',
    label: 'Save to',
    initial: folder && name && !/[/\\]/.test(name) ? joinPath(folder, name) : name,
    confirmLabel: 'Save',
  })
}

/**
 * Where to write a file the user takes away: in the window, the native save
 * dialog's answer; in a plain browser, which reaches no folder on this
 * computer, the export folder under `options.defaultPath`, with nothing typed
 * (the file then comes down as a download). Null when the user cancels.
 */
export async function exportSavePath(options: DialogOptions): Promise<string | null> {
  if (isInsideShell()) return saveDialog(options)
  return joinPath(await getDefaultExportsPath(), options.defaultPath ?? 'export')
}
