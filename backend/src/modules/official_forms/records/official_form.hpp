#pragma once
// The official form catalogue's records: one catalogue entry as every form
// command answers it, the report of a form fill, and the inputs and answers
// of the form commands.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "json/json.hpp"
#include "records/firm_templates/firm_templates.hpp"
#include "records/matter/matter.hpp"

namespace tb::official_forms {

using matter::DetectedPlaceholder;
using firm_templates::FirmPlaceholderMapping;
// Raw token as written in the form ("{{client_name}}") -> its mapping.
using PlaceholderMap = std::map<std::string, FirmPlaceholderMapping>;
// Merge field key -> text; a missing key and an empty text both mean "no value".
using MergeFields = std::map<std::string, std::string>;

// Fetch tiers of the catalogue.
inline constexpr const char* kTierFetch = "fetch";
inline constexpr const char* kTierBundle = "bundle";
inline constexpr const char* kTierLink = "link";

// The tool id under which the forms' outputs are filed.
inline constexpr const char* kToolId = "official-forms";

struct OfficialForm {
    std::string id;
    std::string short_code;
    std::string display_name;
    std::string category;
    std::string fetch_tier;
    std::optional<std::string> source_url;
    std::string file_format;
    std::optional<std::string> file_path;
    PlaceholderMap placeholder_map;
    std::vector<DetectedPlaceholder> detected_placeholders;
    std::string version_label;
    std::optional<std::string> last_fetched;
    bool is_stale = false;
    std::string created_at;
    std::string updated_at;
    bool operator==(const OfficialForm&) const = default;
};
TB_JSON_RECORD(OfficialForm)

// How one fill of a form went. Every list is always written.
struct FormFillReport {
    std::string tier;
    std::vector<std::string> applied;
    std::vector<std::string> planned;
    std::vector<std::string> skipped_missing_data;
    std::vector<std::string> skipped_needle_not_found;
    std::vector<std::string> notes;
    bool operator==(const FormFillReport&) const = default;
};
TB_JSON_RECORD(FormFillReport)

struct OfPreviewResult {
    std::map<std::string, std::string> merged_fields;  // raw token -> value
    std::vector<std::string> unresolved_placeholders;
    std::string preview_text;
    std::optional<FormFillReport> fill_report;
    bool operator==(const OfPreviewResult&) const = default;
};
TB_JSON_RECORD(OfPreviewResult)

struct OfExportResult {
    std::string path;
    std::string docx_path;
    std::string pdf_path;
    std::optional<FormFillReport> fill_report;
    std::optional<std::string> pdf_engine;  // "libreoffice" or "simple"; none for PDF forms
    bool operator==(const OfExportResult&) const = default;
};
TB_JSON_RECORD(OfExportResult)

struct OfRefreshResult {
    OfficialForm form;
    std::vector<std::string> new_placeholders;
    std::vector<std::string> removed_placeholders;
    bool operator==(const OfRefreshResult&) const = default;
};
TB_JSON_RECORD(OfRefreshResult)

struct OfUploadFormInput {
    std::string form_id;
    std::string file_name;
    std::string content_base64;
    bool operator==(const OfUploadFormInput&) const = default;
};
TB_JSON_RECORD(OfUploadFormInput)

struct OfGeneratePreviewInput {
    std::string form_id;
    std::string matter_id;
    bool operator==(const OfGeneratePreviewInput&) const = default;
};
TB_JSON_RECORD(OfGeneratePreviewInput)

struct OfExportDocumentInput {
    std::string form_id;
    std::string matter_id;
    std::string format;
    std::optional<std::string> profile_id;
    bool operator==(const OfExportDocumentInput&) const = default;
};
TB_JSON_RECORD(OfExportDocumentInput)

// Stored JSON columns: text that does not read gives an empty list or map.
std::vector<DetectedPlaceholder> detected_from_column(std::string_view text);
PlaceholderMap placeholder_map_from_column(std::string_view text);

}  // namespace tb::official_forms
