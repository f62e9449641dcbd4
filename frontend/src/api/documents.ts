// The matter document room: uploads, versions and the preview address.
import { bridgeCore } from './bridge'
import type { MatterFile } from './matters'

export interface UploadMatterFileInput {
  matter_id: string
  source_path: string
  profile_id?: string | null
  version_group_id?: string | null
  category?: string | null
}

export function uploadMatterFile(input: UploadMatterFileInput): Promise<MatterFile> {
  return bridgeCore.invoke<MatterFile>('upload_matter_file', { input })
}

export function listMatterFileVersions(fileId: string): Promise<MatterFile[]> {
  return bridgeCore.invoke<MatterFile[]>('list_matter_file_versions', { fileId })
}

/** The address the page can load a stored file from (images, the PDF frame). */
export function fileSrc(path: string): string {
  return bridgeCore.convertFileSrc(path)
}
