/*
 * Binds the firm template records to their JSON keys and supplies the helpers that build catalogue
 * entries and read two stored columns. A key is the member's own name unless renamed, so renaming
 * a member changes the JSON. Both column readers return a plain value and no error, so a caller
 * cannot tell a damaged column from an empty one.
 */
#include "records/firm_templates/firm_templates.hpp"

#include <utility>

#include "json/describe.hpp"
#include "records/matter/detected_column.hpp"

namespace tb::firm_templates {

TB_JSON_RECORD_IMPL(FirmPlaceholderMapping, ::tb::json::RecordOptions(), TB_F(field_key),
                    TB_F(fallback).with_default(), TB_F(format).with_default())

TB_JSON_RECORD_IMPL(FirmTemplate, ::tb::json::RecordOptions(), TB_F(id), TB_F(tool_scope), TB_F(template_key),
                    TB_F(display_name), TB_F(filename), TB_F(source_type), TB_F(file_path),
                    TB_F(detected_placeholders), TB_F(placeholder_map), TB_F(version_number), TB_F(migrated_from),
                    TB_F(owner_profile_id), TB_F(approved_by_profile_id), TB_F(approved_at), TB_F(effective_date),
                    TB_F(created_at), TB_F(updated_at))

TB_JSON_RECORD_IMPL(FtSetGovernanceInput, ::tb::json::RecordOptions(), TB_F(template_id),
                    TB_F(approved_by_profile_id), TB_F(effective_date))

TB_JSON_RECORD_IMPL(FtGeneratePreviewInput, ::tb::json::RecordOptions(), TB_F(template_id), TB_F(matter_id))

TB_JSON_RECORD_IMPL(FtExportDocumentInput, ::tb::json::RecordOptions(), TB_F(template_id), TB_F(matter_id),
                    TB_F(format), TB_F(profile_id), TB_F(allow_unresolved).with_default())

TB_JSON_RECORD_IMPL(FirmUploadResult, ::tb::json::RecordOptions(), TB_F(template_).rename("template"),
                    TB_F(detected))

TB_JSON_RECORD_IMPL(FirmPreviewResult, ::tb::json::RecordOptions(), TB_F(merged_fields),
                    TB_F(unresolved_placeholders), TB_F(preview_text))

TB_JSON_RECORD_IMPL(FirmExportResult, ::tb::json::RecordOptions(), TB_F(path), TB_F(docx_path), TB_F(pdf_path),
                    TB_F(pdf_engine).skip_if_none())

TB_JSON_RECORD_IMPL(FieldCatalogEntry, ::tb::json::RecordOptions(), TB_F(key), TB_F(label), TB_F(value),
                    TB_F(source), TB_F(group))

FieldCatalogEntry catalogue_field(std::string key, std::string label, std::string group, std::string source) {
    // The braces fill members in declaration order, where source comes before group, while the
    // parameters take group first. All are strings, so a swap would still compile.
    return FieldCatalogEntry{std::move(key), std::move(label), "", std::move(source), std::move(group)};
}

// Shares the matter records' reader, so that both namespaces treat a damaged column alike.
std::vector<DetectedPlaceholder> detected_from_column(std::string_view text) {
    return matter::detected_placeholders_from_column(text);
}

FirmPlaceholderMap placeholder_map_from_column(std::string_view text) {
    // The text reads as a whole or not at all: if one mapping fails the read, the good ones beside
    // it are dropped too and the map comes back empty.
    auto r = json::from_text<FirmPlaceholderMap>(text);
    return r.ok() ? std::move(r).value() : FirmPlaceholderMap{};
}

}  // namespace tb::firm_templates
