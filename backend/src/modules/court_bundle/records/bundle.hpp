#pragma once
// The court bundle workspace of a matter and its parts: bundles, sections,
// items with their redaction areas, the index rows, the compliance report and
// the meta block; the tool's settings and template rows; and the answers of
// its commands. JSON keys are the members' names, matched exactly; every
// optional member reads as empty when absent or null and is written as null.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/date_time.hpp"
#include "json/json.hpp"

namespace tb::court_bundle {

enum class BundleStatus { draft, ready, exported, archived };
TB_JSON_ENUM(BundleStatus)
enum class BundleMode { quick, full };
TB_JSON_ENUM(BundleMode)
enum class ItemSourceType { upload, matter_file, generated };
TB_JSON_ENUM(ItemSourceType)
enum class ComplianceSeverity { error, warning, info };
TB_JSON_ENUM(ComplianceSeverity)

// An area of one page to black out, in fractions of the page: x and w of
// its width, y and h of its height measured up from the bottom.
struct RedactionRect {
    std::uint32_t page_index = 0;  // from 0
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
    std::optional<std::string> reason;
    bool operator==(const RedactionRect&) const = default;
};
TB_JSON_RECORD(RedactionRect)

// One line of the bundle index, pages numbered through the whole bundle.
struct IndexRow {
    std::string tab;
    std::string section;
    std::string title;
    std::optional<std::string> exhibit;
    std::uint32_t page_start = 0;
    std::uint32_t page_end = 0;
    std::optional<std::string> date;
    std::optional<std::string> notes;
    bool operator==(const IndexRow&) const = default;
};
TB_JSON_RECORD(IndexRow)

struct BundleItem {
    std::string id;
    std::string title;
    ItemSourceType source_type = ItemSourceType::upload;
    std::optional<std::string> file_path;
    std::optional<std::string> matter_file_id;
    std::optional<std::string> exhibit_label;
    std::optional<std::string> section_label;
    std::optional<std::uint32_t> page_start;
    std::optional<std::uint32_t> page_count;  // none: the scan could not read the file
    std::vector<RedactionRect> redactions;
    bool include_in_index = true;
    bool searchable = true;
    std::optional<std::string> notes;
    bool operator==(const BundleItem&) const = default;
};
TB_JSON_RECORD(BundleItem)

struct BundleSection {
    std::string key;
    std::string label;
    bool required = false;
    std::int32_t sort_order = 0;
    std::vector<BundleItem> items;
    bool operator==(const BundleSection&) const = default;
};
TB_JSON_RECORD(BundleSection)

struct BundleMeta {
    BundleMode mode = BundleMode::quick;
    std::string catalog_version;
    bool simple_view = false;
    bool court_view = false;
    std::optional<std::string> hearing_date;     // "%Y-%m-%d"
    std::optional<std::string> filing_deadline;  // "%Y-%m-%d"; the diary keeps it
    std::optional<std::string> court_name;
    std::optional<std::string> list_type;
    bool finalize_acknowledged = false;
    bool operator==(const BundleMeta&) const = default;
};
TB_JSON_RECORD(BundleMeta)

struct ComplianceIssue {
    std::string code;
    ComplianceSeverity severity = ComplianceSeverity::info;
    std::string message;
    std::optional<std::string> item_id;
    std::optional<std::string> section_key;
    bool operator==(const ComplianceIssue&) const = default;
};
TB_JSON_RECORD(ComplianceIssue)

struct ComplianceReport {
    bool can_export = false;
    std::vector<ComplianceIssue> issues;
    std::optional<std::string> checked_at;
    bool operator==(const ComplianceReport&) const = default;
};
TB_JSON_RECORD(ComplianceReport)

struct BundleInstance {
    std::string id;
    std::string label;
    std::string template_id;
    BundleStatus status = BundleStatus::draft;
    std::string version_label;
    std::vector<BundleSection> sections;
    std::optional<std::uint32_t> total_pages;
    std::optional<std::uint32_t> estimated_sheets;
    bool operator==(const BundleInstance&) const = default;
};
TB_JSON_RECORD(BundleInstance)

// What `cb_matter_data`.`data_json` holds.
struct StoredMatterData {
    std::int32_t schema_version = 1;
    std::string active_bundle_id;
    std::vector<BundleInstance> bundles;
    BundleMeta meta;
    std::optional<ComplianceReport> compliance;
    std::vector<IndexRow> index_rows;
    bool operator==(const StoredMatterData&) const = default;
};
TB_JSON_RECORD(StoredMatterData)

// The workspace as the commands answer it: the stored document with its
// matter and the row's times.
struct BundleWorkspaceDetail {
    std::int32_t schema_version = 1;
    std::string matter_id;
    std::string active_bundle_id;
    std::vector<BundleInstance> bundles;
    BundleMeta meta;
    std::optional<ComplianceReport> compliance;
    std::vector<IndexRow> index_rows;
    json::UtcDateTime created_at;
    json::UtcDateTime updated_at;
    bool operator==(const BundleWorkspaceDetail&) const = default;
};
TB_JSON_RECORD(BundleWorkspaceDetail)

struct BundleSettings {
    BundleMode default_mode = BundleMode::quick;
    std::string index_template;
    std::string cover_template;
    std::string disclaimer_text;
    std::optional<std::string> export_folder_path;
    json::UtcDateTime updated_at;
    bool operator==(const BundleSettings&) const = default;
};
TB_JSON_RECORD(BundleSettings)

struct TemplateSection {
    std::string key;
    std::string label;
    bool required = false;
    bool operator==(const TemplateSection&) const = default;
};
TB_JSON_RECORD(TemplateSection)

// One row of `cb_templates`.
struct BundleTemplate {
    std::string id;
    std::string label;
    std::string court_level;
    BundleMode mode_default = BundleMode::quick;
    std::vector<TemplateSection> sections;
    std::int32_t sort_order = 0;
    bool operator==(const BundleTemplate&) const = default;
};
TB_JSON_RECORD(BundleTemplate)

struct BundleIndexResult {
    std::vector<IndexRow> index_rows;
    std::optional<std::uint32_t> total_pages;
    bool operator==(const BundleIndexResult&) const = default;
};
TB_JSON_RECORD(BundleIndexResult)

// A matter document proposed for a section of the bundle.
struct BundleSuggestion {
    std::string matter_file_id;
    std::string file_name;
    std::string category;
    std::string section_key;
    std::string match_reason;
    double score = 0;
    bool operator==(const BundleSuggestion&) const = default;
};
TB_JSON_RECORD(BundleSuggestion)

struct BundleVersion {
    std::string id;
    std::string matter_id;
    std::string label;
    std::string snapshot_json;  // the workspace's JSON text, carried as a string
    json::UtcDateTime created_at;
    bool operator==(const BundleVersion&) const = default;
};
TB_JSON_RECORD(BundleVersion)

struct BundleComment {
    std::string id;
    std::string bundle_id;
    std::string item_id;
    std::optional<std::string> profile_id;
    std::string body;
    bool resolved = false;
    std::string created_at;
    std::string updated_at;
    bool operator==(const BundleComment&) const = default;
};
TB_JSON_RECORD(BundleComment)

// A quick look at one PDF file.
struct PdfScanResult {
    std::uint32_t page_count = 0;
    std::optional<std::string> title_hint;
    std::vector<std::string> warnings;
    bool operator==(const PdfScanResult&) const = default;
};
TB_JSON_RECORD(PdfScanResult)

// The preview page with the report and the index it shows.
struct BundlePreviewResult {
    std::string html;
    ComplianceReport compliance;
    std::vector<IndexRow> index_rows;
    bool operator==(const BundlePreviewResult&) const = default;
};
TB_JSON_RECORD(BundlePreviewResult)

// The starting values of a new workspace and of the settings.
BundleMeta initial_bundle_meta();
BundleSettings default_bundle_settings();
json::UtcDateTime bundle_now();

// The stored document of a workspace, and a workspace of a stored document.
StoredMatterData stored_form(const BundleWorkspaceDetail& d);
BundleWorkspaceDetail detail_form(StoredMatterData s, const std::string& matter_id, json::UtcDateTime created,
                                  json::UtcDateTime updated);

}  // namespace tb::court_bundle
