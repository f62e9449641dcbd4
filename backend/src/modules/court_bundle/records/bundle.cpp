/*
 * Gives the enums and records of the header their JSON form, by listing the texts of each enum and
 * the members of each record. The lists nest as the types do: a workspace holds bundles, a bundle
 * sections, a section items and an item its redaction areas, so converting the outer record takes
 * the inner ones with it. StoredMatterData and BundleWorkspaceDetail repeat the same six document
 * members, and the second adds the matter and the row's times; a new member of the stored document
 * therefore has to be entered in both.
 */
#include "modules/court_bundle/records/bundle.hpp"

#include "json/describe.hpp"

namespace tb::court_bundle {

using ::tb::json::RecordOptions;

// Only the texts are given, so each belongs to the enumerator at the same place in the header:
// "draft" is the first of BundleStatus, "archived" the last. An enumerator added or moved there
// needs its text added or moved here. Stored workspaces hold these words, so changing one affects
// rows already written. The record lists below work by member name instead: a member added to a
// struct takes part in the JSON once it has its own TB_F entry, and renaming one changes the key
// under which older data was saved.
TB_JSON_ENUM_IMPL(BundleStatus, "draft", "ready", "exported", "archived")
TB_JSON_ENUM_IMPL(BundleMode, "quick", "full")
TB_JSON_ENUM_IMPL(ItemSourceType, "upload", "matter_file", "generated")
TB_JSON_ENUM_IMPL(ComplianceSeverity, "error", "warning", "info")

TB_JSON_RECORD_IMPL(RedactionRect, RecordOptions(), TB_F(page_index), TB_F(x), TB_F(y), TB_F(w), TB_F(h),
                    TB_F(reason))
TB_JSON_RECORD_IMPL(IndexRow, RecordOptions(), TB_F(tab), TB_F(section), TB_F(title), TB_F(exhibit),
                    TB_F(page_start), TB_F(page_end), TB_F(date), TB_F(notes))
TB_JSON_RECORD_IMPL(BundleItem, RecordOptions(), TB_F(id), TB_F(title), TB_F(source_type), TB_F(file_path),
                    TB_F(matter_file_id), TB_F(exhibit_label), TB_F(section_label), TB_F(page_start),
                    TB_F(page_count), TB_F(redactions), TB_F(include_in_index), TB_F(searchable), TB_F(notes))
TB_JSON_RECORD_IMPL(BundleSection, RecordOptions(), TB_F(key), TB_F(label), TB_F(required), TB_F(sort_order),
                    TB_F(items))
TB_JSON_RECORD_IMPL(BundleMeta, RecordOptions(), TB_F(mode), TB_F(catalog_version), TB_F(simple_view),
                    TB_F(court_view), TB_F(hearing_date), TB_F(filing_deadline), TB_F(court_name), TB_F(list_type),
                    TB_F(finalize_acknowledged))
TB_JSON_RECORD_IMPL(ComplianceIssue, RecordOptions(), TB_F(code), TB_F(severity), TB_F(message), TB_F(item_id),
                    TB_F(section_key))
TB_JSON_RECORD_IMPL(ComplianceReport, RecordOptions(), TB_F(can_export), TB_F(issues), TB_F(checked_at))
TB_JSON_RECORD_IMPL(BundleInstance, RecordOptions(), TB_F(id), TB_F(label), TB_F(template_id), TB_F(status),
                    TB_F(version_label), TB_F(sections), TB_F(total_pages), TB_F(estimated_sheets))
TB_JSON_RECORD_IMPL(StoredMatterData, RecordOptions(), TB_F(schema_version), TB_F(active_bundle_id), TB_F(bundles),
                    TB_F(meta), TB_F(compliance), TB_F(index_rows))
TB_JSON_RECORD_IMPL(BundleWorkspaceDetail, RecordOptions(), TB_F(schema_version), TB_F(matter_id),
                    TB_F(active_bundle_id), TB_F(bundles), TB_F(meta), TB_F(compliance), TB_F(index_rows),
                    TB_F(created_at), TB_F(updated_at))
TB_JSON_RECORD_IMPL(BundleSettings, RecordOptions(), TB_F(default_mode), TB_F(index_template), TB_F(cover_template),
                    TB_F(disclaimer_text), TB_F(export_folder_path), TB_F(updated_at))
TB_JSON_RECORD_IMPL(TemplateSection, RecordOptions(), TB_F(key), TB_F(label), TB_F(required))
TB_JSON_RECORD_IMPL(BundleTemplate, RecordOptions(), TB_F(id), TB_F(label), TB_F(court_level), TB_F(mode_default),
                    TB_F(sections), TB_F(sort_order))
TB_JSON_RECORD_IMPL(BundleIndexResult, RecordOptions(), TB_F(index_rows), TB_F(total_pages))
TB_JSON_RECORD_IMPL(BundleSuggestion, RecordOptions(), TB_F(matter_file_id), TB_F(file_name), TB_F(category),
                    TB_F(section_key), TB_F(match_reason), TB_F(score))
TB_JSON_RECORD_IMPL(BundleVersion, RecordOptions(), TB_F(id), TB_F(matter_id), TB_F(label), TB_F(snapshot_json),
                    TB_F(created_at))
TB_JSON_RECORD_IMPL(BundleComment, RecordOptions(), TB_F(id), TB_F(bundle_id), TB_F(item_id), TB_F(profile_id),
                    TB_F(body), TB_F(resolved), TB_F(created_at), TB_F(updated_at))
TB_JSON_RECORD_IMPL(PdfScanResult, RecordOptions(), TB_F(page_count), TB_F(title_hint), TB_F(warnings))
TB_JSON_RECORD_IMPL(BundlePreviewResult, RecordOptions(), TB_F(html), TB_F(compliance), TB_F(index_rows))

}  // namespace tb::court_bundle
