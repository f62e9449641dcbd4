// A template tool's template as its library answers it, one shape for every
// tool as the back end keeps one library for them.
import type { DetectedPlaceholder, PlaceholderMap } from '../toolPage'

export interface TemplateRecord<Category extends string = string, Source extends string = string> {
  id: string
  template_key: string
  category: Category
  title: string
  source_type: Source
  body_template: string
  file_path: string | null
  file_hash: string | null
  placeholder_map: PlaceholderMap
  detected_placeholders: DetectedPlaceholder[]
  matter_types: string[]
  is_system: boolean
  is_active: boolean
  version_number: number
  parent_template_id: string | null
  sort_order: number
  usage_count: number
  is_favourite: boolean
  created_at: string
  updated_at: string
}

/** The same for a tool whose templates the firm customises: a letterhead and the customisation state. */
export type CustomisableTemplateRecord<Category extends string = string, Source extends string = string> = TemplateRecord<
  Category,
  Source
> & {
  letterhead_override_json: string
  is_customised: boolean
  customisation_status: string
}
