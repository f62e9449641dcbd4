#pragma once
// One undertaking given or received on a matter, the row of `ur_undertakings`,
// and the closed enumerations of the register. JSON reads them strictly by
// name; a stored column reads leniently, falling back to the column default.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "json/date_time.hpp"
#include "json/json.hpp"

namespace tb::undertakings {

enum class UndertakingStatus { draft, active, pending_fulfilment, fulfilled, breached, discharged, waived, expired };
TB_JSON_ENUM(UndertakingStatus)
enum class UndertakingPriority { low, normal, high, critical };
TB_JSON_ENUM(UndertakingPriority)
enum class RiskLevel { low, medium, high, critical };
TB_JSON_ENUM(RiskLevel)
enum class UndertakingDirection { given, received };
TB_JSON_ENUM(UndertakingDirection)
enum class UrMode { quick, full };
TB_JSON_ENUM(UrMode)
enum class UrMatterStatus { draft, active, monitoring, complete, archived };
TB_JSON_ENUM(UrMatterStatus)
enum class UrSeverity { info, warning, critical };
TB_JSON_ENUM(UrSeverity)

// Names as stored and sent ("pending_fulfilment").
std::string_view status_name(UndertakingStatus s);
std::string_view priority_name(UndertakingPriority p);
std::string_view risk_name(RiskLevel r);
std::string_view direction_name(UndertakingDirection d);
std::string_view mode_name(UrMode m);
// Labels as the documents show them ("Given", "Critical").
std::string_view direction_label(UndertakingDirection d);
std::string_view risk_label(RiskLevel r);

// Lenient readers of stored columns: the exact name, else the column default.
UndertakingStatus parse_undertaking_status_text(std::string_view text);
// Priority and risk share one four-level reader ("low", "high", "critical";
// anything else is the second level).
UndertakingPriority priority_from_text(std::string_view text);
RiskLevel risk_level_from_text(std::string_view text);
UndertakingDirection direction_from_text(std::string_view text);
UrMode mode_from_text(std::string_view text);

struct Undertaking {
    std::string id;
    std::string matter_id;
    std::optional<std::string> reference_code;
    std::string title;
    std::string description;  // the wording; HTML when typed in the editor
    std::string category;
    UndertakingDirection direction = UndertakingDirection::received;
    std::optional<std::string> counterparty;
    UndertakingStatus status = UndertakingStatus::draft;
    UndertakingPriority priority = UndertakingPriority::normal;
    RiskLevel risk_level = RiskLevel::medium;
    std::optional<std::string> due_date;  // "%Y-%m-%d" as a rule; not checked
    std::optional<std::string> reminder_date;
    std::optional<std::string> fulfilled_date;
    std::optional<std::string> breach_date;
    std::optional<std::string> template_key;
    std::string source_tool;  // "manual", "template", "sample" or the source tool's id
    std::optional<std::string> source_ref;
    std::optional<std::string> notes;
    bool chase_required = false;
    std::int32_t sort_order = 0;
    json::UtcDateTime created_at;
    json::UtcDateTime updated_at;
    bool operator==(const Undertaking&) const = default;
};
TB_JSON_RECORD(Undertaking)

// The current instant in UTC.
json::UtcDateTime ur_now();

// A fresh record of the matter with the column defaults and a new id.
Undertaking new_undertaking(const std::string& matter_id);

}  // namespace tb::undertakings
