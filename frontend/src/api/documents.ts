// The matter document room: uploads, versions and the preview address.
import { bridgeCore } from './bridge'
import { command } from './command'
import type { MatterFile } from './matters'

export interface UploadMatterFileInput {
  matter_id: string
  source_path: string
  profile_id?: string | null
  version_group_id?: string | null
  category?: string | null
}

const commands = {
  upload: command('upload_matter_file', ['input']),
  versions: command('list_matter_file_versions', ['fileId']),
}

export function uploadMatterFile(input: UploadMatterFileInput): Promise<MatterFile> {
  return commands.upload({ input })
}

export function listMatterFileVersions(fileId: string): Promise<MatterFile[]> {
  return commands.versions({ fileId })
}

/** The address the page can load a stored file from (images, the PDF frame). */
export function fileSrc(path: string): string {
  return bridgeCore.convertFileSrc(path)
}
