#pragma once
// The automatic time entry that a document generation leaves on its matter:
// when time billing is switched on and one of its auto-log rules names the
// generating tool and action, the rule's minutes are priced at the hourly rate
// that applies and stored as an automatic entry in trb_time_entries.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "json/json.hpp"

namespace tb::billing {

// One auto-log rule of the time-billing settings (`auto_log_rules_json`).
struct AutoLogRule {
    std::string tool_id;
    std::string action;
    std::int32_t duration_minutes = 0;
    std::string category;
    std::string description_template;  // "{tool}" and "{action}" are replaced
    bool enabled = true;
    bool operator==(const AutoLogRule&) const = default;
};
TB_JSON_RECORD(AutoLogRule)

// Where a time entry came from. Written in JSON by these names; the
// automatic source is stored in the table as "auto_tool".
enum class TimeEntrySource { manual, timer, auto_log, import };
TB_JSON_ENUM(TimeEntrySource)

struct TimeEntry {
    std::string id;
    std::string matter_id;
    std::string staff_id;
    std::string entry_date;  // "%Y-%m-%d"
    std::optional<std::string> started_at;
    std::optional<std::string> ended_at;
    std::int32_t duration_minutes = 0;
    std::string description;
    std::string category;
    std::optional<std::string> subcategory;
    bool billable = true;
    bool billed = false;
    std::optional<std::string> invoice_id;
    std::int64_t hourly_rate_cents = 0;
    std::int64_t amount_cents = 0;
    TimeEntrySource source = TimeEntrySource::manual;
    std::optional<std::string> source_tool_id;
    std::optional<std::string> source_action;
    std::optional<std::string> actor_profile_id;
    std::string created_at;
    std::string updated_at;
    bool operator==(const TimeEntry&) const = default;
};
TB_JSON_RECORD(TimeEntry)

// What the auto-log path needs of the time-billing settings row.
struct AutoLogSettings {
    bool tool_enabled = true;
    bool auto_log_enabled = true;
    std::string auto_log_rules_json;
    std::int64_t default_hourly_rate_cents = 25000;
};
// Reads the settings row; "Database error: Query returned no rows" without one.
Result<AutoLogSettings> load_auto_log_settings(db::Connection& c);

// The fourteen built-in rules, a fresh list each call.
std::vector<AutoLogRule> default_auto_log_rules();
// A rule list from its JSON text: the whole list, or the first element's error.
Result<std::vector<AutoLogRule>> read_auto_log_rules(std::string_view text);
// The list that applies: built-in for an empty/blank text or "{}", and when
// the text does not read; otherwise the stored list (possibly empty).
std::vector<AutoLogRule> effective_auto_log_rules(std::string_view text);

// rate x minutes / 60, to the nearest cent with halves away from zero,
// saturating at the 64-bit range (not a number: 0).
std::int64_t amount_for_minutes(std::int64_t rate_cents, std::int64_t minutes);

// The live staff member linked to the profile; without a profile, the first
// live active member by sort order. None when there is no such member.
Result<std::optional<std::string>> staff_for_profile(db::Connection& c, const std::optional<std::string>& profile_id);

// The hourly rate for the staff member on the matter: the first (staff, type),
// (staff, any type) and (any staff, type) rule that yields a rate, then the
// matter's blended rate, then the member's default when above zero, then the
// settings' default. Errors: a missing staff member ("Query returned no rows"),
// the matter read's not-found error, database errors.
Result<std::int64_t> resolve_hourly_rate(db::Connection& c, const std::string& staff_id, const std::string& matter_id,
                                         const AutoLogSettings& settings);

// Inserts the entry as given (created/updated times included) and answers it.
Result<TimeEntry> save_time_entry(db::Connection& c, const TimeEntry& entry);

// Prices the minutes and stores one automatic entry (today's UTC date,
// billable, not billed, source auto_log). Nothing is written on a failure.
Result<TimeEntry> write_auto_time_entry(db::Connection& c, const std::string& matter_id, const std::string& staff_id,
                                        const std::string& tool_id, const std::string& action, std::int32_t minutes,
                                        const std::string& description, const std::string& category,
                                        const std::optional<std::string>& actor_profile_id,
                                        const AutoLogSettings& settings);

// Called after a tool generated a document. Writes nothing (and answers
// none) unless the application settings switch "time-billing" on, its own
// settings have the tool and auto-logging on, an enabled rule names exactly
// this tool and action, and a staff member is found for the actor. Errors are
// those of the settings reads, the rate and the insert; generating commands
// ignore them. The caller holds the database lock.
Result<std::optional<TimeEntry>> auto_log_time_entry(db::Connection& c, const std::string& matter_id,
                                                     const std::string& tool_id, const std::string& action,
                                                     const std::optional<std::string>& actor_profile_id);

}  // namespace tb::billing
