// The answers of the template tools' document commands, one shape for every
// tool as the back end keeps one store for them: a generated document, an
// archive hit, a merged preview and the files an export wrote.

/** A document a template tool generated, as its archive keeps it. */
export interface GeneratedRecord<Category extends string = string> {
  id: string
  matter_id: string
  template_id: string
  template_version: number
  category: Category
  title: string
  status: string
  draft_html: string | null
  merged_text: string
  output_docx_path: string | null
  output_pdf_path: string | null
  field_snapshot_hash: string | null
  actor_profile_id: string | null
  review_status: string
  reviewed_by_profile_id: string | null
  created_at: string
  updated_at: string
}

/** The same for a tool that also says whether the text names a signature. */
export type SignedGeneratedRecord<Category extends string = string> = GeneratedRecord<Category> & {
  signature_placeholder: boolean
}

/** One archive search hit: the document under the tool's own key, with its matter. */
export type ArchiveRecord<Key extends string, Document> = Record<Key, Document> & {
  matter_title: string
  matter_reference: string | null
  client_name: string | null
  profile_id: string | null
}

/** A preview: the page, the merged text and the tokens nothing filled. */
export interface MergedPreview {
  html: string
  merged_text: string
  unresolved_placeholders: string[]
}

/** The main file an export wrote, and every file it wrote. */
export interface ExportResult {
  path: string
  files: string[]
}

/** The archive search's filter; `{}` for none. */
export interface ArchiveFilter {
  matter_id?: string | null
  category?: string | null
  search?: string | null
  date_from?: string | null
  date_to?: string | null
}
