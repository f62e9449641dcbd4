#pragma once
// The will drafter's records besides its templates and drafted document: its
// settings, the archive's filter and hits, the audit log's lines, the
// matter-type default and the answer of a Word upload. Each is read and
// written by its descriptor in records.cpp; times are UTC instants written
// as RFC 3339.
#include <optional>
#include <string>
#include <vector>

#include "json/date_time.hpp"
#include "json/json.hpp"
#include "modules/will_drafter/records/templates.hpp"

namespace tb::wills {

using json::UtcDateTime;

using WdSettings = drafting::DraftSettings;

struct WdAuditEntry {
    std::string id;
    std::optional<std::string> matter_id;
    std::optional<std::string> generated_document_id;
    std::optional<std::string> template_id;
    std::string action;
    std::optional<std::string> actor_profile_id;
    std::optional<std::string> details_json;
    UtcDateTime created_at;
    bool operator==(const WdAuditEntry&) const = default;
};
TB_JSON_RECORD(WdAuditEntry)

// The archive search's filter; the workspace sends {} or a search text alone.
struct ArchiveFilter {
    std::optional<std::string> matter_id;
    std::optional<std::string> category;
    std::optional<std::string> search;
    std::optional<std::string> date_from;
    std::optional<std::string> date_to;
    bool operator==(const ArchiveFilter&) const = default;
};
TB_JSON_RECORD(ArchiveFilter)

struct WdArchiveEntry {
    GeneratedDocument document;
    std::string matter_title;
    std::optional<std::string> matter_reference;
    std::optional<std::string> client_name;
    std::optional<std::string> profile_id;
    bool operator==(const WdArchiveEntry&) const = default;
};
TB_JSON_RECORD(WdArchiveEntry)

struct WdMatterTypeDefault {
    std::string id;
    std::string matter_type;
    WdTemplateCategory category = WdTemplateCategory::simple_will;
    std::string template_id;
    bool operator==(const WdMatterTypeDefault&) const = default;
};
TB_JSON_RECORD(WdMatterTypeDefault)

struct WdTemplateUploadResult {
    WdTemplate template_;  // key "template"
    std::vector<templates::DetectedPlaceholder> detected;
    bool operator==(const WdTemplateUploadResult&) const = default;
};
TB_JSON_RECORD(WdTemplateUploadResult)

}  // namespace tb::wills
