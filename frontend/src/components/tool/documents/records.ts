// The answers of the template tools' document commands that every tool reads
// alike, as the back end keeps one store for them: a merged preview, the
// files an export wrote and the archive search's filter. Each is the back
// end's generated type.
import type * as records from '../../../api/generated/records'
import type { CommandInput } from '../../../api/recordInput'

/** A preview: the page, the merged text and the tokens nothing filled. */
export type MergedPreview = records.PreviewResult

/** The main file an export wrote, and every file it wrote. */
export type ExportResult = records.ExportResult

/** The archive search's filter; `{}` for none (one shape for every tool's, as the generator names it). */
export type ArchiveFilter = CommandInput<records.DeclarationsArchiveFilter>

/** Who searches an archive: the signed-in profile (none signed in: null) and whether it is the master. */
export interface ArchiveViewer {
  profileId: string | null
  isMaster: boolean
}
