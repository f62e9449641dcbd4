#pragma once
// The records the searches commands answer besides the document: saved
// versions, attachments, the evaluation with its progress, risks and
// actions, and the preview. Written only, never read back.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/date_time.hpp"
#include "json/json.hpp"
#include "modules/searches_due_diligence/records/finding.hpp"

namespace tb::sdd {

struct SddVersion {
    std::string id;
    std::string matter_id;
    std::string label;
    std::string snapshot_json;  // the whole SddDetail as one JSON string value
    json::UtcDateTime created_at;
    bool operator==(const SddVersion&) const = default;
};
TB_JSON_RECORD(SddVersion)

struct SddAttachment {
    std::string id;
    std::string matter_id;
    std::optional<std::string> search_key;
    std::optional<std::string> finding_id;
    std::string file_name;
    std::string file_path;  // the archived copy when there is one, else the path picked
    std::optional<std::string> matter_file_id;
    std::optional<std::string> notes;
    json::UtcDateTime created_at;
    json::UtcDateTime updated_at;
    bool operator==(const SddAttachment&) const = default;
};
TB_JSON_RECORD(SddAttachment)

// The searches tool's own severity scale (the stamp duty tool has another).
enum class WarningSeverity { info, warning, critical };
TB_JSON_ENUM(WarningSeverity)

struct SddActionItem {
    std::string kind;  // "overdue_ordered", "ordered_no_date", "received_not_reviewed", "open_red_finding"
    std::optional<std::string> search_key;
    std::optional<std::string> finding_id;
    std::string title;
    std::string message;
    WarningSeverity severity = WarningSeverity::info;
    bool operator==(const SddActionItem&) const = default;
};
TB_JSON_RECORD(SddActionItem)

struct SddRiskItem {
    std::optional<std::string> search_key;
    std::optional<std::string> finding_id;
    std::string title;
    RiskLevel risk = RiskLevel::amber;
    std::string reason;
    bool operator==(const SddRiskItem&) const = default;
};
TB_JSON_RECORD(SddRiskItem)

struct SddProgress {
    std::int32_t total_visible = 0;
    std::int32_t not_required = 0;
    std::int32_t ordered = 0;
    std::int32_t received = 0;
    std::int32_t reviewed = 0;
    std::int32_t issues_found = 0;
    double pct_complete = 0;
    bool operator==(const SddProgress&) const = default;
};
TB_JSON_RECORD(SddProgress)

struct SddEvaluation {
    SddProgress progress;
    double readiness_pct = 0;
    std::vector<SddActionItem> action_required;
    std::vector<SddRiskItem> risks;
    std::vector<std::string> warnings;
    bool suggest_full_mode = false;
    bool operator==(const SddEvaluation&) const = default;
};
TB_JSON_RECORD(SddEvaluation)

struct SddPreview {
    std::string html;
    SddEvaluation evaluation;
    bool operator==(const SddPreview&) const = default;
};
TB_JSON_RECORD(SddPreview)

}  // namespace tb::sdd
