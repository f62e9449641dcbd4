/*
 * Ties the records and enums declared in records.hpp to their JSON names and fields, and turns
 * category text into its enum value.
 */
#include "modules/letters_notices/records/records.hpp"

#include "json/describe.hpp"

namespace tb::letters {

// The names stand in the order of the enumerators in records.hpp, so a category added or moved
// there needs the same change here.
TB_JSON_ENUM_IMPL(LetterCategory, "client_updates", "section_150_statutory", "pre_action_wp",
                  "undertaking_confirmation", "chase_reminder", "requisitions_rejoinders", "completion_closing",
                  "bank_lender_revenue", "general_practice")
TB_JSON_ENUM_IMPL(LngMode, "quick", "full")

LetterCategory letter_category_from_str(std::string_view text) {
    // The parse error is dropped, so a caller cannot tell unknown text from a real
    // "general_practice": both give the same value, while "chase_reminder" gives its own category.
    auto r = json::parse_enum_name<LetterCategory>(text);
    return r.ok() ? r.value() : LetterCategory::general_practice;
}

using ::tb::json::RecordOptions;

// The fields are listed in the order of the struct's members. A member added to the struct does
// not appear here by itself; it needs its own entry.
TB_JSON_RECORD_IMPL(LngSettings, RecordOptions().length_counts_given().names_bad_times(), TB_F(default_mode),
                    TB_F(restrict_archive_by_profile), TB_F(auto_attach_to_new_matters),
                    TB_F(default_exports_path).with_default(), TB_F(disclaimer_text), TB_F(default_letterhead_mode),
                    TB_F(permissions_json), TB_F(updated_at))
TB_JSON_RECORD_IMPL(LngMeta, RecordOptions().length_counts_given(), TB_F(mode), TB_F(notes).with_default(),
                    TB_F(last_generated_at).with_default(), TB_F(catalog_version))
TB_JSON_RECORD_IMPL(LngMatterDetail, RecordOptions(), TB_F(schema_version), TB_F(matter_id), TB_F(meta),
                    TB_F(recent_letters), TB_F(suggestions), TB_F(created_at), TB_F(updated_at))
TB_JSON_RECORD_IMPL(LngToolSummary, RecordOptions(), TB_F(meta), TB_F(recent_count), TB_F(schema_version))
// Absent keys of the object form read as no condition; the array form
// names every condition, so a short one is refused.
TB_JSON_RECORD_IMPL(ArchiveFilter, RecordOptions(), TB_F(matter_id), TB_F(category), TB_F(search), TB_F(date_from),
                    TB_F(date_to))
TB_JSON_RECORD_IMPL(LngAuditEntry, RecordOptions(), TB_F(id), TB_F(matter_id), TB_F(generated_letter_id),
                    TB_F(template_id), TB_F(action), TB_F(actor_profile_id), TB_F(details_json), TB_F(created_at))
TB_JSON_RECORD_IMPL(TemplateUploadResult, RecordOptions(), field("template", &type::template_), TB_F(detected))

}  // namespace tb::letters
