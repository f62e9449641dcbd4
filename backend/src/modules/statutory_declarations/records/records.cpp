/*
 * Lists, for each of the tool's own records, the members that its JSON form carries. The records
 * nest: the matter detail holds the meta, recent declarations and suggestions, while the tool
 * summary holds the same meta with just a count. A member added to a struct must be listed here
 * too, or JSON will not carry it. Types built on the shared template machinery have their
 * descriptors compiled in templates.cpp.
 */
#include "modules/statutory_declarations/records/records.hpp"

#include "json/describe.hpp"

namespace tb::declarations {

using ::tb::json::RecordOptions;

// The settings are the one record here with an option set, names_bad_times; the others take the
// default options. TB_F takes the member's own name, so the upload result spells its first field
// out: the member is template_, since template is a keyword, but its key is "template".
TB_JSON_RECORD_IMPL(SdaSettings, RecordOptions().names_bad_times(), TB_F(default_mode), TB_F(restrict_archive_by_profile),
                    TB_F(auto_attach_to_new_matters), TB_F(default_exports_path), TB_F(disclaimer_text),
                    TB_F(default_jurat_text), TB_F(default_letterhead_mode), TB_F(permissions_json),
                    TB_F(updated_at))
TB_JSON_RECORD_IMPL(ExecutionRecord, RecordOptions(), TB_F(id), TB_F(generated_declaration_id),
                    TB_F(declarant_name), TB_F(declarant_address), TB_F(declarant_occupation), TB_F(signed_at),
                    TB_F(signed_place), TB_F(witness_name), TB_F(witness_address), TB_F(witness_occupation),
                    TB_F(commissioner_name), TB_F(commissioner_type), TB_F(affidavit_sworn_at), TB_F(notes),
                    TB_F(status), TB_F(created_at), TB_F(updated_at))
TB_JSON_RECORD_IMPL(ArchiveFilter, RecordOptions(), TB_F(matter_id), TB_F(category), TB_F(search), TB_F(date_from),
                    TB_F(date_to))
TB_JSON_RECORD_IMPL(AuditEntry, RecordOptions(), TB_F(id), TB_F(matter_id), TB_F(generated_declaration_id),
                    TB_F(template_id), TB_F(action), TB_F(actor_profile_id), TB_F(details_json), TB_F(created_at))
TB_JSON_RECORD_IMPL(SdaMeta, RecordOptions(), TB_F(mode), TB_F(notes), TB_F(last_generated_at),
                    TB_F(catalog_version))
TB_JSON_RECORD_IMPL(SdaMatterDetail, RecordOptions(), TB_F(schema_version), TB_F(matter_id), TB_F(meta),
                    TB_F(recent_declarations), TB_F(suggestions), TB_F(created_at), TB_F(updated_at))
TB_JSON_RECORD_IMPL(SdaToolSummary, RecordOptions(), TB_F(meta), TB_F(recent_count), TB_F(schema_version))
TB_JSON_RECORD_IMPL(SdaPreviewPage, RecordOptions(), TB_F(html))
TB_JSON_RECORD_IMPL(TemplateUploadResult, RecordOptions(), field("template", &type::template_), TB_F(detected))

}  // namespace tb::declarations
