/*
 * Holds the firm-wide settings, the entries of the template library and the filters for the
 * register and calendar views. The settings and templates carry typed enumerations with defaults,
 * while the filters hold plain text, so a status in a filter is not checked against the known
 * names when it is read.
 */
#pragma once
// The register's firm-wide settings, its template library entries, and the
// two filters of the practice-wide views (read only, never written).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/date_time.hpp"
#include "json/json.hpp"
#include "modules/undertakings_register/records/undertaking.hpp"

namespace tb::undertakings {

// The ten values can also be read by position, so inserting or moving a field in the matching list
// in settings.cpp changes what an array of values means.
struct UrSettings {
    UrMode default_mode = UrMode::quick;
    bool restrict_register_by_profile = true;
    std::string disclaimer_text;
    std::string register_export_template;
    std::string chase_letter_template;
    std::string fulfilment_letter_template;
    std::string discharge_letter_template;
    std::string cover_letter_template;
    // The plugin's export_folder reads the column of this name with its own query and does not go
    // through this record.
    std::optional<std::string> export_folder_path;
    json::UtcDateTime updated_at;
    bool operator==(const UrSettings&) const = default;
};
TB_JSON_RECORD(UrSettings)

struct UrTemplate {
    std::string id;
    std::string template_key;
    std::string category;
    std::string title;
    std::string body_template;
    UndertakingDirection direction = UndertakingDirection::received;
    // None means the template suggests no period, which differs from 0 days.
    std::optional<std::int32_t> default_due_days;
    RiskLevel risk_level = RiskLevel::medium;
    bool is_system = false;
    std::int32_t sort_order = 0;
    json::UtcDateTime created_at;
    json::UtcDateTime updated_at;
    bool operator==(const UrTemplate&) const = default;
};
TB_JSON_RECORD(UrTemplate)

// Every key optional; the texts are compared as stored, never as names.
struct RegisterFilter {
    std::optional<std::string> status;
    // A list beside the single status above; both are optional, so a filter can carry either, both
    // or neither.
    std::optional<std::vector<std::string>> statuses;
    std::optional<std::string> category;
    std::optional<std::string> direction;
    std::optional<std::string> due_before;
    std::optional<std::string> due_after;
    std::optional<std::string> search;
    // Three states: none leaves the flag out of the filter, while true and false are each a value
    // to filter by. The same holds for overdue.
    std::optional<bool> chase_required;
    std::optional<std::string> profile_id;
    std::optional<bool> overdue;
    bool operator==(const RegisterFilter&) const = default;
};
TB_JSON_RECORD(RegisterFilter)

struct CalendarFilter {
    std::optional<std::string> start_date;
    std::optional<std::string> end_date;
    std::optional<std::string> status;
    bool include_reminders = false;
    bool operator==(const CalendarFilter&) const = default;
};
TB_JSON_RECORD(CalendarFilter)

}  // namespace tb::undertakings
