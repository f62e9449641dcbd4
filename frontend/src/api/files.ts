// Picking and reading local files through the back end.
import { bridgeCore } from './bridge'

export interface PickedFile {
  path: string
  name: string
}

/** `extensions` are given without dots ("zip", "docx"). */
export function pickFile(extensions: string[]): Promise<PickedFile | null> {
  return bridgeCore.invoke<PickedFile | null>('pick_file', { filters: extensions })
}

export function pickFolder(): Promise<string | null> {
  return bridgeCore.invoke<string | null>('pick_folder')
}

export function readFileAsDataUrl(path: string): Promise<string> {
  return bridgeCore.invoke<string>('read_file_as_data_url', { path })
}
