#pragma once
// Time recorded on a matter: the entry itself, the filter of the time list,
// and the per-profile timer with its start and stop inputs.
#include <cstdint>
#include <optional>
#include <string>

#include "json/date_time.hpp"
#include "json/json.hpp"

namespace tb::billing {

// How an entry came about. The table keeps the automatic source as
// "auto_tool" (see db/time_store.cpp); its JSON name is "auto_log".
enum class TimeEntrySource { manual, timer, auto_log, import };
TB_JSON_ENUM(TimeEntrySource)

struct TimeEntry {
    std::string id;
    std::string matter_id;
    std::string staff_id;
    std::string entry_date;  // "%Y-%m-%d"
    std::optional<std::string> started_at;  // RFC 3339 text, kept as sent
    std::optional<std::string> ended_at;
    std::int32_t duration_minutes = 0;
    std::string description;
    std::string category;
    std::optional<std::string> subcategory;
    bool billable = true;
    bool billed = false;
    std::optional<std::string> invoice_id;
    std::int64_t hourly_rate_cents = 0;  // 0: the rate that applies is looked up
    std::int64_t amount_cents = 0;       // 0: rate x minutes
    TimeEntrySource source = TimeEntrySource::manual;
    std::optional<std::string> source_tool_id;
    std::optional<std::string> source_action;
    std::optional<std::string> actor_profile_id;
    json::UtcDateTime created_at;  // required when read, set by the store
    json::UtcDateTime updated_at;
    bool operator==(const TimeEntry&) const = default;
};
TB_JSON_RECORD(TimeEntry)

// Every field optional. An empty `category`, `date_from`, `date_to` or
// `search` sets no condition; a present `matter_id` or `staff_id` always does.
struct TimeEntryFilter {
    std::optional<std::string> matter_id;
    std::optional<std::string> staff_id;
    std::optional<std::string> category;     // exactly this category
    std::optional<bool> billable_only;
    std::optional<bool> unbilled_only;
    std::optional<std::string> date_from;    // entry_date on or after
    std::optional<std::string> date_to;      // entry_date on or before
    std::optional<std::string> search;       // within the description, any letter case
    bool operator==(const TimeEntryFilter&) const = default;
};
TB_JSON_RECORD(TimeEntryFilter)

struct StartTimerInput {
    std::string profile_id;
    std::string matter_id;
    std::string staff_id;
    std::string description_draft;          // "" when absent
    std::string category_draft = "general";  // "general" when absent
    bool operator==(const StartTimerInput&) const = default;
};
TB_JSON_RECORD(StartTimerInput)

// An empty or absent description or category takes the timer's draft.
struct StopTimerInput {
    std::string profile_id;
    std::optional<std::string> description;
    std::optional<std::string> category;
    std::optional<std::string> actor_profile_id;
    bool operator==(const StopTimerInput&) const = default;
};
TB_JSON_RECORD(StopTimerInput)

// A profile's running timer (at most one per profile).
struct ActiveTimer {
    std::string id;
    std::string profile_id;
    std::string matter_id;
    std::string staff_id;
    json::UtcDateTime started_at;
    std::string description_draft;
    std::string category_draft;
    json::UtcDateTime created_at;
    json::UtcDateTime updated_at;
    bool operator==(const ActiveTimer&) const = default;
};
TB_JSON_RECORD(ActiveTimer)

}  // namespace tb::billing
