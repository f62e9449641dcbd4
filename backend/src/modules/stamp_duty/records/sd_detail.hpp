#pragma once
// The stamp duty tool's per-matter document, as far as opening a matter and
// keeping it in line with the matter hub need it: the meta block, the
// properties conveyed, and of each scenario its primary flag and its
// calculation input's consideration and property class. The parties and
// each scenario's last result are carried as they are stored until the
// stamp duty tool declares their records.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "json/json.hpp"

namespace tb::stamp_duty {

enum class PropertyClass { residential, non_residential, mixed, agricultural_land, apartments };
TB_JSON_ENUM(PropertyClass)

struct CalculationInput {
    double consideration = 0.0;  // euro
    PropertyClass property_class = PropertyClass::residential;
    bool operator==(const CalculationInput&) const = default;
};
TB_JSON_RECORD(CalculationInput)

struct Scenario {
    std::string id;
    std::string name;
    bool is_primary = false;
    CalculationInput input;
    std::optional<nlohmann::json> result;
    bool operator==(const Scenario&) const = default;
};
TB_JSON_RECORD(Scenario)

struct StampDutyMatterMeta {
    std::optional<std::string> instrument_date;
    std::optional<std::string> execution_date;
    bool reminder_enabled = true;
    std::int32_t reminder_days_before = 7;
    std::optional<std::string> notes;
    bool simple_view = false;
    bool operator==(const StampDutyMatterMeta&) const = default;
};
TB_JSON_RECORD(StampDutyMatterMeta)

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
    std::vector<nlohmann::json> parties;
    std::vector<PropertyInfo> properties;
    std::vector<Scenario> scenarios;
    std::string created_at;
    std::string updated_at;
    bool operator==(const StampDutyDetail&) const = default;
};
TB_JSON_RECORD(StampDutyDetail)

// A new document holds one primary scenario, "Standard", with nothing entered.
StampDutyDetail new_stamp_duty_detail(const std::string& matter_id);

// The scenario the calculator edits: the first primary one, else the first;
// null when there are none.
Scenario* primary_scenario(StampDutyDetail& d);

}  // namespace tb::stamp_duty
