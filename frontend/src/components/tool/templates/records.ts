// A template tool's template as its library answers it, one shape for every
// tool as the back end keeps one library for them: the back end's generated
// type, with the tool's category (and, where a screen narrows it, the source
// type) left as parameters. The defect register's instance stands for the
// plain shape, the letters tool's for the customisable one.
import type * as records from '../../../api/generated/records'

export type TemplateRecord<Category extends string = string, Source extends string = records.TemplateSourceType> = Omit<
  records.AftTemplate,
  'category' | 'source_type'
> & { category: Category; source_type: Source }

/** The same for a tool whose templates the firm customises: a letterhead and the customisation state. */
export type CustomisableTemplateRecord<Category extends string = string, Source extends string = records.TemplateSourceType> = Omit<
  records.LngTemplate,
  'category' | 'source_type'
> & { category: Category; source_type: Source }
