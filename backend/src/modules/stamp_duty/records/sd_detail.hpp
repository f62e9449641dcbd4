#pragma once
// The stamp duty tool's per-matter document, as far as opening a matter from
// an intake needs it: the scenarios and, of each, its calculation input's
// consideration and property class.
#include <cstdint>
#include <string>
#include <vector>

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
    std::string label;
    bool is_primary = false;
    CalculationInput input;
    bool operator==(const Scenario&) const = default;
};
TB_JSON_RECORD(Scenario)

struct StampDutyDetail {
    std::int32_t schema_version = 1;
    std::string matter_id;
    std::vector<Scenario> scenarios;
    std::string created_at;
    std::string updated_at;
    bool operator==(const StampDutyDetail&) const = default;
};
TB_JSON_RECORD(StampDutyDetail)

// A new document holds one primary scenario with nothing entered.
StampDutyDetail new_stamp_duty_detail(const std::string& matter_id);

}  // namespace tb::stamp_duty
