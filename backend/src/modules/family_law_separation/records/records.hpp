#pragma once
// The separation tool's records besides its templates and drafted document:
// the archive's filter and hits, the audit log's lines, the matter-type
// default and the answer of a Word upload. Each is read and written by its
// descriptor in records.cpp; times are UTC instants written as RFC 3339.
#include <optional>
#include <string>
#include <vector>

#include "json/date_time.hpp"
#include "json/json.hpp"
#include "modules/family_law_separation/records/templates.hpp"

namespace tb::family_law {

using json::UtcDateTime;

struct FlsAuditLogEntry {
    std::string id;
    std::optional<std::string> matter_id;
    std::optional<std::string> generated_document_id;
    std::optional<std::string> template_id;
    std::string action;
    std::optional<std::string> actor_profile_id;
    std::optional<std::string> details_json;
    UtcDateTime created_at;
    bool operator==(const FlsAuditLogEntry&) const = default;
};
TB_JSON_RECORD(FlsAuditLogEntry)

// The archive search's filter; a present `matter_id`, even empty, must match.
struct ArchiveFilter {
    std::optional<std::string> matter_id;
    std::optional<std::string> category;
    std::optional<std::string> search;
    std::optional<std::string> date_from;
    std::optional<std::string> date_to;
    bool operator==(const ArchiveFilter&) const = default;
};
TB_JSON_RECORD(ArchiveFilter)

struct FlsArchiveSearchHit {
    GeneratedDocument document;
    std::string matter_title;
    std::optional<std::string> matter_reference;
    std::optional<std::string> client_name;
    std::optional<std::string> profile_id;
    bool operator==(const FlsArchiveSearchHit&) const = default;
};
TB_JSON_RECORD(FlsArchiveSearchHit)

struct FlsMatterTypeDefault {
    std::string id;
    std::string matter_type;
    drafting::WdTemplateCategory category = drafting::WdTemplateCategory::simple_will;
    std::string template_id;
    bool operator==(const FlsMatterTypeDefault&) const = default;
};
TB_JSON_RECORD(FlsMatterTypeDefault)

struct FlsTemplateUploadResult {
    FlsTemplate template_;  // key "template"
    std::vector<templates::DetectedPlaceholder> detected;
    bool operator==(const FlsTemplateUploadResult&) const = default;
};
TB_JSON_RECORD(FlsTemplateUploadResult)

}  // namespace tb::family_law
