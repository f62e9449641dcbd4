#pragma once
// The stamp duty tool's per-matter document: the instrument's dates and the
// view choice (meta), the parties, the properties conveyed and the named
// calculation scenarios, each with its input and its last result. Stored
// whole as JSON in `sd_matter_data`; other tools read it by its keys (the
// closing statement takes the primary scenario's total and consideration,
// the diary its deadlines), so the keys and their order are a stored format.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/date_time.hpp"
#include "json/json.hpp"
#include "modules/stamp_duty/records/calculation.hpp"

namespace tb::stamp_duty {

struct Scenario {
    std::string id;
    std::string name;
    bool is_primary = false;
    CalculationInput input;
    std::optional<CalculationResult> result;  // never trusted as stored: recomputed on every read and save
    bool operator==(const Scenario&) const = default;
};
TB_JSON_RECORD(Scenario)

struct StampDutyMatterMeta {
    std::optional<std::string> instrument_date;
    std::optional<std::string> execution_date;  // "%Y-%m-%d"; the deadlines follow from it
    bool reminder_enabled = true;
    std::int32_t reminder_days_before = 7;
    std::optional<std::string> notes;
    bool simple_view = false;
    bool operator==(const StampDutyMatterMeta&) const = default;
};
TB_JSON_RECORD(StampDutyMatterMeta)

// A party to the instrument. The role is free text; the tool itself writes
// "transferee" for the purchaser and the documents look for exactly that.
struct Party {
    std::string id;
    std::string role;
    std::string full_name;
    std::optional<std::string> pps_number;
    std::optional<std::string> address;
    std::optional<std::string> relationship;
    bool operator==(const Party&) const = default;
};
TB_JSON_RECORD(Party)

struct PropertyInfo {
    std::string id;
    std::string address;
    std::optional<std::string> county;
    std::optional<std::string> eircode;
    std::optional<std::string> folio_number;
    bool operator==(const PropertyInfo&) const = default;
};
TB_JSON_RECORD(PropertyInfo)

struct StampDutyDetail {
    std::int32_t schema_version = 1;
    std::string matter_id;
    StampDutyMatterMeta meta;
    std::vector<Party> parties;
    std::vector<PropertyInfo> properties;
    std::vector<Scenario> scenarios;
    json::UtcDateTime created_at;
    json::UtcDateTime updated_at;
    bool operator==(const StampDutyDetail&) const = default;
};
TB_JSON_RECORD(StampDutyDetail)

// A new document: one primary scenario, "Standard", with the default input
// and no result; both stamps now. Nothing is stored until the first save,
// so each such document has a new random scenario id.
StampDutyDetail new_stamp_duty_detail(const std::string& matter_id);

// The scenario the calculator edits: the first primary one; null when none is.
Scenario* primary_scenario(StampDutyDetail& d);
const Scenario* primary_scenario(const StampDutyDetail& d);
// The primary scenario, else the first one (what the hub fills and the
// diary reads); null for a document without scenarios.
Scenario* primary_or_first_scenario(StampDutyDetail& d);

// The first party whose role is exactly `role`; null when none is.
const Party* first_party_with_role(const StampDutyDetail& d, std::string_view role);

}  // namespace tb::stamp_duty
