// What the page sends for a file chosen in a plain browser. It lives apart
// from the wrappers so the matter and document wrappers both use it without
// importing one another.
import type * as records from './generated/records'

/** A file chosen in a plain browser: its bytes travel with the call. */
export type UploadedFileContent = records.UploadedFileContent
