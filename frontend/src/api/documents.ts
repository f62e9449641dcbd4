// The matter document room: uploads, versions and the preview address.
import { bridgeCore } from './bridge'
import { command } from './command'
import type { MatterFile } from './matters'
import type { UploadedFileContent } from './uploads'
import type * as records from './generated/records'
import type { CommandInput } from './recordInput'

export type UploadMatterFileInput = CommandInput<records.UploadMatterFileInput>

export type { UploadedFileContent } from './uploads'

const commands = {
  upload: command('upload_matter_file', ['input', 'content']),
  versions: command('list_matter_file_versions', ['fileId']),
}

/** Files a local file (by `source_path`), or the bytes in `content` when given. */
export function uploadMatterFile(input: UploadMatterFileInput, content: UploadedFileContent | null = null): Promise<MatterFile> {
  return commands.upload({ input, content })
}

export function listMatterFileVersions(fileId: string): Promise<MatterFile[]> {
  return commands.versions({ fileId })
}

/** The address the page can load a stored file from (images, the PDF frame). */
export function fileSrc(path: string): string {
  return bridgeCore.convertFileSrc(path)
}
