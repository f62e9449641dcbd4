#pragma once
// The firm-wide issue library and the deadlines proposed from the suggestion
// templates.
#include <cstdint>
#include <optional>
#include <string>

#include "json/date_time.hpp"
#include "json/json.hpp"
#include "modules/deadline_diary/records/deadline.hpp"

namespace tb::diary {

struct DiaryIssue {
    std::string id;  // empty: the upsert gives a new one
    std::string issue_key;
    std::string category;
    std::string title;
    std::string description;
    std::string suggested_action;
    RiskLevel risk_level = RiskLevel::medium;
    bool is_system = false;
    std::int32_t sort_order = 0;
    json::UtcDateTime created_at;
    json::UtcDateTime updated_at;
    bool operator==(const DiaryIssue&) const = default;
};
TB_JSON_RECORD(DiaryIssue)

struct DeadlineSuggestion {
    std::string template_key;
    std::string title;
    std::string description;
    std::string category;
    DeadlinePriority priority = DeadlinePriority::normal;
    std::optional<std::int32_t> default_offset_days;
    std::string source_tool;
    std::string reason;  // "Triggered by <trigger>"
    std::optional<std::string> suggested_due_date;
    bool operator==(const DeadlineSuggestion&) const = default;
};
TB_JSON_RECORD(DeadlineSuggestion)

// One row of `dd_suggestion_templates` (never crosses the bridge). The
// built-in catalog's entries are no rows: they carry no id and no times.
struct SuggestionTemplate {
    std::string id;
    std::string template_key;
    std::string category;
    std::string title;
    std::string description;
    DeadlinePriority priority = DeadlinePriority::normal;
    std::optional<std::int32_t> default_offset_days;
    std::string source_tool;
    std::optional<std::string> trigger_condition;
    bool is_system = false;
    std::int32_t sort_order = 0;
    json::UtcDateTime created_at;
    json::UtcDateTime updated_at;
};

}  // namespace tb::diary
