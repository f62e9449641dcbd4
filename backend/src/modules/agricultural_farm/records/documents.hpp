#pragma once
// The records of the farm tool's documents: the archive's filter and hits,
// the audit log's entries, and a batch's answer.
#include <optional>
#include <string>

#include "json/date_time.hpp"
#include "json/json.hpp"
#include "modules/agricultural_farm/records/templates.hpp"

namespace tb::farm {

struct AftAuditEntry {
    std::string id;
    std::optional<std::string> matter_id;
    std::optional<std::string> generated_document_id;
    std::optional<std::string> defect_id;
    std::optional<std::string> template_id;
    std::string action;
    std::optional<std::string> actor_profile_id;
    std::optional<std::string> details_json;
    json::UtcDateTime created_at;
    bool operator==(const AftAuditEntry&) const = default;
};
TB_JSON_RECORD(AftAuditEntry)

struct AftArchiveFilter {
    std::optional<std::string> matter_id;
    std::optional<std::string> category;
    std::optional<std::string> search;
    std::optional<std::string> date_from;
    std::optional<std::string> date_to;
    bool operator==(const AftArchiveFilter&) const = default;
};
TB_JSON_RECORD(AftArchiveFilter)

struct AftArchiveHit {
    AftGeneratedDocument document;
    std::string matter_title;
    std::optional<std::string> matter_reference;
    std::optional<std::string> client_name;
    std::optional<std::string> profile_id;
    bool operator==(const AftArchiveHit&) const = default;
};
TB_JSON_RECORD(AftArchiveHit)

using AftBatchResult = templates::ToolBatchGenerateResult<AftTool>;

}  // namespace tb::farm
