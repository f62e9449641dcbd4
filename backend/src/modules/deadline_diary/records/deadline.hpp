#pragma once
// One dated obligation of a matter, as the diary's commands, its document,
// its snapshots and its `dd_deadlines` rows carry it, with the five closed
// code sets of the diary. The JSON keys and their order are a stored format
// (snapshots and the matter document keep them).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/date_time.hpp"
#include "json/json.hpp"

namespace tb::diary {

enum class DeadlinePriority { low, normal, high, critical };
TB_JSON_ENUM(DeadlinePriority)
enum class DeadlineStatus { pending, completed, postponed };
TB_JSON_ENUM(DeadlineStatus)
enum class SourceType { manual, automatic, suggested };
TB_JSON_ENUM(SourceType)
enum class RiskLevel { low, medium, high, critical };
TB_JSON_ENUM(RiskLevel)
enum class DdMatterStatus { draft, active, monitoring, complete, archived };
TB_JSON_ENUM(DdMatterStatus)

// The stored texts of the code sets, and the lenient readings of a stored
// column: exactly one of the other texts gives that value, anything else the
// column's default (normal, pending, manual, medium).
std::string_view text_of(DeadlinePriority p);
std::string_view text_of(DeadlineStatus s);
std::string_view text_of(SourceType s);
std::string_view text_of(RiskLevel r);
DeadlinePriority stored_priority(std::string_view text);
DeadlineStatus stored_status(std::string_view text);
SourceType stored_source_type(std::string_view text);
RiskLevel stored_risk(std::string_view text);

// A link from a deadline to a tool; the sync names the source tool without a path.
struct ToolLink {
    std::string tool_id;
    std::string label;
    std::optional<std::string> path;
    bool operator==(const ToolLink&) const = default;
};
TB_JSON_RECORD(ToolLink)

struct Deadline {
    std::string id;
    std::string matter_id;
    std::string title;
    std::string description;
    std::optional<std::string> due_date;  // "%Y-%m-%d", not parsed by the record
    std::optional<std::string> due_time;
    std::string category = "general";
    DeadlinePriority priority = DeadlinePriority::normal;
    DeadlineStatus status = DeadlineStatus::pending;
    std::optional<std::string> assigned_profile_id;
    SourceType source_type = SourceType::manual;
    std::string source_tool = "manual";
    std::optional<std::string> source_ref;
    std::optional<std::string> source_key;
    std::optional<std::string> recurrence_rule_json;  // carried, never interpreted
    std::optional<std::string> recurrence_parent_id;
    std::vector<ToolLink> tool_links_json;  // an array despite the key's name
    RiskLevel risk_level = RiskLevel::medium;
    bool is_critical_path = false;
    std::optional<std::string> completed_at;
    std::optional<std::string> completed_by_profile_id;
    std::optional<std::string> postponed_to;
    std::optional<std::string> postpone_reason;
    std::optional<std::string> postponed_at;
    std::string visibility = "internal";
    std::int32_t sort_order = 0;
    json::UtcDateTime created_at;
    json::UtcDateTime updated_at;
    bool operator==(const Deadline&) const = default;
};
TB_JSON_RECORD(Deadline)

// A new, unstored deadline of the matter: a fresh id, the diary's defaults,
// both times now.
Deadline new_diary_deadline(const std::string& matter_id);

}  // namespace tb::diary
