/*
 * Binds the official form records to their JSON shape and reads the two catalogue columns that
 * hold JSON text. Each record's field list here has to stay in step with its struct in the header,
 * since the members are named one by one. The column readers return plain values instead of a
 * Result, so a caller gets an empty list or map and no error to handle.
 */
#include "modules/official_forms/records/official_form.hpp"

#include "json/describe.hpp"
#include "records/matter/detected_column.hpp"

namespace tb::official_forms {

// The three optional members here carry no skip_if_none, unlike fill_report and pdf_engine in the
// results below.
TB_JSON_RECORD_IMPL(OfficialForm, ::tb::json::RecordOptions(), TB_F(id), TB_F(short_code), TB_F(display_name),
                    TB_F(category), TB_F(fetch_tier), TB_F(source_url), TB_F(file_format), TB_F(file_path),
                    TB_F(placeholder_map), TB_F(detected_placeholders), TB_F(version_label), TB_F(last_fetched),
                    TB_F(is_stale), TB_F(created_at), TB_F(updated_at))

TB_JSON_RECORD_IMPL(FormFillReport, ::tb::json::RecordOptions(), TB_F(tier), TB_F(applied), TB_F(planned),
                    TB_F(skipped_missing_data), TB_F(skipped_needle_not_found), TB_F(notes))

TB_JSON_RECORD_IMPL(OfPreviewResult, ::tb::json::RecordOptions(), TB_F(merged_fields),
                    TB_F(unresolved_placeholders), TB_F(preview_text), TB_F(fill_report).skip_if_none())

TB_JSON_RECORD_IMPL(OfExportResult, ::tb::json::RecordOptions(), TB_F(path), TB_F(docx_path), TB_F(pdf_path),
                    TB_F(fill_report).skip_if_none(), TB_F(pdf_engine).skip_if_none())

TB_JSON_RECORD_IMPL(OfRefreshResult, ::tb::json::RecordOptions(), TB_F(form), TB_F(new_placeholders),
                    TB_F(removed_placeholders))

TB_JSON_RECORD_IMPL(OfUploadFormInput, ::tb::json::RecordOptions(), TB_F(form_id), TB_F(file_name),
                    TB_F(content_base64))

TB_JSON_RECORD_IMPL(OfGeneratePreviewInput, ::tb::json::RecordOptions(), TB_F(form_id), TB_F(matter_id))

// An absent `profile_id` key reads as none; the array form holds all four.
TB_JSON_RECORD_IMPL(OfExportDocumentInput, ::tb::json::RecordOptions(), TB_F(form_id), TB_F(matter_id),
                    TB_F(format), TB_F(profile_id))

std::vector<DetectedPlaceholder> detected_from_column(std::string_view text) {
    return matter::detected_placeholders_from_column(text);
}

PlaceholderMap placeholder_map_from_column(std::string_view text) {
    auto r = json::from_text<PlaceholderMap>(text);
    // All or nothing: if the text fails to read as a whole map, no entry is kept, so a caller
    // can't tell an unreadable column from a form with no mappings.
    return r.ok() ? std::move(r).value() : PlaceholderMap{};
}

}  // namespace tb::official_forms
