#pragma once
// The parts a contract may or may not need: the vendor's undertakings, the
// apportionment entries, the insurance arrangements and an indicative stamp
// duty section (written only by the sample contract; the screen's estimate is
// asked for afresh and never stored here).
#include <optional>
#include <string>
#include <vector>

#include "json/json.hpp"

namespace tb::cfs {

struct Apportionment {
    std::string id;
    std::string description;
    std::optional<double> amount;
    std::string paid_by;  // "vendor" or "purchaser" on the screens
    bool operator==(const Apportionment&) const = default;
};
TB_JSON_RECORD(Apportionment)

struct StampDutyHelper {
    std::string property_type;  // the stamp duty class as text ("residential")
    bool is_first_time_buyer = false;
    std::optional<double> estimated_duty;
    std::string notes;
    bool operator==(const StampDutyHelper&) const = default;
};
TB_JSON_RECORD(StampDutyHelper)

struct OptionalSections {
    std::optional<std::string> vendor_undertakings;
    std::vector<Apportionment> apportionments;
    std::optional<std::string> insurance;
    std::optional<StampDutyHelper> stamp_duty;
    bool operator==(const OptionalSections&) const = default;
};
TB_JSON_RECORD(OptionalSections)

}  // namespace tb::cfs
