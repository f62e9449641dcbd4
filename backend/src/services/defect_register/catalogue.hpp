#pragma once
// The investigation checklist a defect register's catalogue is built on: a
// row per point to check, and the forty points of a title investigation
// every register works (a tool may put points of its own before them).
#include <string_view>
#include <vector>

#include "services/defect_register/enums.hpp"

namespace tb::defect_register {

struct ItemDefinition {
    std::string_view item_key;
    std::string_view section;
    std::string_view title;
    bool quick;  // in the quick checklist too (every row is in the full one)
    DefectRiskLevel risk_level;
};

// The forty rows of a title investigation, in their order: root of title,
// registration, easements, covenants, boundaries, planning, the family home,
// leasehold, environmental, completion.
const std::vector<ItemDefinition>& common_investigation_rows();

}  // namespace tb::defect_register
