#pragma once
// The matter's eight key dates in their fixed order, each with the label a
// solicitor knows it by. Tools that date things from key dates (the diary's
// hub dates, the intake's own copy of them) read them from here, so that the
// order and the words are one.
#include <optional>
#include <string>
#include <vector>

#include "records/matter/matter.hpp"

namespace tb::published {

struct KeyDateField {
    const char* field;  // the member's name: "completion"
    const char* label;  // "Completion"
    std::optional<std::string> matter::KeyDates::*member;
    bool pressing;      // missing it costs the client: requisitions due, completion, stamp duty due
};

const std::vector<KeyDateField>& key_date_fields();

}  // namespace tb::published
