#pragma once
// The firm template library's records: the registry entry, the mapping of one
// placeholder to a merge field, and the inputs and answers of its commands.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "json/json.hpp"
#include "records/matter/matter.hpp"

namespace tb::firm_templates {

using matter::DetectedPlaceholder;

// One token's mapping. Only `field_key` is required; the other two read as
// empty when absent. Stored text may also hold the short array form
// [field_key, fallback?, format?]; command arguments must be objects.
struct FirmPlaceholderMapping {
    std::string field_key;
    std::string fallback;
    std::string format;
    bool operator==(const FirmPlaceholderMapping&) const = default;
};
TB_JSON_RECORD(FirmPlaceholderMapping)

// Raw token (delimiters included) -> mapping.
using FirmPlaceholderMap = std::map<std::string, FirmPlaceholderMapping>;

struct FirmTemplate {
    std::string id;
    std::optional<std::string> tool_scope;
    std::string template_key;
    std::string display_name;
    std::string filename;
    std::string source_type;
    std::string file_path;
    std::vector<DetectedPlaceholder> detected_placeholders;
    FirmPlaceholderMap placeholder_map;
    std::int32_t version_number = 1;
    std::optional<std::string> migrated_from;
    std::optional<std::string> owner_profile_id;
    std::optional<std::string> approved_by_profile_id;
    std::optional<std::string> approved_at;
    std::optional<std::string> effective_date;
    std::string created_at;
    std::string updated_at;
    bool operator==(const FirmTemplate&) const = default;
};
TB_JSON_RECORD(FirmTemplate)

struct FtSetGovernanceInput {
    std::string template_id;
    std::optional<std::string> approved_by_profile_id;
    std::optional<std::string> effective_date;
    bool operator==(const FtSetGovernanceInput&) const = default;
};
TB_JSON_RECORD(FtSetGovernanceInput)

struct FtGeneratePreviewInput {
    std::string template_id;
    std::string matter_id;
    bool operator==(const FtGeneratePreviewInput&) const = default;
};
TB_JSON_RECORD(FtGeneratePreviewInput)

struct FtExportDocumentInput {
    std::string template_id;
    std::string matter_id;
    std::string format;
    std::optional<std::string> profile_id;
    std::optional<bool> allow_unresolved;  // none counts as false
    bool operator==(const FtExportDocumentInput&) const = default;
};
TB_JSON_RECORD(FtExportDocumentInput)

struct FirmUploadResult {
    FirmTemplate template_;  // key "template"
    std::vector<DetectedPlaceholder> detected;
    bool operator==(const FirmUploadResult&) const = default;
};
TB_JSON_RECORD(FirmUploadResult)

struct FirmPreviewResult {
    std::map<std::string, std::string> merged_fields;
    std::vector<std::string> unresolved_placeholders;
    std::string preview_text;
    bool operator==(const FirmPreviewResult&) const = default;
};
TB_JSON_RECORD(FirmPreviewResult)

struct FirmExportResult {
    std::string path;
    std::string docx_path;
    std::string pdf_path;
    std::optional<std::string> pdf_engine;  // "libreoffice" or "simple"; left out when none
    bool operator==(const FirmExportResult&) const = default;
};
TB_JSON_RECORD(FirmExportResult)

struct FieldCatalogEntry {
    std::string key;
    std::string label;
    std::string value;
    std::string source;
    std::string group;
    bool operator==(const FieldCatalogEntry&) const = default;
};
TB_JSON_RECORD(FieldCatalogEntry)
// One entry of a field catalogue, as every tool's catalogue makes it: a
// catalogue carries no matter data, so the value is empty.
FieldCatalogEntry catalogue_field(std::string key, std::string label, std::string group, std::string source);

// Stored JSON columns: text that does not read gives an empty list or map.
std::vector<DetectedPlaceholder> detected_from_column(std::string_view text);
FirmPlaceholderMap placeholder_map_from_column(std::string_view text);

}  // namespace tb::firm_templates
