// The answers of the template tools' document commands, one shape for every
// tool as the back end keeps one store for them: a generated document, an
// archive hit, a merged preview and the files an export wrote. Each is the
// back end's generated type; a tool's own instance differs only in its
// category, which stays a parameter here so a tool keeps its own union.
import type * as records from '../../../api/generated/records'
import type { CommandInput } from '../../../api/recordInput'

// Every tool's instance of the shared generated-document record has one of
// these two shapes; the defect register's and the letters tool's stand for them.
type PlainGenerated = records.AftGeneratedDocument
type SignedGenerated = records.GeneratedLetter

/** A document a template tool generated, as its archive keeps it. */
export type GeneratedRecord<Category extends string = string> = Omit<PlainGenerated, 'category'> & { category: Category }

/** The same for a tool that also says whether the text names a signature. */
export type SignedGeneratedRecord<Category extends string = string> = Omit<SignedGenerated, 'category'> & {
  category: Category
}

/** One archive search hit: the document under the tool's own key, with its matter. */
export type ArchiveRecord<Key extends string, Document> = Record<Key, Document> & Omit<records.ArchiveHit, 'letter'>

/** A preview: the page, the merged text and the tokens nothing filled. */
export type MergedPreview = records.PreviewResult

/** The main file an export wrote, and every file it wrote. */
export type ExportResult = records.ExportResult

/** The archive search's filter; `{}` for none. */
export type ArchiveFilter = CommandInput<records.AftArchiveFilter>
